// The order-item form opened on new and existing items of open, closed, re-invoiced and
// shipped orders: the control state, the stock boxes, the tabs, the commission edit; saving
// with "&Novo" and "&Grava" through the item's own handlers; the automatic next item; leaving.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "tests/orders/fixture/item_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;

class AberturaItemTest : public ItemFixture {};

// Which of the controls the first table row lists are enabled, as "name=0/1" in order.
std::string Habilitados(TF_DigitacaoPedidoDetalheProduto& p, std::initializer_list<TControl*> cs) {
  std::string r;
  for (TControl* c : cs) r += (r.empty() ? "" : " ") + c->Name() + "=" + (c->Enabled() ? "1" : "0");
  return r;
}

struct CasoEstado {
  const char* nome;
  int pedido;
  int item;                // 0: a new item
  const char* preparo;     // SQL run before the order opens (empty: none)
  // Codigo_Produto B_Produto dbRg AdrockDBRadioGroup2 DBEdit2 DBEdit3 B_Grava. The shipping mode
  // follows the company's lock (none here) on every item, whatever the order's state.
  const char* esperado;
  bool refaturamento;      // pnlRefaturamento shows
};
void PrintTo(const CasoEstado& c, std::ostream* os) { *os << c.nome; }

class EstadoItemTest : public ItemFixture, public ::testing::WithParamInterface<CasoEstado> {};

TEST_P(EstadoItemTest, ControlStateFollowsTheOrderAndTheItem) {
  const CasoEstado& c = GetParam();
  for (std::string_view resto = c.preparo; !resto.empty();) {
    const auto fim = resto.find(';');
    host->Execute(std::string(resto.substr(0, fim)));
    resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
  }
  ScriptedUser user(app);
  Item(user, c.pedido, c.item ? "B_Altera" : "B_Adiciona", c.item, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    EXPECT_EQ(Habilitados(p, {p.Codigo_Produto, p.B_Produto, p.dbRgTipoUnidadeMedida, p.AdrockDBRadioGroup2, p.DBEdit2,
                              p.DBEdit3, p.B_Grava}),
              c.esperado);
    EXPECT_EQ(p.pnlRefaturamento->Visible(), c.refaturamento);
    if (c.refaturamento) EXPECT_EQ(p.edtQtdeExpedido->Enabled(), p.DBEdit2->Enabled());
    EXPECT_TRUE(p.B_Sair->Enabled());
    if (c.item == 0) EXPECT_EQ(p.ActiveControl(), p.Codigo_Produto);
    else if (p.DBEdit2->Enabled()) EXPECT_EQ(p.ActiveControl(), p.DBEdit2);
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EstadoItemTest,
    ::testing::Values(
        CasoEstado{"novo", 2, 0, "",
                   "Codigo_Produto=1 B_Produto=1 dbRgTipoUnidadeMedida=1 AdrockDBRadioGroup2=1 DBEdit2=1 DBEdit3=1 "
                   "B_Grava=1",
                   false},
        CasoEstado{"alterado", 2, 201, "",
                   "Codigo_Produto=0 B_Produto=0 dbRgTipoUnidadeMedida=0 AdrockDBRadioGroup2=1 DBEdit2=1 DBEdit3=1 "
                   "B_Grava=1",
                   false},
        CasoEstado{"fechado", 1, 101, "",
                   "Codigo_Produto=0 B_Produto=0 dbRgTipoUnidadeMedida=0 AdrockDBRadioGroup2=1 DBEdit2=0 DBEdit3=0 "
                   "B_Grava=0",
                   false},
        CasoEstado{"filho", 2, 201, "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 3 WHERE SEQUENCIAL_PEDIDO = 2",
                   "Codigo_Produto=0 B_Produto=0 dbRgTipoUnidadeMedida=0 AdrockDBRadioGroup2=1 DBEdit2=0 DBEdit3=0 "
                   "B_Grava=0",
                   false},
        CasoEstado{"refaturado", 2, 202,
                   "INSERT INTO TORVA_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 5);"
                   "INSERT INTO TORVA_VEN.DEVOLUCAO_PEDIDO_REFATURADO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 2)",
                   "Codigo_Produto=0 B_Produto=0 dbRgTipoUnidadeMedida=0 AdrockDBRadioGroup2=1 DBEdit2=1 DBEdit3=1 "
                   "B_Grava=1",
                   true},
        CasoEstado{"refaturado_travado", 2, 202,
                   "INSERT INTO TORVA_VEN.DEVOLUCAO_PEDIDO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 5);"
                   "INSERT INTO TORVA_VEN.DEVOLUCAO_PEDIDO_REFATURADO (ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 2);"
                   "UPDATE TORVA_VEN.ITEM_PEDIDO SET TRAVA_QTDE_ITEM_REFATURADO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = 202",
                   "Codigo_Produto=0 B_Produto=0 dbRgTipoUnidadeMedida=0 AdrockDBRadioGroup2=1 DBEdit2=0 DBEdit3=1 "
                   "B_Grava=1",
                   true}),
    [](const ::testing::TestParamInfo<CasoEstado>& i) { return std::string(i.param.nome); });

// An existing item's quantity shows to the gram once the form opened on it.
TEST_F(AberturaItemTest, AnExistingItemsQuantityShowsWithThreeDecimals) {
  host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 12 WHERE SEQUENCIAL_ITEM_PEDIDO = 201");
  ScriptedUser user(app);
  Item(user, 2, "B_Altera", 201, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    EXPECT_EQ(p.DBEdit2->Text(), "12.000");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// An item with batches picked for it keeps its criteria, sales order and slaughter destination
// locked, though the order is open; one without has them free.
TEST_F(AberturaItemTest, AnItemWithPickedGoodsKeepsItsCriteriaLocked) {
  host->Execute("UPDATE TORVA_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO' WHERE SEQUENCIAL_PRODUTO = 2");
  for (const auto& [item, livre] : std::vector<std::pair<int, bool>>{{2502, false}, {2501, true}}) {
    SCOPED_TRACE(item);
    ScriptedUser user(app);
    Item(user, 25, "B_Altera", item, [&, livre = livre](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
      for (TControl* c : std::initializer_list<TControl*>{p.DBCheckBox1, p.DBEdit9, p.b_OrdemVenda, p.dbedtDestinoAbate,
                                                          p.btnDestinoAbate, p.B_Adiciona, p.B_Altera, p.B_Exclui})
        EXPECT_EQ(c->Enabled(), livre) << c->Name();
      f.Click("B_Sair");
    });
    user.VerifyDone();
    lista->Free();
    lista = nullptr;
  }
}

// Tabs and panels by the user's and the company's settings; the stock box by the item's
// shipping mode and the category's quota rule.
TEST_F(AberturaItemTest, TabsAndBoxesFollowTheSettings) {
  ScriptedUser user(app);
  // Picanha (scanner) of a category without quota: the commercial stock, 40 boxes of 500 kg.
  Item(user, 25, "B_Altera", 2501, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    EXPECT_TRUE(p.gbEstoqueVirtual->Visible());
    EXPECT_FALSE(p.gbEstoqueDisponibilidade->Visible());
    EXPECT_EQ(p.DBText10->Caption, "40.000");
    EXPECT_EQ(p.DBText11->Caption, "500.000");
    EXPECT_EQ(p.DBText14->Caption, "KG");
    EXPECT_TRUE(p.TabSheet2->TabVisible);
    EXPECT_FALSE(p.TabSheet3->TabVisible);
    EXPECT_FALSE(p.TabSheetExport->TabVisible);
    EXPECT_TRUE(p.pnlDesativarValidacaoOrdemVenda->Visible());
    EXPECT_FALSE(p.pnlTabelaPreco->Visible());
    EXPECT_EQ(p.vUnidadeMedida, "UN");
    EXPECT_EQ(p.Quantidade, 10);
    f.Click("B_Sair");
  });
  user.VerifyDone();
  lista->Free();
  lista = nullptr;
  host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 0, PERMITE_DESATIVAR_VALIDACAO = 0");
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1");
  host->Execute("UPDATE TORVA.CONFIG_TORVA SET MULTI_TABELA_APP_PEDIDO = 1");
  // Hamburguer by hand: no stock box at all.
  Item(user, 2, "B_Altera", 201, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    EXPECT_FALSE(p.gbEstoqueVirtual->Visible());
    EXPECT_FALSE(p.gbEstoqueDisponibilidade->Visible());
    EXPECT_FALSE(p.TabSheet2->TabVisible);
    EXPECT_TRUE(p.TabSheet3->TabVisible);
    EXPECT_EQ(p.vVisualizaCriterioFat, 1);
    EXPECT_FALSE(p.pnlDesativarValidacaoOrdemVenda->Visible());
    EXPECT_TRUE(p.pnlTabelaPreco->Visible());
    EXPECT_FALSE(p.cmbTabelaPreco->Enabled());
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The commission edit shows for a changed item when the company lets items' commissions change
// and the employee sees them: below the discount when that shows.
TEST_F(AberturaItemTest, TheCommissionShowsWhereTheCompanyAndTheUserAllowIt) {
  for (const auto& [altera, visualiza, mostra] : std::vector<std::tuple<int, int, bool>>{
           {1, 1, true}, {0, 1, false}, {1, 0, false}}) {
    SCOPED_TRACE(std::to_string(altera) + "/" + std::to_string(visualiza));
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET ALTERA_COMISSAO_ITEM_PEDIDO = " + std::to_string(altera));
    host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = " + std::to_string(visualiza));
    ScriptedUser user(app);
    Item(user, 25, "B_Altera", 2501, [&, mostra = mostra](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
      EXPECT_EQ(p.DBEdit1->Visible(), mostra);
      EXPECT_EQ(p.Label9->Visible(), mostra);
      if (mostra) {
        EXPECT_EQ(p.DBEdit1->Top, 174);
        EXPECT_EQ(p.Label9->Top, 178);
      }
      f.Click("B_Sair");
    });
    user.VerifyDone();
    lista->Free();
    lista = nullptr;
  }
}

}  // namespace
}  // namespace orv::orders::test
