#include "platform/data/dataset.h"

#include <algorithm>
#include <cstring>

#include "platform/data/data_source.h"
#include "platform/data/filter.h"
#include "platform/data/row_codec.h"
#include "platform/rtl/format.h"
#include "platform/rtl/resource_strings.h"

namespace orv::data {

namespace {

const rtl::Variant& NullValue() {
  static const rtl::Variant kNull = rtl::Variant::Null();
  return kNull;
}

bool IsNullish(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty(); }

// Locate's rule for one key: texts as texts, others by value, Null only with Null.
bool KeyMatches(const rtl::Variant& value, const rtl::Variant& key, TFieldType type,
                const TLocateOptions& options) {
  if (IsNullish(key)) return IsNullish(value);
  if (IsNullish(value)) return false;
  if (IsTextType(type) || value.IsStr()) {
    std::string v = rtl::VarToStr(value);
    std::string k = rtl::VarToStr(key);
    if (options.count(loCaseInsensitive)) {
      v = rtl::AnsiUpperCase(v);
      k = rtl::AnsiUpperCase(k);
    }
    if (options.count(loPartialKey)) return v.compare(0, k.size(), k) == 0;
    return v == k;
  }
  try {
    return value == key;
  } catch (const rtl::Exception&) {
    return false;
  }
}

}  // namespace

// Field reads of another record for the scope's duration.
class TDataSet::ViewScope {
 public:
  ViewScope(TDataSet& ds, const rtl::Variant* values, const rtl::Variant* old)
      : ds_(ds), values_(ds.view_), old_(ds.view_old_) {
    ds.view_ = values;
    ds.view_old_ = old;
  }
  ~ViewScope() {
    ds_.view_ = values_;
    ds_.view_old_ = old_;
  }
  ViewScope(const ViewScope&) = delete;
  ViewScope& operator=(const ViewScope&) = delete;

 private:
  TDataSet& ds_;
  const rtl::Variant* values_;
  const rtl::Variant* old_;
};

TDataSet::TDataSet(rtl::TComponent* owner) : rtl::TComponent(owner) {}

int TDataSet::ForEachRecord(const std::function<void()>& visit) {
  int current = -1;
  int index = 0;
  if (state_ == dsInactive) return current;
  std::vector<rtl::Variant> values(width_);
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (!Visible(r)) continue;
    const bool editing = state_ == dsEdit && r == edit_pos_;
    if (r == cur_ && state_ != dsInsert) current = index;
    if (!editing) codec::Decode(rows_[r].data, width_, values.data());
    ViewScope view(*this, editing ? edit_.data() : values.data(), nullptr);
    visit();
    ++index;
  }
  return current;
}

int TDataSet::VisibleRows(RowRefs& rows) {
  rows.clear();
  int current = -1;
  if (state_ == dsInactive) return current;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (!Visible(r)) continue;
    if (r == cur_ && state_ != dsInsert) current = static_cast<int>(rows.size());
    rows.push_back({rows_[r].id, r});
  }
  return current;
}

const rtl::Variant* TDataSet::RowValues(const RowRef& row) {
  if (state_ == dsInactive) return nullptr;
  if (row.id == 0) return state_ == dsInsert ? edit_.data() : nullptr;
  std::size_t r = row.at;
  if (r >= rows_.size() || rows_[r].id != row.id) r = RowOfId(row.id);
  if (r == npos) return nullptr;
  if (state_ == dsEdit && r == edit_pos_) return edit_.data();
  if (shown_data_ != rows_[r].data || shown_.size() != width_) {
    shown_.resize(width_);
    codec::Decode(rows_[r].data, width_, shown_.data());
    shown_data_ = rows_[r].data;
  }
  return shown_.data();
}

rtl::Variant TDataSet::RowValue(const RowRef& row, const TField& field) {
  if (field.dataset_ != this || field.slot_ < 0 || state_ == dsInactive) return rtl::Variant::Null();
  if (row.id == 0) return state_ == dsInsert ? edit_[static_cast<std::size_t>(field.slot_)] : rtl::Variant::Null();
  std::size_t r = row.at;
  if (r >= rows_.size() || rows_[r].id != row.id) r = RowOfId(row.id);
  if (r == npos) return rtl::Variant::Null();
  if (state_ == dsEdit && r == edit_pos_) return edit_[static_cast<std::size_t>(field.slot_)];
  // One value of a row: read where it lies, without decoding the row.
  if (shown_data_ == rows_[r].data) return shown_[static_cast<std::size_t>(field.slot_)];
  return codec::DecodeAt(rows_[r].data, static_cast<std::size_t>(field.slot_));
}

std::string TDataSet::RowDisplayText(const RowRef& row, const TField& field) {
  const rtl::Variant* values = field.dataset_ == this && field.slot_ >= 0 ? RowValues(row) : nullptr;
  if (!values) return {};
  ViewScope view(*this, values, nullptr);
  return field.DisplayText();
}

// The sources hear of the end through the free notification (TDataSource::Notification).
TDataSet::~TDataSet() {
  rows_.clear();
  state_ = dsInactive;
}

void TDataSet::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation == rtl::opRemove)
    std::erase_if(sources_, [component](TDataSource* s) { return static_cast<rtl::TComponent*>(s) == component; });
}

// ---- record access -------------------------------------------------------------------------

rtl::Variant TDataSet::ReadOldValue(const TField& field) const {
  if (field.slot_ < 0) return NullValue();
  if (view_) return view_old_ ? view_old_[field.slot_] : NullValue();
  std::size_t r = npos;
  if (state_ == dsEdit)
    r = edit_pos_;
  else if (state_ == dsBrowse)
    r = cur_;
  if (r == npos) return NullValue();
  const Row& row = rows_[r];
  return codec::DecodeAt(row.original ? row.original : row.data, static_cast<std::size_t>(field.slot_));
}

void TDataSet::WriteField(TField& field, rtl::Variant value) {
  if (state_ == dsCalcFields && calc_buf_) {
    if (field.FieldKind == fkData) DatabaseError(rtl::ResText(rtl::ResString::NotEditing), Name());
    calc_buf_[field.slot_] = std::move(value);
    return;
  }
  if (state_ == dsInactive) DatabaseError("Cannot perform this operation on a closed dataset", Name());
  if (state_ != dsEdit && state_ != dsInsert) DatabaseError(rtl::ResText(rtl::ResString::NotEditing), Name());
  if (field.ReadOnly || field.FieldKind != fkData)
    DatabaseError(rtl::FormatRes(rtl::ResString::FieldReadOnly, {field.DisplayLabel()}));
  rtl::Variant& slot = edit_[static_cast<std::size_t>(field.slot_)];
  rtl::Variant previous = std::move(slot);
  slot = std::move(value);
  if (field.OnValidate) {
    try {
      field.OnValidate(field);
    } catch (...) {
      edit_[static_cast<std::size_t>(field.slot_)] = std::move(previous);
      throw;
    }
  }
  field.modified_ = true;
  modified_ = true;
  if (HasCalcFields() && AutoCalcFields) CalculateFields(edit_.data());
  DataEvent(deFieldChange, &field);
  if (field.OnChange) field.OnChange(field);
}

// ---- fields --------------------------------------------------------------------------------

TField& TDataSet::Fields(int index) const {
  CheckListIndex(index, FieldCount());
  return *fields_[static_cast<std::size_t>(index)];
}

TField* TDataSet::FindField(std::string_view name) const {
  for (const auto& f : fields_)
    if (SameName(f->FieldName, name)) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (!f) DatabaseError("Field '" + std::string(name) + "' not found", Name());
  return *f;
}

void TDataSet::GetFieldNames(rtl::TStringList& names) const {
  names.Clear();
  for (const auto& f : fields_) names.Add(f->FieldName);
}

TField& TDataSet::AddField(std::unique_ptr<TField> field) {
  CheckInactive();
  field->dataset_ = this;
  field->dynamic_ = false;
  field->order_ = ++field_order_;
  if (field->FieldKind != fkData) ++calc_count_;
  fields_.push_back(std::move(field));
  return *fields_.back();
}

TField& TDataSet::AddCalcField(std::string name, TFieldType type, int size, TFieldKind kind) {
  std::unique_ptr<TField> f = CreateField(type, size);
  f->FieldName = std::move(name);
  f->FieldKind = kind;
  return AddField(std::move(f));
}

int TDataSet::RowWidth() const { return field_defs_.Count() + calc_count_; }

const std::uint8_t* TDataSet::RowStore::Store(const std::string& bytes) {
  if (used_ + bytes.size() > size_ || chunks_.empty()) {
    // Small chunks on the heap for the first rows; then chunks large enough to be mapped.
    constexpr std::size_t kHeap = 4 << 20;
    size_ = std::max<std::size_t>(bytes.size(), total_ < kHeap ? 64 * 1024 : 4 * spill::kFrom);
    chunks_.push_back({static_cast<std::uint8_t*>(spill::Allocate(size_)), size_});
    total_ += size_;
    used_ = 0;
  }
  std::uint8_t* at = chunks_.back().data + used_;
  std::memcpy(at, bytes.data(), bytes.size());
  used_ += bytes.size();
  return at;
}

void TDataSet::RowStore::Clear() {
  for (const Chunk& c : chunks_) spill::Free(c.data, c.size);
  chunks_.clear();
  used_ = size_ = total_ = 0;
}

const std::uint8_t* TDataSet::Encoded(const rtl::Variant* values) {
  encoding_.clear();
  codec::Encode(values, width_, encoding_);
  return store_.Store(encoding_);
}

const rtl::Variant& TDataSet::CurrentValue(std::size_t slot) const {
  const std::uint8_t* data = rows_[cur_].data;
  if (current_data_ != data || current_.size() != width_) {
    current_.resize(width_);
    current_at_.resize(width_);
    current_read_.assign(width_, false);
    codec::Offsets(data, width_, current_at_.data());
    current_data_ = data;
  }
  if (!current_read_[slot]) {
    current_[slot] = codec::DecodeValue(data + current_at_[slot]);
    current_read_[slot] = true;
  }
  return current_[slot];
}

std::vector<rtl::Variant> TDataSet::DecodedCopy(const std::uint8_t* data) const {
  std::vector<rtl::Variant> values(width_);
  codec::Decode(data, width_, values.data());
  return values;
}

void TDataSet::AddRow(const rtl::Variant* values) {
  width_ = static_cast<std::size_t>(RowWidth());
  const std::size_t defs = static_cast<std::size_t>(field_defs_.Count());
  encoding_.clear();
  codec::Encode(values, defs, encoding_);
  encoding_.append(width_ - defs, static_cast<char>(rtl::varNull));
  Row row;
  row.data = store_.Store(encoding_);
  row.id = next_id_++;
  rows_.push_back(row);
  ++live_;
}

rtl::Variant TDataSet::LoadedValue(std::size_t row, int column) const {
  return codec::DecodeAt(rows_[row].data, static_cast<std::size_t>(column));
}

// Every column gets a data field (the persistent one of its name, or a new one), in column
// order; the calculated and lookup fields follow in the order they were added.
void TDataSet::BindFields() {
  const int columns = field_defs_.Count();
  std::vector<int> column_of(fields_.size(), -1);
  std::vector<bool> taken(static_cast<std::size_t>(columns), false);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    TField& f = *fields_[i];
    if (f.FieldKind != fkData) continue;
    const int c = field_defs_.IndexOf(f.FieldName);
    if (c < 0 || taken[static_cast<std::size_t>(c)])
      DatabaseError("Field '" + f.FieldName + "' not found", Name());
    taken[static_cast<std::size_t>(c)] = true;
    column_of[i] = c;
  }
  std::vector<std::unique_ptr<TField>> by_column(static_cast<std::size_t>(columns));
  std::vector<std::unique_ptr<TField>> others;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (column_of[i] >= 0)
      by_column[static_cast<std::size_t>(column_of[i])] = std::move(fields_[i]);
    else
      others.push_back(std::move(fields_[i]));
  }
  fields_.clear();
  for (int c = 0; c < columns; ++c) {
    std::unique_ptr<TField>& f = by_column[static_cast<std::size_t>(c)];
    if (!f) {
      const TFieldDef& def = field_defs_[c];
      f = CreateField(def.DataType, def.Size);
      f->FieldName = def.Name;
      f->Required = def.Required;
      f->dynamic_ = true;
      f->dataset_ = this;
    }
    f->slot_ = c;
    f->field_no_ = c + 1;
    fields_.push_back(std::move(f));
  }
  int slot = columns;
  for (auto& f : others) {
    f->slot_ = slot++;
    f->field_no_ = 0;
    fields_.push_back(std::move(f));
  }
  width_ = static_cast<std::size_t>(RowWidth());
}

void TDataSet::DestroyDynamicFields() {
  std::erase_if(fields_, [](const std::unique_ptr<TField>& f) { return f->dynamic_; });
  std::sort(fields_.begin(), fields_.end(),
            [](const std::unique_ptr<TField>& a, const std::unique_ptr<TField>& b) {
              return a->order_ < b->order_;
            });
  for (auto& f : fields_) {
    f->slot_ = -1;
    f->field_no_ = 0;
    f->modified_ = false;
  }
}

void TDataSet::CalculateFields(rtl::Variant* values) {
  const TDataSetState saved_state = state_;
  rtl::Variant* saved_buf = calc_buf_;
  ViewScope view(*this, values, nullptr);
  calc_buf_ = values;
  state_ = dsCalcFields;
  struct Restore {
    TDataSet& ds;
    TDataSetState state;
    rtl::Variant* buf;
    ~Restore() {
      ds.state_ = state;
      ds.calc_buf_ = buf;
    }
  } restore{*this, saved_state, saved_buf};
  for (const auto& f : fields_)
    if (f->FieldKind != fkData) values[f->slot_] = rtl::Variant::Null();
  for (const auto& f : fields_) {
    if (f->FieldKind != fkLookup || !f->LookupDataSet || !f->LookupDataSet->Active()) continue;
    std::vector<rtl::Variant> keys;
    for (TField* k : KeyFieldList(f->KeyFields)) keys.push_back(values[k->slot_]);
    values[f->slot_] = f->LookupDataSet->Lookup(f->LookupKeyFields, keys, f->LookupResultField);
  }
  Fire(OnCalcFields);
}

// ---- open and close ------------------------------------------------------------------------

void TDataSet::CheckActive() const {
  if (state_ == dsInactive) DatabaseError("Cannot perform this operation on a closed dataset", Name());
}

void TDataSet::CheckInactive() const {
  if (state_ != dsInactive) DatabaseError("Cannot perform this operation on an open dataset", Name());
}

void TDataSet::Open() {
  if (state_ != dsInactive) return;
  Fire(BeforeOpen);
  try {
    rows_.clear();
    live_ = pending_ = 0;
    change_seq_ = 0;
    InternalOpen();
    BindFields();
    if (filter_) filter_->Bind(*this);
    if (HasCalcFields())
      for (Row& r : rows_) {
        std::vector<rtl::Variant> values = DecodedCopy(r.data);
        CalculateFields(values.data());
        r.data = Encoded(values.data());
      }
    state_ = dsBrowse;
    cur_ = NextVisible(0);
  } catch (...) {
    state_ = dsInactive;
    Cleanup();
    throw;
  }
  bof_ = true;
  eof_ = cur_ == npos;
  DataEvent(deUpdateState);
  Fire(AfterOpen);
  if (!IsEmpty()) Fire(AfterScroll);
}

void TDataSet::CloseQuietly() {
  if (state_ == dsInactive) return;
  state_ = dsInactive;
  DataEvent(deUpdateState);
  Cleanup();
}

void TDataSet::Cleanup() {
  InternalClose();
  rows_ = {};
  store_.Clear();
  current_data_ = shown_data_ = nullptr;
  edit_.clear();
  edit_pos_ = cur_ = npos;
  bof_ = eof_ = true;
  live_ = pending_ = 0;
  modified_ = false;
  DestroyDynamicFields();
}

void TDataSet::DiscardRows() {
  CheckActive();
  rows_ = {};
  store_.Clear();
  current_data_ = shown_data_ = nullptr;
  live_ = pending_ = 0;
  cur_ = npos;
  bof_ = eof_ = true;
  ClearEditState();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
}

void TDataSet::Close() {
  if (state_ == dsInactive) return;
  Fire(BeforeClose);
  CloseQuietly();
  Fire(AfterClose);
}

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  DataEvent(deUpdateState);
}

// ---- notification --------------------------------------------------------------------------

void TDataSet::AddSource(TDataSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void TDataSet::RemoveSource(TDataSource* source) { std::erase(sources_, source); }

void TDataSet::DataEvent(TDataEvent event, TField* field) {
  if (disable_count_ > 0 || sources_.empty()) return;
  const std::vector<TDataSource*> copy = sources_;
  for (TDataSource* s : copy)
    if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->DataEvent(event, field);
}

void TDataSet::DisableControls() {
  if (disable_count_++ == 0) disable_state_ = state_;
}

void TDataSet::EnableControls() {
  if (disable_count_ == 0 || --disable_count_ > 0) return;
  if (disable_state_ != state_) DataEvent(deUpdateState);
  if (disable_state_ != dsInactive && state_ != dsInactive) DataEvent(deDataSetChange);
}

// ---- navigation ----------------------------------------------------------------------------

bool TDataSet::Accepts(std::size_t row) {
  if (!Filtering()) return true;
  Row& r = rows_[row];
  const std::vector<rtl::Variant> values = DecodedCopy(r.data);
  const std::vector<rtl::Variant> original = r.original ? DecodedCopy(r.original) : std::vector<rtl::Variant>();
  ViewScope view(*this, values.data(), r.original ? original.data() : values.data());
  const TDataSetState saved = state_;
  state_ = dsFilter;
  bool accept = true;
  try {
    if (filter_)
      accept = filter_->Matches(values.data(), filter_options_.count(foCaseInsensitive) > 0,
                                filter_options_.count(foNoPartialCompare) == 0);
    if (accept && OnFilterRecord) OnFilterRecord(*this, accept);
  } catch (...) {
    state_ = saved;
    throw;
  }
  state_ = saved;
  return accept;
}

bool TDataSet::Visible(std::size_t row) {
  return rows_[row].status != usDeleted && (!Filtering() || Accepts(row));
}

std::size_t TDataSet::NextVisible(std::size_t from) {
  for (std::size_t i = from; i < rows_.size(); ++i)
    if (Visible(i)) return i;
  return npos;
}

std::size_t TDataSet::PrevVisible(std::size_t from) {
  if (from == npos || rows_.empty()) return npos;
  for (std::size_t i = std::min(from, rows_.size() - 1) + 1; i-- > 0;)
    if (Visible(i)) return i;
  return npos;
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  cur_ = NextVisible(0);
  bof_ = true;
  eof_ = cur_ == npos;
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll);
  cur_ = rows_.empty() ? npos : PrevVisible(rows_.size() - 1);
  eof_ = true;
  bof_ = cur_ == npos;
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

int TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  int moved = 0;
  Fire(BeforeScroll);
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = eof_ = false;
    while (distance > 0) {
      const std::size_t next = cur_ == npos ? npos : NextVisible(cur_ + 1);
      if (next == npos) {
        eof_ = true;
        break;
      }
      cur_ = next;
      --distance;
      ++moved;
    }
    while (distance < 0) {
      const std::size_t prev = (cur_ == npos || cur_ == 0) ? npos : PrevVisible(cur_ - 1);
      if (prev == npos) {
        bof_ = true;
        break;
      }
      cur_ = prev;
      ++distance;
      --moved;
    }
    DataEvent(deDataSetScroll);
    Fire(AfterScroll);
  }
  return moved;
}

bool TDataSet::IsEmpty() const { return state_ != dsInsert && cur_ == npos; }

int TDataSet::RecordCount() {
  CheckActive();
  if (!Filtering()) return static_cast<int>(live_);
  int n = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (Visible(i)) ++n;
  return n;
}

int TDataSet::RecNo() {
  if (state_ == dsInactive || cur_ == npos) return state_ == dsInsert ? -1 : 0;
  if (state_ == dsInsert) return -1;
  int n = 0;
  for (std::size_t i = 0; i <= cur_; ++i)
    if (Visible(i)) ++n;
  return n;
}

void TDataSet::SetRecNo(int rec_no) {
  CheckActive();
  CheckBrowseMode();
  if (rec_no < 1) return;
  std::size_t target = npos;
  int n = 0;
  for (std::size_t i = 0; i < rows_.size() && target == npos; ++i)
    if (Visible(i) && ++n == rec_no) target = i;
  if (target == npos) return;
  Fire(BeforeScroll);
  cur_ = target;
  bof_ = eof_ = false;
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

std::vector<TField*> TDataSet::KeyFieldList(std::string_view names) const {
  std::vector<TField*> out;
  for (const std::string& n : SplitFieldNames(names)) out.push_back(&FieldByName(n));
  return out;
}

bool TDataSet::RowMatches(std::size_t row, const std::vector<TField*>& keys,
                          const std::vector<rtl::Variant>& values, const TLocateOptions& options) const {
  const Row& r = rows_[row];
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const TField& f = *keys[k];
    if (!KeyMatches(codec::DecodeAt(r.data, static_cast<std::size_t>(f.slot_)), values[k], f.DataType(), options))
      return false;
  }
  return true;
}

std::size_t TDataSet::FindRow(const std::vector<TField*>& keys, const std::vector<rtl::Variant>& values,
                              const TLocateOptions& options) {
  if (keys.size() != values.size())
    DatabaseError("Locate needs one value per key field (" + std::to_string(keys.size()) + ")", Name());
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].status != usDeleted && RowMatches(i, keys, values, options) && Accepts(i)) return i;
  return npos;
}

bool TDataSet::Locate(std::string_view key_fields, const rtl::Variant& key_value,
                      const TLocateOptions& options) {
  return Locate(key_fields, std::vector<rtl::Variant>{key_value}, options);
}

bool TDataSet::Locate(std::string_view key_fields, const std::vector<rtl::Variant>& key_values,
                      const TLocateOptions& options) {
  CheckActive();
  CheckBrowseMode();
  const std::vector<TField*> keys = KeyFieldList(key_fields);
  Fire(BeforeScroll);
  const std::size_t row = FindRow(keys, key_values, options);
  if (row == npos) return false;
  cur_ = row;
  bof_ = eof_ = false;
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
  return true;
}

rtl::Variant TDataSet::Lookup(std::string_view key_fields, const rtl::Variant& key_value,
                              std::string_view result_field) {
  return Lookup(key_fields, std::vector<rtl::Variant>{key_value}, result_field);
}

rtl::Variant TDataSet::Lookup(std::string_view key_fields, const std::vector<rtl::Variant>& key_values,
                              std::string_view result_field) {
  CheckActive();
  const std::vector<TField*> keys = KeyFieldList(key_fields);
  const TField& result = FieldByName(result_field);
  const std::size_t row = FindRow(keys, key_values, {});
  if (row == npos) return rtl::Variant::Null();
  return codec::DecodeAt(rows_[row].data, static_cast<std::size_t>(result.slot_));
}

std::size_t TDataSet::RowOfId(std::uint64_t id) const {
  if (id == 0) return npos;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == id) return i;
  return npos;
}

TBookmark TDataSet::GetBookmark() const {
  if (state_ == dsInactive || cur_ == npos) return {};
  return TBookmark{rows_[cur_].id};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  const std::size_t r = RowOfId(bookmark.id);
  return r != npos && rows_[r].status != usDeleted;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckActive();
  CheckBrowseMode();
  const std::size_t r = RowOfId(bookmark.id);
  if (r == npos || !Visible(r)) DatabaseError("Record not found", Name());
  Fire(BeforeScroll);
  cur_ = r;
  bof_ = eof_ = false;
  DataEvent(deDataSetChange);
  Fire(AfterScroll);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  if (a.id == b.id) return 0;
  if (!a) return -1;
  if (!b) return 1;
  const std::size_t ra = RowOfId(a.id);
  const std::size_t rb = RowOfId(b.id);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// ---- filter --------------------------------------------------------------------------------

void TDataSet::SetFilter(std::string filter) {
  std::unique_ptr<FilterExpression> parsed;
  if (!rtl::Trim(filter).empty()) {
    parsed = FilterExpression::Parse(filter);
    if (Active()) parsed->Bind(*this);
  }
  filter_text_ = std::move(filter);
  filter_ = std::move(parsed);
  if (Active() && filtered_) First();
}

void TDataSet::SetFiltered(bool filtered) {
  if (filtered_ == filtered) return;
  if (Active()) CheckBrowseMode();
  filtered_ = filtered;
  if (Active()) First();
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
  filter_options_ = std::move(options);
  if (Active() && filtered_) First();
}

// ---- editing -------------------------------------------------------------------------------

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", Name());
}

void TDataSet::ClearEditState() {
  edit_.clear();
  edit_pos_ = npos;
  modified_ = false;
  for (auto& f : fields_) f->modified_ = false;
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) return;
  UpdateRecord();
  if (modified_)
    Post();
  else
    Cancel();
}

void TDataSet::UpdateRecord() {
  if (state_ != dsEdit && state_ != dsInsert) DatabaseError(rtl::ResText(rtl::ResString::NotEditing), Name());
  DataEvent(deUpdateRecord);
}

void TDataSet::BeginInsert(bool append) {
  CheckActive();
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeInsert);
  Fire(BeforeScroll);
  edit_.assign(width_, rtl::Variant::Null());
  if (append) {
    edit_pos_ = rows_.size();
    if (!rows_.empty()) {
      const std::size_t last = PrevVisible(rows_.size() - 1);
      if (last != npos) cur_ = last;
    }
  } else {
    edit_pos_ = cur_ == npos ? rows_.size() : cur_;
  }
  modified_ = false;
  SetState(dsInsert);
  try {
    if (HasCalcFields()) CalculateFields(edit_.data());
    Fire(OnNewRecord);
  } catch (...) {
    ClearEditState();
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    throw;
  }
  modified_ = false;
  for (auto& f : fields_) f->modified_ = false;
  DataEvent(deDataSetChange);
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TDataSet::Insert() { BeginInsert(false); }
void TDataSet::Append() { BeginInsert(true); }

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  if (cur_ == npos) {
    Insert();
    return;
  }
  CheckCanModify();
  Fire(BeforeEdit);
  edit_ = DecodedCopy(rows_[cur_].data);
  edit_pos_ = cur_;
  modified_ = false;
  for (auto& f : fields_) f->modified_ = false;
  SetState(dsEdit);
  DataEvent(deRecordChange);
  Fire(AfterEdit);
}

void TDataSet::CheckRequiredFields() {
  for (const auto& f : fields_)
    if (f->Required && f->FieldKind == fkData && IsNullish(edit_[static_cast<std::size_t>(f->slot_)]))
      DatabaseError(rtl::FormatRes(rtl::ResString::FieldRequired, {f->DisplayLabel()}));
}

void TDataSet::MarkPending(Row& row) {
  if (row.change == 0) {
    row.change = ++change_seq_;
    ++pending_;
  }
}

void TDataSet::ApplyRow(TUpdateKind kind, const rtl::Variant* values, const rtl::Variant* old) {
  ViewScope view(*this, values, old);
  ApplyRecord(kind);
}

void TDataSet::ApplyRecord(TUpdateKind) { DatabaseError("Cannot modify a read-only dataset", Name()); }

void TDataSet::PostToRows() {
  const bool at_once = !cached_ && AppliesOnPost();
  if (state_ == dsInsert) {
    if (at_once) ApplyRow(ukInsert, edit_.data(), nullptr);
    Row row;
    row.data = Encoded(edit_.data());
    row.id = next_id_++;
    if (cached_) {
      row.status = usInserted;
      MarkPending(row);
    }
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(edit_pos_), std::move(row));
    ++live_;
  } else {
    if (at_once) {
      const std::vector<rtl::Variant> old = DecodedCopy(rows_[edit_pos_].data);
      ApplyRow(ukModify, edit_.data(), old.data());
    }
    Row& row = rows_[edit_pos_];
    if (cached_ && row.status == usUnmodified) {
      row.original = row.data;
      row.status = usModified;
      MarkPending(row);
    }
    row.data = Encoded(edit_.data());
  }
  cur_ = edit_pos_;
  bof_ = eof_ = false;
}

void TDataSet::Post() {
  CheckActive();
  UpdateRecord();
  DataEvent(deCheckBrowseMode);
  Fire(BeforePost);
  CheckRequiredFields();
  PostToRows();
  ClearEditState();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  Fire(BeforeCancel);
  ClearEditState();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  Fire(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  if (cur_ == npos) DatabaseError("Cannot perform this operation on an empty dataset", Name());
  CheckCanModify();
  DataEvent(deCheckBrowseMode);
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  const std::size_t at = cur_;
  Row& row = rows_[at];
  std::size_t next;
  if (cached_ && row.status == usInserted) {
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    --pending_;
    next = NextVisible(at);
  } else if (cached_) {
    if (!row.original) row.original = row.data;
    row.status = usDeleted;
    MarkPending(row);
    next = NextVisible(at + 1);
  } else {
    if (AppliesOnPost()) {
      const std::vector<rtl::Variant> values = DecodedCopy(row.data);
      ApplyRow(ukDelete, values.data(), values.data());
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    next = NextVisible(at);
  }
  --live_;
  if (next == npos) next = at == 0 ? npos : PrevVisible(at - 1);
  cur_ = next;
  bof_ = eof_ = cur_ == npos;
  ClearEditState();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  Fire(AfterDelete);
  Fire(AfterScroll);
}

void TDataSet::ClearFields() {
  if (state_ != dsEdit && state_ != dsInsert) DatabaseError(rtl::ResText(rtl::ResString::NotEditing), Name());
  DataEvent(deCheckBrowseMode);
  for (const auto& f : fields_)
    if (f->FieldKind == fkData) edit_[static_cast<std::size_t>(f->slot_)] = rtl::Variant::Null();
  if (HasCalcFields()) CalculateFields(edit_.data());
  DataEvent(deRecordChange);
}

void TDataSet::AppendRecord(const std::vector<rtl::Variant>& values) {
  Append();
  for (std::size_t i = 0; i < values.size() && i < fields_.size(); ++i)
    if (!values[i].IsEmpty()) fields_[i]->SetValue(values[i]);
  Post();
}

void TDataSet::InsertRecord(const std::vector<rtl::Variant>& values) {
  Insert();
  for (std::size_t i = 0; i < values.size() && i < fields_.size(); ++i)
    if (!values[i].IsEmpty()) fields_[i]->SetValue(values[i]);
  Post();
}

// ---- cached updates ------------------------------------------------------------------------

void TDataSet::SetCachedUpdates(bool cached) {
  if (cached_ == cached) return;
  if (Active()) {
    CheckBrowseMode();
    if (!cached) CancelUpdates();
  }
  cached_ = cached;
}

TUpdateStatus TDataSet::UpdateStatus() const {
  if (state_ == dsInsert) return usInserted;
  if (state_ == dsInactive || cur_ == npos) return usUnmodified;
  return rows_[cur_].status;
}

void TDataSet::ApplyUpdates() {
  CheckActive();
  if (!cached_) DatabaseError("Not in cached update mode", Name());
  if (state_ == dsEdit || state_ == dsInsert) Post();
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].change != 0) order.push_back(i);
  std::sort(order.begin(), order.end(),
            [this](std::size_t a, std::size_t b) { return rows_[a].change < rows_[b].change; });
  for (std::size_t i : order) {
    const Row& r = rows_[i];
    const std::vector<rtl::Variant> values = DecodedCopy(r.data);
    const std::vector<rtl::Variant> original = r.original ? DecodedCopy(r.original) : std::vector<rtl::Variant>();
    switch (r.status) {
      case usInserted:
        ApplyRow(ukInsert, values.data(), nullptr);
        break;
      case usModified:
        ApplyRow(ukModify, values.data(), original.data());
        break;
      case usDeleted:
        ApplyRow(ukDelete, original.data(), original.data());
        break;
      case usUnmodified:
        break;
    }
  }
}

void TDataSet::Reposition(std::uint64_t id) {
  cur_ = RowOfId(id);
  if (cur_ != npos && !Visible(cur_)) cur_ = npos;
  if (cur_ == npos) {
    cur_ = NextVisible(0);
    bof_ = true;
  }
  if (cur_ == npos) bof_ = eof_ = true;
}

void TDataSet::CommitUpdates() {
  CheckActive();
  if (!cached_) DatabaseError("Not in cached update mode", Name());
  const std::uint64_t current = cur_ != npos ? rows_[cur_].id : 0;
  // The edited row, or the row before which an insert goes, survives the erase below.
  const std::uint64_t anchor =
      (state_ == dsEdit || state_ == dsInsert) && edit_pos_ < rows_.size() ? rows_[edit_pos_].id : 0;
  std::erase_if(rows_, [](const Row& r) { return r.status == usDeleted; });
  for (Row& r : rows_) {
    r.status = usUnmodified;
    r.original = nullptr;
    r.change = 0;
  }
  pending_ = 0;
  if (state_ == dsEdit || state_ == dsInsert) edit_pos_ = anchor ? RowOfId(anchor) : rows_.size();
  const bool bof = bof_, eof = eof_;
  Reposition(current);
  if (cur_ != npos && current != 0) {
    bof_ = bof;
    eof_ = eof;
  }
}

void TDataSet::CancelUpdates() {
  CheckActive();
  Cancel();
  const std::uint64_t current = cur_ != npos ? rows_[cur_].id : 0;
  std::erase_if(rows_, [](const Row& r) { return r.status == usInserted; });
  for (Row& r : rows_) {
    if (r.original) r.data = r.original;
    r.original = nullptr;
    r.status = usUnmodified;
    r.change = 0;
  }
  live_ = rows_.size();
  pending_ = 0;
  Reposition(current);
  DataEvent(deDataSetChange);
}

void TDataSet::RevertRecord() {
  CheckActive();
  Cancel();
  if (cur_ == npos) return;
  Row& r = rows_[cur_];
  if (r.change == 0) return;
  --pending_;
  if (r.status == usInserted) {
    const std::size_t at = cur_;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    --live_;
    cur_ = NextVisible(at);
    if (cur_ == npos && at > 0) cur_ = PrevVisible(at - 1);
    if (cur_ == npos) bof_ = eof_ = true;
  } else {
    if (r.original) r.data = r.original;
    r.original = nullptr;
    r.status = usUnmodified;
    r.change = 0;
  }
  DataEvent(deDataSetChange);
}

}  // namespace orv::data
