#include "platform/ui/dbgrids.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/input.h"
#include "platform/ui/utf8.h"

namespace orv::ui {

// ---- columns --------------------------------------------------------------------------------

data::TField* TColumn::Field() const {
  data::TDataSource* source = grid_.DataSource();
  data::TDataSet* ds = source ? source->DataSet() : nullptr;
  return ds && ds->Active() && !FieldName.empty() ? ds->FindField(FieldName) : nullptr;
}

int TColumn::Index() const { return grid_.IndexOfColumn(this); }

TColumn& TDBGridColumns::Items(int index) const {
  if (index < 0 || index >= Count()) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *items_[static_cast<std::size_t>(index)];
}

// The grid lays its columns out again (its title row shows the columns at once, before any data).
TColumn& TDBGridColumns::Add() {
  items_.push_back(std::make_unique<TColumn>(grid_));
  grid_.Refresh();
  return *items_.back();
}

void TDBGridColumns::Clear() {
  items_.clear();
  grid_.Refresh();
}

// ---- the selected rows ----------------------------------------------------------------------

void TBookmarkList::Drop() {
  data::TDataSet* ds = DataSet();
  if (ds == nullptr) {
    ids_.clear();
    return;
  }
  std::erase_if(ids_, [ds](std::uint64_t id) { return !ds->BookmarkValid(data::TBookmark{id}); });
}

int TBookmarkList::Count() const {
  const_cast<TBookmarkList*>(this)->Drop();
  return static_cast<int>(ids_.size());
}

data::TBookmark TBookmarkList::Items(int index) const {
  const int count = Count();
  if (index < 0 || index >= count) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  std::vector<data::TBookmark> marks;
  marks.reserve(ids_.size());
  for (std::uint64_t id : ids_) marks.push_back(data::TBookmark{id});
  data::TDataSet* ds = DataSet();
  std::sort(marks.begin(), marks.end(),
            [ds](const data::TBookmark& a, const data::TBookmark& b) { return ds->CompareBookmarks(a, b) < 0; });
  return marks[static_cast<std::size_t>(index)];
}

bool TBookmarkList::Find(const data::TBookmark& bookmark) const {
  data::TDataSet* ds = DataSet();
  return bookmark && ds != nullptr && ids_.contains(bookmark.id) && ds->BookmarkValid(bookmark);
}

bool TBookmarkList::CurrentRowSelected() const {
  data::TDataSet* ds = DataSet();
  return ds != nullptr && Find(ds->GetBookmark());
}

void TBookmarkList::SetCurrentRowSelected(bool selected) {
  data::TDataSet* ds = DataSet();
  const data::TBookmark mark = ds != nullptr ? ds->GetBookmark() : data::TBookmark{};
  if (!mark) return;
  if (selected) {
    ids_.insert(mark.id);
  } else {
    ids_.erase(mark.id);
  }
}

void TBookmarkList::Clear() { ids_.clear(); }

// ---- the grid's link ------------------------------------------------------------------------

class TDBGrid::GridLink : public data::TDataLink {
 public:
  explicit GridLink(TDBGrid& grid) : grid_(grid) {}

 protected:
  void ActiveChanged() override {
    grid_.selected_rows_.Clear();
    grid_.Refresh();
  }
  void EditingChanged() override { grid_.Refresh(); }
  void LayoutChanged() override { grid_.Refresh(); }
  void DataSetChanged() override { grid_.Refresh(); }
  void RecordChanged(data::TField*) override { grid_.Refresh(); }
  void UpdateData() override { grid_.WriteEditText(); }

 private:
  TDBGrid& grid_;
};

data::TDataSet* TBookmarkList::DataSet() const {
  data::TDataSet* ds = grid_.link_->DataSet();
  return ds && ds->Active() ? ds : nullptr;
}

TDBGrid::TDBGrid(TComponent* owner)
    : TCustomGrid(owner), columns_(*this), default_columns_(*this), link_(std::make_unique<GridLink>(*this)) {
  Refresh();
}

TDBGrid::~TDBGrid() = default;

data::TDataSource* TDBGrid::DataSource() const { return link_->DataSource(); }

void TDBGrid::SetDataSource(data::TDataSource* source) {
  if (DataSource()) RemoveFreeNotification(DataSource());
  link_->SetDataSource(source);
  if (source) FreeNotification(source);
  Refresh();
}

void TDBGrid::Notification(TComponent* component, TOperation operation) {
  TCustomGrid::Notification(component, operation);
  if (operation == opRemove && static_cast<TComponent*>(DataSource()) == component) {
    link_->SetDataSource(nullptr);
    Refresh();
  }
}

int TDBGrid::IndexOfColumn(const TColumn* column) const {
  const auto& list = columns_.Count() > 0 ? columns_.items_ : default_columns_.items_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == column) return static_cast<int>(i);
  return -1;
}

std::vector<TColumn*> TDBGrid::VisibleColumns() const {
  const auto& list = columns_.Count() > 0 ? columns_.items_ : default_columns_.items_;
  std::vector<TColumn*> out;
  for (const auto& c : list)
    if (c->Visible) out.push_back(c.get());
  return out;
}

TColumn* TDBGrid::ColumnAtCol(int col) const {
  const std::vector<TColumn*> shown = VisibleColumns();
  const int i = col - FixedCols();
  return i >= 0 && i < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(i)] : nullptr;
}

int TDBGrid::ColOfColumn(const TColumn& column) const {
  const std::vector<TColumn*> shown = VisibleColumns();
  const auto at = std::find(shown.begin(), shown.end(), &column);
  return at == shown.end() ? -1 : FixedCols() + static_cast<int>(at - shown.begin());
}

int TDBGrid::SelectedIndex() const {
  const TColumn* c = ColumnAtCol(Col());
  return c ? c->Index() : -1;
}

void TDBGrid::SetSelectedIndex(int index) {
  const std::vector<TColumn*> shown = VisibleColumns();
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i]->Index() == index) SetCol(FixedCols() + static_cast<int>(i));
}

data::TField* TDBGrid::SelectedField() const {
  const TColumn* c = ColumnAtCol(Col());
  return c ? c->Field() : nullptr;
}

void TDBGrid::RebuildDefaultColumns() {
  default_columns_.Clear();
  data::TDataSet* ds = link_->DataSet();
  if (!ds || !ds->Active()) return;
  for (int i = 0; i < ds->FieldCount(); ++i) {
    const data::TField& f = ds->Fields(i);
    if (!f.Visible) continue;
    TColumn& c = default_columns_.Add();
    c.FieldName = f.FieldName;
    c.Title.Caption = f.DisplayLabel();
  }
}

void TDBGrid::Refresh() {
  if (syncing_) return;
  syncing_ = true;
  const int selected = SelectedIndex();
  RebuildDefaultColumns();
  const std::vector<TColumn*> shown = VisibleColumns();
  texts_.clear();
  current_record_ = -1;
  data::TDataSet* ds = link_->DataSet();
  if (ds && ds->Active()) {
    std::vector<data::TField*> fields;
    for (TColumn* c : shown) fields.push_back(c->Field());
    current_record_ = ds->ForEachRecord([&] {
      std::vector<std::string> row;
      for (data::TField* f : fields) row.push_back(f ? f->DisplayText() : std::string());
      texts_.push_back(std::move(row));
    });
    if (ds->State() == data::dsInsert) {  // the new record shows where it will go
      std::vector<std::string> row;
      for (data::TField* f : fields) row.push_back(f ? f->DisplayText() : std::string());
      current_record_ = std::clamp(ds->RecNo() < 0 ? static_cast<int>(texts_.size()) : ds->RecNo() - 1, 0,
                                   static_cast<int>(texts_.size()));
      texts_.insert(texts_.begin() + current_record_, std::move(row));
    }
  }
  SetFixedCols(0);
  SetFixedRows(0);
  SetColCount(1 + std::max<int>(1, static_cast<int>(shown.size())));
  SetRowCount(1 + std::max<int>(1, static_cast<int>(texts_.size())));
  SetFixedCols(1);
  SetFixedRows(1);
  int col = Col();
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i]->Index() == selected) col = FixedCols() + static_cast<int>(i);
  MoveTo(col, 1 + std::max(0, current_record_));
  syncing_ = false;
}

std::string TDBGrid::CellText(int col, int row) const {
  if (row == 0) {
    if (col == 0) return {};
    const TColumn* c = ColumnAtCol(col);
    return c ? c->Title.Caption.empty() ? c->FieldName : c->Title.Caption : std::string();
  }
  const int record = row - 1;
  if (col == 0) return record == current_record_ ? (editing_ ? "I" : ">") : std::string();
  if (record < 0 || record >= static_cast<int>(texts_.size())) return {};
  if (record == current_record_ && col == Col() && editing_) return edit_text_;
  const auto& line = texts_[static_cast<std::size_t>(record)];
  const std::size_t i = static_cast<std::size_t>(col - 1);
  return i < line.size() ? line[i] : std::string();
}

bool TDBGrid::SelectCell(int col, int row) {
  if (syncing_) return true;
  if (!TCustomGrid::SelectCell(col, row)) return false;
  if (col != Col() || row != Row()) WriteEditText();
  data::TDataSet* ds = link_->DataSet();
  if (row != Row() && ds && ds->Active() && current_record_ >= 0) {
    const int wanted = row - 1;
    if (wanted >= static_cast<int>(texts_.size())) return false;
    ds->MoveBy(wanted - current_record_);
  }
  return true;
}

bool TDBGrid::CanEditCell() const {
  if (ReadOnly || !Options.Contains(dgEditing)) return false;
  const TColumn* c = ColumnAtCol(Col());
  const data::TField* f = c ? c->Field() : nullptr;
  return c && !c->ReadOnly && f && !f->ReadOnly && link_->DataSet()->CanModify();
}

void TDBGrid::WriteEditText() {
  if (!editing_) return;
  data::TField* f = SelectedField();
  std::string text = edit_text_;
  editing_ = false;
  edit_text_.clear();
  if (f) {
    if (!link_->Editing()) link_->Edit();
    f->SetText(text);
  }
  Refresh();
}

void TDBGrid::DropEditText() {
  editing_ = false;
  edit_text_.clear();
}

void TDBGrid::DefaultKeyDown(Word key, TShiftState shift) {
  if (key == VK_ESCAPE) {
    DropEditText();
    if (data::TDataSet* ds = link_->DataSet(); ds && link_->Editing()) ds->Cancel();
    Refresh();
    return;
  }
  if (key == VK_BACK && editing_) {
    std::u32string chars = utf8::Decode(edit_text_);
    if (!chars.empty()) chars.pop_back();
    edit_text_ = utf8::Encode(chars);
    return;
  }
  if (key == VK_RETURN) {
    WriteEditText();
    return;
  }
  if (key == VK_TAB && !Options.Contains(dgTabs)) {
    TWinControl::DefaultKeyDown(key, shift);
    return;
  }
  const bool moves_row =
      key == VK_UP || key == VK_DOWN || ((key == VK_HOME || key == VK_END) && shift.Contains(ssCtrl));
  if (MultiSelect() && moves_row && current_record_ >= 0) {
    const int before = current_record_;
    int target = before;
    if (key == VK_UP) target = before - 1;
    else if (key == VK_DOWN) target = before + 1;
    else if (key == VK_HOME) target = 0;
    else target = static_cast<int>(texts_.size()) - 1;
    target = std::clamp(target, 0, std::max(0, static_cast<int>(texts_.size()) - 1));
    if (shift.Contains(ssShift)) {
      SelectTo(target);
    } else {
      selected_rows_.Clear();
      MoveTo(Col(), 1 + target);
    }
    return;
  }
  TCustomGrid::DefaultKeyDown(key, shift);
}

void TDBGrid::SelectTo(int target) {
  data::TDataSet* ds = link_->DataSet();
  if (ds == nullptr || !ds->Active() || current_record_ < 0) return;
  const int from = current_record_;
  const int step = target >= from ? 1 : -1;
  // The grid shows the rows again once, at the end.
  ds->DisableControls();
  try {
    ds->CheckBrowseMode();
    selected_rows_.SetCurrentRowSelected(true);
    for (int r = from; r != target; r += step) {
      if (ds->MoveBy(step) == 0) break;
      selected_rows_.SetCurrentRowSelected(true);
    }
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
}

void TDBGrid::ClickRecord(int record, TShiftState shift) {
  data::TDataSet* ds = link_->DataSet();
  if (MultiSelect() && shift.Contains(ssShift) && ds && ds->Active()) {
    SelectTo(record);
  } else {
    if (!MoveTo(Col(), 1 + record)) return;
    if (MultiSelect()) {
      if (shift.Contains(ssCtrl)) {
        selected_rows_.SetCurrentRowSelected(!selected_rows_.CurrentRowSelected());
      } else {
        selected_rows_.Clear();
        selected_rows_.SetCurrentRowSelected(true);
      }
    }
  }
  if (OnCellClick)
    if (TColumn* c = ColumnAtCol(Col())) OnCellClick(c);
}

void TDBGrid::DefaultKeyPress(char32_t key) {
  if (key < 0x20 || !CanEditCell()) return;
  if (!editing_) {
    if (!link_->Edit()) return;
    editing_ = true;
    edit_text_.clear();
  }
  edit_text_ += utf8::Encode(key);
}

bool TDBGrid::DoExit() {
  WriteEditText();
  return TCustomGrid::DoExit();
}

void TDBGrid::MouseClick() {
  TCustomGrid::MouseClick();
  if (OnCellClick)
    if (TColumn* c = ColumnAtCol(Col())) OnCellClick(c);
}

TColumn* TDBGrid::ColumnByName(std::string_view name) const {
  const std::vector<TColumn*> shown = VisibleColumns();
  for (TColumn* c : shown)
    if (rtl::SameText(c->FieldName, name)) return c;
  for (TColumn* c : shown)
    if (rtl::AnsiSameText(c->Title.Caption, name)) return c;
  return nullptr;
}

void TDBGrid::TitleClick(TColumn& column) {
  if (OnTitleClick) OnTitleClick(&column);
}

// The title row, then one row per record shown (none for an empty or closed dataset), the
// current cell in brackets.
void TDBGrid::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = "column " + std::to_string(SelectedIndex()) + ", record " + std::to_string(current_record_ + 1);
  if (MultiSelect()) *view.value += ", " + std::to_string(selected_rows_.Count()) + " selected";
  std::vector<int> cols;
  if (view.columns.empty()) {
    for (int c = 1; c < ColCount(); ++c) cols.push_back(c);
  } else {
    for (const std::string& name : view.columns) {
      TColumn* column = ColumnByName(name);
      if (column == nullptr) throw FrontEndError(Name() + " shows no column " + name);
      cols.push_back(ColOfColumn(*column));
    }
  }
  const int rows = 1 + static_cast<int>(texts_.size());
  for (int r = 0; r < rows; ++r) {
    std::string line = "| " + CellText(0, r) + " |";
    for (int c : cols) {
      const std::string cell = CellText(c, r);
      line += (c == Col() && r == Row()) ? " [" + cell + "] |" : " " + cell + " |";
    }
    view.lines.push_back(line);
  }
}

namespace input {

void ClickTitle(TDBGrid& grid, TColumn& column) {
  const std::vector<TColumn*> shown = grid.VisibleColumns();
  if (&column.Grid() != &grid || std::find(shown.begin(), shown.end(), &column) == shown.end())
    Refuse("click the title " + column.FieldName + " of", grid, "the column does not show");
  ActOn(grid, "click a title of", [&] { grid.TitleClick(column); });
}

void ClickRecord(TDBGrid& grid, int record, TShiftState shift) {
  if (record < 0 || record >= grid.RecordsShown())
    Refuse("click row " + std::to_string(record) + " of", grid, "the grid shows no such row");
  ActOn(grid, "click a row of", [&] { grid.ClickRecord(record, shift); });
}

void DoubleClickRecord(TDBGrid& grid, int record) {
  ClickRecord(grid, record);
  if (!grid.Showing()) return;
  ActOn(grid, "double-click a row of", [&] { grid.DblClick(); });
}

}  // namespace input

}  // namespace orv::ui
