#include "platform/ui/cxgrid.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/data/data_types.h"
#include "platform/data/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/input.h"
#include "platform/ui/utf8.h"

namespace orv::ui {
namespace {

// Values of one column share a kind; a pair that cannot be compared (a text against a
// number) compares as texts for ordering and fails conditions.
std::optional<int> Cmp(const rtl::Variant& a, const rtl::Variant& b) {
  try {
    const std::partial_ordering o = a <=> b;
    if (o == std::partial_ordering::unordered) return std::nullopt;
    return o < 0 ? -1 : (o > 0 ? 1 : 0);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool Less(const rtl::Variant& a, const rtl::Variant& b) {
  if (std::optional<int> c = Cmp(a, b)) return *c < 0;
  return rtl::VarToStr(a) < rtl::VarToStr(b);
}

bool Same(const rtl::Variant& a, const rtl::Variant& b) {
  std::optional<int> c = Cmp(a, b);
  return c ? *c == 0 : rtl::VarToStr(a) == rtl::VarToStr(b);
}

// '%' any run, '_' one character; case-insensitive (ASCII).
bool LikeMatch(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '%') {
    for (std::size_t i = 0; i <= text.size(); ++i)
      if (LikeMatch(text.substr(i), pattern.substr(1))) return true;
    return false;
  }
  if (text.empty()) return false;
  const auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (pattern[0] != '_' && low(pattern[0]) != low(text[0])) return false;
  return LikeMatch(text.substr(1), pattern.substr(1));
}

std::string Cells(const std::vector<std::string>& cells) {
  std::string line = "|";
  for (const std::string& c : cells) line += " " + c + " |";
  return line;
}

}  // namespace

// ---- columns -----------------------------------------------------------------------------------

TcxGridDBColumn::TcxGridDBColumn(TComponent* owner) : TComponent(owner) {}

TcxGridDBColumn::~TcxGridDBColumn() {
  if (view_) view_->RemoveColumn(this);
}

void TcxGridDBColumn::SetGroupIndex(int index) {
  group_index_ = index;
  if (view_ && !view_->DataController().Locked()) view_->BuildRows();
}

int TcxGridDBColumn::Index() const {
  if (!view_) return -1;
  auto at = std::find(view_->columns_.begin(), view_->columns_.end(), this);
  return static_cast<int>(at - view_->columns_.begin());
}

void TcxGridDBColumn::SetIndex(int index) {
  if (!view_) return;
  auto& list = view_->columns_;
  list.erase(std::find(list.begin(), list.end(), this));
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

TcxCustomGridTableView& TcxGridDBColumn::GridView() const { return *view_; }

data::TField* TcxGridDBColumn::Field() const {
  data::TDataSet* ds = view_ ? view_->DataController().DataSet() : nullptr;
  return ds && !DataBinding.FieldName.empty() ? ds->FindField(DataBinding.FieldName) : nullptr;
}

// ---- summaries ---------------------------------------------------------------------------------

const std::vector<std::unique_ptr<TcxGridDBTableSummaryItem>>& TcxDataSummary::Items() const {
  return controller_.pattern_ ? controller_.pattern_->summary_.items_ : items_;
}

TcxGridDBTableSummaryItem& TcxDataSummary::FooterSummaryItems(int index) const {
  if (index < 0 || index >= FooterSummaryCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *Items()[static_cast<std::size_t>(index)];
}

namespace {
TcxGridDBTableSummaryItem& AddItem(std::vector<std::unique_ptr<TcxGridDBTableSummaryItem>>& items,
                                   TcxSummaryKind kind, std::string fieldName, TcxGridDBColumn* column,
                                   std::string format) {
  auto item = std::make_unique<TcxGridDBTableSummaryItem>();
  item->Kind = kind;
  item->FieldName = std::move(fieldName);
  item->Column = column;
  item->Format = std::move(format);
  items.push_back(std::move(item));
  return *items.back();
}
}  // namespace

TcxGridDBTableSummaryItem& TcxDataSummary::AddFooterItem(TcxSummaryKind kind, std::string fieldName,
                                                         TcxGridDBColumn* column, std::string format) {
  return AddItem(controller_.pattern_ ? controller_.pattern_->summary_.items_ : items_, kind, std::move(fieldName),
                 column, std::move(format));
}

namespace {
std::string SummaryField(const TcxGridDBTableSummaryItem& item) {
  if (!item.FieldName.empty() || !item.Column) return item.FieldName;
  return item.Column->DataBinding.FieldName;
}
}  // namespace

rtl::Variant TcxDataSummary::FooterSummaryValues(int index) const {
  return Compute(FooterSummaryItems(index), controller_.FilteredRecordIndexes());
}

TcxGridDBTableSummaryItem& TcxDataSummary::GroupSummaryItems(int index) const {
  if (index < 0 || index >= GroupSummaryCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *group_items_[static_cast<std::size_t>(index)];
}

TcxGridDBTableSummaryItem& TcxDataSummary::AddGroupItem(TcxSummaryKind kind, std::string fieldName,
                                                        TcxGridDBColumn* column, std::string format) {
  return AddItem(group_items_, kind, std::move(fieldName), column, std::move(format));
}

rtl::Variant TcxDataSummary::GroupSummaryValues(const std::vector<int>& records, int index) const {
  return Compute(GroupSummaryItems(index), records);
}

std::string TcxDataSummary::GroupSummaryTexts(const std::vector<int>& records, int index) const {
  TcxGridDBTableSummaryItem& item = GroupSummaryItems(index);
  return Text(item, Compute(item, records), false);
}

rtl::Variant TcxDataSummary::Compute(const TcxGridDBTableSummaryItem& item, const std::vector<int>& records) const {
  const int field = controller_.FieldIndex(SummaryField(item));
  if (item.Kind == skNone) return rtl::Variant::Null();
  if (item.Kind == skCount && field < 0) return rtl::Variant(static_cast<int>(records.size()));
  if (field < 0) return rtl::Variant::Null();
  double sum = 0;
  int count = 0;
  rtl::Variant best = rtl::Variant::Null();
  for (int r : records) {
    const rtl::Variant v = controller_.Value(r, field);
    if (v.IsNull() || v.IsEmpty()) continue;
    ++count;
    if (item.Kind == skSum || item.Kind == skAverage) sum += v.AsDouble();
    if (item.Kind == skMin && (best.IsNull() || Less(v, best))) best = v;
    if (item.Kind == skMax && (best.IsNull() || Less(best, v))) best = v;
  }
  switch (item.Kind) {
    case skSum: return rtl::Variant(sum);
    case skCount: return rtl::Variant(count);
    case skAverage: return count ? rtl::Variant(sum / count) : rtl::Variant::Null();
    default: return best;
  }
}

std::string TcxDataSummary::FooterSummaryTexts(int index) const {
  TcxGridDBTableSummaryItem& item = FooterSummaryItems(index);
  return Text(item, FooterSummaryValues(index), true);
}

std::string TcxDataSummary::Text(TcxGridDBTableSummaryItem& item, const rtl::Variant& value, bool footer) const {
  std::string text;
  if (!value.IsNull()) {
    std::string mask = item.Format;
    if (mask.empty() && item.Kind != skCount) {
      data::TDataSet* ds = controller_.FormatDataSet();
      if (data::TField* f = ds ? ds->FindField(SummaryField(item)) : nullptr) mask = f->DisplayFormat();
    }
    text = value.IsNumeric() ? rtl::FormatFloat(mask, value.AsDouble()) : rtl::VarToStr(value);
  }
  if (item.OnGetText) item.OnGetText(&item, value, footer, text);
  return text;
}

// ---- view filter -------------------------------------------------------------------------------

TcxFilterCriteriaItem& TcxFilterCriteriaItemList::AddItem(std::string fieldName, TcxFilterOperatorKind op,
                                                          rtl::Variant value, std::string displayValue) {
  auto item = std::make_unique<TcxFilterCriteriaItem>();
  item->FieldName = std::move(fieldName);
  item->Operator = op;
  item->Value = std::move(value);
  item->DisplayValue = std::move(displayValue);
  entries_.push_back({std::move(item), nullptr});
  return *entries_.back().item;
}

TcxFilterCriteriaItem& TcxFilterCriteriaItemList::AddItem(const TcxGridDBColumn& column, TcxFilterOperatorKind op,
                                                          rtl::Variant value, std::string displayValue) {
  return AddItem(column.DataBinding.FieldName, op, std::move(value), std::move(displayValue));
}

TcxFilterCriteriaItemList& TcxFilterCriteriaItemList::AddItemList(TcxFilterBoolOperatorKind boolOperator) {
  auto list = std::make_unique<TcxFilterCriteriaItemList>();
  list->BoolOperator = boolOperator;
  entries_.push_back({nullptr, std::move(list)});
  return *entries_.back().list;
}

void TcxFilterCriteriaItemList::Clear() { entries_.clear(); }

void TcxDataFilterCriteria::SetActive(bool active) {
  active_ = active;
  Changed();
}

void TcxDataFilterCriteria::EndUpdate() {
  if (lock_ > 0 && --lock_ == 0) Changed();
}

void TcxDataFilterCriteria::Clear() {
  root_.Clear();
  Changed();
}

void TcxDataFilterCriteria::Changed() {
  if (lock_ == 0) controller_.view_.FilterChanged();
}

bool TcxDataFilterCriteria::Accepts(const TcxGridDataController& records, int recordIndex) const {
  return !active_ || root_.IsEmpty() || Eval(records, root_, recordIndex);
}

bool TcxDataFilterCriteria::Eval(const TcxGridDataController& records, const TcxFilterCriteriaItemList& list,
                                 int recordIndex) const {
  const bool any = list.BoolOperator == fboOr || list.BoolOperator == fboNotOr;
  const bool negate = list.BoolOperator == fboNotAnd || list.BoolOperator == fboNotOr;
  bool result = !any;
  for (const auto& e : list.entries_) {
    const bool r = e.item ? Eval(records, *e.item, recordIndex) : Eval(records, *e.list, recordIndex);
    if (any && r) { result = true; break; }
    if (!any && !r) { result = false; break; }
  }
  return negate ? !result : result;
}

bool TcxDataFilterCriteria::Eval(const TcxGridDataController& records, const TcxFilterCriteriaItem& item,
                                 int recordIndex) const {
  const rtl::Variant v = records.Values(recordIndex, item.FieldName);
  const auto cmp = [&](const rtl::Variant& other) { return Cmp(v, other); };
  const auto in = [&] {
    return std::any_of(item.Values.begin(), item.Values.end(), [&](const rtl::Variant& x) { return cmp(x) == 0; });
  };
  const auto between = [&] {
    if (item.Values.size() < 2) return false;
    const std::optional<int> lo = cmp(item.Values[0]), hi = cmp(item.Values[1]);
    return lo && hi && *lo >= 0 && *hi <= 0;
  };
  const std::optional<int> c = cmp(item.Value);
  switch (item.Operator) {
    case foEqual: return c && *c == 0;
    case foNotEqual: return c && *c != 0;
    case foLess: return c && *c < 0;
    case foLessEqual: return c && *c <= 0;
    case foGreater: return c && *c > 0;
    case foGreaterEqual: return c && *c >= 0;
    case foLike: return LikeMatch(rtl::VarToStr(v), rtl::VarToStr(item.Value));
    case foNotLike: return !LikeMatch(rtl::VarToStr(v), rtl::VarToStr(item.Value));
    case foBetween: return between();
    case foNotBetween: return !between();
    case foInList: return in();
    case foNotInList: return !in();
  }
  return false;
}

// ---- data controller ---------------------------------------------------------------------------

class TcxGridDataController::Link : public data::TDataLink {
 public:
  explicit Link(TcxGridDataController& controller) : controller_(controller) {}

 protected:
  void ActiveChanged() override {
    controller_.view_.DropEditor();
    controller_.reopened_ = true;
    controller_.Changed();
  }
  void EditingChanged() override { controller_.Changed(); }
  void DataSetChanged() override { controller_.Changed(); }
  void RecordChanged(data::TField*) override { controller_.Changed(); }
  // The dataset is about to post or leave the record: the cell editor's text goes in first;
  // once it posted or cancelled the editor is gone.
  void UpdateData() override { controller_.view_.PostEditor(); }
  void CheckBrowseMode() override { controller_.view_.DropEditor(); }
  void DataSetScrolled(int) override {
    data::TDataSet* ds = controller_.DataSet();
    if (controller_.Locked() || !ds || ds->State() != data::dsBrowse) {
      controller_.Changed();
      return;
    }
    const int previous = controller_.focused_;
    controller_.focused_ = ds->RecNo() - 1;
    controller_.view_.FocusChanged(previous, true);
  }

 private:
  TcxGridDataController& controller_;
};

TcxGridDataController::TcxGridDataController(TcxCustomGridTableView& view)
    : view_(view), link_(std::make_unique<Link>(*this)), summary_(*this), filter_(*this) {}

TcxGridDataController::TcxGridDataController(TcxCustomGridTableView& view, TcxGridDataController* pattern)
    : TcxGridDataController(view) {
  pattern_ = pattern;
}

TcxGridDataController::~TcxGridDataController() = default;

data::TDataSource* TcxGridDataController::DataSource() const { return link_->DataSource(); }

void TcxGridDataController::SetDataSource(data::TDataSource* source) {
  link_->SetDataSource(source);
  reopened_ = true;
  Changed();
}

data::TDataSet* TcxGridDataController::DataSet() const {
  data::TDataSet* ds = link_->DataSet();
  return ds && ds->Active() ? ds : nullptr;
}

std::size_t TcxGridDataController::NameHash::operator()(std::string_view s) const {
  std::size_t h = 14695981039346656037ull;
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    h = (h ^ (u >= 'a' && u <= 'z' ? u - 32 : u)) * 1099511628211ull;
  }
  return h;
}

bool TcxGridDataController::NameEqual::operator()(std::string_view a, std::string_view b) const {
  return data::SameName(a, b);
}

int TcxGridDataController::FieldIndex(std::string_view name) const {
  if (field_index_.size() == field_names_.size()) {
    const auto it = field_index_.find(name);
    return it == field_index_.end() ? -1 : it->second;
  }
  for (std::size_t i = 0; i < field_names_.size(); ++i)
    if (data::SameName(field_names_[i], name)) return static_cast<int>(i);
  return -1;
}

int TcxGridDataController::ColumnField(const TcxGridDBColumn& column) const {
  const int cached = column.field_index_;
  if (cached >= 0 && cached < static_cast<int>(field_names_.size()) &&
      data::SameName(field_names_[static_cast<std::size_t>(cached)], column.DataBinding.FieldName))
    return cached;
  return column.field_index_ = FieldIndex(column.DataBinding.FieldName);
}

rtl::Variant TcxGridDataController::Value(int recordIndex, int field) const {
  if (field < 0 || recordIndex < 0 || recordIndex >= RecordCount()) return rtl::Variant::Null();
  const auto f = static_cast<std::size_t>(field);
  if (auto w = written_.find({recordIndex, field}); w != written_.end()) return w->second.first;
  if (copied_) return copies_[static_cast<std::size_t>(recordIndex)].values[f];
  data::TDataSet* ds = FormatDataSet();
  return ds && f < fields_.size() ? ds->RowValue(rows_[static_cast<std::size_t>(recordIndex)], *fields_[f])
                                  : rtl::Variant::Null();
}

rtl::Variant TcxGridDataController::Values(int recordIndex, std::string_view fieldName) const {
  return Value(recordIndex, FieldIndex(fieldName));
}

rtl::Variant TcxGridDataController::Values(int recordIndex, const TcxGridDBColumn& column) const {
  return Value(recordIndex, ColumnField(column));
}

std::string TcxGridDataController::DisplayTexts(int recordIndex, const TcxGridDBColumn& column) const {
  const int field = ColumnField(column);
  if (field < 0 || recordIndex < 0 || recordIndex >= RecordCount()) return {};
  const auto f = static_cast<std::size_t>(field);
  const std::string& format = column.Properties.DisplayFormat;
  rtl::Variant v;
  if (!format.empty()) {
    v = Value(recordIndex, field);
    if (v.IsNumeric()) return rtl::FormatFloat(format, v.AsDouble());
    if (v.Type() == rtl::varDate) return rtl::FormatDateTime(format, v.AsDouble());
  }
  std::string text;
  if (auto w = written_.find({recordIndex, field}); w != written_.end()) {
    text = w->second.second;
  } else if (copied_) {
    text = copies_[static_cast<std::size_t>(recordIndex)].texts[f];
  } else if (data::TDataSet* ds = FormatDataSet(); ds && f < fields_.size()) {
    text = ds->RowDisplayText(rows_[static_cast<std::size_t>(recordIndex)], *fields_[f]);
  }
  // In a date editor a text that reads as a moment shows in the column's format.
  rtl::TDateTime moment = 0;
  if (!format.empty() && column.Properties.Kind == ekDateEdit && v.IsStr() && rtl::TryStrToDateTime(text, moment))
    return rtl::FormatDateTime(format, moment);
  return text;
}

void TcxGridDataController::SetValue(int recordIndex, std::string_view fieldName, const rtl::Variant& value) {
  const int f = FieldIndex(fieldName);
  if (f < 0 || recordIndex < 0 || recordIndex >= RecordCount()) return;
  written_[{recordIndex, f}] = {value, value.IsNull() || value.IsEmpty() ? std::string() : value.AsString()};
}

rtl::Variant TcxGridDataController::GetRecordId(int recordIndex) const {
  const std::vector<std::string> keys = data::SplitFieldNames(KeyFieldNames);
  if (keys.empty() || recordIndex < 0 || recordIndex >= RecordCount()) return rtl::Variant::Null();
  if (keys.size() == 1) return Values(recordIndex, keys[0]);
  std::string joined;
  for (std::size_t i = 0; i < keys.size(); ++i) joined += (i ? ";" : "") + rtl::VarToStr(Values(recordIndex, keys[i]));
  return rtl::Variant(joined);
}

int TcxGridDataController::FindRecordIndexByKey(const rtl::Variant& keyValue) const {
  if (KeyFieldNames.empty()) return -1;
  for (int r = 0; r < RecordCount(); ++r)
    if (Same(GetRecordId(r), keyValue)) return r;
  return -1;
}

bool TcxGridDataController::LocateByKey(const rtl::Variant& keyValue) {
  const int r = FindRecordIndexByKey(keyValue);
  if (r < 0) return false;
  SetFocusedRecordIndex(r);
  return focused_ == r;
}

TcxGridDBColumn* TcxGridDataController::GetItemByFieldName(std::string_view fieldName) const {
  for (TcxGridDBColumn* c : view_.columns_)
    if (rtl::SameText(c->DataBinding.FieldName, fieldName)) return c;
  return nullptr;
}

void TcxGridDataController::SetFocusedRecordIndex(int recordIndex) {
  data::TDataSet* ds = DataSet();
  if (!ds || recordIndex < 0 || recordIndex >= RecordCount() || recordIndex == focused_) return;
  ds->CheckBrowseMode();
  ds->SetRecNo(recordIndex + 1);
}

std::vector<int> TcxGridDataController::FilteredRecordIndexes() const {
  const TcxDataFilterCriteria& filter = pattern_ ? pattern_->filter_ : filter_;
  std::vector<int> out;
  for (int r = 0; r < RecordCount(); ++r)
    if (filter.Accepts(*this, r)) out.push_back(r);
  return out;
}

data::TDataSet* TcxGridDataController::FormatDataSet() const { return pattern_ ? pattern_->DataSet() : DataSet(); }

TcxGridDataController* TcxGridDataController::GetDetailDataController(int recordIndex) {
  TcxCustomGridTableView* detail = pattern_ ? nullptr : view_.DetailView();
  if (!detail || recordIndex < 0 || recordIndex >= RecordCount()) return nullptr;
  const auto at = static_cast<std::size_t>(recordIndex);
  if (at < details_.size() && details_[at]) return details_[at].get();
  TcxGridDataController& pattern = detail->DataController();
  std::unique_ptr<TcxGridDataController> read = pattern.ReadDetails(Values(recordIndex, pattern.MasterKeyFieldNames));
  if (recordIndex >= RecordCount()) return nullptr;  // a handler of the detail query changed the master
  details_.resize(static_cast<std::size_t>(RecordCount()));
  details_[at] = std::move(read);
  return details_[at].get();
}

std::unique_ptr<TcxGridDataController> TcxGridDataController::ReadDetails(const rtl::Variant& masterKey) {
  std::unique_ptr<TcxGridDataController> details(new TcxGridDataController(view_, this));
  details->field_names_ = field_names_;
  details->field_index_ = field_index_;
  details->fields_ = fields_;
  details->copied_ = copied_;
  if (masterKey.IsNull() || masterKey.IsEmpty()) return details;
  auto* query = dynamic_cast<data::TQuery*>(link_->DataSet());
  if (DataModeController.DetailInSQLMode && query) {
    BeginUpdate();  // the detail view reads the query once, afterwards
    try {
      query->Close();
      query->ParamByName(DetailKeyFieldNames).SetValue(masterKey);
      query->Open();
      // The query moves on to the next master: these records keep what they read.
      details->copied_ = true;
      details->field_names_.clear();
      details->fields_.clear();
      for (int i = 0; i < query->FieldCount(); ++i) details->field_names_.push_back(query->Fields(i).FieldName);
      details->IndexFieldNames();
      query->ForEachRecord([&] { details->copies_.push_back(ReadCopy(*query)); });
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return details;
  }
  if (const int key = FieldIndex(DetailKeyFieldNames); key >= 0)
    for (int r = 0; r < RecordCount(); ++r)
      if (Same(Value(r, key), masterKey)) {
        if (copied_) details->copies_.push_back(copies_[static_cast<std::size_t>(r)]);
        else details->rows_.push_back(rows_[static_cast<std::size_t>(r)]);
      }
  return details;
}

void TcxGridDataController::BeginUpdate() { ++lock_; }

void TcxGridDataController::EndUpdate() {
  if (lock_ == 0 || --lock_ > 0) return;
  if (dirty_) Changed();
}

void TcxGridDataController::Changed() {
  if (lock_ > 0) {
    dirty_ = true;
    return;
  }
  dirty_ = false;
  const bool reopened = reopened_;
  reopened_ = false;
  const int previous = focused_;
  Read();
  view_.DataRead(reopened, previous);
}

TcxGridDataController::Copy TcxGridDataController::ReadCopy(data::TDataSet& dataset) {
  Copy r;
  r.values.reserve(static_cast<std::size_t>(dataset.FieldCount()));
  r.texts.reserve(static_cast<std::size_t>(dataset.FieldCount()));
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    const data::TField& f = dataset.Fields(i);
    r.values.push_back(f.Value());
    r.texts.push_back(f.DisplayText());
  }
  return r;
}

void TcxGridDataController::TakeFields(data::TDataSet& dataset) {
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    fields_.push_back(&dataset.Fields(i));
    field_names_.push_back(dataset.Fields(i).FieldName);
  }
  IndexFieldNames();
}

void TcxGridDataController::IndexFieldNames() {
  field_index_.clear();
  for (std::size_t i = 0; i < field_names_.size(); ++i)
    field_index_.emplace(field_names_[i], static_cast<int>(i));  // a repeated name keeps its first place
  if (field_index_.size() != field_names_.size()) field_index_.clear();  // then names are searched in order
}

void TcxGridDataController::Read() {
  written_.clear();
  rows_.clear();
  copies_.clear();
  copied_ = false;
  field_names_.clear();
  field_index_.clear();
  fields_.clear();
  details_.clear();
  focused_ = -1;
  data::TDataSet* ds = DataSet();
  if (!ds) return;
  TakeFields(*ds);
  focused_ = ds->VisibleRows(rows_);
  if (ds->State() == data::dsInsert) {  // the new record shows where it will go
    const int at = std::clamp(ds->RecNo() < 0 ? focused_ + 1 : ds->RecNo() - 1, 0, RecordCount());
    rows_.insert(rows_.begin() + (focused_ < 0 ? RecordCount() : at), data::TDataSet::RowRef{});
    focused_ = focused_ < 0 ? RecordCount() - 1 : at;
  }
}

// ---- the table view ----------------------------------------------------------------------------

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* owner)
    : TComponent(owner), controller_(std::make_unique<TcxGridDataController>(*this)) {
  BuildRows();
}

TcxCustomGridTableView::~TcxCustomGridTableView() {
  for (TcxGridDBColumn* c : columns_) c->view_ = nullptr;
  columns_.clear();
  if (TcxCustomGridTableView* master = MasterView()) master->controller_->details_.clear();  // they are this view's
  if (grid_) grid_->ViewGone(this);
}

TcxGridDBColumn& TcxCustomGridTableView::Columns(int index) const {
  if (index < 0 || index >= ColumnCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *columns_[static_cast<std::size_t>(index)];
}

TcxGridDBColumn* TcxCustomGridTableView::NewColumn(std::string_view name) {
  return AddColumn(rtl::Create<TcxGridDBColumn>(this, name));
}

TcxGridDBColumn* TcxCustomGridTableView::AddColumn(TcxGridDBColumn* column) {
  column->view_ = this;
  columns_.push_back(column);
  return column;
}

void TcxCustomGridTableView::RemoveColumn(TcxGridDBColumn* column) {
  columns_.erase(std::remove(columns_.begin(), columns_.end(), column), columns_.end());
  selected_columns_.erase(std::remove(selected_columns_.begin(), selected_columns_.end(), column),
                          selected_columns_.end());
  if (focused_column_ == column) focused_column_ = nullptr;
  if (edit_column_ == column) DropEditor();
  if (grid_) grid_->ColumnGone(column);
  BuildRows();
}

std::vector<TcxGridDBColumn*> TcxCustomGridTableView::VisibleColumns() const {
  std::vector<TcxGridDBColumn*> out;
  for (TcxGridDBColumn* c : columns_)
    if (c->Visible) out.push_back(c);
  return out;
}

TcxGridDBColumn* TcxCustomGridTableView::ColumnByName(std::string_view name) const {
  for (TcxGridDBColumn* c : columns_)
    if (rtl::SameText(c->Name(), name)) return c;
  return controller_->GetItemByFieldName(name);
}

TcxCustomGridTableView* TcxCustomGridTableView::DetailView() const {
  const TcxGridLevel* level = grid_ ? grid_->LevelOf(this) : nullptr;
  for (int i = 0; level && i < level->Count(); ++i)
    if (const TcxGridLevel& child = level->Items(i); child.Visible && child.GridView()) return child.GridView();
  return nullptr;
}

TcxCustomGridTableView* TcxCustomGridTableView::MasterView() const {
  const TcxGridLevel* level = grid_ ? grid_->LevelOf(this) : nullptr;
  return level && level->Parent() ? level->Parent()->GridView() : nullptr;
}

std::vector<TcxGridDBColumn*> TcxCustomGridTableView::GroupedColumns() const {
  std::vector<TcxGridDBColumn*> out;
  for (TcxGridDBColumn* c : columns_)
    if (c->GroupIndex() >= 0) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->GroupIndex() < b->GroupIndex(); });
  return out;
}

// Rows: the groups are made fresh from the accepted records on every build; which of them
// are expanded is remembered by their value path.
void TcxCustomGridTableView::BuildRows() {
  const std::vector<TcxGridDBColumn*> grouped = GroupedColumns();
  root_ = std::make_unique<Group>();
  root_->level = -1;
  std::function<void(Group&, const std::vector<int>&, std::size_t)> partition =
      [&](Group& g, const std::vector<int>& records, std::size_t depth) {
        if (depth == grouped.size()) {
          g.records = records;
          return;
        }
        std::vector<std::pair<rtl::Variant, std::vector<int>>> parts;
        for (int r : records) {
          rtl::Variant v = controller_->Values(r, *grouped[depth]);
          auto at = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return Same(p.first, v); });
          if (at == parts.end()) parts.push_back({std::move(v), {r}});
          else at->second.push_back(r);
        }
        std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return Less(a.first, b.first); });
        for (auto& [value, members] : parts) {
          auto child = std::make_unique<Group>();
          child->parent = &g;
          child->path = g.path;
          child->path.push_back(value);
          child->level = static_cast<int>(depth);
          partition(*child, members, depth + 1);
          g.records.insert(g.records.end(), child->records.begin(), child->records.end());
          g.children.push_back(std::move(child));
        }
      };
  partition(*root_, controller_->FilteredRecordIndexes(), 0);
  rows_.clear();
  AddRows(*root_);
  row_of_record_.assign(static_cast<std::size_t>(std::max(0, controller_->RecordCount())), -1);
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (!rows_[i].group && rows_[i].record >= 0 && rows_[i].record < static_cast<int>(row_of_record_.size()))
      row_of_record_[static_cast<std::size_t>(rows_[i].record)] = static_cast<int>(i);
  top_row_ = std::clamp(top_row_, 0, std::max(0, RowCount() - 1));
}

void TcxCustomGridTableView::AddRows(Group& group) {
  if (group.children.empty()) {
    for (int r : group.records) rows_.push_back({nullptr, r, group.level + 1, &group});
    return;
  }
  for (auto& child : group.children) {
    rows_.push_back({child.get(), child->records.empty() ? -1 : child->records.front(), child->level, &group});
    if (IsExpanded(*child)) AddRows(*child);
  }
}

bool TcxCustomGridTableView::Inside(const Row& row, const Group* g) {
  for (const Group* at = row.in; at != nullptr; at = at->parent)
    if (at == g) return true;
  return false;
}

bool TcxCustomGridTableView::IsExpanded(const Group& group) const {
  return std::any_of(expanded_.begin(), expanded_.end(), [&](const auto& path) {
    return path.size() == group.path.size() && std::equal(path.begin(), path.end(), group.path.begin(), Same);
  });
}

void TcxCustomGridTableView::SetExpanded(const Group& group, bool expanded) {
  const bool now = IsExpanded(group);
  if (expanded && !now) expanded_.push_back(group.path);
  if (!expanded && now)
    expanded_.erase(std::remove_if(expanded_.begin(), expanded_.end(), [&](const auto& path) {
      return path.size() == group.path.size() && std::equal(path.begin(), path.end(), group.path.begin(), Same);
    }), expanded_.end());
}

TcxGridRowInfo TcxCustomGridTableView::Rows(int rowIndex) const {
  if (rowIndex < 0 || rowIndex >= RowCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(rowIndex) + ")");
  const Row& row = rows_[static_cast<std::size_t>(rowIndex)];
  TcxGridRowInfo info;
  info.Index = rowIndex;
  info.RecordIndex = row.record;
  info.Level = row.level;
  info.IsGroupRow = row.group != nullptr;
  if (row.group) {
    info.Expanded = IsExpanded(*row.group);
    info.GroupValue = row.group->path.back();
  } else {
    info.Expanded = IsRecordExpanded(row.record);
    info.Selected = IsRecordSelected(row.record);
    info.Focused = row.record == FocusedRecordIndex();
  }
  return info;
}

std::vector<int> TcxCustomGridTableView::GroupRecordIndexes(int rowIndex) const {
  if (rowIndex < 0 || rowIndex >= RowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(rowIndex)];
  return row.group ? row.group->records : std::vector<int>{row.record};
}

int TcxCustomGridTableView::RowIndexOfRecord(int recordIndex) const {
  if (recordIndex < 0 || recordIndex >= static_cast<int>(row_of_record_.size())) return -1;
  return row_of_record_[static_cast<std::size_t>(recordIndex)];
}

void TcxCustomGridTableView::Expand(int rowIndex, bool recursive) { SetRowExpanded(rowIndex, true, recursive); }

void TcxCustomGridTableView::Collapse(int rowIndex, bool recursive) { SetRowExpanded(rowIndex, false, recursive); }

void TcxCustomGridTableView::SetRowExpanded(int rowIndex, bool expanded, bool recursive) {
  if (rowIndex < 0 || rowIndex >= RowCount()) return;
  const Row row = rows_[static_cast<std::size_t>(rowIndex)];
  if (row.group) SetGroupExpanded(*row.group, expanded, recursive);
  else SetRecordExpanded(row.record, expanded);
}

// Groups first, then the master records inside (reading details may run handlers).
void TcxCustomGridTableView::SetGroupExpanded(const Group& group, bool expanded, bool recursive) {
  std::vector<int> records;
  std::function<void(const Group&)> set = [&](const Group& g) {
    if (&g != root_.get()) SetExpanded(g, expanded);
    if (!recursive) return;
    for (const auto& c : g.children) set(*c);
    if (g.children.empty()) records.insert(records.end(), g.records.begin(), g.records.end());
  };
  set(group);
  BuildRows();
  if (DetailView())
    for (int r : records) SetRecordExpanded(r, expanded);
}

void TcxCustomGridTableView::FullExpand() { SetGroupExpanded(*root_, true, true); }

void TcxCustomGridTableView::FullCollapse() {
  expanded_.clear();
  expanded_records_.clear();
  BuildRows();
}

rtl::Variant TcxCustomGridTableView::ExpandKey(int recordIndex) const {
  return controller_->KeyFieldNames.empty() ? rtl::Variant(recordIndex) : controller_->GetRecordId(recordIndex);
}

bool TcxCustomGridTableView::IsRecordExpanded(int recordIndex) const {
  if (expanded_records_.empty() || recordIndex < 0 || recordIndex >= controller_->RecordCount()) return false;
  const rtl::Variant key = ExpandKey(recordIndex);
  return std::any_of(expanded_records_.begin(), expanded_records_.end(),
                     [&](const rtl::Variant& k) { return Same(k, key); });
}

void TcxCustomGridTableView::SetRecordExpanded(int recordIndex, bool expanded) {
  if (!DetailView() || recordIndex < 0 || recordIndex >= controller_->RecordCount()) return;
  // The details are read first: a row whose details fail does not expand.
  if (expanded && !controller_->GetDetailDataController(recordIndex)) return;
  if (recordIndex >= controller_->RecordCount()) return;
  const bool now = IsRecordExpanded(recordIndex);
  const rtl::Variant key = ExpandKey(recordIndex);
  if (expanded && !now) expanded_records_.push_back(key);
  if (!expanded && now)
    expanded_records_.erase(std::remove_if(expanded_records_.begin(), expanded_records_.end(),
                                           [&](const rtl::Variant& k) { return Same(k, key); }),
                            expanded_records_.end());
}

int TcxGridViewData::RowCount() const { return view_.RowCount(); }

TcxGridRowInfo TcxGridViewData::Rows(int rowIndex) const { return view_.Rows(rowIndex); }

void TcxGridViewData::Expand(bool recursive) { view_.SetTopExpanded(true, recursive); }

void TcxGridViewData::Collapse(bool recursive) { view_.SetTopExpanded(false, recursive); }

void TcxCustomGridTableView::SetTopExpanded(bool expanded, bool recursive) {
  if (recursive || root_->children.empty()) {
    SetGroupExpanded(*root_, expanded, true);
    return;
  }
  for (const auto& g : root_->children) SetExpanded(*g, expanded);
  BuildRows();
}

int TcxCustomGridTableView::FocusedRowIndex() const { return RowIndexOfRecord(FocusedRecordIndex()); }

bool TcxCustomGridTableView::AllowFocus(int recordIndex) {
  bool allow = true;
  if (OnCanFocusRecord && recordIndex >= 0 && recordIndex != FocusedRecordIndex())
    OnCanFocusRecord(this, recordIndex, allow);
  return allow;
}

void TcxCustomGridTableView::SetFocusedRecordIndex(int recordIndex) {
  if (AllowFocus(recordIndex)) controller_->SetFocusedRecordIndex(recordIndex);
}

void TcxCustomGridTableView::SetFocusedRowIndex(int rowIndex) {
  if (rowIndex < 0 || rowIndex >= RowCount() || rows_[static_cast<std::size_t>(rowIndex)].group) return;
  SetFocusedRecordIndex(rows_[static_cast<std::size_t>(rowIndex)].record);
}

void TcxCustomGridTableView::SetFocusedColumn(TcxGridDBColumn* column) {
  if (column && (column->view_ != this || !column->Visible || !column->Options.Focusing)) return;
  if (column != focused_column_) PostEditor();
  TcxGridDBColumn* previous = std::exchange(focused_column_, column);
  if (previous != column && OnFocusedItemChanged) OnFocusedItemChanged(this, previous, column);
}

std::vector<int> TcxCustomGridTableView::SelectedRecords() const {
  if (OptionsSelection.MultiSelect) return selected_;
  if (FocusedRowIndex() < 0) return {};
  return {FocusedRecordIndex()};
}

bool TcxCustomGridTableView::IsRecordSelected(int recordIndex) const {
  if (!OptionsSelection.MultiSelect) return recordIndex >= 0 && recordIndex == FocusedRecordIndex();
  return std::find(selected_.begin(), selected_.end(), recordIndex) != selected_.end();
}

void TcxCustomGridTableView::SelectRow(int rowIndex, bool selected) {
  if (rowIndex < 0 || rowIndex >= RowCount() || rows_[static_cast<std::size_t>(rowIndex)].group) return;
  const int record = rows_[static_cast<std::size_t>(rowIndex)].record;
  if (!OptionsSelection.MultiSelect) {
    if (selected) SetFocusedRecordIndex(record);
    return;
  }
  const bool now = IsRecordSelected(record);
  if (selected && !now) selected_.push_back(record);
  if (!selected && now) selected_.erase(std::find(selected_.begin(), selected_.end(), record));
}

void TcxCustomGridTableView::SelectAll() {
  if (!OptionsSelection.MultiSelect) return;
  selected_.clear();
  for (const Row& row : rows_)
    if (!row.group) selected_.push_back(row.record);
}

void TcxCustomGridTableView::ClearSelection() {
  selected_.clear();
  selected_columns_.clear();
}

void TcxCustomGridTableView::SelectColumns(int fromIndex, int toIndex) {
  const std::vector<TcxGridDBColumn*> shown = VisibleColumns();
  selected_columns_.clear();
  for (int i = std::max(0, std::min(fromIndex, toIndex)); i <= std::max(fromIndex, toIndex); ++i)
    if (i < static_cast<int>(shown.size())) selected_columns_.push_back(shown[static_cast<std::size_t>(i)]);
}

void TcxCustomGridTableView::SetTopRowIndex(int rowIndex) {
  top_row_ = std::clamp(rowIndex, 0, std::max(0, RowCount() - 1));
}

void TcxCustomGridTableView::FocusChanged(int previous, bool notify) {
  if (notify && previous != FocusedRecordIndex() && OnFocusedRecordChanged)
    OnFocusedRecordChanged(this, previous, FocusedRecordIndex(), false);
}

void TcxCustomGridTableView::DataRead(bool reopened, int previous) {
  if (reopened) {
    expanded_.clear();
    expanded_records_.clear();
    selected_.clear();
    top_row_ = 0;
  } else {
    selected_.erase(std::remove_if(selected_.begin(), selected_.end(),
                                   [&](int r) { return r >= controller_->RecordCount(); }),
                    selected_.end());
  }
  BuildRows();
  // Split details follow the detail dataset; queried ones stay until the master reads again.
  if (TcxCustomGridTableView* master = MasterView(); master && !controller_->DataModeController.DetailInSQLMode)
    master->controller_->details_.clear();
  FocusChanged(previous, true);
  if (OnDataChanged) OnDataChanged(this);
}

void TcxCustomGridTableView::FilterChanged() {
  if (controller_->Locked()) {
    controller_->dirty_ = true;
    return;
  }
  BuildRows();
  const int focused = FocusedRecordIndex();
  if (focused >= 0 && !controller_->Filter().Accepts(focused)) SetFocusedRowIndex(NextDataRow(-1, 1));
}

int TcxCustomGridTableView::NextDataRow(int from, int step) const {
  for (int i = from + step; i >= 0 && i < RowCount(); i += step)
    if (!rows_[static_cast<std::size_t>(i)].group) return i;
  return -1;
}

TcxGridTableDataCellViewInfo TcxCustomGridTableView::CellInfo(int recordIndex, TcxGridDBColumn* column) const {
  TcxGridTableDataCellViewInfo info;
  info.GridView = const_cast<TcxCustomGridTableView*>(this);
  info.RecordIndex = recordIndex;
  info.Item = column;
  info.Selected = IsRecordSelected(recordIndex);
  info.Focused = recordIndex == FocusedRecordIndex();
  if (column) {
    info.Value = controller_->Values(recordIndex, *column);
    info.Text = controller_->DisplayTexts(recordIndex, *column);
  }
  return info;
}

// ---- user actions ------------------------------------------------------------------------------

void TcxCustomGridTableView::MoveFocus(int rowIndex, TShiftState shift) {
  if (rowIndex < 0) return;
  if (!rows_[static_cast<std::size_t>(rowIndex)].group && !AllowFocus(rows_[static_cast<std::size_t>(rowIndex)].record))
    return;
  SetFocusedRowIndex(rowIndex);
  if (!OptionsSelection.MultiSelect) return;
  const int record = rows_[static_cast<std::size_t>(rowIndex)].record;
  if (shift.Contains(ssShift) && anchor_row_ >= 0) {
    selected_.clear();
    const int lo = std::min(anchor_row_, rowIndex), hi = std::max(anchor_row_, rowIndex);
    for (int i = lo; i <= hi && i < RowCount(); ++i)
      if (!rows_[static_cast<std::size_t>(i)].group) selected_.push_back(rows_[static_cast<std::size_t>(i)].record);
    return;
  }
  anchor_row_ = rowIndex;
  if (shift.Contains(ssCtrl)) {
    SelectRow(rowIndex, !IsRecordSelected(record));
    return;
  }
  selected_.assign(1, record);
}

void TcxCustomGridTableView::CellClick(int rowIndex, TcxGridDBColumn* column, TShiftState shift) {
  if (rowIndex < 0 || rowIndex >= RowCount()) return;
  if (const Group* g = rows_[static_cast<std::size_t>(rowIndex)].group) {
    IsExpanded(*g) ? Collapse(rowIndex) : Expand(rowIndex);
    return;
  }
  SetFocusedColumn(column);
  MoveFocus(rowIndex, shift);
  const int record = rows_[static_cast<std::size_t>(rowIndex)].record;
  bool handled = false;
  if (OnCellClick) OnCellClick(this, CellInfo(record, column), shift, handled);
  if (!handled && column && column->Properties.Kind == ekCheckBox && FocusedRecordIndex() == record)
    ToggleCheckBox(*column);
  if (!handled && column && column->Properties.Kind == ekHyperLink && FocusedRecordIndex() == record &&
      column->Properties.OnStartClick)
    column->Properties.OnStartClick(column);
}

void TcxCustomGridTableView::CellDblClick(int rowIndex, TcxGridDBColumn* column, TShiftState shift) {
  if (rowIndex < 0 || rowIndex >= RowCount() || rows_[static_cast<std::size_t>(rowIndex)].group) return;
  bool handled = false;
  if (OnCellDblClick) OnCellDblClick(this, CellInfo(rows_[static_cast<std::size_t>(rowIndex)].record, column), shift, handled);
  if (!handled && OnDblClick) OnDblClick(this);
}

void TcxCustomGridTableView::MouseMove(int rowIndex, TcxGridDBColumn* column, int X, int Y) {
  TcxGridHitInfo hit;
  if (rowIndex >= 0 && rowIndex < RowCount() && !rows_[static_cast<std::size_t>(rowIndex)].group && column) {
    hit.DataCell = true;
    hit.RecordIndex = rows_[static_cast<std::size_t>(rowIndex)].record;
    hit.Column = column;
  }
  if (OnMouseMove) OnMouseMove(this, hit, X, Y);
}

void TcxCustomGridTableView::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TcxHintStyleController::ShowHint(int X, int Y, std::string text) {
  showing_ = true;
  text_ = std::move(text);
  x_ = X;
  y_ = Y;
  ++shows_;
}

void TcxHintStyleController::HideHint() {
  showing_ = false;
  text_.clear();
}

bool TcxCustomGridTableView::ToggleCheckBox(TcxGridDBColumn& column) {
  data::TField* field = column.Field();
  data::TDataSet* ds = controller_->DataSet();
  if (column.Properties.Kind != ekCheckBox || !OptionsData.Editing || !column.Options.Editing ||
      column.Properties.ReadOnly || !field || field->ReadOnly || !ds || FocusedRecordIndex() < 0)
    return false;
  const bool checked = rtl::VarToStr(field->Value()) == rtl::VarToStr(column.Properties.ValueChecked);
  if (ds->State() == data::dsBrowse) ds->Edit();
  if (column.Properties.OnChange) column.Properties.OnChange(&column);
  field->SetAsVariant(checked ? column.Properties.ValueUnchecked : column.Properties.ValueChecked);
  if (column.Properties.ImmediatePost) ds->Post();
  if (column.Properties.OnEditValueChanged) column.Properties.OnEditValueChanged(&column);
  return true;
}

bool TcxCustomGridTableView::CanEditColumn(const TcxGridDBColumn& column) const {
  const data::TField* field = column.Field();
  const data::TDataSet* ds = controller_->DataSet();
  return column.view_ == this && OptionsData.Editing && column.Options.Editing && !column.Properties.ReadOnly &&
         field && field->CanModify() && ds && ds->CanModify();
}

bool TcxCustomGridTableView::EditCell(TcxGridDBColumn& column, const std::string& text) {
  data::TDataSet* ds = controller_->DataSet();
  if (!CanEditColumn(column) || FocusedRecordIndex() < 0) return false;
  if (ds->State() == data::dsBrowse) ds->Edit();
  rtl::Variant value(text);
  if (column.Properties.OnValidate) {
    std::string error_text;
    bool error = false;
    column.Properties.OnValidate(&column, value, error_text, error);
    if (error) throw rtl::Exception(error_text.empty() ? "Invalid value" : error_text);
  }
  column.Field()->SetText(rtl::VarToStr(value));
  if (column.Properties.OnEditValueChanged) column.Properties.OnEditValueChanged(&column);
  return true;
}

void TcxCustomGridTableView::PostEditor() {
  if (!editing_) return;
  TcxGridDBColumn* column = edit_column_;
  std::string text = std::exchange(edit_text_, {});
  editing_ = false;
  edit_column_ = nullptr;
  try {
    EditCell(*column, text);
  } catch (...) {
    // The refused value stays in the editor for the user to mend.
    editing_ = true;
    edit_column_ = column;
    edit_text_ = std::move(text);
    throw;
  }
}

void TcxCustomGridTableView::DropEditor() {
  editing_ = false;
  edit_column_ = nullptr;
  edit_text_.clear();
}

bool TcxCustomGridTableView::EditorKeyPress(char32_t key) {
  if (key < 0x20) return false;
  if (!editing_) {
    TcxGridDBColumn* column = focused_column_;
    if (!column || column->Properties.Kind == ekCheckBox || !CanEditColumn(*column) || FocusedRecordIndex() < 0)
      return false;
    data::TDataSet* ds = controller_->DataSet();
    if (ds->State() == data::dsBrowse) ds->Edit();
    editing_ = true;
    edit_column_ = column;
    edit_text_.clear();
  }
  edit_text_ += utf8::Encode(key);
  return true;
}

bool TcxCustomGridTableView::ClickCellButton(TcxGridDBColumn& column) {
  if (column.Properties.Kind != ekButtonEdit || !CanEditColumn(column) || FocusedRecordIndex() < 0) return false;
  if (column.Properties.OnButtonClick) column.Properties.OnButtonClick(&column, 0);
  return true;
}

bool TcxCustomGridTableView::NewItemRowClick() {
  data::TDataSet* ds = controller_->DataSet();
  if (!OptionsView.NewItemRow || !OptionsData.Inserting || !ds || !ds->CanModify()) return false;
  ds->Append();
  const std::vector<TcxGridDBColumn*> shown = VisibleColumns();
  if (!shown.empty()) SetFocusedColumn(shown.front());
  return true;
}

void TcxCustomGridTableView::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TcxCustomGridTableView::KeyUp(Word& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

bool TcxCustomGridTableView::HandleKey(Word key, TShiftState shift) {
  const int row = FocusedRowIndex();
  const std::vector<TcxGridDBColumn*> shown = VisibleColumns();
  auto col_at = std::find(shown.begin(), shown.end(), focused_column_);
  const int col = col_at == shown.end() ? -1 : static_cast<int>(col_at - shown.begin());
  const auto step_rows = [&](int distance) {
    int target = row;
    for (int i = 0; i < std::abs(distance); ++i) {
      const int next = NextDataRow(target, distance > 0 ? 1 : -1);
      if (next < 0) break;
      target = next;
    }
    MoveFocus(target < 0 ? NextDataRow(-1, 1) : target, shift);
  };
  switch (key) {
    case VK_DOWN: step_rows(1); return true;
    case VK_UP: step_rows(-1); return true;
    case VK_NEXT: step_rows(10); return true;
    case VK_PRIOR: step_rows(-10); return true;
    case VK_HOME:
    case VK_END:
      if (shift.Contains(ssCtrl)) MoveFocus(key == VK_HOME ? NextDataRow(-1, 1) : NextDataRow(RowCount(), -1), shift);
      else if (!shown.empty()) SetFocusedColumn(key == VK_HOME ? shown.front() : shown.back());
      return true;
    case VK_LEFT:
    case VK_RIGHT: {
      const int next = col + (key == VK_RIGHT ? 1 : -1);
      if (next >= 0 && next < static_cast<int>(shown.size())) SetFocusedColumn(shown[static_cast<std::size_t>(next)]);
      return true;
    }
    case VK_SPACE:
      if (focused_column_ && focused_column_->Properties.Kind == ekCheckBox) {
        ToggleCheckBox(*focused_column_);
        return true;
      }
      return false;
    case VK_RETURN:
      if (!OptionsBehavior.GoToNextCellOnEnter || shown.empty()) return false;
      if (col + 1 < static_cast<int>(shown.size())) {
        SetFocusedColumn(shown[static_cast<std::size_t>(col + 1)]);
      } else if (const int next = NextDataRow(row, 1); next >= 0) {
        SetFocusedColumn(shown.front());
        MoveFocus(next, {});
      }
      return true;
    case 'A':
      if (shift.Contains(ssCtrl) && OptionsSelection.MultiSelect) {
        SelectAll();
        return true;
      }
      return false;
    default: return false;
  }
}

// ---- drawing and rendering ---------------------------------------------------------------------

bool TcxCustomGridTableView::Styled() const {
  for (const TcxStyle* style : {&Styles.ContentOdd, &Styles.ContentEven})
    if (style->Color != clDefault || style->TextColor != clDefault) return true;
  return Styles.Content != nullptr || Styles.Selection != nullptr || Styles.OnGetContentStyle != nullptr;
}

namespace {
void Apply(const TcxStyle* style, TcxCanvas& canvas) {
  if (style == nullptr) return;
  if (style->Color != clDefault) canvas.Brush.Color = style->Color;
  if (style->TextColor != clDefault) canvas.Font.Color = style->TextColor;
  if (style->Bold) canvas.Font.Style.Include(fsBold);
}
}  // namespace

const TcxStyle* TcxCustomGridTableView::ContentStyle(int recordIndex, TcxGridDBColumn* column) {
  const TcxStyle* style = nullptr;
  if (Styles.OnGetContentStyle) Styles.OnGetContentStyle(this, recordIndex, column, style);
  return style;
}

TcxCanvas TcxCustomGridTableView::CellColors(int recordIndex, TcxGridDBColumn& column) {
  TcxCanvas canvas;
  Apply(Styles.Content, canvas);
  const int row = RowIndexOfRecord(recordIndex);
  Apply((row >= 0 ? row : recordIndex) % 2 != 0 ? &Styles.ContentOdd : &Styles.ContentEven, canvas);
  Apply(&column.Styles.Content, canvas);
  Apply(ContentStyle(recordIndex, &column), canvas);
  if (IsRecordSelected(recordIndex)) {
    if (Styles.Inactive != nullptr && grid_ != nullptr && !grid_->Focused()) {
      Apply(Styles.Inactive, canvas);
    } else if (Styles.Selection != nullptr) {
      Apply(Styles.Selection, canvas);
    } else {
      canvas.Font.Color = clHighlightText;
      canvas.Brush.Color = clHighlight;
    }
  }
  bool done = false;
  if (OnCustomDrawCell) OnCustomDrawCell(this, canvas, CellInfo(recordIndex, &column), done);
  return canvas;
}

std::string TcxCustomGridTableView::CellText(int recordIndex, TcxGridDBColumn& column) const {
  return CellText(*controller_, recordIndex, column);
}

std::string TcxCustomGridTableView::CellText(const TcxGridDataController& records, int recordIndex,
                                             TcxGridDBColumn& column) const {
  if (editing_ && &column == edit_column_ && &records == controller_.get() && recordIndex == FocusedRecordIndex())
    return edit_text_;
  if (column.Properties.Kind != ekCheckBox) return records.DisplayTexts(recordIndex, column);
  const std::string v = rtl::VarToStr(records.Values(recordIndex, column));
  if (v == rtl::VarToStr(column.Properties.ValueChecked)) return "[x]";
  if (v == rtl::VarToStr(column.Properties.ValueUnchecked)) return "[ ]";
  if (v.empty() && column.Properties.NullStyle == nssUnchecked) return "[ ]";
  return "[?]";
}

std::string TcxCustomGridTableView::RowLine(const TcxGridRowInfo& row, const std::vector<TcxGridDBColumn*>& shown) {
  const std::string indent(static_cast<std::size_t>(2 * row.Level), ' ');
  if (row.IsGroupRow) {
    const std::vector<TcxGridDBColumn*> grouped = GroupedColumns();
    TcxGridDBColumn* by = grouped[static_cast<std::size_t>(row.Level)];
    return "   " + indent + (row.Expanded ? "- " : "+ ") + (by->Caption.empty() ? by->DataBinding.FieldName : by->Caption) +
           ": " + CellText(row.RecordIndex, *by) + " (" + std::to_string(GroupRecordIndexes(row.Index).size()) + ")";
  }
  std::vector<std::string> cells;
  std::string colours;
  // Colours show where they differ from the view's content style.
  TcxCanvas plain;
  Apply(Styles.Content, plain);
  const bool coloured = OnCustomDrawCell || Styled();
  for (TcxGridDBColumn* c : shown) {
    cells.push_back(CellText(row.RecordIndex, *c));
    if (coloured && colours.empty()) {
      const TcxCanvas drawn = CellColors(row.RecordIndex, *c);
      if (drawn.Font.Color != plain.Font.Color || drawn.Brush.Color != plain.Brush.Color)
        colours = " {" + ColorToString(drawn.Font.Color) + " on " + ColorToString(drawn.Brush.Color) + "}";
    }
  }
  const std::string mark = std::string(row.Focused ? ">" : " ") + (OptionsSelection.MultiSelect && row.Selected ? "*" : " ");
  return mark + " " + indent + Cells(cells) + colours;
}

std::vector<TcxGridDBColumn*> TcxCustomGridTableView::ChosenColumns(const std::vector<std::string>& columns) const {
  if (columns.empty()) return VisibleColumns();
  std::vector<TcxGridDBColumn*> chosen;
  for (const std::string& name : columns) {
    TcxGridDBColumn* found = ColumnByName(name);
    for (TcxGridDBColumn* c : columns_)
      if (found == nullptr && rtl::AnsiSameText(c->Caption, name)) found = c;
    if (found == nullptr) throw FrontEndError(Name() + " has no column " + name);
    chosen.push_back(found);
  }
  return chosen;
}

void TcxCustomGridTableView::RenderLines(std::vector<std::string>& lines, const std::vector<std::string>& columns) {
  const std::vector<TcxGridDBColumn*> shown = ChosenColumns(columns);
  const std::string pad(static_cast<std::size_t>(2 * GroupedColumns().size()), ' ');
  if (OptionsView.Header) {
    std::vector<std::string> captions;
    for (TcxGridDBColumn* c : shown) captions.push_back(c->Caption);
    lines.push_back("   " + pad + Cells(captions));
  }
  if (OptionsView.NewItemRow) lines.push_back(" * " + pad + OptionsView.NewItemRowInfoText);
  TcxCustomGridTableView* detail = DetailView();
  for (int i = 0; i < RowCount(); ++i) {
    const TcxGridRowInfo row = Rows(i);
    lines.push_back(RowLine(row, shown));
    if (detail && !row.IsGroupRow && row.Expanded)
      if (TcxGridDataController* records = controller_->GetDetailDataController(row.RecordIndex))
        detail->RenderDetails(*records, "       " + std::string(static_cast<std::size_t>(2 * row.Level), ' '), lines);
    RenderGroupFooters(i, lines);
  }
  if (OptionsView.Footer) lines.push_back("=  " + pad + Cells(FooterCells(*controller_, shown)));
}

std::vector<std::string> TcxCustomGridTableView::GroupFooterCells(const Group& group,
                                                                  const std::vector<TcxGridDBColumn*>& shown) const {
  std::vector<std::string> footer(shown.size());
  const TcxDataSummary& summary = controller_->summary_;
  for (int i = 0; i < summary.GroupSummaryCount(); ++i) {
    auto at = std::find(shown.begin(), shown.end(), summary.GroupSummaryItems(i).Column);
    if (at == shown.end()) continue;
    std::string& cell = footer[static_cast<std::size_t>(at - shown.begin())];
    cell += (cell.empty() ? "" : " ") + summary.GroupSummaryTexts(group.records, i);
  }
  return footer;
}

std::vector<std::string> TcxCustomGridTableView::GroupFooterCells(int rowIndex) const {
  if (rowIndex < 0 || rowIndex >= RowCount() || !rows_[static_cast<std::size_t>(rowIndex)].group) return {};
  return GroupFooterCells(*rows_[static_cast<std::size_t>(rowIndex)].group, VisibleColumns());
}

// After row i: the footers of the groups that end there, innermost first. A collapsed group
// ends at its own row.
std::vector<TcxGridGroupFooter> TcxCustomGridTableView::GroupFootersAfter(int rowIndex) const {
  std::vector<TcxGridGroupFooter> out;
  if (OptionsView.GroupFooters == gfInvisible || controller_->summary_.GroupSummaryCount() == 0 || rowIndex < 0 ||
      rowIndex >= RowCount())
    return out;
  const std::vector<TcxGridDBColumn*> shown = VisibleColumns();
  const Row& row = rows_[static_cast<std::size_t>(rowIndex)];
  const Row* next = rowIndex + 1 < RowCount() ? &rows_[static_cast<std::size_t>(rowIndex + 1)] : nullptr;
  auto footer = [&](const Group& g) { out.push_back({g.level, GroupFooterCells(g, shown)}); };
  if (row.group && !IsExpanded(*row.group) && OptionsView.GroupFooters == gfAlwaysVisible) footer(*row.group);
  if (row.group && IsExpanded(*row.group)) return out;
  for (const Group* g = row.in; g != nullptr && g != root_.get(); g = g->parent) {
    if (next && Inside(*next, g)) break;
    footer(*g);
  }
  return out;
}

void TcxCustomGridTableView::RenderGroupFooters(int rowIndex, std::vector<std::string>& lines) const {
  for (const TcxGridGroupFooter& f : GroupFootersAfter(rowIndex))
    lines.push_back("   " + std::string(static_cast<std::size_t>(2 * f.Level), ' ') + "= " + Cells(f.Cells));
}

std::vector<std::string> TcxCustomGridTableView::FooterCells(TcxGridDataController& records,
                                                             const std::vector<TcxGridDBColumn*>& shown) const {
  std::vector<std::string> footer(shown.size());
  TcxDataSummary& summary = records.Summary();
  for (int i = 0; i < summary.FooterSummaryCount(); ++i) {
    auto at = std::find(shown.begin(), shown.end(), summary.FooterSummaryItems(i).Column);
    if (at == shown.end()) continue;
    std::string& cell = footer[static_cast<std::size_t>(at - shown.begin())];
    cell += (cell.empty() ? "" : " ") + summary.FooterSummaryTexts(i);
  }
  return footer;
}

void TcxCustomGridTableView::RenderDetails(TcxGridDataController& records, const std::string& indent,
                                           std::vector<std::string>& lines) {
  const std::vector<TcxGridDBColumn*> shown = VisibleColumns();
  if (OptionsView.Header) {
    std::vector<std::string> captions;
    for (TcxGridDBColumn* c : shown) captions.push_back(c->Caption);
    lines.push_back(indent + Cells(captions));
  }
  for (int r : records.FilteredRecordIndexes()) {
    std::vector<std::string> cells;
    for (TcxGridDBColumn* c : shown) cells.push_back(CellText(records, r, *c));
    lines.push_back(indent + Cells(cells));
  }
  if (OptionsView.Footer) lines.push_back(indent.substr(0, indent.size() - 2) + "= " + Cells(FooterCells(records, shown)));
}

// ---- banded view -------------------------------------------------------------------------------

TcxGridBand& TcxGridDBBandedTableView::Bands(int index) {
  if (index < 0 || index >= BandCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *bands_[static_cast<std::size_t>(index)];
}

TcxGridBand& TcxGridDBBandedTableView::AddBand(std::string caption) {
  bands_.push_back(std::make_unique<TcxGridBand>());
  bands_.back()->Caption = std::move(caption);
  return *bands_.back();
}

TcxGridDBColumn* TcxGridDBBandedTableView::NewColumn(std::string_view name) {
  return AddColumn(rtl::Create<TcxGridDBBandedColumn>(this, name));
}

TcxGridDBBandedColumn* TcxGridDBBandedTableView::CreateColumn(std::string_view name, int bandIndex) {
  auto* column = static_cast<TcxGridDBBandedColumn*>(NewColumn(name));
  column->Position.BandIndex = bandIndex;
  return column;
}

TcxGridDBBandedColumn& TcxGridDBBandedTableView::Columns(int index) const {
  return static_cast<TcxGridDBBandedColumn&>(TcxGridDBTableView::Columns(index));
}

std::vector<int> TcxGridDBBandedTableView::BandOrder() const {
  std::vector<int> order;
  for (TcxGridBandFixedKind kind : {fkLeft, fkNone, fkRight})
    for (int b = 0; b < BandCount(); ++b)
      if (bands_[static_cast<std::size_t>(b)]->Visible && bands_[static_cast<std::size_t>(b)]->FixedKind == kind)
        order.push_back(b);
  return order;
}

std::vector<TcxGridDBColumn*> TcxGridDBBandedTableView::VisibleColumns() const {
  std::vector<TcxGridDBColumn*> out;
  for (int b : BandOrder()) {
    std::vector<TcxGridDBBandedColumn*> in_band;
    for (int i = 0; i < ColumnCount(); ++i)
      if (TcxGridDBBandedColumn& c = Columns(i); c.Visible && c.Position.BandIndex == b) in_band.push_back(&c);
    std::stable_sort(in_band.begin(), in_band.end(), [](auto* x, auto* y) {
      return (x->Position.ColIndex >= 0 ? x->Position.ColIndex : x->Index()) <
             (y->Position.ColIndex >= 0 ? y->Position.ColIndex : y->Index());
    });
    out.insert(out.end(), in_band.begin(), in_band.end());
  }
  return out;
}

void TcxGridDBBandedTableView::RenderLines(std::vector<std::string>& lines, const std::vector<std::string>& columns) {
  std::vector<std::string> bands;
  int last = -1;
  for (TcxGridDBColumn* c : ChosenColumns(columns)) {
    const int b = static_cast<TcxGridDBBandedColumn*>(c)->Position.BandIndex;
    bands.push_back(b != last ? bands_[static_cast<std::size_t>(b)]->Caption : std::string());
    last = b;
  }
  lines.push_back("   " + std::string(2 * GroupedColumns().size(), ' ') + Cells(bands));
  TcxGridDBTableView::RenderLines(lines, columns);
}

// ---- grid control ------------------------------------------------------------------------------

TcxGrid::TcxGrid(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Color = clWindow;
}

TcxGrid::~TcxGrid() {
  for (TComponent* c : ComponentList())
    if (auto* view = dynamic_cast<TcxCustomGridTableView*>(c)) view->grid_ = nullptr;
}

void TcxGrid::ViewGone(TcxCustomGridTableView* view) {
  std::function<void(std::vector<std::unique_ptr<TcxGridLevel>>&)> clear = [&](auto& levels) {
    for (auto& level : levels) {
      if (level->view_ == view) level->view_ = nullptr;
      clear(level->children_);
    }
  };
  clear(levels_);
}

TcxGridLevel* TcxGrid::LevelOf(const TcxCustomGridTableView* view) const {
  std::function<TcxGridLevel*(const std::vector<std::unique_ptr<TcxGridLevel>>&)> find =
      [&](const auto& levels) -> TcxGridLevel* {
    for (const auto& level : levels) {
      if (level->view_ == view) return level.get();
      if (TcxGridLevel* inside = find(level->children_)) return inside;
    }
    return nullptr;
  };
  return view ? find(levels_) : nullptr;
}

TcxGridLevel& TcxGridLevel::Items(int index) const {
  if (index < 0 || index >= Count()) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *children_[static_cast<std::size_t>(index)];
}

void TcxGrid::ColumnGone(TcxGridDBColumn* column) {
  if (hit_column_ == column) hit_column_ = nullptr;
  if (last_column_ == column) last_column_ = nullptr;
}

TcxGridLevel& TcxGrid::Levels(int index) const {
  if (index < 0 || index >= LevelCount())
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *levels_[static_cast<std::size_t>(index)];
}

TcxGridLevel& TcxGrid::AddLevel(TcxCustomGridTableView* view, std::string name, TcxGridLevel* parent) {
  auto& list = parent ? parent->children_ : levels_;
  list.push_back(std::make_unique<TcxGridLevel>());
  TcxGridLevel& level = *list.back();
  level.Name = std::move(name);
  level.view_ = view;
  level.parent_ = parent;
  if (!active_ && !parent) active_ = &level;
  return level;
}

void TcxGrid::SetActiveLevel(TcxGridLevel* level) { active_ = level; }

void TcxGrid::SetHitExpand(int rowIndex, bool expanded) {
  hit_ = expanded ? Hit::Expand : Hit::Collapse;
  hit_row_ = rowIndex;
  hit_column_ = nullptr;
}

void TcxGrid::SetHitCell(int rowIndex, TcxGridDBColumn* column, TShiftState shift) {
  hit_ = Hit::Cell;
  hit_row_ = rowIndex;
  hit_column_ = column;
  hit_shift_ = shift;
}

void TcxGrid::KeyDown(Word& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key != 0)
    if (TcxCustomGridTableView* view = FocusedView()) view->KeyDown(key, shift);
}

void TcxGrid::KeyUp(Word& key, TShiftState shift) {
  TWinControl::KeyUp(key, shift);
  if (key != 0)
    if (TcxCustomGridTableView* view = FocusedView()) view->KeyUp(key, shift);
}

void TcxGrid::EndUpdate() {
  if (update_lock_ > 0) --update_lock_;
}

void TcxGrid::Redraw(bool, bool) { ++redraws_; }

void TcxGrid::DefaultKeyDown(Word key, TShiftState shift) {
  TcxCustomGridTableView* view = FocusedView();
  if (view && view->Editing() && shift.Empty()) {
    if (key == VK_BACK) {
      std::u32string chars = utf8::Decode(view->edit_text_);
      if (!chars.empty()) chars.pop_back();
      view->edit_text_ = utf8::Encode(chars);
      return;
    }
    if (key == VK_ESCAPE) {
      view->DropEditor();
      return;
    }
    if (key == VK_RETURN) view->PostEditor();
  } else if (view && key == VK_ESCAPE && shift.Empty()) {
    // Without a cell being typed, Esc takes back the record's changes.
    if (data::TDataSet* ds = view->DataController().DataSet();
        ds && (ds->State() == data::dsEdit || ds->State() == data::dsInsert)) {
      ds->Cancel();
      return;
    }
  }
  if (view && view->HandleKey(key, shift)) return;
  TWinControl::DefaultKeyDown(key, shift);
}

void TcxGrid::DefaultKeyPress(char32_t key) {
  if (TcxCustomGridTableView* view = FocusedView(); view && view->EditorKeyPress(key)) return;
  TWinControl::DefaultKeyPress(key);
}

bool TcxGrid::DoExit() {
  if (TcxCustomGridTableView* view = FocusedView()) view->PostEditor();
  return TWinControl::DoExit();
}

bool TcxGrid::WantsReturn() const {
  const TcxCustomGridTableView* view = FocusedView();
  return view && (view->OptionsBehavior.GoToNextCellOnEnter || view->Editing());
}

void TcxGrid::MouseClick() {
  const Hit hit = hit_;
  last_row_ = hit_row_;
  last_column_ = hit_column_;
  last_shift_ = hit_shift_;
  hit_ = Hit::Cell;
  hit_row_ = -1;
  hit_column_ = nullptr;
  TcxCustomGridTableView* view = FocusedView();
  if (view && hit != Hit::Cell) {
    const bool expand = hit == Hit::Expand;
    if (last_row_ < 0) expand ? view->FullExpand() : view->FullCollapse();
    else expand ? view->Expand(last_row_) : view->Collapse(last_row_);
    last_row_ = -1;  // a button is no cell to double-click
  } else if (view && last_row_ >= 0) {
    view->CellClick(last_row_, last_column_, last_shift_);
  }
  TWinControl::MouseClick();
}

void TcxGrid::DblClick() {
  if (TcxCustomGridTableView* view = FocusedView(); view && last_row_ >= 0)
    view->CellDblClick(last_row_, last_column_, last_shift_);
  TWinControl::DblClick();
}

void TcxGrid::Describe(TextView& view) const {
  TWinControl::Describe(view);
  TcxCustomGridTableView* shown = FocusedView();
  if (!shown) return;
  view.value = (shown->Name().empty() ? std::string("view") : shown->Name()) + ", record " +
               std::to_string(shown->FocusedRecordIndex());
  shown->RenderLines(view.lines, view.columns);
}

namespace input {

namespace {
// rowIndex -1 with anyRow: no row is named.
TcxGrid& GridOf(TcxCustomGridTableView& view, int rowIndex, const char* what, bool anyRow = false) {
  TcxGrid* grid = view.Control();
  if (!grid || grid->FocusedView() != &view)
    throw FrontEndError(std::string("The user cannot ") + what + " " + view.Name() + ": the view is not shown");
  if (anyRow && rowIndex < 0) return *grid;
  if (rowIndex < 0 || rowIndex >= view.RowCount())
    throw FrontEndError(std::string("The user cannot ") + what + " " + view.Name() + ": no row " +
                        std::to_string(rowIndex));
  return *grid;
}
}  // namespace

void MoveMouse(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn* column, int X, int Y) {
  GridOf(view, -1, "move the mouse over", true);
  view.MouseMove(rowIndex, column, X, Y);
}

void LeaveMouse(TcxCustomGridTableView& view) {
  GridOf(view, -1, "move the mouse out of", true);
  view.MouseLeave();
}

void ClickCell(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn* column, TShiftState shift) {
  TcxGrid& grid = GridOf(view, rowIndex, "click a row of");
  grid.SetHitCell(rowIndex, column, shift);
  Click(grid);
}

void DoubleClickCell(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn* column) {
  TcxGrid& grid = GridOf(view, rowIndex, "double-click a row of");
  grid.SetHitCell(rowIndex, column, {});
  DoubleClick(grid);
}

void ExpandRow(TcxCustomGridTableView& view, int rowIndex, bool expanded) {
  const char* what = expanded ? "expand a row of" : "collapse a row of";
  TcxGrid& grid = GridOf(view, rowIndex, what);
  const TcxGridRowInfo row = view.Rows(rowIndex);
  if (!row.IsGroupRow && !view.DetailView())
    throw FrontEndError(std::string("The user cannot ") + what + " " + view.Name() + ": row " +
                        std::to_string(rowIndex) + " has no expand button");
  if (row.Expanded == expanded) return;
  grid.SetHitExpand(rowIndex, expanded);
  Click(grid);
}

void ExpandAll(TcxCustomGridTableView& view, bool expanded) {
  TcxGrid& grid = GridOf(view, -1, expanded ? "expand the rows of" : "collapse the rows of", true);
  grid.SetHitExpand(-1, expanded);
  Click(grid);
}

void TypeCell(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn& column, std::string_view text) {
  ClickCell(view, rowIndex, &column);
  if (!view.CanEditColumn(column))
    throw FrontEndError("The user cannot type into " + column.Name() + ": the column cannot be edited");
  TcxGrid& grid = *view.Control();
  const std::string typed(text);
  ActOn(grid, "type into", [&view, &column, typed] { view.EditCell(column, typed); });
}

void ClickCellButton(TcxCustomGridTableView& view, int rowIndex, TcxGridDBColumn& column) {
  ClickCell(view, rowIndex, &column);
  if (column.Properties.Kind != ekButtonEdit || !view.CanEditColumn(column))
    throw FrontEndError("The user cannot click the button of " + column.Name() + ": the cell has no button to click");
  ActOn(*view.Control(), "click the button of", [&view, &column] { view.ClickCellButton(column); });
}

void ClickNewItemRow(TcxCustomGridTableView& view) {
  TcxGrid& grid = GridOf(view, -1, "click the new-item row of", true);
  if (!view.OptionsView.NewItemRow || !view.OptionsData.Inserting)
    throw FrontEndError("The user cannot click the new-item row of " + view.Name() + ": the view has none");
  ActOn(grid, "click the new-item row of", [&view] { view.NewItemRowClick(); });
}

}  // namespace input

}  // namespace orv::ui
