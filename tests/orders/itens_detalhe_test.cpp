// The items of an order on the order-detail form: the item query's computed columns, the
// statements that add, change and delete an item, the item checks and their first refusal,
// the header's total, a failure at any statement of an item save or delete, the item buttons,
// the grid's colours and hint, the prices (maximum, minimum, "&Calcular", the release),
// product cuts and the store-network distribution.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/U_DataModule_Library.h"
#include "platform/db/routines.h"
#include "erp/database/packages.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/keys.h"
#include "tests/orders/fixture/itens_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using Lista_ = std::vector<std::string>;

// A value as the expectations write it: 12.5, 690.82, a text as it is.
std::string TextoValor(const rtl::Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return "-";
  return v.IsNumeric() ? Texto(v.AsDouble()) : v.AsString();
}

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
    return Diferencas(antes, Tabelas());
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
      " NUMERO_RE, QUANTIDADE_EXPORTADA) VALUES (1, 201, 'RE-1', 3)");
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
          " NUMERO_RE, QUANTIDADE_EXPORTADA) VALUES (1, 201, 'RE-1', 3)");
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

// ---- the item checks ----------------------------------------------------------------------------

// One item save refused by a check: what is set up, what the item form fills, the check's
// message (empty: the item form's own message, none here) or the error raised instead.
struct CasoCadeia {
  const char* nome;
  std::vector<std::string> sql;  // run before the order opens
  int item = 0;                  // 0: a new item; else the item changed
  std::function<void(TF_DigitacaoPedidoDetalhe&, EstadoItem&)> prepara;
  std::function<void(data::TQuery&)> preenche;
  BoxMatch recusa;
  std::string erro = {};
};

void PrintTo(const CasoCadeia& c, std::ostream* os) { *os << c.nome; }

class CadeiaItemTest : public ItensDetalheTest, public ::testing::WithParamInterface<CasoCadeia> {};

// A new hamburguer: 4 units of 12.50 in table 100 (its minimum 10, maximum 20).
void Hamburguer(data::TQuery& itens) { Preenche(itens, 1002, 4, 12.5, 50); }

// The first refusal ends the save: its message, the row kept in the item form, nothing written
// and the header's total as it was.
TEST_P(CadeiaItemTest, TheFirstRefusalEndsTheSaveAndLeavesTheTotal) {
  const CasoCadeia& c = GetParam();
  for (const std::string& sql : c.sql) host->Execute(sql);
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    if (c.prepara) c.prepara(d, item);
    NoItem(user, [&](FormUser& i, data::TQuery& itens) {
      // (The header was saved before the item form opened.)
      const std::vector<std::string> antes = Tabelas();
      (c.preenche ? c.preenche : Hamburguer)(itens);
      if (!c.recusa.text.empty()) user.ExpectBox(c.recusa, mrOk);
      std::string erro;
      try {
        dynamic_cast<framework::TF_DetailGrid5&>(i.Form()).Grava();
        ADD_FAILURE() << "saved";
      } catch (const rtl::EAbort&) {
      } catch (const std::exception& e) {
        erro = e.what();
      }
      EXPECT_EQ(erro, c.erro);
      EXPECT_TRUE(itens.State() == data::dsInsert || itens.State() == data::dsEdit);
      EXPECT_FALSE(host->InTransaction());
      EXPECT_EQ(Mudancas(antes), "");
      EXPECT_DOUBLE_EQ(Total(), 237.5);
      itens.Cancel();
      itens.CancelUpdates();
      i.Click("B_Sair");
    });
    if (c.item != 0) {
      d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(c.item));
      f.Click("B_Altera");
    } else {
      f.Click("B_Adiciona");
    }
    lista->MainTable->Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

BoxMatch Aviso(const std::string& texto, TMsgDlgType tipo = mtWarning) {
  return BoxMatch{texto, false, tipo};
}

INSTANTIATE_TEST_SUITE_P(
    Itens, CadeiaItemTest,
    ::testing::Values(
        CasoCadeia{"limite_de_itens",
                   {"UPDATE TORVA.CONFIG_TORVA SET LIMITE_ITENS_PEDIDO = 2"},
                   0,
                   nullptr,
                   nullptr,
                   Aviso("Quantidade de itens maior que a quantidade permitida.")},
        CasoCadeia{"quantidade_zero",
                   {},
                   0,
                   nullptr,
                   [](data::TQuery& q) { Preenche(q, 1002, 0, 12.5, 0); },
                   Aviso("Valor inválido para o campo quantidade.\rValor informado: 0")},
        CasoCadeia{"quantidade_negativa",
                   {},
                   0,
                   nullptr,
                   [](data::TQuery& q) { Preenche(q, 1002, -2, 12.5, -25); },
                   Aviso("Valor inválido para o campo quantidade.\rValor informado: -2")},
        CasoCadeia{
            "linha_do_agente",
            {"DELETE FROM TORVA_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 1 AND SEQUENCIAL_LINHA "
             "= 2"},
            0,
            nullptr,
            nullptr,
            Aviso("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as "
                  "preferências do cadastro do agente.")},
        CasoCadeia{"sem_peso_liquido",
                   {},
                   0,
                   nullptr,
                   [](data::TQuery& q) { Preenche(q, 1005, 1, 3, 3); },
                   Aviso("Produto sem Peso Líquido Cadastrado!")},
        CasoCadeia{"nao_liberado_na_tabela",
                   {"UPDATE TORVA_VEN.PRODUTO SET PESO_LIQUIDO = 1 WHERE CODIGO_PRODUTO = 1005"},
                   0,
                   nullptr,
                   [](data::TQuery& q) { Preenche(q, 1005, 1, 3, 3); },
                   Aviso("Este produto não está liberado na tabela de preço ! ")},
        CasoCadeia{
            "abaixo_da_campanha_fifo",
            {},
            0,
            nullptr,
            [](data::TQuery& q) {
              Preenche(q, 1002, 4, 10.9999, 44);
              q.FieldByName("ID_CAMPANHA_FIFO").SetAsInteger(7);
            },
            Aviso(
                "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ 11,0000 ) !")},
        CasoCadeia{"abaixo_do_minimo",
                   {},
                   0,
                   nullptr,
                   [](data::TQuery& q) { Preenche(q, 1002, 4, 9.9999, 40); },
                   Aviso("Valor unitário não pode ser menor que 10,0000 !")},
        CasoCadeia{"produto_fora_da_tabela_base",
                   {"UPDATE TORVA_VEN.TABELA_PRECO SET SEQUENCIAL_TABELA_PRECO_BASE = 3 WHERE "
                    "SEQUENCIAL_TABELA_PRECO = 1"},
                   0,
                   nullptr,
                   nullptr,
                   Aviso("O Produto 1002 não está informado na Tabela Base 300 .Verifique!")},
        CasoCadeia{"acima_do_maximo",
                   {},
                   0,
                   nullptr,
                   [](data::TQuery& q) { Preenche(q, 1002, 4, 20.0001, 80); },
                   Aviso("O valor máximo permitido é de R$ 20,0000")},
        CasoCadeia{
            "acima_do_preco_liberado",
            {"INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
             " CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, "
             "VENDA_LIBERADA)"
             " VALUES (50, 1, 1, 1, 1, 2, 22, 1)"},
            0,
            nullptr,
            [](data::TQuery& q) { Preenche(q, 1002, 4, 22.5, 90); },
            Aviso("O valor máximo permitido é de R$ 22,0000")},
        CasoCadeia{"limite_por_pedido",
                   {"UPDATE TORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 250 WHERE CODIGO_CLIENTE = 1"},
                   0,
                   nullptr,
                   nullptr,
                   BoxMatch{"Valor do Pedido Ultrapassou o limite por Pedido do Cliente !", false,
                            std::nullopt, ".:: Advertência ::."}},
        CasoCadeia{"valor_unitario_zerado",
                   {"UPDATE TORVA_VEN.PARAMETROS SET ITEM_PEDIDO_ABAIXO_TABELA = 1"},
                   0,
                   nullptr,
                   [](data::TQuery& q) { Preenche(q, 1002, 4, 0, 0); },
                   Aviso("O item está com o valor unitário zerado. Verifique!", mtError)},
        CasoCadeia{
            "unidade_de_faturamento_sem_conversao",
            {},
            0,
            nullptr,
            [](data::TQuery& q) {
              Hamburguer(q);
              q.FieldByName("UNIDADE_MEDIDA_FATURAMENTO").SetAsString("KG");
            },
            Aviso(
                "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões "
                "de unidade do cadastro de produto.")},
        CasoCadeia{
            "unidade_do_criterio_igual_a_do_item",
            {},
            0,
            [](TF_DigitacaoPedidoDetalhe&, EstadoItem& e) {
              e.criterio_faturamento = 1;
              e.unidade_medida = "CX";
            },
            [](data::TQuery& q) {
              Hamburguer(q);
              q.FieldByName("UNIDADE_MEDIDA_FATURAMENTO").SetAsString("CX");
            },
            Aviso("A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida "
                  "informada no folder geral opção \"Tipo de Medida\".",
                  mtError)},
        CasoCadeia{"comissao_sem_permissao",
                   {},
                   201,
                   [](TF_DigitacaoPedidoDetalhe&, EstadoItem& e) { e.permite_comissao = false; },
                   [](data::TQuery& q) { q.FieldByName("COMISSAO").SetAsFloat(5); },
                   BoxMatch{}},
        CasoCadeia{
            "pedido_gerado_por_agrupamento",
            {"UPDATE TORVA.CONFIG_TORVA SET UTILIZA_PEDIDO_PLATAFORMA = 1",
             "INSERT INTO TORVA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES "
             "(1, 2)"},
            201,
            nullptr,
            [](data::TQuery& q) { q.FieldByName("QUANTIDADE").SetAsFloat(4); },
            Aviso("Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário "
                  "Desfazer o Agrupamento para efetuar a alteração!",
                  mtError)},
        CasoCadeia{"pedido_faturado",
                   {},
                   0,
                   [](TF_DigitacaoPedidoDetalhe&, EstadoItem&) {
                     F_DigitacaoPedidoDetalhe->Q_Item_Pedido->Database()->Execute(
                         "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 2");
                   },
                   nullptr,
                   Aviso("Alteração não permitida! O Pedido já foi faturado!", mtError)},
        CasoCadeia{
            "itens_por_nota",
            {"UPDATE TORVA.CONFIG_TORVA SET CODIGO_PAIS_EMPRESA = 5860, TOTAL_ITENS_NOTA = 2"},
            0,
            nullptr,
            nullptr,
            Aviso("Este pedido excedeu o total de 2 itens! Por favor, gere um novo pedido! ", mtError)},
        CasoCadeia{"item_do_pedido_do_cliente",
                   {"UPDATE TORVA_FIN.CLIENTE SET EXIGE_INF_PEDIDO_COMPRA_XML = 1 WHERE CODIGO_CLIENTE = 1"},
                   0,
                   nullptr,
                   nullptr,
                   Aviso("ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!")},
        CasoCadeia{"quantidade_auxiliar",
                   {"UPDATE TORVA.CONFIG_TORVA SET CALCULO_FATURAMENTO = 'METODO_M'",
                    "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET INFORMAR_QTDE_AUX_MOV_ESTOQUE = 1"},
                   0,
                   nullptr,
                   [](data::TQuery& q) {
                     Hamburguer(q);
                     q.FieldByName("MODO_EMBARQUE").SetAsString("B");
                   },
                   Aviso("ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!")},
        CasoCadeia{
            "forma_de_expedicao_de_item_ja_separado",
            {"INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES "
             "(1, 201)",
             "UPDATE TORVA_VEN.ITEM_PEDIDO SET MODO_EMBARQUE = 'L' WHERE SEQUENCIAL_ITEM_PEDIDO = 201"},
            201,
            nullptr,
            [](data::TQuery& q) { q.FieldByName("MODO_EMBARQUE").SetAsString("B"); },
            BoxMatch{},
            "Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a \"Forma de "
            "Expedição\"!"}),
    [](const ::testing::TestParamInfo<CasoCadeia>& i) { return std::string(i.param.nome); });

// One item saved: what is set up, what the item form fills and shows, the row as written
// (key 1000000 for a new item) and the messages on the way.
struct CasoGravado {
  const char* nome;
  std::vector<std::string> sql;
  int item = 0;
  std::function<void(data::TQuery&)> preenche;
  EstadoItem estado = {};
  std::string colunas;
  std::string linha;
  std::vector<std::string> avisos = {};
};

void PrintTo(const CasoGravado& c, std::ostream* os) { *os << c.nome; }

class GravaItemTest : public ItensDetalheTest, public ::testing::WithParamInterface<CasoGravado> {};

TEST_P(GravaItemTest, TheRowIsWrittenNormalised) {
  const CasoGravado& c = GetParam();
  for (const std::string& sql : c.sql) host->Execute(sql);
  item = c.estado;
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    NoItem(user, [&](FormUser& i, data::TQuery& itens) {
      c.preenche(itens);
      for (const std::string& aviso : c.avisos) user.ExpectBox(aviso, mrOk);
      i.Click("B_Grava");
    });
    if (c.item != 0) {
      d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(c.item));
      f.Click("B_Altera");
    } else {
      f.Click("B_Adiciona");
    }
    EXPECT_EQ(Item(c.item != 0 ? c.item : 1000000, c.colunas), c.linha);
    lista->MainTable->Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

INSTANTIATE_TEST_SUITE_P(
    Itens, GravaItemTest,
    ::testing::Values(
        CasoGravado{"servico_sem_peso_liquido",
                    {},
                    0,
                    [](data::TQuery& q) { Preenche(q, 1004, 1, 5, 5); },
                    {},
                    "SEQUENCIAL_PRODUTO || '|' || VALOR_UNITARIO",
                    "4|5"},
        CasoGravado{"preco_truncado_em_quatro_casas",
                    {},
                    0,
                    [](data::TQuery& q) { Preenche(q, 1002, 4, 12.34567, 49.38); },
                    {},
                    "VALOR_UNITARIO",
                    "12.3456"},
        // 0.00004 below the campaign's 11 rounds to 11.0000: it passes the floor and is stored at it.
        CasoGravado{"campanha_fifo_no_piso",
                    {},
                    0,
                    [](data::TQuery& q) {
                      Preenche(q, 1002, 4, 10.99996, 44);
                      q.FieldByName("ID_CAMPANHA_FIFO").SetAsInteger(7);
                    },
                    {},
                    "VALOR_UNITARIO || '|' || ID_CAMPANHA_FIFO",
                    "11|7"},
        // A minimum of 59.9 and a maximum of 70 at 4 decimals: 59.89995 and 70.00005 lie on
        // ties of the double products, which go to the even 59.9000 and 70.0000; both pass
        // and are stored truncated.
        CasoGravado{"no_minimo_por_arredondamento",
                    {"UPDATE TORVA_VEN.ITEM_PRECO SET PRECO_MINIMO = 59.9, PRECO_MAXIMO = 70 WHERE SEQUENCIAL_ITEM_PRECO = 12"},
                    0,
                    [](data::TQuery& q) { Preenche(q, 1002, 1, 59.89995, 59.9); },
                    {},
                    "VALOR_UNITARIO",
                    "59.8999"},
        CasoGravado{"no_maximo_por_arredondamento",
                    {"UPDATE TORVA_VEN.ITEM_PRECO SET PRECO_MINIMO = 59.9, PRECO_MAXIMO = 70 WHERE SEQUENCIAL_ITEM_PRECO = 12"},
                    0,
                    [](data::TQuery& q) { Preenche(q, 1002, 1, 70.00005, 70); },
                    {},
                    "VALOR_UNITARIO",
                    "70"},
        CasoGravado{"abaixo_da_tabela_permitido",
                    {"UPDATE TORVA_VEN.PARAMETROS SET ITEM_PEDIDO_ABAIXO_TABELA = 1"},
                    0,
                    [](data::TQuery& q) { Preenche(q, 1002, 4, 1, 4); },
                    {},
                    "VALOR_UNITARIO || '|' || VALOR_UNITARIO_TABELA",
                    "1|12.5"},
        CasoGravado{"item_por_peso",
                    {},
                    0,
                    [](data::TQuery& q) { Preenche(q, 1003, 2.5, 20, 50, "KG"); },
                    EstadoItem{.x_peso = 1.1},
                    "TIPO_UNIDADE_MEDIDA || '|' || QUANTIDADE || '|' || PESO_MEDIO_ESTOQUE",
                    "P|2.5|1.1"},
        CasoGravado{"tabela_propria_do_item",
                    {},
                    0,
                    [](data::TQuery& q) {
                      Preenche(q, 1002, 4, 12, 48);
                      q.FieldByName("SEQUENCIAL_TABELA_PRECO").SetAsInteger(2);
                    },
                    {},
                    "SEQUENCIAL_TABELA_PRECO || '|' || VALOR_UNITARIO_TABELA || '|' || VALOR_UNITARIO_MINIMO",
                    "2|12|11"},
        CasoGravado{
            "liberado_acima_do_maximo",
            {"INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
             " CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, "
             "VENDA_LIBERADA)"
             " VALUES (50, 1, 1, 1, 1, 2, 22, 1)"},
            0,
            [](data::TQuery& q) { Preenche(q, 1002, 4, 21.5, 86); },
            {},
            "VALOR_UNITARIO",
            "21.5"},
        CasoGravado{"acima_do_maximo_vai_para_aprovacao",
                    {"UPDATE TORVA.CONFIG_TORVA SET CALCULO_FATURAMENTO = 'METODO_O'",
                     "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET NECESSITA_APROVACAO = 'S' WHERE "
                     "SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
                    0,
                    [](data::TQuery& q) { Preenche(q, 1002, 4, 25, 100); },
                    {},
                    "VALOR_UNITARIO",
                    "25",
                    {"O valor máximo permitido é de R$ 20,0000. O Pedido será enviado para Aprovação!"}},
        // An item change that does not raise the order's value is not tested against the credit
        // (which would record the credit available on it); a new item always is.
        CasoGravado{
            "alteracao_sem_aumento_nao_testa_credito",
            {},
            201,
            [](data::TQuery& q) {
              q.FieldByName("QUANTIDADE").SetAsFloat(2);
              q.FieldByName("VALOR_TOTAL").SetAsFloat(25);
            },
            {},
            "QUANTIDADE || '|' || QUANTIDADE_ORIGINAL || '|' || NVL(TO_CHAR(LIMITE_CREDITO_CLIENTE), '-')",
            "2|3|-"},
        CasoGravado{"item_novo_testa_credito",
                    {},
                    0,
                    Hamburguer,
                    {},
                    "CASE WHEN LIMITE_CREDITO_CLIENTE IS NULL THEN '-' ELSE 'gravado' END",
                    "gravado"}),
    [](const ::testing::TestParamInfo<CasoGravado>& i) { return std::string(i.param.nome); });

// A refusal after the credit checks (a billing unit the product does not convert to) leaves the
// header's total as it was, however often it is retried; the save that goes through raises it
// once.
TEST_F(ItensDetalheTest, RetriedSavesRaiseTheHeadersTotalOnceWhenTheItemIsWritten) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    NoItem(user, [&](FormUser& i, data::TQuery& itens) {
      Preenche(itens, 1002, 4, 12.5, 50);
      itens.FieldByName("UNIDADE_MEDIDA_FATURAMENTO").SetAsString("KG");
      for (int tentativa = 0; tentativa < 3; ++tentativa) {
        user.ExpectBox(BoxMatch{"Unidade de Medida não permitida!", true}, mrOk);
        i.Click("B_Grava");
        EXPECT_DOUBLE_EQ(Total(), 237.5);
      }
      itens.FieldByName("UNIDADE_MEDIDA_FATURAMENTO").SetAsString("CX");
      i.Click("B_Grava");
    });
    f.Click("B_Adiciona");
    EXPECT_DOUBLE_EQ(Total(), 237.5 + 50);
    EXPECT_EQ(Item(1000000, "UNIDADE_MEDIDA_FATURAMENTO"), "CX");
    Sai(user, f);
  });
  user.VerifyDone();
}

// A save that failed once its row was posted is retried as the insert it still is: a new
// item's checks run again (here the item limit, reached meanwhile), and nothing is written.
TEST_F(ItensDetalheTest, AnInsertThatFailedAfterItsPostIsRetriedAsAnInsert) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    NoItem(user, [&](FormUser& i, data::TQuery& itens) {
      auto& form = dynamic_cast<framework::TF_DetailGrid5&>(i.Form());
      Preenche(itens, 1002, 4, 12.5, 50);
      host->FailOnText("INTO TORVA_VEN.ITEM_PEDIDO", 20001, "falha injetada");
      EXPECT_THROW(form.Grava(), std::exception);
      host->ClearFailures();
      d.limite_itens_pedido = 2;
      user.ExpectBox(BoxMatch{"Quantidade de itens maior que a quantidade permitida.", false, mtWarning}, mrOk);
      EXPECT_THROW(form.Grava(), rtl::EAbort);
      EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2"), "2");
      EXPECT_DOUBLE_EQ(Total(), 237.5);
      itens.Cancel();
      itens.CancelUpdates();
      i.Click("B_Sair");
    });
    f.Click("B_Adiciona");
    lista->MainTable->Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// ---- the item form's adapter ------------------------------------------------------------------

// A form with the members the adapter reads, as the order-item form has them.
class FormMembros : public framework::TF_DetailGrid5 {
 public:
  explicit FormMembros(ui::TComponent* owner) : TF_DetailGrid5(owner) {
    Q_Estoque_venda = framework::CriaConsulta(this, "Q_Estoque_venda",
                                              "SELECT 3 DISPONIVEL_CAIXA, 3.3 DISPONIVEL_PESO FROM DUAL");
  }
  data::TQuery* Q_Estoque_venda;
  int MediaQuantidade = 4;
  double MediaPeso = 1.25;
  double Quantidade = 7;
  double xPeso = 1.1;
  std::string vUnidadeMedida = "KG";
  int vVisualizaCriterioFat = 1;
  std::vector<std::string> chamadas;
  bool validaTabelaPrecoItem() {
    chamadas.push_back("validaTabelaPrecoItem");
    rtl::Abort();
  }
  void VerificaExpedicao() { chamadas.push_back("VerificaExpedicao"); }
  bool ValidaPermissaoUsuario(double comissao) {
    chamadas.push_back("ValidaPermissaoUsuario " + Texto(comissao));
    return comissao < 5;
  }
  void FocaEditAposMensagem() { chamadas.push_back("FocaEditAposMensagem"); }
};
FormMembros* F_FormMembros = nullptr;

// The adapter publishes the form in its global while it lives and answers from its members;
// the stock is none until the form's stock query has a row; a refusal passes through.
TEST_F(ItensDetalheTest, TheItemFormAdapterReadsTheFormsMembers) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    {
      TFormularioItemPedidoDe<FormMembros> item(d, F_FormMembros, "F_DigitacaoPedidoDetalheProduto");
      ASSERT_NE(F_FormMembros, nullptr);
      EXPECT_EQ(&item.Formulario(), F_FormMembros);
      EXPECT_EQ(d.FindComponent("F_DigitacaoPedidoDetalheProduto"), F_FormMembros);
      double caixa = -1, peso = -1;
      EXPECT_FALSE(item.EstoqueVenda(caixa, peso));
      F_FormMembros->Q_Estoque_venda->Open();
      EXPECT_TRUE(item.EstoqueVenda(caixa, peso));
      EXPECT_EQ(Texto(caixa) + "/" + Texto(peso), "3/3.3");
      EXPECT_EQ(item.MediaQuantidade(), 4);
      EXPECT_EQ(item.MediaPeso(), 1.25);
      EXPECT_EQ(item.Quantidade(), 7);
      EXPECT_EQ(item.xPeso(), 1.1);
      EXPECT_EQ(item.vUnidadeMedida(), "KG");
      EXPECT_EQ(item.vVisualizaCriterioFat(), 1);
      EXPECT_THROW(item.validaTabelaPrecoItem(), rtl::EAbort);
      item.VerificaExpedicao();
      EXPECT_TRUE(item.ValidaPermissaoUsuario(3));
      EXPECT_FALSE(item.ValidaPermissaoUsuario(9));
      item.FocaEditAposMensagem();
      EXPECT_EQ(F_FormMembros->chamadas,
                (Lista_{"validaTabelaPrecoItem", "VerificaExpedicao", "ValidaPermissaoUsuario 3",
                        "ValidaPermissaoUsuario 9", "FocaEditAposMensagem"}));
    }
    EXPECT_EQ(F_FormMembros, nullptr);
    EXPECT_EQ(d.FindComponent("F_DigitacaoPedidoDetalheProduto"), nullptr);
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// ---- the item query ------------------------------------------------------------------------------

// The computed columns of a table of the fixture's items (shipped or not, by units or by weight,
// kilogram products sold by units), worked out by hand from the item query's rules: a shipped
// kilogram item without its weighed weight counts its product's net weight; one not shipped, the
// average stock weight.
TEST_F(ItensDetalheTest, ItemQueryComputesTotalsWeightsAndUnits) {
  host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 701)");
  host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (2, 701)");
  struct Linha {
    int pedido, item;
    const char* esperado;  // VALOR_TOTAL|PESO_ITEM|QUANTIDADE_ITEM|QUANTIDADE_ITEM_FATOR|TIPO|DESC|EXPEDIDO|NUM_LINHA
  };
  const Linha linhas[] = {
      {1, 101, "10.01|2|1|1|UN|UNIDADE|0|0"},           // 1 x 10.005
      {1, 102, "291.33|11.5|10|10|UN|UNIDADE|0|1"},     // 10 x 1.15 (average) x 25.333
      {1, 103, "389.48|20.5|21|20.5|KG|QUILOS|0|2"},    // 20.5 kg x 18.999; 20.5 units of 1 kg
      {6, 601, "77.78|10|5|5|UN|UNIDADE|0|0"},          // shipped, no shipped quantity: 5 x 15.555
      {6, 602, "144|4.4|4|4|UN|UNIDADE|0|1"},           // shipped, not weighed: 4 x 1.2 (net) x 30
      {7, 701, "88.92|20|8|8|UN|UNIDADE|2|0"},          // shipped 8 of 10: 8 x 11.115; two batches
      {7, 703, "198.38|6.9|6|6|UN|UNIDADE|0|2"},        // weighed but not shipped: 6 x 1.15 x 28.75
      {10, 1001, "522.81|29.875|30|30|KG|QUILOS|0|0"},  // shipped and weighed: 29.875 x 17.5
      {20, 2001, "200.66|6.02|5|5|UN|UNIDADE|0|0"},     // weighed 6.02 x 33.333
  };
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    data::TQuery& q = *d.Q_Item_Pedido;
    auto abre = [&](int pedido) {
      q.Close();
      q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(pedido);
      q.Open();
    };
    for (const Linha& l : linhas) {
      abre(l.pedido);
      ASSERT_TRUE(q.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(l.item))) << l.item;
      std::string v;
      for (const char* c : {"VALOR_TOTAL", "PESO_ITEM", "QUANTIDADE_ITEM", "QUANTIDADE_ITEM_FATOR",
                            "TIPO_UNIDADE_MEDIDA", "DESC_UNIDADE", "EXPEDIDO", "NUM_LINHA"})
        v += (v.empty() ? "" : "|") + TextoValor(q.FieldByName(c).Value());
      EXPECT_EQ(v, l.esperado) << l.item;
    }
    // The order's totals leave out its cancelled items, which are listed all the same.
    abre(1);
    EXPECT_EQ(TextoValor(q.FieldByName("VALOR_TOTAL_GERAL_PEDIDO").Value()), "690.82");
    EXPECT_EQ(TextoValor(q.FieldByName("TOTAL_QUANTIDADE_ITEM").Value()), "31.5");
    host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET ROTULO = 'CANCELADO' WHERE SEQUENCIAL_ITEM_PEDIDO = 102");
    abre(1);
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(TextoValor(q.FieldByName("VALOR_TOTAL_GERAL_PEDIDO").Value()), "399.49");
    EXPECT_EQ(TextoValor(q.FieldByName("TOTAL_QUANTIDADE_ITEM").Value()), "21.5");
    // An item's own table is its effective one; without, the order's.
    host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_TABELA_PRECO = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 101");
    host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET SEQUENCIAL_TABELA_PRECO = NULL WHERE SEQUENCIAL_ITEM_PEDIDO = 103");
    abre(1);
    std::vector<std::string> tabelas;
    for (q.First(); !q.Eof(); q.Next())
      tabelas.push_back(TextoValor(q.FieldByName("NUMERO_TABELA").Value()) + " " +
                        q.FieldByName("DESCRICAO_TABELA").AsString());
    EXPECT_EQ(tabelas, (Lista_{"200 Tabela Mix", "100 Tabela Varejo", "100 Tabela Varejo"}));
    lista->MainTable->Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The rounding the item checks share: ties to the even neighbour; truncation toward zero.
TEST(ArredondamentoItens, TiesGoToTheEvenNeighbourAndTruncationTowardZero) {
  EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::Arredonda(2, 0.125), 0.12);
  EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::Arredonda(2, 0.375), 0.38);
  EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::Arredonda(4, 12.34565), 12.3456);
  EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::TruncarDecimais(4, -1.23456), -1.2345);
  EXPECT_DOUBLE_EQ(TF_DigitacaoPedidoDetalhe::TruncarDecimais(4, 12.34567), 12.3456);
}

}  // namespace
}  // namespace orv::orders::test
