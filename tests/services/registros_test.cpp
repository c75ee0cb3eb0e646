// What a library's load leaves in the SOAP runtime's registries and in the payment-slip maps,
// and how the registered types travel.

#include <gtest/gtest.h>

#include "services/Carga.h"
#include "services/UDeDadosParaJSON.h"
#include "services/WSIntegracaoRavex.h"
#include "services/WS_CEP.h"
#include "services/WS_Outros.h"
#include "services/WS_PamCard.h"

namespace orv::services::test {
namespace {

// Checks what a live TCargaServicos leaves in the global SOAP registries and in the payment-slip
// maps. The fixture builds that object before a test and destroys it afterwards, and the tests
// look entries up through InvRegistry, RemClassRegistry and the Mapa pointers while it is alive.
// One test adds an interface of its own and builds envelopes with it to see which elements are
// written; another builds a tree of objects and frees it. A test may destroy the object early,
// because the reset in TearDown then finds an empty pointer and does nothing.
class RegistrosTest : public ::testing::Test {
 protected:
  void SetUp() override { carga = std::make_unique<TCargaServicos>(); }
  void TearDown() override { carga.reset(); }
  std::unique_ptr<TCargaServicos> carga;
};

// Asks for the action of the same sample method name on each interface, so the expected value
// shows how the action is formed: the urn namespaces join it with "#", the ravex SOAP interface
// with "/", and an interface expected to have no action gives an empty string.
TEST_F(RegistrosTest, EachInterfaceIsRegisteredWithItsNamespaceEncodingActionAndStyle) {
  struct Caso {
    // Held by reference, so Find receives the interface object itself and not a copy of it.
    const soap::InterfaceInfo& iface;
    std::string ns, encoding, acao_de_exemplo;
    unsigned opcoes;
  };
  const Caso casos[] = {
      {ISDMCepInfo, "urn:U_ZOZ-ISDMCep", "utf-8", "urn:U_ZOZ-ISDMCep#ConsultaCep", soap::ioDefault},
      {pamcard::WSTransacional, pamcard::kNamespace, "", "", soap::ioDocument},
      {safetrace::LeitorCarnesWS, safetrace::kNamespace, "UTF-8", "", soap::ioDocument},
      {invoicecare::InvoiceCareServicesSoap, "http://tempuri.org/", "utf-8", "http://tempuri.org/ConsultaCep",
       soap::ioDocument},
      {mde::ISDM, "urn:U_ZOZ-ISDM", "utf-8", "urn:U_ZOZ-ISDM#ConsultaCep", soap::ioDefault},
      {visilog::VisiLog_Rotas_PRO_WSSoap, "http://tempuri.org/", "utf-8", "http://tempuri.org/ConsultaCep",
       soap::ioDocument},
      {atm::ATMWebSvrPortType, "urn:ATMWebSvr", "ISO-8859-1", "urn:ATMWebSvr#ConsultaCep", soap::ioDefault},
      {ravex::SiviraFullWebServiceSoap, ravex::kNamespace, "utf-8", std::string(ravex::kNamespace) + "/ConsultaCep",
       soap::ioDocument},
      {ravex::SiviraFullWebServiceHttpGet, ravex::kNamespace, "utf-8", "", soap::ioDefault},
      {ravex::SiviraFullWebServiceHttpPost, ravex::kNamespace, "utf-8", "", soap::ioDefault},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.iface.name));
    const soap::InterfaceRegistration* r = soap::InvRegistry().Find(c.iface);
    // Stops the test here, since the lines below dereference r.
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->registered);
    EXPECT_EQ(r->ns, c.ns);
    EXPECT_EQ(r->encoding, c.encoding);
    EXPECT_EQ(r->SoapActionFor("ConsultaCep"), c.acao_de_exemplo);
    EXPECT_EQ(r->invoke_options, c.opcoes);
  }
  EXPECT_EQ(ravex::SiviraFullWebServiceSoap.methods.size(), 27u);
  EXPECT_EQ(ravex::SiviraFullWebServiceHttpGet.methods.size(), 11u);
  EXPECT_EQ(mde::ISDM.methods.size(), 9u);
  EXPECT_EQ(ISDMCepInfo.methods.size(), 9u);
  EXPECT_EQ(atm::ATMWebSvrPortType.FindMethod("averbaATM")->params.size(), 49u);
  const soap::InterfaceRegistration* pam = soap::InvRegistry().Find(pamcard::WSTransacional);
  EXPECT_EQ(pam->FindMethod("execute")->return_name, "return");
  // The result is looked up like a parameter, under the return name checked just above.
  EXPECT_EQ(pam->FindParam("execute", "return")->array_item_name, "fields");
  // Validate reports its findings as strings; comparing with an empty vector makes a failure print
  // them.
  EXPECT_EQ(soap::RemClassRegistry().Validate(), std::vector<std::string>{});
}

// Twins are two classes that travel under one XML name: Retorno and Retorno2 both answer "Retorno"
// to XmlName, while the registered name keeps them apart.
TEST_F(RegistrosTest, TypesResolveByTheirNamesAndTwinsByTheSharedName) {
  const soap::RemotableTypeRegistry& reg = soap::RemClassRegistry();
  struct Caso {
    std::string ns, nome;
  };
  for (const Caso& c : {Caso{pamcard::kNamespace, "requestTO"}, Caso{pamcard::kNamespace, "fieldTO"},
                        Caso{pamcard::kNamespace, "responseTO"}, Caso{"urn:U_ZOZ", "NFeStruct"},
                        Caso{"urn:U_ZOZ", "NFeStructArray"}, Caso{"http://tempuri.org/", "ObterDadosNFeResult"},
                        Caso{"http://tempuri.org/", "ObterListagemNFeResult"},
                        Caso{"urn:ActionWebService", "CepStruct"}, Caso{"urn:ActionWebService", "CepStructArray"}})
    EXPECT_NE(reg.FindByXmlName(c.ns, c.nome), nullptr) << c.nome;
  int classes = 0, arrays = 0;
  for (const soap::TypeRegistration* t : reg.Types())
    if (t->ns == ravex::kNamespace) {
      // The comparison adds 1 for a match and 0 otherwise, so types of other kinds enter neither
      // count.
      classes += t->type->kind == soap::TypeKind::Class;
      arrays += t->type->kind == soap::TypeKind::Array;
    }
  EXPECT_EQ(classes, 35);
  EXPECT_EQ(arrays, 16);
  EXPECT_EQ(reg.Get(ravex::Retorno2::kClassInfo).name, "Retorno2");
  EXPECT_EQ(reg.Get(ravex::Retorno2::kClassInfo).XmlName(), "Retorno");
  EXPECT_EQ(reg.Get(ravex::Retorno::kClassInfo).XmlName(), "Retorno");
  EXPECT_EQ(reg.Get(ravex::ArrayOfAnomalia2Info).XmlName(), "ArrayOfAnomalia");
  // The name of an array's items is kept with the property and may differ from the property's own:
  // Table holds items named Table1.
  EXPECT_EQ(reg.FindProp(ravex::sgrRetornaReservasCliente::kClassInfo, "Table")->array_item_name, "Table1");
  EXPECT_EQ(reg.FindProp(ravex::ViagemPlanejada::kClassInfo, "Entregas")->array_item_name, "EntregaPlanejada");
}

// A document-style method of the vendor's namespace that takes one object, to see how it is
// written.
constexpr soap::ParamInfo kEnviaTabela[] = {{"Tabela", &ravex::Table1::kClassInfo}};
// The name "arg0" must stay the same as in the RegisterParamInfo call of the test below, which
// marks this parameter as unqualified.
constexpr soap::ParamInfo kEnviaPedido[] = {{"arg0", &pamcard::requestTO::kClassInfo}};
constexpr soap::MethodInfo kEnvia[] = {{"EnviaTabela", kEnviaTabela, nullptr}, {"EnviaPedido", kEnviaPedido, nullptr}};
// Being constexpr at namespace scope, the description has static storage and outlives the test
// that registers it.
constexpr soap::InterfaceInfo ITesteEnvio{"ITesteEnvio", "{00000000-0000-4000-8000-00000000E001}", kEnvia};

TEST_F(RegistrosTest, AnOptionalElementIsWrittenOnlyOnceSet) {
  soap::InvRegistry().RegisterInterface(ITesteEnvio, ravex::kNamespace, "utf-8");
  soap::InvRegistry().RegisterInvokeOptions(ITesteEnvio, soap::ioDocument);
  soap::InvRegistry().RegisterParamInfo(ITesteEnvio, "EnviaPedido", "arg0", "", "", soap::kUnqualified);
  soap::SoapEnvelope env;
  auto tabela = std::make_unique<ravex::Table1>();
  // Goes through the members' addresses so that the assignment fills the object itself; each date
  // gets a TXSDateTime of its own.
  for (auto* d : {&tabela->FDTINCL, &tabela->FDTPREVORIG, &tabela->FDTPREVCHEGADA, &tabela->FDTULTPOS})
    *d = std::make_unique<soap::TXSDateTime>(soap::TXSDateTime::Parse("2030-01-02T03:04:05"));
  tabela->SetCDMONIT("M1");
  // The reference is taken once and serves both requests, so the second one writes the object as
  // it stands after SetCDPROGRAMACAO.
  const soap::ValueRef args[] = {soap::Ref(tabela)};
  std::string xml = env.BuildRequest(ITesteEnvio, "EnviaTabela", args).body;
  // The search starts at the element's name without "<", so a namespace prefix before it would not
  // matter.
  EXPECT_NE(xml.find("CDMONIT>M1<"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("CDPROGRAMACAO"), std::string::npos) << xml;
  EXPECT_NE(xml.find("DTINCL>2030-01-02T03:04:05<"), std::string::npos) << xml;
  // Setting an empty string still counts as setting: presence is tracked apart from the value, and
  // the element appears in the next request.
  tabela->SetCDPROGRAMACAO("");
  EXPECT_TRUE(tabela->IsCDPROGRAMACAOStored());
  xml = env.BuildRequest(ITesteEnvio, "EnviaTabela", args).body;
  EXPECT_NE(xml.find("CDPROGRAMACAO"), std::string::npos) << xml;
  // Setting one optional element does not bring in the others; NRPLACA was not set and stays out.
  EXPECT_EQ(xml.find("NRPLACA"), std::string::npos) << xml;

  auto pedido = std::make_unique<pamcard::requestTO>();
  const soap::ValueRef args2[] = {soap::Ref(pedido)};
  xml = env.BuildRequest(ITesteEnvio, "EnviaPedido", args2).body;
  EXPECT_EQ(xml.find("context"), std::string::npos) << xml;
  pedido->Setcontext("");
  // responseTO serves here as the list of fieldTO that Setfields takes.
  pamcard::responseTO campos;
  campos.push_back(std::make_unique<pamcard::fieldTO>());
  campos.back()->Setkey("placa");
  pedido->Setfields(std::move(campos));
  xml = env.BuildRequest(ITesteEnvio, "EnviaPedido", args2).body;
  EXPECT_NE(xml.find("context"), std::string::npos) << xml;
  // With "<" in the search, the element must be written without a prefix.
  EXPECT_NE(xml.find("<fields"), std::string::npos) << xml;
  EXPECT_NE(xml.find("placa"), std::string::npos) << xml;
}

TEST_F(RegistrosTest, AnObjectOwnsWhatItsPropertiesHold) {
  // Two deliveries with one invoice of one item each; freeing the trip frees the five objects
  // (the leak checker of the sanitizer build sees any left behind).
  auto viagem = std::make_unique<ravex::Viagem>();
  ravex::ArrayOfEntrega entregas;
  for (int i = 0; i < 2; ++i) {
    // Each turn builds a delivery, an invoice and an item, and moves every object into its holder.
    // Two turns give six objects, all reached only through the trip.
    auto entrega = std::make_unique<ravex::Entrega>();
    auto nota = std::make_unique<ravex::NotaFiscal>();
    ravex::ArrayOfItem itens;
    itens.push_back(std::make_unique<ravex::Item>());
    nota->SetItens(std::move(itens));
    ravex::ArrayOfNotaFiscal notas;
    notas.push_back(std::move(nota));
    entrega->SetNotasFiscais(std::move(notas));
    entregas.push_back(std::move(entrega));
  }
  viagem->SetEntregas(std::move(entregas));
  EXPECT_EQ(viagem->FEntregas.size(), 2u);
  viagem.reset();
}

TEST_F(RegistrosTest, ThePaymentSlipMapsHoldTheirEntriesUntilUnload) {
  // The maps exist only while the load object lives, so a null pointer must end the test before
  // the counts dereference it.
  ASSERT_NE(MapaTitulo, nullptr);
  EXPECT_EQ(MapaTitulo->Count(), 58);
  EXPECT_EQ(MapaImpressao->Count(), 1);
  EXPECT_EQ(MapaCedente->Count(), 11);
  EXPECT_EQ(MapaConta->Count(), 10);
  EXPECT_EQ(MapaConvenio->Count(), 15);
  // Strings and Objects share one index: entry 0 pairs this name with the API column and JSON type
  // checked below.
  EXPECT_EQ(MapaTitulo->Strings(0), "LOCAL_PAGAMENTO");
  EXPECT_EQ(MapaTitulo->Objects(0).NomeColunaAPI(), "TituloLocalPagamento");
  EXPECT_EQ(MapaTitulo->Objects(0).TipoDoCampoJSON(), tpString);
  EXPECT_EQ(MapaTitulo->Objects(22).NomeColunaAPI(), "TituloValor");
  EXPECT_EQ(MapaTitulo->Objects(22).TipoDoCampoJSON(), tpMoney);
  // An entry may have an empty name; it still holds its position and its object.
  EXPECT_EQ(MapaTitulo->Strings(25), "");
  EXPECT_EQ(MapaTitulo->Objects(25).NomeColunaAPI(), "TituloCodDesconto");
  EXPECT_EQ(MapaImpressao->Objects(0).TipoDoCampoJSON(), tpInteger);
  // Collects the names in map order, so the comparison checks which columns are boolean and also
  // their order.
  std::vector<std::string> booleanos;
  for (int i = 0; i < MapaConta->Count(); ++i)
    if (MapaConta->Objects(i).TipoDoCampoJSON() == tpBoolean) booleanos.push_back(MapaConta->Strings(i));
  EXPECT_EQ(booleanos, (std::vector<std::string>{"ContaValidacaoAtiva", "ContaImpressaoAtualizada"}));
  EXPECT_EQ(MapaCedente->Objects(0).NomeColunaDataSet(), "");
  EXPECT_EQ(MapaConvenio->Strings(14), "ConvenioNossoNumeroBanco");
  // Unloads inside the test so that the result can be seen.
  carga.reset();
  // The list copies the pointers' values after the reset, so it shows what the unload left in
  // them.
  for (TListaMapa* l : {MapaTitulo, MapaImpressao, MapaCedente, MapaConta, MapaConvenio}) EXPECT_EQ(l, nullptr);
}

}  // namespace
}  // namespace orv::services::test
