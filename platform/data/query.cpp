#include "platform/data/query.h"

#include <cctype>
#include <memory>

#include "platform/data/update_sql.h"
#include "platform/db/lexer.h"
#include "platform/rtl/format.h"

namespace orv::data {

namespace {

// Whether the statement returns rows: it starts (after comments) with SELECT, WITH or "(".
bool ReturnsRows(std::string_view sql) {
  for (const db::Token& t : db::Tokenize(sql)) {
    if (t.kind == db::Tok::Comment) continue;
    return t.is_kw("SELECT") || t.is_kw("WITH") || t.is_op("(");
  }
  return false;
}

// The size in a declared type: "VARCHAR2(60)" gives 60; 0 without one.
int DeclaredSize(const std::string& declared) {
  const std::size_t open = declared.find('(');
  if (open == std::string::npos) return 0;
  int size = 0;
  for (std::size_t i = open + 1; i < declared.size() && std::isdigit(static_cast<unsigned char>(declared[i]));
       ++i)
    size = size * 10 + (declared[i] - '0');
  return size;
}

// How a result column is typed (see the header); ftUnknown when the engine does not know.
TFieldType ColumnType(const db::Column& c, int& size) {
  size = 0;
  switch (c.kind) {
    case db::Value::Kind::Date:
      return ftDateTime;
    case db::Value::Kind::Blob:
      return ftBlob;
    case db::Value::Kind::Integer:
    case db::Value::Kind::Float:
      return ftFloat;
    case db::Value::Kind::Text:
      if (c.declared.find("CLOB") != std::string::npos || c.declared.rfind("LONG", 0) == 0) return ftMemo;
      size = DeclaredSize(c.declared);
      return ftString;
    case db::Value::Kind::Null:
      return ftUnknown;
  }
  return ftUnknown;
}

// Builds a fresh (Empty) row slot in place.
template <class... A>
inline void Put(rtl::Variant& slot, A&&... args) {
  std::destroy_at(&slot);
  std::construct_at(&slot, std::forward<A>(args)...);
}

// The current cell into a fresh row slot: the common kinds read straight from the cursor,
// the rest through FromEngine.
inline void Load(rtl::Variant& slot, const db::Cursor& cursor, int column, TFieldType type) {
  const bool plain = type == ftFloat || type == ftUnknown;
  switch (cursor.CellKind(column)) {
    case db::Value::Kind::Null:
      Put(slot, rtl::Variant::Null());
      return;
    case db::Value::Kind::Integer:
      if (plain)
        Put(slot, static_cast<double>(cursor.GetInteger(column)));
      else
        Put(slot, FromEngine(db::Value::Integer(cursor.GetInteger(column)), type));
      return;
    case db::Value::Kind::Float:
      if (plain)
        Put(slot, cursor.GetDouble(column));
      else
        Put(slot, FromEngine(db::Value::Float(cursor.GetDouble(column)), type));
      return;
    case db::Value::Kind::Date:
      if (IsDateType(type) || plain)
        Put(slot, rtl::Variant::FromDateTime(cursor.GetDouble(column)));
      else
        Put(slot, FromEngine(db::Value::Date(cursor.GetDouble(column)), type));
      return;
    case db::Value::Kind::Text:
      if (type == ftString || type == ftMemo || type == ftUnknown)
        Put(slot, cursor.GetText(column));
      else
        Put(slot, FromEngine(db::Value::Text(std::string(cursor.GetText(column))), type));
      return;
    case db::Value::Kind::Blob:
      Put(slot, FromEngine(cursor.Get(column), type));
      return;
  }
}

TFieldType KindOfLoaded(const rtl::Variant& v) {
  switch (v.Type()) {
    case rtl::varString:
      return ftString;
    case rtl::varDate:
      return ftDateTime;
    default:
      return ftFloat;
  }
}

}  // namespace

class TQuery::MasterLink : public TDataLink {
 public:
  explicit MasterLink(TQuery& query) : query_(query) {}

 protected:
  void ActiveChanged() override {
    if (query_.Active()) query_.RefreshParams();
  }
  void RecordChanged(TField* field) override {
    if (!field && query_.Active()) query_.RefreshParams();
  }
  void CheckBrowseMode() override {
    if (query_.Active()) query_.CheckBrowseMode();
  }

 private:
  TQuery& query_;
};

TQuery::TQuery(rtl::TComponent* owner) : TDBDataSet(owner) {
  sql_.SetOnChange([this] { QueryChanged(); });
}

TQuery::TQuery(TDBSession* session) : TDBDataSet(session) {
  sql_.SetOnChange([this] { QueryChanged(); });
}

TQuery::~TQuery() {
  CloseQuietly();
  SetUpdateObject(nullptr);
  master_.reset();
}

void TQuery::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TDBDataSet::Notification(component, operation);
  if (operation == rtl::opRemove && update_object_ && static_cast<rtl::TComponent*>(update_object_) == component)
    update_object_ = nullptr;
}

std::string TQuery::StatementText() const { return sql_.Text(); }

void TQuery::QueryChanged() {
  Close();
  prepared_ = false;
  params_.ParseSQL(sql_.Text());
}

void TQuery::Prepare() {
  OpenDatabase();
  prepared_ = true;
}

void TQuery::SetUpdateObject(TUpdateSQL* update) {
  if (update_object_ == update) return;
  if (update_object_) {
    update_object_->dataset_ = nullptr;
    RemoveFreeNotification(update_object_);
  }
  if (update && update->dataset_ && update->dataset_ != this) update->dataset_->SetUpdateObject(nullptr);
  update_object_ = update;
  if (update_object_) {
    update_object_->dataset_ = this;
    FreeNotification(update_object_);
  }
}

bool TQuery::CanModify() const { return CachedUpdates() || update_object_ != nullptr; }

TDataSource* TQuery::DataSource() const { return master_ ? master_->DataSource() : nullptr; }

void TQuery::SetDataSource(TDataSource* master) {
  if (master && master->DataSet() == this) DatabaseError("Circular datalinks are not allowed", Name());
  if (!master_) master_ = std::make_unique<MasterLink>(*this);
  master_->SetDataSource(master);
}

void TQuery::SetParamsFromMaster() {
  TDataSource* source = DataSource();
  TDataSet* master = source ? source->DataSet() : nullptr;
  if (!master || !master->Active()) return;
  for (const auto& p : params_) {
    if (p->Bound) continue;
    if (const TField* f = master->FindField(p->Name)) {
      p->AssignField(*f);
      p->Bound = false;
    }
  }
}

void TQuery::RefreshParams() {
  TDataSource* source = DataSource();
  TDataSet* master = source ? source->DataSet() : nullptr;
  if (!master || !master->Active()) return;
  DisableControls();
  try {
    Close();
    Open();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

void TQuery::InternalOpen() {
  const std::string text = StatementText();
  if (rtl::Trim(text).empty()) DatabaseError("No SQL statement available", Name());
  if (!ReturnsRows(text)) DatabaseError("Error creating cursor handle", Name());
  TDatabase& database = OpenDatabase();
  SetParamsFromMaster();
  const db::Params binds = params_.ToEngine();
  TFieldDefs& defs = FieldDefs();
  std::vector<TFieldType> types;
  CallEngine([&] {
    auto cursor = database.EngineFor(text).Query(text, binds);
    defs.Clear();
    for (const db::Column& c : cursor->columns()) {
      int size = 0;
      const TFieldType type = ColumnType(c, size);
      // Repeated column names get a suffix, so that each stays reachable by name.
      std::string name = c.name;
      for (int n = 1; defs.IndexOf(name) >= 0; ++n) name = c.name + "_" + std::to_string(n);
      defs.Add(std::move(name), type, size);
      types.push_back(type);
    }
    const int columns = cursor->column_count();
    std::vector<rtl::Variant> row(static_cast<std::size_t>(columns));
    while (cursor->Next()) {
      for (int i = 0; i < columns; ++i) Load(row[static_cast<std::size_t>(i)], *cursor, i, types[static_cast<std::size_t>(i)]);
      AddRow(row.data());
    }
  });
  for (int c = 0; c < defs.Count(); ++c) {
    if (defs[c].DataType != ftUnknown) continue;
    TFieldType type = ftString;
    for (std::size_t r = 0; r < LoadedRowCount(); ++r) {
      const rtl::Variant v = LoadedValue(r, c);
      if (!v.IsNull() && !v.IsEmpty()) {
        type = KindOfLoaded(v);
        break;
      }
    }
    defs.Mutable(c).DataType = type;
  }
}

void TQuery::ExecSQL() {
  CheckInactive();
  const std::string text = StatementText();
  if (rtl::Trim(text).empty()) DatabaseError("No SQL statement available", Name());
  TDatabase& database = OpenDatabase();
  SetParamsFromMaster();
  db::Params binds = params_.ToEngine();
  rows_affected_ = static_cast<int>(CallEngine([&] { return database.EngineFor(text).Execute(text, binds); }));
  params_.ReadBack(binds);
}

void TQuery::ApplyRecord(TUpdateKind kind) {
  if (!update_object_) DatabaseError("Cannot modify a read-only dataset", Name());
  update_object_->Apply(kind);
}

}  // namespace orv::data
