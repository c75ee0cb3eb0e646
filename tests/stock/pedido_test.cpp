// The order drill-down from the stock screen into orvalis_2's own sales-order screens (the
// hidden order list narrowed to one order, its change button, the order-detail form run
// modally), the refusals, the change check with the refresh and the stock job, and the client
// details. The order-detail form is still a frame: what the user changes in it is written to
// the database inside its modal run, as its save would.

#include <gtest/gtest.h>

#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "stock/U_ConsultaPedidosDetalheCliente.h"
#include "tests/stock/fixture/tela_fixture.h"

namespace orv::stock::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

class PedidoTest : public TelaFixture {
 protected:
  void SetUp() override {
    TelaFixture::SetUp();
    Abre();
  }
  // Focuses the order row of the product's order grid.
  void Foca(ScriptedUser& user, int produto, const std::string& numero) {
    user.On(*tela).ClickCell("DBTVConsulta", LinhaProduto(produto, 1));
    const std::vector<std::string> pedidos = Pedidos();
    const auto at = std::find(pedidos.begin(), pedidos.end(), numero);
    ASSERT_NE(at, pedidos.end()) << numero;
    user.On(*tela).ClickCell("DBTVConsultaDetalhe", static_cast<int>(at - pedidos.begin()));
  }
  int ListasVivas() {
    int n = 0;
    for (int i = 0; i < tela->ComponentCount(); ++i) n += tela->Components(i)->Is<orders::TF_DigitacaoPedido>();
    return n;
  }
  // Whether the job ran since its 06:30 run of the fixture.
  bool JobRodou() {
    return Um("SELECT COUNT(*) FROM SYS.DBA_JOBS WHERE JOB = 41 AND LAST_DATE > "
              "TO_DATE('20/04/2026 06:30:00', 'DD/MM/YYYY HH24:MI:SS')") == "1";
  }
  int leituras_pedidos = 0;
  void ContaLeituras() {
    data::TDataSetNotifyEvent antes = tela->Q_ConsultaDetalhe->AfterOpen;
    tela->Q_ConsultaDetalhe->AfterOpen = [this, antes](data::TDataSet& d) {
      ++leituras_pedidos;
      antes(d);
    };
  }
};

TEST_F(PedidoTest, AChangedOrderIsReadAgainWithTheStockJobAndTheFocusComesBack) {
  ScriptedUser user(app);
  Foca(user, 1001, "9001");
  ContaLeituras();
  user.ExpectForm("F_DigitacaoPedidoDetalhe", [this](FormUser& f) {
    // The list the stock screen made: one order, opened for change from the stock consultation.
    ASSERT_NE(orders::F_DigitacaoPedido, nullptr);
    EXPECT_FALSE(orders::F_DigitacaoPedido->Visible());
    EXPECT_EQ(orders::F_DigitacaoPedido->origem, "CA");
    EXPECT_EQ(orders::F_DigitacaoPedido->MainTable->RecordCount(), 1);
    EXPECT_EQ(f.Get<TDBText>("DBText_NumeroPedido").Caption, "9001");
    host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 12 WHERE SEQUENCIAL_ITEM_PEDIDO = 9011");
    f.Click("B_Sair");
  });
  user.On(*tela).Click("B_DetalhePedido");
  user.VerifyDone();
  EXPECT_GE(leituras_pedidos, 1) << "the order grid read again";
  EXPECT_EQ(tela->Q_ConsultaDetalhe->FieldByName("NUMERO_PEDIDO").AsString(), "9001") << "the focus came back";
  EXPECT_EQ(tela->Q_ConsultaDetalhe->FieldByName("VALOR_TOTAL").AsString(), "432") << "12 x 1.2 x 30";
  EXPECT_EQ(tela->Q_Consulta->FieldByName("CODIGO_PRODUTO").AsString(), "1001");
  EXPECT_TRUE(JobRodou()) << "the stock is not kept on line";
  ASSERT_TRUE(tela->LayoutConsulta) << "kept until the next search";
  // Both forms are released once the click is handled.
  app.ProcessMessages();
  EXPECT_EQ(ListasVivas(), 0);
  EXPECT_EQ(orders::F_DigitacaoPedido, nullptr);
  EXPECT_EQ(orders::F_DigitacaoPedidoDetalhe, nullptr);
  // The menu item does the same.
  user.ExpectForm("F_DigitacaoPedidoDetalhe", [](FormUser& f) { f.Click("B_Sair"); });
  user.On(*tela).ChooseMenu("DetalhesPedido1");
  user.VerifyDone();
}

TEST_F(PedidoTest, AnUnchangedOrderRunsNoJobAndIsNotReadAgain) {
  ScriptedUser user(app);
  Foca(user, 1001, "9001");
  ContaLeituras();
  user.ExpectForm("F_DigitacaoPedidoDetalhe", [](FormUser& f) { f.Click("B_Sair"); });
  user.On(*tela).Click("B_DetalhePedido");
  EXPECT_EQ(leituras_pedidos, 0);
  EXPECT_FALSE(JobRodou());
}

TEST_F(PedidoTest, ACancelledOrderIsAChangeAndLeavesTheGrid) {
  host->Execute("UPDATE TORVA.CONFIG_TORVA SET ESTOQUE_ON_LINE = 1");
  ScriptedUser user(app);
  Foca(user, 1001, "9001");
  user.ExpectForm("F_DigitacaoPedidoDetalhe", [this](FormUser& f) {
    host->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 901");
    f.Click("B_Sair");
  });
  user.On(*tela).Click("B_DetalhePedido");
  EXPECT_EQ(Pedidos(), (std::vector<std::string>{"9002"}));
  EXPECT_FALSE(JobRodou()) << "stock kept on line";
}

TEST_F(PedidoTest, TheJobsFailureIsToldAfterTheGridShowsTheChange) {
  host->Execute("DELETE FROM SYS.DBA_JOBS");
  ScriptedUser user(app);
  Foca(user, 1001, "9001");
  user.ExpectForm("F_DigitacaoPedidoDetalhe", [this](FormUser& f) {
        host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 12 WHERE SEQUENCIAL_ITEM_PEDIDO = 9011");
        f.Click("B_Sair");
      })
      .ExpectForm("F_Erro", [](FormUser& f) { f.Click("SpeedButton1"); });
  user.On(*tela).Click("B_DetalhePedido");
  user.VerifyDone();
  EXPECT_EQ(tela->Q_ConsultaDetalhe->FieldByName("VALOR_TOTAL").AsString(), "432");
}

TEST_F(PedidoTest, Refusals) {
  ScriptedUser user(app);
  // A sales-team order the user does not see in the order list.
  Foca(user, 1004, "9005");
  user.ExpectBox(BoxMatch{"Este pedido não pode ser exibido. O Funcionário não pertence a Equipe de vendas ou não tem "
                          "permissão para visualizar os pedidos da equipe.\rVerifique no cadastro da Equipe de Vendas "
                          "10 - Equipe Varejo na aba Usuários",
                          false, mtWarning, "Atenção"},
                 mrOk);
  user.On(*tela).Click("B_DetalhePedido");
  user.VerifyDone();
  app.ProcessMessages();
  EXPECT_EQ(ListasVivas(), 0) << "the list is released after a refusal too";
  // No right to change dispatched orders: nothing is created.
  host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 0 WHERE USERNAME = 'TESTE'");
  user.ExpectBox(BoxMatch{"Este pedido não pode ser exibido. O Funcionário não tem permissão para Alterar Pedidos "
                          "enviados para Expedição. Verifique as permissões no cadastro de Entidade - Funcionário",
                          false, mtWarning, "Atenção"},
                 mrOk);
  user.On(*tela).Click("B_DetalhePedido");
  user.VerifyDone();
  EXPECT_EQ(ListasVivas(), 0);
  host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 1 WHERE USERNAME = 'TESTE'");
  // An order the list leaves out (an export order) although the user may view orders:
  // refused, not opened on an empty list.
  host->Execute("INSERT INTO TORVA_VEN.CONTAINER (SEQUENCIAL_CONTAINER, SEQUENCIAL_PEDIDO) VALUES (908, 908)");
  Foca(user, 1004, "9008");
  user.ExpectBox(BoxMatch{"Este pedido não pode ser exibido. O pedido não está disponível na Digitação de Pedidos.",
                          false, mtWarning, "Atenção"},
                 mrOk);
  user.On(*tela).Click("B_DetalhePedido");
  user.VerifyDone();
  // An empty order grid: the menu item refuses too.
  tela->Memo1->SetText("");
  user.On(*tela).Select("RG_BaseEstoque", "Cota de Estoque");
  ASSERT_TRUE(Pedidos().empty());
  user.ExpectBox(BoxMatch{"Nenhum pedido selecionado para exibir os detalhes.", false, mtWarning, "Atenção"}, mrOk);
  user.On(*tela).ChooseMenu("DetalhesPedido1");
  user.VerifyDone();
}

TEST_F(PedidoTest, OnlyAMeatPackerOpensOrders) {
  host->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(2); END;");
  ScriptedUser user(app);  // nothing may appear
  tela->Q_ConsultaDetalhe->First();
  tela->B_DetalhePedido->Click();
  EXPECT_TRUE(user.Log().empty());
  EXPECT_EQ(ListasVivas(), 0);
}

TEST_F(PedidoTest, TheClientsNameShowsItsDetails) {
  ScriptedUser user(app);
  Foca(user, 1001, "9001");
  user.ExpectForm("F_ConsultaPedidosDetalheCliente", [](FormUser& f) {
    auto texto = [&](const char* nome) { return f.Get<TDBText>(nome).Caption; };
    EXPECT_EQ(f.Form().Caption, "Detalhes do Cliente");
    EXPECT_EQ(texto("DBTextContato"), "Ana Compras");
    EXPECT_EQ(texto("DBTextEmail"), "compras@bompreco.com.br");
    EXPECT_EQ(texto("DBTextEndereco"), "Rua das Flores 100");
    EXPECT_EQ(texto("DBTextBairro"), "Centro");
    EXPECT_EQ(texto("DBTextCidade"), "Sao Paulo");
    EXPECT_EQ(texto("DBTextUF"), "SP");
    EXPECT_EQ(texto("DBTextCep"), "01001-000");
    EXPECT_EQ(texto("DBTextFone"), "(11) 3333-4444");
    EXPECT_EQ(texto("DBTextFax"), "(11) 3333-4400");
    EXPECT_EQ(f.Get<TLabel>("LabelContato").Caption, "Contato");
    f.Press(VK_ESCAPE);
  });
  user.On(*tela).ClickCell("DBTVConsultaDetalhe", 1, "RAZAO_SOCIAL_CLIENTE");
  user.VerifyDone();
  app.ProcessMessages();
  EXPECT_EQ(F_ConsultaPedidosDetalheCliente, nullptr);
}

}  // namespace
}  // namespace orv::stock::test
