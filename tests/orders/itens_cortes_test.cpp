// Product cuts from the order-detail form: cutting an item (its checks, the replication mode
// switched on around the cut's columns and off again, a failure at any statement), items being
// picked refused, recovering cuts as far as the stock covers them, and discarding cuts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/NumEdit.h"
#include "orders/U_DigitacaoPedidoCorteProduto.h"
#include "orders/U_DigitacaoPedidoListaCortesProdutos.h"
#include "tests/orders/fixture/itens_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;

class ItensCortesTest : public ItensFixture {
 protected:
  // The company cuts products from its orders: the cut buttons show.
  void SetUp() override {
    ItensFixture::SetUp();
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1");
  }
  std::string Item(int item) {
    return Um("SELECT QUANTIDADE || '|' || NVL(TO_CHAR(QUANTIDADE_CORTE), '-') || '|' ||"
              " NVL(TO_CHAR(QUANTIDADE_RESGATADA), '-') || '|' || EXPEDIDO || '|' ||"
              " NVL(JUSTIFICATIVA_CORTE, '-') FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " +
              std::to_string(item));
  }
  std::string Replicacao() { return Um("SELECT TORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL"); }
  // Item 202 (weight) cut by 6 kg, nothing recovered yet; the stock holds 6 boxes of 1 kg, 2 of
  // them blocked.
  void CorteDeSeisQuilos() {
    host->Execute(
        "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 4, QUANTIDADE_CORTE = 6, QUANTIDADE_RESGATADA = 0,"
        " JUSTIFICATIVA_CORTE = 'Falta', DATA_CORTE = TO_DATE('12/03/2026', 'DD/MM/YYYY')"
        " WHERE SEQUENCIAL_ITEM_PEDIDO = 202");
    host->Execute("UPDATE TORVA_MAT.SALDO_ESTOQUE_VENDAS SET QUANTIDADE_ESTOQUE = 6, PESO_ESTOQUE = 6,"
                  " PESO_BLOQUEADO = 2 WHERE SEQUENCIAL_PRODUTO = 3");
  }
  // Runs `acao` with its k-th statement failing: true when it failed with that failure (a run
  // with fewer statements goes through). No transaction is left open either way.
  bool FalhaNa(std::int64_t k, const std::function<void()>& acao) {
    host->FailStatement(k, 20001, "falha injetada", db::Statements::All);
    bool falhou = false;
    try {
      acao();
    } catch (const std::exception& e) {
      falhou = true;
      EXPECT_NE(std::string(e.what()).find("falha injetada"), std::string::npos) << e.what();
    }
    const bool disparou = host->StatementCount(db::Statements::All) >= k;
    host->ClearFailures();
    EXPECT_FALSE(host->InTransaction());
    if (!falhou) EXPECT_FALSE(disparou);
    return falhou;
  }
  // The cut dialog's next run: types the quantity and the reason, presses "&Cortar Produto",
  // and closes the dialog when the cut was refused (a cut closes it itself).
  void Corta(ScriptedUser& user, FormUser& f, double quantidade, const std::string& justificativa,
             const char* recusa = nullptr) {
    user.ExpectForm("F_DigitacaoPedidoCorteProduto", [&, quantidade, justificativa, recusa](FormUser& c) {
      c.Get<framework::TNumEdit>("nedtQtdeCortar").SetValue(quantidade);
      c.Get<TMemo>("mmJustificativa").SetText(justificativa);
      if (recusa != nullptr) user.ExpectBox(recusa, mrOk);
      c.Click("btnCortarProduto");
      if (recusa != nullptr) c.CloseWindow();
    });
    f.Click("btnCortarProdutoPedido");
  }
  // The cut list's next run: ticks the pending cuts of the items given, then acts on them.
  void Lista(ScriptedUser& user, FormUser& f, std::vector<int> itens,
             const std::function<void(FormUser&, TF_DigitacaoPedidoListaCortesProdutos&)>& acao) {
    user.ExpectForm("F_DigitacaoPedidoListaCortesProdutos", [&, itens, acao](FormUser& l) {
      auto& lista_cortes = dynamic_cast<TF_DigitacaoPedidoListaCortesProdutos&>(l.Form());
      data::TQuery& q = *lista_cortes.Q_Pendentes;
      for (int item : itens) {
        ASSERT_TRUE(q.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item))) << item;
        q.Edit();
        q.FieldByName("FLAG").SetAsInteger(1);
        q.Post();
      }
      acao(l, lista_cortes);
    });
    f.Click("btnListaCortesProdutos");
  }
};

// The quantity and the reason are checked first; a cut within what is left of the original
// quantity lowers the item and accumulates the cut; the replication mode is off afterwards.
TEST_F(ItensCortesTest, ACutWithinTheLimitsLowersTheItem) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201));
    Corta(user, f, 0, "Cliente pediu", "A quantidade à cortar deve ser maior que zero!");
    Corta(user, f, 1, "", "A Justificativa deve ser preenchida!");
    Corta(user, f, 4, "Cliente pediu",
          "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item "
          "do pedido!");
    EXPECT_EQ(Item(201), "3|-|-|0|-");
    Corta(user, f, 2, "Cliente pediu");
    EXPECT_EQ(Item(201), "1|2|0|0|Cliente pediu");
    EXPECT_EQ(Replicacao(), "0");
    // What was cut counts against the original 3: one more unit, not two.
    d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201));
    Corta(user, f, 2, "De novo",
          "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original do item "
          "do pedido!");
    d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201));
    Corta(user, f, 1, "Sem estoque");
    // Cut to nothing, the item counts as shipped.
    EXPECT_EQ(Item(201), "0|3|0|1|Sem estoque");
    // The grid was read again after each cut.
    d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201));
    EXPECT_EQ(d.Q_Item_Pedido->FieldByName("QUANTIDADE_CORTE").AsFloat(), 3);
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The dialog shows a weight item's three quantities to the gram and a unit item's whole, as
// its show sets their formats, though the item's texts were on screen before.
TEST_F(ItensCortesTest, TheDialogShowsTheQuantitiesInTheItemsUnit) {
  host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 85.5, QUANTIDADE_ORIGINAL = 85.5,"
                " QUANTIDADE_CORTE = 0 WHERE SEQUENCIAL_ITEM_PEDIDO = 202");
  struct Caso {
    int item;
    const char* quantidade;
    const char* original;
    const char* cortada;
  };
  for (const Caso& c : {Caso{202, "85,500", "85,500", "0,000"}, Caso{201, "3", "3", "0"}}) {
    SCOPED_TRACE(c.item);
    ScriptedUser user(app);
    Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(c.item));
      user.ExpectForm("F_DigitacaoPedidoCorteProduto", [&](FormUser& corte) {
        EXPECT_EQ(corte.Get<TLabel>("dbtQuantidade").Caption, c.quantidade);
        EXPECT_EQ(corte.Get<TLabel>("dbtQuantidadeOriginal").Caption, c.original);
        EXPECT_EQ(corte.Get<TLabel>("dbtQuantidadeCortada").Caption, c.cortada);
        corte.CloseWindow();
      });
      f.Click("btnCortarProdutoPedido");
      f.Click("B_Sair");
    });
    user.VerifyDone();
  }
}

// A weight item cut to the gram: a failure at any statement of the cut leaves the item as it
// was and the replication mode off.
TEST_F(ItensCortesTest, AFailureAtAnyStatementOfACutChangesNothing) {
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(202));
    std::int64_t n = 0;
    user.ExpectForm("F_DigitacaoPedidoCorteProduto", [&](FormUser& c) {
      c.Get<framework::TNumEdit>("nedtQtdeCortar").SetValue(2.5);
      c.Get<TMemo>("mmJustificativa").SetText("Peso menor");
      for (std::int64_t k = 1;; ++k) {
        SCOPED_TRACE(k);
        const bool falhou = FalhaNa(
            k, [&] { dynamic_cast<TF_DigitacaoPedidoCorteProduto&>(c.Form()).btnCortarProdutoClick(nullptr); });
        EXPECT_EQ(Replicacao(), "0");
        if (!falhou) {
          n = k - 1;
          // The cut closed the dialog; the user's next action ends its run.
          c.CloseWindow();
          break;
        }
        EXPECT_EQ(Item(202), "10|-|-|0|-");
      }
    });
    f.Click("btnCortarProdutoPedido");
    EXPECT_GE(n, 2);
    EXPECT_EQ(Item(202), "7.5|2.5|0|0|Peso menor");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// An item with batch rows is being picked: the cut is refused before the dialog opens.
TEST_F(ItensCortesTest, AnItemBeingPickedIsNotCut) {
  host->Execute("INSERT INTO TORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 202)");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(202));
    user.ExpectBox("ATENÇÃO: O produto 1003 - COSTELA BOVINA CONGELADA encontra-se em expedição! Não será possível realizar o "
                   "corte de produtos.",
                   mrOk);
    f.Click("btnCortarProdutoPedido");
    EXPECT_EQ(Item(202), "10|-|-|0|-");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// A weight item cut by 6 kg while the stock holds 4 boxes of 1 kg: the first recovery brings
// back 4 kg and leaves 2 kg pending; the second, with stock enough, the rest; nothing is
// pending then and the item is whole again.
TEST_F(ItensCortesTest, APartialThenAFullRecoveryEndWithNothingPending) {
  CorteDeSeisQuilos();
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    Lista(user, f, {202}, [&](FormUser& l, TF_DigitacaoPedidoListaCortesProdutos& c) {
      data::TQuery& q = *c.Q_Pendentes;
      EXPECT_EQ(q.FieldByName("PESO_CORTE").AsFloat(), 6);
      EXPECT_EQ(q.FieldByName("QTDE_CORTE").AsFloat(), 6);
      EXPECT_EQ(q.FieldByName("CODIGO_UNIDADE_MEDIDO").AsString(), "KG");
      l.Click("btnRecuperar");
    });
    EXPECT_EQ(Item(202), "8|6|4|0|Falta");
    EXPECT_EQ(Replicacao(), "0");
    Lista(user, f, {202}, [&](FormUser& l, TF_DigitacaoPedidoListaCortesProdutos& c) {
      data::TQuery& q = *c.Q_Pendentes;
      EXPECT_EQ(q.FieldByName("PESO_CORTE").AsFloat(), 2);
      EXPECT_EQ(q.FieldByName("QTDE_CORTE").AsFloat(), 2);
      l.Click("btnRecuperar");
    });
    EXPECT_EQ(Item(202), "10|6|6|0|Falta");
    user.ExpectForm("F_DigitacaoPedidoListaCortesProdutos", [&](FormUser& l) {
      EXPECT_TRUE(dynamic_cast<TF_DigitacaoPedidoListaCortesProdutos&>(l.Form()).Q_Pendentes->IsEmpty());
      l.CloseWindow();
    });
    f.Click("btnListaCortesProdutos");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// A recovery and a discard, each failed at every statement in turn (the checks before them
// included): the item is as it was, or, when the failure came after the commit (the list reading
// again), whole as the action leaves it; never in between, and no transaction is left open.
TEST_F(ItensCortesTest, AFailureAtAnyStatementOfARecoveryOrADiscardWritesAllOrNothing) {
  CorteDeSeisQuilos();
  auto estado = [&] {
    return Item(202) + "|" +
           Um("SELECT CASE WHEN DATA_DESCARTE IS NULL THEN 'pendente' ELSE 'descartado' END"
              " FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 202");
  };
  struct Caso {
    const char* nome;
    bool descarta;  // the discard asks first
    std::string depois;
  };
  // The first recovery brings back the 4 boxes in stock; the discard drops the 2 kg left.
  const Caso casos[] = {
      {"recovery", false, "8|6|4|0|Falta|pendente"},
      {"discard", true, "8|6|4|0|Falta|descartado"},
  };
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      const std::string antes = estado();
      std::int64_t n = 0;
      Lista(user, f, {202}, [&](FormUser& l, TF_DigitacaoPedidoListaCortesProdutos& c) {
        for (std::int64_t k = 1;; ++k) {
          SCOPED_TRACE(k);
          // A failure before the question leaves it asked of the next attempt.
          if (caso.descarta && user.Pending() == 0)
            user.ExpectBox("Os itens selecionados serão descartados e não aparecerão mais como corte a ser "
                           "resgatado. Confirma Operação?",
                           mrYes);
          const bool falhou = FalhaNa(k, [&] {
            if (caso.descarta) c.btnDescartarClick(nullptr);
            else c.btnRecuperarClick(nullptr);
          });
          const std::string agora = estado();
          if (!falhou || agora == caso.depois) {
            n = k;
            break;
          }
          EXPECT_EQ(agora, antes);
          // The list reads again and the item is ticked again, as the user would.
          c.Q_Pendentes->Close();
          c.Q_Pendentes->Open();
          ASSERT_TRUE(c.Q_Pendentes->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(202)));
          c.Q_Pendentes->Edit();
          c.Q_Pendentes->FieldByName("FLAG").SetAsInteger(1);
          c.Q_Pendentes->Post();
        }
        l.CloseWindow();
      });
      EXPECT_GE(n, 3);
      EXPECT_EQ(estado(), caso.depois);
    }
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// A unit item's cut without stock stays pending when recovered; discarded, it leaves the
// pending list for the discarded one.
TEST_F(ItensCortesTest, DiscardedCutsLeaveThePendingList) {
  host->Execute(
      "UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 1, QUANTIDADE_CORTE = 2, QUANTIDADE_RESGATADA = 0,"
      " DATA_CORTE = TO_DATE('12/03/2026', 'DD/MM/YYYY') WHERE SEQUENCIAL_ITEM_PEDIDO = 201");
  host->Execute("UPDATE TORVA_MAT.SALDO_ESTOQUE_VENDAS SET QUANTIDADE_ESTOQUE = 0, PESO_ESTOQUE = 0"
                " WHERE SEQUENCIAL_PRODUTO = 2");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    Lista(user, f, {201}, [&](FormUser& l, TF_DigitacaoPedidoListaCortesProdutos&) {
      l.Click("btnRecuperar");
    });
    EXPECT_EQ(Item(201), "1|2|0|0|-");
    Lista(user, f, {201}, [&](FormUser& l, TF_DigitacaoPedidoListaCortesProdutos& c) {
      user.ExpectBox(
          "Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. Confirma "
          "Operação?",
          mrYes);
      l.Click("btnDescartar");
      EXPECT_TRUE(c.Q_Pendentes->IsEmpty());
      ASSERT_FALSE(c.Q_Descartados->IsEmpty());
      EXPECT_EQ(c.Q_Descartados->FieldByName("NUMERO_PEDIDO").AsInteger(), 5002);
      l.CloseWindow();
    });
    EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 201"
                 " AND DATA_DESCARTE IS NOT NULL AND USUARIO_DESCARTE IS NOT NULL"),
              "1");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

}  // namespace
}  // namespace orv::orders::test
