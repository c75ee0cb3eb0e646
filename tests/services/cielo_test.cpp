// The card payment-link operations against a card server on loopback: what each operation
// sends, what it stores on the order and in the card history, the integration log, the token's
// renewal, the operator's error and expired-payment replies, and failures that store nothing.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/net/secrets.h"
#include "platform/net/json.h"
#include "platform/rtl/deployment.h"
#include "services/BrivantaCheckout_API_Conn.h"
#include "services/U_CieloCheckout.h"
#include "tests/services/servicos_fixture.h"

namespace orv::services::test {
namespace {

// Sets up one API with its resources, one order ready for card payment (500) and one that is not
// (501). Operations run through Opera against the scripted server; the tests then compare the
// order, the history and the log as text rows joined with "|". Because an operation works on its
// own connection, statement failures are armed through falha rather than on host.
class CieloTest : public ServicosFixture {
 protected:
  void SetUp() override {
    ServicosFixture::SetUp();
    // The base address is stored with a trailing "/".
    host->Execute("INSERT INTO TORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN,"
                  " VALIDADE_TOKEN) VALUES (1, 'Checkout', '" + cartao.Url() +
                  "', ' loja ', 'segredo-api', 'tok-vigente', SYSDATE + 1)");
    // A second API with a resource of its own, so that a test can show that lookups by resource
    // name stay within one API.
    host->Execute("INSERT INTO TORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (2, 'Outra', 'http://127.0.0.1:9')");
    int id = 1;
    // Each pair is a resource name and its URL path; the path is kept in the STORED_PROCEDURE
    // column. The ids count up from 1 in list order, so ExcluirLinkPagamento is 5, an id that the
    // refused-connection test reads directly. Changing the order here breaks that test.
    for (const auto& [nome, caminho] : std::vector<std::pair<const char*, const char*>>{
             {"Token", "token"},
             {"CriarLinkPagamento", "links"},
             {"AtualizarLinkPagamento", "links"},
             {"ConsultarLinkPagamento", "links"},
             {"ExcluirLinkPagamento", "links"},
             {"ConsultarPagamentoIDLink", "links"},
             {"ConsultarPagamentoCheckoutOrderNumber", "orders"},
             {"CapturarTransacao", "orders"},
             {"CancelarTransacao", "orders"}})
      host->Execute("INSERT INTO TORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
                    " STORED_PROCEDURE) VALUES (" + std::to_string(id++) + ", 1, '" + nome + "', '" + caminho + "')");
    host->Execute("INSERT INTO TORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
                  " STORED_PROCEDURE) VALUES (50, 2, 'SoDaOutra', 'x')");
    host->Execute("INSERT INTO TORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, ID_INTEGRACAO_API,"
                  " TIPO_INTEGRACAO_API, PREC_ACRESC_PRE_AUTORIZADO) VALUES (2, 'Cartao', 'CT', 1, 1, 10)");
    // This charge type names no API. Order 501 uses it to reach the reply for a charge type that
    // is not set up.
    host->Execute("INSERT INTO TORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (3, 'Outro', 'CT')");
    host->Execute("INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_PESO,"
                  " CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO) VALUES (1, 1001, 'PICANHA BOVINA RESFRIADA', 'KG', 'PC', 1.2)");
    // As Pedido() prints it, this order starts as "L1||ON1|A|P": link L1, no URL, order number
    // ON1, order state A, card state P. Tests that expect an untouched order compare with exactly
    // that text.
    host->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA,"
                  " SITUACAO, ID_LINK, ORDER_NUMBER_LINK, CARTAO_SITUACAO, DATA_ENTREGA)"
                  " VALUES (500, 7001, 1, 2, 'A', 'L1', 'ON1', 'P', TRUNC(SYSDATE) + 5)");
    // 10 pieces of 1.25 kg at 40.00 the kilo: 500.00, weight 12.5 kg.
    host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                  " TIPO_UNIDADE_MEDIDA, QUANTIDADE, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO)"
                  " VALUES (5001, 500, 1, 'U', 10, 1.25, 40, 0)");
    host->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA)"
                  " VALUES (501, 7002, 1, 3)");
  }

  // Runs one operation, given as a member pointer, on a newly made object, so nothing but the
  // database and the server carries over between calls. The operation's own result is returned,
  // and the reply it hands back through its second parameter is copied to json when the caller
  // wants it.
  std::string Opera(std::string (TCieloCheckout::*op)(const std::string&, std::string&), const std::string& pedido,
                    std::string* json = nullptr) {
    rtl::Unowned<TCieloCheckout> c = TFabricaCieloCheckout{}();
    c->Ambiente.TempoLimite = std::chrono::milliseconds(3000);
    // Called with the connection that the operation opens. An empty falha must be skipped, since
    // calling an empty std::function throws std::bad_function_call.
    c->Ambiente.AoConectar = [this](data::TDatabase& conexao) {
      if (falha) falha(conexao.Engine());
    };
    std::string retorno;
    const std::string r = ((*c).*op)(pedido, retorno);
    if (json != nullptr) *json = retorno;
    return r;
  }
  // Rows without a date sort as 1900, ahead of dated ones, and the id breaks ties. Oracle would
  // otherwise put nulls last, and a row that a test inserted by hand without DATA, such as id
  // 9001, would take the place of the operation's new row at back().
  std::vector<std::string> Historico() {
    return Linhas(
        "SELECT OPERACAO, STATUS, TO_CHAR(VALOR), BANDEIRA, CODIGO_AUTORIZACAO, LINK_PREAUTORIZACAO"
        " FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE SEQUENCIAL_PEDIDO = 500"
        " ORDER BY NVL(DATA, TO_DATE('01/01/1900', 'DD/MM/YYYY')), ID_HISTORICO_TRANSACAO_CARTAO");
  }
  // Index 0 relies on order 500, which SetUp inserts. Null columns show as empty text between the
  // bars.
  std::string Pedido() {
    return Linhas("SELECT ID_LINK, URL_LINK, ORDER_NUMBER_LINK, SITUACAO, CARTAO_SITUACAO FROM TORVA_VEN.PEDIDO"
                  " WHERE SEQUENCIAL_PEDIDO = 500")[0];
  }
  // The join puts the resource's name and last message beside each log row. Rows come in id order,
  // so back() is the latest call.
  std::vector<std::string> Log() {
    return Linhas(
        "SELECT R.NOME_RECURSO, L.IDENTIFICADOR, L.CHAVE, L.SITUACAO, L.RESOLVE_INTEGRACAO, L.JSON_RETORNO,"
        " R.ULTIMA_MENSAGEM FROM TORVA_MAT.INTEGRACAO_LOG L, TORVA_MAT.INTEGRACAO_RECURSO R"
        " WHERE R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO ORDER BY L.ID_INTEGRACAO_LOG");
  }

  // Constructed with the fixture object, so SetUp can already write its address into the API row.
  ServidorScriptado cartao;
  // Arms statement failures on the operation's own connection.
  std::function<void(db::Session&)> falha;
};

// The id L9 differs from the order's L1, so a stored reply can be told from an untouched order.
// The price is in cents: 55000 becomes 550 in the history.
const char* kLink = R"({"id":"L9","shortUrl":"https://pg.example/L9","price":55000,"expirationDate":"2030-01-31T12:00:00Z"})";

TEST_F(CieloTest, EachOperationSendsItsRequestAndStoresItsReply) {
  cartao.Rota("POST /links", {201, kLink});
  cartao.Rota("PUT /links/L1", {200, kLink});
  cartao.Rota("GET /links/L1", {200, kLink});
  cartao.Rota("DELETE /links/L1", {204, ""});
  // The order number and the payment sit inside the orders array. ON7 differs from the stored ON1
  // to show that the number is taken from the reply.
  cartao.Rota("GET /links/L1/payments",
              {200, R"({"productId":"p1","orders":[{"orderNumber":"ON7","payment":{"createdDate":"2030-01-02T10:00:00-03:00","status":"Paid","price":55000}}]})"});
  // Here the amount is a string in the cart's item and the payment has no price, yet the history
  // must still show 550.
  cartao.Rota("GET /orders/ON1",
              {200, R"({"cart":{"items":[{"unitPrice":"55000"}]},"payment":{"createdDate":"2030-01-02T10:00:00Z","finishedDate":"2030-01-02T10:05:00Z","status":"AUTHORIZED","authorizationCode":"A123","brand":"Visa"}})"});
  // Capture and void replies carry a status and no amount. The 550 expected in their history rows
  // therefore has to come from stored data.
  cartao.Rota("PUT /orders/ON1/capture", {200, R"({"status":2})"});
  cartao.Rota("PUT /orders/ON1/void", {200, R"({"status":5})"});

  // One operation with the state it must leave behind. The order is compared in full, the history
  // row by its beginning.
  struct Caso {
    const char* nome;
    std::string (TCieloCheckout::*op)(const std::string&, std::string&);
    const char* pedido_depois;  // ID_LINK|URL_LINK|ORDER_NUMBER_LINK|SITUACAO|CARTAO_SITUACAO
    const char* historico;      // the new history row, "" for none
  };
  // The second history field is the numeric status: "Paid" gives 2, "AUTHORIZED" gives 7 and a
  // void 5. The two payment lookups set card state A, the void sets C. Deleting the link empties
  // ID_LINK, and its history row has no amount.
  const Caso casos[] = {
      {"criar", &TCieloCheckout::CriarLinkPagamento, "L9|https://pg.example/L9|ON1|E|P", "A|1|550|||https://pg.example/L9"},
      {"atualizar", &TCieloCheckout::AtualizarLinkPagamento, "L9|https://pg.example/L9|ON1|E|P",
       "A|1|550|||https://pg.example/L9"},
      {"consultar", &TCieloCheckout::ConsultarLinkPagamento, "L9|https://pg.example/L9|ON1|E|P",
       "A|1|550|||https://pg.example/L9"},
      {"pagamentos do link", &TCieloCheckout::ConsultarPagamentoIDLink, "L1||ON7|A|A", "P|2|550|||"},
      {"pagamento do pedido", &TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber, "L1||ON1|A|A", "F|7|550|Visa|A123|"},
      {"captura", &TCieloCheckout::CapturarTransacao, "L1||ON1|A|A", "V|2|550|||"},
      {"estorno", &TCieloCheckout::CancelarTransacao, "L1||ON1|A|C", "C|5|550|||"},
      {"excluir", &TCieloCheckout::ExcluirLinkPagamento, "||ON1|A|C", "C|5||||"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Puts the order back before each case. Without this, the first case would leave L9 on the
    // order and the next ones would ask for links/L9, which has no route here. The history is not
    // cleared, so it grows by one row per case.
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L1', URL_LINK = NULL, ORDER_NUMBER_LINK = 'ON1',"
                  " SITUACAO = 'A', CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 500");
    const std::size_t antes = Historico().size();
    std::string json;
    EXPECT_EQ(Opera(c.op, "500", &json), "OK") << json;
    EXPECT_EQ(Pedido(), c.pedido_depois);
    const std::vector<std::string> h = Historico();
    // Must hold before back() is read, and shows that one call adds exactly one row.
    ASSERT_EQ(h.size(), antes + 1);
    // rfind with position 0 matches just at the start, so a result of 0 means "begins with".
    EXPECT_EQ(h.back().rfind(c.historico, 0), 0u) << h.back();
  }

  const std::vector<Visto> v = cartao.Vistos();
  ASSERT_EQ(v.size(), 8u) << "the stored token is valid: no renewal";
  const char* esperados[] = {"POST /links",   "PUT /links/L1",      "GET /links/L1",       "GET /links/L1/payments",
                             "GET /orders/ON1", "PUT /orders/ON1/capture", "PUT /orders/ON1/void", "DELETE /links/L1"};
  // The requests arrive in the order of casos, so one index serves both lists. Each carries the
  // token that SetUp stored.
  for (std::size_t i = 0; i < v.size(); ++i) {
    EXPECT_EQ(v[i].metodo + " " + v[i].caminho, esperados[i]);
    EXPECT_EQ(v[i].autorizacao, "Bearer tok-vigente");
  }
  // The link's body: the members in order, every value a string; no showDescription on update.
  // Without "fm" the numbers are padded as Oracle pads them: a sign place, and ten places for
  // the currency symbol.
  const std::string descricao = "PICANHA BOVINA RESFR -     12,500(KG) -              R$500,00|";
  EXPECT_EQ(v[0].tipo, "application/json");
  // The product name is cut to 20 characters, "PICANHA BOVINA RESFR". The weight is 10 pieces ×
  // 1.25 kg = 12.5 kg, sent as 12500 grams. The raw strings need the j delimiter because the text
  // (7001)" contains the )" that would end a plain raw string.
  EXPECT_EQ(v[0].corpo, R"j({"Type":"Asset","name":"Pedido (7001)","description":")j" + descricao +
                            R"j(","showDescription":"true","price":"44000","weight":"12500","shipping":{"type":"Free"},"SoftDescriptor":"Pedido7001"})j");
  EXPECT_EQ(net::ParseJson(v[1].corpo).contains("showDescription"), false);
  // A lookup has no body at all, whereas the capture sends an empty JSON object.
  EXPECT_EQ(v[2].corpo, "");
  EXPECT_EQ(v[5].corpo, "{}");

  // One log row per call, none for anything else; nothing pending after successes.
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 8u);
  // The 0 is RESOLVE_INTEGRACAO, nothing left to resolve. IDENTIFICADOR names the kind of change,
  // and CHAVE is the order's key, 500, not its number, 7001.
  EXPECT_EQ(log[0].rfind("CriarLinkPagamento|INCLUSÃO|500|Integração Concluida|0|", 0), 0u) << log[0];
  EXPECT_EQ(log[1].rfind("AtualizarLinkPagamento|ALTERAÇÃO|500|", 0), 0u) << log[1];
  EXPECT_EQ(log[2].rfind("ConsultarLinkPagamento|CONSULTA|500|", 0), 0u) << log[2];
  EXPECT_EQ(log[7].rfind("ExcluirLinkPagamento|EXCLUSÃO|500|", 0), 0u) << log[7];
  // The three operations answered with kLink (create, update and query) each leave a notice; the
  // payment, capture, void and delete cases add none.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TORVA_VEN.NOTIFICACAO_LINK_PGTO WHERE SEQUENCIAL_PEDIDO = 500"), "3");
}

TEST_F(CieloTest, AnExpiredTokenIsRenewedWithBasicAuthenticationAndTheRenewalIsNotLogged) {
  cartao.Rota("POST /token", {200, R"({"access_token":"tok-novo","expires_in":"3600"})"});
  cartao.Rota("GET /links/L1", {200, kLink});
  // The first pass stores L9 on the order, so the second pass asks for links/L9.
  cartao.Rota("GET /links/L9", {200, kLink});
  // A missing validity counts as expired, just like one that ended an hour ago (1/24 of a day).
  for (const char* validade : {"NULL", "SYSDATE - 1/24"}) {
    SCOPED_TRACE(validade);
    host->Execute(std::string("UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = 'tok-velho', VALIDADE_TOKEN = ") + validade);
    const std::size_t antes = cartao.Vistos().size();
    EXPECT_EQ(Opera(&TCieloCheckout::ConsultarLinkPagamento, "500"), "OK");
    const std::vector<Visto> v = cartao.Vistos();
    // Two requests per pass: the renewal first, then the query that already uses the new token.
    ASSERT_EQ(v.size(), antes + 2);
    EXPECT_EQ(v[antes].metodo + " " + v[antes].caminho, "POST /token");
    EXPECT_EQ(v[antes].autorizacao, "Basic bG9qYTpzZWdyZWRvLWFwaQ==");  // "loja:segredo-api", trimmed
    EXPECT_EQ(v[antes + 1].autorizacao, "Bearer tok-novo");
    EXPECT_EQ(Valor("SELECT TOKEN FROM TORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1"), "tok-novo");
    // expires_in is 3600 seconds, or 60 minutes. One minute is 1/1440 of a day, so the window of
    // 59 to 61 minutes leaves a minute on either side for the time the test takes.
    EXPECT_EQ(Valor("SELECT CASE WHEN VALIDADE_TOKEN BETWEEN SYSDATE + 59/1440 AND SYSDATE + 61/1440 THEN 1 END"
                    " FROM TORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1"),
              "1");
  }
  // A token valid for one more minute is used as it is.
  host->Execute("UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = 'tok-minuto', VALIDADE_TOKEN = SYSDATE + 1/1440");
  EXPECT_EQ(Opera(&TCieloCheckout::ConsultarLinkPagamento, "500"), "OK");
  EXPECT_EQ(cartao.Vistos().back().autorizacao, "Bearer tok-minuto");
  for (const std::string& l : Log()) EXPECT_EQ(l.find("Token"), std::string::npos) << l;
  // Three queries have run by now, two of them with a renewal, so three rows mean that the
  // renewals added none.
  EXPECT_EQ(Log().size(), 3u);

  // A refused renewal sends nothing else and stores nothing.
  cartao.Rota("POST /token", {401, "nao autorizado"});
  host->Execute("UPDATE TORVA_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = NULL");
  const std::size_t antes = cartao.Vistos().size();
  // The caller gets this text instead of the error object used for failed operations, and the
  // single extra request is the refused renewal itself.
  EXPECT_EQ(Opera(&TCieloCheckout::ConsultarLinkPagamento, "500"), "Falha ao gerar novo token.");
  EXPECT_EQ(cartao.Vistos().size(), antes + 1);
}

// Under the deployment's key the API's password is read sealed and a renewed token is stored
// sealed, and both go out opened.
TEST_F(CieloTest, SealedPasswordAndTokenGoOutOpenedAndARenewedTokenIsStoredSealed) {
  ::setenv("ORV_SECRET_KEY", "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", 1);
  cartao.Rota("POST /token", {200, R"({"access_token":"tok-novo","expires_in":"3600"})"});
  cartao.Rota("GET /links/L1", {200, kLink});
  cartao.Rota("GET /links/L9", {200, kLink});
  // SealSecret needs the key, so the variable is set before this call. Clearing the token and its
  // validity forces a renewal, which has to open the password first.
  host->Execute("UPDATE TORVA_MAT.INTEGRACAO_API SET SENHA = '" + net::SealSecret("segredo-api") +
                "', TOKEN = NULL, VALIDADE_TOKEN = NULL");
  EXPECT_EQ(Opera(&TCieloCheckout::ConsultarLinkPagamento, "500"), "OK");
  const std::vector<Visto> v = cartao.Vistos();
  ASSERT_GE(v.size(), 2u);
  // The last two requests are the renewal, with the opened password, and then the query.
  EXPECT_EQ(v[v.size() - 2].autorizacao, "Basic bG9qYTpzZWdyZWRvLWFwaQ==");  // "loja:segredo-api"
  EXPECT_EQ(v.back().autorizacao, "Bearer tok-novo");
  const std::string guardado = Valor("SELECT TOKEN FROM TORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1");
  // The prefix marks a sealed value. Opening it must give back the token exactly as the server
  // issued it.
  EXPECT_EQ(guardado.rfind("orvsec1:", 0), 0u) << guardado;
  EXPECT_EQ(net::OpenSecret(guardado), "tok-novo");
  // No renewal is due now, so the token sent must be the one read back from the table. The order
  // holds L9 after the first query, hence the second route.
  EXPECT_EQ(Opera(&TCieloCheckout::ConsultarLinkPagamento, "500"), "OK");
  EXPECT_EQ(cartao.Vistos().back().autorizacao, "Bearer tok-novo") << "the stored token, opened";
  ::unsetenv("ORV_SECRET_KEY");
}

TEST_F(CieloTest, TheOperatorsErrorsAreLoggedByStatusAndStoreNothing) {
  struct Caso {
    int status;
    const char* situacao;
    int pendente;
  };
  // The cases sit on the borders of the classes: 400 and 414 are logged as the client's error, 415
  // already as unknown, 500 and 511 as the server's. All of them stay pending.
  for (const Caso& c : {Caso{400, "Integração Pendente (Cliente)", 1}, Caso{414, "Integração Pendente (Cliente)", 1},
                        Caso{415, "ERRO DESCONHECIDO", 1}, Caso{500, "Integração Pendente (Servidor)", 1},
                        Caso{511, "Integração Pendente (Servidor)", 1}}) {
    SCOPED_TRACE(c.status);
    cartao.Rota("GET /links/L1", {c.status, R"({"message":"link invalido"})"});
    std::string json;
    // errorCode is "404" whatever the HTTP status was. The server's reply is put into the message
    // as text, so its quotes are escaped, while json returns the reply unchanged.
    const std::string r = Opera(&TCieloCheckout::ConsultarLinkPagamento, "500", &json);
    EXPECT_EQ(r, R"({"errorCode":"404","status":"Erro","message":"Erro ao executar {\"message\":\"link invalido\"}"})");
    EXPECT_EQ(json, R"({"message":"link invalido"})");
    // The whole row is compared: it stores the error object returned to the caller, not the
    // server's raw reply, and the resource's last message changes to the pending text.
    const std::string l = Log().back();
    EXPECT_EQ(l, std::string("ConsultarLinkPagamento|CONSULTA|500|") + c.situacao + "|" + std::to_string(c.pendente) +
                     "|" + r + "|Integração com pendências");
  }
  EXPECT_EQ(Historico().size(), 0u);
  EXPECT_EQ(Pedido(), "L1||ON1|A|P");
}

TEST_F(CieloTest, AnEmptyNotFoundOfThePaymentsIsAnExpiredPaymentOnceThePreAuthorisationIsOver) {
  // The empty body matters: the result depends on this 404 and on the validity stored with the
  // pre-authorisation in the history.
  cartao.Rota("GET /links/L1/payments", {404, ""});
  // Still valid: the pre-authorisation's validity lies ahead.
  host->Execute("INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
                " OPERACAO, VIGENCIA_AUTORIZACAO, VALOR) VALUES (9001, 500, 'A', SYSDATE + 2, 550)");
  std::string json;
  // With validity two days ahead the 404 remains an ordinary error. The reply was empty, so
  // nothing follows "Erro ao executar ".
  EXPECT_EQ(Opera(&TCieloCheckout::ConsultarPagamentoIDLink, "500", &json),
            R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");
  EXPECT_EQ(Pedido(), "L1||ON1|A|P");

  host->Execute("UPDATE TORVA_VEN.HISTORICO_TRANSACAO_CARTAO SET VIGENCIA_AUTORIZACAO = SYSDATE - 2");
  // The same 404 now gives "OK", and json holds a reply made up by the operation itself, shaped
  // like the server's payments reply so that it can be stored in the same way.
  EXPECT_EQ(Opera(&TCieloCheckout::ConsultarPagamentoIDLink, "500", &json), "OK");
  const net::Json j = net::ParseJson(json);
  EXPECT_EQ(j["orders"][0]["payment"]["status"], "EXPIRED");
  EXPECT_EQ(j["orders"][0]["payment"]["price"], "0");
  EXPECT_EQ(j["$id"], "1");
  const std::string data = j["createdDate"].get<std::string>();
  // A UTC timestamp with milliseconds, such as 2030-01-02T10:00:00.000Z, has 24 characters.
  EXPECT_EQ(data.size(), 24u);
  EXPECT_EQ(data.back(), 'Z');
  // Stored as expired: card state and order state 'C', amount 0, the order number kept.
  EXPECT_EQ(Pedido(), "L1||ON1|C|C");
  // Status 4 is the code for expired, as in the status table at the end.
  EXPECT_EQ(Historico().back(), "C|4|0|||");
  // Logged as the 404 it was, with the empty reply.
  EXPECT_EQ(Log().back(), "ConsultarPagamentoIDLink|CONSULTA|500|Integração Pendente (Cliente)|1||Integração com pendências");
}

TEST_F(CieloTest, ATimeoutOrARefusedConnectionIsReportedAndNothingCountsAsDone) {
  // The server holds this reply back until Release is called, so the client runs into its own time
  // limit.
  cartao.Espera("DELETE /links/L1");
  // Built directly because Opera sets a limit of three seconds; here 300 ms is enough to provoke
  // the timeout.
  rtl::Unowned<TCieloCheckout> c = TFabricaCieloCheckout{}();
  c->Ambiente.TempoLimite = std::chrono::milliseconds(300);
  std::string json;
  const std::string r = c->ExcluirLinkPagamento("500", json);
  // Release comes after the call has returned. Any earlier and the reply could arrive in time.
  cartao.servidor.Release();
  EXPECT_EQ(r.rfind(R"({"errorCode":"404","status":"Erro","message":"Erro ao executar )", 0), 0u) << r;
  // No reply came, so the message describes the request that failed and json stays empty.
  EXPECT_NE(r.find("DELETE"), std::string::npos) << r;
  EXPECT_EQ(json, "");
  EXPECT_EQ(Pedido(), "L1||ON1|A|P");
  EXPECT_EQ(Historico().size(), 0u);
  // A timeout is logged as an unknown error and left pending, unlike the refused connection below,
  // which has a text of its own.
  EXPECT_EQ(Log().back().rfind("ExcluirLinkPagamento|EXCLUSÃO|500|ERRO DESCONHECIDO|1|", 0), 0u) << Log().back();

  host->Execute("UPDATE TORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:" +
                std::to_string(net::testing::UnusedLoopbackPort()) + "' WHERE ID_INTEGRACAO_API = 1");
  const std::string recusado = Opera(&TCieloCheckout::ExcluirLinkPagamento, "500");
  EXPECT_NE(recusado.find("Erro ao executar "), std::string::npos) << recusado;
  EXPECT_EQ(Pedido(), "L1||ON1|A|P");
  EXPECT_EQ(Log().back().rfind(
                "ExcluirLinkPagamento|EXCLUSÃO|500|Conexão Recusada (Servidor não está online)|1|", 0),
            0u)
      << Log().back();
  // Resource 5 is ExcluirLinkPagamento, the fifth in SetUp's list. When nothing answers, the last
  // message says that no integration took place, not that it is pending.
  EXPECT_EQ(Valor("SELECT ULTIMA_MENSAGEM FROM TORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 5"),
            "Não Houve Integração");
}

// A resource the provider moved is followed: on the same server with the token, to another
// host without it (and without a body); never from https to http, and no body is repeated
// elsewhere. A refused redirect stores nothing.
TEST_F(CieloTest, AMovedResourceIsFollowedElsewhereWithoutTheTokenButNeverFromHttpsToHttp) {
  ServidorScriptado outro;
  outro.Rota("GET /links/L1", {200, kLink});
  outro.Rota("POST /links", {201, kLink});
  // The fourth value of movido is the address to move to. onde is a reference, so the requests are
  // read from whichever server should have received the redirected call.
  struct Caso {
    const char* nome;
    Resposta movido;          // the card server's answer to GET /links/L1
    ServidorScriptado& onde;  // where it leads
    const char* caminho;
    const char* autorizacao;  // what reaches there
  };
  // The first case stays on the same host and port and keeps the token. The other two go to
  // another port, which counts as another host, and must arrive without it.
  const Caso casos[] = {
      {"same server", {301, "", "", cartao.Url("novo/L1")}, cartao, "GET /novo/L1", "Bearer tok-vigente"},
      {"another host", {302, "", "", outro.Url("links/L1")}, outro, "GET /links/L1", ""},
      {"another host, repeated", {307, "", "", outro.Url("links/L1")}, outro, "GET /links/L1", ""},
  };
  cartao.Rota("GET /novo/L1", {200, kLink});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each success stores L9, so the link is set back to L1, the path that answers with the
    // redirect.
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L1', URL_LINK = NULL WHERE SEQUENCIAL_PEDIDO = 500");
    cartao.Rota("GET /links/L1", c.movido);
    std::string json;
    EXPECT_EQ(Opera(&TCieloCheckout::ConsultarLinkPagamento, "500", &json), "OK") << json;
    EXPECT_EQ(Pedido(), "L9|https://pg.example/L9|ON1|E|P");
    const std::vector<Visto> vistos = c.onde.Vistos();
    ASSERT_FALSE(vistos.empty());
    const Visto& v = vistos.back();
    EXPECT_EQ(v.metodo + " " + v.caminho, c.caminho);
    EXPECT_EQ(v.autorizacao, c.autorizacao);
  }
  EXPECT_EQ(Log().back().rfind("ConsultarLinkPagamento|CONSULTA|500|Integração Concluida|0|", 0), 0u) << Log().back();

  // A new link's body is not repeated to another host.
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET ID_LINK = 'L1', URL_LINK = NULL, SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 500");
  // Order, history and request counts are recorded before the refused redirects and compared
  // afterwards, as the successful cases above have already changed them.
  const std::string pedido = Pedido();
  const std::size_t historico = Historico().size();
  // A 307 asks the client to repeat the same method and body at the new address, which here would
  // hand the order's data to another host.
  cartao.Rota("POST /links", {307, "", "", outro.Url("links")});
  const std::size_t chegaram = outro.Vistos().size();
  const std::string r = Opera(&TCieloCheckout::CriarLinkPagamento, "500");
  EXPECT_NE(r.find("Redirect to another address refused"), std::string::npos) << r;
  EXPECT_EQ(outro.Vistos().size(), chegaram);
  EXPECT_EQ(Pedido(), pedido);

  // From https to http, whatever the operation carries.
  ::setenv("ORV_CA_BUNDLE", net::testing::TestCertificates::Get().ca_file.c_str(), 1);
  // The client has to accept the test certificate to get as far as the redirect, which is why the
  // CA bundle is set first. Otherwise a failed handshake would hide the refusal.
  ServidorScriptado seguro(net::testing::LoopbackServer::Options{.tls = true});
  seguro.Rota("GET /links/L1", {302, "", "", outro.Url("links/L1")});
  host->Execute("UPDATE TORVA_MAT.INTEGRACAO_API SET URL = '" + seguro.Url() + "' WHERE ID_INTEGRACAO_API = 1");
  const std::string inseguro = Opera(&TCieloCheckout::ConsultarLinkPagamento, "500");
  ::unsetenv("ORV_CA_BUNDLE");
  EXPECT_NE(inseguro.find("Redirect from https to http refused"), std::string::npos) << inseguro;
  // One request did reach the TLS server, so the refusal came after its 302 and not from the
  // connection.
  EXPECT_EQ(seguro.Vistos().size(), 1u);
  EXPECT_EQ(outro.Vistos().size(), chegaram);
  EXPECT_EQ(Pedido(), pedido);
  EXPECT_EQ(Historico().size(), historico);
}

TEST_F(CieloTest, TheOrdersChecksComeBeforeAnyRequest) {
  struct Caso {
    const char* nome;
    std::string (TCieloCheckout::*op)(const std::string&, std::string&);
    const char* pedido;
    const char* preparo;
    const char* resultado;
  };
  // The preparations add up, as nothing is undone between cases. The last case thus runs with a
  // blank link and no order number as well, and must still report the voided state. An ID_LINK
  // made of spaces counts as no link.
  const Caso casos[] = {
      {"not a number", &TCieloCheckout::CriarLinkPagamento, "abc", "", "Pedido não foi encontrado, Verifique."},
      {"no charge type set up", &TCieloCheckout::CriarLinkPagamento, "501", "",
       "Espécie de Cobrança não configurada para Checkout Cielo, Verifique."},
      {"no link", &TCieloCheckout::ConsultarPagamentoIDLink, "500", "UPDATE TORVA_VEN.PEDIDO SET ID_LINK = '  '",
       "ID Link Checkout Cielo não localizado, Verifique."},
      {"no order number", &TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber, "500",
       "UPDATE TORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = NULL", "Order Number Link não gerado para o pedido, Verifique."},
      {"voided", &TCieloCheckout::CancelarTransacao, "500", "UPDATE TORVA_VEN.PEDIDO SET CARTAO_SITUACAO = 'C'",
       "A Transação já está cancelado no sistema Cielo, Verifique."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // An empty preparo means that there is nothing to run. The updates have no WHERE and so touch
    // both orders.
    if (*c.preparo) host->Execute(c.preparo);
    EXPECT_EQ(Opera(c.op, c.pedido), c.resultado);
  }
  EXPECT_EQ(cartao.Vistos().size(), 0u);
  EXPECT_EQ(Log().size(), 0u);
}

// The invoiced amount is the receivable title linked to the order; it is compared with the amount
// of the 'A' row in the history.
TEST_F(CieloTest, CaptureAndVoidTakeOnlyTheInvoicedAmount) {
  cartao.Rota("PUT /orders/ON1/capture", {200, R"({"status":2})"});
  host->Execute("INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
                " OPERACAO, VALOR) VALUES (9001, 500, 'A', 150)");
  host->Execute("INSERT INTO TORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (1, 120)");
  host->Execute("INSERT INTO TORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_PEDIDO, SEQUENCIAL_TITULO_RECEBER)"
                " VALUES (500, 1)");
  EXPECT_EQ(Opera(&TCieloCheckout::CapturarTransacao, "500"), "OK");
  // 150 was authorised and 120 invoiced, so the capture is partial and names its amount in cents:
  // 120.00 becomes 12000. The history stores the captured 120, not the authorised 150.
  EXPECT_EQ(cartao.Vistos().back().consulta, "amount=12000");
  EXPECT_EQ(Historico().back(), "V|2|120|||");

  // The rows of the partial capture must go, so that the 120 inserted next is the amount compared
  // with the invoice.
  host->Execute("DELETE FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO");
  host->Execute("INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
                " OPERACAO, VALOR) VALUES (9002, 500, 'A', 120)");
  EXPECT_EQ(Opera(&TCieloCheckout::CapturarTransacao, "500"), "OK");
  // Invoice and authorisation are both 120, so the capture is for the full amount and no amount
  // parameter is sent.
  EXPECT_EQ(cartao.Vistos().back().consulta, "");

  host->Execute("UPDATE TORVA_FIN.TITULO_RECEBER SET VALOR = 160");
  const std::size_t enviados = cartao.Vistos().size();
  // An invoice of 160 exceeds the authorised 120, which is refused before any request goes out.
  EXPECT_EQ(Opera(&TCieloCheckout::CapturarTransacao, "500"),
            "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.");
  EXPECT_EQ(cartao.Vistos().size(), enviados);

  // A refused capture stores nothing and says why.
  host->Execute("UPDATE TORVA_FIN.TITULO_RECEBER SET VALOR = 120");
  // The HTTP call succeeds here; it is the status in the body that decides. 1 means still
  // processing, so the capture does not count as done.
  cartao.Rota("PUT /orders/ON1/capture", {200, R"({"status":1})"});
  const std::size_t linhas = Historico().size();
  EXPECT_EQ(Opera(&TCieloCheckout::CapturarTransacao, "500"),
            "Erro ao capturar a transação: Transação em processamento");
  EXPECT_EQ(Historico().size(), linhas);
}

TEST_F(CieloTest, ADisabledResourceSendsAndStoresNothingAndADeletionSaysTheLinkIsStillLive) {
  // A resource is enabled by its row, so deleting the rows switches both operations off.
  host->Execute("DELETE FROM TORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO IN ('ExcluirLinkPagamento', 'CriarLinkPagamento')");
  // Other operations answer "OK" when switched off, but a deletion must not look done while the
  // link can still be paid, so it returns a text of its own.
  EXPECT_EQ(Opera(&TCieloCheckout::ExcluirLinkPagamento, "500"), kExclusaoLinkNaoHabilitada);
  EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento, "500"), "OK");
  // An API without address enables nothing.
  host->Execute("UPDATE TORVA_MAT.INTEGRACAO_API SET URL = NULL");
  EXPECT_EQ(Opera(&TCieloCheckout::ConsultarLinkPagamento, "500"), "OK");
  // The "OK" results above changed nothing: the order is as SetUp left it and the server saw no
  // request.
  EXPECT_EQ(Pedido(), "L1||ON1|A|P");
  EXPECT_EQ(Historico().size(), 0u);
  EXPECT_EQ(cartao.Vistos().size(), 0u);
}

TEST_F(CieloTest, ARepliesBlockWritesAllOrNothing) {
  cartao.Rota("POST /links", {201, kLink});
  // The block's last step (the notice of the new link) fails: the order keeps its link and
  // state, and the history has no row.
  falha = [](db::Session& s) {
    // The failure hits the operation's own session, the one that writes the reply. Arming it on
    // host would not reach that connection.
    s.FailOnText("INTO TORVA_VEN.NOTIFICACAO_LINK_PGTO", 1400, "ORA-01400: cannot insert NULL");
  };
  // The link was created at the server, but storing it failed, so the database error must come
  // back in the result instead of "OK".
  const std::string r = Opera(&TCieloCheckout::CriarLinkPagamento, "500");
  EXPECT_NE(r.find("ORA-01400"), std::string::npos) << r;
  EXPECT_EQ(Pedido(), "L1||ON1|A|P");
  EXPECT_EQ(Historico().size(), 0u);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TORVA_VEN.NOTIFICACAO_LINK_PGTO"), "0");
  // The call itself is in the log.
  EXPECT_EQ(Log().size(), 1u);

  // A log that fails at any of its statements writes none of them and the call goes on.
  for (const char* tabela : {"TORVA_MAT.INTEGRACAO_LOG", "TORVA_MAT.INTEGRACAO_RECURSO"}) {
    SCOPED_TRACE(tabela);
    // Cleared so that the count below shows whether the logging wrote a message in spite of the
    // failure.
    host->Execute("UPDATE TORVA_MAT.INTEGRACAO_RECURSO SET ULTIMA_MENSAGEM = NULL");
    // Assigning falha replaces the notice failure from above, so creating the link now succeeds
    // and just the logging breaks. The failure is armed on the log row's update in one pass and on
    // the resource's update in the other.
    falha = [tabela](db::Session& s) {
      s.FailOnText(std::string("update ") + tabela, 1, "ORA-00001: unique constraint violated");
    };
    EXPECT_EQ(Opera(&TCieloCheckout::CriarLinkPagamento, "500"), "OK");
    // The one row is from the first call. A new row would mean that part of the failed log had
    // been kept.
    EXPECT_EQ(Log().size(), 1u);
    // COUNT of a column skips nulls, so 0 means that no resource received a message.
    EXPECT_EQ(Valor("SELECT COUNT(ULTIMA_MENSAGEM) FROM TORVA_MAT.INTEGRACAO_RECURSO"), "0");
  }
}

TEST_F(CieloTest, NoSecretReachesTheLogOrAResult) {
  // Here expires_in is a number, while the earlier replies send it as a string; both forms have to
  // work.
  cartao.Rota("POST /token", {200, R"({"access_token":"tok-renovado","expires_in":60})"});
  // An error is provoked because its reply is copied into both the result and the log, the places
  // searched below.
  cartao.Rota("GET /links/L1", {500, "erro interno"});
  host->Execute("UPDATE TORVA_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = NULL");
  const std::string r = Opera(&TCieloCheckout::ConsultarLinkPagamento, "500");
  std::string tudo = r;
  for (const std::string& l :
       Linhas("SELECT IDENTIFICADOR || SITUACAO || JSON_ENVIO || JSON_RETORNO || MENSAGEM_RETORNO FROM TORVA_MAT.INTEGRACAO_LOG"))
    tudo += l;
  // Both the stored token and the renewed one are looked for, along with the API's password. The
  // failure message names the text that was found.
  for (const char* segredo : {"segredo-api", "tok-renovado", "tok-vigente", kSenhaPapel, "vendas1"})
    EXPECT_EQ(tudo.find(segredo), std::string::npos) << segredo;
}

TEST_F(CieloTest, AResourceOfAnotherApiIsNeitherEnabledNorLogged) {
  TBrivantaCheckoutConn* conn = rtl::Create<TBrivantaCheckoutConn>(&app);
  EXPECT_FALSE(conn->RecursoHabilitado("1", "SoDaOutra"));
  // Resource names match regardless of case, but just within the given API.
  EXPECT_TRUE(conn->RecursoHabilitado("1", "criarlinkpagamento"));
  // For a name that the API does not have, the name itself comes back; for a known one, its path.
  EXPECT_EQ(conn->RetornaNomeServico("1", "SoDaOutra"), "SoDaOutra");
  EXPECT_EQ(conn->RetornaNomeServico("1", "CRIARLINKPAGAMENTO"), "links");
  cartao.Rota("GET /links/123", {200, "{}"});
  int status = 0;
  std::string json;
  // The request is sent even though SoDaOutra is not a resource of API 1; what is missing is the
  // log row. The id 123 becomes the last part of the path.
  EXPECT_EQ(conn->RequestJson("1", "G", "links", "SoDaOutra", "9", net::Json::object(), "123", status, json, "G",
                              TAutenticacao::OAUTH2, false, true),
            "OK");
  EXPECT_EQ(status, 200);
  EXPECT_EQ(cartao.Vistos().back().caminho, "/links/123");
  EXPECT_EQ(conn->RequestJson("1", "G", "links", "", "9", net::Json::object(), "123", status, json, "G",
                              TAutenticacao::OAUTH2, false, true),
            "OK");
  EXPECT_EQ(Log().size(), 0u);
  // No address for the API: status 500 and the error object, which is logged.
  EXPECT_EQ(conn->RequestJson("7", "X", "links", "CriarLinkPagamento", "9", net::Json::object(), "", status, json, "X",
                              TAutenticacao::OAUTH2, false, true),
            R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})");
  // No request was made, so the 500 is set by the call itself. It differs from the "404" in the
  // error object, which json and the result both hold.
  EXPECT_EQ(status, 500);
  EXPECT_EQ(json, R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})");
  EXPECT_EQ(Log().size(), 0u) << "API 7 has no such resource";
  EXPECT_EQ(conn->RetornaOperacao("D"), "delete");
  EXPECT_EQ(conn->RetornaOperacao("I"), "insert");
  // "G" gives "update" although RequestJson uses the same letter for a lookup.
  EXPECT_EQ(conn->RetornaOperacao("G"), "update");
  // The id is passed as text and comes out as a floating-point number, hence 12.0.
  EXPECT_EQ(conn->RetornaHeadJson("NF", "I", "12").dump(), R"({"documento":"NF","operacao":"I","id_integracao":12.0})");
  conn->Free();
}

// The first non-empty value met on the way down wins; a field that is missing gives an empty
// string.
TEST(CieloJson, getCamposJsonStringWalksDepthFirst) {
  rtl::Unowned<TCieloCheckout> c = TFabricaCieloCheckout{}();
  struct Caso {
    const char* json;
    const char* chave;
    const char* valor;
  };
  // Keys are compared without regard to case or surrounding spaces, and numbers and booleans come
  // back as text. An empty k inside a does not end the search, so the outer "depois" is found. An
  // array of plain text, an array at the top and text that is no JSON each give an empty string
  // rather than an exception. A character outside ASCII becomes a single "?".
  for (const Caso& k : {
           Caso{R"({"productId":"p","orders":[{"orderNumber":"ON7","payment":{"status":"PAID"}}]})", "ORDERNUMBER", "ON7"},
           Caso{R"({"a":{"b":{" Chave ":12.5}}})", "chave", "12.5"},
           Caso{R"({"x":true})", "x", "true"},
           Caso{R"({"a":{"k":""},"k":"depois"})", "k", "depois"},
           Caso{R"({"lista":["texto"],"k":"v"})", "k", ""},
           Caso{R"({"nome":"São Paulo"})", "nome", "S?o Paulo"},
           Caso{R"([{"k":"v"}])", "k", ""},
           Caso{"não é json", "k", ""},
       }) {
    SCOPED_TRACE(k.json);
    EXPECT_EQ(c->getCamposJsonString(k.json, k.chave), k.valor);
  }
}

TEST(CieloStatus, StatusTextsMapToTheirCodes) {
  struct Caso {
    const char* texto;
    int codigo;
  };
  // Portuguese and English texts share one code, and 0 stands for unknown or empty. Case is
  // ignored for plain letters, but the accented letter is not folded: "NÃO FINALIZADO" gives 6
  // while "Não Finalizado" gives 0.
  for (const Caso& k : {Caso{"Pending", 1}, Caso{"PAGO", 2}, Caso{"Paid", 2}, Caso{"denied", 3}, Caso{"Expirado", 4},
                        Caso{"voided", 5}, Caso{"Anulado", 5}, Caso{"NOT FINISHED", 6}, Caso{"NÃO FINALIZADO", 6},
                        Caso{"Não Finalizado", 0}, Caso{"authorized", 7}, Caso{"Chargeback", 8}, Caso{"", 0},
                        Caso{"outro", 0}})
    EXPECT_EQ(TCieloCheckout::RetornaCodigoStatus(k.texto), k.codigo) << k.texto;
}

}  // namespace
}  // namespace orv::services::test
