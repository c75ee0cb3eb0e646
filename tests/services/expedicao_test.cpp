// The dispatch taxpayer check over a load list against an NF-e manager on loopback, and the
// second-user release of the orders that could not be consulted.

#include <gtest/gtest.h>

#include "platform/ui/testing/scripted_user.h"
#include "services/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "tests/services/servicos_fixture.h"

namespace orv::services::test {
namespace {

using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// Builds the manager's answer for a registered taxpayer. In these tests a cSit of "1" ends as
// HABILITADO and "0" as BLOQUEADO; the surrounding cStat 111 is the same for both.
std::string Resposta111(const std::string& csit) {
  return "<retConsCad><cStat>111</cStat><xMotivo>ok</xMotivo><infCad><UF>SP</UF><cSit>" + csit +
         "</cSit><xNome>X</xNome></infCad></retConsCad>";
}

// Seeds load lists 10 to 13 so that each tests a different selection rule, and gives every order
// of list 10 a client with its own outcome. Tests run the check through Verifica, then read the
// form's fields, the database and the requests the manager saw. The expected tables depend on this
// seed, so a changed order, client or category here changes them too.
class ExpedicaoTest : public ServicosFixture {
 protected:
  // The base SetUp comes first because everything below writes through host.
  void SetUp() override {
    ServicosFixture::SetUp();
    erp::CreateAccount(*host, "GERENTE", "gerente", 1000);
    erp::CreateAccount(*host, "VENDAS2", "vendas2", 1000);
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) VALUES ('GERENTE', 1)");
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) VALUES ('VENDAS1', 1)");
    // VENDAS2 has a valid password but no release right, which separates a refused permission from
    // a failed login.
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) VALUES ('VENDAS2', 0)");
    host->Execute("INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigo', '11222333000144')");
    host->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
    // The port is known only at run time, so the parameters row is written from the running
    // server. The manager member exists before SetUp, so its port can be read here.
    host->Execute("INSERT INTO TORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA) VALUES (1, '127.0.0.1', '" +
                  std::to_string(manager.servidor.port()) + "')");
    host->Execute("INSERT INTO TORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (1, 'Venda')");
    // A 0 in CONSULTA_SIT_CLIENTE_SEFAZ keeps the orders of category 2 out of the check. Category
    // 1 does not set the column, and its orders are checked.
    host->Execute("INSERT INTO TORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CONSULTA_SIT_CLIENTE_SEFAZ)"
                  " VALUES (2, 'Bonificacao', 0)");
    struct Cliente {
      int codigo;
      const char* tipo;
      const char* cgc;
      const char* nome;
    };
    // The CGC values are markers, not real numbers: the route below recognises a client by them.
    // Client 20 is the only one of TIPO_PESSOA 'F'; it ends as HABILITADO without an occurrence,
    // so without a lookup.
    for (const Cliente& c : {Cliente{1234, "J", "C1234", "BOM PRECO SUPERMERCADOS LTDA"}, Cliente{20, "F", "C20", "JOSE"},
                             Cliente{30, "J", "C30", "BLOQUEADO"}, Cliente{40, "J", "C40", "INATIVO"},
                             Cliente{50, "J", "C50", "SEM RESPOSTA"}, Cliente{60, "J", "C60", "NAO INSCRITO"}})
      host->Execute("INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CGC, UF)"
                    " VALUES (" + std::to_string(c.codigo) + ", 'X', '" + c.nome + "', '" + c.tipo + "', '" + c.cgc +
                    "', 'SP')");
    // Seeded ids start at 900, so a test can pick out the rows written by the check itself with
    // ID_HISTORICO_BLOQUEIO < 900.
    host->Execute("INSERT INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, TIPO, CODIGO_CLIENTE)"
                  " VALUES (900, SYSDATE - 2, 'L', 30)");
    // Same DATA: the higher id is the latest.
    host->Execute("INSERT INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, TIPO, CODIGO_CLIENTE)"
                  " VALUES (901, TRUNC(SYSDATE), 'L', 30)");
    // This row makes client 30 blocked: 901 and 902 share a date, and 902 has the higher id. Were
    // 901 taken as the latest, the client would count as released and be looked up.
    host->Execute("INSERT INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, TIPO, CODIGO_CLIENTE)"
                  " VALUES (902, TRUNC(SYSDATE), 'B', 30)");
    host->Execute("INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, LOCAL_EXPEDICAO) VALUES (10, 'L')");
    host->Execute("INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, LOCAL_EXPEDICAO) VALUES (11, 'L')");
    host->Execute("INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, LOCAL_EXPEDICAO) VALUES (12, 'M')");
    host->Execute("INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, LOCAL_EXPEDICAO) VALUES (13, NULL)");
    // List 10 holds seven orders, six of category 1 and one of category 2, so the check must
    // handle six.
    Pedido(98765, 1234, 10, 1, "L");
    Pedido(98766, 20, 10, 1, "L");
    Pedido(98767, 30, 10, 1, "L");
    Pedido(98768, 40, 10, 1, "L");
    Pedido(98769, 50, 10, 1, "L");
    Pedido(98770, 60, 10, 1, "L");
    Pedido(98771, 1234, 10, 2, "L");
    // The only order of list 11 is of category 2, which leaves that list with nothing to check.
    Pedido(98772, 1234, 11, 2, "L");
    // The two orders of list 12 differ only in their id and shipping place, so the place alone
    // decides which one is selected.
    Pedido(98773, 20, 12, 1, "L");
    Pedido(98774, 20, 12, 1, "M");
    Pedido(98775, 20, 13, 1, "L");
    // The handler picks the reply from the query string. No marker is a prefix of another, so the
    // order of the tests does not matter.
    manager.Rota("GET /ManagerAPIWeb/nfe/conscad", [](const Visto& v) {
      if (v.consulta.find("CNPJConsCad=C1234") != std::string::npos) return Resposta{200, Resposta111("1"), "text/xml"};
      if (v.consulta.find("CNPJConsCad=C40") != std::string::npos) return Resposta{200, Resposta111("0"), "text/xml"};
      if (v.consulta.find("CNPJConsCad=C60") != std::string::npos)
        return Resposta{200, "<retConsCad><cStat>259</cStat><xMotivo>Nao cadastrado</xMotivo></retConsCad>", "text/xml"};
      // Client 50 has no branch above and gets this 500, which stands for a manager that fails to
      // answer.
      return Resposta{500, "<html>erro</html>", "text/html"};
    });
  }
  // Writes the id as both SEQUENCIAL_PEDIDO and NUMERO_PEDIDO, so the number in the shown table
  // and the key in the queries are the same.
  void Pedido(int id, int cliente, int romaneio, int categoria, const char* local) {
    host->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                  " SEQUENCIAL_ROMANEIO, SEQUENCIAL_CATEGORIA_PEDIDO, LOCAL_EXPEDICAO) VALUES (" +
                  std::to_string(id) + ", " + std::to_string(id) + ", 1, " + std::to_string(cliente) + ", " +
                  std::to_string(romaneio) + ", " + std::to_string(categoria) + ", '" + local + "')");
  }
  // Runs the check of a load list as the load-list forms do; the table's lines as shown.
  std::vector<std::string> Verifica(TF_ExpedicaoNovoConsultaClienteSefaz*& f, double romaneio, bool mostra = true) {
    // f refers to the caller's pointer, so the form outlives this call and its fields can be
    // examined. The caller must Free it before passing the same pointer again, because it is
    // overwritten here.
    f = TFabricaExpedicaoConsultaClienteSefaz{}(&app);
    std::vector<std::string> linhas;
    ScriptedUser user(app);
    if (mostra)
      user.ExpectForm("F_ExpedicaoNovoConsultaClienteSefaz", [&](FormUser& u) {
        // The lines are copied while the window is open. Colour becomes a suffix, so one string
        // comparison covers text and colour; a line that is neither red nor green gets none.
        for (const auto& l : f->redtResultado->Lines())
          linhas.push_back(l.Texto + (l.Cor == ui::clRed ? " {red}" : l.Cor == ui::clGreen ? " {green}" : ""));
        u.Click("B_Sair");
      });
    // The expectation has to be registered before this call, since the window opens and closes
    // inside it.
    f->gerenciaConsultaClienteSefaz(romaneio);
    return linhas;
  }
  // Gives the stored status of list 10's orders as "id=status " pairs, with '-' for NULL and a
  // space after the last one too. The sort is on text, which equals numeric order because these
  // ids all have five digits.
  std::string Situacoes() {
    std::string s;
    for (const std::string& l : Linhas("SELECT SEQUENCIAL_PEDIDO || '=' || NVL(SITUACAO_SEFAZ_EXPEDICAO, '-')"
                                       " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 10 ORDER BY 1"))
      s += l + " ";
    return s;
  }

  ServidorScriptado manager;
};

TEST_F(ExpedicaoTest, EachOrderOfTheLoadListIsCheckedAndTheOutcomeWritten) {
  TF_ExpedicaoNovoConsultaClienteSefaz* f = nullptr;
  const std::vector<std::string> linhas = Verifica(f, 10);
  // The client column is 31 characters wide: the code right-aligned in 8, a dash, and 22 of the
  // name. "BOM PRECO SUPERMERCADOS LTDA" is therefore cut after "SUPERMERCADO".
  EXPECT_EQ(linhas, (std::vector<std::string>{
                        "+--------+-------------------------------+-----------------+------------+",
                        "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |",
                        "+--------+-------------------------------+-----------------+------------+",
                        "|   98765|    1234-BOM PRECO SUPERMERCADO| HABILITADO      |     NÃO    | {green}",
                        "|   98766|      20-JOSE                  | HABILITADO      |     NÃO    | {green}",
                        "|   98767|      30-BLOQUEADO             | NAO CONSULTADO  |     SIM    | {red}",
                        "|   98768|      40-INATIVO               | BLOQUEADO       |     SIM    | {red}",
                        "|   98769|      50-SEM RESPOSTA          | NAO CONSULTADO  |     NÃO    |",
                        "|   98770|      60-NAO INSCRITO          | ISENTO          |     NÃO    | {green}",
                        "+--------+-------------------------------+-----------------+------------+"}));
  EXPECT_TRUE(f->bloqueado);
  // The blocked clients' codes, parted by a carriage return: 30 was blocked before the check, 40
  // by it.
  EXPECT_EQ(f->sMsg, "30\r40");
  // Order 98767 also reads NAO CONSULTADO, but its client is blocked and it is not counted; the 1
  // is order 98769.
  EXPECT_EQ(f->qtdeNaoConsultado, 1) << "the manager's failure counts as not consulted";
  EXPECT_EQ(f->barraProgressoConsulta->Position, 6);
  EXPECT_EQ(f->lblConsultandoRomaneio->Caption, "Consultando o Romaneio... 10");
  f->Free();
  // ISENTO is stored as H, like HABILITADO. The order of the already blocked client 30 keeps its
  // NULL, and so does 98771, which was not selected.
  EXPECT_EQ(Situacoes(), "98765=H 98766=H 98767=- 98768=B 98769=N 98770=H 98771=- ");
  // Occurrences for the consulted clients only, with the reply as a file.
  EXPECT_EQ(Linhas("SELECT CODIGO_CLIENTE, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO,"
                   " CASE WHEN NOME_ARQUIVO LIKE CGC_X || '%.xml' THEN 'arquivo' END"
                   " FROM (SELECT O.*, (SELECT CGC FROM TORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = O.CODIGO_CLIENTE) CGC_X"
                   " FROM TORVA_FIN.OCORRENCIA_CLIENTE O) ORDER BY SEQUENCIAL_OCORRENCIA_CLIENTE"),
            (std::vector<std::string>{
                "1234|Z|0|Consulta Automática Sefaz|VENDAS1|arquivo", "40|Z|0|Consulta Automática Sefaz|VENDAS1|arquivo",
                "50|Z|0|Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão "
                "na Internet.|VENDAS1|",
                "60|Z|0|Consulta Automática Sefaz|VENDAS1|arquivo"}));
  // Only client 40 gets a new block row; client 30, already blocked, does not get a second.
  EXPECT_EQ(Linhas("SELECT CODIGO_CLIENTE, TIPO, MOTIVO, TIPO_MOTIVO, USUARIO FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE"
                   " WHERE ID_HISTORICO_BLOQUEIO < 900"),
            (std::vector<std::string>{"40|B|NEGATIVADO - INATIVO NA SEFAZ|7|VENDAS1"}));

  // The next check finds client 40 blocked already and does not look it up again.
  const std::size_t consultas = manager.Vistos().size();
  const std::vector<std::string> de_novo = Verifica(f, 10);
  // Index 6 is the fourth order, after three heading lines. It read BLOQUEADO in the first run;
  // now the block written then is found first, so there is no lookup.
  EXPECT_EQ(de_novo[6], "|   98768|      40-INATIVO               | NAO CONSULTADO  |     SIM    | {red}");
  EXPECT_EQ(manager.Vistos().size(), consultas + 1) << "only the client without answer is looked up again; the"
                                                      " others come from the cache";
  f->Free();
}

// Covers three selections: a list without an order to check, one filtered by shipping place, and
// one that opens the window with a message in place of the table.
TEST_F(ExpedicaoTest, WhichOrdersAreChecked) {
  TF_ExpedicaoNovoConsultaClienteSefaz* f = nullptr;
  // No order asks for the check: nothing is shown.
  EXPECT_TRUE(Verifica(f, 11, false).empty());
  EXPECT_FALSE(f->bloqueado);
  EXPECT_EQ(f->qtdeNaoConsultado, 0);
  f->Free();
  // Shipped from the warehouse 'M': only its orders shipped from 'L'.
  const std::vector<std::string> m = Verifica(f, 12);
  // Three heading lines, one order and the closing line make five. The assert also guards the
  // access to m[3].
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[3].rfind("|   98773|", 0), 0u) << m[3];
  f->Free();
  // No shipping place: the gate opens but no order is selected.
  EXPECT_EQ(Verifica(f, 13), (std::vector<std::string>{"NÃO EXISTEM PEDIDOS PARA CONSULTAR"}));
  f->Free();
}

TEST_F(ExpedicaoTest, AFailureOfOneOrdersWritesLeavesItAsItWasAndTheCheckGoesOn) {
  // Of list 10's clients only 40 needs a new block row, so the failure strikes order 98768 alone.
  host->FailOnText("INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE", 1, "ORA-00001: unique constraint violated");
  TF_ExpedicaoNovoConsultaClienteSefaz* f = nullptr;
  const std::vector<std::string> linhas = Verifica(f, 10);
  host->ClearFailures();
  EXPECT_EQ(linhas[6], "***ERRO NA CONSULTA A SEFAZ*** {red}");
  // The error line takes the place of the order's line: three heading lines, six orders and the
  // closing line still make ten.
  EXPECT_EQ(linhas.size(), 10u);
  f->Free();
  // Same as after an undisturbed check, except that 98768 stays NULL instead of B. With no
  // occurrence for client 40 either, none of the order's writes is left half done.
  EXPECT_EQ(Situacoes(), "98765=H 98766=H 98767=- 98768=- 98769=N 98770=H 98771=- ");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TORVA_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = 40"), "0");
}

TEST_F(ExpedicaoTest, OnlyAnAccountWithTheRightReleasesTheOrdersNotConsulted) {
  TF_ExpedicaoNovoConsultaClienteSefaz* f = TFabricaExpedicaoConsultaClienteSefaz{}(&app);
  ScriptedUser user(app);
  // A wrong password may be tried again; the right one releases.
  user.ExpectForm("F_ExpedicaoLogin", [&](FormUser& u) {
    // The login opens with the session's user filled in, so the second user has to replace it.
    EXPECT_EQ(u.Get<ui::TEdit>("Usuario").Text(), "VENDAS1");
    u.Type("Usuario", "gerente").Leave();
    u.Type("Senha", "errada").Click("B_OK");
    // The second attempt is typed into the same window: a wrong password shows the box but does
    // not close the login.
    u.Type("Senha", "gerente").Click("B_OK");
  });
  user.ExpectBox("Senha e usuário não combinam !");
  EXPECT_TRUE(f->validarPedidosSemConsulta());

  // A proven account without the right: warned, and the release stops.
  user.ExpectForm("F_ExpedicaoLogin", [&](FormUser& u) { u.Type("Usuario", "VENDAS2").Type("Senha", "vendas2").Click("B_OK"); });
  user.ExpectBox("Usuário sem permissão para Liberar Romaneio");
  // A refusal throws EAbort, while a cancelled login returns false, so a caller has to handle
  // both.
  EXPECT_THROW(f->validarPedidosSemConsulta(), rtl::EAbort);

  // Cancelling the login: no release.
  user.ExpectForm("F_ExpedicaoLogin", [&](FormUser& u) { u.Click("B_Cancela"); });
  EXPECT_FALSE(f->validarPedidosSemConsulta());
  f->Free();
}

}  // namespace
}  // namespace orv::services::test
