#pragma once
// TDataSet: what queries and the in-memory dataset share. An open dataset holds all its rows
// in memory and one current record; it is in one of the states browse, edit or insert; it
// moves, edits, filters, finds rows and keeps bookmarks; and it can cache its changes
// (cached updates) until they are applied to the database.
//
// Events: each operation runs its before-event first and its after-event last. An exception
// from a before-event (rtl::Abort() included) or from the operation itself ends the
// operation, leaves the dataset as it was before the call (a failed Post stays in edit or
// insert state) and reaches the caller unchanged. Events may call the dataset again (open
// other queries, post, scroll).
//
// Cached updates: with CachedUpdates on, Post and Delete change only the rows in memory.
// Inserted rows show where they were inserted, changed rows show their new values, deleted
// rows disappear. ApplyUpdates writes the pending changes in the order they were first made
// (ApplyRecord: a query's update object) in the database's current transaction, without
// committing; it keeps them pending until CommitUpdates marks them done, so a failed apply,
// or a failed commit after it, leaves the cache and the rows as they were and the caller can
// roll back and apply again. CancelUpdates undoes every pending change. Close discards them.
// Without cached updates a dataset that applies on post (a query with an update object) runs
// the statement inside Post and Delete; a failure leaves the record in edit state.
//
// Fields: while open, the dataset has one data field per result column, in column order (a
// field added by code before opening with that FieldName serves its column), followed by the
// calculated and lookup fields added by code. Calculated and lookup values are computed per
// record when it is read, posted, and (AutoCalcFields) whenever a data field of the edited
// record changes; OnCalcFields runs only when such fields exist.
//
// Datasets are components: a form or data module makes its datasets with rtl::Create(owner,
// name) and frees them with itself; a dataset made without owner (a query for one statement)
// belongs to whoever made it. Its Name (the component's) starts its error messages.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_types.h"
#include "platform/data/fields.h"
#include "platform/data/spill.h"
#include "platform/rtl/component.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"

namespace orv::data {

class TDataSource;
class FilterExpression;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter };
using enum TDataSetState;
enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
using enum TUpdateStatus;
enum class TUpdateKind { ukModify, ukInsert, ukDelete };
using enum TUpdateKind;
enum class TLocateOption { loCaseInsensitive, loPartialKey };
using enum TLocateOption;
using TLocateOptions = std::set<TLocateOption>;
enum class TFilterOption { foCaseInsensitive, foNoPartialCompare };
using enum TFilterOption;
using TFilterOptions = std::set<TFilterOption>;
// What a dataset tells its data sources (and they their links).
enum class TDataEvent {
  deFieldChange,      // a field of the active record was written
  deRecordChange,     // the active record changed as a whole (edit started)
  deDataSetChange,    // rows or position changed (open, post, cancel, delete, first, ...)
  deDataSetScroll,    // moved by Next, Prior, MoveBy
  deLayoutChange,     // fields changed
  deUpdateRecord,     // controls must write their pending text into the fields (before post)
  deUpdateState,      // state changed (opened, closed, edit, insert, browse)
  deCheckBrowseMode,  // the record is about to be posted or left
};
using enum TDataEvent;

// A remembered record. Stays valid while the row exists (inserts and deletes of other rows
// do not move it); an empty bookmark refers to no record.
struct TBookmark {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TBookmark&) const = default;
};

class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet& DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet& DataSet, bool& Accept)>;

class TDataSet : public rtl::TComponent {
 public:
  explicit TDataSet(rtl::TComponent* owner = nullptr);
  ~TDataSet() override;

  bool AutoCalcFields = true;

  // Open on an open dataset and Close on a closed one do nothing. A failure while opening
  // leaves the dataset closed.
  void Open();
  void Close();
  bool Active() const { return state_ != dsInactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  TDataSetState State() const { return state_; }
  // A field of the record in edit or insert state was written since the state began
  // (writes inside OnNewRecord do not count).
  bool Modified() const { return modified_; }

  // --- Fields
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // Throws rtl::EListError for an index out of range.
  TField& Fields(int index) const;
  // Throws rtl::EDatabaseError "<Name>: Field '<name>' not found".
  TField& FieldByName(std::string_view name) const;
  TField* FindField(std::string_view name) const;
  rtl::Variant FieldValues(std::string_view name) const { return FieldByName(name).Value(); }
  void SetFieldValues(std::string_view name, const rtl::Variant& value) { FieldByName(name).SetValue(value); }
  void GetFieldNames(rtl::TStringList& names) const;
  // The definitions of the result's columns (filled by Open; the in-memory dataset's own).
  TFieldDefs& FieldDefs() { return field_defs_; }
  const TFieldDefs& FieldDefs() const { return field_defs_; }
  // Adds a field made by code (before Open): a data field with own settings for the column
  // FieldName, or a calculated or lookup field. The dataset owns it. Throws while open.
  TField& AddField(std::unique_ptr<TField> field);
  // A new calculated (or lookup) field of the type's class, added as AddField does.
  TField& AddCalcField(std::string name, TFieldType type, int size = 0, TFieldKind kind = fkCalculated);

  // --- Navigation. Moving first posts a record in edit or insert state when it was modified
  // and cancels it otherwise (CheckBrowseMode). After Next on the last row Eof is true and
  // the fields still show that row; after First Bof is true; both are true when the dataset
  // is empty (or every row is filtered out).
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves up to distance rows (negative: back); returns how many it moved.
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  // No record: no visible row and not in insert state.
  bool IsEmpty() const;
  // Visible rows (cached deletions and filtered rows excluded).
  int RecordCount();
  // 1-based position of the current row among the visible ones; 0 when empty, -1 in insert
  // state. SetRecNo moves there (out of range: no move).
  int RecNo();
  void SetRecNo(int rec_no);
  // Moves to the first visible row whose key fields ("A;B") equal the values (one per key
  // field; a single Variant for one field); true when found. Texts compare as texts
  // (loCaseInsensitive, loPartialKey: the key is a prefix), other kinds by value; Null
  // matches Null. Not found: false, no move.
  bool Locate(std::string_view key_fields, const rtl::Variant& key_value, const TLocateOptions& options = {});
  bool Locate(std::string_view key_fields, const std::vector<rtl::Variant>& key_values,
              const TLocateOptions& options = {});
  // The result field's value of the first visible row that matches as Locate does without
  // options, or Null; the current record does not move and no event runs.
  rtl::Variant Lookup(std::string_view key_fields, const rtl::Variant& key_value,
                      std::string_view result_field);
  rtl::Variant Lookup(std::string_view key_fields, const std::vector<rtl::Variant>& key_values,
                      std::string_view result_field);
  // Reads every visible row in order without moving the current record and without events
  // (grids showing all rows): while visit runs, the fields read that row (the record in edit
  // state shows its buffer; a record being inserted is not visited). visit must not change or
  // move the dataset. Returns the position among the visited rows of the current one, or -1.
  int ForEachRecord(const std::function<void()>& visit);
  // For readers that show every row and read each when they show it (grids): a visible row as
  // ForEachRecord visits it (id 0: the record being inserted). It reads its row while the
  // dataset's rows stay as they are; any insert, delete, reopen or change is told to the data
  // sources, whose readers then take the rows again.
  struct RowRef {
    std::uint64_t id = 0;
    std::size_t at = 0;
  };
  // A reader's list of rows: a large one is mapped as the dataset's own rows are (spill.h).
  using RowRefs = std::vector<RowRef, spill::Allocator<RowRef>>;
  // The visible rows in order; returns the position among them of the current one, or -1.
  int VisibleRows(RowRefs& rows);
  // What the field reads in that row (the record in edit or insert state shows its buffer), as
  // Value and DisplayText read the current record; Null and "" for a row that is gone. No
  // event runs and the current record does not move.
  rtl::Variant RowValue(const RowRef& row, const TField& field);
  std::string RowDisplayText(const RowRef& row, const TField& field);
  TBookmark GetBookmark() const;
  // Moves to the remembered row; throws rtl::EDatabaseError "Record not found" when it no
  // longer exists or is not visible.
  void GotoBookmark(const TBookmark& bookmark);
  bool BookmarkValid(const TBookmark& bookmark) const;
  void FreeBookmark(TBookmark& bookmark) { bookmark = {}; }
  // Negative, 0 or positive as a lies before, at or after b (empty bookmarks first).
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
  TBookmark Bookmark() const { return GetBookmark(); }
  void SetBookmark(const TBookmark& bookmark) { GotoBookmark(bookmark); }

  // --- Filter: with Filtered on, only rows accepted by the Filter expression and by
  // OnFilterRecord are visible. The expression compares fields with constants: = <> < >
  // <= >=, IS [NOT] NULL, AND, OR, NOT, parentheses; texts in single quotes, a trailing '*'
  // matching any rest unless foNoPartialCompare. Changing the filter of an open dataset
  // goes to the first row. A malformed expression throws rtl::EDatabaseError.
  const std::string& Filter() const { return filter_text_; }
  void SetFilter(std::string filter);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  const TFilterOptions& FilterOptions() const { return filter_options_; }
  void SetFilterOptions(TFilterOptions options);
  TFilterRecordEvent OnFilterRecord;

  // --- Data-aware controls: while disabled (counted), data sources hear nothing; enabling
  // the last time tells them the whole dataset changed.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disable_count_ > 0; }

  // --- Editing. Insert opens a new empty record before the current one, Append after the
  // last; both run OnNewRecord in insert state. Edit on an empty dataset inserts. Post in
  // browse state throws "Dataset not in edit or insert mode"; Cancel in browse does nothing.
  // Delete in insert state cancels; on an empty dataset it throws "Cannot perform this
  // operation on an empty dataset". Editing a dataset that cannot be modified throws "Cannot
  // modify a read-only dataset".
  virtual bool CanModify() const { return true; }
  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();
  // Asks the controls to write their pending text into the fields.
  void UpdateRecord();
  // Sets every data field of the record being edited to Null.
  void ClearFields();
  // Append (or Insert), set the fields by position (Empty values leave a field untouched),
  // Post.
  void AppendRecord(const std::vector<rtl::Variant>& values);
  void InsertRecord(const std::vector<rtl::Variant>& values);

  // --- Cached updates
  bool CachedUpdates() const { return cached_; }
  // Turning cached updates off discards the pending changes.
  void SetCachedUpdates(bool cached);
  bool UpdatesPending() const { return pending_ > 0; }
  // The pending change of the current record (usInserted in insert state).
  TUpdateStatus UpdateStatus() const;
  // Posts a record in edit or insert state, then writes every pending change. Throws
  // "Not in cached update mode" without cached updates.
  void ApplyUpdates();
  void CommitUpdates();
  void CancelUpdates();
  // Undoes the pending change of the current record.
  void RevertRecord();

  // --- Events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;

 protected:
  // A data source going unhooks itself from the dataset.
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  // Fills FieldDefs (unless the dataset keeps its own) and adds every row with AddRow; any
  // throw leaves the dataset closed.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() {}
  // Writes one change to the store; the fields read the changed record (Value / NewValue
  // the new values, OldValue the old ones). The default has no store: "Cannot modify a
  // read-only dataset".
  virtual void ApplyRecord(TUpdateKind kind);
  // Whether Post and Delete write to the store at once when cached updates are off.
  virtual bool AppliesOnPost() const { return false; }

  // Values per row: one per field definition, in their order, then one per calculated or
  // lookup field.
  int RowWidth() const;
  // Adds a row for InternalOpen once FieldDefs are final: `values` holds one value per field
  // definition (the calculated ones start Null).
  void AddRow(const rtl::Variant* values);
  void ReserveRows(std::size_t count) { rows_.reserve(count); }
  // For InternalOpen of a dataset that infers column types from its rows: the value of
  // column `column` of row `row` as loaded.
  rtl::Variant LoadedValue(std::size_t row, int column) const;
  std::size_t LoadedRowCount() const { return rows_.size(); }
  // Drops every row and pending change (a record being edited too) without events, then
  // tells the data sources; the dataset stays open.
  void DiscardRows();
  // Closes without events (for destructors of derived classes: InternalClose is virtual).
  void CloseQuietly();
  // Tells the data sources.
  void DataEvent(TDataEvent event, TField* field = nullptr);
  void CheckActive() const;
  void CheckInactive() const;

 private:
  friend class TField;
  friend class TDataSource;
  friend class FilterExpression;
  class ViewScope;
  struct Row {
    // The RowWidth() values, encoded (row_codec.h) in the row store; a change writes a new
    // encoding there.
    const std::uint8_t* data = nullptr;
    // The values as read from the store, while a change of the row is pending (modified or
    // deleted rows).
    const std::uint8_t* original = nullptr;
    std::uint64_t id = 0;      // bookmark
    std::uint64_t change = 0;  // order of the row's first pending change; 0 when none
    TUpdateStatus status = usUnmodified;
  };

  // The value of slot `slot` of the record the fields read: another one while calculating,
  // filtering or applying, the edit buffer in edit and insert state, the current row in
  // browse state (its values decoded as they are asked for); null when there is none.
  const rtl::Variant* ActiveValue(int slot) const {
    if (view_) return &view_[slot];
    if (state_ == dsBrowse) return cur_ != npos ? &CurrentValue(static_cast<std::size_t>(slot)) : nullptr;
    if (state_ == dsEdit || state_ == dsInsert) return &edit_[static_cast<std::size_t>(slot)];
    return nullptr;
  }
  // A value of the current row, decoded into its buffer (kept while the row stays the same).
  const rtl::Variant& CurrentValue(std::size_t slot) const;
  std::vector<rtl::Variant> DecodedCopy(const std::uint8_t* data) const;
  const std::uint8_t* Encoded(const rtl::Variant* values);
  rtl::Variant ReadOldValue(const TField& field) const;
  void WriteField(TField& field, rtl::Variant value);

  void Fire(const TDataSetNotifyEvent& event) {
    if (event) event(*this);
  }
  void SetState(TDataSetState state);
  void Cleanup();
  void BindFields();
  void DestroyDynamicFields();
  void CalculateFields(rtl::Variant* values);
  bool HasCalcFields() const { return calc_count_ > 0; }
  void CompileFilter();
  bool Filtering() const { return filtered_ && (filter_ || OnFilterRecord); }
  bool Accepts(std::size_t row);
  bool Visible(std::size_t row);
  std::size_t NextVisible(std::size_t from);
  std::size_t PrevVisible(std::size_t from);
  std::size_t RowOfId(std::uint64_t id) const;
  void Reposition(std::uint64_t id);
  void BeginInsert(bool append);
  void ClearEditState();
  void CheckCanModify() const;
  void CheckRequiredFields();
  std::vector<TField*> KeyFieldList(std::string_view names) const;
  bool RowMatches(std::size_t row, const std::vector<TField*>& keys, const std::vector<rtl::Variant>& values,
                  const TLocateOptions& options) const;
  std::size_t FindRow(const std::vector<TField*>& keys, const std::vector<rtl::Variant>& values,
                      const TLocateOptions& options);
  void MarkPending(Row& row);
  void PostToRows();
  void ApplyRow(TUpdateKind kind, const rtl::Variant* values, const rtl::Variant* old);
  void AddSource(TDataSource* source);
  void RemoveSource(TDataSource* source);

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::vector<std::unique_ptr<TField>> fields_;
  TFieldDefs field_defs_;
  // Encoded rows live in chunks, so that loading a row costs no allocation of its own; an
  // encoding stays put (and readable) until the dataset closes. Past its first megabytes a
  // dataset's chunks, and its row index, are mapped from a temporary file (spill.h): a year of
  // orders does not stay in the process's memory.
  class RowStore {
   public:
    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    ~RowStore() { Clear(); }
    const std::uint8_t* Store(const std::string& bytes);
    void Clear();

   private:
    struct Chunk {
      std::uint8_t* data;
      std::size_t size;
    };
    std::vector<Chunk> chunks_;
    std::size_t used_ = 0;
    std::size_t size_ = 0;
    std::size_t total_ = 0;  // the chunks' bytes
  };
  RowStore store_;
  std::string encoding_;  // scratch of Encoded
  std::size_t width_ = 0;
  std::vector<Row, spill::Allocator<Row>> rows_;
  mutable std::vector<rtl::Variant> current_;         // CurrentValue's buffer
  mutable std::vector<std::uint32_t> current_at_;     // where each value starts in its encoding
  mutable std::vector<bool> current_read_;            // which values current_ holds
  mutable const std::uint8_t* current_data_ = nullptr;  // the encoding they are of
  std::vector<rtl::Variant> shown_;                     // RowDisplayText's buffer
  const std::uint8_t* shown_data_ = nullptr;            // the encoding it holds
  // The values a RowRef reads: its row's (decoded into shown_) or the edit buffer; null when
  // the row is gone.
  const rtl::Variant* RowValues(const RowRef& row);
  std::size_t cur_ = npos;
  bool bof_ = true;
  bool eof_ = true;
  TDataSetState state_ = dsInactive;
  bool modified_ = false;
  bool cached_ = false;

  std::vector<rtl::Variant> edit_;  // the record in edit or insert state
  std::size_t edit_pos_ = npos;     // dsEdit: its row; dsInsert: where it will go

  // Field reads of a record other than the active one (calculating, filtering, applying).
  const rtl::Variant* view_ = nullptr;
  const rtl::Variant* view_old_ = nullptr;
  rtl::Variant* calc_buf_ = nullptr;
  int calc_count_ = 0;

  std::uint64_t next_id_ = 1;
  std::uint64_t change_seq_ = 0;
  std::size_t live_ = 0;     // rows not deleted
  std::size_t pending_ = 0;  // rows with a pending change

  std::string filter_text_;
  bool filtered_ = false;
  TFilterOptions filter_options_;
  std::unique_ptr<FilterExpression> filter_;

  int disable_count_ = 0;
  TDataSetState disable_state_ = dsInactive;
  std::vector<TDataSource*> sources_;
  std::uint64_t field_order_ = 0;
};

}  // namespace orv::data
