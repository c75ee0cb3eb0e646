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
// Master and detail. A level may hold child levels (AddLevel with a parent); the view of the
// first visible child level is the detail view of the parent level's view, its master. A
// master's data rows expand to show the detail records of their record: those of the detail
// dataset whose DetailKeyFieldNames field equals the master record's MasterKeyFieldNames
// field (both set on the detail view's data controller; one field each). Without SQL mode the
// detail view reads its dataset as any view and the master splits those records by key. In SQL
// mode (DataModeController.DetailInSQLMode) the detail dataset is a data::TQuery with a
// parameter named as DetailKeyFieldNames: reading one master record's details closes it, sets
// that parameter to the master's key value, opens it (its BeforeOpen handlers run, so a screen
// sets other parameters there; the master dataset does not move) and takes its rows (a detail
// dataset that is no query is split as without SQL mode). A
// master record's details are read when its row is expanded, or asked for
// (GetDetailDataController), and kept until the master's records are read again; expanded
// rows then read theirs again when asked for (the rendering asks). Detail rows are shown, not
// used: they take no focus, clicks or keys, and show neither groups nor colours. The master's
// Rows are its own rows only; a data row's Expanded tells whether its details show.
//
// These grids are not the class library's cell grid: they have no Col/Row, and the form's
// Enter rule treats them as any other control.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
                         ekLookupComboBox, ekImageComboBox, ekButtonEdit, ekHyperLink };
using enum TcxEditKind;

// A typed value about to go into the field: the handler may change DisplayValue, or refuse it
// with Error (and ErrorText, the message the user gets).
using TcxEditValidateEvent =
    std::function<void(TObject* Sender, rtl::Variant& DisplayValue, std::string& ErrorText, bool& Error)>;
// A button of a button edit was clicked (index from 0).
using TcxEditButtonClickEvent = std::function<void(TObject* Sender, int AButtonIndex)>;

// How a check box shows a Null (or empty) value: grayed, or as unchecked.
enum class TcxCheckBoxNullValueShowingStyle { nssGrayedChecked, nssUnchecked };
using enum TcxCheckBoxNullValueShowingStyle;

struct TcxEditProperties {
  TcxEditKind Kind = ekTextEdit;
  // Check box: the field values of the two states (compared as texts); any other value
  // shows as the grayed state, and Null (or an empty text) as NullStyle says.
  rtl::Variant ValueChecked = rtl::Variant(true);
  rtl::Variant ValueUnchecked = rtl::Variant(false);
  TcxCheckBoxNullValueShowingStyle NullStyle = nssGrayedChecked;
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
  // Hyperlink: one click on the cell (after its record took the focus) opens the link.
  TNotifyEvent OnStartClick;
  // Typed values (TcxCustomGridTableView::EditCell) pass here first; Sender is the column.
  TcxEditValidateEvent OnValidate;
  // Button edits: the cell's button (TcxCustomGridTableView::ClickCellButton); Sender is the column.
  TcxEditButtonClickEvent OnButtonClick;
};

// A style of cells or parts of a view; clDefault leaves the default colour.
struct TcxStyle {
  std::string Name;
  TColor Color = clDefault;
  TColor TextColor = clDefault;
  bool Bold = false;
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
  // The column's cells: over the rows' style, under the selection's highlight.
  struct {
    TcxStyle Content;
  } Styles;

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
  friend class TcxGridDataController;
  TcxCustomGridTableView* view_ = nullptr;
  int group_index_ = -1;
  mutable int field_index_ = -1;  // where the records last had the field, to check first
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
// record without a field). The details of one master record (GetDetailDataController) share
// the detail view's items and compute them over that master's detail records.
//
// The group summaries (the default group items) are computed the same way over the records
// of one group (a group row's GroupRecordIndexes) and show in its group footer.
class TcxDataSummary {
 public:
  explicit TcxDataSummary(TcxGridDataController& controller) : controller_(controller) {}
  int FooterSummaryCount() const { return static_cast<int>(Items().size()); }
  TcxGridDBTableSummaryItem& FooterSummaryItems(int index) const;
  TcxGridDBTableSummaryItem& AddFooterItem(TcxSummaryKind kind, std::string fieldName, TcxGridDBColumn* column,
                                           std::string format = {});
  rtl::Variant FooterSummaryValues(int index) const;
  // The formatted value after OnGetText.
  std::string FooterSummaryTexts(int index) const;

  int GroupSummaryCount() const { return static_cast<int>(group_items_.size()); }
  TcxGridDBTableSummaryItem& GroupSummaryItems(int index) const;
  TcxGridDBTableSummaryItem& AddGroupItem(TcxSummaryKind kind, std::string fieldName, TcxGridDBColumn* column,
                                          std::string format = {});
  // Over the given records (of this controller).
  rtl::Variant GroupSummaryValues(const std::vector<int>& records, int index) const;
  std::string GroupSummaryTexts(const std::vector<int>& records, int index) const;

 private:
  friend class TcxCustomGridTableView;
  // The items: the view's own, or for a master record's details the detail view's.
  const std::vector<std::unique_ptr<TcxGridDBTableSummaryItem>>& Items() const;
  rtl::Variant Compute(const TcxGridDBTableSummaryItem& item, const std::vector<int>& records) const;
  std::string Text(TcxGridDBTableSummaryItem& item, const rtl::Variant& value, bool footer) const;
  TcxGridDataController& controller_;
  std::vector<std::unique_ptr<TcxGridDBTableSummaryItem>> items_;
  std::vector<std::unique_ptr<TcxGridDBTableSummaryItem>> group_items_;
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
  bool Accepts(int recordIndex) const { return Accepts(controller_, recordIndex); }

 private:
  friend class TcxGridDataController;
  // The record of records (this controller's, or the details of a master record).
  bool Accepts(const TcxGridDataController& records, int recordIndex) const;
  bool Eval(const TcxGridDataController& records, const TcxFilterCriteriaItemList& list, int recordIndex) const;
  bool Eval(const TcxGridDataController& records, const TcxFilterCriteriaItem& item, int recordIndex) const;
  void Changed();
  TcxGridDataController& controller_;
  TcxFilterCriteriaItemList root_;
  bool active_ = false;
  int lock_ = 0;
};

// ---- data controller ---------------------------------------------------------------------------

struct TcxDBDataModeController {
  // The detail dataset is queried per master record (see the file comment).
  bool DetailInSQLMode = false;
};

// The records of a view: the dataset's visible rows as of the last read, by record index; a
// record's values and texts are read from its row when asked for (the details of a master
// record in SQL mode keep those of their read, as their query moves on to the next master).
// Out of range gives Null and the empty text.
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

  // On a detail view's controller: the master dataset's field and the detail dataset's field
  // (in SQL mode also the query's parameter) that link a detail record to its master record.
  std::string MasterKeyFieldNames;
  std::string DetailKeyFieldNames;
  TcxDBDataModeController DataModeController;

  // On a master view's controller: the detail records of a record (read now when they are not
  // kept, see the file comment), with their own RecordCount, Values, DisplayTexts and
  // Summary; null without a detail view or out of range. The result stays valid until this
  // controller reads its records again. Focusing and locating in it do nothing.
  TcxGridDataController* GetDetailDataController(int recordIndex);

  TcxDataSummary& Summary() { return summary_; }
  TcxDataFilterCriteria& Filter() { return filter_; }

  int RecordCount() const { return static_cast<int>(copied_ ? copies_.size() : rows_.size()); }
  rtl::Variant Values(int recordIndex, std::string_view fieldName) const;
  rtl::Variant Values(int recordIndex, const TcxGridDBColumn& column) const;
  std::string DisplayTexts(int recordIndex, const TcxGridDBColumn& column) const;
  // Writes into the grid's copy of a record (its value and, as text, the value's text) until
  // the records are read again; the dataset does not change. Out of range or an unknown
  // field: nothing.
  void SetValue(int recordIndex, std::string_view fieldName, const rtl::Variant& value);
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
  // The values and texts of a record as read.
  struct Copy {
    std::vector<rtl::Variant> values;  // per field of the dataset
    std::vector<std::string> texts;    // display text per field
  };
  // The details of one master record: records of the detail view, read by its pattern.
  TcxGridDataController(TcxCustomGridTableView& view, TcxGridDataController* pattern);
  int FieldIndex(std::string_view name) const;
  // The field a column shows (found by name once, then checked).
  int ColumnField(const TcxGridDBColumn& column) const;
  rtl::Variant Value(int recordIndex, int field) const;
  void Read();
  void Changed();
  // The dataset's fields, as the records read them.
  void TakeFields(data::TDataSet& dataset);
  void IndexFieldNames();
  // Every field of the dataset's record as the fields read it now.
  static Copy ReadCopy(data::TDataSet& dataset);
  // The dataset the fields are formatted by, and that live records read (a master record's
  // details: the detail view's).
  data::TDataSet* FormatDataSet() const;
  // On a detail view's controller: the details of the master record with that key.
  std::unique_ptr<TcxGridDataController> ReadDetails(const rtl::Variant& masterKey);

  TcxCustomGridTableView& view_;
  TcxGridDataController* pattern_ = nullptr;
  std::unique_ptr<Link> link_;
  TcxDataSummary summary_;
  TcxDataFilterCriteria filter_;
  std::vector<std::string> field_names_;
  // Where each name stands in field_names_ (names compare without regard to case).
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const;
  };
  struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::unordered_map<std::string, int, NameHash, NameEqual> field_index_;
  std::vector<data::TField*> fields_;          // the fields of field_names_, for live records
  data::TDataSet::RowRefs rows_;               // live records
  std::vector<Copy> copies_;                   // copied records (details in SQL mode)
  bool copied_ = false;
  // What SetValue wrote, by record and field: value and text, until the next read.
  std::map<std::pair<int, int>, std::pair<rtl::Variant, std::string>> written_;
  // Per record, when read.
  std::vector<std::unique_ptr<TcxGridDataController>, data::spill::Allocator<std::unique_ptr<TcxGridDataController>>>
      details_;
  int focused_ = -1;
  int lock_ = 0;
  bool dirty_ = false;
  bool reopened_ = false;
};

// ---- views -------------------------------------------------------------------------------------

// One shown row: a data row (RecordIndex its record) or a group row (RecordIndex the first
// record of its group, in display order). Expanded: a group row's children show, or a master
// data row's details.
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

// A group footer line: the group's level and its cells by the visible columns.
struct TcxGridGroupFooter {
  int Level = 0;
  std::vector<std::string> Cells;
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
// A record is about to take the focus; AAllow false keeps the focus where it is.
using TcxGridAllowRecordEvent = std::function<void(TcxCustomGridTableView* Sender, int ARecordIndex, bool& AAllow)>;
// The focused column before and now (null: none).
using TcxGridFocusedItemChangedEvent = std::function<void(TcxCustomGridTableView* Sender,
                                                          TcxGridDBColumn* APrevFocusedItem,
                                                          TcxGridDBColumn* AFocusedItem)>;
// Previous and new focused record index (-1: none).
using TcxGridFocusedRecordChangedEvent = std::function<void(TcxCustomGridTableView* Sender, int APrevFocusedRecord,
                                                            int AFocusedRecord, bool ANewItemRecordFocusingChanged)>;

// Where the mouse is over a view: a data cell (its record and column) or anywhere else.
struct TcxGridHitInfo {
  bool DataCell = false;
  int RecordIndex = -1;
  TcxGridDBColumn* Column = nullptr;
};
using TcxGridMouseMoveEvent =
    std::function<void(TcxCustomGridTableView* Sender, const TcxGridHitInfo& AHitInfo, int X, int Y)>;

// The style a data cell takes instead of the view's (AStyle starts null: none).
using TcxGridGetContentStyleEvent = std::function<void(TcxCustomGridTableView* Sender, int ARecordIndex,
                                                       TcxGridDBColumn* AItem, const TcxStyle*& AStyle)>;

// Cell colours, in this order: Content (every data cell), ContentOdd and ContentEven by the
// row index from 0 (odd: the second, fourth, ...; a record that shows in no row by its record
// index), the column's own Styles.Content, the style OnGetContentStyle gives, then for a
// selected row Selection (the default
// highlight without it) or, while the grid does not have the focus, Inactive when set; then
// OnCustomDrawCell. The part styles (Header, BandHeader, Footer, Group) are kept for the
// form's description; the text rendering does not show them.
struct TcxGridTableViewStyles {
  TcxStyle ContentOdd;
  TcxStyle ContentEven;
  const TcxStyle* Content = nullptr;
  const TcxStyle* Selection = nullptr;
  const TcxStyle* Inactive = nullptr;
  const TcxStyle* Header = nullptr;
  const TcxStyle* BandHeader = nullptr;
  const TcxStyle* Footer = nullptr;
  const TcxStyle* Group = nullptr;
  TcxGridGetContentStyleEvent OnGetContentStyle;
};

// When a group's footer (its group summaries) shows: never, under an expanded group after its
// rows, or also right under a collapsed group's row.
enum class TcxGridGroupFootersMode { gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible };
using enum TcxGridGroupFootersMode;

struct TcxGridTableOptionsView {
  // A row under the header that a click turns into a new record (NewItemRowClick).
  bool NewItemRow = false;
  std::string NewItemRowInfoText = "Click here to add a new row";
  bool Footer = false;
  TcxGridGroupFootersMode GroupFooters = gfInvisible;
  bool GroupByBox = true;
  bool Header = true;
  bool ColumnAutoWidth = false;
  bool Indicator = false;
};
struct TcxGridTableOptionsSelection {
  bool MultiSelect = false;
  bool CellSelect = true;
  // Kept for the form's description: the selection shows (in the Inactive style) while the
  // grid has not the focus.
  bool HideSelection = false;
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

// What the view shows (the class library's ViewData), as a handle on the view.
class TcxGridViewData {
 public:
  explicit TcxGridViewData(TcxCustomGridTableView& view) : view_(view) {}
  int RowCount() const;
  TcxGridRowInfo Rows(int rowIndex) const;
  // Expands the top-level rows (groups, or master data rows without groups); with recursive
  // every level below too (FullExpand).
  void Expand(bool recursive);
  // Collapses the top-level rows; with recursive every level (FullCollapse).
  void Collapse(bool recursive);

 private:
  TcxCustomGridTableView& view_;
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
  // The column with that component name, else the first one bound to that field; or null.
  TcxGridDBColumn* ColumnByName(std::string_view name) const;
  // The view of the first visible child level of this view's level (see the file comment), or
  // null.
  TcxCustomGridTableView* DetailView() const;

  TcxGridTableViewStyles Styles;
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
  // A group row: one level, or with recursive every level below too (master rows inside
  // included). A master data row: its details (read at once when not kept). Other data rows:
  // nothing. Expanded groups and master rows stay so while the data changes (master rows by
  // their key value, by record index without KeyFieldNames) and collapse on reopening.
  void Expand(int rowIndex, bool recursive = false);
  void Collapse(int rowIndex, bool recursive = false);
  // Every group and every master data row ("Expandir Ítens" is ViewData().Expand(true)).
  void FullExpand();
  void FullCollapse();
  TcxGridViewData ViewData() { return TcxGridViewData(*this); }

  // --- focus and selection (Controller)
  int FocusedRecordIndex() const { return controller_->FocusedRecordIndex(); }
  // Focusing through the view (this, SetFocusedRowIndex, SelectRow, the user's clicks and keys)
  // asks OnCanFocusRecord first; moving the dataset itself does not.
  void SetFocusedRecordIndex(int recordIndex);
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

  // The data controller's update lock (reading suspended), not the grid control's drawing.
  void BeginUpdate() { controller_->BeginUpdate(); }
  void EndUpdate() { controller_->EndUpdate(); }

  // --- user actions on the view (through input::ClickCell and the grid's keys): a click
  // focuses the row's record and the column (Ctrl toggles and Shift extends the selection
  // with MultiSelect) and toggles a check-box column; a group row's click toggles it.
  void CellClick(int rowIndex, TcxGridDBColumn* column, TShiftState shift);
  void CellDblClick(int rowIndex, TcxGridDBColumn* column, TShiftState shift);
  // The mouse at X, Y over a data row's cell (rowIndex -1 or a group row: not over a data
  // cell); OnMouseMove with what it is over. MouseLeave runs OnMouseLeave.
  void MouseMove(int rowIndex, TcxGridDBColumn* column, int X, int Y);
  void MouseLeave();
  // Toggles the check-box column's value on the focused record (dataset into edit state;
  // posted with ImmediatePost). False when the column cannot change.
  bool ToggleCheckBox(TcxGridDBColumn& column);
  // Editing in the cells. A column can take a typed value when the view and the column allow
  // editing (OptionsData.Editing, Options.Editing, not Properties.ReadOnly) and its field can
  // change. EditCell puts the focused record into edit (insert stays), runs the column's
  // OnValidate with the text as DisplayValue (Error: throws rtl::Exception with ErrorText, the
  // field unchanged), writes DisplayValue into the field as its text and runs
  // OnEditValueChanged. False when the column cannot take it or no record is focused.
  bool CanEditColumn(const TcxGridDBColumn& column) const;
  bool EditCell(TcxGridDBColumn& column, const std::string& text);
  // The cell editor, as the user types into the focused cell (the grid's keys): a typed
  // character opens it on the focused record's focused column when that column can take a
  // value and is no check box (the record goes into edit), replacing the cell's text; further
  // characters add to it, Backspace takes the last one back, and the cell shows the text.
  // The text goes into the field (EditCell) when the focus leaves the cell: another column,
  // Enter, another record, the dataset posting or checking its browse mode, the grid losing
  // the focus (Tab). Esc drops it; Esc without a cell being typed cancels the record's edit. A
  // value the column refuses (OnValidate) leaves the editor open with the text.
  bool Editing() const { return editing_; }
  const std::string& EditText() const { return edit_text_; }
  // Writes the editor's text into the field and closes it (nothing when it is closed).
  void PostEditor();
  void DropEditor();
  // The button of a button-edit column on the focused record: OnButtonClick with index 0.
  // False for another kind of column, one that cannot be edited, or no focused record.
  bool ClickCellButton(TcxGridDBColumn& column);
  // The new-item row: a new record appended to the dataset (with OptionsData.Inserting), the
  // first visible column focused. False without the row or when inserting is off.
  bool NewItemRowClick();
  // A key down for the view: runs OnKeyDown (which swallows it by setting it to 0).
  void KeyDown(Word& key, TShiftState shift);
  // A key released: runs OnKeyUp.
  void KeyUp(Word& key, TShiftState shift);
  // The view's own handling of a key; false when it is not one of the view's: arrows,
  // PgUp/PgDn, Home/End (Ctrl: first/last row), Left/Right between columns, Space on a
  // check-box column, Ctrl+A with MultiSelect, Enter to the next column (wrapping to the
  // next row) with GoToNextCellOnEnter. Up/Down with MultiSelect select the new row alone,
  // with Shift extend the selection.
  bool HandleKey(Word key, TShiftState shift);

  // The colours a cell takes (default: window text on window; selected rows highlighted; see
  // TcxGridTableViewStyles).
  TcxCanvas CellColors(int recordIndex, TcxGridDBColumn& column);
  // The style OnGetContentStyle gives a cell, or null.
  const TcxStyle* ContentStyle(int recordIndex, TcxGridDBColumn* column);
  // The group footer cells of a group row (by the visible columns), empty for a data row.
  std::vector<std::string> GroupFooterCells(int rowIndex) const;
  // The group footers shown right after row rowIndex (by GroupFooters: those of the groups
  // that end there, innermost first), none when the view shows no group footers.
  std::vector<TcxGridGroupFooter> GroupFootersAfter(int rowIndex) const;
  // The check box's state text "[x]", "[ ]" or "[?]", or the cell's display text.
  std::string CellText(int recordIndex, TcxGridDBColumn& column) const;

  TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
  TcxGridAllowRecordEvent OnCanFocusRecord;
  TKeyEvent OnKeyUp;
  // After SetFocusedColumn moved the focus to another column (by code or the user).
  TcxGridFocusedItemChangedEvent OnFocusedItemChanged;
  TcxGridCellClickEvent OnCellClick;
  TcxGridCellClickEvent OnCellDblClick;
  TNotifyEvent OnDblClick;
  TcxGridCustomDrawCellEvent OnCustomDrawCell;
  // The mouse moved over the view (input::MoveMouse), or left it (input::LeaveMouse).
  TcxGridMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseLeave;
  TKeyEvent OnKeyDown;
  // After the records were read again (the place to re-apply a kept state).
  TNotifyEvent OnDataChanged;

  // Text rendering: header, rows and footer (see render.h); under each expanded master row
  // its details, indented: the detail view's header, rows and footer. columns (by name, field
  // or caption) limits the view's own columns to those, in that order; empty: every visible
  // one. Throws FrontEndError naming a column the view does not have.
  virtual void RenderLines(std::vector<std::string>& lines, const std::vector<std::string>& columns);

 protected:
  virtual TcxGridDBColumn* NewColumn(std::string_view name);
  // Puts a column made by NewColumn into the view's list.
  TcxGridDBColumn* AddColumn(TcxGridDBColumn* column);
  std::string RowLine(const TcxGridRowInfo& row, const std::vector<TcxGridDBColumn*>& shown);
  // The visible columns, or those named in columns (see RenderLines).
  std::vector<TcxGridDBColumn*> ChosenColumns(const std::vector<std::string>& columns) const;
  // The footer line's cells over the records of controller.
  std::vector<std::string> FooterCells(TcxGridDataController& records,
                                       const std::vector<TcxGridDBColumn*>& shown) const;
  // The details of one master record, each line starting with indent.
  void RenderDetails(TcxGridDataController& records, const std::string& indent, std::vector<std::string>& lines);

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
    Group* parent = nullptr;
  };
  struct Row {
    Group* group = nullptr;  // group rows
    int record = -1;
    int level = 0;
    Group* in = nullptr;  // the group whose children the row is among (the root at the top)
  };
  // Whether the row is among g's children, at any depth.
  static bool Inside(const Row& row, const Group* g);
  std::vector<std::string> GroupFooterCells(const Group& group, const std::vector<TcxGridDBColumn*>& shown) const;
  // The group footer lines that follow row i in the rendering.
  void RenderGroupFooters(int rowIndex, std::vector<std::string>& lines) const;
  bool AllowFocus(int recordIndex);
  friend class TcxGridViewData;
  void RemoveColumn(TcxGridDBColumn* column);
  void BuildRows();
  void AddRows(Group& group);
  bool IsExpanded(const Group& group) const;
  void SetExpanded(const Group& group, bool expanded);
  void SetRowExpanded(int rowIndex, bool expanded, bool recursive);
  // Master records: expanded by their key (see Expand).
  rtl::Variant ExpandKey(int recordIndex) const;
  bool IsRecordExpanded(int recordIndex) const;
  void SetRecordExpanded(int recordIndex, bool expanded);
  void SetGroupExpanded(const Group& group, bool expanded, bool recursive);
  // The top-level rows (groups, or master rows without groups); recursive: every level.
  void SetTopExpanded(bool expanded, bool recursive);
  std::string CellText(const TcxGridDataController& records, int recordIndex, TcxGridDBColumn& column) const;
  // The view of the parent level, when this is a detail view.
  TcxCustomGridTableView* MasterView() const;
  bool Styled() const;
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
  // Per record (a year of orders), mapped when large as the dataset's rows are.
  std::vector<Row, data::spill::Allocator<Row>> rows_;
  std::vector<int, data::spill::Allocator<int>> row_of_record_;  // the data row showing each record, -1 for none
  std::vector<std::vector<rtl::Variant>> expanded_;
  std::vector<rtl::Variant> expanded_records_;
  std::vector<int> selected_;
  int anchor_row_ = -1;
  std::vector<TcxGridDBColumn*> selected_columns_;
  TcxGridDBColumn* focused_column_ = nullptr;
  int top_row_ = 0;
  // The cell editor (see Editing): the column it is open on, and what was typed.
  bool EditorKeyPress(char32_t key);
  bool editing_ = false;
  TcxGridDBColumn* edit_column_ = nullptr;
  std::string edit_text_;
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
  void RenderLines(std::vector<std::string>& lines, const std::vector<std::string>& columns) override;

 protected:
  TcxGridDBColumn* NewColumn(std::string_view name) override;

 private:
  std::vector<int> BandOrder() const;
  std::vector<std::unique_ptr<TcxGridBand>> bands_;
};

// ---- grid control ------------------------------------------------------------------------------

// A level shows one view; its child levels show the detail views of that view. Owned by the
// grid (child levels by their parent).
class TcxGridLevel {
 public:
  std::string Name;
  std::string Caption;
  bool Visible = true;
  TcxCustomGridTableView* GridView() const { return view_; }
  // Child levels; Items throws rtl::EListError out of range.
  int Count() const { return static_cast<int>(children_.size()); }
  TcxGridLevel& Items(int index) const;
  // The parent level, or null for a top level.
  TcxGridLevel* Parent() const { return parent_; }

 private:
  friend class TcxGrid;
  TcxCustomGridTableView* view_ = nullptr;
  TcxGridLevel* parent_ = nullptr;
  std::vector<std::unique_ptr<TcxGridLevel>> children_;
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
  // The top levels.
  int LevelCount() const { return static_cast<int>(levels_.size()); }
  TcxGridLevel& Levels(int index) const;
  // A new level showing view (one of this grid's): a top level (the first becomes the active
  // one), or a child level of parent (a detail level of parent's view).
  TcxGridLevel& AddLevel(TcxCustomGridTableView* view, std::string name = {}, TcxGridLevel* parent = nullptr);
  // The level showing view, top or child; null when none does.
  TcxGridLevel* LevelOf(const TcxCustomGridTableView* view) const;
  TcxGridLevel* ActiveLevel() const { return active_; }
  void SetActiveLevel(TcxGridLevel* level);
  // The active level's view, or null.
  TcxCustomGridTableView* FocusedView() const { return active_ ? active_->GridView() : nullptr; }

  void Describe(TextView& view) const override;

  // Drawing: suspended between BeginUpdate and EndUpdate (counted), and redrawn on request
  // (with the window's frame and its child windows). Painting is not modelled; the counts are
  // what the screens' balance is checked by.
  void BeginUpdate() { ++update_lock_; }
  void EndUpdate();
  int UpdateLockCount() const { return update_lock_; }
  void Redraw(bool frame, bool children);
  int RedrawCount() const { return redraws_; }

  // Where the next click lands (input::ClickCell sets it); the click clears it.
  void SetHitCell(int rowIndex, TcxGridDBColumn* column, TShiftState shift);
  // The next click lands on the expand button of a row (-1: of every row, as input::ExpandAll
  // does) and leaves it expanded or collapsed.
  void SetHitExpand(int rowIndex, bool expanded);

 protected:
  void KeyDown(Word& key, TShiftState shift) override;
  void KeyUp(Word& key, TShiftState shift) override;
  void DefaultKeyDown(Word key, TShiftState shift) override;
  void DefaultKeyPress(char32_t key) override;
  bool DoExit() override;
  bool WantsReturn() const override;
  void MouseClick() override;
  void DblClick() override;

 private:
  friend class TcxCustomGridTableView;
  void ViewGone(TcxCustomGridTableView* view);
  void ColumnGone(TcxGridDBColumn* column);
  std::vector<std::unique_ptr<TcxGridLevel>> levels_;
  TcxGridLevel* active_ = nullptr;
  enum class Hit { Cell, Expand, Collapse } hit_ = Hit::Cell;
  int hit_row_ = -1;
  TcxGridDBColumn* hit_column_ = nullptr;
  TShiftState hit_shift_;
  int last_row_ = -1;
  TcxGridDBColumn* last_column_ = nullptr;
  TShiftState last_shift_;
  int update_lock_ = 0;
  int redraws_ = 0;
};

// A hint window shown at a position on request (the grid pack's hint style controller). Not
// drawn: its state is what there is to see.
class TcxHintStyleController : public TComponent {
 public:
  explicit TcxHintStyleController(TComponent* owner) : TComponent(owner) {}
  void ShowHint(int X, int Y, std::string text);
  void HideHint();
  bool Showing() const { return showing_; }
  const std::string& HintText() const { return text_; }
  int HintX() const { return x_; }
  int HintY() const { return y_; }
  // How many times a hint was shown.
  int ShowCount() const { return shows_; }

 private:
  bool showing_ = false;
  std::string text_;
  int x_ = 0;
  int y_ = 0;
  int shows_ = 0;
};

namespace input {
// The user moves the mouse over a cell of a view (rowIndex -1: over the view, not a data
// cell), or out of the view. Throws FrontEndError when the view is not shown.
void MoveMouse(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn* column, int X = 0, int Y = 0);
void LeaveMouse(TcxCustomGridTableView& view);
// The user clicks (or double-clicks) a cell of a view shown by a grid: the grid takes the
// focus first, as input::Click does (same checks, same failure routing); the row's record is
// focused and the column's check box, if it is one, toggles. A Shift or Ctrl click extends
// or toggles the selection. Throws FrontEndError when the row does not exist.
void ClickCell(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn* column = nullptr, TShiftState shift = {});
void DoubleClickCell(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn* column = nullptr);
// The user clicks the expand button of a group row or master data row when it is not in that
// state already (the grid takes the focus; the focused record stays). Throws FrontEndError as
// ClickCell does, and for a row without a button.
void ExpandRow(TcxCustomGridTableView& view, int rowIndex, bool expanded = true);
// The user expands (or collapses) every row, levels below included.
void ExpandAll(TcxCustomGridTableView& view, bool expanded = true);
// The user clicks the cell (as ClickCell), then types text into it and leaves the editor
// (EditCell, as one user action). Throws FrontEndError as ClickCell does, and when the column
// cannot take a value.
void TypeCell(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn& column, std::string_view text);
// The user clicks the cell, then its button (ClickCellButton). Refused for a column without
// button or one that cannot be edited.
void ClickCellButton(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn& column);
// The user clicks the new-item row (NewItemRowClick); refused without one.
void ClickNewItemRow(TcxCustomGridTableView& view);
}  // namespace input

}  // namespace orv::ui
