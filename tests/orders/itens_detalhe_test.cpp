// The items of an order on the order-detail form: the item query's computed columns, the
// statements that add, change and delete an item, the item checks and their first refusal,
// the header's total, a failure at any statement of an item save or delete, the item buttons,
// the grid's colours and hint, the prices (maximum, minimum, "&Calcular", the release),
// product cuts and the store-network distribution.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/routines.h"
#include "platform/erp/database/packages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/keys.h"
#include "tests/orders/fixture/itens_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using Lista_ = std::vector<std::string>;

class ItensDetalheTest : public ItensFixture {
 protected:
  // The columns the traced statement that starts with inicio ("INSERT /*PRG#270*/ INTO
  // TORVA_VEN.ITEM_PEDIDO") writes, sorted.
  std::vector<std::string> Colunas(const std::string& inicio) {
    for (const std::string& s : host->Trace()) {
      if (s.rfind(inicio, 0) != 0) continue;
      // The list's items, split at the commas outside parentheses.
      auto itens = [](const std::string& lista) {
        std::vector<std::string> partes(1);
        int nivel = 0;
        for (char c : lista) {
          nivel += c == '(' ? 1 : c == ')' ? -1 : 0;
          if (c == ',' && nivel == 0)
            partes.emplace_back();
          else
            partes.back() += c;
        }
        return partes;
      };
      std::vector<std::string> colunas;
      if (s.rfind("INSERT", 0) == 0) {
        const std::size_t a = s.find('(') + 1, b = s.find(')', a);
        for (const std::string& c : itens(s.substr(a, b - a))) colunas.push_back(rtl::Trim(c));
      } else {
        const std::size_t a = s.find(" SET ") + 5, b = s.find(" WHERE ");
        for (const std::string& c : itens(s.substr(a, b - a)))
          colunas.push_back(rtl::Trim(c.substr(0, c.find('='))));
      }
      std::sort(colunas.begin(), colunas.end());
      return colunas;
    }
    return {};
  }
  static std::vector<std::string> Ordena(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // What changed in the tables since antes, one "- " or "+ " line per row; empty when nothing did.
  std::string Mudancas(const std::vector<std::string>& antes) {
    const std::vector<std::string> agora = Tabelas();
    std::string d;
    for (const std::string& l : antes)
      if (!std::binary_search(agora.begin(), agora.end(), l)) d += "- " + l + "\n";
    for (const std::string& l : agora)
      if (!std::binary_search(antes.begin(), antes.end(), l)) d += "+ " + l + "\n";
    return d;
  }
  std::vector<std::string> Tabelas() {
    return Conteudo(*host, {"TORVA_VEN.ITEM_PEDIDO", "TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE",
                            "TORVA_VEN.ITEM_PEDIDO_EXPORTACAO", "TORVA_VEN.PEDIDO"});
  }
  std::string Item(int item, const std::string& colunas) {
    return Um("SELECT " + colunas +
              " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(item));
  }
  double Total() { return lista->MainTable->FieldByName("VALOR_TOTAL").AsFloat(); }
  // Leaves the detail form; the header's total is no stored column, so nothing is saved.
  void Sai(ScriptedUser& user, FormUser& f) {
    user.ExpectBox(BoxMatch{"Dados alterados. Deseja gravar o registro?"}, mrNo);
    f.Click("B_Sair");
  }
};

// ---- add, change, delete ----------------------------------------------------------------------

// The insert and modify statements write the columns of the item row they are given, no more:
// the modify leaves the commission, the original quantity and the FIFO campaign alone, the
// insert the validity date and the shipped figures.
TEST_F(ItensDetalheTest, AddChangeAndDeleteWriteTheItemRowsColumns) {
  host->SetTracing(true);
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_DOUBLE_EQ(Total(), 237.5);
    NoItem(user, [&](FormUser& i, data::TQuery& itens) {
      // A price of more than 4 decimals is stored truncated; the order's own table is no item table.
      Preenche(itens, 1001, 2, 28.12345, 67.5);
      itens.FieldByName("SEQUENCIAL_TABELA_PRECO").SetAsInteger(1);
      itens.FieldByName("COMISSAO").SetAsFloat(3);
      i.Click("B_Grava");
    });
    f.Click("B_Adiciona");
    EXPECT_DOUBLE_EQ(Total(), 237.5 + 67.5);
    ASSERT_EQ(d.Q_Item_Pedido->RecordCount(), 3);
    EXPECT_EQ(Colunas("INSERT /*PRG#270*/ INTO TORVA_VEN.ITEM_PEDIDO"),
              Ordena({"SEQUENCIAL_ITEM_PEDIDO",
                      "SEQUENCIAL_PRODUTO",
                      "SEQUENCIAL_PEDIDO",
                      "QUANTIDADE",
                      "VALOR_UNITARIO",
                      "VALOR_UNITARIO_TABELA",
                      "ACRESCIMO_FINANCEIRO",
                      "DESCONTO",
                      "TIPO_UNIDADE_MEDIDA",
                      "MODO_EMBARQUE",
                      "PRECO_CUSTO",
                      "EXPEDIDO",
                      "PESO_MINIMO_EXPEDICAO",
                      "COMISSAO",
                      "QUANTIDADE_ORIGINAL",
                      "PERMITE_CARREGAR_PRODUCAO_DIA",
                      "PESO_BRUTO",
                      "SEQUENCIAL_PRODUTO_FATURAMENTO",
                      "UNIDADE_MEDIDA_FATURAMENTO",
                      "QUANTIDADE_FATURAMENTO",
                      "VALOR_UNITARIO_FATURAMENTO",
                      "DESATIVAR_CONTRATO",
                      "ID_ORDEM_VENDA",
                      "LIMITE_CREDITO_CLIENTE",
                      "ID_DESTINO_ABATE",
                      "PESO_MINIMO_NEGOCIADO",
                      "VALOR_UNITARIO_MINIMO",
                      "CODIGO_ITEM_PEDIDO_CLIENTE",
                      "CODIGO_PRODUTO_CLIENTE",
                      "QUANTIDADE_AUXILIAR",
                      "OBSERVACAO",
                      "PESO_MEDIO_ESTOQUE",
                      "NUMERO_DRAWNBACK",
                      "ID_CAMPANHA_FIFO",
                      "SEQUENCIAL_TABELA_PRECO"}));
    // The sequence's next key, the product by its code, the normalised row.
    EXPECT_EQ(Item(1000000,
                   "SEQUENCIAL_PRODUTO || '|' || QUANTIDADE || '|' || QUANTIDADE_ORIGINAL || '|' ||"
                   " VALOR_UNITARIO || '|' || VALOR_UNITARIO_TABELA || '|' || VALOR_UNITARIO_MINIMO || '|' ||"
                   " TIPO_UNIDADE_MEDIDA || '|' || MODO_EMBARQUE || '|' || EXPEDIDO || '|' || DESCONTO"
                   " || '|' || PRECO_CUSTO || '|' || ACRESCIMO_FINANCEIRO || '|' || DESATIVAR_CONTRATO"
                   " || '|' || PERMITE_CARREGAR_PRODUCAO_DIA || '|' || NVL(TO_CHAR(SEQUENCIAL_TABELA_PRECO),"
                   " '-') || '|' || COMISSAO"),
              "1|2|2|28.1234|28|25|U|L|0|0|0|0|0|0|-|3");

    host->ClearTrace();
    d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(1000000));
    NoItem(user, [&](FormUser& i, data::TQuery& itens) {
      itens.FieldByName("QUANTIDADE").SetAsFloat(3);
      itens.FieldByName("VALOR_TOTAL").SetAsFloat(101.24);
      itens.FieldByName("COMISSAO").SetAsFloat(9);
      i.Click("B_Grava");
    });
    f.Click("B_Altera");
    EXPECT_EQ(Colunas("UPDATE /*PRG#270*/ TORVA_VEN.ITEM_PEDIDO"), Ordena({"SEQUENCIAL_PRODUTO",
                                                                           "QUANTIDADE",
                                                                           "VALOR_UNITARIO",
                                                                           "VALOR_UNITARIO_TABELA",
                                                                           "ACRESCIMO_FINANCEIRO",
                                                                           "DESCONTO",
                                                                           "TIPO_UNIDADE_MEDIDA",
                                                                           "DATA_VALIDADE",
                                                                           "MODO_EMBARQUE",
                                                                           "PRECO_CUSTO",
                                                                           "EXPEDIDO",
                                                                           "PESO_MINIMO_EXPEDICAO",
                                                                           "PERMITE_CARREGAR_PRODUCAO_DIA",
                                                                           "PESO_BRUTO",
                                                                           "SEQUENCIAL_PRODUTO_FATURAMENTO",
                                                                           "UNIDADE_MEDIDA_FATURAMENTO",
                                                                           "QUANTIDADE_FATURAMENTO",
                                                                           "VALOR_UNITARIO_FATURAMENTO",
                                                                           "DESATIVAR_CONTRATO",
                                                                           "ID_ORDEM_VENDA",
                                                                           "LIMITE_CREDITO_CLIENTE",
                                                                           "ID_DESTINO_ABATE",
                                                                           "PESO_MINIMO_NEGOCIADO",
                                                                           "VALOR_UNITARIO_MINIMO",
                                                                           "QUANTIDADE_PESO_BRUTO",
                                                                           "QUANTIDADE_EXPEDIDO",
                                                                           "QUANTIDADE_PESO",
                                                                           "CODIGO_ITEM_PEDIDO_CLIENTE",
                                                                           "CODIGO_PRODUTO_CLIENTE",
                                                                           "QUANTIDADE_AUXILIAR",
                                                                           "OBSERVACAO",
                                                                           "PESO_MEDIO_ESTOQUE",
                                                                           "NUMERO_DRAWNBACK",
                                                                           "SEQUENCIAL_TABELA_PRECO"}));
    EXPECT_EQ(Item(1000000, "QUANTIDADE || '|' || QUANTIDADE_ORIGINAL || '|' || COMISSAO"), "3|2|3");
    EXPECT_DOUBLE_EQ(Total(), 237.5 + 101.24);

    d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(1000000));
    user.ExpectBox("Deseja excluir registro?", mrYes);
    f.Click("B_Exclui");
    EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 1000000"), "0");
    EXPECT_DOUBLE_EQ(Total(), 237.5);
    EXPECT_EQ(d.Q_Item_Pedido->RecordCount(), 2);
    Sai(user, f);
  });
  user.VerifyDone();
}

// ---- a failure at any statement writes nothing ------------------------------------------------

// An item saved on a network order (its distribution row is made with the order's stores): each
// statement of the save failed in turn leaves the tables and the header's total as they were.
TEST_F(ItensDetalheTest, AFailureAtAnyStatementOfAnItemSaveChangesNothing) {
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 2");
  host->Execute(
      "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO,"
      " CODIGO_CLIENTE_2, QUANTIDADE_2) VALUES (90, 201, 4, 1)");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    std::int64_t n = 0;
    NoItem(user, [&](FormUser& i, data::TQuery& itens) {
      Preenche(itens, 1002, 4, 12.5, 50);
      host->CountStatements();
      i.Click("B_Grava");
      n = host->StatementCount(db::Statements::All);
      host->ClearFailures();
    });
    f.Click("B_Adiciona");
    // The new item's row takes the order's store in its column.
    EXPECT_EQ(Um("SELECT CODIGO_CLIENTE_2 || '|' || NVL(TO_CHAR(QUANTIDADE_2), '-') FROM"
                 " TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = 1000000"),
              "4|-");
    EXPECT_GE(n, 20);
    host->Execute("DELETE FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO = 1000000");
    host->Execute("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 1000000");
    lista->MainTable->FieldByName("VALOR_TOTAL").SetAsFloat(237.5);
    d.ReabreItens();
    const std::vector<std::string> antes = Tabelas();
    int passou = 0;
    NoItem(user, [&](FormUser& i, data::TQuery& itens) {
      auto& form = dynamic_cast<framework::TF_DetailGrid5&>(i.Form());
      for (std::int64_t k = 1; k <= n; ++k) {
        SCOPED_TRACE(k);
        if (itens.State() != data::dsInsert) {
          itens.Cancel();
          itens.CancelUpdates();
          itens.Insert();
        }
        Preenche(itens, 1002, 4, 12.5, 50);
        host->FailStatement(k, 20001, "falha injetada", db::Statements::All);
        bool falhou = false;
        std::string erro;
        try {
          form.Grava();
        } catch (const std::exception& e) {
          falhou = true;
          erro = e.what();
        }
        host->ClearFailures();
        EXPECT_FALSE(host->InTransaction());
        if (!falhou || Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2") == "3") {
          // The read of the price-table switch, whose failure counts as "no price table": the
          // save went ahead as a whole, the total raised once.
          EXPECT_FALSE(falhou) << erro;
          ++passou;
          EXPECT_DOUBLE_EQ(Total(), 237.5 + 50);
          EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2"), "3");
          host->Execute(
              "DELETE FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO > 999999");
          host->Execute("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO > 999999");
          lista->MainTable->FieldByName("VALOR_TOTAL").SetAsFloat(237.5);
        } else {
          EXPECT_NE(erro.find("falha injetada"), std::string::npos) << erro;
        }
        EXPECT_EQ(Mudancas(antes), "");
        EXPECT_DOUBLE_EQ(Total(), 237.5);
      }
      itens.Cancel();
      itens.CancelUpdates();
      i.Click("B_Sair");
    });
    f.Click("B_Adiciona");
    EXPECT_EQ(passou, 1);
    lista->MainTable->Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// Deleting an item with its export and network rows: each statement of the delete failed in
// turn leaves them, the item and the header's total as they were.
TEST_F(ItensDetalheTest, AFailureAtAnyStatementOfAnItemDeleteChangesNothing) {
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 2");
  host->Execute(
      "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_ITEM_PEDIDO,"
      " CODIGO_CLIENTE_1, QUANTIDADE_1) VALUES (90, 201, 4, 3)");
  host->Execute(
      "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO,"
      " NUMERO_RE, QUANTIDADE) VALUES (1, 201, 'RE-1', 3)");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    // The header saved and browsing: the delete's frame has no header to save first.
    d.Grava();
    std::vector<std::string> antes = Tabelas();
    // The delete's statements are counted (and failed) from its first handler on, after the
    // user confirmed it.
    std::function<void()> no_inicio;
    data::TDataSetNotifyEvent antes_excluir = d.Q_Item_Pedido->BeforeDelete;
    d.Q_Item_Pedido->BeforeDelete = [&](data::TDataSet& ds) {
      if (no_inicio) no_inicio();
      antes_excluir(ds);
    };
    auto exclui = [&] {
      if (lista->MainTable->State() != data::dsBrowse) lista->MainTable->Cancel();
      d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201));
      user.ExpectBox("Deseja excluir registro?", mrYes);
      d.OperacaoItem(TF_DigitacaoPedidoDetalhe::TOperacaoItem::Exclui);
    };
    no_inicio = [&] { host->CountStatements(); };
    exclui();
    const std::int64_t n = host->StatementCount(db::Statements::All);
    host->ClearFailures();
    EXPECT_EQ(Item(201, "COUNT(*)"), "0");
    EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO"), "0");
    EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE"), "0");
    EXPECT_DOUBLE_EQ(Total(), 237.5 - 37.5);
    EXPECT_GE(n, 8);
    auto restaura = [&] {
      host->Execute(
          "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
          " SEQUENCIAL_TABELA_PRECO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO,"
          " EXPEDIDO) VALUES (201, 2, 2, 1, 'U', 3, 3, 12.5, 0)");
      host->Execute(
          "INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
          "SEQUENCIAL_ITEM_PEDIDO,"
          " CODIGO_CLIENTE_1, QUANTIDADE_1) VALUES (90, 201, 4, 3)");
      host->Execute(
          "INSERT INTO TORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO,"
          " NUMERO_RE, QUANTIDADE) VALUES (1, 201, 'RE-1', 3)");
      if (lista->MainTable->State() == data::dsBrowse) lista->MainTable->Edit();
      lista->MainTable->FieldByName("VALOR_TOTAL").SetAsFloat(237.5);
      lista->MainTable->Cancel();
    };
    restaura();
    d.ReabreItens();
    ASSERT_EQ(Mudancas(antes), "");
    // The delete commits as a whole or not at all: a failure before its commit changes nothing,
    // one after it (reading the items again) leaves it whole.
    int desfeitas = 0;
    for (std::int64_t k = 1; k <= n; ++k) {
      SCOPED_TRACE(k);
      no_inicio = [&] { host->FailStatement(k, 20001, "falha injetada", db::Statements::All); };
      bool falhou = false;
      try {
        exclui();
      } catch (const std::exception&) {
        falhou = true;
      }
      host->ClearFailures();
      EXPECT_TRUE(falhou);
      EXPECT_FALSE(host->InTransaction());
      if (Item(201, "COUNT(*)") == "0") {
        EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO"), "0");
        EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE"), "0");
        EXPECT_DOUBLE_EQ(Total(), 237.5 - 37.5);
        restaura();
      } else {
        ++desfeitas;
        EXPECT_EQ(Mudancas(antes), "");
        EXPECT_DOUBLE_EQ(Total(), 237.5);
      }
      d.ReabreItens();
    }
    EXPECT_GE(desfeitas, 8);
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

}  // namespace
}  // namespace orv::orders::test
