// The postal-code lookup against a postal-code SOAP service on loopback: the call, the address
// kept and copied into the city and postal-code tables, the address search filling the memory
// dataset, and the registry form's interactive mode that offers the postal service's address.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/testing/scripted_user.h"
#include "services/U_CEP.h"
#include "services/U_SEFAZ.h"
#include "tests/services/servicos_fixture.h"

namespace orv::services::test {
namespace {

using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// The key pairs the HTTP method with the path. Both SOAP operations post to this one path, so a
// test that moves from ConsultaEndereco to ConsultaCep must register the route again with the
// other reply.
const char* kRota = "POST /WS/ConsultaCepWS.dll/soap/ISDMCep";

// One CepStruct item of a reply. The fields are plain strings, so a test can send a city code that
// is no number; cep holds eight digits without the hyphen that the form uses.
struct Endereco {
  std::string cod_munic, cep, endereco, uf, nome_munic, bairro;
};

// Joins the items first and then wraps them in the envelope, whose array length comes from
// enderecos.size(). An empty vector gives CepStruct[0] with no items, the service's answer for an
// unknown postal code. Values go in unescaped, so they must hold no XML markup characters.
std::string Resposta(const std::string& operacao, const std::vector<Endereco>& enderecos) {
  std::string itens;
  for (const Endereco& e : enderecos)
    itens += "<item xsi:type=\"n2:CepStruct\"><cod_munic xsi:type=\"xsd:string\">" + e.cod_munic +
             "</cod_munic><cep xsi:type=\"xsd:string\">" + e.cep + "</cep><endereco xsi:type=\"xsd:string\">" +
             e.endereco + "</endereco><uf xsi:type=\"xsd:string\">" + e.uf +
             "</uf><nome_munic xsi:type=\"xsd:string\">" + e.nome_munic +
             "</nome_munic><bairro xsi:type=\"xsd:string\">" + e.bairro + "</bairro></item>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\""
         " xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><env:Body>"
         "<n1:" + operacao + "Response xmlns:n1=\"urn:U_ZOZ-ISDMCep\" env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
         "<return xsi:type=\"enc:Array\" enc:arrayType=\"n2:CepStruct[" + std::to_string(enderecos.size()) +
         "]\" xmlns:n2=\"urn:ActionWebService\">" + itens + "</return></n1:" + operacao +
         "Response></env:Body></env:Envelope>";
}

const Endereco kPaulista{"3550308", "01310100", "AVENIDA PAULISTA", "SP", "SAO PAULO", "BELA VISTA"};

class CepTest : public ServicosFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first because the form created below takes its app.
    ServicosFixture::SetUp();
    RegistraWS_CEP();
    // The address is scheme, host and port without a path; the path in kRota is added by the
    // lookup itself. The last argument, 1, overwrites any value already in the environment.
    setenv("ORV_CEP_HOST", servico.servidor.Url("").c_str(), 1);
    setenv("ORV_CEP_HASH_AUT", "hash-do-servico", 1);
    setenv("ORV_CEP_INFO", "info-do-servico", 1);
    cep = rtl::Create<TF_CEP>(&app, "F_CEP");
  }
  void TearDown() override {
    // The form is freed while the base fixture is still up, and the variables are removed so that
    // later tests in the same process do not inherit them.
    cep->Free();
    for (const char* v : {"ORV_CEP_HOST", "ORV_CEP_HASH_AUT", "ORV_CEP_INFO"}) unsetenv(v);
    ServicosFixture::TearDown();
  }
  // Built with the fixture object, before SetUp runs, so its address is already known there. Each
  // test gets a new fixture object and so starts with an empty list of requests.
  ServidorScriptado servico;
  TF_CEP* cep = nullptr;
};

TEST_F(CepTest, APostalCodeIsLookedUpKeptAndCopiedIntoTheTables) {
  servico.Rota(kRota, {200, Resposta("ConsultaCep", {kPaulista}), "text/xml"});
  EXPECT_EQ(cep->Consulta("01310-100"), 0);
  // at(0) throws when no request arrived, which fails the test rather than reading past the end.
  const Visto v = servico.Vistos().at(0);
  EXPECT_NE(v.cabecalhos.at("SOAPAction").find("urn:U_ZOZ-ISDMCep#ConsultaCep"), std::string::npos);
  // The hyphen is dropped on the way out: 01310-100 is sent as 01310100. The angle brackets make
  // the check cover the whole element text, not just a part of it.
  for (const char* enviado : {"ConsultaCep", ">01310100<", ">hash-do-servico<", ">info-do-servico<"})
    EXPECT_NE(v.corpo.find(enviado), std::string::npos) << enviado << "\n" << v.corpo;
  // The reply carries 01310100, yet the kept value has the hyphen again.
  EXPECT_EQ(cep->Dados.CEP, "01310-100");
  EXPECT_EQ(cep->Dados.CodigoMunicipio, "3550308");
  EXPECT_EQ(cep->Dados.Endereco, "AVENIDA PAULISTA");
  EXPECT_EQ(cep->Dados.Municipio, "SAO PAULO");
  EXPECT_EQ(cep->Dados.Bairro, "BELA VISTA");
  EXPECT_EQ(cep->Dados.UF, "SP");
  // A new city takes one sequence value as its key and its code.
  EXPECT_EQ(Linhas("SELECT ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE FROM TORVA_FIN.CIDADE"),
            (std::vector<std::string>{"1000|1000|SAO PAULO|SP|3550308"}));
  // CODIGO_CIDADE holds the 1000 that the new city received above, which ties the two rows
  // together.
  EXPECT_EQ(Linhas("SELECT CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO FROM TORVA_FIN.CEP"),
            (std::vector<std::string>{"01310-100|AVENIDA PAULISTA|1000|BELA VISTA"}));
  EXPECT_EQ(cep->Dados.IDCidade, 1000);
  // Again: the city is reused and the postal code is not written twice.
  EXPECT_EQ(cep->Consulta("01310-100"), 0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TORVA_FIN.CIDADE"), "1");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TORVA_FIN.CEP"), "1");
}

// Result codes: -1 means malformed or not found, 9 means that the lookup or the copy into the
// tables failed.
TEST_F(CepTest, NotFoundMalformedAndFailedLookups) {
  // The hyphen is required, with five digits before it. Both inputs are turned down before any
  // network call, as the empty request list shows.
  EXPECT_EQ(cep->Consulta("01310100"), -1);
  EXPECT_EQ(cep->Consulta("2345-678"), -1);
  EXPECT_EQ(servico.Vistos().size(), 0u);
  servico.Rota(kRota, {200, Resposta("ConsultaCep", {}), "text/xml"});
  EXPECT_EQ(cep->Consulta("99999-999"), -1);
  servico.Rota(kRota, {500,
                       "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body><env:Fault>"
                       "<faultcode>env:Server</faultcode><faultstring>Chave invalida</faultstring></env:Fault>"
                       "</env:Body></env:Envelope>",
                       "text/xml"});
  // A SOAP fault gives 9, not the -1 of the well-formed reply without items above.
  EXPECT_EQ(cep->Consulta("01310-100"), 9);
  // A city code that is no number: nothing of the copy stays.
  Endereco ruim = kPaulista;
  ruim.cod_munic = "X12";
  servico.Rota(kRota, {200, Resposta("ConsultaCep", {ruim}), "text/xml"});
  EXPECT_EQ(cep->Consulta("01310-100"), 9);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TORVA_FIN.CIDADE"), "0");
  // The copy fails at the postal code: the new city goes back with it.
  servico.Rota(kRota, {200, Resposta("ConsultaCep", {kPaulista}), "text/xml"});
  // The city is inserted before the postal code, so a count of zero cities afterwards can only
  // come from a rollback of both.
  host->FailOnText("insert into torva_fin.cep", 1, "ORA-00001: unique constraint violated");
  EXPECT_EQ(cep->Consulta("01310-100"), 9);
  host->ClearFailures();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TORVA_FIN.CIDADE"), "0");
  unsetenv("ORV_CEP_HOST");
  // Nothing listens on this port, so the connection is refused. The route still holds a good reply
  // and the failures are cleared, so a 9 also shows that the host is read at each lookup, not when
  // the form is created.
  setenv("ORV_CEP_HOST", ("http://127.0.0.1:" + std::to_string(net::testing::UnusedLoopbackPort())).c_str(), 1);
  EXPECT_EQ(cep->Consulta("01310-100"), 9);
}

TEST_F(CepTest, TheAddressSearchFillsTheGridAndTheChosenRowIsLookedUp) {
  Endereco outra = kPaulista;
  outra.cep = "01310200";
  outra.endereco = "AVENIDA PAULISTA 2";
  servico.Rota(kRota, {200, Resposta("ConsultaEndereco", {kPaulista, outra}), "text/xml"});
  ScriptedUser user(app);
  // The script is only registered here; it runs when Pesquisa shows the form further down.
  user.ExpectForm("F_CEP", [&](FormUser& f) {
    f.Type("edtUf", "sp").Type("edtMunic", "sao paulo").Type("edtEnd", "paulista").Click("B_Localiza");
    EXPECT_EQ(cep->CDS->RecordCount(), 2);
    EXPECT_EQ(cep->CDS->FieldByName("Cep").AsString(), "01310-100");
    // The second row is chosen; the lookup that follows asks for its postal code.
    cep->CDS->Next();
    // The route must change before B_OK is clicked, because the lookup of the chosen row goes to
    // the same path as the search did.
    servico.Rota(kRota, {200, Resposta("ConsultaCep", {outra}), "text/xml"});
    f.Click("B_OK");
  });
  EXPECT_EQ(cep->Pesquisa(), 0);
  const std::vector<Visto> v = servico.Vistos();
  // ASSERT stops the test here, since the lines below index both requests.
  ASSERT_EQ(v.size(), 2u);
  EXPECT_NE(v[0].corpo.find("ConsultaEndereco"), std::string::npos);
  // The typed text arrives in upper case, and 30 is sent although nobody typed it.
  for (const char* enviado : {">PAULISTA<", ">SAO PAULO<", ">SP<", ">30<"})
    EXPECT_NE(v[0].corpo.find(enviado), std::string::npos) << enviado << "\n" << v[0].corpo;
  EXPECT_NE(v[1].corpo.find(">01310200<"), std::string::npos);
  EXPECT_EQ(cep->Dados.Endereco, "AVENIDA PAULISTA 2");

  // Cancelling has its own result, -2, apart from -1 for not found and 9 for a failure.
  user.ExpectForm("F_CEP", [&](FormUser& f) { f.Click("B_Cancela"); });
  EXPECT_EQ(cep->Pesquisa(), -2);
}

TEST_F(CepTest, TheRegistrysInteractiveModeOffersThePostalServicesAddress) {
  host->Execute("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigo', '11222333000144')");
  // The company row must exist and be made current before the form looks up the parameters that
  // lead to the manager server.
  host->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
  ServidorScriptado manager;
  host->Execute("INSERT INTO TORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA) VALUES (1, '127.0.0.1', '" +
                std::to_string(manager.servidor.port()) + "')");
  manager.Rota("GET /ManagerAPIWeb/nfe/conscad",
               {200,
                "<retConsCad><cStat>111</cStat><infCad><UF>SP</UF><cSit>1</cSit><xNome>BOM PRECO</xNome><ender>"
                "<xLgr>AV PAULISTA</xLgr><nro>1</nro><xMun>SAO PAULO</xMun><CEP>01310100</CEP></ender></infCad></retConsCad>",
                "text/xml"});
  servico.Rota(kRota, {200, Resposta("ConsultaCep", {kPaulista}), "text/xml"});
  TF_SEFAZ* sefaz = rtl::Create<TF_SEFAZ>(&app, "F_SEFAZ");
  ScriptedUser user(app);
  user.ExpectForm("F_SEFAZ", [&](FormUser& f) {
    // The address panel stays hidden until the registry has answered.
    EXPECT_FALSE(sefaz->Panel1->Visible());
    f.Select("cmbUF", "SP").Click("cxButton1");
    EXPECT_TRUE(sefaz->Panel1->Visible());
    EXPECT_EQ(sefaz->LProgresso->Caption, "Escolha o endereço e clique em \"Confirmar\".");
    // The second choice is built from the postal service's reply as street, district, city-state;
    // that lookup is possible because the registry's reply includes a CEP.
    EXPECT_EQ(sefaz->R_endereco2->Caption, "AVENIDA PAULISTA BELA VISTA SAO PAULO-SP");
    f.Check("R_endereco2").Click("b_confirmar");
  });
  EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "22333444000105"), 0);
  EXPECT_EQ(sefaz->XMLCadastro.Endereco, "AVENIDA PAULISTA");
  EXPECT_EQ(sefaz->XMLCadastro.Bairro, "BELA VISTA");
  // The registry sent number 1, but the postal address has none, so the number is left empty
  // instead of being mixed in from the other address.
  EXPECT_EQ(sefaz->XMLCadastro.Numero, "");

  // A failed lookup asks whether to try again; No closes the form.
  manager.Rota("GET /ManagerAPIWeb/nfe/conscad", {500, "x", "text/plain"});
  // Without this the second lookup of the same CNPJ could be answered from the stored reply and
  // would not meet the 500.
  host->Execute("DELETE FROM TORVA.CACHE_CADASTRO");
  user.ExpectForm("F_SEFAZ", [&](FormUser& f) { f.Select("cmbUF", "SP").Click("cxButton1"); });
  user.ExpectBox("Deseja efetuar nova consulta?", ui::mrNo);
  EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "22333444000105"), -1);
  sefaz->Free();
}

}  // namespace
}  // namespace orv::services::test
