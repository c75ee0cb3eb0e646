#include <algorithm>

#include "platform/rtl/variant.h"
#include "stock/U_ConsultaEstoqueVendas.h"

// TcxGridStatus: a view's expanded groups, selection and focus kept by key value across a
// re-query.

namespace orv::stock {

using namespace orv::ui;

namespace {

// Variant equality that never throws: values of kinds that do not compare are different.
bool Iguais(const rtl::Variant& a, const rtl::Variant& b) {
  try {
    return a == b;
  } catch (const std::exception&) {
    return false;
  }
}

// A record's info: its row's level, or the data rows' level when no row shows it.
std::unique_ptr<TRecordInfo> InfoDoRegistro(TcxCustomGridTableView& view, int record) {
  auto info = std::make_unique<TRecordInfo>();
  info->KeyValues = view.DataController().GetRecordId(record);
  const int row = view.RowIndexOfRecord(record);
  info->ALevel = row >= 0 ? view.Rows(row).Level : static_cast<int>(view.GroupedColumns().size());
  return info;
}

}  // namespace

TcxGridStatus::TcxGridStatus(TcxCustomGridTableView& AGridView) {
  CaptureSelection(AGridView);
  CaptureExpandedGroups(AGridView);
  CaptureFocus(AGridView);
}

TcxGridStatus::~TcxGridStatus() = default;

std::unique_ptr<TRecordInfo> TcxGridStatus::NewRecordInfo(TcxCustomGridTableView& AGridView, int ARowIndex) {
  auto info = std::make_unique<TRecordInfo>();
  const TcxGridRowInfo row = AGridView.Rows(ARowIndex);
  info->KeyValues = AGridView.DataController().GetRecordId(row.RecordIndex);
  info->ALevel = row.Level;
  return info;
}

void TcxGridStatus::CaptureSelection(TcxCustomGridTableView& AGridView) {
  for (int record : AGridView.SelectedRecords()) SelectedRecords.Add(InfoDoRegistro(AGridView, record));
  const std::vector<TcxGridDBColumn*>& colunas = AGridView.SelectedColumns();
  if (colunas.empty()) {
    SelStartItem = SelEndItem = -1;
    return;
  }
  const std::vector<TcxGridDBColumn*> visiveis = AGridView.VisibleColumns();
  auto posicao = [&](TcxGridDBColumn* c) {
    return static_cast<int>(std::find(visiveis.begin(), visiveis.end(), c) - visiveis.begin());
  };
  SelStartItem = posicao(colunas.front());
  SelEndItem = posicao(colunas.back());
}

void TcxGridStatus::CaptureExpandedGroups(TcxCustomGridTableView& AGridView) {
  for (int i = 0; i < AGridView.RowCount(); ++i)
    if (AGridView.Rows(i).Expanded) GroupRecords.Add(NewRecordInfo(AGridView, i));
}

void TcxGridStatus::CaptureFocus(TcxCustomGridTableView& AGridView) {
  const int focused = AGridView.FocusedRecordIndex();
  if (focused >= 0) AFocusedRow = InfoDoRegistro(AGridView, focused);
  TopRow.reset();
  const int top = AGridView.TopRowIndex();
  if (top != -1 && top < AGridView.RowCount()) TopRow = NewRecordInfo(AGridView, top);
}

int TcxGridStatus::FindRowForInfo(TcxCustomGridTableView& AGridView, const TRecordInfo* AInfo) {
  if (AInfo == nullptr) return -1;
  const int target = AGridView.DataController().FindRecordIndexByKey(AInfo->KeyValues);
  if (target < 0) return -1;
  for (int i = 0; i < AGridView.RowCount(); ++i) {
    const TcxGridRowInfo row = AGridView.Rows(i);
    if (row.IsGroupRow) {
      const std::vector<int> records = AGridView.GroupRecordIndexes(i);
      if (std::find(records.begin(), records.end(), target) == records.end()) continue;
      if (row.Level >= AInfo->ALevel) return i;
      AGridView.Expand(i, false);  // the next row is its first child now
      continue;
    }
    if (Iguais(AGridView.DataController().GetRecordId(row.RecordIndex), AInfo->KeyValues)) return i;
  }
  return -1;
}

void TcxGridStatus::Restore(TcxCustomGridTableView& AGridView) {
  TcxGrid* grid = AGridView.Control();
  if (grid) grid->BeginUpdate();
  struct Redesenha {
    TcxGrid* grid;
    ~Redesenha() {
      if (!grid) return;
      grid->EndUpdate();
      grid->Redraw(true, true);
    }
  } redesenha{grid};
  AGridView.FullCollapse();
  ReapplyExpandedGroups(AGridView);
  ReapplySelection(AGridView);
  ReapplyFocus(AGridView);
}

void TcxGridStatus::ReapplyExpandedGroups(TcxCustomGridTableView& AGridView) {
  for (int i = 0; i < GroupRecords.Count(); ++i) {
    const int row = FindRowForInfo(AGridView, GroupRecords.GetItem(i));
    if (row >= 0) AGridView.Expand(row, false);
  }
}

void TcxGridStatus::ReapplySelection(TcxCustomGridTableView& AGridView) {
  AGridView.ClearSelection();
  for (int i = 0; i < SelectedRecords.Count(); ++i) {
    const int row = FindRowForInfo(AGridView, SelectedRecords.GetItem(i));
    if (row >= 0) AGridView.SelectRow(row);
  }
  if (SelStartItem != -1) AGridView.SelectColumns(SelStartItem, SelEndItem);
}

void TcxGridStatus::ReapplyFocus(TcxCustomGridTableView& AGridView) {
  const int focused = FindRowForInfo(AGridView, AFocusedRow.get());
  if (focused >= 0) AGridView.SetFocusedRowIndex(focused);
  const int top = FindRowForInfo(AGridView, TopRow.get());
  if (top >= 0) AGridView.SetTopRowIndex(top);
}

}  // namespace orv::stock
