// End to end through the host: erp-host runs the built orvalis on the demo database and the
// user cancels the card order 1003 against a card server on loopback that the test starts
// (the link's payment is voided, the link deleted, both recorded), then opens the order and its
// card-transaction history.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/libraries/erp_host_fixture.h"
#include "tests/services/servicos_fixture.h"

namespace orv::services::test {
namespace {

std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return "<popen failed>";
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  const int rc = pclose(p);
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class PontaAPonta : public ::testing::Test {
 protected:
  void SetUp() override {
    // The deployment's role password, which the database gets at its creation and the
    // library's own connections send.
    setenv("ORV_TORVA_ROLE_PASSWORD", "papel-da-planta", 1);
    dir = std::filesystem::temp_directory_path() / ("orv_servicos_e2e_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // On a test server the demo database is a copy of one built once per cluster.
    if (db::OnServer()) {
      db = libraries::test::Palavra(db::FreshServerDatabase(erp::test::Modelo(true) + "_servicos", [](const std::string& uri) {
        libraries::test::IniciaDemoComPapel(uri, "papel-da-planta");
      }));
      return;
    }
    db = (dir / "erp.db").string();
    int status = 0;
    const std::string out = Shell(std::string(ORV_ERP_HOST) + " init " + db + " --demo", &status);
    ASSERT_EQ(status, 0) << out;
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    unsetenv("ORV_TORVA_ROLE_PASSWORD");
  }
  std::string Sql(const std::string& statement) {
    int status = 0;
    const std::string out = Shell(std::string(ORV_ERP_HOST) + " sql " + db + " \"" + statement + "\"", &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  std::filesystem::path dir;
  std::string db;  // as a word of the shell
};

TEST_F(PontaAPonta, CancellingACardOrderVoidsItsPaymentDeletesItsLinkAndTheHistoryShowsIt) {
  // The card server, and the database pointed at it.
  auto servidor = [this](ServidorScriptado& cartao) {
    // The payment was made before the day the tests stand on: the history lists it by its
    // time, then by its event's, and the void may be written in the same second as the query.
    cartao.Rota("GET /links/lnk-1003/payments",
                {200, R"({"productId":"p-1003","orders":[{"orderNumber":"ON-1003","payment":{"createdDate":"2026-12-02T10:00:00Z","status":"AUTHORIZED","price":45520}}]})"});
    cartao.Rota("PUT /orders/ON-1003/void", {200, R"({"status":5})"});
    cartao.Rota("DELETE /links/lnk-1003", {204, ""});
    Sql("UPDATE TORVA_MAT.INTEGRACAO_API SET URL = '" + cartao.Url() +
        "', TOKEN = 'tok-demo', VALIDADE_TOKEN = SYSDATE + 1 WHERE ID_INTEGRACAO_API = 1");
  };
  ServidorScriptado cartao;
  servidor(cartao);

  const std::string script = (dir / "script.txt").string();
  std::ofstream(script) << "# the user cancels the card order 1003\n"
                           "form F_DigitacaoPedido\n"
                           "click B_Localiza\n"
                           "cell view_Pedido 3\n"
                           "click B_Cancela\n"
                           "answer Yes\n"
                           "form F_DigitacaoPedidoCancelamento\n"
                           "select cmbMotivo Desistencia do cliente\n"
                           "click btnConfirmar\n"
                           "# then opens the order and its card-transaction history\n"
                           "click B_Altera\n"
                           "form F_DigitacaoPedidoDetalhe\n"
                           "click btnSituacaoPagamento\n"
                           "form F_HistoricoTransacaoPagamento\n"
                           "show\n"
                           "click B_Sair\n"
                           "click B_Sair\n"
                           "click B_Sair\n";
  // The host hands over its own database, user and password: no --handover.
  // In the tests' second round the run plays in windows too, against a card server of its own.
  // A server's database is not in the folder: the windows' round is the embedded engine's.
  int status = 0;
  const std::string comando = "printf 'vendas1-demo\\n' | " + std::string(ORV_ERP_HOST) + " run " + db + " --library " +
                              ORV_LIB_ORVALIS + " --user VENDAS1 --password-stdin --call Ex_F_DigitacaoPedido --modal --script " +
                              script;
  const std::string out = db::OnServer() ? Shell(comando, &status)
                                         : libraries::test::EmDuasRodadas(dir, comando, status,
                                                                          [&](const std::string& janela, int& gui_status) {
                                                                            ServidorScriptado outro;
                                                                            servidor(outro);
                                                                            return Shell(janela, &gui_status);
                                                                          });
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("failure"), std::string::npos) << out;
  EXPECT_EQ(out.find("vendas1-demo"), std::string::npos);
  EXPECT_EQ(out.find("tok-demo"), std::string::npos);
  EXPECT_EQ(out.find("papel-da-planta"), std::string::npos);

  const std::vector<Visto> v = cartao.Vistos();
  ASSERT_EQ(v.size(), 3u) << out;
  EXPECT_EQ(v[0].metodo + " " + v[0].caminho, "GET /links/lnk-1003/payments");
  EXPECT_EQ(v[1].metodo + " " + v[1].caminho, "PUT /orders/ON-1003/void");
  EXPECT_EQ(v[2].metodo + " " + v[2].caminho, "DELETE /links/lnk-1003");
  for (const Visto& x : v) EXPECT_EQ(x.autorizacao, "Bearer tok-demo");

  EXPECT_EQ(Sql("SELECT SITUACAO, CARTAO_SITUACAO, ID_LINK, ORDER_NUMBER_LINK FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1003"),
            "SITUACAO\tCARTAO_SITUACAO\tID_LINK\tORDER_NUMBER_LINK\nC\tC\t\tON-1003\n");
  // The history as the history window lists it: the link, the authorised payment, the void
  // and the link's deletion.
  EXPECT_EQ(Sql("SELECT H.OPERACAO, H.STATUS FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO H, TORVA_VEN.PEDIDO P"
                " WHERE P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO AND P.NUMERO_PEDIDO = 1003"
                " ORDER BY H.ID_HISTORICO_TRANSACAO_CARTAO"),
            "OPERACAO\tSTATUS\nA\t1\nP\t7\nC\t5\nC\t5\n");
  // The history window as the user saw it, oldest first, in words.
  const std::size_t janela = out.find("form F_HistoricoTransacaoPagamento (now)");
  ASSERT_NE(janela, std::string::npos) << out;
  // The grid's rows: the lines after the column titles, up to the form's next component.
  std::vector<std::string> linhas;
  std::size_t p = out.find("| Operação |", janela);
  ASSERT_NE(p, std::string::npos) << out.substr(janela);
  for (p = out.find('\n', p) + 1; p < out.size(); p = out.find('\n', p) + 1) {
    const std::string l = out.substr(p, out.find('\n', p) - p);
    const std::size_t inicio = l.find_first_not_of(" >");
    if (inicio == std::string::npos || l[inicio] != '|') break;
    linhas.push_back(l.substr(inicio));
  }
  ASSERT_EQ(linhas.size(), 4u) << out.substr(janela);
  const char* esperadas[][2] = {{"Pré-Autorização Crédito", "Pendente"}, {"Consulta Pré-Autorização", "Autorizado"},
                                {"Cancelamento", "Cancelado"}, {"Cancelamento", "Cancelado"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(linhas[i].rfind(std::string("| ") + esperadas[i][0] + " |", 0), 0u) << linhas[i];
    EXPECT_NE(linhas[i].find(std::string("| ") + esperadas[i][1] + " |"), std::string::npos) << linhas[i];
  }
  EXPECT_NE(linhas[1].find("| 455.20 |"), std::string::npos) << linhas[1];
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM TORVA_MAT.INTEGRACAO_LOG WHERE SITUACAO = 'Integração Concluida'"),
            "COUNT(*)\n3\n");
}

// Without the deployment's role password the card client's connection says which setting is
// missing (on a server the host's own session says it first: it needs the role too); a wrong
// password stops the run before the library loads.
TEST_F(PontaAPonta, TheHostsHandOverNeedsTheRightPasswordAndTheRoleSetting) {
  const std::string script = (dir / "script.txt").string();
  std::ofstream(script) << "form F_DigitacaoPedido\nclick B_Localiza\ncell view_Pedido 3\nclick B_Cancela\nanswer Yes\n"
                           "form F_DigitacaoPedidoCancelamento\nselect cmbMotivo Desistencia do cliente\n"
                           "click btnConfirmar\n";
  const std::string run = std::string(ORV_ERP_HOST) + " run " + db + " --library " + ORV_LIB_ORVALIS +
                          " --user VENDAS1 --password-stdin --call Ex_F_DigitacaoPedido --modal --script " + script;
  int status = 0;
  std::string out = Shell("printf 'errada\\n' | " + run, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("ORA-01017"), std::string::npos) << out;
  EXPECT_EQ(out.find("DBSync"), std::string::npos) << out;

  out = Shell("printf 'vendas1-demo\\n' | env -u ORV_TORVA_ROLE_PASSWORD " + run, &status);
  EXPECT_NE(out.find(db::OnServer() ? "erp-host: ORV_TORVA_ROLE_PASSWORD is not set" : "a configuração ORV_TORVA_ROLE_PASSWORD"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("ORA-01031"), std::string::npos) << out;
  EXPECT_EQ(Sql("SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE NUMERO_PEDIDO = 1003"), "SITUACAO\nA\n");
}

}  // namespace
}  // namespace orv::services::test
