#pragma once
// The grid pack: a grid control (TcxGrid) holding levels, each level showing one view; the
// views show the rows of a dataset through their data controller.
//
// Records and rows. The data controller reads every visible row of its dataset into records
// (record index = position among the dataset's visible rows, from 0; a record being inserted
// takes its place among them). The view's rows (ViewData) are what it shows of the records:
// those the view filter accepts, grouped by the columns with a GroupIndex (groups in
// ascending order of their value, records keep the dataset's order inside a group), a group
// row standing for each group and its children shown only while it is expanded. Records
// are read again whenever the dataset's rows or values change (not while an update is
// begun: EndUpdate reads them once); a mere scroll only moves the focus. Expanded groups
// stay expanded while the data changes and collapse when the dataset is reopened; screens
// that re-query keep them by key with the rows operations below (capture before, reapply
// after).
//
// Focus. The focused record is the dataset's current record: moving one moves the other,
// and OnFocusedRecordChanged runs after each change, whoever made it. Only data rows take
// the focus. Selection is a list of record indexes in the order they were selected; without
// MultiSelect it is the focused record alone.
//
// These grids are not the class library's cell grid: they have no Col/Row, and the form's
// Enter rule treats them as any other control.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/rtl/variant.h"
#include "platform/ui/controls.h"

namespace orv::ui {

class TcxGrid;
class TcxCustomGridTableView;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
class TcxGridDBColumn;
class TcxGridDataController;

// ---- editors of columns ----------------------------------------------------------------------

// The in-place editor a column uses; only the check box changes how a value shows and acts.
enum class TcxEditKind { ekTextEdit, ekCheckBox, ekCurrencyEdit, ekCalcEdit, ekSpinEdit, ekDateEdit, ekMemo,
                         ekLookupComboBox, ekImageComboBox };
using enum TcxEditKind;

struct TcxEditProperties {
  TcxEditKind Kind = ekTextEdit;
  // Check box: the field values of the two states (compared as texts); any other value
  // shows as the grayed state.
  rtl::Variant ValueChecked = rtl::Variant(true);
  rtl::Variant ValueUnchecked = rtl::Variant(false);
  // Check box: a toggle posts the record at once.
  bool ImmediatePost = false;
  // Numeric editors: a FormatFloat mask shown instead of the field's DisplayFormat.
  std::string DisplayFormat;
  TAlignment Alignment = taLeftJustify;
  bool ReadOnly = false;
  // The user changed the value (a toggle): OnChange while the editor holds it, then
  // OnEditValueChanged once it is in the field.
  TNotifyEvent OnChange;
  TNotifyEvent OnEditValueChanged;
};

// ---- columns -----------------------------------------------------------------------------------

struct TcxGridItemDataBinding {
  std::string FieldName;
};

struct TcxGridColumnOptions {
  bool Editing = true;
  bool Focusing = true;
  bool Filtering = true;
  bool Grouping = true;
};

// A column of a view; owned by its view (a component of it). Index is its position among the
// view's columns.
class TcxGridDBColumn : public TComponent {
 public:
  explicit TcxGridDBColumn(TComponent* owner);
  ~TcxGridDBColumn() override;

  std::string Caption;
  TcxGridItemDataBinding DataBinding;
  bool Visible = true;
  int Width = 64;
  TAlignment HeaderAlignmentHorz = taLeftJustify;
  TcxGridColumnOptions Options;
  TcxEditProperties Properties;

  // Grouping level of the column (0 outermost); -1 when the view is not grouped by it.
  int GroupIndex() const { return group_index_; }
  void SetGroupIndex(int index);
  int Index() const;
  void SetIndex(int index);
  TcxCustomGridTableView& GridView() const;
  // The field of the open dataset named by DataBinding, or null.
  data::TField* Field() const;

 private:
  friend class TcxCustomGridTableView;
  TcxCustomGridTableView* view_ = nullptr;
  int group_index_ = -1;
};

struct TcxGridBandedColumnPosition {
  int BandIndex = 0;
  int ColIndex = -1;  // order inside the band; -1: by Index
  int RowIndex = 0;
};

class TcxGridDBBandedColumn : public TcxGridDBColumn {
 public:
  using TcxGridDBColumn::TcxGridDBColumn;
  TcxGridBandedColumnPosition Position;
};

// ---- summaries ---------------------------------------------------------------------------------

enum class TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
using enum TcxSummaryKind;

class TcxGridDBTableSummaryItem;
// The text of a summary before it shows; a handler may change AText.
using TcxSummaryGetTextEvent = std::function<void(TcxGridDBTableSummaryItem* Sender, const rtl::Variant& AValue,
                                                  bool AIsFooter, std::string& AText)>;

class TcxGridDBTableSummaryItem {
 public:
  TcxSummaryKind Kind = skSum;
  // The field summed; empty: the column's field.
  std::string FieldName;
  // The column it shows under (null: computed, not shown).
  TcxGridDBColumn* Column = nullptr;
  // FormatFloat mask; empty: the field's DisplayFormat for sums, minima, maxima and averages.
  std::string Format;
  TcxSummaryGetTextEvent OnGetText;
};

// The footer summaries, computed over the records the view filter accepts (grouping and
// collapsed groups do not matter). Sum and count of no values are 0; minimum, maximum and
// average of none are Null. Null values are skipped; count counts the non-Null values (every
// record without a field).
class TcxDataSummary {
 public:
  explicit TcxDataSummary(TcxGridDataController& controller) : controller_(controller) {}
  int FooterSummaryCount() const { return static_cast<int>(items_.size()); }
  TcxGridDBTableSummaryItem& FooterSummaryItems(int index) const;
  TcxGridDBTableSummaryItem& AddFooterItem(TcxSummaryKind kind, std::string fieldName, TcxGridDBColumn* column,
                                           std::string format = {});
  rtl::Variant FooterSummaryValues(int index) const;
  // The formatted value after OnGetText.
  std::string FooterSummaryTexts(int index) const;

 private:
  friend class TcxCustomGridTableView;
  TcxGridDataController& controller_;
  std::vector<std::unique_ptr<TcxGridDBTableSummaryItem>> items_;
};

// ---- view filter -------------------------------------------------------------------------------

enum class TcxFilterOperatorKind { foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual, foLike,
                                   foNotLike, foBetween, foNotBetween, foInList, foNotInList };
using enum TcxFilterOperatorKind;
enum class TcxFilterBoolOperatorKind { fboAnd, fboOr, fboNotAnd, fboNotOr };
using enum TcxFilterBoolOperatorKind;

// One condition on a field's value. foLike takes '%' for any run of characters and '_' for
// one, case-insensitively; foBetween and foInList take their values from Values (between:
// the two bounds). A value that does not compare with the field's (a text against a number)
// fails the condition.
struct TcxFilterCriteriaItem {
  std::string FieldName;
  TcxFilterOperatorKind Operator = foEqual;
  rtl::Variant Value;
  std::vector<rtl::Variant> Values;
  std::string DisplayValue;
};

class TcxFilterCriteriaItemList {
 public:
  TcxFilterBoolOperatorKind BoolOperator = fboAnd;
  TcxFilterCriteriaItem& AddItem(std::string fieldName, TcxFilterOperatorKind op, rtl::Variant value,
                                 std::string displayValue = {});
  TcxFilterCriteriaItem& AddItem(const TcxGridDBColumn& column, TcxFilterOperatorKind op, rtl::Variant value,
                                 std::string displayValue = {});
  TcxFilterCriteriaItemList& AddItemList(TcxFilterBoolOperatorKind boolOperator);
  void Clear();
  int Count() const { return static_cast<int>(entries_.size()); }
  bool IsEmpty() const { return entries_.empty(); }

 private:
  friend class TcxDataFilterCriteria;
  struct Entry {
    std::unique_ptr<TcxFilterCriteriaItem> item;
    std::unique_ptr<TcxFilterCriteriaItemList> list;
  };
  std::vector<Entry> entries_;
};

// The view's filter: with Active on and a non-empty Root, only the records it accepts show.
// Changes apply at once, or at the outermost EndUpdate. When the focused record is filtered
// out, the focus goes to the first row.
class TcxDataFilterCriteria {
 public:
  explicit TcxDataFilterCriteria(TcxGridDataController& controller) : controller_(controller) {}
  TcxFilterCriteriaItemList& Root() { return root_; }
  bool Active() const { return active_; }
  void SetActive(bool active);
  void BeginUpdate() { ++lock_; }
  void EndUpdate();
  void Clear();
  // Whether the record passes (true when inactive or empty).
  bool Accepts(int recordIndex) const;

 private:
  bool Eval(const TcxFilterCriteriaItemList& list, int recordIndex) const;
  bool Eval(const TcxFilterCriteriaItem& item, int recordIndex) const;
  void Changed();
  TcxGridDataController& controller_;
  TcxFilterCriteriaItemList root_;
  bool active_ = false;
  int lock_ = 0;
};

// ---- data controller ---------------------------------------------------------------------------

// The records of a view: what it read of its dataset. Values and texts are those of the
// last read, by record index; out of range gives Null and the empty text.
class TcxGridDataController {
 public:
  explicit TcxGridDataController(TcxCustomGridTableView& view);
  ~TcxGridDataController();

  data::TDataSource* DataSource() const;
  void SetDataSource(data::TDataSource* source);
  // The open dataset behind the source, or null.
  data::TDataSet* DataSet() const;
  // The fields ("A;B") that identify a record; the key value of a record is that field's
  // value (one field) or the values joined by ';' as text (several).
  std::string KeyFieldNames;

  TcxDataSummary& Summary() { return summary_; }
  TcxDataFilterCriteria& Filter() { return filter_; }

  int RecordCount() const { return static_cast<int>(records_.size()); }
  rtl::Variant Values(int recordIndex, std::string_view fieldName) const;
  rtl::Variant Values(int recordIndex, const TcxGridDBColumn& column) const;
  std::string DisplayTexts(int recordIndex, const TcxGridDBColumn& column) const;
  // The key value of a record (Null without KeyFieldNames or out of range).
  rtl::Variant GetRecordId(int recordIndex) const;
  // The first record with that key value, or -1.
  int FindRecordIndexByKey(const rtl::Variant& keyValue) const;
  // Focuses the record with that key value; false when there is none.
  bool LocateByKey(const rtl::Variant& keyValue);
  TcxGridDBColumn* GetItemByFieldName(std::string_view fieldName) const;

  int FocusedRecordIndex() const { return focused_; }
  // Moves the dataset to the record (out of range: nothing).
  void SetFocusedRecordIndex(int recordIndex);
  // Records the view filter accepts, in record order.
  std::vector<int> FilteredRecordIndexes() const;

  // Suspend reading and rebuilding (counted); the outermost EndUpdate reads the dataset
  // again when anything changed meanwhile.
  void BeginUpdate();
  void EndUpdate();
  bool Locked() const { return lock_ > 0; }

 private:
  friend class TcxCustomGridTableView;
  friend class TcxDataFilterCriteria;
  friend class TcxDataSummary;
  class Link;
  struct Record {
    std::vector<rtl::Variant> values;  // per field of the dataset
    std::vector<std::string> texts;    // display text per field
  };
  int FieldIndex(std::string_view name) const;
  void Read();
  void Changed();

  TcxCustomGridTableView& view_;
  std::unique_ptr<Link> link_;
  TcxDataSummary summary_;
  TcxDataFilterCriteria filter_;
  std::vector<std::string> field_names_;
  std::vector<Record> records_;
  int focused_ = -1;
  int lock_ = 0;
  bool dirty_ = false;
  bool reopened_ = false;
};

// ---- views -------------------------------------------------------------------------------------

// One shown row: a data row (RecordIndex its record) or a group row (RecordIndex the first
// record of its group, in display order).
struct TcxGridRowInfo {
  int Index = -1;
  int RecordIndex = -1;
  int Level = 0;
  bool IsGroupRow = false;
  bool Expanded = false;
  bool Selected = false;
  bool Focused = false;
  rtl::Variant GroupValue;  // group rows
};

// What the custom-draw hook sees of a data cell, and may change: the colours only; the grid
// draws the text itself.
struct TcxCanvas {
  TFont Font;
  struct {
    TColor Color = clWindow;
  } Brush;
};

struct TcxGridTableDataCellViewInfo {
  TcxCustomGridTableView* GridView = nullptr;
  int RecordIndex = -1;
  TcxGridDBColumn* Item = nullptr;
  bool Selected = false;
  bool Focused = false;
  rtl::Variant Value;
  std::string Text;
};

using TcxGridCustomDrawCellEvent = std::function<void(TcxCustomGridTableView* Sender, TcxCanvas& ACanvas,
                                                      const TcxGridTableDataCellViewInfo& AViewInfo, bool& ADone)>;
using TcxGridCellClickEvent = std::function<void(TcxCustomGridTableView* Sender,
                                                 const TcxGridTableDataCellViewInfo& ACellViewInfo,
                                                 TShiftState AShift, bool& AHandled)>;
// Previous and new focused record index (-1: none).
using TcxGridFocusedRecordChangedEvent = std::function<void(TcxCustomGridTableView* Sender, int APrevFocusedRecord,
                                                            int AFocusedRecord, bool ANewItemRecordFocusingChanged)>;

struct TcxGridTableOptionsView {
  bool Footer = false;
  bool GroupByBox = true;
  bool Header = true;
  bool ColumnAutoWidth = false;
  bool Indicator = false;
};
struct TcxGridTableOptionsSelection {
  bool MultiSelect = false;
  bool CellSelect = true;
};
struct TcxGridTableOptionsBehavior {
  bool GoToNextCellOnEnter = false;
  bool ImmediateEditor = true;
};
struct TcxGridTableOptionsData {
  bool Editing = true;
  bool Inserting = true;
  bool Deleting = true;
};

// The table view's behaviour, shared by the plain and the banded view.
class TcxCustomGridTableView : public TComponent {
 public:
  explicit TcxCustomGridTableView(TComponent* owner);
  ~TcxCustomGridTableView() override;

  TcxGridDataController& DataController() { return *controller_; }
  const TcxGridDataController& DataController() const { return *controller_; }
  // The grid showing this view (through a level), or null.
  TcxGrid* Control() const { return grid_; }

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  // Throws rtl::EListError out of range.
  TcxGridDBColumn& Columns(int index) const;
  // A new column at the end, owned by the view.
  TcxGridDBColumn* CreateColumn(std::string_view name = {}) { return NewColumn(name); }
  // The columns shown, in display order.
  virtual std::vector<TcxGridDBColumn*> VisibleColumns() const;
  // The columns grouped by, by GroupIndex.
  std::vector<TcxGridDBColumn*> GroupedColumns() const;

  TcxGridTableOptionsView OptionsView;
  TcxGridTableOptionsSelection OptionsSelection;
  TcxGridTableOptionsBehavior OptionsBehavior;
  TcxGridTableOptionsData OptionsData;

  // --- rows (ViewData)
  int RowCount() const { return static_cast<int>(rows_.size()); }
  TcxGridRowInfo Rows(int rowIndex) const;
  // The records a group row covers (a data row: its own), in display order.
  std::vector<int> GroupRecordIndexes(int rowIndex) const;
  // The row showing the record as a data row, or -1.
  int RowIndexOfRecord(int recordIndex) const;
  // One level, or with recursive every level below too. Data rows: nothing.
  void Expand(int rowIndex, bool recursive = false);
  void Collapse(int rowIndex, bool recursive = false);
  void FullExpand();
  void FullCollapse();

  // --- focus and selection (Controller)
  int FocusedRecordIndex() const { return controller_->FocusedRecordIndex(); }
  void SetFocusedRecordIndex(int recordIndex) { controller_->SetFocusedRecordIndex(recordIndex); }
  // The focused data row, or -1 (hidden in a collapsed group, filtered out, none).
  int FocusedRowIndex() const;
  // Focuses a data row's record; group rows and out of range: nothing.
  void SetFocusedRowIndex(int rowIndex);
  TcxGridDBColumn* FocusedColumn() const { return focused_column_; }
  void SetFocusedColumn(TcxGridDBColumn* column);
  // With MultiSelect the selected records; without, the focused one when it shows. Moving
  // the focus by code (or the dataset) leaves a multiple selection as it is.
  std::vector<int> SelectedRecords() const;
  int SelectedRecordCount() const { return static_cast<int>(SelectedRecords().size()); }
  bool IsRecordSelected(int recordIndex) const;
  // A data row's record in or out of the selection (without MultiSelect it replaces it).
  void SelectRow(int rowIndex, bool selected = true);
  void SelectAll();
  void ClearSelection();
  // Selected columns (cell selection), as a range of VisibleColumns positions.
  const std::vector<TcxGridDBColumn*>& SelectedColumns() const { return selected_columns_; }
  void SelectColumns(int fromIndex, int toIndex);
  int TopRowIndex() const { return top_row_; }
  void SetTopRowIndex(int rowIndex);

  void BeginUpdate() { controller_->BeginUpdate(); }
  void EndUpdate() { controller_->EndUpdate(); }

  // --- user actions on the view (through input::ClickCell and the grid's keys): a click
  // focuses the row's record and the column (Ctrl toggles and Shift extends the selection
  // with MultiSelect) and toggles a check-box column; a group row's click toggles it.
  void CellClick(int rowIndex, TcxGridDBColumn* column, TShiftState shift);
  void CellDblClick(int rowIndex, TcxGridDBColumn* column, TShiftState shift);
  // Toggles the check-box column's value on the focused record (dataset into edit state;
  // posted with ImmediatePost). False when the column cannot change.
  bool ToggleCheckBox(TcxGridDBColumn& column);
  // A key down for the view: runs OnKeyDown (which swallows it by setting it to 0).
  void KeyDown(Word& key, TShiftState shift);
  // The view's own handling of a key; false when it is not one of the view's: arrows,
  // PgUp/PgDn, Home/End (Ctrl: first/last row), Left/Right between columns, Space on a
  // check-box column, Ctrl+A with MultiSelect, Enter to the next column (wrapping to the
  // next row) with GoToNextCellOnEnter. Up/Down with MultiSelect select the new row alone,
  // with Shift extend the selection.
  bool HandleKey(Word key, TShiftState shift);

  // The colours the custom-draw hook gives a cell (default: window text on window; selected
  // rows highlighted).
  TcxCanvas CellColors(int recordIndex, TcxGridDBColumn& column);
  // The check box's state text "[x]", "[ ]" or "[?]", or the cell's display text.
  std::string CellText(int recordIndex, TcxGridDBColumn& column) const;

  TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
  TcxGridCellClickEvent OnCellClick;
  TcxGridCellClickEvent OnCellDblClick;
  TNotifyEvent OnDblClick;
  TcxGridCustomDrawCellEvent OnCustomDrawCell;
  TKeyEvent OnKeyDown;
  // After the records were read again (the place to re-apply a kept state).
  TNotifyEvent OnDataChanged;

  // Text rendering: header, rows and footer (see render.h).
  virtual void RenderLines(std::vector<std::string>& lines);

 protected:
  virtual TcxGridDBColumn* NewColumn(std::string_view name);
  // Puts a column made by NewColumn into the view's list.
  TcxGridDBColumn* AddColumn(TcxGridDBColumn* column);
  std::string RowLine(const TcxGridRowInfo& row, const std::vector<TcxGridDBColumn*>& shown);

 private:
  friend class TcxGridDataController;
  friend class TcxDataFilterCriteria;
  friend class TcxGridDBColumn;
  friend class TcxGrid;
  struct Group {
    std::vector<rtl::Variant> path;
    int level = 0;
    std::vector<int> records;
    std::vector<std::unique_ptr<Group>> children;
  };
  struct Row {
    Group* group = nullptr;  // group rows
    int record = -1;
    int level = 0;
  };
  void RemoveColumn(TcxGridDBColumn* column);
  void BuildRows();
  void AddRows(Group& group);
  bool IsExpanded(const Group& group) const;
  void SetExpanded(const Group& group, bool expanded);
  void SetRowExpanded(int rowIndex, bool expanded, bool recursive);
  void FocusChanged(int previous, bool notify);
  void DataRead(bool reopened, int previous);
  void FilterChanged();
  void MoveFocus(int rowIndex, TShiftState shift);
  int NextDataRow(int from, int step) const;
  TcxGridTableDataCellViewInfo CellInfo(int recordIndex, TcxGridDBColumn* column) const;

  std::unique_ptr<TcxGridDataController> controller_;
  std::vector<TcxGridDBColumn*> columns_;
  TcxGrid* grid_ = nullptr;
  std::unique_ptr<Group> root_;
  std::vector<Row> rows_;
  std::vector<std::vector<rtl::Variant>> expanded_;
  std::vector<int> selected_;
  int anchor_row_ = -1;
  std::vector<TcxGridDBColumn*> selected_columns_;
  TcxGridDBColumn* focused_column_ = nullptr;
  int top_row_ = 0;
};

class TcxGridDBTableView : public TcxCustomGridTableView {
 public:
  using TcxCustomGridTableView::TcxCustomGridTableView;
};

enum class TcxGridBandFixedKind { fkNone, fkLeft, fkRight };
using enum TcxGridBandFixedKind;

struct TcxGridBand {
  std::string Caption;
  bool Visible = true;
  int Width = 0;
  TcxGridBandFixedKind FixedKind = fkNone;
};

// Columns sit in bands (Position.BandIndex); the shown order is the left-fixed bands, the
// others, the right-fixed ones, each band's visible columns by ColIndex (else Index). A
// column whose band does not exist or is hidden does not show.
class TcxGridDBBandedTableView : public TcxGridDBTableView {
 public:
  using TcxGridDBTableView::TcxGridDBTableView;
  int BandCount() const { return static_cast<int>(bands_.size()); }
  TcxGridBand& Bands(int index);
  TcxGridBand& AddBand(std::string caption);
  TcxGridDBBandedColumn* CreateColumn(std::string_view name = {}, int bandIndex = 0);
  TcxGridDBBandedColumn& Columns(int index) const;
  std::vector<TcxGridDBColumn*> VisibleColumns() const override;
  // Adds a band line above the header.
  void RenderLines(std::vector<std::string>& lines) override;

 protected:
  TcxGridDBColumn* NewColumn(std::string_view name) override;

 private:
  std::vector<int> BandOrder() const;
  std::vector<std::unique_ptr<TcxGridBand>> bands_;
};

// ---- grid control ------------------------------------------------------------------------------

class TcxGridLevel {
 public:
  std::string Name;
  std::string Caption;
  bool Visible = true;
  TcxCustomGridTableView* GridView() const { return view_; }

 private:
  friend class TcxGrid;
  TcxCustomGridTableView* view_ = nullptr;
};

// The control: its views are components it owns (CreateView), each shown by a level. The
// active level's view takes the keys and clicks and is what the rendering shows.
class TcxGrid : public TWinControl {
 public:
  explicit TcxGrid(TComponent* owner);
  ~TcxGrid() override;

  template <class View>
  View* CreateView(std::string_view name = {}) {
    View* view = rtl::Create<View>(this, name);
    view->grid_ = this;
    return view;
  }
  int LevelCount() const { return static_cast<int>(levels_.size()); }
  TcxGridLevel& Levels(int index) const;
  // A new level showing view (one of this grid's); the first becomes the active one.
  TcxGridLevel& AddLevel(TcxCustomGridTableView* view, std::string name = {});
  TcxGridLevel* ActiveLevel() const { return active_; }
  void SetActiveLevel(TcxGridLevel* level);
  // The active level's view, or null.
  TcxCustomGridTableView* FocusedView() const { return active_ ? active_->GridView() : nullptr; }

  void Describe(TextView& view) const override;

  // Where the next click lands (input::ClickCell sets it); the click clears it.
  void SetHitCell(int rowIndex, TcxGridDBColumn* column, TShiftState shift);

 protected:
  void KeyDown(Word& key, TShiftState shift) override;
  void DefaultKeyDown(Word key, TShiftState shift) override;
  bool WantsReturn() const override;
  void MouseClick() override;
  void DblClick() override;

 private:
  friend class TcxCustomGridTableView;
  void ViewGone(TcxCustomGridTableView* view);
  void ColumnGone(TcxGridDBColumn* column);
  std::vector<std::unique_ptr<TcxGridLevel>> levels_;
  TcxGridLevel* active_ = nullptr;
  int hit_row_ = -1;
  TcxGridDBColumn* hit_column_ = nullptr;
  TShiftState hit_shift_;
  int last_row_ = -1;
  TcxGridDBColumn* last_column_ = nullptr;
  TShiftState last_shift_;
};

namespace input {
// The user clicks (or double-clicks) a cell of a view shown by a grid: the grid takes the
// focus first, as input::Click does (same checks, same failure routing); the row's record is
// focused and the column's check box, if it is one, toggles. A Shift or Ctrl click extends
// or toggles the selection. Throws FrontEndError when the row does not exist.
void ClickCell(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn* column = nullptr, TShiftState shift = {});
void DoubleClickCell(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn* column = nullptr);
}  // namespace input

}  // namespace orv::ui
