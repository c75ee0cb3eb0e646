// The stock screen shown and searched on the stock fixture: the layout per stock basis, the
// settings it reads, the warehouse list and key 1, the filters, the basis and day-production
// switches, the cell colours, the detail button, the totals check, the automatic refresh and
// the stock-update job.

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/ui/input.h"
#include "platform/ui/render.h"
#include "tests/stock/fixture/tela_fixture.h"

namespace orv::stock::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

class TelaTest : public TelaFixture {
 protected:
  // Counts the product searches (opens of the product query) from now on.
  void ContaBuscas() {
    data::TDataSetNotifyEvent antes = tela->Q_Consulta->AfterOpen;
    tela->Q_Consulta->AfterOpen = [this, antes](data::TDataSet& d) {
      ++buscas;
      chaves_1.push_back(Chave(1));
      antes(d);
    };
  }
  std::vector<bool> Bandas() {
    std::vector<bool> v;
    for (int b = 0; b < tela->DBTVConsulta->BandCount(); ++b) v.push_back(tela->DBTVConsulta->Bands(b).Visible);
    return v;
  }
  int buscas = 0;
  std::vector<std::vector<std::string>> chaves_1;
};

TEST_F(TelaTest, ShowsThePhysicalBasisOfTheCompanysWarehouses) {
  Abre();
  EXPECT_EQ(tela->Caption, "Consulta de Estoque");
  EXPECT_EQ(tela->WindowState, wsMaximized);
  // No default warehouse: every warehouse of the session company, and the delivery date a
  // month after the server's day.
  EXPECT_EQ(tela->Memo1->Text(), "1\r\n2\r\n3");
  EXPECT_EQ(Chave(1), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(tela->cxDataEntrega->Text(), "20/05/2026");
  EXPECT_EQ(Produtos(), (std::vector<std::string>{"1001/1", "1001/2", "1002/1", "1003/1", "1004/1", "1006/1"}));
  EXPECT_EQ(Pedidos(), (std::vector<std::string>{"9002", "9001"})) << "the first product's orders";
  // Physical bands: stock, orders, day production, blocked, available with day production;
  // the campaign band because a campaign exists; the price band.
  EXPECT_EQ(Bandas(), (std::vector<bool>{true, true, true, true, true, false, true, false, true, false, false, true}));
  EXPECT_TRUE(tela->DBTVConsultaDetalhe->Bands(3).Visible) << "the company cuts orders automatically";
  EXPECT_FALSE(tela->DBTVConsultaDetalheUSUARIO_DIGITACAO->Visible);
  EXPECT_TRUE(tela->B_Imprimir->Visible());
  EXPECT_TRUE(tela->PnlDataEntrega->Visible());
  EXPECT_TRUE(tela->b_AtualizarEstoque->Visible());
  EXPECT_FALSE(tela->Pn_Filtro->Visible());
  EXPECT_TRUE(tela->Pnl_Campanha->Visible());
  EXPECT_TRUE(tela->Pnl_Regiao->Visible());
  EXPECT_EQ(tela->Lbl_Regiao->Caption, "Região Venda");
  EXPECT_EQ(tela->DBLkCB_Campanha->Text(), "Nenhuma");
  EXPECT_EQ(tela->lbl_ultimaAtualizacaoJob->Caption, "20/04/2026 06:30:00");
  EXPECT_EQ(tela->grdFamiliaGrupo->Height, tela->ClientHeight - 365);
  EXPECT_FALSE(tela->B_DetalhePedido->Enabled());
  // Every group expanded; group footers and the footer sum weights and boxes.
  TcxGridDBBandedTableView& tv = *tela->DBTVConsulta;
  for (int i = 0; i < tv.RowCount(); ++i)
    if (tv.Rows(i).IsGroupRow) EXPECT_TRUE(tv.Rows(i).Expanded) << i;
  ASSERT_TRUE(tv.Rows(0).IsGroupRow);
  const TcxDataSummary& somas = tv.DataController().Summary();
  EXPECT_EQ(somas.GroupSummaryTexts(tv.GroupRecordIndexes(0), 0), "544.000") << "BOVINOS: 120 + 24 + 100 + 300";
  EXPECT_EQ(somas.GroupSummaryTexts(tv.GroupRecordIndexes(0), 3), "24") << "orders' boxes: 14 + 5 + 5";
  EXPECT_EQ(somas.FooterSummaryTexts(0), "604.000");
  EXPECT_EQ(somas.FooterSummaryTexts(11), "203") << "available boxes (with the day's production)";
}

// "Valida Cota Estoque" ticks the orders whose typist checks the stock: '1' ticked, '0' and
// empty unticked.
TEST_F(TelaTest, TheStockCheckColumnShowsAnEmptyValueUnticked) {
  struct Caso {
    const char* verifica;
    const char* mostra;
  };
  for (const Caso& c : {Caso{"'1'", "[x]"}, Caso{"'0'", "[ ]"}, Caso{"NULL", "[ ]"}}) {
    SCOPED_TRACE(c.verifica);
    host->Execute(std::string("UPDATE TORVA_RH.FUNCIONARIO SET VERIFICA_ESTOQUE = ") + c.verifica +
                  " WHERE USERNAME = 'TESTE'");
    Abre();
    data::TQuery& pedidos = *tela->Q_ConsultaDetalhe;
    ASSERT_TRUE(pedidos.Locate("NUMERO_PEDIDO", rtl::Variant(9001))) << "typed by TESTE";
    TcxGridDBBandedTableView& detalhe = *tela->DBTVConsultaDetalhe;
    const int linha = detalhe.DataController().FindRecordIndexByKey(pedidos.FieldByName("CHAVE").Value());
    ASSERT_GE(linha, 0);
    EXPECT_EQ(detalhe.CellText(linha, *tela->DBTVConsultaDetalheVALIDA_COTA_ESTOQUE), c.mostra);
    tela->Free();
    tela = nullptr;
  }
}

// An item deleted from its order (the order screen deletes the item row alone) reserves
// nothing: the picanha's orders hold order 9001's 10 boxes and 11.5 kg, no longer order
// 9002's 4 boxes and 4.8 kg, and 9002 is not under it.
TEST_F(TelaTest, AReservationOfADeletedItemIsNotCounted) {
  host->Execute("DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 9021");
  Abre();
  data::TQuery& produtos = *tela->Q_Consulta;
  ASSERT_TRUE(produtos.Locate("CODIGO_PRODUTO;CODIGO_EMPRESA", {rtl::Variant(1001), rtl::Variant(1)}));
  EXPECT_EQ(produtos.FieldByName("PEDIDO_CAIXA").AsFloat(), 10);
  EXPECT_EQ(produtos.FieldByName("PEDIDO_PESO").AsFloat(), 11.5);
  EXPECT_EQ(Pedidos(), (std::vector<std::string>{"9001"}));
}

TEST_F(TelaTest, AQuotaUserIsShownTheQuotaBasisAfterASearchOnNoWarehouse) {
  ActAs("VEND_1");  // 'C'; VENDX1, whom "VEND_1" matches under LIKE, works in 'F'
  host->SetTracing(true);
  app.CreateForm(tela);
  ContaBuscas();
  tela->Show();
  EXPECT_EQ(tela->RG_BaseEstoque->ItemIndex(), 1);
  EXPECT_EQ(Enviados("set base_estoque_comercial = :base_estoque_comercial"), 1) << "the basis switch ran";
  EXPECT_EQ(Um("SELECT BASE_ESTOQUE_COMERCIAL FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = 'VEND_1'"), "C");
  // The switch's search with the list still empty, then the show's own.
  EXPECT_EQ(chaves_1, (std::vector<std::vector<std::string>>{{"0"}, {"1", "2", "3"}}));
  EXPECT_EQ(Produtos(), (std::vector<std::string>{"1001/1", "1004/1"}));
  EXPECT_EQ(Bandas(), (std::vector<bool>{true, false, false, false, false, false, false, true, true, true, true, true}));
  EXPECT_TRUE(tela->Pn_Filtro->Visible());
  EXPECT_FALSE(tela->B_Imprimir->Visible());
  EXPECT_FALSE(tela->Imprimir1->Visible);
  EXPECT_FALSE(tela->PnlDataEntrega->Visible());
  EXPECT_FALSE(tela->b_AtualizarEstoque->Visible()) << "the update button is for the physical basis";
  EXPECT_TRUE(tela->DBTVConsultaDetalheUSUARIO_DIGITACAO->Visible);
}

TEST_F(TelaTest, StockKeptOnLineShowsNoJobAndTheDefaultWarehouseComesAlone) {
  host->Execute("UPDATE TORVA.CONFIG_TORVA SET ESTOQUE_ON_LINE = 1");
  host->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(2); END;");
  Abre();
  EXPECT_FALSE(tela->b_AtualizarEstoque->Visible());
  EXPECT_FALSE(tela->lbl_ultimaAtualizacaoJob->Visible());
  EXPECT_FALSE(tela->Label1->Visible());
  EXPECT_EQ(tela->Memo1->Text(), "7");
  EXPECT_FALSE(tela->Pnl_Regiao->Visible()) << "company 2 does not split its quota";
  EXPECT_FALSE(tela->Pnl_Campanha->Visible()) << "company 2 has no campaign";
}

TEST_F(TelaTest, AFailureOfTheShowStepsReachesWhoeverOpenedTheScreen) {
  // The session's user may not drop a table: the failure is injected instead.
  host->FailOnTable("TORVA.CONFIG_TORVA", 942, "table or view does not exist");
  app.CreateForm(tela);
  ScriptedUser user(app);  // no error window: the failure is the caller's
  EXPECT_THROW(tela->Show(), rtl::EDatabaseError);
  host->ClearFailures();
  EXPECT_FALSE(tela->Visible());
  EXPECT_TRUE(user.Log().empty());
}

TEST_F(TelaTest, WarehouseLinesGoToKey1OnceAndANonNumberFailsTheSearch) {
  Abre();
  ScriptedUser user(app);
  tela->Memo1->SetText("2\r\n 2\r\n99\r\n\r\n1");
  user.On(*tela).Click("B_Localiza");
  EXPECT_EQ(Chave(1), (std::vector<std::string>{"1", "2"})) << "the same code once, no unknown warehouse";
  EXPECT_EQ(tela->Memo1->Text(), "2\r\n 2\r\n99\r\n\r\n1") << "the list itself stays";
  tela->Memo1->SetText("7\r\n7\r\nx9");
  user.ExpectForm("F_Erro", [](FormUser& f) {
    EXPECT_NE(f.Text().find("x9"), std::string::npos) << f.Text();
    f.Click("SpeedButton1");
  });
  user.On(*tela).Click("B_Localiza");
  user.VerifyDone();
  EXPECT_EQ(Chave(1), (std::vector<std::string>{"7"}));
  EXPECT_EQ(tela->Q_ConsultaDetalhe->DataSource(), tela->DS_Consulta) << "the order query's link is back";
  // Typing clears the "all" label; a list of "0" does not.
  tela->LbAlmoxarifado->Caption = "<Todos>";
  tela->Memo1->SetText("0");
  EXPECT_EQ(tela->LbAlmoxarifado->Caption, "<Todos>");
  tela->Memo1->SetText("1");
  EXPECT_EQ(tela->LbAlmoxarifado->Caption, "");
}

TEST_F(TelaTest, WarehouseSearchAddsTheTickedWarehousesNotListedYet) {
  host->Execute("UPDATE TORVA_MAT.ALMOXARIFADO SET ATIVO = 1 WHERE CODIGO_ALMOXARIFADO = 3");
  Abre();
  tela->Memo1->SetText("1");
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5Report", [](FormUser& f) {
    auto& view = f.Get<TcxGridDBTableView>("cxGrid1DBTableView1");
    ASSERT_EQ(view.RowCount(), 2) << "company 1's warehouses but the listed one";
    f.Click("b_SelecionarTodos").Click("B_OK");
  });
  user.On(*tela).Focus("Memo1").Press(VK_F3);
  user.VerifyDone();
  EXPECT_EQ(tela->Memo1->Text(), "1\r\n2\r\n3");
  EXPECT_EQ(Chave(3), (std::vector<std::string>{"1"}));
  // One warehouse left to choose: the dialog takes it at once; "0" is replaced.
  tela->Memo1->SetText("0");
  host->Execute("UPDATE TORVA_MAT.ALMOXARIFADO SET ATIVO = 0 WHERE CODIGO_ALMOXARIFADO IN (2, 3)");
  user.On(*tela).Click("b_Almoxarifado");
  EXPECT_EQ(tela->Memo1->Text(), "1");
}

TEST_F(TelaTest, RegionFilterOfTheQuotaBasis) {
  ActAs("VEND_1");
  Abre();
  ScriptedUser user(app);
  const BoxMatch invalida{"Região de Venda Inválida !", false, mtInformation};
  user.ExpectBox(invalida, mrOk);
  user.On(*tela).Type("NumEdit1", "9").Focus("Memo1");
  user.VerifyDone();
  EXPECT_EQ(tela->l_DescVenda->Caption, "");
  EXPECT_TRUE(tela->NumEdit1->Focused()) << "the focus came back";
  // The search takes the focus away first: the box again, and the search goes on with the code.
  user.ExpectBox(invalida, mrOk);
  user.On(*tela).Click("B_Localiza");
  user.VerifyDone();
  EXPECT_TRUE(Produtos().empty()) << "the search filters on the unknown region";
  user.On(*tela).Type("NumEdit1", "1").Focus("Memo1");
  EXPECT_EQ(tela->l_DescVenda->Caption, "Grande Sao Paulo");
  user.On(*tela).Click("B_Localiza");
  ASSERT_EQ(Produtos(), (std::vector<std::string>{"1001/1", "1004/1"}));
  EXPECT_EQ(tela->Q_Consulta->FieldByName("COTA_CAIXA_VENDA").AsString(), "14");
  // The search dialog's choice goes through the same check.
  user.ExpectForm("F_PesquisaGlobal5", [](FormUser& f) {
    f.Type("Word_Search", "REGIAO").Press(VK_RETURN);  // one row: chosen at once
  });
  user.On(*tela).Click("SpeedButton1");
  user.VerifyDone();
  EXPECT_EQ(tela->NumEdit1->Value(), 2);
  EXPECT_EQ(tela->l_DescVenda->Caption, "Regiao Sul");
  user.On(*tela).Type("NumEdit1", "0").Focus("Memo1");
  EXPECT_EQ(tela->l_DescVenda->Caption, "< Todas >");
}

TEST_F(TelaTest, BasisSwitchWritesTheUsersBasisAndSearches) {
  Abre();
  ContaBuscas();
  ScriptedUser user(app);
  user.On(*tela).Select("RG_BaseEstoque", "Cota de Estoque");
  EXPECT_EQ(buscas, 1);
  EXPECT_EQ(Um("SELECT BASE_ESTOQUE_COMERCIAL FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = 'TESTE'"), "C");
  EXPECT_EQ(Produtos(), (std::vector<std::string>{"1001/1", "1004/1"}));
  EXPECT_TRUE(tela->Pn_Filtro->Visible());
  EXPECT_FALSE(tela->DBTVConsulta->Bands(3).Visible);
  user.On(*tela).Select("RG_BaseEstoque", "Estoque Físico");
  EXPECT_EQ(Um("SELECT BASE_ESTOQUE_COMERCIAL FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = 'TESTE'"), "F");
  EXPECT_FALSE(tela->Pn_Filtro->Visible());
  EXPECT_EQ(Produtos().size(), 6u);
  // In the host's own transaction: the screen commits nothing.
  host->StartTransaction();
  user.On(*tela).Select("RG_BaseEstoque", "Cota de Estoque");
  EXPECT_TRUE(host->InTransaction());
  host->Rollback();
  EXPECT_EQ(Um("SELECT BASE_ESTOQUE_COMERCIAL FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = 'TESTE'"), "F");
}

TEST_F(TelaTest, DayProductionSwitchChoosesTheAvailableBand) {
  Abre();
  ScriptedUser user(app);
  user.On(*tela).Check("ckbProducao_Disponivel");
  EXPECT_TRUE(tela->DBTVConsulta->Bands(5).Visible);
  EXPECT_FALSE(tela->DBTVConsulta->Bands(6).Visible);
  user.On(*tela).Check("ckbProducao_Disponivel", false);
  EXPECT_FALSE(tela->DBTVConsulta->Bands(5).Visible);
  EXPECT_TRUE(tela->DBTVConsulta->Bands(6).Visible);
}

TEST_F(TelaTest, CellColoursByRule) {
  Abre();
  TcxGridDBBandedTableView& tv = *tela->DBTVConsulta;
  auto coluna = [&](const char* campo) { return tv.DataController().GetItemByFieldName(campo); };
  const int toucinho = tv.Rows(LinhaProduto(1006, 1)).RecordIndex;  // stock 0, available -20
  const int hamburguer = tv.Rows(LinhaProduto(1002, 1)).RecordIndex;  // nothing ordered
  const int picanha = tv.Rows(LinhaProduto(1001, 1)).RecordIndex;
  struct Caso {
    int registro;
    const char* campo;
    const TcxStyle* estilo;
  };
  const Caso casos[] = {
      {toucinho, "DISPONIVEL_PESO", &tela->StyleVermelho},  {toucinho, "ESTOQUE_PESO", &tela->StylePreto},
      {picanha, "DISPONIVEL_CAIXA_PRODUCAO", &tela->StylePreto}, {hamburguer, "PEDIDO_CAIXA", &tela->StyleBranco},
      {picanha, "PEDIDO_PESO", &tela->StylePreto},          {picanha, "COTA_CAIXA_VENDA", &tela->StyleBranco},
      {picanha, "DESCRICAO_PRODUTO", nullptr},              {picanha, "PRODUCAO_DIA_PESO", nullptr},
  };
  for (const Caso& c : casos) EXPECT_EQ(tv.ContentStyle(c.registro, coluna(c.campo)), c.estilo) << c.campo;
  // A Null cell keeps the view's content style.
  tela->Q_Consulta->Locate("CODIGO_PRODUTO", rtl::Variant(1002));
  tela->Q_Consulta->Edit();
  tela->Q_Consulta->FieldByName("PEDIDO_CAIXA").Clear();
  tela->Q_Consulta->Post();
  EXPECT_EQ(tv.ContentStyle(hamburguer, coluna("PEDIDO_CAIXA")), nullptr);
  EXPECT_EQ(tv.CellColors(toucinho, *coluna("DISPONIVEL_PESO")).Font.Color, clRed);
}

TEST_F(TelaTest, TheDetailButtonFollowsTheViewTakingTheFocus) {
  Abre();
  ScriptedUser user(app);
  user.On(*tela).ClickCell("DBTVConsultaDetalhe", 1);
  EXPECT_TRUE(tela->B_DetalhePedido->Enabled());
  EXPECT_EQ(tela->Q_ConsultaDetalhe->FieldByName("NUMERO_PEDIDO").AsString(), "9001");
  user.On(*tela).ClickCell("DBTVConsulta", LinhaProduto(1004, 1));
  EXPECT_FALSE(tela->B_DetalhePedido->Enabled());
  EXPECT_EQ(Pedidos(), (std::vector<std::string>{"9008", "9005"})) << "the order grid follows the product";
}

TEST_F(TelaTest, TotalsCheckReplacesTheRowsBalancesInMemoryOnly) {
  Abre();
  host->SetTracing(true);
  ScriptedUser user(app);
  // The picanha's orders match its reservations: no query.
  user.On(*tela).ClickCell("DBTVConsulta", LinhaProduto(1001, 1)).Press(VK_RIGHT);
  EXPECT_EQ(Enviados("ppl_saldo_disponivel_vendas (:codigo_material"), 0);
  // The loin's orders (8 boxes) disagree with its reservations (6); meanwhile the stock changed.
  host->Execute("UPDATE TORVA_MAT.SALDO_ESTOQUE_VENDAS SET PESO_ESTOQUE = 70 WHERE CODIGO_MATERIAL = 14");
  user.On(*tela).ClickCell("DBTVConsulta", LinhaProduto(1004, 1)).Press(VK_RIGHT);
  EXPECT_EQ(Enviados("ppl_saldo_disponivel_vendas (:codigo_material"), 1);
  EXPECT_EQ(tela->Q_Consulta->FieldByName("ESTOQUE_PESO").AsString(), "70");
  EXPECT_EQ(tela->Q_Consulta->FieldByName("DISPONIVEL_PESO_PRODUCAO").AsString(), "58");
  EXPECT_EQ(tela->Q_Consulta->FieldByName("CODIGO_EMPRESA").AsString(), "1");
  EXPECT_FALSE(tela->Q_AtualizaGrid->Active());
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_MAT.SALDO_ESTOQUE_VENDAS WHERE PESO_ESTOQUE = 60"), "0");
  // The other company's picanha row keeps its own figures (not the material's sums).
  user.On(*tela).ClickCell("DBTVConsulta", LinhaProduto(1001, 2)).Press(VK_RIGHT);
  EXPECT_EQ(tela->Q_Consulta->FieldByName("ESTOQUE_PESO").AsString(), "24");
}

TEST_F(TelaTest, TimerRefreshesEvery45SecondsAndStopsOnAFailure) {
  Abre();
  ContaBuscas();
  ScriptedUser user(app);
  user.On(*tela).Click("B_LigaTimer");
  EXPECT_EQ(tela->lblAtualizacaoAutomatica->Caption, "Ativada de 1 em 1 minuto");
  EXPECT_EQ(tela->lblAtualizacaoAutomatica->Font.Color, clGreen);
  user.Wait(clock, 44999);
  EXPECT_EQ(buscas, 0);
  user.Wait(clock, 1);
  EXPECT_EQ(buscas, 1);
  user.Wait(clock, 45000);
  EXPECT_EQ(buscas, 2);
  // A failing search: one error window, then no refresh until the user searches again.
  tela->Memo1->SetText("x9");
  user.ExpectForm("F_Erro", [](FormUser& f) { f.Click("SpeedButton1"); });
  user.Wait(clock, 45000);
  user.VerifyDone();
  user.Wait(clock, 45000);
  user.Wait(clock, 45000);
  EXPECT_EQ(buscas, 2);
  tela->Memo1->SetText("1");
  user.On(*tela).Click("B_Localiza");
  EXPECT_EQ(buscas, 3);
  user.Wait(clock, 45000);
  EXPECT_EQ(buscas, 4);
  // Switched off.
  user.On(*tela).Click("B_LigaTimer");
  EXPECT_EQ(tela->lblAtualizacaoAutomatica->Caption, "Desativada");
  EXPECT_EQ(tela->lblAtualizacaoAutomatica->Font.Color, clRed);
  user.Wait(clock, 90000);
  EXPECT_EQ(buscas, 4);
}

TEST_F(TelaTest, TimerLeavesAnEmptyScreenAlone) {
  ActAs("VEND_1");
  Abre();
  tela->Memo1->SetText("");
  ScriptedUser user(app);
  user.On(*tela).Click("B_Localiza");
  ASSERT_TRUE(Produtos().empty());
  ContaBuscas();
  user.On(*tela).Click("B_LigaTimer");
  user.Wait(clock, 45000);
  user.Wait(clock, 45000);
  EXPECT_EQ(buscas, 0);
}

TEST_F(TelaTest, StockUpdateJobReportsItsOutcome) {
  Abre();
  const BoxMatch pergunta{"Deseja executar o processo de atualização do estoque?", false, mtConfirmation};
  const BoxMatch concluido{"Procedimento de atualização do Estoque concluído.", false, mtInformation,
                           ".:: Advertência ::."};
  const BoxMatch erro{"Ocorreu algum erro na atualização do Estoque.", false, mtError, ".:: Advertência ::."};
  ScriptedUser user(app);
  user.ExpectBox(pergunta, mrNo);
  user.On(*tela).Click("b_AtualizarEstoque");
  EXPECT_EQ(tela->lbl_ultimaAtualizacaoJob->Caption, "20/04/2026 06:30:00") << "No: nothing runs";
  user.ExpectBox(pergunta, mrYes).ExpectBox(concluido, mrOk);
  user.On(*tela).Click("b_AtualizarEstoque");
  EXPECT_NE(tela->lbl_ultimaAtualizacaoJob->Caption, "20/04/2026 06:30:00") << "the run's time (about noon)";
  EXPECT_EQ(tela->lbl_ultimaAtualizacaoJob->Caption.substr(0, 12), "20/04/2026 1");
  // A job whose run fails, and no job at all: the failure is told, not success.
  host->Execute("UPDATE SYS.DBA_JOBS SET WHAT = 'TORVA_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO_X;'");
  user.ExpectBox(pergunta, mrYes).ExpectBox(erro, mrOk);
  user.On(*tela).Click("b_AtualizarEstoque");
  host->Execute("DELETE FROM SYS.DBA_JOBS");
  user.ExpectBox(pergunta, mrYes).ExpectBox(erro, mrOk);
  user.On(*tela).Click("b_AtualizarEstoque");
  user.VerifyDone();
  EXPECT_EQ(tela->lbl_ultimaAtualizacaoJob->Caption, "");
}

TEST_F(TelaTest, CampaignChoiceSearchesItsPlan) {
  ActAs("VEND_1");
  Abre();
  ScriptedUser user(app);
  EXPECT_EQ(tela->DBLkCB_Campanha->ListItems(), (std::vector<std::string>{"Nenhuma", "(2)Semana do Churrasco"}));
  user.On(*tela).Select("DBLkCB_Campanha", "(2)Semana do Churrasco").Click("B_Localiza");
  EXPECT_EQ(Produtos(), (std::vector<std::string>{"1001/1"}));
  EXPECT_EQ(tela->Q_Consulta->FieldByName("ID_DISPONIBILIDADE_PRODUTO").AsString(), "521");
  // Leaving the delivery date re-reads the campaigns (the filter panel shows) and keeps the
  // choice.
  tela->cxDataEntregaExit(tela);
  EXPECT_EQ(tela->DBLkCB_Campanha->Text(), "(2)Semana do Churrasco");
}

}  // namespace
}  // namespace orv::stock::test
