#include "platform/data/fd_connection.h"

#include "platform/data/update_sql.h"
#include "platform/db/lexer.h"

namespace orv::data {

namespace {

bool SameValue(const rtl::Variant& a, const rtl::Variant& b) {
  const bool a_null = a.IsNull() || a.IsEmpty();
  const bool b_null = b.IsNull() || b.IsEmpty();
  if (a_null || b_null) return a_null == b_null;
  try {
    return a == b;
  } catch (const rtl::Exception&) {
    return false;
  }
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : separator) + p;
  return out;
}

}  // namespace

std::string TFDConnection::ConnectParam(std::string_view name) const {
  if (name == "SERVER NAME") return Params().Values("Database");
  if (name == "USER NAME") return Params().Values("User_Name");
  if (name == "PASSWORD") return Params().Values("Password");
  return Params().Values(name);
}

TFDQuery::~TFDQuery() { CloseQuietly(); }

void TFDQuery::SetConnection(TFDConnection* connection) { SetDatabase(connection); }

TFDConnection* TFDQuery::Connection() const { return dynamic_cast<TFDConnection*>(Database()); }

void TFDQuery::InternalClose() {
  columns_.clear();
  TQuery::InternalClose();
}

int TFDQuery::ApplyUpdates(int) {
  update_error_.clear();
  try {
    TDataSet::ApplyUpdates();
  } catch (const rtl::EDatabaseError& e) {
    update_error_ = e.what();
    return 1;
  }
  return 0;
}

// The table the statement reads first: the name after its first FROM outside parentheses.
std::string TFDQuery::UpdateTable() const {
  if (!UpdateOptions.UpdateTableName.empty()) return UpdateOptions.UpdateTableName;
  const std::vector<db::Token> toks = db::Tokenize(SQL().Text());
  int depth = 0;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const db::Token& t = toks[i];
    if (t.is_op("(")) ++depth;
    if (t.is_op(")")) --depth;
    if (depth != 0 || !t.is_kw("FROM")) continue;
    std::size_t j = i + 1;
    while (j < toks.size() && toks[j].is(db::Tok::Comment)) ++j;
    if (j >= toks.size() || !toks[j].is(db::Tok::Ident)) break;
    std::string name = toks[j].text;
    if (j + 2 < toks.size() && toks[j + 1].is_op(".") && toks[j + 2].is(db::Tok::Ident))
      name += "." + toks[j + 2].text;
    return name;
  }
  DatabaseError("Cannot generate update query. Update table undefined", Name());
}

const std::vector<std::string>& TFDQuery::TableColumns(const std::string& table) {
  if (columns_.empty()) {
    db::Session& session = Engine();
    CallEngine([&] {
      auto cursor = session.Query("SELECT * FROM " + table + " WHERE 1 = 0");
      for (const db::Column& c : cursor->columns()) columns_.push_back(c.name);
    });
  }
  return columns_;
}

void TFDQuery::ApplyRecord(TUpdateKind kind) {
  if (UpdateObject()) {
    TQuery::ApplyRecord(kind);
    return;
  }
  const std::string table = UpdateTable();
  const std::vector<std::string>& columns = TableColumns(table);
  std::vector<const TField*> fields;
  for (int i = 0; i < FieldCount(); ++i) {
    const TField& f = Fields(i);
    if (f.FieldKind != fkData) continue;
    for (const std::string& c : columns)
      if (SameName(c, f.FieldName)) fields.push_back(&f);
  }
  std::vector<std::string> where;
  const std::vector<std::string> keys = SplitFieldNames(UpdateOptions.KeyFields);
  for (const std::string& k : keys) where.push_back(k + " = :OLD_" + k);
  if (keys.empty())
    for (const TField* f : fields)
      if (!f->IsBlob())
        where.push_back("(" + f->FieldName + " = :OLD_" + f->FieldName + " OR (" + f->FieldName +
                        " IS NULL AND :OLD_" + f->FieldName + " IS NULL))");

  std::string sql;
  switch (kind) {
    case ukInsert: {
      std::vector<std::string> names, binds;
      for (const TField* f : fields)
        if (!f->IsNull()) {
          names.push_back(f->FieldName);
          binds.push_back(":" + f->FieldName);
        }
      if (names.empty()) return;
      sql = "INSERT INTO " + table + " (" + Join(names, ", ") + ") VALUES (" + Join(binds, ", ") + ")";
      break;
    }
    case ukModify: {
      std::vector<std::string> sets;
      for (const TField* f : fields)
        if (!SameValue(f->Value(), f->OldValue())) sets.push_back(f->FieldName + " = :" + f->FieldName);
      if (sets.empty()) return;
      sql = "UPDATE " + table + " SET " + Join(sets, ", ") + " WHERE " + Join(where, " AND ");
      break;
    }
    case ukDelete:
      sql = "DELETE FROM " + table + " WHERE " + Join(where, " AND ");
      break;
  }
  TUpdateSQL::ExecuteFor(*this, sql);
}

}  // namespace orv::data
