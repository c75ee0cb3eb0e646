// The item grid of the order-detail form: its columns and footer, the rules that enable the
// item buttons and the grid whenever the current item changes, the cells' colours, the hint
// of "Nº Itens" and the double click that changes an item.

#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

namespace {

// The selected row's colours.
constexpr TColor kCorSelecao = RGB(10, 36, 106);

// A grid text read as a number with the regional settings (thousands separators allowed);
// false when it is none.
bool LeNumero(std::string texto, double& valor) {
  const rtl::FormatSettings& fs = rtl::ProcessFormatSettings();
  std::erase(texto, fs.ThousandSeparator);
  return !texto.empty() && rtl::TryStrToFloat(texto, valor);
}

}  // namespace

void TF_DigitacaoPedidoDetalhe::MontaGradeItens() {
  cxGridItens = Create<TcxGrid>(this, "cxGridItens", Tab_Produto);
  cxGridItens->Align = alClient;
  cxGridItensDBTV = cxGridItens->CreateView<TcxGridDBTableView>("cxGridItensDBTV");
  cxGridItensDBTV->DataController().SetDataSource(DSQ_Item_Pedido);
  cxGridItensDBTV->DataController().KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
  cxGridItensDBTV->OptionsData = {false, false, false};
  cxGridItensDBTV->OptionsView.Footer = true;
  cxGridItensDBTV->OptionsView.GroupByBox = false;
  auto coluna = [this](const char* name, const char* campo, const char* titulo, bool visivel = true) {
    TcxGridDBColumn* c = cxGridItensDBTV->CreateColumn(name);
    c->Caption = titulo;
    c->DataBinding.FieldName = campo;
    c->Options.Editing = false;
    c->Visible = visivel;
    return c;
  };
  coluna("cxGridItensDBTVCODIGO_PRODUTO", "CODIGO_PRODUTO", "Produto");
  coluna("cxGridItensDBTVNOME", "NOME", "Descrição");
  coluna("cxGridItensDBTVDATA_VALIDADE", "DATA_VALIDADE", "Validade");
  coluna("cxGridItensDBTVQUANTIDADE_ITEM", "QUANTIDADE_ITEM", "Quantidade");
  TcxGridDBColumn* peso = coluna("cxGridItensDBTVPESO_ITEM", "PESO_ITEM", "Peso");
  coluna("cxGridItensDBTVTIPO_UNIDADE_MEDIDA", "TIPO_UNIDADE_MEDIDA", "Und");
  cxGridItensDBTVVALOR_UNITARIO = coluna("cxGridItensDBTVVALOR_UNITARIO", "VALOR_UNITARIO", "Unitário");
  TcxGridDBColumn* total = coluna("cxGridItensDBTVVALOR_TOTAL", "VALOR_TOTAL", "Total");
  TcxGridDBColumn* original =
      coluna("cxGridItensDBTVQUANTIDADE_ORIGINAL", "QUANTIDADE_ORIGINAL", "Qtde Original");
  cxGridItensDBTVQUANTIDADE_EXPEDIDO =
      coluna("cxGridItensDBTVQUANTIDADE_EXPEDIDO", "QUANTIDADE_EXPEDIDO", "Unidade");
  cxGridItensDBTVNUMERO_TABELA = coluna("cxGridItensDBTVNUMERO_TABELA", "NUMERO_TABELA", "Código");
  cxGridItensDBTVDESCRICAO_TABELA =
      coluna("cxGridItensDBTVDESCRICAO_TABELA", "DESCRICAO_TABELA", "Tabela de Preço");
  cxGridItensDBTVUNIDADES_VENDIDAS =
      coluna("cxGridItensDBTVUNIDADES_VENDIDAS", "QUANTIDADE_ITEM_FATOR", "Nº Itens", false);
  cxGridItensDBTVPRECO_MINIMO = coluna("cxGridItensDBTVPRECO_MINIMO", "PRECO_MINIMO", "Preço Mínimo", false);
  cxGridItensDBTVPRECO_MINIMO->Properties.Alignment = taRightJustify;
  for (const char* chave :
       {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PRODUTO", "TOTAL_QUANTIDADE_ITEM", "SEQUENCIAL_LINHA",
        "QUANTIDADE_ITEM_FATOR", "ID_CAMPANHA_FIFO", "SEQUENCIAL_TABELA_PRECO"})
    coluna((std::string("cxGridItensDBTV") + chave).c_str(), chave, chave, false);
  TcxDataSummary& rodape = cxGridItensDBTV->DataController().Summary();
  rodape.AddFooterItem(skSum, "PESO_ITEM", peso, "###,##0.000");
  rodape.AddFooterItem(skSum, "VALOR_TOTAL", total, "###,##0.00");
  rodape.AddFooterItem(skSum, "QUANTIDADE_ORIGINAL", original, "###,##0.000");
  rodape.AddFooterItem(skSum, "QUANTIDADE_ITEM_FATOR", cxGridItensDBTVUNIDADES_VENDIDAS, ",##0");
  rodape.AddFooterItem(skSum, "QUANTIDADE_ITEM", nullptr, "###,##0");
  rodape.AddFooterItem(skSum, "QUANTIDADE_ITEM_FATOR", nullptr, "###,##0");
  cxGridItens->AddLevel(cxGridItensDBTV, "cxGridItensLevel1");
  cxHintStyleController1 = Create<TcxHintStyleController>(this, "cxHintStyleController1");
}

// ---- the item buttons -----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::RegraBotoesItemAtual() {
  auto grade = [this](bool ligada) { cxGridItens->SetEnabled(ligada); };
  auto cortes = [this](bool ligados) {
    btnListaCortesProdutos->SetEnabled(ligados);
    btnCortarProdutoPedido->SetEnabled(ligados);
  };
  auto painel = [this] { framework::HabilitaControles(*pnlBotoesItens, true); };
  const bool expedido = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty() &&
                        Q_Item_Pedido->FieldByName("EXPEDIDO").AsInteger() > 0;
  if (CampoPedido("FECHADO").AsInteger() == 1 || !CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull()) {
    B_Adiciona->SetEnabled(false);
    B_Exclui->SetEnabled(false);
    B_Altera->SetEnabled(true);
    cortes(false);
    grade(false);
    return;
  }
  if (Texto(framework::BuscaConfiguracao("CALCULO_FATURAMENTO")) == "METODO_C") return;
  const bool refaturado = CampoPedido("PEDIDO_REFATURADO").AsInteger() == 1;
  if (Texto(framework::BuscaConfiguracao("forma_faturamento")) == "R") {
    if (CampoPedido("NUMERO_LACRE").IsNull() ||
        (CampoPedido("MODO_EMBARQUE").AsFloat() > 0 && CampoPedido("SITUACAO_PED").AsString() != "Faturado" &&
         !refaturado)) {
      B_Adiciona->SetEnabled(true);
      if (expedido) {
        B_Altera->SetEnabled(true);
        B_Exclui->SetEnabled(false);
        grade(false);
        cortes(false);
      } else {
        painel();
        grade(true);
      }
    } else {
      B_Altera->SetEnabled(true);
      cortes(true);
    }
  } else if (CampoPedido("CONDICAO_PEDIDO").AsString() == "FATURADO" || refaturado) {
    B_Adiciona->SetEnabled(false);
    B_Exclui->SetEnabled(false);
    cortes(false);
    grade(false);
  } else if (expedido) {
    B_Altera->SetEnabled(true);
    B_Exclui->SetEnabled(false);
    cortes(false);
  } else {
    painel();
    grade(true);
  }
  if (Lista().vExibirQtdeNegociadaMixProduto)
    btnCalcular->SetEnabled(Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty());
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVDblClick(TObject* Sender) { B_AlteraClick(Sender); }

void TF_DigitacaoPedidoDetalhe::LigaEventosItens() {
  data::TQuery& itens = *Q_Item_Pedido;
  itens.AfterOpen = [this](data::TDataSet& d) { Q_Item_PedidoAfterOpen(d); };
  itens.BeforeInsert = [this](data::TDataSet& d) { Q_Item_PedidoBeforeInsert(d); };
  itens.AfterInsert = [this](data::TDataSet& d) { Q_Item_PedidoAfterInsert(d); };
  itens.BeforePost = [this](data::TDataSet& d) { Q_Item_PedidoBeforePost(d); };
  itens.AfterPost = [this](data::TDataSet& d) { Q_Item_PedidoAfterPost(d); };
  itens.BeforeDelete = [this](data::TDataSet& d) { Q_Item_PedidoBeforeDelete(d); };
  itens.AfterDelete = [this](data::TDataSet& d) { Q_Item_PedidoAfterDelete(d); };
  // The record form puts the row back into edit after a save that failed.
  itens.BeforeEdit = [this](data::TDataSet&) { ConfereAumentoTotal(); };
  edtQuantidadePrevista->OnExit = [this](TObject* s) { edtQuantidadePrevistaExit(s); };
  btnCalcular->OnClick = [this](TObject* s) { btnCalcularClick(s); };
  btnLiberarPrecoVenda->OnClick = [this](TObject* s) { btnLiberarPrecoVendaClick(s); };
  btnCortarProdutoPedido->OnClick = [this](TObject* s) { btnCortarProdutoPedidoClick(s); };
  btnListaCortesProdutos->OnClick = [this](TObject* s) { btnListaCortesProdutosClick(s); };
  cxGridItensDBTV->OnDblClick = [this](TObject* s) { cxGridItensDBTVDblClick(s); };
  cxGridItensDBTV->OnCustomDrawCell = [this](TcxCustomGridTableView* v, TcxCanvas& c,
                                             const TcxGridTableDataCellViewInfo& i,
                                             bool& d) { cxGridItensDBTVCustomDrawCell(v, c, i, d); };
  cxGridItensDBTV->OnMouseMove = [this](TcxCustomGridTableView* v, const TcxGridHitInfo& h, int x, int y) {
    cxGridItensDBTVMouseMove(v, h, x, y);
  };
  cxGridItensDBTV->OnMouseLeave = [this](TObject* s) { cxGridItensDBTVMouseLeave(s); };
  ckbDistribuicaoRede->OnClick = [this](TObject* s) { ckbDistribuicaoRedeClick(s); };
  btnDestinos->OnClick = [this](TObject* s) { btnDestinosClick(s); };
  Q_ItemDistribuicaoRede->AfterOpen = [this](data::TDataSet& d) { Q_ItemDistribuicaoRedeAfterOpen(d); };
  Q_ItemDistribuicaoRede->BeforePost = [this](data::TDataSet& d) { Q_ItemDistribuicaoRedeBeforePost(d); };
  Q_ItemDistribuicaoRede->AfterPost = [this](data::TDataSet& d) { Q_ItemDistribuicaoRedeAfterPost(d); };
  cxGridDistribuicaoRede->OnExit = [this](TObject* s) { cxGridDistribuicaoRedeExit(s); };
}

// ---- colours and hint -----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVCustomDrawCell(TcxCustomGridTableView*, TcxCanvas& ACanvas,
                                                              const TcxGridTableDataCellViewInfo& AViewInfo,
                                                              bool& ADone) {
  TcxGridDataController& dados = cxGridItensDBTV->DataController();
  const int r = AViewInfo.RecordIndex;
  ACanvas.Font.Color = clBlack;
  if (Texto(dados.Values(r, "ROTULO")) == "CANCELADO")
    ACanvas.Font.Color = clRed;
  else if (Numero(dados.Values(r, "QUANTIDADE")) == 0 && Numero(dados.Values(r, "QUANTIDADE_CORTE")) > 0)
    ACanvas.Font.Color = clGreen;
  if (AViewInfo.Focused) {
    ACanvas.Font.Color = clWhite;
    ACanvas.Brush.Color = kCorSelecao;
  }
  if (vPERMITE_LIBERAR_PRECO_VENDA && !EmEdicao(*Q_Item_Pedido)) {
    double minimo = 0, unitario = 0;
    if (LeNumero(dados.DisplayTexts(r, *cxGridItensDBTVPRECO_MINIMO), minimo) &&
        LeNumero(dados.DisplayTexts(r, *cxGridItensDBTVVALOR_UNITARIO), unitario) && unitario < minimo) {
      ACanvas.Font.Color = clRed;
      pnlMensagemGrid->Show();
    }
  }
  ADone = false;
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVMouseMove(TcxCustomGridTableView*,
                                                         const TcxGridHitInfo& AHitInfo, int X, int Y) {
  if (AHitInfo.DataCell && AHitInfo.Column == cxGridItensDBTVUNIDADES_VENDIDAS) {
    if (AHitInfo.RecordIndex == registro_dica_) return;
    cxHintStyleController1->ShowHint(X, Y, "Base de calculo para variação de preços por unidade vendida");
    registro_dica_ = AHitInfo.RecordIndex;
    return;
  }
  cxGridItensDBTVMouseLeave(nullptr);
}

void TF_DigitacaoPedidoDetalhe::cxGridItensDBTVMouseLeave(TObject*) {
  cxHintStyleController1->HideHint();
  registro_dica_ = -1;
}

}  // namespace orv::orders
