// The taxpayer-registry lookup against an NF-e manager on loopback (HTTP and HTTPS with a test
// CA): the request, the reply's parsing, the one-day cache and its 4,000-character limit,
// errors and refusals, and several registrations of one CNPJ.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/net/secrets.h"
#include "services/U_SEFAZ.h"
#include "tests/services/servicos_fixture.h"

namespace orv::services::test {
namespace {

// Drives TF_SEFAZ::ConsultaCNPJ against a scripted HTTP server and a database file, then checks
// the result code, the fields of XMLCadastro, the requests the server recorded and the rows of
// CACHE_CADASTRO. A typical test scripts the reply with Responde, calls Consulta and compares the
// number of requests to tell a fetched answer from a cached one. The cache outlives a lookup
// within a test, so a test that asks for the same CNPJ again with a new reply deletes the cached
// rows first.
std::string Cadastro(const std::string& cstat, const std::string& infcads) {
  // infcads goes in as it is: no infCad block, one, or several in a row.
  return "<retConsCad><infCons><cStat>" + cstat + "</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo>" +
         infcads + "</infCons></retConsCad>";
}

// csit "1" is an enabled registration and "0" one that is not. ender is raw XML, and the name
// holds an escaped ampersand so that decoding shows in the result.
std::string InfCad(const std::string& ie, const std::string& csit, const std::string& ender) {
  return "<infCad><IE>" + ie + "</IE><CNPJ>22333444000105</CNPJ><UF>SP</UF><cSit>" + csit +
         "</cSit><xNome>BOM PRECO &amp; CIA</xNome><xFant>BOM PRECO</xFant><xRegApur>NORMAL</xRegApur>"
         "<CNAE>4711302</CNAE><ender>" + ender + "</ender></infCad>";
}

const std::string kEnder =
    "<xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xCpl>SALA 2</xCpl><xBairro>CENTRO</xBairro><xMun>SAO PAULO</xMun>"
    "<CEP>12345678</CEP>";

// The server member starts in its constructor, so its port is known by the time SetUp stores it in
// the parameters. The form is a raw pointer that the fixture creates and frees.
class SefazTest : public ServicosFixture {
 protected:
  void SetUp() override {
    // The base class opens the database and creates the data module; the statements below need its
    // session.
    ServicosFixture::SetUp();
    host->Execute("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigo', '11.222.333/0001-44')");
    host->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
    // Cuts at the last colon, the one before the port, because scheme and host are stored in one
    // column and the port in another.
    Parametros(manager.servidor.Url("").substr(0, manager.servidor.Url("").rfind(':')),
               std::to_string(manager.servidor.port()));
    sefaz = rtl::Create<TF_SEFAZ>(&app, "F_SEFAZ");
  }
  void TearDown() override {
    // The form goes first, while the session and the data module still exist.
    sefaz->Free();
    ServicosFixture::TearDown();
  }
  // Replaces all rows, so a test can call it again to point company 1 elsewhere. The arguments are
  // pasted into the SQL and must not contain a quote.
  void Parametros(const std::string& host_manager, const std::string& porta) {
    host->Execute("DELETE FROM TORVA_NFE.PARAMETROS");
    host->Execute("INSERT INTO TORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO,"
                  " EDOC_SENHA) VALUES (1, '" + host_manager + "', '" + porta + "', 'G 1&2', 'edoc', 'segredo-edoc')");
  }
  // A later call replaces the reply for the requests that follow.
  void Responde(const std::string& xml, int status = 200) {
    manager.Rota("GET /ManagerAPIWeb/nfe/conscad", {status, xml, "text/xml"});
  }
  // Gives 0 for an enabled registration, 1 for one that is not enabled and -1 when there is no
  // usable answer. A 112 reply without any registration also gives 0.
  int Consulta(const std::string& cnpj = "22.333.444/0001-05", const std::string& uf = "SP") {
    return sefaz->ConsultaCNPJ(1, cnpj, uf);
  }
  // Counts from the server's start and is not reset between lookups, hence the comparisons with an
  // earlier count.
  std::size_t Pedidos() { return manager.Vistos().size(); }

  ServidorScriptado manager;
  TF_SEFAZ* sefaz = nullptr;
};

TEST_F(SefazTest, AnEnabledRegistrationIsReadAndTheNextLookupOfTheDayComesFromTheCache) {
  Responde(Cadastro("111", InfCad("110042490114", "1", kEnder)));
  EXPECT_EQ(Consulta(), 0);
  // A reference into the form, so after the second lookup below it shows that lookup's values.
  const TXMLCadastro& c = sefaz->XMLCadastro;
  EXPECT_EQ(c.SituacaoRetorno, "111");
  EXPECT_EQ(c.MotivoRetorno, "Consulta cadastro com uma ocorrencia");
  EXPECT_EQ(c.SituacaoCadastro, "1");
  EXPECT_EQ(c.Nome, "BOM PRECO & CIA");
  EXPECT_EQ(c.Fantasia, "BOM PRECO");
  EXPECT_EQ(c.IE, "110042490114");
  // The street and the complement are joined by a comma; the number stays in its own field.
  EXPECT_EQ(c.Endereco, "RUA DAS FLORES, SALA 2");
  EXPECT_EQ(c.Numero, "100");
  EXPECT_EQ(c.Bairro, "CENTRO");
  EXPECT_EQ(c.Cidade, "SAO PAULO");
  EXPECT_EQ(c.CEP, "12345-678");
  EXPECT_EQ(c.RegimeApuracao, "NORMAL");
  EXPECT_EQ(c.CNAE, "4711302");
  EXPECT_NE(c.XML.find("<retConsCad>"), std::string::npos);
  EXPECT_EQ(sefaz->R_endereco1->Caption, "RUA DAS FLORES, SALA 2 100 CENTRO SAO PAULO-SP");

  ASSERT_EQ(Pedidos(), 1u);
  // consulta is put together from the parsed parameters in key order, capitals first, and is not
  // the raw query string.
  Visto v = manager.Vistos()[0];
  // Each value arrives as it was, the blank and the ampersand of the group included.
  EXPECT_EQ(v.consulta, "CNPJConsCad=22.333.444/0001-05&UF=SP&cnpj=11.222.333/0001-44&grupo=G 1&2");
  EXPECT_EQ(v.cabecalhos["encode"], "true");
  EXPECT_EQ(v.cabecalhos["cnpj"], "11.222.333/0001-44");
  EXPECT_EQ(v.cabecalhos["grupo"], "G 1&2");
  EXPECT_EQ(v.autorizacao, "Basic ZWRvYzpzZWdyZWRvLWVkb2M=");  // edoc:segredo-edoc, with the first request

  EXPECT_EQ(Consulta(), 0);
  EXPECT_EQ(Pedidos(), 1u) << "the second answer of the day comes from the cache";
  EXPECT_EQ(sefaz->XMLCadastro.Nome, "BOM PRECO & CIA");
  // The password must not show in the reply kept, in the message or on the progress label.
  for (const std::string& texto : {c.XML, c.MotivoRetorno, sefaz->LProgresso->Caption})
    EXPECT_EQ(texto.find("segredo-edoc"), std::string::npos);
}

// The manager's password stored sealed (erp-host secret) is sent opened; one that does not
// open makes no request, and says so without the secret.
TEST_F(SefazTest, AStoredPasswordSealedUnderTheDeploymentsKeyIsSentOpened) {
  ::setenv("ORV_SECRET_KEY", "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", 1);
  // Sealed under the key set just above, so the variable has to be set before this line.
  host->Execute("UPDATE TORVA_NFE.PARAMETROS SET EDOC_SENHA = '" + net::SealSecret("segredo-edoc") + "'");
  Responde(Cadastro("111", InfCad("110042490114", "1", kEnder)));
  EXPECT_EQ(Consulta(), 0);
  ASSERT_EQ(Pedidos(), 1u);
  EXPECT_EQ(manager.Vistos()[0].autorizacao, "Basic ZWRvYzpzZWdyZWRvLWVkb2M=");  // edoc:segredo-edoc
  ::setenv("ORV_SECRET_KEY", "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100", 1);
  // Asks for another CNPJ because the first one would be answered from the cache, without the
  // password being opened.
  EXPECT_EQ(Consulta("33.444.555/0001-06"), -1);
  EXPECT_EQ(Pedidos(), 1u);
  EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find("does not open with the deployment's ORV_SECRET_KEY"),
            std::string::npos)
      << sefaz->XMLCadastro.MotivoRetorno;
  ::unsetenv("ORV_SECRET_KEY");
}

TEST_F(SefazTest, OutcomesOfTheRegistry) {
  struct Caso {
    const char* nome;
    std::string corpo;
    int status;
    int resultado;
    const char* situacao;
    const char* motivo;  // the start of MotivoRetorno
  };
  // In the manager error, the exception's name up to the bar and the semicolons are dropped from
  // the message, while "br.com." stays.
  const Caso casos[] = {
      {"not enabled", Cadastro("111", InfCad("1", "0", kEnder)), 200, 1, "111", "Consulta cadastro"},
      {"refused", "<retConsCad><cStat>259</cStat><xMotivo>CNPJ da consulta nao cadastrado</xMotivo></retConsCad>", 200,
       -1, "259", "CNPJ da consulta nao cadastrado"},
      {"manager error", "br.com.EspdManNFeException|Falha no certificado; tente;", 200, -1, "",
       "br.com.Falha no certificado tente"},
      {"error page", "<html><body>Internal Server Error</body></html>", 500, -1, "", "HTTP 500"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases share one CNPJ, so a reply cached by one would answer the next.
    host->Execute("DELETE FROM TORVA.CACHE_CADASTRO");
    Responde(c.corpo, c.status);
    EXPECT_EQ(Consulta(), c.resultado);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, c.situacao);
    // rfind limited to position 0 gives 0 only when the message starts with the expected text.
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.rfind(c.motivo, 0), 0u) << sefaz->XMLCadastro.MotivoRetorno;
    // The first case fills Nome, so an empty one here shows that a failed lookup clears what an
    // earlier one left.
    if (c.resultado == -1) {
      EXPECT_EQ(sefaz->XMLCadastro.Nome, "");
    }
  }
  // A refusal's reply is kept as evidence.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TORVA.CACHE_CADASTRO"), "0") << "the error page has no cStat";

  host->Execute("DELETE FROM TORVA_NFE.PARAMETROS");
  const std::size_t antes = Pedidos();
  // Without parameters the lookup ends before any request is made.
  EXPECT_EQ(Consulta(), -1);
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");
  EXPECT_EQ(Pedidos(), antes);
}

TEST_F(SefazTest, TheCacheKeepsADayAndRepliesOfAtMost4000Characters) {
  // A stored row without cStat is no answer.
  host->Execute("INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('22.333.444/0001-05', 'SP', '<x/>', SYSDATE)");
  // Rows of other clients: the day before yesterday (purged when a reply is stored) and
  // yesterday (kept).
  host->Execute("INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('1', 'PR', '<cStat>111</cStat>', TRUNC(SYSDATE) - 2)");
  // Reuse and purge have different limits: at a day and a half this row is too old to answer a
  // lookup but survives the purge.
  host->Execute("INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('2', 'PR', '<cStat>111</cStat>', SYSDATE - 1.5)");
  const std::string base = Cadastro("111", InfCad("1", "1", kEnder));
  // The base text is plain ASCII, so its size in bytes is its length in characters and the blanks
  // bring it to exactly 4,000.
  const std::string exato = base + std::string(4000 - base.size(), ' ');
  Responde(exato);
  EXPECT_EQ(Consulta(), 0);
  EXPECT_EQ(Pedidos(), 1u);
  // Row 1 was purged, row 2 kept its 18 characters, and the client's row without cStat gave way to
  // the new reply.
  EXPECT_EQ(Linhas("SELECT CNPJ, LENGTH(XML) FROM TORVA.CACHE_CADASTRO ORDER BY CNPJ"),
            (std::vector<std::string>{"2|18", "22.333.444/0001-05|4000"}));

  // 4,001 characters (one of them two bytes long): used, not cached.
  host->Execute("DELETE FROM TORVA.CACHE_CADASTRO");
  Responde(base + "é" + std::string(4000 - base.size(), ' '));
  EXPECT_EQ(Consulta(), 0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TORVA.CACHE_CADASTRO"), "0");

  // A row older than a day is not reused.
  host->Execute("INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('22.333.444/0001-05', 'SP', '" +
                Cadastro("111", InfCad("1", "0", kEnder)) + "', SYSDATE - 1.1)");
  // The old row would give 1, being not enabled, while the server's reply gives 0; the result and
  // the count both show who answered.
  const std::size_t antes = Pedidos();
  EXPECT_EQ(Consulta(), 0);
  EXPECT_EQ(Pedidos(), antes + 1);
}

TEST_F(SefazTest, AFailingCacheStoreWritesNothingAndTheLookupSaysWhy) {
  // Old enough to be purged when a reply is stored, so it reveals whether the purge was undone.
  host->Execute("INSERT INTO TORVA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES ('1', 'PR', '<cStat>111</cStat>', TRUNC(SYSDATE) - 3)");
  Responde(Cadastro("111", InfCad("1", "1", kEnder)));
  host->FailOnText("insert into TORVA.CACHE_CADASTRO", 1653, "ORA-01653: unable to extend table");
  // The reply itself was good; the failed insert alone turns the result into -1.
  EXPECT_EQ(Consulta(), -1);
  host->ClearFailures();
  EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find("ORA-01653"), std::string::npos);
  // Purge and insert stand or fall together: had the purge been kept, the count would be 0.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TORVA.CACHE_CADASTRO"), "1") << "the purge went back with the failure";
}

TEST_F(SefazTest, SeveralRegistrationsStopAtTheClientsOwnOrAtAnEnabledOne) {
  // The client's state registration is stored with a dot and still matches 222222 in the reply.
  host->Execute("INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL)"
                " VALUES (7, 'Bom Preco', '22333444000105', '222.222')");
  Responde(Cadastro("112", InfCad("111111", "0", kEnder) + InfCad("222222", "0", kEnder) + InfCad("333333", "1", kEnder)));
  // The search stops at the client's own registration although it is not enabled, and does not go
  // on to the enabled third one.
  EXPECT_EQ(Consulta(), 1);
  EXPECT_EQ(sefaz->XMLCadastro.IE, "222222");
  EXPECT_EQ(sefaz->XMLCadastro.CEP, "12345-678");

  host->Execute("DELETE FROM TORVA.CACHE_CADASTRO");
  Responde(Cadastro("112", InfCad("111111", "1", kEnder) + InfCad("222222", "0", kEnder)));
  // Here the enabled first registration ends the search before the client's own is reached.
  EXPECT_EQ(Consulta(), 0);
  EXPECT_EQ(sefaz->XMLCadastro.IE, "111111");

  host->Execute("DELETE FROM TORVA.CACHE_CADASTRO");
  Responde(Cadastro("112", ""));
  EXPECT_EQ(Consulta(), 0);
  EXPECT_EQ(sefaz->XMLCadastro.IE, "");
}

TEST_F(SefazTest, ACityGivenOnlyByItsCodeIsLookedUpWithinTheState) {
  host->Execute("INSERT INTO TORVA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (1, 1, 'CAMPINAS', 'SP', 3509502)");
  // The same municipality code in another state: only a lookup that also compares the state is
  // sure to give CAMPINAS.
  host->Execute("INSERT INTO TORVA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (2, 2, 'OUTRA', 'PR', 3509502)");
  // A missing city name and a lone dash are both treated as no name.
  for (const char* mun : {"", "<xMun>-</xMun>"}) {
    SCOPED_TRACE(mun);
    host->Execute("DELETE FROM TORVA.CACHE_CADASTRO");
    Responde(Cadastro("111", InfCad("1", "1", std::string("<xLgr>R</xLgr>") + mun + "<cMun>3509502</cMun>")));
    EXPECT_EQ(Consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, "CAMPINAS");
  }
  // The state comes from the reply: a quote in it is a value, not SQL.
  host->Execute("DELETE FROM TORVA.CACHE_CADASTRO");
  Responde("<cStat>111</cStat><infCad><UF>SP' OR 'X'='X</UF><cSit>1</cSit><cMun>3509502</cMun></infCad>");
  EXPECT_EQ(Consulta(), 0);
  // Taken as SQL, the condition would be true and a city would be found; as a plain value it
  // matches no state.
  EXPECT_EQ(sefaz->XMLCadastro.Cidade, "");
}

TEST_F(SefazTest, HttpsVerifiesTheManagersCertificate) {
  // A second server with TLS, since the fixture's own speaks plain HTTP.
  ServidorScriptado seguro(net::testing::LoopbackServer::Options{.tls = true});
  seguro.Rota("GET /ManagerAPIWeb/nfe/conscad", {200, Cadastro("111", InfCad("1", "1", kEnder)), "text/xml"});
  Parametros("https://127.0.0.1", std::to_string(seguro.servidor.port()));
  const net::testing::TestCertificates& cert = net::testing::TestCertificates::Get();
  setenv("ORV_CA_BUNDLE", cert.ca_file.c_str(), 1);
  EXPECT_EQ(Consulta(), 0);
  EXPECT_EQ(seguro.Vistos().size(), 1u);
  EXPECT_EQ(seguro.Vistos()[0].autorizacao, "Basic ZWRvYzpzZWdyZWRvLWVkb2M=");
  EXPECT_EQ(Consulta(), 0);
  EXPECT_EQ(seguro.Vistos().size(), 1u) << "the day's second answer comes from the cache";
  // Without this the cached answer would return 0 and no connection would be tried under the other
  // CA.
  host->Execute("DELETE FROM TORVA.CACHE_CADASTRO");
  setenv("ORV_CA_BUNDLE", cert.other_ca_file.c_str(), 1);
  EXPECT_EQ(Consulta(), -1);
  unsetenv("ORV_CA_BUNDLE");
  EXPECT_EQ(seguro.Vistos().size(), 1u) << "nothing reaches a server that does not verify";
  EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
  EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno, "");
}

TEST_F(SefazTest, ABareHostIsReachedOverHttpsUnlessItIsLoopback) {
  struct Caso {
    const char* host;
    const char* base;
  };
  // A scheme that is given is kept and a leading blank is dropped; only a host without a scheme
  // gets one chosen for it.
  for (const Caso& c : {Caso{"10.0.0.5", "https://10.0.0.5:8080"}, Caso{" https://10.0.0.5", "https://10.0.0.5:8080"},
                        Caso{"http://10.0.0.5", "http://10.0.0.5:8080"}, Caso{"127.0.0.1", "http://127.0.0.1:8080"},
                        Caso{"localhost", "http://localhost:8080"}})
    EXPECT_EQ(BaseManagerEDoc(c.host, "8080"), c.base) << c.host;
  // A refused connection over the https the bare host got says why https was used.
  Parametros("manager.invalid", "1");
  // Names under .invalid are reserved and do not resolve, so the lookup fails without depending on
  // a real host.
  EXPECT_EQ(Consulta(), -1);
  EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find("https"), std::string::npos) << sefaz->XMLCadastro.MotivoRetorno;
}

// The lookup follows no redirect, not even on the same server: it is an error status.
TEST_F(SefazTest, ARedirectIsAnErrorStatusAndIsNotFollowed) {
  manager.Rota("GET /ManagerAPIWeb/nfe/conscad", {302, "", "text/xml", manager.Url("ManagerAPIWeb/nfe/novo")});
  // The target holds a good answer, so following the redirect would show as a result of 0 and a
  // second request.
  manager.Rota("GET /ManagerAPIWeb/nfe/novo", {200, Cadastro("111", InfCad("1", "1", kEnder)), "text/xml"});
  EXPECT_EQ(Consulta(), -1);
  EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno.rfind("HTTP 302", 0), 0u) << sefaz->XMLCadastro.MotivoRetorno;
  EXPECT_EQ(Pedidos(), 1u);
}

TEST_F(SefazTest, AManagerThatDoesNotAnswerInTimeGivesNoUsableAnswer) {
  Responde(Cadastro("111", InfCad("1", "1", kEnder)));
  manager.Espera("GET /ManagerAPIWeb/nfe/conscad");
  // The route is held until Release, so a short read limit decides how long the lookup waits.
  sefaz->TempoLeitura = std::chrono::milliseconds(300);
  EXPECT_EQ(Consulta(), -1);
  // Lets the server's handler, still waiting on the route, finish.
  manager.servidor.Release();
  EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno, "");
  EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
}

// Needs no fixture: these functions work on text alone, without a form or a database.
TEST(SefazTexto, TagsAndCharacterReferences) {
  EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "<a><cStat>111</cStat></a>"), "111");
  // The opening tag is matched literally, so one with an attribute is not found; without a closing
  // tag the result is empty too.
  EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "<cStat x=\"1\">111</cStat>"), "");
  EXPECT_EQ(TF_SEFAZ::GetValueTag("cStat", "<cStat>111"), "");
  // Named, decimal and hexadecimal references are decoded (65 is A, hexadecimal 42 is B); an
  // unknown name and a lone ampersand stay as written.
  EXPECT_EQ(DecodificaEntidades("A &amp; B &lt;&gt; &quot;&#65;&#x42; S&atilde;o &Ccedil; &bogus; &"),
            "A & B <> \"AB São Ç &bogus; &");
}

}  // namespace
}  // namespace orv::services::test
