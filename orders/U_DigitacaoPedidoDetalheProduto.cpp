#include "orders/U_DigitacaoPedidoDetalheProduto.h"

#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"
#include "platform/ui/keys.h"

// The order-item form's frame: creation, the show with the control state by order and item,
// the save buttons and the automatic next item, leaving, the Enter rule.

namespace orv::orders {

TF_DigitacaoPedidoDetalheProduto* F_DigitacaoPedidoDetalheProduto = nullptr;

using namespace orv::ui;
using namespace produto;

TF_DigitacaoPedidoDetalheProduto::TF_DigitacaoPedidoDetalheProduto(TComponent* owner) : TF_DetailGrid5(owner) {
  Caption = "Detalhe Itens";
  ClientWidth = 640;
  ClientHeight = 480;
  MontaConsultas();
  MontaTela();
  LigaEventos();
}

TF_DigitacaoPedidoDetalheProduto::~TF_DigitacaoPedidoDetalheProduto() {
  if (F_DigitacaoPedidoDetalheProduto == this) F_DigitacaoPedidoDetalheProduto = nullptr;
}

TF_DigitacaoPedidoDetalhe& TF_DigitacaoPedidoDetalheProduto::Detalhe() const {
  if (auto* detalhe = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(Owner())) return *detalhe;
  if (F_DigitacaoPedidoDetalhe != nullptr) return *F_DigitacaoPedidoDetalhe;
  throw rtl::Exception("TF_DigitacaoPedidoDetalheProduto: there is no order-detail form");
}

data::TQuery& TF_DigitacaoPedidoDetalheProduto::Item() const { return *Detalhe().Q_Item_Pedido; }
TF_DigitacaoPedido& TF_DigitacaoPedidoDetalheProduto::Lista() const { return Detalhe().Lista(); }
data::TField& TF_DigitacaoPedidoDetalheProduto::CampoPedido(std::string_view nome) const {
  return Detalhe().CampoPedido(nome);
}
data::TField& TF_DigitacaoPedidoDetalheProduto::CampoItem(std::string_view nome) const {
  return Item().FieldByName(nome);
}
bool TF_DigitacaoPedidoDetalheProduto::InserindoItem() const { return Detalhe().InserindoItem(); }
bool TF_DigitacaoPedidoDetalheProduto::EditandoItem() const {
  return Item().State() == data::dsEdit && !InserindoItem();
}

// ---- creation and destruction ----------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  F_DigitacaoPedidoDetalheProdutoExportacao =
      Create<TF_DigitacaoPedidoDetalheProdutoExportacao>(this, "F_DigitacaoPedidoDetalheProdutoExportacao");
  PnlItemPedidoCampanhaFIFO->Hide();
}

void TF_DigitacaoPedidoDetalheProduto::FormDestroy(TObject*) {
  TF_DigitacaoPedidoDetalheProdutoExportacao* exportacao = F_DigitacaoPedidoDetalheProdutoExportacao;
  F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;
  if (exportacao != nullptr && exportacao->Owner() == this) exportacao->Free();
}

// ---- show ------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::FormShow(TObject* Sender) {
  TF_DigitacaoPedidoDetalhe& detalhe = Detalhe();
  TF_DigitacaoPedido& lista = Lista();
  const bool inserindo = InserindoItem();
  const bool alterando = EditandoItem();

  TF_DetailGrid5::FormShow(Sender);
  vMultiTabelaAppPedido = Numero(framework::BuscaConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
  pnlTabelaPreco->SetVisible(vMultiTabelaAppPedido);
  vSequencialTabelaPreco = CampoPedido("SEQUENCIAL_TABELA_PRECO").AsFloat();
  if (vMultiTabelaAppPedido) AbreTabelasPrecoItem();

  Codigo_Almoxarifado = 0;
  {
    auto q = Consulta({"SELECT /*PRG# 271*/ P.ALMOXARIFADO_PADRAO", "  FROM TORVA_VEN.PARAMETROS P",
                       " WHERE EXISTS (SELECT 1", "                 FROM TORVA_MAT.V_ALMOXARIFADO A",
                       "                WHERE A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_PADRAO",
                       "                  AND CODIGO_EMPRESA = :CODIGO_EMPRESA)"});
    q->ParamByName("CODIGO_EMPRESA").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
    q->Open();
    if (!q->IsEmpty()) Codigo_Almoxarifado = q->FieldByName("ALMOXARIFADO_PADRAO").AsFloat();
  }
  Old_produto = CampoItem("CODIGO_PRODUTO").AsString();
  Q_Disponibilidade->Close();
  if (!inserindo) AbreDisponibilidade(CampoItem("SEQUENCIAL_PRODUTO").AsFloat());
  detalhe.old_sequencial_produto = sequencial_produto = CampoItem("SEQUENCIAL_PRODUTO").AsFloat();
  PageControl1->SetActivePage(TabSheet1);
  AlteraPreco = PermiteAlterarPreco(vSequencialTabelaPreco);
  if (Codigo_Produto->Enabled()) Foca(Codigo_Produto);
  if (alterando) {
    data::TField& tipo = CampoItem("TIPO_UNIDADE_MEDIDA");
    if (tipo.AsString() == "UN") tipo.SetAsString("U");
    else if (tipo.AsString() == "KG") tipo.SetAsString("P");
  }
  CalculaPesoMedio();
  EstadoPorPedido();
  if (alterando) Quantidade = CampoItem("QUANTIDADE").AsFloat();
  ConfiguraComissao();

  TabSheet1->TabVisible = true;
  TabSheet2->TabVisible =
      Numero(framework::BuscaCampo("torva_rh.funcionario", "visualiza_criterio_expedicao", "username", "",
                                   rtl::Variant(framework::UsuarioAtual()))) == 1;
  AbreCriteriosExpedicao();
  AtualizaDadosReserva();
  situacao_alteracao = 0;
  vVisualizaCriterioFat = static_cast<int>(Numero(framework::BuscaCampo(
      "torva_ven.parametros", "habilita_criterio_faturamento", "codigo_empresa", "", CampoPedido("CODIGO_EMPRESA").Value())));
  TabSheet3->TabVisible = vVisualizaCriterioFat == 1;

  lb_descricao_preco->Caption.clear();
  vUnidadeMedida = inserindo || CampoItem("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? "UN" : "KG";
  if (!inserindo && CampoItem("MODO_EMBARQUE").AsString() != "L") {
    gbEstoqueVirtual->Hide();
    gbEstoqueDisponibilidade->Hide();
  } else {
    gbEstoqueDisponibilidade->SetVisible(detalhe.vValidarCotaEstoqueComercial);
    gbEstoqueVirtual->SetVisible(!detalhe.vValidarCotaEstoqueComercial);
  }
  if (inserindo) {
    Q_Estoque_venda->Close();
  } else {
    Estoque_Vendas(CampoItem("CODIGO_PRODUTO").AsFloat());
    CampoItem("QUANTIDADE").SetDisplayFormat("###,###,##0.000");
  }
  const bool cco = CampoItem("TIPO_CLASSIFICACAO").AsString() == "CCO";
  for (TControl* c : std::initializer_list<TControl*>{Label28, dbedtDestinoAbate, btnDestinoAbate, DBText15})
    c->SetVisible(cco);

  if (alterando) {
    for (TControl* c : std::initializer_list<TControl*>{dbRgTipoUnidadeMedida, AdrockDBRadioGroup2, Codigo_Produto,
                                                        B_Produto})
      c->SetEnabled(false);
  } else {
    for (TControl* c : std::initializer_list<TControl*>{dbRgTipoUnidadeMedida, Codigo_Produto, B_Produto})
      c->SetEnabled(true);
    AdrockDBRadioGroup2->SetEnabled(!lista.ProcessoSimplificadoExpedicaoManual);
  }
  const bool sem_lotes = CampoItem("EXPEDIDO").AsFloat() <= 0;
  const std::initializer_list<TControl*> lotes{DBCheckBox1, Label18,         DBEdit9,  b_OrdemVenda,
                                               DBText9,     Label28,         dbedtDestinoAbate,
                                               btnDestinoAbate, DBText15,    B_Adiciona, B_Altera, B_Exclui};
  for (TControl* c : lotes) c->SetEnabled(sem_lotes);

  Gravou = false;
  pnlProdutoCliente->SetVisible(detalhe.vExigeInfPedidoCompraXML == 1);
  pnlItemPedidoQtdeAuxiliar->SetVisible(detalhe.vExigeInfQtdeAuxiliar == 1 && AdrockDBRadioGroup2->Value() == "B");
  HabilitaEdicaoItem();
  // The whole tab's enabling must not give an item with picked goods its criteria back.
  if (!sem_lotes)
    for (TControl* c : lotes) c->SetEnabled(false);
  AtualizaCriterioExpedicao();
  ConfiguraExportacaoIndireta();
  if (CampoItem("ID_CAMPANHA_FIFO").AsFloat() > 0) {
    for (TControl* c : std::initializer_list<TControl*>{edtI_CamanhaFIFO, B_Campanha, DBEdit3}) c->SetEnabled(false);
    if (CampoPedido("FECHADO").AsInteger() == 1) DBEdit2->SetEnabled(false);
    PnlItemPedidoCampanhaFIFO->Show();
  }
  HabilitaFormaExpedicao();
  if (lista.ProcessoSimplificadoExpedicaoManual) AdrockDBRadioGroup2->SetEnabled(false);
  if (alterando && DBEdit2->Enabled()) Foca(DBEdit2);
}

void TF_DigitacaoPedidoDetalheProduto::AbreTabelasPrecoItem() {
  const bool variacao = CampoPedido("VARIACAO_UNIDADE_VENDIDA").AsInteger() == 1;
  Q_TabelaPreco->Close();
  Q_TabelaPreco->SQL().Clear();
  Q_TabelaPreco->SQL().Add("SELECT TMP.* FROM (" + Detalhe().alimentaSqlTabelaPreco("P") +
                           ") TMP WHERE TMP.VARIACAO_UNIDADE_VENDIDA = :VARIACAO_UNIDADE_VENDIDA");
  if (variacao) Q_TabelaPreco->SQL().Add(" AND TMP.TIPO_QTDE_NEGOCIADA = :TIPO_QTDE_NEGOCIADA");
  Q_TabelaPreco->ParamByName("VARIACAO_UNIDADE_VENDIDA").SetValue(CampoPedido("VARIACAO_UNIDADE_VENDIDA").Value());
  if (variacao) Q_TabelaPreco->ParamByName("TIPO_QTDE_NEGOCIADA").SetValue(CampoPedido("TIPO_QTDE_NEGOCIADA").Value());
  Q_TabelaPreco->Open();
  const rtl::Variant da_ordem = CampoPedido("SEQUENCIAL_TABELA_PRECO").Value();
  if (InserindoItem()) {
    cmbTabelaPreco->SetEnabled(true);
    Q_TabelaPreco->Locate("SEQUENCIAL_TABELA_PRECO", da_ordem);
    if (!Q_TabelaPreco->IsEmpty()) {
      CampoItem("SEQUENCIAL_TABELA_PRECO").SetValue(Q_TabelaPreco->FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
      vSequencialTabelaPreco = Q_TabelaPreco->FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat();
    }
  } else {
    cmbTabelaPreco->SetEnabled(false);
    // An item without a table of its own is priced in the order's, as everywhere in order
    // entry; one with its own keeps it, whether or not the list still offers it.
    const data::TField& propria = CampoItem("SEQUENCIAL_TABELA_PRECO");
    const rtl::Variant tabela = Numero(propria.Value()) > 0 ? propria.Value() : da_ordem;
    Q_TabelaPreco->Locate("SEQUENCIAL_TABELA_PRECO", tabela);
    vSequencialTabelaPreco = Numero(tabela);
  }
  cmbTabelaPreco->SetKeyValue(rtl::Variant(vSequencialTabelaPreco));
}

void TF_DigitacaoPedidoDetalheProduto::EstadoPorPedido() {
  TF_DigitacaoPedido& lista = Lista();
  auto habilita = [](std::initializer_list<TControl*> cs, bool livre) {
    for (TControl* c : cs) c->SetEnabled(livre);
  };
  if (CampoPedido("FECHADO").AsInteger() == 1 || !CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull()) {
    habilita({Codigo_Produto, dbRgTipoUnidadeMedida, AdrockDBRadioGroup2, B_Produto, DBEdit2, DBEdit3}, false);
    pnlRefaturamento->Hide();
    Panel5expindireta->SetEnabled(false);
    return;
  }
  auto refaturado = Consulta({"select /*PRG# 271*/ r.sequencial_pedido",
                              "  from torva_ven.devolucao_pedido_refaturado r, torva_ven.devolucao_pedido d",
                              " where d.id_devolucao_pedido = r.id_devolucao_pedido",
                              "   and r.sequencial_pedido = :sequencial_pedido"});
  refaturado->ParamByName("sequencial_pedido").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
  refaturado->Open();
  if (!refaturado->IsEmpty()) {
    habilita({Codigo_Produto, B_Produto, dbRgTipoUnidadeMedida, AdrockDBRadioGroup2}, false);
    pnlRefaturamento->SetVisible(CampoItem("TIPO_UNIDADE_MEDIDA").AsString() == "P");
    const bool livre = CampoItem("TRAVA_QTDE_ITEM_REFATURADO").AsInteger() != 1;
    DBEdit2->SetEnabled(livre);
    if (pnlRefaturamento->Visible()) edtQtdeExpedido->SetEnabled(livre);
    return;
  }
  habilita({Codigo_Produto, dbRgTipoUnidadeMedida, B_Produto, DBEdit2}, true);
  AdrockDBRadioGroup2->SetEnabled(!lista.ProcessoSimplificadoExpedicaoManual);
  pnlRefaturamento->Hide();
  Panel5expindireta->SetEnabled(true);
}

void TF_DigitacaoPedidoDetalheProduto::ConfiguraComissao() {
  for (TControl* c : std::initializer_list<TControl*>{DBEdit1, Label9, Label12}) c->Hide();
  Q_Parametro_Funcionario->Close();
  Q_Parametro_Funcionario->Open();
  if (EditandoItem()) {
    Q_Comissao->Close();
    Q_Comissao->ParamByName("sequencial_pedido").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
    Q_Comissao->Open();
    if (Q_Comissao->FieldByName("ALTERA_COMISSAO_ITEM_PEDIDO").AsInteger() == 1 &&
        Q_Parametro_Funcionario->FieldByName("PERMITE_VISUALIZAR_COMISSAO").AsInteger() == 1)
      MostraComissao();
  }
  pnlDesativarValidacaoOrdemVenda->SetVisible(
      Q_Parametro_Funcionario->FieldByName("PERMITE_DESATIVAR_VALIDACAO").AsInteger() == 1);
}

void TF_DigitacaoPedidoDetalheProduto::MostraComissao() {
  const int topo = DBEdit5->Visible() ? 199 : 174;
  DBEdit1->Top = topo;
  Label9->Top = Label12->Top = topo + 4;
  for (TControl* c : std::initializer_list<TControl*>{DBEdit1, Label9, Label12}) c->Show();
}

// ---- control state ---------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::HabilitaEdicaoItem() {
  const bool alterar = Detalhe().alterarPedido();
  for (TWinControl* c : std::initializer_list<TWinControl*>{TabSheet2, TabSheet3, Panel_ToolBar, tabObs})
    framework::HabilitaControles(*c, alterar);
  B_Sair->SetEnabled(true);
  if (Detalhe().pnlNotaDevolucao->Visible()) AdrockDBRadioGroup2->SetEnabled(false);
}

int TF_DigitacaoPedidoDetalheProduto::BloqueiaFormaExpedicao(double codigoEmpresa) {
  auto q = Consulta({"SELECT /*PRG# 271*/ BLOQUEIA_FORMA_EXPEDICAO FROM TORVA_VEN.PARAMETROS",
                     " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  q->ParamByName("CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
  q->Open();
  return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
}

bool TF_DigitacaoPedidoDetalheProduto::PermiteAlterarFormaExpedicao() {
  const double empresa = CampoPedido("CODIGO_EMPRESA").AsFloat();
  if (BloqueiaFormaExpedicao(empresa) == 1)
    return detalhe::Existe({"SELECT /*PRG# 271*/ 1 FROM TORVA_VEN.USUARIO_FORMA_EXPEDICAO",
                            " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND UPPER(USUARIO) = UPPER(USER)"},
                           {{"CODIGO_EMPRESA", rtl::Variant(empresa)}});
  return CampoPedido("BLOQUEIA_FORMA_EXPEDICAO").AsInteger() == 0;
}

void TF_DigitacaoPedidoDetalheProduto::HabilitaFormaExpedicao() {
  if (Lista().ProcessoSimplificadoExpedicaoManual) {
    AdrockDBRadioGroup2->SetEnabled(false);
    return;
  }
  AdrockDBRadioGroup2->SetEnabled(PermiteAlterarFormaExpedicao());
}

void TF_DigitacaoPedidoDetalheProduto::AdrockDBRadioGroup2Click(TObject*) {
  if (AdrockDBRadioGroup2->Value() == "L") {
    pnlItemPedidoQtdeAuxiliar->Hide();
    return;
  }
  if (Lista().ProcessoSimplificadoExpedicaoManual) {
    AdrockDBRadioGroup2->SetEnabled(false);
    return;
  }
  if (Detalhe().vExigeInfQtdeAuxiliar == 1) pnlItemPedidoQtdeAuxiliar->Show();
}

// ---- saving ----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::PreparaGravacao() {
  validaQuantidadeExpIndireta();
  if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(true);
  Valor_Total();
}

void TF_DigitacaoPedidoDetalheProduto::B_NovoClick(TObject*) {
  if (CampoItem("CODIGO_PRODUTO").IsNull()) {
    Foca(Codigo_Produto);
    return;
  }
  PreparaGravacao();
  if (Numero(CampoItem("ID_CAMPANHA_FIFO").Value()) == 0) PnlItemPedidoCampanhaFIFO->Hide();
  try {
    Grava();
    Novo();
    Gravou = true;
    if (OnShow) OnShow(B_Novo);
  } catch (const rtl::EAbort&) {
    // A refusal of the item's checks: their message was shown, the item stays in edit.
    Estoque_Vendas(Numero(CampoItem("CODIGO_PRODUTO").Value()));
    Gravou = false;
  } catch (const FrontEndError&) {
    throw;
  } catch (...) {
    // Anything else is a failure the user must see (through the error window).
    Estoque_Vendas(Numero(CampoItem("CODIGO_PRODUTO").Value()));
    Gravou = false;
    throw;
  }
}

void TF_DigitacaoPedidoDetalheProduto::B_GravaClick(TObject* Sender) {
  Foca(Codigo_Produto);
  if (Gravou) return;
  if (CampoItem("CODIGO_PRODUTO").IsNull()) {
    MessageDlg("Informe os dados antes de gravar !", mtWarning, {mbOK});
    FocaEditAposMensagem();
    rtl::Abort();
  }
  validaQuantidadeExpIndireta();
  Valor_Total();
  Gravou = true;
  try {
    TF_DetailGrid5::B_GravaClick(Sender);
  } catch (const FrontEndError&) {
    throw;
  } catch (...) {
    if (!CampoItem("CODIGO_PRODUTO").IsNull()) Estoque_Vendas(Numero(CampoItem("CODIGO_PRODUTO").Value()));
    Gravou = false;
    throw;
  }
}

void TF_DigitacaoPedidoDetalheProduto::Novo1Click(TObject*) {
  if (B_Novo->Enabled()) B_Novo->Click();
}

void TF_DigitacaoPedidoDetalheProduto::Grava1Click(TObject*) {
  if (B_Grava->Enabled()) B_Grava->Click();
}

void TF_DigitacaoPedidoDetalheProduto::InsereProximoItem() {
  if (!CampoItem("CODIGO_PRODUTO").IsNull() && Codigo_Produto->Enabled() && InserindoItem()) B_Novo->Click();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit3Exit(TObject* Sender) {
  Valor_Total();
  if (DBEdit5->Visible() || DBEdit1->Visible()) return;
  if (CampoItem("VALOR_UNITARIO").AsFloat() <= 0 || CampoItem("QUANTIDADE").AsFloat() <= 0) return;
  if (TabSheetExport->TabVisible) return;
  if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(B_Produto->Enabled());
  if (EditandoItem()) B_GravaClick(Sender);
  else InsereProximoItem();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit3KeyDown(TObject*, Word&, TShiftState) {}

void TF_DigitacaoPedidoDetalheProduto::DBEdit5Exit(TObject*) {
  Valor_Total();
  if (DBEdit1->Visible() || CampoItem("VALOR_UNITARIO").AsFloat() <= 0) return;
  Codigo_Produto->SetEnabled(true);
  InsereProximoItem();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit5KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) InsereProximoItem();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit1Exit(TObject*) {
  Valor_Total();
  Codigo_Produto->SetEnabled(true);
  InsereProximoItem();
}

void TF_DigitacaoPedidoDetalheProduto::FocaEditAposMensagem() {
  if (InserindoItem()) Foca(Codigo_Produto);
  else if (EditandoItem()) Foca(DBEdit2);
}

// ---- leaving ---------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::B_SairClick(TObject* Sender) {
  TF_DetailGrid5::B_SairClick(Sender);
  Item().CancelUpdates();
  Close();
}

void TF_DigitacaoPedidoDetalheProduto::FormClose(TObject* Sender, TCloseAction& Action) {
  validaQuantidadeExpIndireta();
  TF_DetailGrid5::FormClose(Sender, Action);
  data::TQuery& item = Item();
  if (item.Active()) CampoItem("QUANTIDADE").SetDisplayFormat("###,###,##0.000");
  TF_DigitacaoPedidoDetalhe& detalhe = Detalhe();
  for (TWinControl* c : std::initializer_list<TWinControl*>{detalhe.DBEdit1, detalhe.dbEquipeVenda,
                                                             detalhe.Panel_AgenteCliente, detalhe.PageControl1})
    if (Foca(c)) break;
  if (!EmEdicao(item)) {
    item.Close();
    item.ParamByName("SEQUENCIAL_PEDIDO").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
    item.Open();
  }
}

// ---- keys ------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::FormKeyPress(TObject*, char32_t& Key) {
  if (Key == U'\r') {
    TWinControl* ativo = ActiveControl();
    if (auto* grade = dynamic_cast<TDBGrid*>(ativo)) {
      const int proxima = grade->Col() + 1;
      if (proxima < grade->ColCount()) {
        grade->SetCol(proxima);
      } else {
        if (data::TDataSet* d = grade->DataSource() ? grade->DataSource()->DataSet() : nullptr) d->Next();
        grade->SetCol(grade->FixedCols());
      }
    } else if (dynamic_cast<TMemo*>(ativo) == nullptr) {
      Key = 0;
      SelectNext(ativo, true, true);
    }
    ativo = ActiveControl();
    if (auto* grade = dynamic_cast<TDBGrid*>(ativo)) {
      data::TDataSet* d = grade->DataSource() ? grade->DataSource()->DataSet() : nullptr;
      if (d != nullptr && d->Eof()) {
        Key = 0;
        SelectNext(ativo, true, true);
      }
    } else if (dynamic_cast<TRadioGroup*>(ativo) != nullptr) {
      SelectNext(ativo, true, true);
    }
  }
  Application().ProcessMessages();
}

}  // namespace orv::orders
