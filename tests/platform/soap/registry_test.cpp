// What the registries keep of each registration call, and what they say of registrations
// that would keep a call from travelling.

#include <gtest/gtest.h>

#include "platform/soap/soap.h"
#include "tests/platform/soap/test_interfaces.h"

namespace orv::soap {
namespace {

// Parse reports a malformed text through its error field instead of throwing, so a caller has to
// look at error before trusting the entries. Get answers an empty string for a key that was not
// given, as ReturnName shows here.
TEST(OptionText, EntriesAndMalformedTexts) {
  OptionText t = OptionText::Parse("[Namespace=\"http://a/b\", ArrayItemName=\"int\"]");
  EXPECT_EQ(t.error, "");
  EXPECT_EQ(t.Get("Namespace"), "http://a/b");
  EXPECT_EQ(t.Get("ArrayItemName"), "int");
  EXPECT_EQ(t.Get("ReturnName"), "");
  EXPECT_EQ(OptionText::Parse("[ReturnName=\"OpResult\"]").Get("ReturnName"), "OpResult");
  // An empty text, one of spaces only and an empty pair of brackets all mean "no options" and are
  // not errors.
  for (const char* ok : {"", "  ", "[]"}) EXPECT_EQ(OptionText::Parse(ok).error, "") << ok;
  // Each text breaks one rule, in order: no brackets, an unquoted value, no closing bracket, text
  // after the bracket, an empty key, no equals sign, no comma between two entries.
  for (const char* bad : {"ReturnName=\"x\"", "[Key=x]", "[Key=\"x\"", "[Key=\"x\"] y", "[=\"x\"]", "[Key \"x\"]",
                          "[A=\"1\" B=\"2\"]"}) {
    OptionText b = OptionText::Parse(bad);
    EXPECT_NE(b.error, "") << bad;
    // Nothing read before the error survives: "[Key=\"x\"] y" holds one well-formed entry, yet the
    // result has none.
    EXPECT_TRUE(b.entries.empty()) << bad;
  }
}

TEST(InvokableRegistry, KeepsEachCallsArgumentsAndReplacesARepeatedOne) {
  InvokableRegistry inv;
  const InterfaceInfo& i = testing::ITesteCargas;
  inv.RegisterDefaultSOAPAction(i, "http://s/ITesteCargas/%operationName%");  // before the interface: kept
  inv.RegisterInterface(i, "http://s/", "utf-8", "doc", "Ext");
  inv.RegisterInvokeOptions(i, ioDocument);
  inv.RegisterMethodInfo(i, "AdicionarPedido", "", "[ReturnName=\"AdicionarPedidoResult\"]", kOptional | kNillable);
  inv.RegisterParamInfo(i, "AdicionarPedido", "pedido", "", "[Namespace=\"http://n/\"]", kNillable);
  // The return value's options are kept among the parameters, under the name that ReturnName gave
  // the method, which is why two parameters are expected below.
  inv.RegisterParamInfo(i, "AdicionarPedido", "AdicionarPedidoResult", "", "[Namespace=\"http://r/\"]", kNillable);
  // Method and parameter name together identify an entry. The repeat overwrites it whole at its
  // old position, so params[0] ends with the new namespace and flags of 0 rather than a mix of
  // both calls.
  inv.RegisterParamInfo(i, "AdicionarPedido", "pedido", "", "[Namespace=\"http://m/\"]", 0);  // replaces

  const InterfaceRegistration* r = inv.Find(i);
  ASSERT_TRUE(r);
  EXPECT_EQ(inv.FindByName("ITesteCargas"), r);
  EXPECT_TRUE(r->registered);
  EXPECT_EQ(r->ns, "http://s/");
  EXPECT_EQ(r->encoding, "utf-8");
  EXPECT_EQ(r->documentation, "doc");
  EXPECT_EQ(r->external_name, "Ext");
  EXPECT_EQ(r->invoke_options, ioDocument);
  // The placeholder is filled in with the method name asked for, so one registered template serves
  // each operation of the interface.
  EXPECT_EQ(r->SoapActionFor("AdicionarPedido"), "http://s/ITesteCargas/AdicionarPedido");
  ASSERT_EQ(r->methods.size(), 1u);
  EXPECT_EQ(r->methods[0].return_name, "AdicionarPedidoResult");
  EXPECT_EQ(r->methods[0].flags, kOptional | kNillable);
  ASSERT_EQ(r->params.size(), 2u);
  EXPECT_EQ(r->params[0].ns, "http://m/");
  EXPECT_EQ(r->params[0].flags, 0u);
  EXPECT_EQ(r->FindParam("AdicionarPedido", "AdicionarPedidoResult")->ns, "http://r/");
  // The action registered ahead of the interface and the later calls all landed in one entry.
  EXPECT_EQ(inv.Interfaces().size(), 1u);

  InvokableRegistry none;
  none.RegisterInterface(i, "urn:x");
  // Without a default action the answer is empty, not an error.
  EXPECT_EQ(none.Find(i)->SoapActionFor("Op"), "");
}

TEST(RemotableTypeRegistry, NamesNamespacesAndExternalNames) {
  RemotableTypeRegistry types;
  types.RegisterXSClass(testing::Protocolos2::kClassInfo, "urn:a", "Protocolos2", "Protocolos");
  types.RegisterXSClass(testing::Protocolos::kClassInfo, "urn:a");
  // An empty name falls back to the one in the class description, so name becomes "Protocolos3"
  // while the external name decides the XML name.
  types.RegisterXSClass(testing::Protocolos3::kClassInfo, "urn:b", "", "Protocolos");
  types.RegisterXSInfo(testing::SituacaoInfo, "urn:e");
  types.RegisterXSInfo(xsString, "urn:ignored");  // built in: nothing to register
  // The last argument takes two forms: bracketed text is parsed as options, while a plain word
  // such as "chave" is itself the external name.
  types.RegisterExternalPropName(testing::Pedido2::kClassInfo, "Itens", "[ArrayItemName=\"Protocolos\"]");
  types.RegisterExternalPropName(testing::Pedido2::kClassInfo, "Chave", "chave");
  // The closing bracket is missing. The property is still recorded, with the parse error kept in
  // its entry.
  types.RegisterExternalPropName(testing::Pedido2::kClassInfo, "Tags", "[ArrayItemName=\"x\"");

  EXPECT_EQ(types.Get(testing::Protocolos2::kClassInfo).XmlName(), "Protocolos");
  EXPECT_EQ(types.Get(testing::Protocolos::kClassInfo).name, "Protocolos");
  EXPECT_EQ(types.Get(testing::Protocolos::kClassInfo).external_name, "");
  EXPECT_EQ(types.Get(testing::Protocolos3::kClassInfo).name, "Protocolos3");
  // One XML name in two namespaces is two types; the first class registered answers for one.
  EXPECT_EQ(types.FindByXmlName("urn:a", "Protocolos"), &testing::Protocolos2::kClassInfo);
  EXPECT_EQ(types.FindByXmlName("urn:b", "Protocolos"), &testing::Protocolos3::kClassInfo);
  EXPECT_EQ(types.FindByXmlName("urn:c", "Protocolos"), nullptr);
  EXPECT_EQ(types.Get(testing::SituacaoInfo).XmlName(), "Situacao");
  EXPECT_EQ(types.Find(xsString), nullptr);
  // Three classes and one enumeration. Neither the built-in string nor the property registrations
  // for Pedido2 add a type.
  EXPECT_EQ(types.Types().size(), 4u);
  EXPECT_EQ(types.FindProp(testing::Pedido2::kClassInfo, "Itens")->array_item_name, "Protocolos");
  EXPECT_EQ(types.FindProp(testing::Pedido2::kClassInfo, "Chave")->external_name, "chave");
  EXPECT_NE(types.FindProp(testing::Pedido2::kClassInfo, "Tags")->error, "");

  // The same registration again changes nothing; another one replaces the entry in place.
  types.RegisterXSClass(testing::Protocolos3::kClassInfo, "urn:b", "", "Protocolos");
  EXPECT_EQ(types.Types().size(), 4u);
  types.RegisterXSClass(testing::Protocolos3::kClassInfo, "urn:c", "", "Protocolos");
  EXPECT_EQ(types.Types().size(), 4u);
  // Protocolos3 was registered third and keeps index 2 with its new namespace; the lookup by XML
  // name must then drop "urn:b" and find "urn:c".
  EXPECT_EQ(types.Types()[2]->ns, "urn:c");
  EXPECT_EQ(types.FindByXmlName("urn:b", "Protocolos"), nullptr);
  EXPECT_EQ(types.FindByXmlName("urn:c", "Protocolos"), &testing::Protocolos3::kClassInfo);

  try {
    // Pedido2 has registered properties but was never registered as a type itself, so Get throws
    // where Find would return null.
    types.Get(testing::Pedido2::kClassInfo);
    FAIL() << "no error";
  } catch (const ESOAPError& e) {
    EXPECT_EQ(e.Message(), "Remotable Type Pedido2 not registered");
  }
}

// A class whose description does not fit its storage.
class Torto : public TRemotable {
 public:
  // Only declared here, because the field table it refers to needs the complete class for its
  // member pointers.
  static const ClassInfo kClassInfo;
  const ClassInfo& GetClassInfo() const override { return kClassInfo; }
  std::int32_t FNumero = 0;
  std::string FTexto;
  std::vector<std::string> FLista;
  std::unique_ptr<testing::Pedido2> FPedido;
};
const ArrayInfo kArrayOfint{"ArrayOfint", xsInt};
constexpr FieldInfo kTortoFields[] = {
    Field<&Torto::FNumero>("Numero", xsString, 0),
    Field<&Torto::FTexto>("Texto", xsString, kOptional),
    Field<&Torto::FLista>("Lista", kArrayOfint, 0),
    Field<&Torto::FPedido>("Pedido", testing::Pedido2::kClassInfo, 0),
};
const ClassInfo Torto::kClassInfo{"Torto", nullptr, kTortoFields, Create<Torto>};

TEST(RemotableTypeRegistry, ValidateNamesWhatWouldKeepATypeFromTravelling) {
  RemotableTypeRegistry types;
  types.RegisterXSClass(Torto::kClassInfo, "urn:t");
  std::vector<std::string> problems = types.Validate();
  // Problems come in field order, and one does not hide the next: Lista is reported for its string
  // elements and again for its unregistered array type. Pedido's storage fits, so only the missing
  // registration is named.
  std::vector<std::string> expected = {
      "Torto.Numero: storage does not fit string",
      "Torto.Texto: optional without presence flag",
      "Torto.Lista: element storage does not fit int",
      "Torto.Lista: Remotable Type ArrayOfint not registered",
      "Torto.Pedido: Remotable Type Pedido2 not registered",
  };
  EXPECT_EQ(problems, expected);

  // This check uses the shared registry from RemClassRegistry(), not the local one that holds
  // Torto.
  testing::RegisterTestInterfaces();
  EXPECT_EQ(RemClassRegistry().Validate(), std::vector<std::string>{});
}

TEST(InvokableRegistry, AMalformedOptionTextFailsTheCallNotTheRegistration) {
  InvokableRegistry inv;
  RemotableTypeRegistry types;
  EXPECT_NO_THROW(inv.RegisterInterface(testing::ITestePostal, "urn:p"));
  // The unquoted value makes the text malformed, but registering only stores the error; it
  // surfaces when a request for Consulta is built.
  EXPECT_NO_THROW(inv.RegisterMethodInfo(testing::ITestePostal, "Consulta", "", "[ReturnName=x]", 0));
  SoapEnvelope envelope(inv, types);
  std::string a, b;
  try {
    envelope.BuildRequest(testing::ITestePostal, "Consulta", {{In(a), In(b)}});
    FAIL() << "no error";
  } catch (const ESOAPError& e) {
    // The message carries the method, the option text as registered and the reason with its key,
    // enough to locate the faulty registration from a failed call.
    EXPECT_EQ(e.Message(), "Consulta: invalid option text '[ReturnName=x]': the value of ReturnName is not in double quotes");
  }
}

}  // namespace
}  // namespace orv::soap
