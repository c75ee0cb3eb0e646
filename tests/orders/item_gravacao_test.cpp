// Saving an item from the order-item form: "&Grava" (save and close, once), "&Novo" (save and
// start the next one, with only the checks' silent refusals kept quiet), the automatic next
// item after the price, leaving, and a failure at any statement of the save writing nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "tests/orders/fixture/item_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;

class GravacaoItemTest : public ItemFixture {
 protected:
  // Hamburguer, 4 units at 12.50, typed with the price before the quantity (leaving the price
  // of an item without quantity adds no next item).
  static void Digita(FormUser& f) {
    f.Type("Codigo_Produto", "1002").Leave();
    f.Type("DBEdit3", "12.5");
    f.Type("DBEdit2", "4");
  }
  // The items added to order 2, "product:unit:quantity:price:mode" each, in key order;
  // "<none>" without any.
  std::string NovosItens() {
    auto c = host->Query(
        "SELECT SEQUENCIAL_PRODUTO || ':' || TIPO_UNIDADE_MEDIDA || ':' || QUANTIDADE || ':' || VALOR_UNITARIO || ':' ||"
        " MODO_EMBARQUE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 2 AND SEQUENCIAL_ITEM_PEDIDO >= 1000000"
        " ORDER BY SEQUENCIAL_ITEM_PEDIDO");
    std::string r;
    while (c->Next()) r += (r.empty() ? "" : ",") + db::CellText(c->Get(0));
    return r.empty() ? "<none>" : r;
  }
};

TEST_F(GravacaoItemTest, GravaSavesTheItemOnceAndCloses) {
  ScriptedUser user(app);
  Item(user, 2, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    Digita(f);
    EXPECT_EQ(p.DBText1->Caption, "HAMBURGUER BOVINO CX 12 UN");
    EXPECT_EQ(p.CampoItem("VALOR_TOTAL").AsFloat(), 0);
    p.B_GravaClick(p.B_Grava);
    EXPECT_EQ(NovosItens(), "2:U:4:12.5:B");
    EXPECT_EQ(p.ModalResult, mrCancel);
    // Once saved, the button does nothing more.
    p.Item().Edit();
    p.CampoItem("QUANTIDADE").SetAsFloat(9);
    p.B_GravaClick(p.B_Grava);
    EXPECT_EQ(NovosItens(), "2:U:4:12.5:B");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

TEST_F(GravacaoItemTest, GravaWithoutAProductAsksForTheData) {
  ScriptedUser user(app);
  Item(user, 2, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto&) {
    user.ExpectBox(BoxMatch{"Informe os dados antes de gravar !", false, mtWarning}, mrOk);
    f.Click("B_Grava");
    EXPECT_EQ(NovosItens(), "<none>");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

TEST_F(GravacaoItemTest, NovoSavesAndStartsTheNextItem) {
  ScriptedUser user(app);
  Item(user, 2, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    // Without a product it only goes to the product.
    f.Focus("DBEdit2");
    f.Click("B_Novo");
    EXPECT_EQ(p.ActiveControl(), p.Codigo_Produto);
    EXPECT_EQ(NovosItens(), "<none>");
    Digita(f);
    f.Click("B_Novo");
    EXPECT_EQ(NovosItens(), "2:U:4:12.5:B");
    EXPECT_EQ(p.Item().State(), data::dsInsert);
    EXPECT_TRUE(p.CampoItem("CODIGO_PRODUTO").IsNull());
    EXPECT_TRUE(p.Codigo_Produto->Enabled());
    f.Click("B_Sair");
  });
  user.VerifyDone();
  EXPECT_EQ(NovosItens(), "2:U:4:12.5:B");
}

// Leaving the price of a new item with a price and a quantity adds it and starts the next one;
// a price of 0 does not.
TEST_F(GravacaoItemTest, ThePriceOfANewItemAddsTheNextOne) {
  ScriptedUser user(app);
  Item(user, 2, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    f.Type("Codigo_Produto", "1002").Leave();
    f.Type("DBEdit2", "4").Leave();
    f.Type("DBEdit3", "0").Leave();
    EXPECT_EQ(NovosItens(), "<none>");
    f.Type("DBEdit3", "12.5").Press(VK_RETURN);
    EXPECT_EQ(NovosItens(), "2:U:4:12.5:B");
    EXPECT_EQ(p.Item().State(), data::dsInsert);
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// "&Novo" keeps quiet about a refusal of the item's checks, which showed its own message, and
// lets any other failure reach the error window; either way the item stays as typed.
TEST_F(GravacaoItemTest, NovoSwallowsOnlyTheSilentRefusal) {
  ScriptedUser user(app);
  Item(user, 2, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    Digita(f);
    data::TQuery& item = p.Item();
    const data::TDataSetNotifyEvent cadeia = item.BeforePost;
    item.BeforePost = [](data::TDataSet&) {
      MessageDlg("Preço abaixo do mínimo.", mtWarning, {mbOK});
      rtl::Abort();
    };
    user.ExpectBox("Preço abaixo do mínimo.");
    f.Click("B_Novo");
    EXPECT_EQ(item.State(), data::dsInsert);
    EXPECT_EQ(p.CampoItem("QUANTIDADE").AsFloat(), 4);
    item.BeforePost = [](data::TDataSet&) {
      throw rtl::Exception("Existe Expedição efetuada para este item! Não é possível alterar a forma de expedição.");
    };
    ErroContendo(user, "Existe Expedição efetuada para este item!");
    f.Click("B_Novo");
    EXPECT_EQ(item.State(), data::dsInsert);
    EXPECT_EQ(NovosItens(), "<none>");
    item.BeforePost = cadeia;
    f.Click("B_Novo");
    EXPECT_EQ(NovosItens(), "2:U:4:12.5:B");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// Leaving with "&Sair" drops what was typed of a changed item, and the detail form reads the
// stored items again.
TEST_F(GravacaoItemTest, SairDropsTheChangesAndTheItemsAreReadAgain) {
  ScriptedUser user(app);
  Item(
      user, 2, "B_Altera", 201,
      [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto&) {
        f.Type("DBEdit2", "7").Leave();
        f.Click("B_Sair");
      },
      [&](FormUser&, TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_EQ(d.Q_Item_Pedido->State(), data::dsBrowse);
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201)));
        EXPECT_EQ(d.Q_Item_Pedido->FieldByName("QUANTIDADE").AsFloat(), 3);
      });
  user.VerifyDone();
  EXPECT_EQ(ColunaItem(201, "QUANTIDADE"), "3");
}

// A failure at any statement of an item's save (the checks' reads, the write, what follows it)
// leaves the database as it was; the item stays in the form and is saved once it goes through.
TEST_F(GravacaoItemTest, AFailureAtAnyStatementOfTheSaveWritesNothing) {
  for (const int item : {0, 201}) {
    SCOPED_TRACE(item);
    ScriptedUser user(app);
    Item(user, 2, item ? "B_Altera" : "B_Adiciona", item, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
      if (item == 0) Digita(f);
      else f.Type("DBEdit2", "5").Leave();
      const std::vector<std::string> antes = Itens();
      host->CountStatements();
      p.Grava();
      const std::int64_t n = host->StatementCount(db::Statements::All);
      host->ClearFailures();
      ASSERT_NE(Mudancas(antes), "");
      ASSERT_GE(n, 2);
      // Back to the state before the save: the item is written again in each round.
      auto volta = [&] {
        if (item == 0) host->Execute("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO >= 1000000");
        else
          host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 3, SEQUENCIAL_TABELA_PRECO = 1,"
                        " DESATIVAR_CONTRATO = NULL, QUANTIDADE_EXPEDIDO = NULL, QUANTIDADE_PESO = NULL,"
                        " VALOR_UNITARIO_TABELA = NULL, LIMITE_CREDITO_CLIENTE = NULL, ACRESCIMO_FINANCEIRO = NULL,"
                        " PESO_BRUTO = NULL, VALOR_UNITARIO_MINIMO = NULL WHERE SEQUENCIAL_ITEM_PEDIDO = 201");
        data::TQuery& q = p.Item();
        if (q.State() == data::dsBrowse) {
          if (item == 0) {
            // The saved insert is pending again, as before the first save.
            p.Item().Close();
            p.Item().Open();
            p.Item().Insert();
            Digita(f);
          } else {
            // Read again, so that the quantity counts as changed from the stored 3.
            q.Close();
            q.Open();
            q.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201));
            q.Edit();
            p.CampoItem("QUANTIDADE").SetAsFloat(5);
          }
        }
      };
      volta();
      ASSERT_EQ(Mudancas(antes), "");
      // The read of the price-table switch counts a failure as "no price table": the save
      // that fails there goes ahead as a whole, once.
      const std::string chave = "SELECT UTILIZA_TABELA_PRECO FROM TORVA.CONFIG_TORVA";
      auto leu_chave = [&] {
        for (const std::string& sql : host->Trace())
          if (sql.find(chave) != std::string::npos) return true;
        return false;
      };
      host->SetTracing(true);
      int passou = 0;
      for (std::int64_t i = 1; i <= n; ++i) {
        SCOPED_TRACE(i);
        // A failure once the row was posted leaves it in edit with its update still pending (the
        // posted values now its old ones): each round starts as the user's first save did.
        data::TQuery& q = p.Item();
        if (item == 0 && q.State() != data::dsInsert) {
          q.Cancel();
          q.CancelUpdates();
          q.Insert();
          Digita(f);
        } else if (item != 0 && q.UpdatesPending()) {
          q.Cancel();
          q.CancelUpdates();
          q.Close();
          q.Open();
          q.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(201));
          q.Edit();
          p.CampoItem("QUANTIDADE").SetAsFloat(5);
        }
        host->ClearTrace();
        host->FailStatement(i, 20001, "falha injetada", db::Statements::All);
        bool gravou = false;
        try {
          p.Grava();
          gravou = true;
        } catch (const rtl::EAbort&) {
          ADD_FAILURE() << "a refusal instead of the failure";
        } catch (const std::exception& e) {
          EXPECT_NE(std::string(e.what()).find("falha injetada"), std::string::npos) << e.what();
        }
        // The first save counted reads made once per form as well: a save that ran fewer
        // statements than the round's number had none left to fail.
        const bool acabou = gravou && host->StatementCount(db::Statements::All) < i;
        host->ClearFailures();
        EXPECT_FALSE(host->InTransaction());
        if (acabou) break;
        if (gravou) {
          EXPECT_FALSE(leu_chave()) << "the save went through";
          EXPECT_NE(Mudancas(antes), "");
          ++passou;
          volta();
        }
        EXPECT_EQ(Mudancas(antes), "");
        EXPECT_TRUE(p.Item().State() == data::dsEdit || p.Item().State() == data::dsInsert);
      }
      host->SetTracing(false);
      EXPECT_EQ(passou, 1);
      if (p.Item().State() == data::dsEdit || p.Item().State() == data::dsInsert) p.Grava();
      EXPECT_NE(Mudancas(antes), "");
      f.Click("B_Sair");
    });
    user.VerifyDone();
    lista->Free();
    lista = nullptr;
  }
}

}  // namespace
}  // namespace orv::orders::test
