#pragma once
// The data-aware grid: one row per visible record of the dataset behind its data source, one
// column per entry of Columns (or, while Columns is empty, per field of the open dataset).
//
// Cells: column 0 is the indicator and row 0 the titles (fixed); the grid's current row is the
// dataset's current record and its current column the selected column (SelectedIndex, an
// index into Columns). Moving the current cell moves the dataset; moving the dataset moves
// the current row. The form's Enter rule moves the current column through Col/ColCount as in
// any grid (from the last column back to the first).
//
// Editing: with dgEditing, the grid not ReadOnly, the column not ReadOnly and a field that can
// change, typed characters replace the cell's text (Backspace takes the last one back); the
// text is written into the column's field (SetText, the dataset put into edit state first)
// when the current cell leaves the column or the row, on Enter, and when the dataset posts.
// Esc drops the typed text and cancels the record's edit.
//
// Selection (dgMultiSelect): SelectedRows holds bookmarks of the dataset's rows. A click on a
// row selects that row only, Ctrl+click adds it to the selection or takes it out, Shift+click
// selects the rows from the current one to it; the arrows without Shift clear the selection,
// with Shift they select the rows they pass. The selection empties when the dataset opens or
// closes; rows that no longer exist drop out of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/ui/grids.h"

namespace orv::ui {

class TDBGrid;

struct TColumnTitle {
  std::string Caption;
  TAlignment Alignment = taLeftJustify;
};

class TColumn {
 public:
  explicit TColumn(TDBGrid& grid) : grid_(grid) {}
  std::string FieldName;
  TColumnTitle Title;
  int Width = 64;
  bool Visible = true;
  bool ReadOnly = false;
  // The field of the open dataset named FieldName, or null.
  data::TField* Field() const;
  TDBGrid& Grid() const { return grid_; }
  // Position in Columns.
  int Index() const;

 private:
  TDBGrid& grid_;
};

class TDBGridColumns {
 public:
  explicit TDBGridColumns(TDBGrid& grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(items_.size()); }
  // Throws rtl::EListError out of range.
  TColumn& Items(int index) const;
  TColumn& operator[](int index) const { return Items(index); }
  TColumn& Add();
  void Clear();

 private:
  friend class TDBGrid;
  TDBGrid& grid_;
  std::vector<std::unique_ptr<TColumn>> items_;
};

enum class TDBGridOption {
  dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
  dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect
};
using enum TDBGridOption;
using TDBGridOptions = EnumSet<TDBGridOption>;
using TDBGridClickEvent = std::function<void(TColumn* Column)>;

// The selected rows of a grid, as bookmarks of its dataset.
class TBookmarkList {
 public:
  explicit TBookmarkList(TDBGrid& grid) : grid_(grid) {}
  // Selected rows that still exist.
  int Count() const;
  // The index-th of them in the dataset's order; throws rtl::EListError out of range.
  data::TBookmark Items(int index) const;
  data::TBookmark operator[](int index) const { return Items(index); }
  bool Find(const data::TBookmark& bookmark) const;
  // Whether the dataset's current row is selected; setting adds or takes it out.
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool selected);
  void Clear();

 private:
  friend class TDBGrid;
  data::TDataSet* DataSet() const;
  void Drop();
  TDBGrid& grid_;
  std::unordered_set<std::uint64_t> ids_;
};

class TDBGrid : public TCustomGrid {
 public:
  explicit TDBGrid(TComponent* owner);
  ~TDBGrid() override;

  data::TDataSource* DataSource() const;
  void SetDataSource(data::TDataSource* source);
  // Persistent columns; while empty, the grid shows one column per field (DefaultColumns).
  TDBGridColumns& Columns() { return columns_; }
  const TDBGridColumns& Columns() const { return columns_; }
  // The columns shown: Columns, or the default ones, each only when Visible.
  std::vector<TColumn*> VisibleColumns() const;
  // The shown column of that field, else of that title caption (without regard to case); null
  // when none.
  TColumn* ColumnByName(std::string_view name) const;
  // The grid column (fixed ones counted) where a shown column stands; -1 when it does not show.
  int ColOfColumn(const TColumn& column) const;

  bool ReadOnly = false;
  // The grid's own options (the cell grid's Options are not used).
  TDBGridOptions Options{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
                           dgTabs, dgConfirmDelete, dgCancelOnExit};

  // Index into Columns of the current column (into the default columns while Columns is
  // empty); -1 without columns. Setting selects it when it is visible.
  int SelectedIndex() const;
  void SetSelectedIndex(int index);
  data::TField* SelectedField() const;
  // The typed text not yet written; empty when none.
  const std::string& EditText() const { return edit_text_; }
  bool Editing() const { return editing_; }
  // Whether the current cell takes typed characters (see Editing in the file comment).
  bool CanEditCell() const;

  // The rows selected (with dgMultiSelect; otherwise it stays empty).
  TBookmarkList& SelectedRows() { return selected_rows_; }
  const TBookmarkList& SelectedRows() const { return selected_rows_; }
  // The user's click on a data row (record, from 0, as the grid shows them): the current row
  // moves there and the selection follows the rules above, then OnCellClick runs.
  void ClickRecord(int record, TShiftState shift);
  // The texts again after code changed the columns or the fields' display formats.
  void ColumnsChanged() { Refresh(); }
  // The records the grid shows (a record being inserted counts).
  int RecordsShown() const { return static_cast<int>(texts_.size()); }

  // A click on the title of column: OnTitleClick runs (the list form base sorts by it).
  void TitleClick(TColumn& column);
  TDBGridClickEvent OnTitleClick;
  // A click into a data cell, after the current cell moved there.
  TDBGridClickEvent OnCellClick;

  void Describe(TextView& view) const override;

 protected:
  bool SelectCell(int col, int row) override;
  std::string CellText(int col, int row) const override;
  void DefaultKeyDown(Word key, TShiftState shift) override;
  void DefaultKeyPress(char32_t key) override;
  bool DoExit() override;
  void MouseClick() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  class GridLink;
  friend class GridLink;
  void Refresh();
  void RebuildDefaultColumns();
  void WriteEditText();
  void DropEditText();
  TColumn* ColumnAtCol(int col) const;
  friend class TColumn;
  friend class TDBGridColumns;
  friend class TBookmarkList;
  int IndexOfColumn(const TColumn* column) const;
  bool MultiSelect() const { return Options.Contains(dgMultiSelect); }
  // Selects the rows from the current one to the visible record target (from 0), both
  // included, and moves there.
  void SelectTo(int target);

  TDBGridColumns columns_;
  TDBGridColumns default_columns_;
  TBookmarkList selected_rows_{*this};
  std::unique_ptr<GridLink> link_;
  std::vector<std::vector<std::string>> texts_;  // [record][visible column], shown rows
  int current_record_ = -1;
  std::string edit_text_;
  bool editing_ = false;
  bool syncing_ = false;
};

namespace input {
// The user clicks the title of a shown column (the grid takes the focus first, then
// TitleClick). Throws FrontEndError for a column that does not show.
void ClickTitle(TDBGrid& grid, TColumn& column);
// The user clicks a data row (record, from 0, as shown), with Ctrl or Shift held or none;
// DoubleClickRecord then double-clicks it (OnDblClick). Throws FrontEndError for a record the
// grid does not show.
void ClickRecord(TDBGrid& grid, int record, TShiftState shift = {});
void DoubleClickRecord(TDBGrid& grid, int record);
}  // namespace input

}  // namespace orv::ui
