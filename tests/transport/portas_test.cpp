// Calls of the four ports through a transport service on loopback: for operations of each
// kind (no parameter, values, texts, contract objects, arrays, enumerations, byte streams,
// nillable and unregistered values, required fields, pages and enumeration results) the
// request as the service receives it, written here from the ports' and types' tables, and
// the answer read back; the service's faults, error statuses and unreadable answers as the
// caller sees them.

#include "transport/Portas.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "platform/net/curl_transport.h"
#include "tests/platform/net/net_test_support.h"
#include "transport/Transporte.h"

namespace orv::transport {
namespace {

using net::testing::LoopbackServer;
using net::testing::XmlDifference;
namespace carga = Dominio::ObjetosDeValor::WebService::Carga;
namespace enums = Dominio::ObjetosDeValor::Embarcador::Enumeradores;
namespace ret = VUD::WebService;

// Both the handler's registration and Url() take the path from here, so the ports always post to
// the route the service listens on.
constexpr const char* kPath = "/Transporte/Servico.svc";

// The request envelope of an operation: its element in the service namespace holding `inner`.
std::string Pedido(const std::string& op, const std::string& inner) {
  // The raw strings end in the middle of a tag, and op is put in twice to open and close it. The
  // inner text goes in as it stands: characters such as < must already be escaped in it,
  // unprefixed names fall into the tempuri.org namespace, i is ready for i:nil, and any further
  // prefix must be declared by the fragment itself.
  return R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"
    xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><s:Body><)" +
         op + R"( xmlns="http://tempuri.org/">)" + inner + "</" + op + "></s:Body></s:Envelope>";
}

// The service's answer: <op>Response holding <op>Result, whose content is a wrapper of
// VUD.WebService (prefix a) as the service writes it.
std::string Resposta(const std::string& op, const std::string& result) {
  // For op AgruparCargas this nests AgruparCargasResult in AgruparCargasResponse. The prefixes a
  // and i are declared on the Result element, so fragments may use a:Status and i:nil freely but
  // must declare b, e and the like themselves. Nothing is escaped or checked here, which lets a
  // test pass in a fragment that is wrong on purpose.
  return R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><)" + op +
         R"(Response xmlns="http://tempuri.org/"><)" + op +
         R"(Result xmlns:a="http://schemas.datacontract.org/2004/07/VUD.WebService"
            xmlns:i="http://www.w3.org/2001/XMLSchema-instance">)" +
         result + "</" + op + "Result></" + op + "Response></s:Body></s:Envelope>";
}

// A transport service that keeps what it received and answers what the test set.
class Servico {
 public:
  // The route is registered before the server starts, so no request can find it missing. The
  // handler keeps the address of this object and writes into its members, so a Servico has to stay
  // where it was built.
  Servico() {
    server_.server().Post(kPath, [this](const httplib::Request& req, httplib::Response& res) {
      // httplib runs handlers on its own threads while the test sets answers and reads requests on
      // another, so every access to the shared fields takes this lock.
      std::lock_guard lock(mutex_);
      // A request without the header leaves an empty text here, which then shows up as a mismatch
      // in ConfereEnvio.
      action_ = req.get_header_value("SOAPAction");
      body_ = req.body;
      // Counts every POST that arrives, also those answered with an error status, so an unchanged
      // count proves that a call sent nothing.
      ++requests_;
      res.status = status_;
      // The answer is not used up by a request: it serves each following call until Responde
      // replaces it. Several tests rely on this and call an operation again without setting the
      // answer anew.
      res.set_content(reply_, content_type_);
    });
    server_.Start();
  }
  std::string Url() const { return server_.Url(kPath); }
  // Each call replaces text, status and content type together. The defaults therefore undo an
  // earlier error answer: after Responde(x, 500), a plain Responde(y) answers 200 with text/xml
  // again.
  void Responde(std::string reply, int status = 200, std::string content_type = "text/xml; charset=utf-8") {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
    status_ = status;
    content_type_ = std::move(content_type);
  }
  // Returns a copy made under the lock, so the text stays valid if another request arrives. Like
  // Body(), it tells only of the latest request.
  std::string Action() {
    std::lock_guard lock(mutex_);
    return action_;
  }
  std::string Body() {
    std::lock_guard lock(mutex_);
    return body_;
  }
  int Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  LoopbackServer server_;
  std::mutex mutex_;
  // Until the first Responde, a request gets status 200 with an empty text.
  std::string reply_, content_type_ = "text/xml", action_, body_;
  int status_ = 200, requests_ = 0;
};

// GoogleTest builds a new fixture for each test, so every test has its own server, a request count
// starting at 0 and no answer left over from another test.
class Portas : public ::testing::Test {
 protected:
  // Runs after the fixture's members exist, so the rios and ports are built before
  // InicializaTransporte is called, and it is called again for each test in the same process. It
  // must keep bearing both.
  void SetUp() override {
    InicializaTransporte();
    // The list holds pointers because an initializer list of objects would hold copies, and the
    // address would then be set on those instead of the fixture's rios. All four ports share one
    // address; the SOAPAction and the body tell their operations apart.
    for (soap::THTTPRIO* rio : {&cargas_rio, &nfe_rio, &cte_rio, &mdfe_rio}) rio->URL = servico.Url();
  }
  // The request the service received for op, against the expected content of its element.
  void ConfereEnvio(const std::string& port, const std::string& op, const std::string& inner) {
    EXPECT_EQ(servico.Action(), "\"http://tempuri.org/" + port + "/" + op + "\"");
    // An empty difference means the two documents match. The received body is printed on failure,
    // since the difference alone may not show enough of its surroundings. Both checks let the test
    // go on, so the answer is still examined after a wrong request.
    EXPECT_EQ(XmlDifference(Pedido(op, inner), servico.Body()), "") << servico.Body();
  }

  // Members are built in this order and destroyed in reverse: each port is given a rio that
  // already exists and goes away before it, and the service outlives them all.
  Servico servico;
  // Each rio is made from the description of one interface and must be paired below with the port
  // of that same interface; a wrong pairing throws from the port's constructor, as the last test
  // shows.
  soap::THTTPRIO cargas_rio{ICargasInfo}, nfe_rio{INFeInfo}, cte_rio{ICTeInfo}, mdfe_rio{IMDFeInfo};
  ICargas cargas{cargas_rio};
  INFe nfe{nfe_rio};
  ICTe cte{cte_rio};
  IMDFe mdfe{mdfe_rio};
};

// ---- ICargas

TEST_F(Portas, CargasWithoutParametersAnswersLoadsWithTheirOrdersAndInvoices) {
  // The answer mixes the three states a field can have: present with a value, present as nil
  // (Mensagem, Veiculo) and absent (TipoCarga). The drivers' inner elements are in other
  // namespaces than the load that holds them, so reading has to follow the namespace of each
  // declaring type.
  servico.Responde(Resposta("BuscarCargasPorTransportador", R"(
    <a:CodigoMensagem>200</a:CodigoMensagem>
    <a:DataRetorno>19/12/2024 10:00:00</a:DataRetorno>
    <a:Mensagem i:nil="true"/>
    <a:Objeto xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">
     <b:Carga>
      <b:Motoristas xmlns:e="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Carga"
          xmlns:p="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Pessoas">
       <e:Motorista><e:DadosBancarios><p:TipoContaBanco>Poupança</p:TipoContaBanco></e:DadosBancarios>
        <e:tipoMotorista>Terceiro</e:tipoMotorista></e:Motorista>
      </b:Motoristas>
      <b:NumeroCarga>C-1001</b:NumeroCarga>
      <b:Pedidos>
       <b:Pedido>
        <b:NotasFiscais>
         <b:NotaFiscal><b:DataEmissao>2024-12-18T09:15:00-03:00</b:DataEmissao><b:Numero>4711</b:Numero>
           <b:Peso>1250.500</b:Peso></b:NotaFiscal>
        </b:NotasFiscais>
        <b:NumeroPedidoEmbarcador>P-77</b:NumeroPedidoEmbarcador>
       </b:Pedido>
      </b:Pedidos>
      <b:Protocolo>9001</b:Protocolo>
      <b:Veiculo i:nil="true"/>
     </b:Carga>
    </a:Objeto>
    <a:Status>true</a:Status>)"));
  // The type is written out here to pin what the port returns: an answer owned by the caller. The
  // references taken from it below are valid only as long as r lives.
  std::unique_ptr<ret::RetornoOfArrayOfCargaVQbIXuKl2> r = cargas.BuscarCargasPorTransportador();
  ConfereEnvio("ICargas", "BuscarCargasPorTransportador", "");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Status());
  EXPECT_EQ(r->CodigoMensagem(), 200);
  EXPECT_EQ(r->DataRetorno(), "19/12/2024 10:00:00");
  // A nil element counts as specified, because it was in the answer even though it carries no
  // value.
  EXPECT_TRUE(r->Mensagem_Specified());
  ASSERT_EQ(r->Objeto().size(), 1u);
  const carga::Carga2& c = *r->Objeto()[0];
  EXPECT_EQ(c.NumeroCarga(), "C-1001");
  EXPECT_EQ(c.Protocolo(), 9001);
  EXPECT_TRUE(c.Veiculo_Specified());
  // A nil object reads as a null pointer, so the pointer alone does not tell nil from absent;
  // Veiculo_Specified() above makes the difference.
  EXPECT_EQ(c.Veiculo(), nullptr);
  ASSERT_EQ(c.Motoristas().size(), 1u);
  // The text on the wire is Poupança, with a cedilla, while the enumerator is Poupanca. Values are
  // matched by their wire text, which need not equal the C++ name.
  EXPECT_EQ(c.Motoristas()[0]->DadosBancarios()->TipoContaBanco(), enums::TipoContaBanco::Poupanca);
  EXPECT_EQ(c.Motoristas()[0]->tipoMotorista(), enums::TipoMotorista::Terceiro);
  EXPECT_FALSE(c.TipoCarga_Specified());
  ASSERT_EQ(c.Pedidos().size(), 1u);
  const carga::Pedido2& p = *c.Pedidos()[0];
  EXPECT_EQ(p.NumeroPedidoEmbarcador(), "P-77");
  ASSERT_EQ(p.NotasFiscais().size(), 1u);
  const carga::NotaFiscal2& nf = *p.NotasFiscais()[0];  // the 15-field invoice of the load service
  EXPECT_EQ(nf.Numero(), 4711);
  // The decimal is compared as text because the trailing zero of 1250.500 must survive; a
  // conversion to a floating number would lose it. The date-time below likewise keeps its -03:00
  // offset.
  EXPECT_EQ(nf.Peso()->Text(), "1250.500");
  EXPECT_EQ(nf.DataEmissao()->Text(), "2024-12-18T09:15:00-03:00");
}

TEST_F(Portas, CargasProtocolsComeBackAsReceivedAndPresenceNotValueDecidesWhatIsSent) {
  // The tracking text holds escaped characters, so it has to be unescaped on reading and escaped
  // again when it is sent back. The 0 is there to show that a received zero is not taken for a
  // missing field.
  servico.Responde(Resposta("ConsultarCargaAtivaPorNumero", R"(
    <a:Objeto xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">
     <b:RastreamentoPedido>R&amp;D &lt;1&gt;</b:RastreamentoPedido>
     <b:protocoloIntegracaoCarga>0</b:protocoloIntegracaoCarga>
    </a:Objeto>
    <a:Status>true</a:Status>)"));
  auto encontrado = cargas.ConsultarCargaAtivaPorNumero("C-1001");
  ConfereEnvio("ICargas", "ConsultarCargaAtivaPorNumero", "<numeroCarga>C-1001</numeroCarga>");
  ASSERT_TRUE(encontrado && encontrado->Objeto());
  EXPECT_TRUE(encontrado->Objeto()->protocoloIntegracaoCarga_Specified());
  EXPECT_FALSE(encontrado->Objeto()->protocoloIntegracaoPedido_Specified());
  EXPECT_FALSE(encontrado->Objeto()->Destinatario_Specified());

  // Sent back, the protocol repeats exactly the fields the answer carried, 0 included, each in
  // the namespace of the type that declares it.
  servico.Responde(Resposta("ConfirmarFrete", "<a:Objeto>false</a:Objeto><a:Status>true</a:Status>"));
  // The object read from one answer is handed directly to the next call. It still belongs to
  // encontrado, and what it carries about which fields were present decides what goes out.
  auto r = cargas.ConfirmarFrete(encontrado->Objeto());
  ConfereEnvio("ICargas", "ConfirmarFrete", R"(<protocolo
      xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">
    <b:RastreamentoPedido>R&amp;D &lt;1&gt;</b:RastreamentoPedido>
    <b:protocoloIntegracaoCarga>0</b:protocoloIntegracaoCarga></protocolo>)");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Status());
  EXPECT_FALSE(r->Objeto());  // the payload boolean and the outcome flag are two fields
  EXPECT_TRUE(r->Objeto_Specified());

  // A new protocol with nothing assigned is an empty element; without any protocol, nil.
  cargas.ConfirmarFrete(std::make_unique<carga::Protocolos2>());
  ConfereEnvio("ICargas", "ConfirmarFrete", "<protocolo/>");
  cargas.ConfirmarFrete(nullptr);
  ConfereEnvio("ICargas", "ConfirmarFrete", R"(<protocolo i:nil="true"/>)");
}

TEST_F(Portas, CargasValuesTextsAndAnEnumerationInDeclarationOrder) {
  servico.Responde(Resposta("AverbarCarga", "<a:Objeto>true</a:Objeto><a:Status>true</a:Status>"));
  // The arguments test the edges: 0 must still be sent, 2147483647 is the largest 32-bit int, the
  // angle brackets need escaping, and the decimal is given as text so that its 14 digits go out
  // unchanged.
  cargas.AverbarCarga(31, 0, "BK-9", 2147483647, "OS <7>",
                      Dominio::Enumeradores::FormaAverbacaoCTE::Provisoria,
                      std::make_unique<soap::TXSDecimal>("123456789012.34"));
  ConfereEnvio("ICargas", "AverbarCarga", R"(
    <protocoloIntegracaoCarga>31</protocoloIntegracaoCarga><codigoBooking>0</codigoBooking>
    <numeroBooking>BK-9</numeroBooking><codigoOrdemServico>2147483647</codigoOrdemServico>
    <numeroOrgemServico>OS &lt;7&gt;</numeroOrgemServico><forma>Provisoria</forma>
    <novoValorMercadoria>123456789012.34</novoValorMercadoria>)");

  // The one nillable boolean goes with its value like any other.
  servico.Responde(Resposta("BuscarCargasPorTransportadorV2", "<a:Objeto/><a:Status>false</a:Status>"));
  auto r = cargas.BuscarCargasPorTransportadorV2(false);
  ConfereEnvio("ICargas", "BuscarCargasPorTransportadorV2",
               "<naoRetornarCargasComplementares>false</naoRetornarCargasComplementares>");
  ASSERT_TRUE(r);
  // An empty Objeto element is an array that was given and has no items, which differs from one
  // left out. The answer's Status is false, yet the call returns normally: a refusal by the
  // service is data for the caller to check, not an exception.
  EXPECT_TRUE(r->Objeto_Specified());
  EXPECT_TRUE(r->Objeto().empty());
}

TEST_F(Portas, CargasIntegerListsTravelAsIntItemsOfTheSerializationArrays) {
  servico.Responde(Resposta("AgruparCargas", "<a:Objeto>42</a:Objeto><a:Status>true</a:Status>"));
  // The items go out in the order given, with a negative number and the largest 32-bit int among
  // them to catch a lost sign or a narrowed value.
  auto r = cargas.AgruparCargas({7, -1, 2147483647});
  ConfereEnvio("ICargas", "AgruparCargas", R"(<ProtocoloCargas
      xmlns:b="http://schemas.microsoft.com/2003/10/Serialization/Arrays">
    <b:int>7</b:int><b:int>-1</b:int><b:int>2147483647</b:int></ProtocoloCargas>)");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Objeto(), 42);
}

TEST_F(Portas, CargasPageOfProtocolsAndAnArrayOfThem) {
  servico.Responde(Resposta("BuscarCargasPendentesIntegracao", R"(
    <a:Objeto><a:Itens xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">
      <b:Protocolos><b:protocoloIntegracaoCarga>11</b:protocoloIntegracaoCarga></b:Protocolos>
      <b:Protocolos><b:protocoloIntegracaoCarga>12</b:protocoloIntegracaoCarga>
        <b:protocoloIntegracaoPedido>120</b:protocoloIntegracaoPedido></b:Protocolos>
     </a:Itens><a:NumeroTotalDeRegistro>250</a:NumeroTotalDeRegistro></a:Objeto>
    <a:Status>true</a:Status>)"));
  // The empty last argument travels as an empty element. An empty text is neither left out nor
  // sent as nil.
  auto r = cargas.BuscarCargasPendentesIntegracao(0, 2, "OP-1", "");
  ConfereEnvio("ICargas", "BuscarCargasPendentesIntegracao", R"(<inicio>0</inicio><limite>2</limite>
    <codigoIntegracaoTipoOperacao>OP-1</codigoIntegracaoTipoOperacao><codigoIntegracaoFilial/>)");
  ASSERT_TRUE(r && r->Objeto());
  EXPECT_EQ(r->Objeto()->NumeroTotalDeRegistro(), 250);  // the total as told, not the page's length
  ASSERT_EQ(r->Objeto()->Itens().size(), 2u);
  EXPECT_EQ(r->Objeto()->Itens()[1]->protocoloIntegracaoPedido(), 120);

  carga::ArrayOfProtocolos lista;
  lista.push_back(std::make_unique<carga::Protocolos2>());
  // Only one field is set on each item, a different one each time, so the request shows that
  // presence is kept per object: neither item gains the other's field or a default 0.
  lista.back()->SetprotocoloIntegracaoCarga(11);
  lista.push_back(std::make_unique<carga::Protocolos>());  // an element subclass goes as its data class
  lista.back()->SetprotocoloIntegracaoPedido(5);
  servico.Responde(Resposta("VincularCargas", "<a:Objeto>true</a:Objeto><a:Status>true</a:Status>"));
  cargas.VincularCargas(lista);
  ConfereEnvio("ICargas", "VincularCargas", R"(<protocolos
      xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">
    <b:Protocolos><b:protocoloIntegracaoCarga>11</b:protocoloIntegracaoCarga></b:Protocolos>
    <b:Protocolos><b:protocoloIntegracaoPedido>5</b:protocoloIntegracaoPedido></b:Protocolos></protocolos>)");
}

// The load message: only what was assigned goes out, in the field order of its table; a
// 64-bit protocol, the nillable boolean with its value, a list of texts and one of weekdays.
TEST_F(Portas, CargasLoadMessageCarriesWhatWasAssignedInTableOrder) {
  auto carga_integracao = std::make_unique<carga::CargaIntegracao2>();
  // 5000000000 does not fit in 32 bits. Cut down to them it would become 705032704 (5000000000 -
  // 4294967296), so the expected text catches any narrowing on the way.
  carga_integracao->SetProtocoloCotacao(5000000000);
  // The setters are called in another order than the fields are expected in: here ProtocoloCotacao
  // comes first, in the request it is last. The order of the calls must have no effect.
  carga_integracao->SetLacres({"L1", "L2"});
  carga_integracao->SetExecaoCab(false);
  carga_integracao->SetDiasRestricaoEntrega({enums::DiaSemana::Domingo, enums::DiaSemana::Sabado});
  servico.Responde(Resposta("AdicionarCarga", R"(<a:Objeto
      xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">
      <b:protocoloIntegracaoCarga>77</b:protocoloIntegracaoCarga></a:Objeto><a:Status>true</a:Status>)"));
  auto r = cargas.AdicionarCarga(carga_integracao);
  // The items of each list have a namespace of their own: weekdays that of the enumerations, texts
  // that of the serialization arrays, while the fields around them stay in the load's namespace.
  ConfereEnvio("ICargas", "AdicionarCarga", R"(<cargaIntegracao
      xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga"
      xmlns:e="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Enumeradores"
      xmlns:x="http://schemas.microsoft.com/2003/10/Serialization/Arrays">
    <b:DiasRestricaoEntrega><e:DiaSemana>Domingo</e:DiaSemana><e:DiaSemana>Sabado</e:DiaSemana></b:DiasRestricaoEntrega>
    <b:ExecaoCab>false</b:ExecaoCab>
    <b:Lacres><x:string>L1</x:string><x:string>L2</x:string></b:Lacres>
    <b:ProtocoloCotacao>5000000000</b:ProtocoloCotacao></cargaIntegracao>)");
  ASSERT_TRUE(r && r->Objeto());
  EXPECT_EQ(r->Objeto()->protocoloIntegracaoCarga(), 77);

  // A load message with nothing assigned is an empty element.
  cargas.AdicionarCarga(std::make_unique<carga::CargaIntegracao2>());
  ConfereEnvio("ICargas", "AdicionarCarga", "<cargaIntegracao/>");
}

// A booking's fields are all written, assigned or not; a required date-time without value is
// refused before anything is sent.
TEST_F(Portas, CargasBookingWritesEveryFieldAndRefusesAMissingRequiredDate) {
  auto booking = std::make_unique<carga::Booking2>();
  booking->SetReference("REF-1");
  booking->SetModeOfTransport(2);
  auto status = std::make_unique<carga::BookingStatus2>();
  auto maritimo = std::make_unique<carga::BookingStatusMaritme2>();
  maritimo->SetStatusDateTime(
      std::make_unique<soap::TXSDateTime>(soap::TXSDateTime::Parse("2024-12-19T08:00:00Z")));
  // The status is built from the inside out, each part moved into its owner once it is filled.
  // After the move maritimo is null and must not be used.
  status->SetStatusMaritme(std::move(maritimo));
  booking->SetStatus(std::move(status));
  servico.Responde(Resposta("RecebimentoBooking", "<a:Status>true</a:Status>"));
  cargas.RecebimentoBooking(booking);
  // Fields never assigned still appear, each in the form of its kind: a text as an empty element,
  // a number as 0 (TypeOfTransport), an object as nil (Portage). Protocolos2 behaves differently
  // and leaves such fields out.
  ConfereEnvio("ICargas", "RecebimentoBooking", R"(<booking
      xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">
    <b:ProtocolReferenceIntegration/><b:ClientReference/><b:Reference>REF-1</b:Reference>
    <b:ModeOfTransport>2</b:ModeOfTransport><b:TypeOfTransport>0</b:TypeOfTransport>
    <b:Status><b:ShipmentStatus>0</b:ShipmentStatus>
      <b:StatusMaritme><b:StatusCode/><b:StatusDateTime>2024-12-19T08:00:00Z</b:StatusDateTime>
        <b:UTCTimeDifference/><b:StatusLocation/><b:StatusRemarks/></b:StatusMaritme>
      <b:StatusAir i:nil="true"/></b:Status>
    <b:Portage i:nil="true"/><b:Container i:nil="true"/></booking>)");

  // The same booking is used again with a status whose air part has no StatusDateTime. The error
  // has to come from a field two objects deep, and its message has to name that field.
  auto sem_data = std::make_unique<carga::BookingStatus2>();
  sem_data->SetStatusAir(std::make_unique<carga::BookingStatusAir2>());
  booking->SetStatus(std::move(sem_data));
  const int antes = servico.Requests();
  try {
    cargas.RecebimentoBooking(booking);
    // FAIL() records the failure and returns from the test; it throws nothing, so the catch below
    // cannot swallow it.
    FAIL() << "sent";
  } catch (const soap::ESOAPError& e) {
    EXPECT_NE(e.Message().find("StatusDateTime"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(servico.Requests(), antes);
}

TEST_F(Portas, CargasEnumerationResultAndTheServicesFaults) {
  servico.Responde(
      Resposta("SolicitarCancelamentoDaCarga",
               "<a:Mensagem>ok</a:Mensagem><a:Objeto>EmCancelamento</a:Objeto><a:Status>true</a:Status>"));
  auto r = cargas.SolicitarCancelamentoDaCarga(31, "Pedido duplicado", "maria");
  ConfereEnvio("ICargas", "SolicitarCancelamentoDaCarga",
               R"(<protocoloIntegracaoCarga>31</protocoloIntegracaoCarga>
    <motivoDoCancelamento>Pedido duplicado</motivoDoCancelamento>
    <usuarioERPSolicitouCancelamento>maria</usuarioERPSolicitouCancelamento>)");
  ASSERT_TRUE(r);
  // The payload is a bare enumeration name directly in Objeto, read back as an enumerator.
  EXPECT_EQ(r->Objeto(), enums::RetornoSolicitacaoCancelamento::EmCancelamento);

  // A fault arrives with status 500 and still has to be read as SOAP, so that the caller gets the
  // service's message and code instead of a bare HTTP error. The accented text also checks that
  // the message keeps its characters.
  servico.Responde(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><s:Fault>
    <faultcode>s:Client</faultcode><faultstring xml:lang="pt-BR">Carga não encontrada</faultstring>
    </s:Fault></s:Body></s:Envelope>)",
                   500);
  try {
    cargas.FecharCarga(31);
    FAIL() << "no fault";
  } catch (const soap::ESOAPFault& f) {
    EXPECT_EQ(f.Message(), "Carga não encontrada");
    // The code is kept as written, prefix included; it is not resolved to a namespace.
    EXPECT_EQ(f.FaultCode(), "s:Client");
    EXPECT_EQ(f.HttpStatus(), 500);
  }
  // This error body is HTML, not an envelope, so there is no fault to read and the caller gets the
  // HTTP status error of the net layer, a different type from the SOAP fault above.
  servico.Responde("<html><body>Service Unavailable</body></html>", 503, "text/html");
  try {
    cargas.FecharCarga(31);
    FAIL() << "no error";
  } catch (const net::EHTTPStatusError& e) {
    EXPECT_EQ(e.Status(), 503);
  }
}

// ---- INFe

TEST_F(Portas, NFeByteStreamUploadAnswersATextToken) {
  servico.Responde(
      Resposta("EnviarStreamImagemCanhoto", "<a:Objeto>tk-9f2</a:Objeto><a:Status>true</a:Status>"));
  // The bytes go out as base64. Eight bytes give 12 characters: the first six make 8, the last two
  // make 3 and a closing =.
  auto r = nfe.EnviarStreamImagemCanhoto({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A});
  ConfereEnvio("INFe", "EnviarStreamImagemCanhoto", "<imagem>iVBORw0KGgo=</imagem>");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Objeto(), "tk-9f2");
}

TEST_F(Portas, NFeTenParametersInOrderWithTheNillableDateSentAsNil) {
  servico.Responde(Resposta("EnviarImagemCanhoto", "<a:Objeto>true</a:Objeto><a:Status>true</a:Status>"));
  // The null date keeps its place between tokenImagem and chaveNFe as a nil element. The
  // coordinates and the issuer's number are texts, so they go out exactly as typed.
  nfe.EnviarImagemCanhoto("-23.5", "-46.6", 7, 88, "tk-9f2", nullptr, "3524", 1001, 1, "12345678000190");
  ConfereEnvio("INFe", "EnviarImagemCanhoto", R"(<latitude>-23.5</latitude><longitude>-46.6</longitude>
    <usuario>7</usuario><canhoto>88</canhoto><tokenImagem>tk-9f2</tokenImagem>
    <dataEntregaNotaCliente i:nil="true"/><chaveNFe>3524</chaveNFe><numeroNota>1001</numeroNota>
    <serieNota>1</serieNota><cnpjCpfEmissor>12345678000190</cnpjCpfEmissor>)");
}

TEST_F(Portas, NFeTokensAndTheManifestsTollVoucherInTheirNamespaces) {
  namespace nfens = Dominio::ObjetosDeValor::Embarcador::NFe;
  nfens::ArrayOfTokenNF tokens;
  tokens.push_back(std::make_unique<nfens::TokenNF2>());
  tokens.back()->SetToken("tk-1");
  tokens.back()->SetTipoNotaFiscalIntegrada(enums::TipoNotaFiscalIntegrada::RemessaPallet);
  auto vale = std::make_unique<Dominio::ObjetosDeValor::MDFe::ValePedagio2>();
  vale->SetQuantidadeEixos(3);
  // A decimal of 0 that was assigned is sent like any other value. The voucher's remaining fields
  // were never assigned and are left out.
  vale->SetValorValePedagio(std::make_unique<soap::TXSDecimal>("0"));
  servico.Responde(Resposta("IntegrarNotasFiscaisComAverbacaoeValePedagio", "<a:Status>true</a:Status>"));
  // The first and third arguments are null and must appear as nil elements around the token list,
  // so that all four parameters are present in their order.
  nfe.IntegrarNotasFiscaisComAverbacaoeValePedagio(nullptr, tokens, nullptr, vale);
  ConfereEnvio("INFe", "IntegrarNotasFiscaisComAverbacaoeValePedagio", R"(
    <protocolo i:nil="true"/>
    <TokensXMLNotasFiscais xmlns:n="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.NFe">
      <n:TokenNF><n:TipoNotaFiscalIntegrada>RemessaPallet</n:TipoNotaFiscalIntegrada><n:Token>tk-1</n:Token></n:TokenNF>
    </TokensXMLNotasFiscais>
    <Averbacao i:nil="true"/>
    <ValePedagio xmlns:m="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.MDFe">
      <m:QuantidadeEixos>3</m:QuantidadeEixos><m:ValorValePedagio>0</m:ValorValePedagio></ValePedagio>)");
}

TEST_F(Portas, NFePageOfTheNinetyFieldInvoices) {
  servico.Responde(Resposta("BuscarNotasFiscaisVinculadas", R"(
    <a:Objeto><a:Itens xmlns:n="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.NFe">
      <n:NotaFiscal><n:Chave>3524</n:Chave><n:DataHoraCriacaoEmbrcador>19/12/2024</n:DataHoraCriacaoEmbrcador>
        <n:ModalidadeFrete>A_Pagar</n:ModalidadeFrete>
        <n:Volumes><n:Volume><n:Quantidade>3</n:Quantidade></n:Volume></n:Volumes></n:NotaFiscal>
    </a:Itens><a:NumeroTotalDeRegistro>1</a:NumeroTotalDeRegistro></a:Objeto>)"));
  auto r = nfe.BuscarNotasFiscaisVinculadas(31, 0, "", 0, 50);
  ConfereEnvio("INFe", "BuscarNotasFiscaisVinculadas", R"(<protocoloCarga>31</protocoloCarga>
    <protocoloPedido>0</protocoloPedido><chaveCTe/><inicio>0</inicio><limite>50</limite>)");
  ASSERT_TRUE(r && r->Objeto());
  ASSERT_EQ(r->Objeto()->Itens().size(), 1u);
  const auto& nf = *r->Objeto()->Itens()[0];
  EXPECT_EQ(nf.Chave(), "3524");
  // This field is a text, so the date comes back as the service wrote it and is not parsed.
  EXPECT_EQ(nf.DataHoraCriacaoEmbrcador(), "19/12/2024");
  EXPECT_EQ(nf.ModalidadeFrete(), enums::ModalidadePagamentoFrete::A_Pagar);
  ASSERT_EQ(nf.Volumes().size(), 1u);
  // The answer has no Status element. Status_Specified() is how a caller tells a missing status
  // from one that is false.
  EXPECT_FALSE(r->Status_Specified());
}

// ---- ICTe

TEST_F(Portas, CTeDocumentChoiceAlwaysByNameAndAPageOfTransportDocuments) {
  servico.Responde(Resposta("BuscarCTes", R"(
    <a:Objeto><a:Itens xmlns:c="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.CTe">
      <c:CTe><c:Chave>3524-CTE</c:Chave><c:DataEmissao>2024-12-19 08:00</c:DataEmissao>
        <c:TipoModal>Aquaviario</c:TipoModal></c:CTe>
    </a:Itens><a:NumeroTotalDeRegistro>1</a:NumeroTotalDeRegistro></a:Objeto><a:Status>true</a:Status>)"));
  auto protocolo = std::make_unique<carga::Protocolos2>();
  protocolo->SetprotocoloIntegracaoCarga(31);
  // Nenhum goes out by its name; it neither turns into a number nor makes the parameter disappear.
  auto r = cte.BuscarCTes(protocolo, enums::TipoDocumentoRetorno::Nenhum, 0, 10);
  ConfereEnvio("ICTe", "BuscarCTes", R"(<protocolo
      xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">
      <b:protocoloIntegracaoCarga>31</b:protocoloIntegracaoCarga></protocolo>
    <tipoDocumentoRetorno>Nenhum</tipoDocumentoRetorno><inicio>0</inicio><limite>10</limite>)");
  ASSERT_TRUE(r && r->Objeto());
  ASSERT_EQ(r->Objeto()->Itens().size(), 1u);
  EXPECT_EQ(r->Objeto()->Itens()[0]->DataEmissao(), "2024-12-19 08:00");  // a text here
  EXPECT_EQ(r->Objeto()->Itens()[0]->TipoModal(), enums::TipoModal::Aquaviario);
}

TEST_F(Portas, CTeTextListAndUnregisteredDecimals) {
  servico.Responde(Resposta("VerificarSituacaoCTe", R"(
    <a:Objeto xmlns:c="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.CTe">
      <c:SituacaoCTe><c:ChaveCTe>K1</c:ChaveCTe><c:SituacaoDocumento>Rejeitado</c:SituacaoDocumento></c:SituacaoCTe>
    </a:Objeto>)"));
  // The second key has a non-ASCII letter, so the list also checks the encoding of texts in the
  // request.
  auto r = cte.VerificarSituacaoCTe({"K1", "Poupança"});
  ConfereEnvio("ICTe", "VerificarSituacaoCTe", R"(<chavesCTe
      xmlns:b="http://schemas.microsoft.com/2003/10/Serialization/Arrays">
      <b:string>K1</b:string><b:string>Poupança</b:string></chavesCTe>)");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->Objeto().size(), 1u);
  EXPECT_EQ(r->Objeto()[0]->SituacaoDocumento(), enums::SituacaoDocumento::Rejeitado);

  servico.Responde(Resposta("QuitarTituloCTe", "<a:Status>true</a:Status>"));
  // The empty remark is sent as an empty element, and the decimals keep their text, sign included.
  cte.QuitarTituloCTe(5, "20/12/2024", "", std::make_unique<soap::TXSDecimal>("1.5"),
                      std::make_unique<soap::TXSDecimal>("-0.25"));
  ConfereEnvio("ICTe", "QuitarTituloCTe",
               R"(<codigoTitulo>5</codigoTitulo><dataPagamento>20/12/2024</dataPagamento>
    <observacao/><valorAcrescimo>1.5</valorAcrescimo><valorDesconto>-0.25</valorDesconto>)");
}

// ---- IMDFe

TEST_F(Portas, MDFeStatusByValueNameAndTheUnregisteredEventDate) {
  servico.Responde(Resposta("AtualizarSituacaoMDFeAquaviario", "<a:Status>true</a:Status>"));
  mdfe.AtualizarSituacaoMDFeAquaviario(
      "MDFE-1", Dominio::Enumeradores::StatusMDFe::Encerrado, "P-1",
      std::make_unique<soap::TXSDateTime>(soap::TXSDateTime::Parse("2024-12-19T17:45:30.250-03:00")),
      "Encerrado", "");
  ConfereEnvio("IMDFe", "AtualizarSituacaoMDFeAquaviario", R"(<chaveMDFe>MDFE-1</chaveMDFe>
    <statusMDFe>Encerrado</statusMDFe><protocolo>P-1</protocolo>
    <dataEvento>2024-12-19T17:45:30.250-03:00</dataEvento><mensagemRetornoSefaz>Encerrado</mensagemRetornoSefaz>
    <motivo/>)");

  servico.Responde(
      Resposta("ConsultaStatusMDFePorChaveCTe", "<a:Objeto>Autorizado</a:Objeto><a:Status>true</a:Status>"));
  // Only the answer is examined in this call: the status comes back as a bare name in Objeto.
  auto r = mdfe.ConsultaStatusMDFePorChaveCTe("K1");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Objeto(), Dominio::Enumeradores::StatusMDFe::Autorizado);
}

TEST_F(Portas, MDFeManualManifestWithTollVouchersAndLoadProtocols) {
  namespace mdfens = Dominio::ObjetosDeValor::MDFe;
  auto manual = std::make_unique<Dominio::ObjetosDeValor::WebService::MDFe::MDFeManual2>();
  mdfens::ArrayOfValePedagio vales;
  vales.push_back(std::make_unique<mdfens::ValePedagio2>());
  vales.back()->SetNumeroComprovante("VP-1");
  vales.back()->SetTipoCompra(Dominio::Enumeradores::TipoCompraValePedagio::Tag);
  // The list is moved into the message, which then owns the vouchers. In the request the list's
  // element is in the message's namespace and its items in that of the voucher type.
  manual->SetListaValePedagio(std::move(vales));
  manual->SetProtocolosDasCargas({31, 32});
  servico.Responde(Resposta("SolicitarEmissaoMDFe", R"(<a:Objeto
      xmlns:w="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe">
      <w:protocoloMDFeManual>99</w:protocoloMDFeManual></a:Objeto><a:Status>true</a:Status>)"));
  auto r = mdfe.SolicitarEmissaoMDFe(manual);
  ConfereEnvio("IMDFe", "SolicitarEmissaoMDFe", R"(<mdfeManual
      xmlns:w="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe"
      xmlns:m="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.MDFe"
      xmlns:b="http://schemas.microsoft.com/2003/10/Serialization/Arrays">
    <w:ListaValePedagio><m:ValePedagio><m:NumeroComprovante>VP-1</m:NumeroComprovante>
      <m:TipoCompra>Tag</m:TipoCompra></m:ValePedagio></w:ListaValePedagio>
    <w:ProtocolosDasCargas><b:int>31</b:int><b:int>32</b:int></w:ProtocolosDasCargas></mdfeManual>)");
  ASSERT_TRUE(r && r->Objeto());
  EXPECT_EQ(r->Objeto()->protocoloMDFeManual(), 99);
}

// ---- answers that cannot be read

TEST_F(Portas, UnreadableAnswersAreClearErrors) {
  // o_que names the case in a failure report, and mensagem is a fragment the error's message must
  // contain, so the rest of the wording may change freely.
  struct Caso {
    const char* o_que;
    std::string resposta;
    const char* mensagem;
  };
  // All cases answer the same operation, so only the answer's content differs. The second and
  // third differ in kind: Anulada is no value at all, while cancelada shows that names are matched
  // with their case.
  const Caso casos[] = {
      {"an unknown element", Resposta("SolicitarCancelamentoDaCarga", "<a:Situacao>Cancelada</a:Situacao>"),
       "unknown element 'Situacao'"},
      {"a wrong enumeration value", Resposta("SolicitarCancelamentoDaCarga", "<a:Objeto>Anulada</a:Objeto>"),
       "'Anulada' is not a value of enumeration RetornoSolicitacaoCancelamento"},
      {"a value in another case", Resposta("SolicitarCancelamentoDaCarga", "<a:Objeto>cancelada</a:Objeto>"),
       "'cancelada' is not a value"},
      {"the operation's answer missing",
       R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body/></s:Envelope>)",
       "'SolicitarCancelamentoDaCargaResponse' is expected"},
      {"a field in the wrong namespace",
       Resposta("SolicitarCancelamentoDaCarga", R"(<Status xmlns="urn:outro">true</Status>)"),
       "namespace 'urn:outro'"},
      {"a value of the wrong form",
       Resposta("SolicitarCancelamentoDaCarga", "<a:CodigoMensagem>dez</a:CodigoMensagem>"),
       "'dez' is not a valid int"},
  };
  for (const Caso& c : casos) {
    servico.Responde(c.resposta);
    try {
      cargas.SolicitarCancelamentoDaCarga(1, "", "");
      // ADD_FAILURE() is used instead of FAIL() so that one answer wrongly accepted does not stop
      // the loop and hide the cases after it.
      ADD_FAILURE() << c.o_que << ": read";
    } catch (const soap::ESOAPReplyError& e) {
      EXPECT_NE(e.Message().find(c.mensagem), std::string::npos) << c.o_que << ": " << e.Message();
    }
  }
}

// Trailers hold trailers: a deep answer is refused instead of recursing without end, and a
// tree built by a caller goes out nested in order and is freed whole.
TEST_F(Portas, NestedVehiclesGoOutInOrderAndADeepAnswerIsRefused) {
  namespace rest = Dominio::ObjetosDeValor::WebService::Rest;
  auto veiculo = std::make_unique<rest::Veiculo2>();
  veiculo->SetPlaca("AAA1A11");
  rest::ArrayOfVeiculo reboques;
  reboques.push_back(std::make_unique<rest::Veiculo2>());
  reboques.back()->SetPlaca("BBB2B22");
  reboques.push_back(std::make_unique<rest::Veiculo2>());
  reboques.back()->SetPlaca("CCC3C33");
  rest::ArrayOfVeiculo do_segundo;
  do_segundo.push_back(std::make_unique<rest::Veiculo2>());
  do_segundo.back()->SetPlaca("DDD4D44");
  // back() is still the second trailer, CCC3C33, at this point, so DDD4D44 hangs under it and not
  // under BBB2B22. This has to happen before the list itself is moved into the vehicle on the next
  // line.
  reboques.back()->SetReboques(std::move(do_segundo));
  veiculo->SetReboques(std::move(reboques));
  auto documento = std::make_unique<rest::DocumentoTransporte2>();
  documento->SetVeiculo(std::move(veiculo));
  servico.Responde(Resposta("SalvarDocumentoTransporte", "<a:Objeto>5</a:Objeto>"));
  cargas.SalvarDocumentoTransporte(documento);
  ConfereEnvio("ICargas", "SalvarDocumentoTransporte", R"(<documentoTransporte
      xmlns:r="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Rest">
    <r:Veiculo><r:Placa>AAA1A11</r:Placa><r:Reboques>
      <r:Veiculo><r:Placa>BBB2B22</r:Placa></r:Veiculo>
      <r:Veiculo><r:Placa>CCC3C33</r:Placa><r:Reboques><r:Veiculo><r:Placa>DDD4D44</r:Placa></r:Veiculo></r:Reboques>
      </r:Veiculo></r:Reboques></r:Veiculo></documentoTransporte>)");

  // Carga.Veiculo, then 200 levels of Reboques with one vehicle each.
  std::string fundo = "<c:Veiculo>", fim = "</c:Veiculo>";
  // The opening tags are added at the end of fundo and the closing tags at the front of fim, so
  // the two halves mirror each other and their sum is well formed. After one round they are
  // <c:Veiculo><b:Reboques><b:Veiculo> and </b:Veiculo></b:Reboques></c:Veiculo>.
  for (int i = 0; i < 200; ++i) fundo += "<b:Reboques><b:Veiculo>", fim = "</b:Veiculo></b:Reboques>" + fim;
  servico.Responde(Resposta("BuscarCargaPorTransportador", R"(<a:Objeto
      xmlns:c="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga"
      xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Frota">)" +
                                                               fundo + fim + "</a:Objeto>"));
  try {
    cargas.BuscarCargaPorTransportador(1);
    FAIL() << "read";
  } catch (const soap::ESOAPReplyError& e) {
    // The test asks for the wording without the limit itself, so the limit may change as long as
    // it stays below the depth built here.
    EXPECT_NE(e.Message().find("nested deeper than"), std::string::npos) << e.Message();
  }
}

// Stands outside the fixture because no service is needed: the mismatch is reported when the port
// is built, before any address is set or call made.
TEST(PortaSobreOutroRio, AportNeedsARioOfItsOwnInterface) {
  InicializaTransporte();
  soap::THTTPRIO rio(INFeInfo);
  // The braces matter: written as a statement, ICargas(rio) would declare a new variable named rio
  // instead of building a port from the existing one.
  EXPECT_THROW(ICargas{rio}, soap::ESOAPError);
}

}  // namespace
}  // namespace orv::transport
