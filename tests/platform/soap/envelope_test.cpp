// Envelopes of the two test interfaces: each request against an envelope written by hand
// from the SOAP 1.1 rules and the registrations, each reply read back, and every reply that
// cannot be read refused with a clear error.

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "platform/soap/soap.h"
#include "tests/platform/net/net_test_support.h"
#include "tests/platform/soap/test_interfaces.h"

namespace orv::soap::testing {
namespace {

using net::testing::XmlDifference;

class Envelopes : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestInterfaces(); }
  SoapEnvelope envelope;
};

constexpr const char* kEnv = "http://schemas.xmlsoap.org/soap/envelope/";

// A reply of ITesteCargas.AdicionarPedido whose result holds `inner`; prefix a for the result
// wrapper's namespace, b for Dominio.Carga, i for the XML Schema instance.
std::string CargasReply(const std::string& inner) {
  return std::string("<s:Envelope xmlns:s=\"") + kEnv + "\"><s:Body>" +
         "<AdicionarPedidoResponse xmlns=\"http://servico.teste/\">" +
         "<AdicionarPedidoResult xmlns:a=\"" + kRetornoNs + "\" xmlns:b=\"" + kCargaNs +
         "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" + inner +
         "</AdicionarPedidoResult></AdicionarPedidoResponse></s:Body></s:Envelope>";
}

// A reply of ITestePostal.Consulta with the given items; prefix t for the types' namespace.
std::string PostalReply(const std::string& items) {
  return std::string("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + kEnv +
         "\" xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<SOAP-ENV:Body><n:ConsultaResponse xmlns:n=\"urn:teste-postal\">"
         "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"t:Endereco[2]\" xmlns:t=\"urn:teste-tipos\">" +
         items + "</return></n:ConsultaResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string Item(const char* codigo, const char* logradouro, const char* uf) {
  return std::string("<item xsi:type=\"t:Endereco\"><codigo xsi:type=\"xsd:string\">") + codigo +
         "</codigo><logradouro xsi:type=\"xsd:string\">" + logradouro + "</logradouro><uf xsi:type=\"xsd:string\">" +
         uf + "</uf></item>";
}

// ---------------------------------------------------------------- document style

std::unique_ptr<Pedido2> SamplePedido() {
  auto p = std::make_unique<Pedido2>();
  p->FChave = "P-1", p->FChave_Specified = true;
  auto doc = std::make_unique<Protocolos3>();
  doc->FValor = 5000000000, doc->FValor_Specified = true;
  p->FDocumentos.push_back(std::move(doc)), p->FDocumentos_Specified = true;
  p->FFilho = std::make_unique<Pedido2>(), p->FFilho_Specified = true;
  p->FFilho->FUrgente = false, p->FFilho->FUrgente_Specified = true;
  auto a = std::make_unique<Protocolos2>();
  a->SetCodigo(7);
  auto b = std::make_unique<Protocolos2>();
  b->SetNumero("A&B");
  p->FItens.push_back(std::move(a)), p->FItens.push_back(std::move(b)), p->FItens_Specified = true;
  p->FPeso = std::make_unique<TXSDecimal>("12.50"), p->FPeso_Specified = true;
  p->FQuantidade = 0, p->FQuantidade_Specified = true;  // presence, not value, decides
  p->FSituacao = Situacao::Poupanca, p->FSituacao_Specified = true;
  p->FTags = {"a<b", "ç"}, p->FTags_Specified = true;
  p->FData = std::make_unique<TXSDateTime>();  // held but never marked present: not sent
  return p;
}

TEST_F(Envelopes, DocumentRequestCarriesPresentFieldsInOrderEachInItsNamespace) {
  std::unique_ptr<Pedido2> pedido = SamplePedido();
  std::vector<std::int32_t> protocolos = {1, 2};
  SoapRequest req = envelope.BuildRequest(ITesteCargas, "AdicionarPedido", {{In(pedido), In(protocolos)}});
  EXPECT_EQ(req.soap_action, "http://servico.teste/ITesteCargas/AdicionarPedido");
  EXPECT_EQ(req.content_type, "text/xml; charset=utf-8");
  EXPECT_EQ(req.body.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
  const char* expected = R"(
<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">
 <s:Body>
  <AdicionarPedido xmlns="http://servico.teste/">
   <pedido xmlns:c="http://schemas.teste/2004/07/Dominio.Carga"
           xmlns:d="http://schemas.teste/2004/07/Dominio.Documentos"
           xmlns:arr="http://schemas.teste/2003/10/Serialization/Arrays">
    <c:Chave>P-1</c:Chave>
    <c:Documentos><d:Protocolos><d:Valor>5000000000</d:Valor></d:Protocolos></c:Documentos>
    <c:Filho><c:Urgente>false</c:Urgente></c:Filho>
    <c:Itens>
     <c:Protocolos><c:Codigo>7</c:Codigo></c:Protocolos>
     <c:Protocolos><c:Numero>A&amp;B</c:Numero></c:Protocolos>
    </c:Itens>
    <c:Peso>12.50</c:Peso>
    <c:Quantidade>0</c:Quantidade>
    <c:Situacao>Poupança</c:Situacao>
    <c:Tags><arr:string>a&lt;b</arr:string><arr:string>ç</arr:string></c:Tags>
   </pedido>
   <protocolos xmlns:arr="http://schemas.teste/2003/10/Serialization/Arrays">
    <arr:int>1</arr:int><arr:int>2</arr:int>
   </protocolos>
  </AdicionarPedido>
 </s:Body>
</s:Envelope>)";
  EXPECT_EQ(XmlDifference(expected, req.body), "") << req.body;
}

TEST_F(Envelopes, DocumentRequestsOfTheOtherShapes) {
  struct Case {
    const char* method;
    std::vector<ValueRef> args;
    const char* body;  // inside the SOAP Body; sv is the service's namespace, c Dominio.Carga
  };
  auto reserva = std::make_unique<Reserva2>();
  reserva->FQuando = std::make_unique<TXSDateTime>(TXSDateTime::Parse("2024-03-01T08:00:00"));
  Situacao situacao = Situacao::EmTransporte;
  std::vector<std::uint8_t> arquivo = {0, 1, 2, 255};
  auto requisicao = std::make_unique<Requisicao2>();
  requisicao->Fcontexto = "ctx", requisicao->Fcontexto_Specified = true;
  for (auto [chave, valor] : {std::pair{"a", "1"}, std::pair{"b", ""}}) {
    auto campo = std::make_unique<Campo>();
    campo->Fchave = chave, campo->Fchave_Specified = true;
    if (*valor) campo->Fvalor = valor, campo->Fvalor_Specified = true;
    requisicao->Fcampos.push_back(std::move(campo));
  }
  requisicao->Fcampos_Specified = true;
  std::unique_ptr<Requisicao2> nenhuma;
  const Case cases[] = {
      {"BuscarPedidos", {}, "<sv:BuscarPedidos/>"},
      // Fields without presence flag always go; a nillable one with its value.
      {"Reservar",
       {In(reserva), In(situacao)},
       "<sv:Reservar><sv:reserva><c:Nome/><c:Quando>2024-03-01T08:00:00</c:Quando><c:Quantidade>0</c:Quantidade>"
       "</sv:reserva><sv:situacao>EmTransporte</sv:situacao></sv:Reservar>"},
      {"EnviarArquivo", {In(arquivo)}, "<sv:EnviarArquivo><sv:arquivo>AAEC/w==</sv:arquivo></sv:EnviarArquivo>"},
      // Unqualified items that repeat in place of the array element.
      {"Enviar",
       {In(requisicao)},
       "<sv:Enviar><sv:requisicao><contexto>ctx</contexto><campos><chave>a</chave><valor>1</valor></campos>"
       "<campos><chave>b</chave></campos></sv:requisicao></sv:Enviar>"},
      // A nillable object parameter that holds nothing.
      {"Enviar", {In(nenhuma)}, "<sv:Enviar><sv:requisicao xsi:nil=\"true\"/></sv:Enviar>"},
  };
  for (const Case& c : cases) {
    SoapRequest req = envelope.BuildRequest(ITesteCargas, c.method, c.args);
    std::string expected = std::string("<s:Envelope xmlns:s=\"") + kEnv + "\" xmlns:sv=\"" + kServicoNs +
                           "\" xmlns:c=\"" + kCargaNs +
                           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>" + c.body +
                           "</s:Body></s:Envelope>";
    EXPECT_EQ(XmlDifference(expected, req.body), "") << c.method << "\n" << req.body;
    EXPECT_EQ(req.soap_action, std::string(kServicoNs) + "ITesteCargas/" + c.method);
  }
}

TEST_F(Envelopes, DocumentReplyIsReadIntoTheResultWithPresenceFlags) {
  std::string body = CargasReply(
      "<a:CodigoMensagem>0</a:CodigoMensagem><a:DataRetorno>01/02/2024 10:00</a:DataRetorno>"
      "<a:Mensagem i:nil=\"true\"/>"
      "<a:Objeto><b:Chave>P-1</b:Chave><b:Data>2024-02-01T10:00:00.250-03:00</b:Data>"
      "<b:Documentos><d:Protocolos xmlns:d=\"http://schemas.teste/2004/07/Dominio.Documentos\">"
      "<d:Valor>-9223372036854775808</d:Valor></d:Protocolos></b:Documentos>"
      "<b:Itens><b:Protocolos><b:Codigo>9</b:Codigo><b:Numero i:nil=\"true\"/></b:Protocolos></b:Itens>"
      "<b:Peso>1234567890.123456789</b:Peso><b:Situacao>EmTransporte</b:Situacao><b:Tags i:nil=\"true\"/>"
      "</a:Objeto><a:Status>true</a:Status>");
  std::unique_ptr<Pedido2> pedido = std::make_unique<Pedido2>();
  std::vector<std::int32_t> protocolos;
  std::unique_ptr<RetornoOfPedido2> r;
  envelope.ReadResponse(ITesteCargas, "AdicionarPedido", body, {{In(pedido), In(protocolos)}}, Ref(r));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->FCodigoMensagem_Specified);
  EXPECT_EQ(r->FCodigoMensagem, 0);
  EXPECT_EQ(r->FDataRetorno, "01/02/2024 10:00");  // text, as received
  EXPECT_TRUE(r->FMensagem_Specified);
  EXPECT_EQ(r->FMensagem, "");
  EXPECT_TRUE(r->FStatus_Specified && r->FStatus);
  ASSERT_TRUE(r->FObjeto_Specified && r->FObjeto);
  const Pedido2& o = *r->FObjeto;
  EXPECT_EQ(o.FChave, "P-1");
  ASSERT_TRUE(o.FData_Specified && o.FData);
  EXPECT_EQ(o.FData->Text(), "2024-02-01T10:00:00.250-03:00");
  ASSERT_EQ(o.FDocumentos.size(), 1u);
  EXPECT_EQ(o.FDocumentos[0]->FValor, INT64_MIN);
  ASSERT_EQ(o.FItens.size(), 1u);
  EXPECT_EQ(o.FItens[0]->FCodigo, 9);
  EXPECT_TRUE(o.FItens[0]->FNumero_Specified);
  EXPECT_EQ(o.FPeso->Text(), "1234567890.123456789");
  EXPECT_EQ(o.FSituacao, Situacao::EmTransporte);
  EXPECT_TRUE(o.FTags_Specified);
  EXPECT_TRUE(o.FTags.empty());
  EXPECT_FALSE(o.FQuantidade_Specified);
  EXPECT_FALSE(o.FUrgente_Specified);
  EXPECT_FALSE(o.FFilho_Specified);
  EXPECT_FALSE(o.FFilho);

  // Sent back, the object repeats what the reply carried, and nothing else.
  SoapRequest again = envelope.BuildRequest(ITesteCargas, "AdicionarPedido", {{In(r->FObjeto), In(protocolos)}});
  std::string expected = std::string("<s:Envelope xmlns:s=\"") + kEnv + "\"><s:Body>" +
                         "<AdicionarPedido xmlns=\"http://servico.teste/\"><pedido xmlns:c=\"" + kCargaNs +
                         "\" xmlns:d=\"" + kDocumentosNs + "\">" +
                         "<c:Chave>P-1</c:Chave><c:Data>2024-02-01T10:00:00.250-03:00</c:Data>"
                         "<c:Documentos><d:Protocolos><d:Valor>-9223372036854775808</d:Valor></d:Protocolos>"
                         "</c:Documentos><c:Itens><c:Protocolos><c:Codigo>9</c:Codigo><c:Numero/></c:Protocolos>"
                         "</c:Itens><c:Peso>1234567890.123456789</c:Peso><c:Situacao>EmTransporte</c:Situacao>"
                         "<c:Tags/></pedido><protocolos/></AdicionarPedido></s:Body></s:Envelope>";
  EXPECT_EQ(XmlDifference(expected, again.body), "") << again.body;
}

TEST_F(Envelopes, AnOptionalResultMayBeMissingAndAnObjectOfTheElementSubclassReadsAsItsDataClass) {
  std::unique_ptr<Pedido> pedido = std::make_unique<Pedido>();
  pedido->FChave = "E", pedido->FChave_Specified = true;
  std::vector<std::int32_t> none;
  SoapRequest req = envelope.BuildRequest(ITesteCargas, "AdicionarPedido", {{In(pedido), In(none)}});
  EXPECT_NE(req.body.find(">E</"), std::string::npos);

  std::unique_ptr<RetornoOfPedido2> r;
  std::string empty = std::string("<s:Envelope xmlns:s=\"") + kEnv +
                      "\"><s:Body><AdicionarPedidoResponse xmlns=\"http://servico.teste/\"/></s:Body></s:Envelope>";
  envelope.ReadResponse(ITesteCargas, "AdicionarPedido", empty, {{In(pedido), In(none)}}, Ref(r));
  EXPECT_FALSE(r);
}

TEST_F(Envelopes, UnqualifiedItemsThatRepeatInPlaceAreReadIntoTheArray) {
  std::string body = std::string("<s:Envelope xmlns:s=\"") + kEnv +
                     "\"><s:Body><sv:LerRequisicaoResponse xmlns:sv=\"http://servico.teste/\"><sv:LerRequisicaoResult>"
                     "<contexto>c</contexto><campos><chave>a</chave></campos><campos><chave>b</chave><valor>2</valor>"
                     "</campos></sv:LerRequisicaoResult></sv:LerRequisicaoResponse></s:Body></s:Envelope>";
  std::unique_ptr<Requisicao2> r;
  envelope.ReadResponse(ITesteCargas, "LerRequisicao", body, {}, Ref(r));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Fcontexto, "c");
  EXPECT_TRUE(r->Fcampos_Specified);
  ASSERT_EQ(r->Fcampos.size(), 2u);
  EXPECT_EQ(r->Fcampos[0]->Fchave, "a");
  EXPECT_FALSE(r->Fcampos[0]->Fvalor_Specified);
  EXPECT_EQ(r->Fcampos[1]->Fvalor, "2");
  // A qualified element where an unqualified one belongs is another element.
  std::string qualified = body;
  qualified.replace(qualified.find("<contexto>c</contexto>"), 22, "<sv:contexto>c</sv:contexto>");
  EXPECT_THROW(envelope.ReadResponse(ITesteCargas, "LerRequisicao", qualified, {}, Ref(r)), ESOAPReplyError);
}

// ---------------------------------------------------------------- RPC style, SOAP encoding

TEST_F(Envelopes, RpcRequestsCarryTypedUnqualifiedParameters) {
  std::string chave = "h4sh", codigo = "12345678";
  SoapRequest consulta = envelope.BuildRequest(ITestePostal, "Consulta", {{In(chave), In(codigo)}});
  EXPECT_EQ(consulta.soap_action, "urn:teste-postal#Consulta");

  std::string texto = "abc";
  std::int32_t total = 99;
  rtl::Variant marca(5);
  SoapRequest conta = envelope.BuildRequest(ITestePostal, "Conta", {{In(texto), Ref(total), Ref(marca)}});

  auto valor = std::make_unique<TXSDecimal>("-0.05");
  auto quando = std::make_unique<TXSDateTime>(TXSDateTime::Parse("2024-02-29T23:59:59Z"));
  std::vector<std::uint8_t> dados = {0, 1, 2, 255};
  std::int64_t quantidade = 9007199254740993;  // not a double
  SoapRequest registra =
      envelope.BuildRequest(ITestePostal, "Registra", {{In(valor), In(quando), In(dados), In(quantidade)}});

  struct Case {
    const SoapRequest& req;
    const char* body;
  };
  for (const Case& c : {
           Case{consulta,
                "<p:Consulta SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                "<chave xsi:type=\"xsd:string\">h4sh</chave><codigo xsi:type=\"xsd:string\">12345678</codigo>"
                "</p:Consulta>"},
           Case{conta,  // the out parameter is not sent, the in-out one is
                "<p:Conta SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                "<texto xsi:type=\"xsd:string\">abc</texto><marca xsi:type=\"xsd:int\">5</marca></p:Conta>"},
           Case{registra,
                "<p:Registra SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                "<valor xsi:type=\"xsd:decimal\">-0.05</valor>"
                "<quando xsi:type=\"xsd:dateTime\">2024-02-29T23:59:59Z</quando>"
                "<dados xsi:type=\"xsd:base64Binary\">AAEC/w==</dados>"
                "<quantidade xsi:type=\"xsd:long\">9007199254740993</quantidade></p:Registra>"},
       }) {
    std::string expected = std::string("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + kEnv +
                           "\" xmlns:p=\"urn:teste-postal\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>" +
                           c.body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    EXPECT_EQ(XmlDifference(expected, c.req.body), "") << c.req.body;
  }
}

TEST_F(Envelopes, RpcRepliesFillTheResultAndTheOutParameters) {
  std::string chave, codigo;
  EnderecoArray found;
  envelope.ReadResponse(ITestePostal, "Consulta",
                        PostalReply(Item("12345678", "Rua A &amp; B", "SP") + Item("12345679", "Rua C", "RJ")),
                        {{In(chave), In(codigo)}}, Ref(found));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->Fcodigo, "12345678");
  EXPECT_EQ(found[0]->Flogradouro, "Rua A & B");
  EXPECT_EQ(found[1]->Fuf, "RJ");

  envelope.ReadResponse(ITestePostal, "Consulta", PostalReply(""), {{In(chave), In(codigo)}}, Ref(found));
  EXPECT_TRUE(found.empty());

  std::string texto;
  std::int32_t total = 0;
  rtl::Variant marca(5);
  bool ok = false;
  std::string conta = std::string("<e:Envelope xmlns:e=\"") + kEnv +
                      "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><e:Body><n:ContaResponse xmlns:n=\"urn:teste-postal\">"
                      "<return xsi:type=\"xsd:boolean\">true</return><marca xsi:type=\"xsd:string\">visto</marca>"
                      "<total xsi:type=\"xsd:int\">3</total></n:ContaResponse></e:Body></e:Envelope>";
  envelope.ReadResponse(ITestePostal, "Conta", conta, {{In(texto), Ref(total), Ref(marca)}}, Ref(ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(total, 3);
  EXPECT_EQ(marca.AsString(), "visto");

  std::unique_ptr<TXSDecimal> valor;
  std::unique_ptr<TXSDateTime> quando;
  std::vector<std::uint8_t> dados;
  std::int64_t quantidade = 0;
  std::string registra = std::string("<e:Envelope xmlns:e=\"") + kEnv +
                         "\"><e:Body><n:RegistraResponse xmlns:n=\"urn:teste-postal\"/></e:Body></e:Envelope>";
  EXPECT_NO_THROW(envelope.ReadResponse(ITestePostal, "Registra", registra,
                                        {{In(valor), In(quando), In(dados), In(quantidade)}}, {}));
  EXPECT_NO_THROW(envelope.ReadResponse(ITestePostal, "Registra", "", {{In(valor), In(quando), In(dados), In(quantidade)}}, {}));
}

TEST_F(Envelopes, AnInterfaceOfAnotherEncodingWritesItsBytesAndAHeaderTellsAReplysCharset) {
  InvokableRegistry inv;
  RemotableTypeRegistry types;
  inv.RegisterInterface(ITestePostal, "urn:teste-postal", "ISO-8859-1");
  types.RegisterXSClass(Endereco::kClassInfo, kTiposNs, "Endereco");
  SoapEnvelope latin1(inv, types);
  std::string chave = "São", codigo = "1";
  SoapRequest req = latin1.BuildRequest(ITestePostal, "Consulta", {{In(chave), In(codigo)}});
  EXPECT_EQ(req.content_type, "text/xml; charset=ISO-8859-1");
  EXPECT_EQ(req.soap_action, "");
  EXPECT_EQ(req.body.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u);
  EXPECT_NE(req.body.find(">S\xe3o<"), std::string::npos) << req.body;

  std::string reply = PostalReply(Item("1", "Jo\xe3o", "SP"));
  EnderecoArray found;
  latin1.ReadResponse(ITestePostal, "Consulta", reply, {{In(chave), In(codigo)}}, Ref(found),
                      "text/xml; charset=\"ISO-8859-1\"");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->Flogradouro, "João");
}

// ---------------------------------------------------------------- faults and bad replies

TEST_F(Envelopes, ASoapFaultBecomesAnErrorWithItsParts) {
  std::string body = std::string("<s:Envelope xmlns:s=\"") + kEnv +
                     "\"><s:Body><s:Fault><faultcode>s:Client</faultcode>"
                     "<faultstring xml:lang=\"pt-BR\">Protocolo inválido</faultstring><faultactor>urn:ator</faultactor>"
                     "<detail><Erro xmlns=\"urn:x\"><Codigo>17</Codigo></Erro></detail></s:Fault></s:Body></s:Envelope>";
  std::string chave, codigo;
  EnderecoArray found;
  try {
    envelope.ReadResponse(ITestePostal, "Consulta", body, {{In(chave), In(codigo)}}, Ref(found), "", 500);
    FAIL() << "no fault";
  } catch (const ESOAPFault& f) {
    EXPECT_EQ(f.Message(), "Protocolo inválido");
    EXPECT_EQ(f.FaultCode(), "s:Client");
    EXPECT_EQ(f.FaultActor(), "urn:ator");
    EXPECT_EQ(f.FaultDetail(), "<Erro xmlns=\"urn:x\"><Codigo>17</Codigo></Erro>");
    EXPECT_EQ(f.HttpStatus(), 500);
  }
}

TEST_F(Envelopes, RepliesThatCannotBeReadAreRefusedWithWhatIsWrong) {
  const std::string env = std::string("<s:Envelope xmlns:s=\"") + kEnv + "\">";
  std::string deep;
  for (int i = 0; i < 70; ++i) deep += "<b:Filho>";
  for (int i = 0; i < 70; ++i) deep += "</b:Filho>";
  struct Case {
    const char* what;
    std::string body;
    const char* message;  // a part of the error's message
  };
  const Case cases[] = {
      {"not XML", "<s:Envelope", "SOAP reply is not XML: Invalid XML at byte"},
      {"an HTML page", "<html><body>Erro 502</body></html>", "not a SOAP envelope (root element 'html')"},
      {"SOAP 1.2", "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body/></e:Envelope>",
       "a SOAP 1.2 envelope where SOAP 1.1 is expected"},
      {"no Body", env + "<s:Header/></s:Envelope>", "the envelope has no Body"},
      {"an empty Body", env + "<s:Body/></s:Envelope>", "the SOAP Body is empty where 'AdicionarPedidoResponse' is expected"},
      {"another operation's answer", env + "<s:Body><BuscarPedidosResponse/></s:Body></s:Envelope>",
       "unexpected element 'BuscarPedidosResponse' in the SOAP Body, expected 'AdicionarPedidoResponse'"},
      {"an unknown element", CargasReply("<a:Objeto><b:Inexistente>1</b:Inexistente></a:Objeto>"),
       "unknown element 'Inexistente' in Pedido2 (at AdicionarPedidoResponse/AdicionarPedidoResult/Objeto)"},
      {"an unknown element beside the result",
       std::string(CargasReply("")).insert(CargasReply("").find("</AdicionarPedidoResponse>"), "<Extra/>"),
       "unknown element 'Extra' in AdicionarPedidoResponse"},
      {"a wrong enumeration value", CargasReply("<a:Objeto><b:Situacao>Poupanca</b:Situacao></a:Objeto>"),
       "'Poupanca' is not a value of enumeration Situacao"},
      {"an int that is text", CargasReply("<a:CodigoMensagem>12a</a:CodigoMensagem>"), "'12a' is not a valid int"},
      {"an int out of range", CargasReply("<a:CodigoMensagem>2147483648</a:CodigoMensagem>"),
       "'2147483648' is not a valid int"},
      {"a boolean in words", CargasReply("<a:Status>sim</a:Status>"), "'sim' is not a valid boolean"},
      {"a date that does not exist", CargasReply("<a:Objeto><b:Data>2023-02-29T00:00:00</b:Data></a:Objeto>"),
       "'2023-02-29T00:00:00' is not a valid dateTime"},
      {"a decimal with a comma", CargasReply("<a:Objeto><b:Peso>1,5</b:Peso></a:Objeto>"), "'1,5' is not a valid decimal"},
      {"a field in another namespace", CargasReply("<a:Objeto><a:Chave>x</a:Chave></a:Objeto>"),
       "element 'Chave' of Pedido2 in namespace"},
      {"an element twice", CargasReply("<a:Status>true</a:Status><a:Status>false</a:Status>"),
       "element 'Status' repeated in RetornoOfPedido2"},
      {"an array item of another name", CargasReply("<a:Objeto><b:Itens><b:Protocolo/></b:Itens></a:Objeto>"),
       "unknown element 'Protocolo' in array ArrayOfProtocolos (its items are 'Protocolos')"},
      {"nesting without end", CargasReply("<a:Objeto>" + deep + "</a:Objeto>"), "elements nested deeper than 64"},
      {"a multi-reference value", CargasReply("<a:Objeto href=\"#id1\"/>"), "multi-reference values (href) are not supported"},
      {"an undeclared prefix", CargasReply("<x:Status>true</x:Status>"), "namespace prefix 'x' is not declared"},
      {"text where fields are expected", CargasReply("<a:Objeto>texto</a:Objeto>"),
       "text where the elements of Pedido2 are expected"},
      {"an element inside a value", CargasReply("<a:Status><b:x/></a:Status>"), "element 'x' where a value is expected"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Pedido2> pedido;
    std::vector<std::int32_t> protocolos;
    std::unique_ptr<RetornoOfPedido2> r;
    try {
      envelope.ReadResponse(ITesteCargas, "AdicionarPedido", c.body, {{In(pedido), In(protocolos)}}, Ref(r));
      ADD_FAILURE() << c.what << ": read without error";
    } catch (const ESOAPReplyError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.what << ": " << e.Message();
    }
  }
}

TEST_F(Envelopes, RpcRepliesMissingARequiredElementOrTheResultAreRefused) {
  std::string chave, codigo;
  EnderecoArray found;
  struct Case {
    std::string body;
    const char* message;
  };
  for (const Case& c : {
           Case{PostalReply("<item><codigo>1</codigo><logradouro>R</logradouro></item>"),
                "missing required element 'uf' in Endereco (at ConsultaResponse/return/item[1])"},
           Case{std::string("<e:Envelope xmlns:e=\"") + kEnv +
                    "\"><e:Body><n:ConsultaResponse xmlns:n=\"urn:teste-postal\"/></e:Body></e:Envelope>",
                "missing element 'return' of the result"},
       }) {
    try {
      envelope.ReadResponse(ITestePostal, "Consulta", c.body, {{In(chave), In(codigo)}}, Ref(found));
      ADD_FAILURE() << c.body;
    } catch (const ESOAPReplyError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}

// A carriage return reaches the service as itself: written as a reference, which a reader's
// line-end normalisation leaves alone. The character just below U+FFFE goes as it is.
TEST_F(Envelopes, ACarriageReturnInATextIsWrittenAsAReference) {
  auto requisicao = std::make_unique<Requisicao2>();
  requisicao->Fcontexto = "linha 1\r\nlinha 2\r\xEF\xBF\xBD", requisicao->Fcontexto_Specified = true;
  SoapRequest req = envelope.BuildRequest(ITesteCargas, "Enviar", {{In(requisicao)}});
  EXPECT_EQ(req.body.find('\r'), std::string::npos) << req.body;
  EXPECT_NE(req.body.find("linha 1&#13;\nlinha 2&#13;\xEF\xBF\xBD<"), std::string::npos) << req.body;
  pugi::xml_document lido;
  ASSERT_TRUE(lido.load_string(req.body.c_str()));
  const pugi::xpath_node contexto = lido.select_node("//*[local-name()='contexto']");
  ASSERT_TRUE(contexto);
  EXPECT_EQ(std::string(contexto.node().text().get()), "linha 1\r\nlinha 2\r\xEF\xBF\xBD");
}

// ---------------------------------------------------------------- calls that cannot be made

TEST_F(Envelopes, CallsThatCannotBeWrittenAreRefusedBeforeAnythingIsSent) {
  auto reserva = std::make_unique<Reserva2>();  // Quando is required and holds nothing
  Situacao situacao = Situacao::Nova;
  auto bad_enum = static_cast<Situacao>(7);
  auto with_nothing = std::make_unique<Requisicao2>();
  auto not_utf8 = std::make_unique<Requisicao2>();
  not_utf8->Fcontexto = "\xc3(", not_utf8->Fcontexto_Specified = true;
  auto control = std::make_unique<Requisicao2>();
  control->Fcontexto = "a\x01", control->Fcontexto_Specified = true;
  auto fffe = std::make_unique<Requisicao2>();
  fffe->Fcontexto = "a\xEF\xBF\xBE", fffe->Fcontexto_Specified = true;
  auto ffff = std::make_unique<Requisicao2>();
  ffff->Fcontexto = "\xEF\xBF\xBF" "b", ffff->Fcontexto_Specified = true;
  auto ready = std::make_unique<Reserva2>();
  ready->FQuando = std::make_unique<TXSDateTime>();
  std::string s;
  struct Case {
    const InterfaceInfo& iface;
    const char* method;
    std::vector<ValueRef> args;
    const char* message;
  };
  const Case cases[] = {
      {ITesteCargas, "Reservar", {In(reserva), In(situacao)},
       "ITesteCargas.Reservar.reserva.Quando: a required element has no value"},
      {ITesteCargas, "Reservar", {In(ready), In(bad_enum)}, "7 is not a value of enumeration Situacao"},
      {ITesteCargas, "Enviar", {In(not_utf8)}, "requisicao.contexto: the text is not valid UTF-8"},
      {ITesteCargas, "Enviar", {In(control)}, "the text holds a control character that XML cannot carry"},
      {ITesteCargas, "Enviar", {In(fffe)}, "requisicao.contexto: the text holds U+FFFE or U+FFFF"},
      {ITesteCargas, "Enviar", {In(ffff)}, "requisicao.contexto: the text holds U+FFFE or U+FFFF"},
      {ITesteCargas, "Enviar", {In(with_nothing), In(s)}, "ITesteCargas.Enviar takes 1 arguments, 2 given"},
      {ITesteCargas, "Apagar", {}, "Interface ITesteCargas has no method Apagar"},
      {ITesteCargas, "Enviar", {In(s)}, "the storage does not fit type Requisicao2 (class)"},
  };
  for (const Case& c : cases) {
    try {
      envelope.BuildRequest(c.iface, c.method, c.args);
      ADD_FAILURE() << c.message;
    } catch (const ESOAPError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}

TEST_F(Envelopes, ATypeOrInterfaceThatIsNotRegisteredIsNamed) {
  InvokableRegistry inv;
  RemotableTypeRegistry types;
  SoapEnvelope bare(inv, types);
  std::string chave, codigo;
  EXPECT_THROW(
      {
        try {
          bare.BuildRequest(ITestePostal, "Consulta", {{In(chave), In(codigo)}});
        } catch (const ESOAPError& e) {
          EXPECT_EQ(e.Message(), "Interface ITestePostal not registered");
          throw;
        }
      },
      ESOAPError);
  inv.RegisterInterface(ITesteCargas, kServicoNs);
  inv.RegisterInvokeOptions(ITesteCargas, ioDocument);
  auto requisicao = std::make_unique<Requisicao2>();
  requisicao->Fcontexto_Specified = true;
  try {
    bare.BuildRequest(ITesteCargas, "Enviar", {{In(requisicao)}});
    FAIL() << "no error";
  } catch (const ESOAPError& e) {
    EXPECT_EQ(e.Message(), "Remotable Type Requisicao2 not registered");
  }
}

}  // namespace
}  // namespace orv::soap::testing
