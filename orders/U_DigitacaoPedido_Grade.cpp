/*
 * Keeps the list's buttons, colours and selection marks in step with the orders the grid shows.
 * Moving the focus re-evaluates the buttons for the current order, and a double click relies on
 * the resulting state of "Altera". Selection changes are worked out from the grid's filtered rows
 * and then posted through MainTable, with vSelecao set so that a post can be told from a header
 * edit. Counting reads the same filtered rows, so marks hidden by the grid filter do not count.
 */
#include "orders/U_DigitacaoPedido.h"

#include <vector>

#include "framework/C_Single_Form5.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "framework/U_RotinasTexto.h"
#include "framework/U_DataModule_Library.h"
#include "orders/ConsultaPedidos.h"
#include "orders/U_DigitacaoPedidoConsultaSaldo.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedido_Interno.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "services/U_SEFAZ.h"

// The order list's grid: focus, colours, double click, expand and collapse, export and the
// "Imprime" selection column.

namespace orv::orders {

using namespace orv::ui;
using framework::SubstituiTextoSQL;
using framework::TiraEspacos;
using namespace digitacao_pedido;

// ---- grid --------------------------------------------------------------------------------------

void TF_DigitacaoPedido::view_PedidoFocusedRecordChanged(TcxCustomGridTableView*, int, int AFocusedRecord, bool) {
  // A negative index means that no record has the focus; the buttons then keep their last state.
  if (AFocusedRecord < 0) return;
  AtualizaBotoesPedidoAtual();
}

// The buttons of the current order. Also after every open of the list: the base form's step
// enables "Altera" for any first row, a contract order included.
void TF_DigitacaoPedido::AtualizaBotoesPedidoAtual() {
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  BuscaPermissaoUsuario();
  const data::TField& rom_expedido = MainTable->FieldByName("ROM_EXPEDIDO");
  // Null and zero both leave the load-list button available; any other value disables it.
  B_Carregamento->SetEnabled(rom_expedido.IsNull() || rom_expedido.AsInteger() == 0);
  // Comes after the line above because it overrides it: a cancelled order that was never shipped
  // would otherwise keep the load-list button enabled.
  if (Cancelado()) {
    B_Cancela->SetEnabled(false);
    B_Carregamento->SetEnabled(false);
  } else {
    AtualizaBotaoCancela();
  }
  B_Altera->SetEnabled(MainTable->FieldByName("ID_CONTRATO").IsNull());
  // The menu item copies the button's state, so both ways into the edit follow the contract rule.
  Altera1->Enabled = B_Altera->Enabled();
}

void TF_DigitacaoPedido::view_PedidoCustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas& ACanvas,
                                                   const TcxGridTableDataCellViewInfo& AViewInfo, bool&) {
  // Returns early so that a state colour does not replace the white text on the dark selection
  // background.
  if (AViewInfo.Selected) {
    ACanvas.Font.Color = clWhite;
    ACanvas.Brush.Color = RGB(10, 36, 106);
    return;
  }
  // Uses the index of the row being painted, since painting does not move the current record. An
  // empty state keeps the default colour.
  const std::string situacao = rtl::VarToStr(Sender->DataController().Values(AViewInfo.RecordIndex, "SITUACAO_PED"));
  if (!situacao.empty()) ACanvas.Font.Color = CorSituacao(situacao);
}

void TF_DigitacaoPedido::view_PedidoCellDblClick(TcxCustomGridTableView*, const TcxGridTableDataCellViewInfo&,
                                                 TShiftState, bool&) {
  // Only while "Altera" allows it: the button's state is what keeps contract orders closed.
  if (B_Altera->Enabled()) B_Altera->Click();
}

void TF_DigitacaoPedido::b_ExpandirClick(TObject*) { view_Pedido->ViewData().Expand(true); }
void TF_DigitacaoPedido::b_RetrairClick(TObject*) { view_Pedido->ViewData().Collapse(true); }

void TF_DigitacaoPedido::btnExportaExcelClick(TObject*) {
  if (!MainTableOriginal.empty()) framework::ExportaGridExcel(*view_Pedido);
}

void TF_DigitacaoPedido::cxButton1Click(TObject*) {
  if (MessageDlg("Deseja salvar as personalização de filtros da tela?", mtConfirmation, {mbYes, mbNo}) == mrYes)
    framework::GravaPreferencias(Name(), *gbSituacoes);
}

// Zero clears the marks, 1 sets them and a negative value inverts them, for the rows that pass the
// grid filter. The changes are collected first and posted afterwards, so the walk does not depend
// on an index list that the posts might alter.
void TF_DigitacaoPedido::SelecionaPedidos(int valor) {
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  TcxGridDataController& dados = view_Pedido->DataController();
  const data::TBookmark marca = MainTable->GetBookmark();
  dados.BeginUpdate();
  MainTable->DisableControls();
  struct Fim {
    TF_DigitacaoPedido& lista;
    TcxGridDataController& dados;
    data::TBookmark marca;
    // Runs on an exception too. The position is restored before the controls and the grid are
    // switched on again, so the moves made by Locate stay off the screen.
    ~Fim() {
      lista.vSelecao = false;
      if (lista.MainTable->BookmarkValid(marca)) lista.MainTable->GotoBookmark(marca);
      lista.MainTable->EnableControls();
      dados.EndUpdate();
    }
  } fim{*this, dados, marca};
  std::vector<rtl::Variant> pedidos;
  std::vector<int> valores;
  for (int r : dados.FilteredRecordIndexes()) {
    const int atual = rtl::VarToStr(dados.Values(r, "SELECIONA")) == "1" ? 1 : 0;
    // Marks of 1, 0 and null become 0, 1 and 1 when inverted. With valor 1 the first row is
    // already right and is skipped, which saves an edit and a post.
    const int novo_valor = valor < 0 ? (atual == 1 ? 0 : 1) : valor;
    if (atual == novo_valor) continue;
    pedidos.push_back(dados.Values(r, "SEQUENCIAL_PEDIDO"));
    valores.push_back(novo_valor);
  }
  for (std::size_t i = 0; i < pedidos.size(); ++i) {
    // An order that can no longer be located is passed over and the rest are still updated.
    if (!MainTable->Locate("SEQUENCIAL_PEDIDO", pedidos[i])) continue;
    // Marked once the row is in edit: a new edit starts as a header edit.
    MainTable->Edit();
    vSelecao = true;
    MainTable->FieldByName("SELECIONA").SetAsInteger(valores[i]);
    MainTable->Post();
  }
}

void TF_DigitacaoPedido::InverteSelecaoPedidos() { SelecionaPedidos(-1); }

int TF_DigitacaoPedido::QuantidadePedidosSelecionados() {
  int n = 0;
  // Without a bound field there is no selection to read, so the count is 0 and B_PrintClick falls
  // back to the current order.
  if (view_PedidoSELECIONA->Field() == nullptr) return 0;
  for (int r : view_Pedido->DataController().FilteredRecordIndexes())
    if (rtl::VarToStr(view_Pedido->DataController().Values(r, "SELECIONA")) == "1") ++n;
  return n;
}

}  // namespace orv::orders
