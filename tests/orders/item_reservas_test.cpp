// The order-item form's stock box, its box and pallet reservations (the two selection dialogs
// and the deletion), its FIFO/FEFO shipping criteria, its FIFO campaign and the purchase
// invoices of an indirect export.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orders/C_DigitacaoPedidoDetalheReserva.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/keys.h"
#include "tests/orders/fixture/item_fixture.h"
#include "tests/erp/indexed_plans.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;

class ReservaItemTest : public ItemFixture {
 protected:
  // The rows of a reservation table for the item, "id:quantity" (boxes: the batch id) in key
  // order.
  std::string Reservas(const char* tabela, const char* coluna, int item) {
    auto c = host->Query(std::string("SELECT ") + coluna + " FROM TORVA_VEN." + tabela +
                         " WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(item) + " ORDER BY 1");
    std::string r;
    while (c->Next()) r += (r.empty() ? "" : ",") + db::CellText(c->Get(0));
    return r;
  }
  // The dialog's selection rows, one column's texts in the order the query gives them.
  static std::vector<std::string> Coluna(FormUser& f, const char* campo) {
    data::TQuery& q = *dynamic_cast<TF_DigitacaoPedidoDetalheReserva&>(f.Form()).Q_Selecao;
    std::vector<std::string> r;
    for (q.First(); !q.Eof(); q.Next()) r.push_back(q.FieldByName(campo).AsString());
    return r;
  }
  // Ticks the selection rows whose campo is one of valores.
  static void Marca(FormUser& f, const char* campo, const std::vector<std::string>& valores) {
    data::TQuery& q = *dynamic_cast<TF_DigitacaoPedidoDetalheReserva&>(f.Form()).Q_Selecao;
    for (q.First(); !q.Eof(); q.Next())
      if (std::find(valores.begin(), valores.end(), q.FieldByName(campo).AsString()) != valores.end()) {
        q.Edit();
        q.FieldByName("SELECIONADO").SetAsInteger(1);
        q.Post();
      }
  }
};

// The box dialog lists exactly the free boxes of the product: on a closed or stocked pallet,
// in a room for sale other than the separation room, on no pallet being separated or reserved,
// not reserved itself, neither shipped nor cancelled. Ticked boxes are reserved without limit.
TEST_F(ReservaItemTest, TheBoxDialogListsTheFreeBoxesAndReservesTheTickedOnes) {
  host->Execute(
      "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
      " TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, DESCONTO)"
      " VALUES (2503, 25, 2, 'U', 12, 12, 12.5, 0, 'L', 0)");
  ScriptedUser user(app);
  Item(user, 25, "B_Altera", 2503, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    EXPECT_EQ(p.lblTotalDoITemValor->Caption, "12");
    EXPECT_EQ(p.lblFaltamValor->Caption, "12");
    f.SelectTab("PageControl1", "TabSheet2");
    user.ExpectForm("F_DigitacaoPedidoDetalheReservaCaixa", [&](FormUser& d) {
      EXPECT_EQ(d.Form().Caption, "Detalhe - Seleção de Caixas");
      std::vector<std::string> caixas = Coluna(d, "NUMERO_CAIXA");
      std::sort(caixas.begin(), caixas.end());
      EXPECT_EQ(caixas, (std::vector<std::string>{"CX2001", "CX2002", "CX2004", "CX2005", "CX2013"}));
      Marca(d, "NUMERO_CAIXA", {"CX2002", "CX2005"});
      user.ExpectBox(BoxMatch{"Deseja incluir as Caixas selecionados na reserva?", false, mtConfirmation}, mrYes);
      d.Click("B_Grava");
    });
    f.Click("btnReservaCaixa");
    EXPECT_EQ(Reservas("ITEM_RESERVA_CAIXA", "ID_LOTE_ENTRADA", 2503), "2002,2005");
    EXPECT_EQ(p.Q_ReservaCaixa->RecordCount(), 2);
    EXPECT_EQ(p.lblFaltamValor->Caption, "10");
    f.Click("B_Sair");
  });
  user.VerifyDone();
  // Written at once: leaving the item does not undo them.
  EXPECT_EQ(Reservas("ITEM_RESERVA_CAIXA", "ID_LOTE_ENTRADA", 2503), "2002,2005");
}

// The pallet dialog lists the pallets with free boxes (a box still in its incubation time is
// not free) with the sum of their batch quantities, and reserves the ticked ones up to the
// item's missing quantity: 10 units from pallets of 6, 8 and 4 take 6 and 4.
TEST_F(ReservaItemTest, ThePalletDialogReservesUpToTheMissingQuantity) {
  ScriptedUser user(app);
  Item(user, 25, "B_Altera", 2501, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    f.SelectTab("PageControl1", "TabSheet2");
    user.ExpectForm("F_DigitacaoPedidoDetalheReservaPallet", [&](FormUser& d) {
      EXPECT_EQ(d.Form().Caption, "Detalhe - Seleção de Pallet");
      EXPECT_EQ(Coluna(d, "ID_PALLET"), (std::vector<std::string>{"11", "12", "13"}));
      EXPECT_EQ(Coluna(d, "QUANTIDADE"), (std::vector<std::string>{"6", "8", "4"}));
      Marca(d, "ID_PALLET", {"11", "12", "13"});
      user.ExpectBox(BoxMatch{"Deseja incluir os Pallet's selecionados na reserva?", false, mtConfirmation}, mrYes);
      d.Click("B_Grava");
    });
    f.Click("btnReservaPallet");
    EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET || ':' || QUANTIDADE_RESERVADA", 2501), "11:6,12:4");
    EXPECT_EQ(p.lblTotalDoITemValor->Caption, "10");
    EXPECT_EQ(p.lblFaltamValor->Caption, "0");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// Deleting a reservation asks first: No keeps it, Yes deletes it at once.
TEST_F(ReservaItemTest, DeletingAReservationAsksFirst) {
  ScriptedUser user(app);
  Item(user, 2, "B_Altera", 201, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto&) {
    f.SelectTab("PageControl1", "TabSheet2");
    user.ExpectBox(BoxMatch{"Deseja excluir o Pallet da reserva?", false, mtConfirmation}, mrNo);
    f.Click("btnExcluiReservaPallet");
    EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET", 201), "7");
    user.ExpectBox(BoxMatch{"Deseja excluir o Pallet da reserva?", false, mtConfirmation}, mrYes);
    f.Click("btnExcluiReservaPallet");
    EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET", 201), "");
    f.Click("B_Sair");
  });
  user.VerifyDone();
  EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET", 201), "");
}

// A new item shows no stock until its product is typed.
TEST_F(ReservaItemTest, ANewItemShowsTheStockOnceItsProductIsTyped) {
  ScriptedUser user(app);
  Item(user, 25, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    ASSERT_TRUE(p.gbEstoqueVirtual->Visible());
    EXPECT_EQ(p.DBText10->Caption, "");
    f.Type("Codigo_Produto", "1002").Leave();
    EXPECT_NE(p.DBText10->Caption, "");
    EXPECT_EQ(p.DBText14->Caption, "UN");
    p.Item().Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The criteria of a unit item may not add up to more than its units: 12 of 10 are refused in
// the dialog, 10 are stored as a production-date criterion.
TEST_F(ReservaItemTest, TheCriteriaMayNotExceedTheItemsQuantity) {
  ScriptedUser user(app);
  Item(user, 25, "B_Altera", 2501, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    f.SelectTab("PageControl1", "TabSheet2");
    f.Check("RBDataProducao");
    user.ExpectForm("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [&](FormUser& d) {
      EXPECT_EQ(d.Form().Caption, "Detalhes Critério Expedição");
      d.Type("DBEdit4", "12");
      user.ExpectBox(BoxMatch{"Quantidade do critério(12) deve ser menor ou igual a quantidade do Pedido(10)!!\r\r"
                              "Obs: Aqui é considerado a quantidade da composição do produto.",
                              false, mtWarning},
                     mrOk);
      d.Click("B_Grava");
      d.Type("DBEdit4", "10");
      d.Click("B_Grava");
    });
    f.Click("B_Adiciona");
    EXPECT_EQ(Reservas("CRITERIO_EXPEDICAO", "CRITERIO || ':' || QUANTIDADE || ':' || NVL(NUMERO_LOTE, '-')", 2501),
              "P:10:-");
    // With a criterion the mode is fixed.
    EXPECT_FALSE(p.RBDataProducao->Enabled());
    EXPECT_TRUE(p.RBDataProducao->Checked());
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The criterion dialog: a date criterion needs both dates, the start not after the end (equal
// dates are accepted); a batch criterion needs its batch number.
TEST_F(ReservaItemTest, TheCriterionDialogChecksItsDatesOrItsBatch) {
  ScriptedUser user(app);
  Item(user, 25, "B_Altera", 2501, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    f.SelectTab("PageControl1", "TabSheet2");
    f.Check("RbDataValidade");
    user.ExpectForm("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [&](FormUser& d) {
      data::TDataSet& c = *p.Q_CriterioExpedicao;
      EXPECT_FALSE(c.FieldByName("DATA_INICIAL").IsNull());
      EXPECT_EQ(c.FieldByName("DATA_INICIAL").AsFloat(), c.FieldByName("DATA_FINAL").AsFloat());
      const double hoje = c.FieldByName("DATA_INICIAL").AsFloat();
      c.FieldByName("DATA_FINAL").SetAsFloat(hoje - 1);
      user.ExpectBox(BoxMatch{"Data Inicial Deve Ser Menor Que a Data Final", false, mtInformation}, mrOk);
      d.Click("B_Grava");
      c.FieldByName("DATA_INICIAL").Clear();
      user.ExpectBox(BoxMatch{"Data Inicial Deve Ser Preenchida.", false, mtInformation}, mrOk);
      d.Click("B_Grava");
      c.FieldByName("DATA_INICIAL").SetAsFloat(hoje);
      c.FieldByName("DATA_FINAL").SetAsFloat(hoje);
      d.Type("DBEdit4", "4");
      d.Click("B_Grava");
    });
    f.Click("B_Adiciona");
    EXPECT_EQ(Reservas("CRITERIO_EXPEDICAO", "CRITERIO || ':' || QUANTIDADE", 2501), "V:4");
    f.Click("B_Sair");
  });
  Item(user, 2, "B_Altera", 201, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto&) {
    f.SelectTab("PageControl1", "TabSheet2");
    user.ExpectForm("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [&](FormUser& d) {
      EXPECT_FALSE(d.Get<TControl>("pnlDatas").Visible());
      user.ExpectBox(BoxMatch{"Número do Lote dev ser Preenchido.", false, mtInformation}, mrOk);
      d.Type("DBEdit4", "2");
      d.Click("B_Grava");
      d.Type("DBEdit1", "L-0311");
      d.Click("B_Grava");
    });
    f.Click("B_Adiciona");
    EXPECT_EQ(Reservas("CRITERIO_EXPEDICAO", "CRITERIO || ':' || QUANTIDADE || ':' || NUMERO_LOTE", 201), "L:2:L-0311");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The FIFO campaign: an unknown one and one whose validity does not cover the order's date are
// refused; a running one prices the item.
TEST_F(ReservaItemTest, ACampaignOutsideItsValidityIsRefused) {
  ScriptedUser user(app);
  Item(user, 25, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    f.Type("Codigo_Produto", "1001").Leave();
    ASSERT_TRUE(p.PnlItemPedidoCampanhaFIFO->Visible());
    EXPECT_EQ(p.ActiveControl(), p.edtI_CamanhaFIFO);
    user.ExpectBox(BoxMatch{"Não foi localizado Campanha. Por favor verifique.", false, mtWarning}, mrOk);
    f.Type("edtI_CamanhaFIFO", "9").Leave();
    EXPECT_EQ(p.ActiveControl(), p.edtI_CamanhaFIFO);
    user.ExpectBox(
        BoxMatch{"Data de vigência da campanha 2 está fora da data de emissão deste pedido!", false, mtWarning}, mrOk);
    f.Type("edtI_CamanhaFIFO", "2").Leave();
    EXPECT_EQ(p.ActiveControl(), p.edtI_CamanhaFIFO);
    f.Type("edtI_CamanhaFIFO", "1").Leave();
    EXPECT_EQ(p.CampoItem("DESCRICAO_CAMPANHA").AsString(), "Picanha de marco");
    EXPECT_DOUBLE_EQ(p.CampoItem("VALOR_UNITARIO").AsFloat(), 26);
    p.Item().Cancel();
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// Indirect export: the invoice search lists the purchase invoices (fiscal operation 1501 or
// 2501) of the item's material with a balance; the R.E. number and an exported quantity above
// zero are required; the exported kilos must equal the item's (10 units of 1.2 kg) before the
// item saves.
TEST_F(ReservaItemTest, AnIndirectExportNeedsItsInvoicesRENumberAndTheItemsKilos) {
  for (const char* sql : {
           "UPDATE TORVA.CONFIG_TORVA SET UTILIZA_EXPORTACAO = 0",
           "UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 1"
           " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1",
           "INSERT INTO TORVA_FIN.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (7, 'Trading Exporta Ltda')",
           "INSERT INTO TORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, ESPECIE, DATA_ENTRADA,"
           " CODIGO_FORNECEDOR) VALUES (61, 8801, '1', 'NFE', TO_DATE('05/03/2026', 'DD/MM/YYYY'), 7)",
           "INSERT INTO TORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, ESPECIE, DATA_ENTRADA,"
           " CODIGO_FORNECEDOR) VALUES (62, 8802, '1', 'NFE', TO_DATE('06/03/2026', 'DD/MM/YYYY'), 7)",
           "INSERT INTO TORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, TIPO_DOCUMENTO) VALUES (61, 61, 0)",
           "INSERT INTO TORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, TIPO_DOCUMENTO) VALUES (62, 62, 0)",
           // 61 buys picanha for export; 62 is an ordinary purchase.
           "INSERT INTO TORVA_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE,"
           " UNIDADE_MEDIDA, CODIGO_OPERACAO_FISCAL) VALUES (611, 61, 501, 50, 'KG', 1501.01)",
           "INSERT INTO TORVA_MAT.ITEM_ENTRADA (ID_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE,"
           " UNIDADE_MEDIDA, CODIGO_OPERACAO_FISCAL) VALUES (621, 62, 501, 50, 'KG', 1102)"})
    host->Execute(sql);
  ScriptedUser user(app);
  Item(user, 25, "B_Altera", 2501, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    ASSERT_TRUE(p.TabSheetExport->TabVisible);
    ASSERT_TRUE(p.GroupBoxExp->Visible());
    EXPECT_EQ(p.CampoItem("MODO_EMBARQUE").AsString(), "B");
    f.SelectTab("PageControl1", "TabSheetExport");
    user.ExpectForm("F_DigitacaoPedidoDetalheProdutoExportacao", [&](FormUser& d) {
      std::vector<std::string> notas;
      Pesquisa(user, &notas, 1, "61");
      d.Focus("DBEditnota").Press(VK_F3);
      EXPECT_EQ(notas, (std::vector<std::string>{"61"}));
      EXPECT_EQ(d.Get<TDBText>("DBTextFornecedor").Caption, "7-Trading Exporta Ltda");
      user.ExpectBox(BoxMatch{"Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor "
                              "verifique!",
                              false, mtError},
                     mrOk);
      d.Click("B_Grava");
      user.ExpectBox(BoxMatch{"Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!", false,
                              mtError},
                     mrOk);
      d.Type("DBEditRE", "2026/0001");
      d.Type("DBEditqtd", "0");
      d.Click("B_Grava");
      d.Type("DBEditqtd", "11");
      d.Click("B_Grava");
    });
    f.Click("btnincluiNEEXP");
    EXPECT_EQ(Reservas("ITEM_PEDIDO_EXPORTACAO",
                       "SEQUENCIAL_NOTA_ENTRADA || ':' || CODIGO_MATERIAL || ':' || QUANTIDADE_EXPORTADA || ':' || NUMERO_RE",
                       2501),
              "61:501:11:2026/0001");
    // 11 kg of an item of 12: saving is refused.
    user.ExpectBox(BoxMatch{"Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a "
                            "quantidade do item do Pedido! Quantidade exportada:11, Quantidade do pedido:12.  Por Favor "
                            "verifique!",
                            false, mtError},
                   mrOk);
    f.Click("B_Grava");
    EXPECT_NE(p.Item().State(), data::dsBrowse);
    // 12 kg: the item saves and the form closes.
    user.ExpectForm("F_DigitacaoPedidoDetalheProdutoExportacao", [&](FormUser& d) {
      d.Type("DBEditqtd", "12");
      d.Click("B_Grava");
    });
    f.Click("btnAlteraItemExp");
    f.Click("B_Grava");
  });
  user.VerifyDone();
  EXPECT_EQ(Reservas("ITEM_PEDIDO_EXPORTACAO", "QUANTIDADE_EXPORTADA", 2501), "12");
}

// What the item form sends while a user adds an item (product, campaign, stock, save) and opens
// an existing one with its reservations (the detail form's own statements left out) reads only
// what it finds.
TEST_F(ReservaItemTest, TheItemFormsStatementsReadOnlyWhatTheyFind) {
  ScriptedUser user(app);
  host->SetTracing(true);
  std::vector<std::string> sent;
  auto guarda = [&] {
    for (std::string& sql : host->Trace()) sent.push_back(std::move(sql));
  };
  Item(user, 25, "B_Adiciona", 0, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    host->ClearTrace();
    f.Type("Codigo_Produto", "1001").Leave();
    f.Type("edtI_CamanhaFIFO", "1").Leave();
    // Leaving the price saves the item and starts the next one.
    f.Type("DBEdit2", "4").Leave().Leave();
    EXPECT_TRUE(p.CampoItem("CODIGO_PRODUTO").IsNull());
    guarda();
    f.Click("B_Sair");
  });
  Item(user, 25, "B_Altera", 2502, [&](FormUser& f, TF_DigitacaoPedidoDetalheProduto& p) {
    host->ClearTrace();
    f.SelectTab("PageControl1", "TabSheet2");
    user.ExpectForm("F_DigitacaoPedidoDetalheReservaCaixa", [](FormUser& d) { d.Click("B_Sair"); });
    f.Click("btnReservaCaixa");
    user.ExpectForm("F_DigitacaoPedidoDetalheReservaPallet", [](FormUser& d) { d.Click("B_Sair"); });
    f.Click("btnReservaPallet");
    p.VerificaExpedicao();
    p.AtualizaDadosReserva();
    p.Estoque_Vendas(1002);
    guarda();
    f.Click("B_Sair");
  });
  user.VerifyDone();
  ASSERT_GT(sent.size(), 20u);
  // The free boxes' selection is among them.
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string& sql) {
    return rtl::AnsiUpperCase(sql).find("TORVA_PCP.LOTE_ENTRADA") != std::string::npos;
  }));
  erp::test::ExpectIndexedPlans(*host, sent);
}

}  // namespace
}  // namespace orv::orders::test
