// The embedded backend: the ERP database as a SQLite file, with the engine's functions, the
// privilege boundary and the connection's state registered on each connection it opens
// (engine_functions.h, oracle_functions.h, privileges.h, failure_injection.h).

#include "platform/db/sqlite_backend.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/backend.h"
#include "platform/db/connection_state.h"
#include "platform/db/engine_functions.h"
#include "platform/db/errors.h"
#include "platform/db/failure_injection.h"
#include "platform/db/lexer.h"
#include "platform/db/oracle_functions.h"
#include "platform/db/privileges.h"
#include "platform/db/routines.h"
#include "platform/db/sql_ast.h"
#include "platform/db/sqlite_errors.h"
#include "platform/db/trace_tag.h"

namespace orv::db {
namespace {

Value::Kind KindOfDeclared(const char* decl) {
  if (!decl) return Value::Kind::Null;
  const std::string d = UpperAscii(decl);
  if (d.rfind("DATE", 0) == 0 || d.rfind("TIMESTAMP", 0) == 0) return Value::Kind::Date;
  if (d.find("CHAR") != std::string::npos || d.find("CLOB") != std::string::npos ||
      d.find("TEXT") != std::string::npos || d.rfind("LONG", 0) == 0)
    return Value::Kind::Text;
  if (d.find("BLOB") != std::string::npos || d.rfind("RAW", 0) == 0 || d.rfind("LONG RAW", 0) == 0)
    return Value::Kind::Blob;
  if (d.find("INT") != std::string::npos) return Value::Kind::Integer;
  return Value::Kind::Float;
}

// The catalog as SQLite knows it: main and temp schemas, cached until the next DDL.
class SqliteCatalog final : public Catalog {
 public:
  explicit SqliteCatalog(sqlite3* db) : db_(db) {}
  void Clear() {
    tables_.clear();
    temporary_.clear();
  }

  bool HasTable(const std::string& table) override { return !Info(table).empty(); }
  std::optional<std::string> ColumnType(const std::string& table, const std::string& column) override {
    for (const auto& [name, type] : Info(table))
      if (EqualsNoCase(name, column)) return type;
    return std::nullopt;
  }
  std::vector<std::string> Columns(const std::string& table) override {
    std::vector<std::string> out;
    for (const auto& c : Info(table)) out.push_back(c.first);
    return out;
  }
  bool IsTemporary(const std::string& table) override {
    const std::string key = UpperAscii(table);
    auto it = temporary_.find(key);
    if (it != temporary_.end()) return it->second;
    bool temp = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_temp_schema WHERE type = 'table' AND name = ?1", -1,
                           &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      temp = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return temporary_.emplace(key, temp).first->second;
  }

 private:
  using Cols = std::vector<std::pair<std::string, std::string>>;
  const Cols& Info(const std::string& table) {
    const std::string key = UpperAscii(table);
    auto it = tables_.find(key);
    if (it != tables_.end()) return it->second;
    Cols cols;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const char* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        cols.emplace_back(n ? n : "", UpperAscii(t ? t : ""));
      }
    }
    sqlite3_finalize(st);
    return tables_.emplace(key, std::move(cols)).first->second;
  }
  sqlite3* db_;
  std::map<std::string, Cols> tables_;
  std::map<std::string, bool> temporary_;
};

void CheckRc(sqlite3* db, int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw ErrorFromSqlite(db, rc);
}

void ExecRaw(sqlite3* db, const char* sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    sqlite3_free(err);
    throw ErrorFromSqlite(db, rc);
  }
}

bool HasTable(sqlite3* db, const char* name) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", -1, &st,
                              nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    rc = sqlite3_step(st);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw ErrorFromSqlite(db, rc);
  return rc == SQLITE_ROW;
}

bool IsEmpty(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema LIMIT 1", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw ErrorFromSqlite(db, rc);
  return rc == SQLITE_DONE;
}

// Connection settings, and this session's copies of the global temporary tables (in the
// connection's temporary schema: nothing is written to the database file).
void PrepareConnection(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  ExecRaw(db, "PRAGMA case_sensitive_like = ON; PRAGMA foreign_keys = ON;");
  // Reads map the database file (up to SQLite's 2 GB limit): a page read is the system cache's
  // page, shared by every connection, instead of a copy into each connection's small page cache,
  // so that a statement costs the same on a large database as on a small one.
  ExecRaw(db, "PRAGMA mmap_size = 2147418112;");
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT DDL FROM ORV_GTT", -1, &st, nullptr) == SQLITE_OK) {
    std::vector<std::string> ddl;
    while (sqlite3_step(st) == SQLITE_ROW)
      ddl.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const std::string& d : ddl) ExecRaw(db, d.c_str());
  } else {
    sqlite3_finalize(st);
  }
}

// The engine's catalog in a new database.
void CreateCatalog(sqlite3* db) {
  ExecRaw(db,
          "PRAGMA journal_mode = WAL;"
          "BEGIN IMMEDIATE;"
          "CREATE TABLE IF NOT EXISTS ORV_SEQUENCE(NAME TEXT PRIMARY KEY, LAST_NUMBER NUMBER NOT NULL,"
          " INCREMENT_BY NUMBER NOT NULL DEFAULT 1);"
          "CREATE TABLE IF NOT EXISTS ORV_GTT(NAME TEXT PRIMARY KEY, DDL TEXT NOT NULL);"
          "CREATE TABLE IF NOT EXISTS DUAL(DUMMY VARCHAR2(1));"
          "INSERT INTO DUAL SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);"
          "COMMIT;");
}

[[noreturn]] void NotReachable(const std::string& why) {
  throw DbError(12154, "TNS:could not resolve the connect identifier specified (" + why + ")");
}

// What the database and the operating system said of the last failure on db.
std::string Reason(sqlite3* db) {
  std::string why = db ? sqlite3_errmsg(db) : "out of memory";
  if (const int os = db ? sqlite3_system_errno(db) : 0; os != 0) why += std::string(": ") + std::strerror(os);
  return why;
}

// A file of the database could not be opened, read or written: which one and why (a full disk,
// a size limit, a folder where the -wal and -shm files cannot be made).
[[noreturn]] void FileFailed(sqlite3* db, int rc, const std::string& path) {
  if ((rc & 0xff) == SQLITE_CANTOPEN)
    throw DbError(27041, "unable to open file " + path + " or its -wal and -shm files beside it (" + Reason(db) + ")");
  throw DbError(1114, "IO error on file " + path + " (" + Reason(db) + ")");
}

// Opens a database of this system; with `create` a missing or empty file becomes one. The
// lock timeout is set before anything reads, and a file that is not a database of this system
// is closed untouched.
sqlite3* OpenFile(const std::string& path, bool create) {
  const bool memory = path == ":memory:";
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (create || memory) flags |= SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string msg = db ? Reason(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    NotReachable(path + ": " + msg);
  }
  try {
    sqlite3_busy_timeout(db, DefaultLockTimeout());
    if (!HasTable(db, "ORV_SEQUENCE")) {
      if (!(create || memory) || !IsEmpty(db)) NotReachable(path + " is not a database of this system");
      CreateCatalog(db);
    }
  } catch (const DbError& e) {
    const int failed = sqlite3_extended_errcode(db);
    if (e.code() == 12154 || e.code() == 54 || (failed & 0xff) == SQLITE_NOTADB) {  // 54: locked too long
      sqlite3_close_v2(db);
      if ((failed & 0xff) == SQLITE_NOTADB) NotReachable(path + " is not a database of this system");
      throw;
    }
    try {
      FileFailed(db, failed, path);
    } catch (...) {
      sqlite3_close_v2(db);
      throw;
    }
  } catch (...) {
    sqlite3_close_v2(db);
    throw;
  }
  return db;
}

// A database session's start: the engine on the connection, its settings, the session's
// temporary tables. The connection is closed when anything fails.
sqlite3* StartConnection(const std::string& path, bool create) {
  sqlite3* db = OpenFile(path, create);
  try {
    RegisterEngine(db);
    PrepareConnection(db);
  } catch (...) {
    sqlite3_close_v2(db);
    throw;
  }
  return db;
}

}  // namespace

void RegisterEngine(sqlite3* db) {
  ConnectionState* state = RegisterEngineFunctions(db);
  RegisterOracleFunctions(db, state);
  RegisterFailureInjection(db);
}

namespace {

// Marks the statements prepared while it lives as a client's (privileges.h), through the
// connection, so that any engine copy's session can.
class ClientStatements {
 public:
  ClientStatements(sqlite3* db, sqlite3_stmt*& auth) : auth_(auth) {
    if (!auth_ && sqlite3_prepare_v3(db, "SELECT ORV_AUTH_MODE(?1)", -1, SQLITE_PREPARE_PERSISTENT, &auth_,
                                     nullptr) != SQLITE_OK)
      throw ErrorFromSqlite(db, SQLITE_ERROR);
    previous_ = Set(1) & 1;
  }
  ~ClientStatements() {
    if (!finished_) Set(previous_);
  }
  // Ends the scope; true when a statement was refused for naming one of the engine's objects.
  bool Finish() {
    finished_ = true;
    return (Set(previous_) & 2) != 0;
  }
  ClientStatements(const ClientStatements&) = delete;
  ClientStatements& operator=(const ClientStatements&) = delete;

 private:
  int Set(int flag) noexcept {
    sqlite3_bind_int(auth_, 1, flag);
    const int was = sqlite3_step(auth_) == SQLITE_ROW ? sqlite3_column_int(auth_, 0) : 0;
    sqlite3_reset(auth_);
    return was;
  }
  sqlite3_stmt*& auth_;
  int previous_ = 0;
  bool finished_ = false;
};

class SqliteStatement final : public NativeStatement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, const std::vector<bool>& date_columns)
      : db_(db), stmt_(stmt) {
    const int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) {
      Column col;
      col.name = sqlite3_column_name(stmt_, i);
      const char* decl = sqlite3_column_decltype(stmt_, i);
      col.declared = decl ? UpperAscii(decl) : "";
      col.kind = KindOfDeclared(decl);
      if (static_cast<std::size_t>(i) < date_columns.size() && date_columns[i]) col.kind = Value::Kind::Date;
      columns_.push_back(std::move(col));
    }
  }
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void Bind(int index, const Value& v) override {
    const int idx = index + 1;
    int rc = SQLITE_OK;
    switch (v.kind()) {
      case Value::Kind::Null:
        rc = sqlite3_bind_null(stmt_, idx);
        break;
      case Value::Kind::Integer:
        rc = sqlite3_bind_int64(stmt_, idx, v.as_integer());
        break;
      case Value::Kind::Float:
      case Value::Kind::Date:
        rc = sqlite3_bind_double(stmt_, idx, v.as_double());
        break;
      case Value::Kind::Text: {
        const std::string_view s = v.text_view();
        rc = s.empty()
                 ? sqlite3_bind_null(stmt_, idx)
                 : sqlite3_bind_text(stmt_, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
      case Value::Kind::Blob: {
        const BlobData& b = v.as_blob();
        rc = b.empty()
                 ? sqlite3_bind_null(stmt_, idx)
                 : sqlite3_bind_blob(stmt_, idx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
      }
    }
    CheckRc(db_, rc);
  }

  bool Step() override {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    DbError e = ErrorFromSqlite(db_, rc);
    // SQLite tells no side of a foreign key: an update of a key that rows point at finds
    // children, as Oracle says.
    if (e.code() == 2291 && changes_parent_key_) throw DbError(2292, "integrity constraint violated - child record found");
    throw e;
  }
  // An UPDATE that sets a key other rows point at, and none of the table's own references.
  void SetChangesParentKey(bool v) { changes_parent_key_ = v; }
  void Reset() noexcept override { sqlite3_reset(stmt_); }
  void ClearBindings() noexcept override { sqlite3_clear_bindings(stmt_); }
  // SQLite's count of recompiles after schema changes (DDL on any session of the connection).
  bool Recompiled() override {
    const int n = sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (n == reprepares_) return false;
    reprepares_ = n;
    return true;
  }
  std::int64_t Changes() override { return sqlite3_changes64(db_); }
  int parameters() const { return sqlite3_bind_parameter_count(stmt_); }

  Value::Kind CellKind(int column) const override {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return Value::Kind::Null;
    switch (sqlite3_column_type(stmt_, column)) {
      case SQLITE_NULL:
        return Value::Kind::Null;
      case SQLITE_INTEGER:
      case SQLITE_FLOAT: {
        if (columns_[static_cast<std::size_t>(column)].kind == Value::Kind::Date) return Value::Kind::Date;
        return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER ? Value::Kind::Integer
                                                                    : Value::Kind::Float;
      }
      case SQLITE_BLOB:
        return Value::Kind::Blob;
      default:
        return Value::Kind::Text;
    }
  }
  std::int64_t GetInteger(int column) const override { return sqlite3_column_int64(stmt_, column); }
  double GetDouble(int column) const override { return sqlite3_column_double(stmt_, column); }
  std::string_view GetText(int column) const override {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!t) return {};
    return std::string_view(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  }
  Value Get(int column) const override {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return Value::Null();
    const Value::Kind declared = columns_[static_cast<std::size_t>(column)].kind;
    switch (sqlite3_column_type(stmt_, column)) {
      case SQLITE_NULL:
        return Value::Null();
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt_, column);
        if (declared == Value::Kind::Date) return Value::Date(static_cast<double>(v));
        return Value::Integer(v);
      }
      case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(stmt_, column);
        if (declared == Value::Kind::Date) return Value::Date(v);
        return Value::Float(v);
      }
      case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
        const int n = sqlite3_column_bytes(stmt_, column);
        return Value::Bytes(BlobData(p, p + n));
      }
      default: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int n = sqlite3_column_bytes(stmt_, column);
        return Value::Text(std::string(t, static_cast<std::size_t>(n)));
      }
    }
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  int reprepares_ = 0;
  bool changes_parent_key_ = false;
};

// Several DML statements run as one, in order (MERGE on SQLite: its UPDATE, then its INSERT):
// each takes the binds it has, and the rows they touch add up.
class SqliteStatements final : public NativeStatement {
 public:
  explicit SqliteStatements(std::vector<std::unique_ptr<SqliteStatement>> parts, sqlite3* db)
      : parts_(std::move(parts)), db_(db) {}
  void Bind(int index, const Value& v) override {
    for (auto& p : parts_)
      if (index < p->parameters()) p->Bind(index, v);
  }
  // All or nothing, as one statement: under a savepoint of their own.
  bool Step() override {
    changes_ = 0;
    sqlite3_exec(db_, "SAVEPOINT ORV_STATEMENTS", nullptr, nullptr, nullptr);
    try {
      for (auto& p : parts_) {
        while (p->Step()) {
        }
        changes_ += sqlite3_changes64(db_);
      }
    } catch (...) {
      for (auto& p : parts_) p->Reset();
      sqlite3_exec(db_, "ROLLBACK TO ORV_STATEMENTS; RELEASE ORV_STATEMENTS", nullptr, nullptr, nullptr);
      throw;
    }
    sqlite3_exec(db_, "RELEASE ORV_STATEMENTS", nullptr, nullptr, nullptr);
    return false;
  }
  void Reset() noexcept override {
    for (auto& p : parts_) p->Reset();
  }
  void ClearBindings() noexcept override {
    for (auto& p : parts_) p->ClearBindings();
  }
  bool Recompiled() override {
    bool any = false;
    for (auto& p : parts_) any = p->Recompiled() || any;
    return any;
  }
  std::int64_t Changes() override { return changes_; }
  Value::Kind CellKind(int) const override { return Value::Kind::Null; }
  std::int64_t GetInteger(int) const override { return 0; }
  double GetDouble(int) const override { return 0; }
  std::string_view GetText(int) const override { return {}; }
  Value Get(int) const override { return Value::Null(); }

 private:
  std::vector<std::unique_ptr<SqliteStatement>> parts_;
  sqlite3* db_;
  std::int64_t changes_ = 0;
};

// A prepared statement stepped once per use.
class OneStep {
 public:
  OneStep(sqlite3* db, const std::string& sql) {
    const int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      throw ErrorFromSqlite(db, rc);
    }
  }
  ~OneStep() { sqlite3_finalize(stmt_); }
  OneStep(const OneStep&) = delete;
  OneStep& operator=(const OneStep&) = delete;
  int Run() noexcept {
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// A block's savepoint, prepared once with the block. A client's block opens its first
// savepoint with a statement that carries the client's text, so that the trace hook records
// the block when tracing is on and nothing runs for the trace when it is off.
class SqliteBlockSavepoint final : public BlockSavepoint {
 public:
  SqliteBlockSavepoint(sqlite3* db, const std::string& tag)
      : db_(db),
        open_(db, "SAVEPOINT ORV_BLOCK"),
        open_traced_(db, tag + "SAVEPOINT ORV_BLOCK"),
        release_(db, "RELEASE ORV_BLOCK") {}

  void Open(bool first) override {
    const int rc = (first ? open_traced_ : open_).Run();
    if (rc != SQLITE_OK) throw ErrorFromSqlite(db_, rc);
  }
  void Release() override {
    const int rc = release_.Run();
    if (rc != SQLITE_OK && !Gone()) throw ErrorFromSqlite(db_, rc);
  }
  void RollbackTo() noexcept override {
    if (sqlite3_exec(db_, "ROLLBACK TO ORV_BLOCK", nullptr, nullptr, nullptr) == SQLITE_OK)
      sqlite3_exec(db_, "RELEASE ORV_BLOCK", nullptr, nullptr, nullptr);
  }

 private:
  // A block nested in this one (run by a routine) committed, and took the savepoint with it.
  bool Gone() const {
    const std::string msg = sqlite3_errmsg(db_);
    return msg.find("no such savepoint") != std::string::npos;
  }
  sqlite3* db_;
  OneStep open_;
  OneStep open_traced_;
  OneStep release_;
};

bool IsOwnerSession(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  bool owner = false;
  if (sqlite3_prepare_v2(db, "SELECT ORV_USER()", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const char* u = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    owner = u && std::strcmp(u, kSchemaOwner) == 0;
  }
  sqlite3_finalize(st);
  return owner;
}

// The tables each alias of a translated statement stands for ("T" AS "A" in FROM clauses).
std::map<std::string, std::vector<std::string>> AliasTables(const std::string& sql) {
  std::map<std::string, std::vector<std::string>> out;
  const std::vector<Token> t = Tokenize(sql);
  for (std::size_t i = 0; i + 2 < t.size(); ++i)
    if (t[i].is(Tok::QuotedIdent) && t[i + 1].is_kw("AS") && t[i + 2].is(Tok::QuotedIdent)) {
      std::vector<std::string>& tables = out[t[i + 2].text];
      if (std::find(tables.begin(), tables.end(), t[i].text) == tables.end()) tables.push_back(t[i].text);
    }
  return out;
}

class SqliteBackend final : public Backend {
 public:
  // `handle`: the host's hand-over handle when the connection is borrowed; null for one of
  // the session's own, which gets a handle of its own.
  SqliteBackend(sqlite3* db, bool owned, Handle* handle) : db_(db), owned_(owned), catalog_(db) {
    own_handle_ = Handle{ORV_DB_HANDLE_MAGIC, ORV_DB_HANDLE_ABI, ORV_DB_SQLITE, db, nullptr, nullptr};
    handle_ = handle ? handle : &own_handle_;
  }
  ~SqliteBackend() override {
    sqlite3_finalize(auth_mode_);
    if (!owned_) return;
    // The database side keeps its routines' statements prepared on the connection: they go
    // first, or the connection could not close. No trace hook sees this last statement.
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT ORV_ROUTINE_RELEASE()", -1, &st, nullptr) == SQLITE_OK)
      sqlite3_step(st);
    sqlite3_finalize(st);
    // The planner's statistics keep up with the tables as they grow: SQLite analyses, from a
    // sample of each index, the tables this session read whose statistics are missing or far
    // behind their rows. A session that would wait for another's lock leaves it to a later one.
    if (sqlite3_get_autocommit(db_) && sqlite3_db_readonly(db_, "main") == 0) {
      sqlite3_busy_timeout(db_, 0);
      sqlite3_exec(db_, "PRAGMA analysis_limit = 1000; PRAGMA main.optimize;", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
  }
  SqliteBackend(const SqliteBackend&) = delete;
  SqliteBackend& operator=(const SqliteBackend&) = delete;

  sqlite3* db() const { return db_; }

  Dialect dialect() const override { return Dialect::Sqlite; }
  Handle* handle() override { return handle_; }
  bool owns_connection() const override { return owned_; }
  Catalog& catalog() override { return catalog_; }
  void ClearCatalog() override { catalog_.Clear(); }

  std::unique_ptr<NativeStatement> Prepare(const Translation& t, std::string_view original, Origin origin,
                                           bool checked, bool persistent) override {
    std::string text;
    if (origin == Origin::Client) text = EncodeTraceTag(original) + "\n";
    text += t.sql;
    std::vector<std::unique_ptr<SqliteStatement>> parts;
    for (std::size_t at = 0; at < text.size();) {
      sqlite3_stmt* stmt = nullptr;
      at += PrepareText(text.substr(at), checked, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt);
      if (!stmt) break;
      parts.push_back(std::make_unique<SqliteStatement>(db_, stmt, t.date_columns));
      if (t.kind != StmtKind::Dml) break;  // only a DML statement may be several
    }
    if (parts.empty()) throw DbError(ora::kMissingExpression, "missing expression");
    if (!t.updated_table.empty()) parts.front()->SetChangesParentKey(ChangesParentKey(t));
    if (parts.size() == 1) return std::move(parts.front());
    return std::make_unique<SqliteStatements>(std::move(parts), db_);
  }

  void ExecuteDdl(const std::string& sql) override { ExecRaw(db_, sql.c_str()); }

  // SET ROLE and CREATE USER: the database side proves the role's password and keeps the
  // accounts (ORV_SET_ROLE, ORV_CREATE_USER); the secret travels only as a bind.
  void RunAccountStatement(const Translation& t) override {
    if (t.kind == StmtKind::SetRole && t.name.empty()) {
      ExecRaw(db_, "SELECT ORV_SESSION_SET('ROLE', NULL)");
      return;
    }
    const bool role = t.kind == StmtKind::SetRole;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, role ? "SELECT ORV_SET_ROLE(?1, ?2)" : "SELECT ORV_CREATE_USER(?1, ?2)", -1,
                           &st, nullptr) != SQLITE_OK) {
      sqlite3_finalize(st);
      if (role) throw DbError(1924, "role '" + t.name + "' not granted or does not exist");
      throw DbError(ora::kInsufficientPrivileges, "insufficient privileges");
    }
    sqlite3_bind_text(st, 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, t.secret.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
      DbError e = ErrorFromSqlite(db_, rc);
      sqlite3_finalize(st);
      throw e;
    }
    sqlite3_finalize(st);
  }

  bool IsOwnerSession() override { return orv::db::IsOwnerSession(db_); }

  std::vector<std::string> QueryPlan(const Translation& t) override {
    if (t.kind != StmtKind::Query && t.kind != StmtKind::Dml) return {};
    const auto aliases = AliasTables(t.sql);
    const std::string text = "EXPLAIN QUERY PLAN " + t.sql;
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(st);
      throw ErrorFromSqlite(db_, rc);
    }
    std::map<int, int> depth;  // step id -> level
    std::vector<std::string> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const int id = sqlite3_column_int(st, 0);
      const int parent = sqlite3_column_int(st, 1);
      const char* d = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
      std::string detail = d ? d : "";
      const int level = parent == 0 ? 0 : depth[parent] + 1;
      depth[id] = level;
      // "SCAN A ...", "SEARCH A ...", "BLOOM FILTER ON A ...": A is an alias.
      const std::vector<Token> words = Tokenize(detail);
      std::size_t at = 0;
      if (words.size() > 1 && (words[0].is_kw("SCAN") || words[0].is_kw("SEARCH")))
        at = 1;
      else if (words.size() > 3 && words[0].is_kw("BLOOM") && words[2].is_kw("ON"))
        at = 3;
      if (at > 0) {
        const auto it = aliases.find(words[at].text);
        if (it != aliases.end()) {
          std::string names;
          for (const std::string& table : it->second) names += (names.empty() ? "" : "|") + table;
          detail += " [" + names + "]";
        }
      }
      out.push_back(std::string(static_cast<std::size_t>(level) * 2, ' ') + detail);
    }
    sqlite3_finalize(st);
    return out;
  }

  void Begin() override { ExecRaw(db_, "BEGIN IMMEDIATE"); }
  void BeginWithoutWaiting() override {
    sqlite3_busy_timeout(db_, 0);
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, lock_timeout_);
    if (rc != SQLITE_OK) throw ErrorFromSqlite(db_, rc);
  }
  void Commit() override {
    if (InTransaction()) ExecRaw(db_, "COMMIT");
  }
  void Rollback() override {
    if (InTransaction()) ExecRaw(db_, "ROLLBACK");
  }
  void RollbackQuietly() noexcept override {
    if (InTransaction()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  bool InTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }
  bool SequenceDrawWrites() const override { return true; }

  std::unique_ptr<BlockSavepoint> PrepareBlockSavepoint(std::string_view block, bool client) override {
    return std::make_unique<SqliteBlockSavepoint>(db_, client ? EncodeTraceTag(block) + "\n" : std::string());
  }

  std::vector<std::pair<std::string, std::string>> BlockColumns(const std::string& table) override {
    auto out = TableInfo(table);
    if (!out.empty() || table.find('.') != std::string::npos) return out;
    // An unqualified name that is no table of its own is one of the ERP's schemas' tables.
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> candidates;
    if (sqlite3_prepare_v2(db_,
                           "SELECT name FROM sqlite_schema WHERE substr(name, -length(?1) - 1) = '.' || ?1"
                           " UNION ALL SELECT name FROM sqlite_temp_schema"
                           " WHERE substr(name, -length(?1) - 1) = '.' || ?1",
                           -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW)
        candidates.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    for (const std::string& c : candidates)
      if (IsSchemaName(std::string_view(c).substr(0, c.size() - table.size() - 1))) return TableInfo(c);
    return out;
  }

  std::optional<RoutineSignature> DescribeRoutine(std::string_view name) override {
    return orv::db::DescribeRoutine(db_, name);
  }
  Value CallRoutine(std::string_view name, std::vector<Value>& args) override {
    return orv::db::CallRoutine(db_, name, args);
  }

  void SetClockOffset(double days) override {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT ORV_SESSION_SET('CLOCK_OFFSET', ?1)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_double(st, 1, days);
      rc = sqlite3_step(st);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      DbError e = ErrorFromSqlite(db_, rc);
      sqlite3_finalize(st);
      throw e;
    }
    sqlite3_finalize(st);
  }
  void SetLockTimeout(int milliseconds) override {
    lock_timeout_ = milliseconds < 0 ? 0 : milliseconds;
    sqlite3_busy_timeout(db_, lock_timeout_);
  }
  void CheckSystemAccess() override {
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db_, "SELECT ORV_SESSION_GET('SYSTEM_ACCESS')", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      ok = sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    if (!ok) throw DbError(ora::kInsufficientPrivileges, "insufficient privileges");
  }

  void TraceStatement(const std::string& text) override { TraceThroughConnection(db_, text.c_str()); }
  std::vector<std::string> Trace() override {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT ORV_TRACE_TEXT()", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      std::string all = t ? t : "";
      std::size_t start = 0;
      for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == '\x1e') {
          out.push_back(all.substr(start, i - start));
          start = i + 1;
        }
    }
    sqlite3_finalize(st);
    return out;
  }

  void SetTracing(bool on) override {
    ExecRaw(db_, on ? "SELECT ORV_SESSION_SET('TRACING', 1)" : "SELECT ORV_SESSION_SET('TRACING', 0)");
  }

  void ClearTrace() override { ExecRaw(db_, "SELECT ORV_TRACE_CLEAR()"); }

  bool FailuresArmed() override { return orv::db::FailuresArmed(db_); }
  void ThrowIfInjected(std::string_view oracle_text, const std::string& translated, Origin origin) override {
    orv::db::ThrowIfInjected(db_, oracle_text, translated, origin);
  }
  void CountStatements() override { StartFailureCount(db_); }
  void ArmFailure(char kind, std::int64_t n, bool all, const std::string& what,
                  const std::string& error) override {
    orv::db::ArmFailure(db_, kind, n, all, what, error);
  }
  std::int64_t StatementCount(Statements among) override {
    return FailureCount(db_, among == Statements::All);
  }
  void ClearFailures() override { orv::db::ClearFailures(db_); }

 private:
  // Whether the UPDATE sets a column that another table's foreign key references, and none of
  // the columns of its own table's foreign keys.
  bool ChangesParentKey(const Translation& t) {
    std::string cols;
    for (const std::string& c : t.updated_columns) cols += (cols.empty() ? "" : ", ") + sql::QuoteLiteral(UpperAscii(c));
    const std::string table = sql::QuoteLiteral(t.updated_table);
    const std::string q =
        "SELECT EXISTS (SELECT 1 FROM sqlite_schema m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table'"
        " AND upper(f.\"table\") = " + table + " AND (upper(f.\"to\") IN (" + cols + ") OR (f.\"to\" IS NULL AND"
        " EXISTS (SELECT 1 FROM pragma_table_info(" + table + ") p WHERE p.pk > 0 AND upper(p.name) IN (" + cols + ")))))"
        " AND NOT EXISTS (SELECT 1 FROM pragma_foreign_key_list(" + table + ") WHERE upper(\"from\") IN (" + cols + "))";
    sqlite3_stmt* st = nullptr;
    bool yes = false;
    if (sqlite3_prepare_v2(db_, q.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      yes = sqlite3_column_int(st, 0) != 0;
    sqlite3_finalize(st);
    return yes;
  }

  // sqlite3_prepare of a statement, under the privilege boundary when `checked`.
  // Returns the bytes of `text` the statement took.
  std::size_t PrepareText(const std::string& text, bool checked, unsigned flags, sqlite3_stmt** stmt) {
    std::optional<ClientStatements> client;
    if (checked) client.emplace(db_, auth_mode_);
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), flags, stmt, &tail);
    if (rc == SQLITE_OK) return tail ? static_cast<std::size_t>(tail - text.c_str()) : text.size();
    // The error is read before the scope's own statement runs again.
    DbError e = ErrorFromSqlite(db_, rc);
    if (client) {
      if (ErrorNamesContents(e.code()))
        if (std::optional<DbError> hidden = HiddenObject(text)) e = *hidden;
      if (client->Finish() && e.code() == ora::kInsufficientPrivileges)
        e = DbError(ora::kTableNotFound, "table or view does not exist");
    }
    throw e;
  }

  // The error of the first table or view the statement names that the client may not reach,
  // if any: each name it holds is tried alone, under the client's privileges. An engine object
  // is not there for the client (ORA-00942); a system schema's without the role ORA-01031.
  std::optional<DbError> HiddenObject(const std::string& text) {
    std::optional<DbError> found;
    std::vector<std::string> tried;
    for (const Token& t : Tokenize(text)) {
      if (t.kind != Tok::Ident && t.kind != Tok::QuotedIdent) continue;
      const std::string name = UpperAscii(t.text);
      if (std::find(tried.begin(), tried.end(), name) != tried.end()) continue;
      tried.push_back(name);
      std::string quoted = "\"";
      for (char c : t.text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      const std::string probe = "SELECT * FROM " + quoted + "\"";
      sqlite3_stmt* st = nullptr;
      const int rc = sqlite3_prepare_v2(db_, probe.c_str(), -1, &st, nullptr);
      sqlite3_finalize(st);
      if (rc == SQLITE_OK || (sqlite3_extended_errcode(db_) & 0xff) != SQLITE_AUTH) continue;
      if (!InSystemSchema(name)) return DbError(ora::kTableNotFound, "table or view does not exist");
      if (!found) found = DbError(ora::kInsufficientPrivileges, "insufficient privileges");
    }
    return found;
  }

  using Cols = std::vector<std::pair<std::string, std::string>>;  // name, declared type
  Cols TableInfo(const std::string& table) {
    Cols out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, type FROM pragma_table_xinfo(?1)", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const char* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        out.emplace_back(UpperAscii(n ? n : ""), UpperAscii(t ? t : ""));
      }
    }
    sqlite3_finalize(st);
    return out;
  }

  sqlite3* db_;
  bool owned_;
  int lock_timeout_ = DefaultLockTimeout();
  Handle own_handle_{};
  Handle* handle_;
  SqliteCatalog catalog_;
  sqlite3_stmt* auth_mode_ = nullptr;  // SELECT ORV_AUTH_MODE(?1)
};

}  // namespace

std::unique_ptr<Backend> OpenSqliteOwner(const std::string& path, bool create) {
  sqlite3* db = StartConnection(path, create);
  auto backend = std::make_unique<SqliteBackend>(db, true, nullptr);
  ExecRaw(db, "SELECT ORV_SESSION_SET('USER', 'TORVA')");
  return backend;
}

std::unique_ptr<Backend> OpenSqliteUser(const std::string& path, const std::string& user,
                                        const std::string& password) {
  if (path == ":memory:" || path.empty())
    throw DbError(12154, "TNS:could not resolve the connect identifier specified");
  sqlite3* db = StartConnection(path, false);
  auto backend = std::make_unique<SqliteBackend>(db, true, nullptr);
  // The database side proves the password and sets USER; without it nobody can log on.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT ORV_LOGON(?1, ?2)", -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    throw DbError(ora::kInvalidUserPassword, "invalid username/password; logon denied");
  }
  sqlite3_bind_text(st, 1, user.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, password.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  const bool ok = rc == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
  sqlite3_finalize(st);
  if (!ok) throw DbError(ora::kInvalidUserPassword, "invalid username/password; logon denied");
  return backend;
}

std::unique_ptr<Backend> AttachSqliteBackend(Handle* handle) {
  sqlite3* db = static_cast<sqlite3*>(handle->connection);
  if (!db || !EngineRegistered(db)) throw DbError(3114, "not connected to ORACLE");
  return std::make_unique<SqliteBackend>(db, false, handle);
}

std::unique_ptr<Session> AttachSqlite(sqlite3* db) {
  if (!db || !EngineRegistered(db)) throw DbError(3114, "not connected to ORACLE");
  return Session::OnBackend(std::make_unique<SqliteBackend>(db, false, nullptr));
}

sqlite3* SqliteConnection(const Session& session) {
  auto* backend = dynamic_cast<SqliteBackend*>(&session.backend());
  return backend ? backend->db() : nullptr;
}

}  // namespace orv::db
