// Typing an item's product, quantity and price on the order-item form: which products the
// order may sell (table, condition, return invoice, line, blocked material), the shipping
// defaults, the price's precedence and rounding, the average weight, re-pricing after a
// changed quantity, the billing unit, and the item's own price table.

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

class ProdutoItemTest : public ItemFixture {
 protected:
  void Executa(const char* sql) {
    std::string_view resto = sql;
    while (!resto.empty()) {
      const std::size_t fim = std::min(resto.find(';'), resto.size());
      if (fim > 0) host->Execute(std::string(resto.substr(0, fim)));
      resto.remove_prefix(std::min(fim + 1, resto.size()));
    }
  }
};

struct CasoProduto {
  const char* nome;
  const char* preparo;  // SQL before the order opens, statements ending with ';'
  const char* codigo;
  const char* aviso;    // the warning shown, empty when the product is accepted
  const char* titulo;   // the box's caption when it is not the kind's own
};
void PrintTo(const CasoProduto& c, std::ostream* os) { *os << c.nome; }

class ProdutoAceitoTest : public ProdutoItemTest, public ::testing::WithParamInterface<CasoProduto> {};

TEST_P(ProdutoAceitoTest, TheProductExitAcceptsOrRefuses) {
  const CasoProduto& c = GetParam();
  Executa(c.preparo);
  ScriptedUser user(app);
  Item(user, 2, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    if (*c.aviso) {
      BoxMatch m{c.aviso, false, mtWarning};
      if (*c.titulo) m.caption = c.titulo;
      user.ExpectBox(m, mrOk);
    }
    f.Type("Codigo_Produto", c.codigo).Leave();
    if (*c.aviso) {
      EXPECT_TRUE(p.CampoItem("CODIGO_PRODUTO").IsNull() || std::string(c.titulo) == "Material bloqueado") << c.nome;
      EXPECT_EQ(p.ActiveControl(), p.Codigo_Produto) << c.nome;
    } else {
      EXPECT_EQ(p.CampoItem("CODIGO_PRODUTO").AsString(), c.codigo);
      EXPECT_NE(p.ActiveControl(), p.Codigo_Produto) << c.nome;
    }
    p.Item().Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

const char* const kLinha =
    "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do cadastro do "
    "agente.";

INSTANTIATE_TEST_SUITE_P(
    Casos, ProdutoAceitoTest,
    ::testing::Values(
        CasoProduto{"na_tabela", "", "1001", "", ""},
        CasoProduto{"fora_da_tabela", "", "1007", "Este produto não pertence à tabela de preço selecionada ! ", ""},
        CasoProduto{"linha_de_outro_agente", "", "1006", kLinha, ""},
        CasoProduto{"material_bloqueado", "", "1005", "Não é possível realizar esta operação com um material bloqueado",
                    "Material bloqueado"},
        // Blocked, then released again: the latest entry counts.
        CasoProduto{"material_liberado_de_novo", "", "1003", "", ""},
        // A table priced per condition: only the prices of the order's condition (1).
        CasoProduto{"outra_condicao",
                    "UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CO' WHERE SEQUENCIAL_TABELA_PRECO = 1;"
                    "UPDATE TORVA_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 2 WHERE SEQUENCIAL_ITEM_PRECO = 11;"
                    "UPDATE TORVA_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 1 WHERE SEQUENCIAL_ITEM_PRECO = 12;",
                    "1001", "Este produto não pertence à tabela de preço selecionada ! ", ""},
        CasoProduto{"condicao_do_pedido",
                    "UPDATE TORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CO' WHERE SEQUENCIAL_TABELA_PRECO = 1;"
                    "UPDATE TORVA_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 2 WHERE SEQUENCIAL_ITEM_PRECO = 11;"
                    "UPDATE TORVA_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 1 WHERE SEQUENCIAL_ITEM_PRECO = 12;",
                    "1002", "", ""},
        // A return order sells only the materials of its return invoice (hamburguer's).
        CasoProduto{"fora_da_nota_devolucao",
                    "UPDATE TORVA_VEN.PEDIDO SET NOTA_DEVOLUCAO = 1 WHERE SEQUENCIAL_PEDIDO = 2;"
                    "INSERT INTO TORVA_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                    " QUANTIDADE) VALUES (1, 1, 502, 12);",
                    "1001", "Este produto não pertence à tabela de preço selecionada ! ", ""},
        CasoProduto{"na_nota_devolucao",
                    "UPDATE TORVA_VEN.PEDIDO SET NOTA_DEVOLUCAO = 1 WHERE SEQUENCIAL_PEDIDO = 2;"
                    "INSERT INTO TORVA_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                    " QUANTIDADE) VALUES (1, 1, 502, 12);",
                    "1002", "", ""}),
    [](const ::testing::TestParamInfo<CasoProduto>& i) { return std::string(i.param.nome); });

// The shipping defaults of a new item follow the product: the scanner for picanha, by hand for
// the others (a service material always by hand); the unit follows the product.
TEST_F(ProdutoItemTest, ShippingDefaultsFollowTheProduct) {
  ScriptedUser user(app);
  Item(user, 2, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    struct {
      const char* codigo;
      const char* modo;
      const char* unidade;
    } casos[] = {{"1001", "L", "U"}, {"1002", "B", "U"}, {"1003", "B", "P"}, {"1004", "B", "U"}};
    for (const auto& c : casos) {
      f.Type("Codigo_Produto", c.codigo).Leave();
      EXPECT_EQ(p.CampoItem("MODO_EMBARQUE").AsString(), c.modo) << c.codigo;
      EXPECT_EQ(p.CampoItem("TIPO_UNIDADE_MEDIDA").AsString(), c.unidade) << c.codigo;
      // The exit's last step decides the group by the company's lock alone (none here).
      EXPECT_TRUE(p.AdrockDBRadioGroup2->Enabled()) << c.codigo;
    }
    p.Item().Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The worked examples of the item total: a unit item of a product sold by the kilo, a
// discount, and ties to even.
// The item total is rounded as the database rounds the same item in the grid (its decimal,
// half away from zero), so that the item form, the grid and the order's totals show one figure:
// exact ties such as 0.125 and 1.5 x 10.07 go up; 1.5 x 11.85 is the tie 17.775 as a decimal.
TEST_F(ProdutoItemTest, TheItemTotalIsTheAmountTheGridShows) {
  ScriptedUser user(app);
  Item(user, 2, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    data::TQuery& item = p.Item();
    item.FieldByName("CODIGO_PRODUTO").SetAsString("1003");
    item.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("P");
    item.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString("UN");
    struct {
      double preco, quantidade, desconto, total;
    } casos[] = {{100.005, 1, 10, 90.00}, {0.125, 1, 0, 0.13}, {0.375, 1, 0, 0.38}, {12.5, 3, 0, 37.5},
                 {10.07, 1.5, 0, 15.11}, {10.03, 2.5, 0, 25.08}, {11.85, 1.5, 0, 17.78}};
    for (const auto& c : casos) {
      item.FieldByName("VALOR_UNITARIO").SetAsFloat(c.preco);
      item.FieldByName("QUANTIDADE").SetAsFloat(c.quantidade);
      item.FieldByName("DESCONTO").SetAsFloat(c.desconto);
      p.Valor_Total();
      EXPECT_DOUBLE_EQ(item.FieldByName("VALOR_TOTAL").AsFloat(), c.total) << c.preco << " " << c.desconto;
    }
    EXPECT_EQ(p.DBText3->Caption, "17.78") << "what the clerk reads";
    // Prices 10.00 to 11.99 of 0.5, 1.5 and 2.5 kg: the form's total is the database's ROUND
    // of the same product, as the item grid computes it.
    for (int centavos = 1000; centavos < 1200; ++centavos)
      for (const char* kg : {"0.5", "1.5", "2.5"}) {
        const std::string preco = std::to_string(centavos / 100) + "." + std::to_string(centavos % 100 / 10) +
                                  std::to_string(centavos % 10);
        item.FieldByName("VALOR_UNITARIO").SetAsFloat(std::stod(preco));
        item.FieldByName("QUANTIDADE").SetAsFloat(std::stod(kg));
        item.FieldByName("DESCONTO").SetAsFloat(0);
        p.Valor_Total();
        ASSERT_EQ(item.FieldByName("VALOR_TOTAL").AsFloat(),
                  host->QueryValue("SELECT ROUND(" + preco + " * " + kg + ", 2) FROM DUAL")->as_double())
            << preco << " x " << kg;
      }
    // Price 10 per kilo, 3 units of 18.5 kg on average: 555.00.
    item.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("U");
    item.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString("KG");
    host->Execute("UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = 18.5 WHERE CODIGO_PRODUTO = 1003");
    item.FieldByName("VALOR_UNITARIO").SetAsFloat(10);
    item.FieldByName("QUANTIDADE").SetAsFloat(3);
    item.FieldByName("DESCONTO").SetAsFloat(0);
    p.Valor_Total();
    EXPECT_DOUBLE_EQ(p.xPeso, 18.5);
    EXPECT_DOUBLE_EQ(item.FieldByName("VALOR_TOTAL").AsFloat(), 555.00);
    item.Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// A weighed item shows its average number of units: 10 kg at 3 kg each are 3 units, 0.2 kg
// still 1.
TEST_F(ProdutoItemTest, AWeighedItemShowsItsAverageUnits) {
  host->Execute("UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = 3 WHERE CODIGO_PRODUTO = 1003");
  ScriptedUser user(app);
  Item(user, 2, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    f.Type("Codigo_Produto", "1003").Leave();
    for (auto [quilos, unidades] : {std::pair{"10", 3}, std::pair{"0.2", 1}}) {
      f.Type("DBEdit2", quilos).Leave();
      EXPECT_EQ(p.lbDescMedia->Caption, "Unidade Média :");
      EXPECT_EQ(p.MediaQuantidade, unidades) << quilos;
      EXPECT_EQ(p.lbMedia->Caption, std::to_string(unidades)) << quilos;
    }
    p.Item().Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

struct CasoPreco {
  const char* nome;
  const char* preparo;
  double preco;
  const char* nota;  // lb_descricao_preco
};
void PrintTo(const CasoPreco& c, std::ostream* os) { *os << c.nome; }

class PrecoItemTest : public ProdutoItemTest, public ::testing::WithParamInterface<CasoPreco> {};

// Which price the search gives: a release wins over everything, an agreement replaces a
// promotion, the minimum is the table figure of the note.
TEST_P(PrecoItemTest, ThePriceSearchTakesThePricesInOrder) {
  const CasoPreco& c = GetParam();
  // A table that keeps the list's prices: the search runs for a new item.
  host->Execute("UPDATE TORVA_VEN.TABELA_PRECO SET ID_TIPO_TABELA = 2 WHERE SEQUENCIAL_TABELA_PRECO = 1");
  Executa(c.preparo);
  ScriptedUser user(app);
  Item(user, 2, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    f.Type("Codigo_Produto", "1001").Leave();
    EXPECT_DOUBLE_EQ(p.CampoItem("VALOR_UNITARIO").AsFloat(), c.preco);
    EXPECT_EQ(p.lb_descricao_preco->Caption, c.nota);
    p.Item().Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PrecoItemTest,
    ::testing::Values(
        CasoPreco{"tabela", "", 30, ""},
        CasoPreco{"minimo", "UPDATE TORVA_VEN.ITEM_PRECO SET PRECO_MINIMO = 29.5 WHERE SEQUENCIAL_ITEM_PRECO = 11;", 29.5,
                  ""},
        CasoPreco{"promocao", "UPDATE TORVA_VEN.ITEM_PRECO SET PRECO_PROMOCAO = 28 WHERE SEQUENCIAL_ITEM_PRECO = 11;", 28,
                  "(*Preço Promocional*) - Valor Tabela: 30.0000"},
        CasoPreco{"acordo_sobre_promocao",
                  "UPDATE TORVA_VEN.ITEM_PRECO SET PRECO_PROMOCAO = 28, PRECO_ACORDO = 27.12345"
                  " WHERE SEQUENCIAL_ITEM_PRECO = 11;",
                  27.1234, "(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: 30.0000"},
        CasoPreco{"liberado_sem_acordo",
                  "UPDATE TORVA_VEN.ITEM_PRECO SET PRECO_PROMOCAO = 28, PRECO_ACORDO = 27 WHERE SEQUENCIAL_ITEM_PRECO = 11;"
                  "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                  " CODIGO_REPRESENTANTE, SEQUENCIAL_PRODUTO, SEQUENCIAL_TABELA_PRECO, PRECO_LIBERADO, VENDA_LIBERADA)"
                  " VALUES (901, 1, 1, 1, 1, 1, 29, 1);",
                  // The release below the table is the price list's minimum, the note's figure.
                  29, "(*Preço Liberado*) - Valor Tabela: 29.0000"}),
    [](const ::testing::TestParamInfo<CasoPreco>& i) { return std::string(i.param.nome); });

// Leaving the quantity unchanged searches no price; a FIFO campaign item is re-priced after a
// changed quantity, at the campaign's price.
TEST_F(ProdutoItemTest, AChangedQuantityRepricesACampaignItem) {
  ScriptedUser user(app);
  Item(user, 25, "B_Altera", 2501, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    // (The shipping group takes the focus after each quantity: leaving the price of a changed item
    // would save it.)
    p.CampoItem("VALOR_UNITARIO").SetAsFloat(33);
    f.Type("DBEdit2", "10").Focus("AdrockDBRadioGroup2");
    EXPECT_DOUBLE_EQ(p.CampoItem("VALOR_UNITARIO").AsFloat(), 33);
    p.CampoItem("ID_CAMPANHA_FIFO").SetAsInteger(1);
    f.Type("DBEdit2", "12").Focus("AdrockDBRadioGroup2");
    EXPECT_DOUBLE_EQ(p.CampoItem("VALOR_UNITARIO").AsFloat(), 26);
    // Sold by the kilo: 12 units of 1.2 kg at 26.
    EXPECT_DOUBLE_EQ(p.CampoItem("VALOR_TOTAL").AsFloat(), 374.4);
    p.Item().Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The billing unit: the search lists the units the product converts to, the product's code
// travelling as a value; a unit outside them is refused and its description cleared.
TEST_F(ProdutoItemTest, TheBillingUnitIsOneOfTheProductsConversions) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1");
  ScriptedUser user(app);
  Item(user, 25, "B_Altera", 2502, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    ASSERT_TRUE(p.TabSheet3->TabVisible);
    f.SelectTab("PageControl1", "TabSheet3");
    std::vector<std::string> unidades;
    Pesquisa(user, &unidades, 2, "CX");
    f.Focus("DBEdit6").Press(VK_F3);
    EXPECT_EQ(unidades, (std::vector<std::string>{"CX", "UN"}));
    EXPECT_EQ(p.CampoItem("UNIDADE_MEDIDA_FATURAMENTO").AsString(), "CX");
    EXPECT_EQ(p.CampoItem("DESC_UNIDADE_MEDIDA_FAT").AsString(), "CAIXA");

    // The product's code reaches the search as a value, never in its text.
    user.ExpectForm("F_PesquisaGlobal5", [](FormUser& s) {
      const std::string sql = dynamic_cast<framework::TF_PesquisaGlobal5&>(s.Form()).Query->SQL().Text();
      EXPECT_EQ(sql.find("1002"), std::string::npos) << sql;
      s.Click("B_Cancela");
    });
    f.Focus("DBEdit6").Press(VK_F3);

    user.ExpectBox(BoxMatch{"Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas "
                            "conversões de unidade do cadastro de produto.",
                            false, mtWarning},
                   mrOk);
    f.Type("DBEdit6", "KG").Leave();
    EXPECT_TRUE(p.CampoItem("DESC_UNIDADE_MEDIDA_FAT").IsNull());
    p.Item().Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// A quantity that is no number is refused in the clerk's language, as every other message.
TEST_F(ProdutoItemTest, AQuantityThatIsNoNumberIsRefusedInPortuguese) {
  ScriptedUser user(app);
  Item(user, 25, "B_Altera", 2501, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    ErroContendo(user, "'ABC' não é um valor numérico válido");
    f.Type("DBEdit2", "ABC").Focus("AdrockDBRadioGroup2");
    p.Item().Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// A shipped item's quantity may not fall below what was shipped, written with the user's
// regional separators (eight kilos in either); the shipped amount itself is accepted.
TEST_F(ProdutoItemTest, AShippedItemKeepsAtLeastItsShippedQuantity) {
  host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_EXPEDIDO = 8 WHERE SEQUENCIAL_ITEM_PEDIDO = 2501");
  const rtl::FormatSettings regionais = rtl::ProcessFormatSettings();
  for (const auto& [brasil, expedida] : {std::pair{false, "(8.000)"}, std::pair{true, "(8,000)"}}) {
    SCOPED_TRACE(expedida);
    rtl::ProcessFormatSettings() = brasil ? rtl::FormatSettings::Brazilian() : regionais;
    ScriptedUser user(app);
    Item(user, 25, "B_Altera", 2501, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
      ErroContendo(user, std::string("Este Item está Expedido. Somente quantidades maiores do que a expedida ") +
                             expedida + " serão aceitas.");
      f.Type("DBEdit2", "7").Focus("AdrockDBRadioGroup2");
      f.Type("DBEdit2", "8").Focus("AdrockDBRadioGroup2");
      EXPECT_DOUBLE_EQ(p.CampoItem("QUANTIDADE").AsFloat(), 8);
      p.Item().Cancel();
      f.Click("B_Sair");
    });
    user.VerifyDone();
  }
  rtl::ProcessFormatSettings() = regionais;
}

// An item without a table of its own is priced and checked on the order's table, not on the
// first table of the list.
TEST_F(ProdutoItemTest, AnItemWithoutItsOwnTableUsesTheOrdersTable) {
  Executa(
      "UPDATE TORVA.CONFIG_TORVA SET MULTI_TABELA_APP_PEDIDO = 1;"
      "INSERT INTO TORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA, DESCRICAO, TIPO_PRECO,"
      " TIPO_QTDE_NEGOCIADA, VARIACAO_UNIDADE_VENDIDA, CODIGO_INDICE, CANCELADO, ID_TIPO_TABELA)"
      " VALUES (5, 500, 1, 'Tabela Atacado', 'UN', 'I', 0, 1, 0, 2);"
      "INSERT INTO TORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO) VALUES (1, 5, 0);"
      "INSERT INTO TORVA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO)"
      " VALUES (51, 5, 1, 27);"
      "UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_TABELA_PRECO = 5 WHERE SEQUENCIAL_PEDIDO = 25;");
  ScriptedUser user(app);
  Item(user, 25, "B_Altera", 2501, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    ASSERT_TRUE(host->QueryValue("SELECT SEQUENCIAL_TABELA_PRECO FROM TORVA_VEN.ITEM_PEDIDO"
                                 " WHERE SEQUENCIAL_ITEM_PEDIDO = 2501")->is_null());
    p.Q_TabelaPreco->First();
    ASSERT_EQ(p.Q_TabelaPreco->FieldByName("SEQUENCIAL_TABELA_PRECO").AsInteger(), 1) << "the list's first table";
    EXPECT_DOUBLE_EQ(p.SequencialTabelaPreco(), 5);
    EXPECT_FALSE(p.cmbTabelaPreco->Enabled());
    // Its price is table 5's.
    EXPECT_DOUBLE_EQ(p.BuscaPrecoItem(), 27);
    p.Item().Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

}  // namespace
}  // namespace orv::orders::test
