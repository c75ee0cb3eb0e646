// The store-network distribution of an order: choosing the network's stores (each in a column
// of its own, a blocked one refused, one that leaves keeping its quantities), the rows of new
// items, the grid's store columns, the quantity checks and the child orders made at the close.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orders/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "tests/orders/fixture/itens_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using Lista_ = std::vector<std::string>;

constexpr const char* kUltrapassou =
    "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por "
    "favor verifique.";

class ItensRedeTest : public ItensFixture {
 protected:
  // A third store of client 1's network; client 1 itself is its head office.
  void SetUp() override {
    ItensFixture::SetUp();
    for (const char* loja : {"6, 'Bom Preco Loja Sul Ltda', 'Loja Sul', '22.333.444/0004-40'",
                             "7, 'Bom Preco Loja Oeste Ltda', 'Loja Oeste', '22.333.444/0005-20'"})
      host->Execute(std::string("INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC,"
                                " ID_ENTIDADE, TIPO_PESSOA, CGC_MATRIZ, UF, SEQUENCIAL_REGIAO_VENDA,"
                                " SEQUENCIAL_SITUACAO_CLIENTE) SELECT ") +
                    loja + ", ID_ENTIDADE, TIPO_PESSOA, CGC_MATRIZ, UF, SEQUENCIAL_REGIAO_VENDA,"
                           " SEQUENCIAL_SITUACAO_CLIENTE FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 4");
  }
  // The stores dialog's next run: ticks (or unticks) the stores, answering the boxes given,
  // and confirms.
  void Lojas(ScriptedUser& user, FormUser& f, const std::vector<std::pair<int, bool>>& marcas,
             const char* recusa = nullptr) {
    user.ExpectForm("F_DigitacaoPedidoDetalhesRedeLojas", [&, marcas, recusa](FormUser& l) {
      auto& dialogo = dynamic_cast<TF_DigitacaoPedidoDetalhesRedeLojas&>(l.Form());
      for (const auto& [loja, marcada] : marcas) {
        const int linha = dialogo.cxGridRedesLojasDBTV->DataController().FindRecordIndexByKey(rtl::Variant(loja));
        ASSERT_GE(linha, 0) << loja;
        if (recusa != nullptr && loja == 5) user.ExpectBox(recusa, mrOk);
        l.CheckCell("cxGridRedesLojasDBTV", linha, "cxGridRedesLojasDBTVSELECIONADO", marcada);
      }
      l.Click("B_Adicionar");
    });
    f.Click("btnDestinos");
  }
  // Each item's distribution row: "store=quantity" per used column, in column order.
  std::string Linha(int item) {
    std::string r;
    for (int n = 1; n <= 50; ++n) {
      const std::string i = std::to_string(n);
      const std::string v = Um("SELECT NVL(TO_CHAR(CODIGO_CLIENTE_" + i + "), '') || '=' || NVL(TO_CHAR(QUANTIDADE_" +
                               i + "), '-') FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = " +
                               std::to_string(item));
      if (v == "<none>") return "<none>";
      if (v != "=-") r += (r.empty() ? "" : " ") + std::to_string(n) + ":" + v;
    }
    return r;
  }
  Lista_ Linhas(const std::string& sql) {
    Lista_ r;
    for (auto c = host->Query(sql); c->Next();) r.push_back(db::CellText(c->Get(0)));
    return r;
  }
  // The store columns the grid shows, with their captions.
  static Lista_ Colunas(TF_DigitacaoPedidoDetalhe& d) {
    Lista_ c;
    for (TcxGridDBBandedColumn* col : d.cxGridDistribuicaoRedeDBBTVQUANTIDADE)
      if (col->Visible) c.push_back(col->DataBinding.FieldName + " " + col->Caption);
    return c;
  }
};

// From choosing the stores to the close: each store takes the first free column, the blocked
// store is refused, new items get rows with the stores, the quantities are checked, a store
// that leaves frees its column and keeps its quantities there, counted but not shown, and the
// close makes one order per store with what was given it.
TEST_F(ItensRedeTest, StoresQuantitiesAndChildOrders) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_FALSE(d.ExistePedidoDistribuido());
    f.Check("ckbDistribuicaoRede");
    EXPECT_EQ(d.CampoPedido("DISTRIBUICAO_REDE").AsInteger(), 1);
    ASSERT_TRUE(d.tabDistribuicaoRede->TabVisible);
    f.SelectTab("PageControl1", "tabDistribuicaoRede");

    Lojas(user, f, {{4, true}, {5, true}, {6, true}}, "ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.");
    EXPECT_EQ(Linha(201), "1:4=- 2:6=-");
    EXPECT_EQ(Linha(202), "1:4=- 2:6=-");
    EXPECT_EQ(Colunas(d), (Lista_{"QUANTIDADE_1 4\rLoja Centro", "QUANTIDADE_2 6\rLoja Sul"}));
    EXPECT_TRUE(d.cxGridDistribuicaoRedeDBBTV->Bands(1).Visible);
    EXPECT_EQ(d.cxGridDistribuicaoRedeDBBTV->Bands(1).Width, 160);

    // Item 201 has 3 units: 2 and 1 fit, 2 more do not.
    auto linha = [&](int item) {
      return d.cxGridDistribuicaoRedeDBBTV->DataController().FindRecordIndexByKey(rtl::Variant(item));
    };
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha(201), "cxGridDistribuicaoRedeDBBTVQUANTIDADE_1", "2");
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha(201), "cxGridDistribuicaoRedeDBBTVQUANTIDADE_2", "1");
    EXPECT_EQ(Linha(201), "1:4=2 2:6=1");
    // The refusal reaches the user in the error window.
    user.ExpectForm("F_Erro", [](FormUser& e) {
      EXPECT_NE(e.Text().find(kUltrapassou), std::string::npos) << e.Text();
      e.Click("SpeedButton1");
    });
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha(201), "cxGridDistribuicaoRedeDBBTVQUANTIDADE_2", "2");
    EXPECT_EQ(Linha(201), "1:4=2 2:6=1");
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha(202), "cxGridDistribuicaoRedeDBBTVQUANTIDADE_1", "4,5");
    EXPECT_EQ(Linha(202), "1:4=4.5 2:6=-");
    EXPECT_EQ(d.Q_ItemDistribuicaoRede->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201)), true);
    EXPECT_EQ(d.Q_ItemDistribuicaoRede->FieldByName("TOTAL_DISTRIBUIDO").AsFloat(), 3);

    // Store 4 leaves: its column loses the store, keeps its quantities, hidden, and they still
    // count in each row's total. Store 7 takes column 3, the first one holding nothing.
    Lojas(user, f, {{4, false}});
    EXPECT_EQ(Linha(201), "1:=2 2:6=1");
    EXPECT_EQ(Linha(202), "1:=4.5 2:6=-");
    EXPECT_EQ(Colunas(d), (Lista_{"QUANTIDADE_2 6\rLoja Sul"}));
    ASSERT_TRUE(d.Q_ItemDistribuicaoRede->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201)));
    EXPECT_EQ(d.Q_ItemDistribuicaoRede->FieldByName("TOTAL_DISTRIBUIDO").AsFloat(), 3);
    Lojas(user, f, {{7, true}});
    EXPECT_EQ(Linha(201), "1:=2 2:6=1 3:7=-");
    EXPECT_EQ(Colunas(d), (Lista_{"QUANTIDADE_2 6\rLoja Sul", "QUANTIDADE_3 7\rLoja Oeste"}));

    // An item added afterwards gets its row with the stores chosen.
    host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                  " SEQUENCIAL_TABELA_PRECO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO,"
                  " EXPEDIDO) VALUES (203, 2, 1, 1, 'U', 2, 2, 28, 0)");
    EXPECT_EQ(Linha(203), "<none>");
    d.Itens->MontaColunasDistribuicaoRede(d);
    EXPECT_EQ(Linha(203), "2:6=- 3:7=-");
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha(203), "cxGridDistribuicaoRedeDBBTVQUANTIDADE_3", "2");
    // Item 202 has 10 kg, 4.5 of them still in the hidden column: 10 more do not fit, 5.5 do.
    user.ExpectForm("F_Erro", [](FormUser& e) {
      EXPECT_NE(e.Text().find(kUltrapassou), std::string::npos) << e.Text();
      e.Click("SpeedButton1");
    });
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha(202), "cxGridDistribuicaoRedeDBBTVQUANTIDADE_3", "10");
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha(202), "cxGridDistribuicaoRedeDBBTVQUANTIDADE_3", "5,5");
    EXPECT_EQ(Linha(202), "1:=4.5 2:6=- 3:7=5.5");

    // The close makes the children; the network order itself ends cancelled.
    user.ExpectBox("Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.", mrOk);
    f.Click("B_FecharPedido");
  });
  user.VerifyDone();
  EXPECT_EQ(Um("SELECT FECHADO || SITUACAO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 2"), "1C");
  EXPECT_EQ(Linhas("SELECT P.CODIGO_CLIENTE || ':' || I.SEQUENCIAL_PRODUTO || 'x' || I.QUANTIDADE"
                       " FROM TORVA_VEN.PEDIDO P JOIN TORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO ="
                       " P.SEQUENCIAL_PEDIDO WHERE P.SEQUENCIAL_PEDIDO_ORIGEM = 2 ORDER BY 1"),
            (Lista_{"6:2x1", "7:1x2", "7:3x5.5"}));
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.ExistePedidoDistribuido());
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// With every column but the one store 4 left holding a store, store 7 takes that one and
// starts it empty: it does not receive what was typed for store 4.
TEST_F(ItensRedeTest, ANewStoreTakesAColumnLeftByAnotherOnlyWhenNoneIsEmptyAndStartsItEmpty) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    f.Check("ckbDistribuicaoRede");
    f.SelectTab("PageControl1", "tabDistribuicaoRede");
    Lojas(user, f, {{4, true}, {6, true}});
    const int linha = d.cxGridDistribuicaoRedeDBBTV->DataController().FindRecordIndexByKey(rtl::Variant(201));
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha, "cxGridDistribuicaoRedeDBBTVQUANTIDADE_1", "2");
    Lojas(user, f, {{4, false}});
    std::string outras;  // columns 3 to 50 taken by stores outside the network
    for (int n = 3; n <= 50; ++n)
      outras += (n > 3 ? ", " : "") + std::string("CODIGO_CLIENTE_") + std::to_string(n) + " = " + std::to_string(1000 + n);
    host->Execute("UPDATE TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET " + outras +
                  " WHERE SEQUENCIAL_ITEM_PEDIDO IN (201, 202)");
    ASSERT_EQ(Linha(201).substr(0, 14), "1:=2 2:6=- 3:1");
    Lojas(user, f, {{7, true}});
    EXPECT_EQ(Linha(201).substr(0, 16), "1:7=- 2:6=- 3:10");
    EXPECT_EQ(Linha(202).substr(0, 16), "1:7=- 2:6=- 3:10");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// Quantities add up in the unit their column keeps (the gram): exactly the remaining weight
// is accepted though 0.1 + 0.2 is more than 0.3 in binary; one gram more is refused.
TEST_F(ItensRedeTest, ExactlyTheRemainingQuantityIsAccepted) {
  host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 0.3 WHERE SEQUENCIAL_ITEM_PEDIDO = 202");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    f.Check("ckbDistribuicaoRede");
    f.SelectTab("PageControl1", "tabDistribuicaoRede");
    Lojas(user, f, {{4, true}, {6, true}});
    const int linha = d.cxGridDistribuicaoRedeDBBTV->DataController().FindRecordIndexByKey(rtl::Variant(202));
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha, "cxGridDistribuicaoRedeDBBTVQUANTIDADE_1", "0,1");
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha, "cxGridDistribuicaoRedeDBBTVQUANTIDADE_2", "0,2");
    EXPECT_EQ(Linha(202), "1:4=.1 2:6=.2");
    user.ExpectForm("F_Erro", [](FormUser& e) {
      EXPECT_NE(e.Text().find(kUltrapassou), std::string::npos) << e.Text();
      e.Click("SpeedButton1");
    });
    f.TypeCell("cxGridDistribuicaoRedeDBBTV", linha, "cxGridDistribuicaoRedeDBBTVQUANTIDADE_2", "0,201");
    EXPECT_EQ(Linha(202), "1:4=.1 2:6=.2");
    if (d.Q_ItemDistribuicaoRede->State() != data::dsBrowse) d.Q_ItemDistribuicaoRede->Cancel();
    if (lista->MainTable->State() != data::dsBrowse) lista->MainTable->Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

}  // namespace
}  // namespace orv::orders::test
