// Opening the order-detail form from the order list: a new order with its defaults, an
// existing order with the tabs, panels and widths its company parameters set, the shown
// state with its colour and what each state lets the user change, and the read-only
// openings (closed, child and transfer orders).

#include <gtest/gtest.h>

#include <string>

#include "framework/U_DataModule_Library.h"
#include "tests/orders/fixture/detalhe_fixture.h"

namespace orv::orders::test {
namespace {

using namespace orv::ui;

class AberturaDetalheTest : public DetalheFixture {};

TEST_F(AberturaDetalheTest, NewOrderOpensWithTheNewOrderDefaults) {
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(d.Caption, "Detalhe Pedido");
    EXPECT_EQ(d.ClientWidth, 1016);
    EXPECT_EQ(d.ClientHeight, 712);
    EXPECT_EQ(lista->MainTable->State(), data::dsInsert);
    EXPECT_EQ(d.CampoPedido("SEQUENCIAL_PEDIDO").AsInteger(), 100);
    // The connected representative (TESTE's own, entity 20) is the order's agent.
    EXPECT_EQ(d.DBEdit1->Text(), "1020");
    EXPECT_EQ(d.CampoPedido("CODIGO_REPRESENTANTE").AsInteger(), 1);
    EXPECT_EQ(d.CampoPedido("NOME_FANTASIA_REPRESENTANTE").AsString(), "Carlos Rep");
    EXPECT_TRUE(d.vRepresentanteDigitando);
    // Mode 'R': no sales-team panel; the agent field is the first one.
    EXPECT_FALSE(d.Panel_EquipeVenda->Visible());
    EXPECT_EQ(d.ActiveControl(), d.DBEdit1);
    // A new order shows neither the discounts nor the remittance tab; freight is shown.
    EXPECT_FALSE(d.TabSheet1->TabVisible);
    EXPECT_FALSE(d.tabRemessaContaOrdem->TabVisible);
    EXPECT_TRUE(d.TabFretes->TabVisible);
    EXPECT_EQ(d.PageControl1->ActivePage(), d.Tab_Produto);
    // No delivery date yet.
    EXPECT_FALSE(d.CheckBox1->Checked());
    EXPECT_FALSE(d.AdrockDBDateTimeEdit1->Enabled());
    EXPECT_EQ(d.B_FecharPedido->Caption, "&Fechar");
    EXPECT_TRUE(f.Get<TControl>("DBEdit4").Enabled());
    EXPECT_TRUE(d.B_Cliente->Enabled());
    EXPECT_FALSE(d.pnlNotaDevolucao->Visible());
    EXPECT_FALSE(d.Panel_Secao->Visible());
    // The observations row of the new order is in edit, for the save hook to post.
    EXPECT_EQ(lista->Q_Observacoes->State(), data::dsEdit);
    // Leaving the new order offers to save it.
    user.ExpectBox(ui::testing::BoxMatch{"Dados alterados. Deseja gravar o registro?"}, mrNo);
    f.Click("B_Sair");
  });
  user.VerifyDone();
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
}

// The client's credit figures show as money once the credit row is open: its after-open
// handler sets their format after the panel's labels were filled.
TEST_F(AberturaDetalheTest, TheCreditPanelShowsItsFiguresAsMoney) {
  host->Execute("UPDATE TORVA_FIN.CLIENTE SET LIMITE_CREDITO = 8000, LIMITE_PEDIDO = 5090.13 WHERE CODIGO_CLIENTE = 1");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe&) {
    EXPECT_EQ(f.Get<TLabel>("dbLimiteCreditoC").Caption, "8,000.00");
    EXPECT_EQ(f.Get<TLabel>("dbLimitePedidoC").Caption, "5,090.13");
    EXPECT_EQ(f.Get<TLabel>("dbTolLimiteCreditoC").Caption, "0.00");
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The company's sequence name reaches the SQL text only when it is a name: anything else is
// refused as a missing sequence, and no order is begun.
TEST_F(AberturaDetalheTest, NewOrderRefusesASequenceNameThatIsNoName) {
  const std::string injetado = "TORVA_VEN.SQ_PEDIDO.NEXTVAL X FROM DUAL UNION SELECT 1";
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET SQ_PEDIDO = '" + injetado + "' WHERE CODIGO_EMPRESA = 1");
  Lista();
  ScriptedUser user(app);
  user.ExpectForm("F_Erro", [&](FormUser& e) {
    EXPECT_NE(e.Text().find("Sequence " + injetado + " não existe!"), std::string::npos) << e.Text();
    e.Click("SpeedButton1");
  });
  user.On(*lista).Click("B_Novo");
  user.VerifyDone();
  EXPECT_EQ(F_DigitacaoPedidoDetalhe, nullptr);
  EXPECT_EQ(lista->MainTable->State(), data::dsBrowse);
  EXPECT_EQ(Um("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"), "100");  // never drawn
}

TEST_F(AberturaDetalheTest, SalesTeamModeStartsAtTheSalesTeam) {
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E' WHERE CODIGO_EMPRESA = 1");
  // TESTE's representative is in team 1 (code 10), its only team: it is filled in.
  host->Execute("INSERT INTO TORVA_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) VALUES (1, 2)");
  ScriptedUser user(app);
  Novo(user, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.Panel_EquipeVenda->Visible());
    EXPECT_EQ(d.ActiveControl(), d.dbEquipeVenda);
    EXPECT_EQ(d.CampoPedido("CODIGO_EQUIPE_VENDA").AsString(), "10");
    EXPECT_EQ(d.CampoPedido("DESCRICAO_EQUIPE_VENDA").AsString(), "Equipe Varejo");
    EXPECT_EQ(d.CampoPedido("ID_EQUIPE_VENDA").AsInteger(), 1);
    // A representative of type 'R' may not pick another agent in this mode.
    EXPECT_TRUE(d.DBEdit1->ReadOnly);
    EXPECT_FALSE(d.b_representante->Enabled());
    user.ExpectBox(ui::testing::BoxMatch{"Dados alterados. Deseja gravar o registro?"}, mrNo);
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// The parameters of the company shape the form of an existing order.
TEST_F(AberturaDetalheTest, ParametersSetTabsPanelsAndWidths) {
  struct Caso {
    const char* nome;
    int obs_corpo, obs_faturamento, corte, multi_tabela, frete, visualiza_frete;
    int caixas;  // the observation boxes shown
  };
  const Caso casos[] = {
      {"both extra boxes, cuts, per-item tables, freight", 1, 1, 1, 1, 1, 1, 4},
      {"no extra box", 0, 0, 0, 0, 1, 0, 2},
      {"invoice-body box only", 1, 0, 0, 2, 0, 1, 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    host->Execute("UPDATE TORVA_VEN.PARAMETROS SET PED_EXIBIR_OBS_CORPO = " + std::to_string(c.obs_corpo) +
                  ", PED_EXIBIR_OBS_FATURAMENTO = " + std::to_string(c.obs_faturamento) +
                  ", CORTE_AUTOMATICO_PEDIDO = " + std::to_string(c.corte) +
                  ", UTILIZA_FRETE_PEDIDO = " + std::to_string(c.frete) + " WHERE CODIGO_EMPRESA = 1");
    host->Execute("UPDATE TORVA.CONFIG_TORVA SET MULTI_TABELA_APP_PEDIDO = " + std::to_string(c.multi_tabela));
    host->Execute("UPDATE TORVA_RH.FUNCIONARIO SET VISUALIZA_FRETE_PEDIDO = " + std::to_string(c.visualiza_frete) +
                  " WHERE USERNAME = 'TESTE'");
    if (lista != nullptr) {
      // The list reads its parameters when it opens.
      lista->Free();
      lista = nullptr;
    }
    ScriptedUser user(app);
    Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      EXPECT_EQ(lista->MainTable->State(), data::dsEdit);
      EXPECT_EQ(d.gbObservacaoCorpoNota->Visible(), c.obs_corpo == 1);
      EXPECT_EQ(d.gbObservacaoFaturamento->Visible(), c.obs_faturamento == 1);
      const int largura = d.pnObervacao->Width / c.caixas;
      for (TGroupBox* g : {d.gbObservacaoPedido, d.gbObservacaoCorpoNota, d.gbObservacaoExpedicao,
                           d.gbObservacaoFaturamento})
        EXPECT_EQ(g->Width, largura) << g->Name();
      EXPECT_EQ(d.btnListaCortesProdutos->Visible(), c.corte == 1);
      EXPECT_EQ(d.btnCortarProdutoPedido->Visible(), c.corte == 1);
      EXPECT_EQ(d.cxGridItensDBTVNUMERO_TABELA->Visible, c.multi_tabela == 1);
      EXPECT_EQ(d.cxGridItensDBTVDESCRICAO_TABELA->Visible, c.multi_tabela == 1);
      EXPECT_EQ(d.cxGridItensDBTV->OptionsView.ColumnAutoWidth, c.multi_tabela != 1);
      const bool frete = c.frete == 1 && c.visualiza_frete == 1;
      EXPECT_EQ(d.edtValorFrete->Visible(), frete);
      EXPECT_EQ(d.chkCobrarFrete->Visible(), frete);
      EXPECT_EQ(d.lblValorFrete->Visible(), frete);
      // An existing order: client and agent stay as they are.
      EXPECT_FALSE(d.DBEdit4->Enabled());
      EXPECT_FALSE(d.DBEdit1->Enabled());
      EXPECT_FALSE(d.B_Cliente->Enabled());
      EXPECT_EQ(d.Label20->Caption, "Limite p/ Pedido");
      // The order's items are in the grid; with items the price table is locked.
      EXPECT_EQ(d.Q_Item_Pedido->RecordCount(), 2);
      EXPECT_FALSE(d.DBEdit5->Enabled());
      f.Click("B_Sair");
    });
    user.VerifyDone();
  }
}

TEST_F(AberturaDetalheTest, PanelHeightsFollowTheVisiblePanels) {
  host->Execute("UPDATE TORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1");
  host->Execute("UPDATE TORVA_VEN.PARAMETROS SET CONSULTA_SINTEGRA = 1 WHERE CODIGO_EMPRESA = 1");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    int categoria = 0;
    for (TPanel* p : {d.Panel4, d.pnlNotaDevolucao, d.pnlDataEntrega})
      if (p->Visible()) categoria += p->Height;
    if (d.gbConsultaSefaz->Visible() && categoria < 170) categoria = 170;
    EXPECT_EQ(d.Panel_Categoria_Tabela_Condi_Esp->Height, categoria);
    int altura = 0;
    for (TPanel* p : {d.Panel7, d.Panel_Agente_Cliente, d.Panel_EquipeVenda, d.Panel_AgenteCliente, d.Panel_Secao,
                      d.Panel_Categoria_Tabela_Condi_Esp})
      if (p->Visible()) altura += p->Height;
    EXPECT_EQ(d.Panel_Abaixo_DbEdits->Height, altura);
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

// Each shown state gets its colour (white bold text); what the state lets change follows.
TEST_F(AberturaDetalheTest, StateTextColourAndEditabilityOfEveryState) {
  struct Caso {
    int pedido;
    const char* situacao;
    TColor cor;
    bool alteravel;     // alterarPedido
    const char* botao;  // caption of the close button
    bool botao_ativo;
    bool somente_leitura;  // the category field, as a sample of the header
  };
  const Caso casos[] = {
      {1, "Pendente", RGB(30, 144, 255), false, "&Reabrir", true, true},
      {2, "Incompleto", RGB(255, 0, 0), true, "&Fechar", true, false},
      {7, "Em Expedição", RGB(60, 179, 113), false, "&Reabrir", true, true},
      {6, "Expedido", RGB(0, 128, 0), false, "&Reabrir", true, true},
      {8, "Aprovado", RGB(0, 0, 255), false, "&Reabrir", true, true},
      {9, "Cancelado", RGB(140, 0, 140), false, "&Fechar", false, false},
      {10, "Faturado", RGB(128, 128, 128), false, "&Reabrir", false, true},
      {11, "Reprovado", RGB(255, 111, 40), true, "&Fechar", true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.situacao);
    ScriptedUser user(app);
    Altera(user, c.pedido, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
      EXPECT_EQ(d.CampoPedido("SITUACAO_PED").AsString(), c.situacao);
      EXPECT_EQ(d.txtSituacaoPedido->Color, c.cor);
      EXPECT_EQ(d.txtSituacaoPedido->Font.Color, clWhite);
      EXPECT_TRUE(d.txtSituacaoPedido->Font.Style.Contains(fsBold));
      EXPECT_EQ(d.alterarPedido(), c.alteravel);
      EXPECT_EQ(d.B_FecharPedido->Caption, c.botao);
      EXPECT_EQ(d.B_FecharPedido->Enabled(), c.botao_ativo);
      EXPECT_EQ(d.DBEdit6->ReadOnly, c.somente_leitura);
      EXPECT_TRUE(d.B_Sair->Enabled());
      f.Click("B_Sair");
    });
    user.VerifyDone();
  }
  // A state without text keeps the colour the form had.
  EXPECT_EQ(TF_DigitacaoPedidoDetalhe::CorSituacaoPedido(""), clNone);
}

TEST_F(AberturaDetalheTest, ClosedOrderOpensReadOnlyWithTheGridAndPaymentSituation) {
  ScriptedUser user(app);
  Altera(user, 1, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_EQ(d.B_FecharPedido->Caption, "&Reabrir");
    EXPECT_TRUE(d.B_FecharPedido->Enabled());
    for (TDBEdit* e : {d.DBEdit3, d.DBEdit5, d.DBEdit6, d.DBEdit11, d.DBEdit7, d.DBEdit12})
      EXPECT_TRUE(e->ReadOnly) << e->Name();
    for (TControl* c : std::initializer_list<TControl*>{d.B_Categoria, d.B_Grava, d.B_Adiciona, d.CheckBox1,
                                                        d.dblkModalidadeFrete})
      EXPECT_FALSE(c->Enabled()) << c->Name();
    EXPECT_TRUE(d.cxGridItens->Enabled());
    EXPECT_TRUE(d.btnSituacaoPagamento->Enabled());
    EXPECT_TRUE(d.B_Sair->Enabled());
    // Leaving a closed order asks nothing.
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

TEST_F(AberturaDetalheTest, ClosedOrderWithARefusedInvoiceKeepsItsObservationsEditable) {
  host->Execute("INSERT INTO TORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NOTA_SAIDA) VALUES (901, 1, 9001)");
  host->Execute("INSERT INTO TORVA_NFE.NOTA_FISCAL (SEQUENCIAL_NOTA, TIPO_DOCUMENTO, SITUACAO) VALUES (901, 1, 'D')");
  ScriptedUser user(app);
  Altera(user, 1, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.DBMemo_ObservacaoPedido->Enabled());
    EXPECT_TRUE(d.B_Grava->Enabled());
    EXPECT_TRUE(d.exibeMensagem);
    EXPECT_TRUE(d.DBEdit3->ReadOnly);
    f.Type("DBMemo_ObservacaoPedido", "Entregar na doca 2");
    user.ExpectBox("Fechar o pedido?", mrNo);
    f.Click("B_Grava");
  });
  user.VerifyDone();
  EXPECT_EQ(Um("SELECT OBSERVACAO_PEDIDO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"), "Entregar na doca 2");
  EXPECT_EQ(Um("SELECT FECHADO FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1"), "1");
}

TEST_F(AberturaDetalheTest, ChildOrderKeepsOnlyItsDeliveryDateChangeable) {
  host->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_PEDIDO_ORIGEM = 1, FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 2");
  ScriptedUser user(app);
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_FALSE(d.alterarPedido());
    EXPECT_FALSE(d.B_FecharPedido->Enabled());
    EXPECT_FALSE(d.DBEdit3->Enabled());
    EXPECT_FALSE(d.B_Categoria->Enabled());
    EXPECT_TRUE(d.CheckBox1->Checked());
    EXPECT_TRUE(d.pnlDataEntrega->Enabled());
    EXPECT_TRUE(d.AdrockDBDateTimeEdit1->Enabled());
    EXPECT_FALSE(d.btnLiberarPrecoVenda->Enabled());
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

TEST_F(AberturaDetalheTest, TransferOrderOpensForViewingOnly) {
  host->Execute("INSERT INTO TORVA_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, TRANSF_SEQUENCIAL_PEDIDO) VALUES (1, 2)");
  ScriptedUser user(app);
  user.ExpectBox(
      "Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido visualizar os "
      "dados");
  Altera(user, 2, [&](FormUser& f, TF_DigitacaoPedidoDetalhe& d) {
    EXPECT_TRUE(d.v_gerado_automatico_ordem_transferencia);
    for (TDBEdit* e : {d.DBEdit3, d.DBEdit5, d.DBEdit6, d.DBEdit11, d.DBEdit12}) EXPECT_TRUE(e->ReadOnly) << e->Name();
    for (TControl* c : std::initializer_list<TControl*>{d.B_Grava, d.B_Novo, d.B_FecharPedido, d.B_Adiciona,
                                                        d.B_Categoria, d.CheckBox1, d.cxGridItens})
      EXPECT_FALSE(c->Enabled()) << c->Name();
    EXPECT_TRUE(d.B_Sair->Enabled());
    f.Click("B_Sair");
  });
  user.VerifyDone();
}

}  // namespace
}  // namespace orv::orders::test
