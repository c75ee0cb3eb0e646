#include "platform/db/session.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/db/connection_state.h"
#include "platform/db/engine_functions.h"
#include "platform/db/errors.h"
#include "platform/db/failure_injection.h"
#include "platform/db/lexer.h"
#include "platform/db/oracle_functions.h"
#include "platform/db/plsql.h"
#include "platform/db/privileges.h"
#include "platform/db/sqlite_errors.h"
#include "platform/db/trace_tag.h"
#include "platform/db/translator.h"

namespace orv::db {

struct CachedStatement {
  Translation t;
  sqlite3_stmt* stmt = nullptr;
  bool in_use = false;
  std::vector<Column> columns;
  std::shared_ptr<PreparedBlock> block;  // Block: parsed once
  alignas(Cursor) unsigned char cursor_slot[sizeof(Cursor)];  // the cursor stepping stmt
  int reprepares = 0;                    // SQLite's count of recompiles after schema changes
  // After a step: true when SQLite recompiled the statement because the schema changed (DDL
  // on any session of the connection), so that the session drops what it translated.
  bool SchemaChanged(sqlite3_stmt* stepped) {
    if (stepped != stmt) return false;
    const int n = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (n == reprepares) return false;
    reprepares = n;
    return true;
  }
  ~CachedStatement() { sqlite3_finalize(stmt); }
};

namespace {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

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
  }  bool IsTemporary(const std::string& table) override {
    const std::string key = UpperAscii(table);
    auto it = temporary_.find(key);
    if (it != temporary_.end()) return it->second;
    bool temp = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_temp_schema WHERE type = 'table' AND name = ?1", -1, &st,
                           nullptr) == SQLITE_OK) {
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

// The lock timeout of new connections: the deployment setting, bounded.
int DefaultLockTimeout() {
  constexpr int kDefault = 30000, kMax = 3600000;
  const char* v = std::getenv("ORV_DB_LOCK_TIMEOUT_MS");
  if (!v || !*v) return kDefault;
  int ms = 0;
  const char* end = v + std::strlen(v);
  const auto r = std::from_chars(v, end, ms);
  if (r.ec != std::errc() || r.ptr != end || ms < 0 || ms > kMax) return kDefault;
  return ms;
}

bool HasTable(sqlite3* db, const char* name) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1", -1, &st, nullptr);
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

struct Session::Impl {
  explicit Impl(sqlite3* db) : catalog(db) {}
  ~Impl() { sqlite3_finalize(auth_mode); }
  // The client's statements, those of its blocks and the engine's own are cached apart: only
  // the client's carry the trace tag, and the engine's own were prepared unchecked.
  std::unordered_map<std::string, std::unique_ptr<CachedStatement>, StringHash, std::equal_to<>> cache[3];
  // The statement each cache gave last, with its text: a statement sent again and again (a
  // loop, a routine called per row) is found without hashing its text.
  struct Last {
    const std::string* text = nullptr;
    CachedStatement* statement = nullptr;
  } last[3];
  SqliteCatalog catalog;
  bool schema_changed = false;  // seen by a step: the cache goes before the next statement
  sqlite3_stmt* auth_mode = nullptr;  // SELECT ORV_AUTH_MODE(?1)
};

namespace {

std::size_t CacheOf(Origin origin) {
  switch (origin) {
    case Origin::Client: return 0;
    case Origin::Nested: return 1;
    case Origin::Internal: return 2;
  }
  return 2;
}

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

}  // namespace

void RegisterEngine(sqlite3* db) {
  ConnectionState* state = RegisterEngineFunctions(db);
  RegisterOracleFunctions(db, state);
  RegisterFailureInjection(db);
}

Session::Session(sqlite3* db, bool owned) : db_(db), owned_(owned), impl_(std::make_unique<Impl>(db)) {}

Session::~Session() {
  impl_.reset();  // finalize statements before the connection goes
  if (owned_) {
    // The database side keeps its routines' statements prepared on the connection: they go
    // first, or the connection could not close. No trace hook sees this last statement.
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT ORV_ROUTINE_RELEASE()", -1, &st, nullptr) == SQLITE_OK) sqlite3_step(st);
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
}

std::unique_ptr<Session> Session::Attach(sqlite3* handle) {
  if (!handle || !EngineRegistered(handle))
    throw DbError(3114, "not connected to ORACLE");
  return std::unique_ptr<Session>(new Session(handle, false));
}

std::unique_ptr<Session> Session::OpenOwner(const std::string& path, bool create) {
  sqlite3* db = StartConnection(path, create);
  std::unique_ptr<Session> s(new Session(db, true));
  ExecRaw(db, "SELECT ORV_SESSION_SET('USER', 'TORVA')");
  return s;
}

std::unique_ptr<Session> Session::Open(const std::string& path, const std::string& user,
                                       const std::string& password) {
  if (path == ":memory:" || path.empty())
    throw DbError(12154, "TNS:could not resolve the connect identifier specified");
  std::unique_ptr<Session> s(new Session(StartConnection(path, false), true));
  // The database side proves the password and sets USER; without it nobody can log on.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(s->db_, "SELECT ORV_LOGON(?1, ?2)", -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    throw DbError(ora::kInvalidUserPassword, "invalid username/password; logon denied");
  }
  sqlite3_bind_text(st, 1, user.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, password.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  const bool ok = rc == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
  sqlite3_finalize(st);
  if (!ok) throw DbError(ora::kInvalidUserPassword, "invalid username/password; logon denied");
  return s;
}

void Session::PrepareText(const std::string& text, Origin origin, unsigned flags, sqlite3_stmt** stmt) {
  std::optional<ClientStatements> client;
  if (Checked(origin)) client.emplace(db_, impl_->auth_mode);
  const int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), flags, stmt, nullptr);
  if (rc == SQLITE_OK) return;
  // The error is read before the scope's own statement runs again.
  DbError e = ErrorFromSqlite(db_, rc);
  if (client && client->Finish() && e.code() == ora::kInsufficientPrivileges)
    throw DbError(ora::kTableNotFound, "table or view does not exist");
  throw e;
}

CachedStatement& Session::Prepare(std::string_view sql, Origin origin) {
  if (impl_->schema_changed) {
    impl_->schema_changed = false;
    ClearCache();
  }
  const std::size_t which = CacheOf(origin);
  Impl::Last& last = impl_->last[which];
  if (last.text && *last.text == sql) return *last.statement;
  auto& cache = impl_->cache[which];
  auto it = cache.find(sql);
  if (it != cache.end()) {
    last = {&it->first, it->second.get()};
    return *it->second;
  }

  auto c = std::make_unique<CachedStatement>();
  c->t = Translate(sql, impl_->catalog);
  if (c->t.kind == StmtKind::Block) c->block = PrepareBlock(*this, sql, origin == Origin::Client);
  if (c->t.kind == StmtKind::Query || c->t.kind == StmtKind::Dml) {
    std::string text;
    if (origin == Origin::Client) text = EncodeTraceTag(sql) + "\n";
    text += c->t.sql;
    PrepareText(text, origin, SQLITE_PREPARE_PERSISTENT, &c->stmt);
    if (!c->stmt) throw DbError(ora::kMissingExpression, "missing expression");
    const int n = sqlite3_column_count(c->stmt);
    for (int i = 0; i < n; ++i) {
      Column col;
      col.name = sqlite3_column_name(c->stmt, i);
      const char* decl = sqlite3_column_decltype(c->stmt, i);
      col.declared = decl ? UpperAscii(decl) : "";
      col.kind = KindOfDeclared(decl);
      if (static_cast<std::size_t>(i) < c->t.date_columns.size() && c->t.date_columns[i])
        col.kind = Value::Kind::Date;
      c->columns.push_back(std::move(col));
    }
  }
  return *cache.emplace(std::string(sql), std::move(c)).first->second;
}

void Session::Bind(sqlite3_stmt* stmt, const CachedStatement& c, const Params& params) {
  for (std::size_t i = 0; i < c.t.binds.size(); ++i) {
    // Callers mostly set the binds in the statement's order: the same place is tried first.
    const Param* p = i < params.size() && EqualsNoCase(params[i].name, c.t.binds[i]) ? &params[i]
                                                                                    : params.Find(c.t.binds[i]);
    if (!p) throw DbError(1008, "not all variables bound");
    const int idx = static_cast<int>(i + 1);
    const Value& v = p->value;
    int rc = SQLITE_OK;
    switch (v.kind()) {
      case Value::Kind::Null: rc = sqlite3_bind_null(stmt, idx); break;
      case Value::Kind::Integer: rc = sqlite3_bind_int64(stmt, idx, v.as_integer()); break;
      case Value::Kind::Float:
      case Value::Kind::Date: rc = sqlite3_bind_double(stmt, idx, v.as_double()); break;
      case Value::Kind::Text: {
        const std::string_view s = v.text_view();
        rc = s.empty() ? sqlite3_bind_null(stmt, idx)
                       : sqlite3_bind_text(stmt, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
      case Value::Kind::Blob: {
        const BlobData& b = v.as_blob();
        rc = b.empty() ? sqlite3_bind_null(stmt, idx)
                       : sqlite3_bind_blob(stmt, idx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
      }
    }
    CheckRc(db_, rc);
  }
}

// The cursor in a statement's storage is deleted through Cursor's destroying delete, which GCC's
// pairing check does not follow.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
std::unique_ptr<Cursor> Session::Query(std::string_view sql, const Params& params, Origin origin) {
  CachedStatement& c = Prepare(sql, origin);
  if (c.t.kind != StmtKind::Query) {
    Params copy = params;
    Execute(sql, copy, origin);
    return std::unique_ptr<Cursor>(new Cursor(*this, nullptr, nullptr));
  }
  if (origin != Origin::Internal && FailuresArmed(db_)) ThrowIfInjected(db_, sql, c.t.sql, origin);
  sqlite3_stmt* stmt = c.stmt;
  CachedStatement* borrowed = &c;
  if (c.in_use) {
    // The cached statement is being stepped by another cursor: this one gets its own.
    std::string text = c.t.sql;
    if (origin == Origin::Client) text = EncodeTraceTag(sql) + "\n" + text;
    PrepareText(text, origin, 0, &stmt);
    borrowed = nullptr;
  }
  const bool own_transaction = c.t.draws_sequence && !InTransaction();
  try {
    Bind(stmt, c, params);
    if (own_transaction) ExecRaw(db_, "BEGIN IMMEDIATE");
  } catch (...) {
    if (borrowed) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    } else {
      sqlite3_finalize(stmt);
    }
    throw;
  }
  auto cur = std::unique_ptr<Cursor>(borrowed ? new (c.cursor_slot) Cursor(*this, borrowed, stmt)
                                              : new Cursor(*this, borrowed, stmt));
  cur->in_slot_ = borrowed != nullptr;
  cur->own_transaction_ = own_transaction;
  if (borrowed) cur->columns_ = &c.columns;
  else cur->own_columns_ = c.columns, cur->columns_ = &cur->own_columns_;
  if (borrowed) c.in_use = true;
  return cur;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

std::int64_t Session::Execute(std::string_view sql) {
  Params none;
  return Execute(sql, none);
}

namespace {

bool IsOwnerSession(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  bool owner = false;
  if (sqlite3_prepare_v2(db, "SELECT ORV_USER()", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const char* u = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    owner = u && std::strcmp(u, kSchemaOwner) == 0;
  }
  sqlite3_finalize(st);
  return owner;
}

}  // namespace

// SET ROLE and CREATE USER: the database side proves the role's password and keeps the
// accounts (ORV_SET_ROLE, ORV_CREATE_USER); the secret travels only as a bind.
void Session::RunAccountStatement(const CachedStatement& c) {
  if (c.t.kind == StmtKind::SetRole && c.t.name.empty()) {
    ExecRaw(db_, "SELECT ORV_SESSION_SET('ROLE', NULL)");
    ClearCache();
    return;
  }
  const bool role = c.t.kind == StmtKind::SetRole;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, role ? "SELECT ORV_SET_ROLE(?1, ?2)" : "SELECT ORV_CREATE_USER(?1, ?2)", -1, &st,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    if (role) throw DbError(1924, "role '" + c.t.name + "' not granted or does not exist");
    throw DbError(ora::kInsufficientPrivileges, "insufficient privileges");
  }
  sqlite3_bind_text(st, 1, c.t.name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, c.t.secret.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    DbError e = ErrorFromSqlite(db_, rc);
    sqlite3_finalize(st);
    throw e;
  }
  sqlite3_finalize(st);
  // Statements prepared under the previous rights must be authorised again.
  if (role) ClearCache();
}

std::int64_t Session::Execute(std::string_view sql, Params& params, Origin origin) {
  CachedStatement& c = Prepare(sql, origin);
  if (c.t.owner_only && Checked(origin) && !IsOwnerSession(db_)) throw DbError(ora::kInsufficientPrivileges, "insufficient privileges");
  auto trace = [&] {
    if (origin == Origin::Client)
      TraceThroughConnection(db_, c.t.trace_text.empty() ? std::string(sql).c_str() : c.t.trace_text.c_str());
  };
  switch (c.t.kind) {
    case StmtKind::Noop:
      trace();
      return 0;
    case StmtKind::Block: {
      // A block is traced as it opens its savepoint (nothing runs for the trace when it is
      // off); one that never runs is traced here.
      if (origin != Origin::Internal && FailuresArmed(db_)) {
        try {
          ThrowIfInjected(db_, sql, c.t.sql, origin);
        } catch (...) {
          trace();
          throw;
        }
      }
      const std::shared_ptr<PreparedBlock> block = c.block;  // DDL inside may drop the cache entry
      RunBlock(*this, *block, params);
      return 0;
    }
    case StmtKind::Transaction:
      trace();
      if (InTransaction()) c.t.commit ? Commit() : Rollback();
      return 0;
    case StmtKind::Ddl:
      trace();
      ExecRaw(db_, c.t.sql.c_str());
      ClearCache();
      return 0;
    case StmtKind::SetRole:
    case StmtKind::CreateUser:
      trace();
      RunAccountStatement(c);
      return 0;
    case StmtKind::Query:
    case StmtKind::Dml:
      break;
  }
  if (c.in_use || c.t.draws_sequence) {
    // A cursor on the same text is open, or the query needs its own transaction.
    auto cur = Query(sql, params, origin);
    while (cur->Next()) {
    }
    return c.t.kind == StmtKind::Dml ? sqlite3_changes64(db_) : 0;
  }
  if (origin != Origin::Internal && FailuresArmed(db_)) ThrowIfInjected(db_, sql, c.t.sql, origin);
  sqlite3_stmt* stmt = c.stmt;
  Bind(stmt, c, params);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (c.SchemaChanged(stmt)) impl_->schema_changed = true;
  if (rc != SQLITE_DONE) {
    DbError e = ErrorFromSqlite(db_, rc);
    // A delete that other rows still point at: Oracle names the children, not a missing parent.
    if (e.code() == 2291 && UpperAscii(c.t.sql.substr(0, 6)) == "DELETE")
      e = DbError(2292, "integrity constraint violated - child record found");
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    throw e;
  }
  sqlite3_reset(stmt);
  return c.t.kind == StmtKind::Dml ? sqlite3_changes64(db_) : 0;
}

void Session::Check(std::string_view sql, Origin origin) {
  const CachedStatement& c = Prepare(sql, origin);
  if (c.t.kind == StmtKind::Block) CheckBlock(*this, sql);
}

std::optional<Value> Session::QueryValue(std::string_view sql, const Params& params, Origin origin) {
  auto cur = Query(sql, params, origin);
  if (cur->column_count() == 0 || !cur->Next()) return std::nullopt;
  return cur->Get(0);
}

bool Session::MayWrite(std::string_view sql) {
  const CachedStatement& c = Prepare(sql, Origin::Client);
  switch (c.t.kind) {
    case StmtKind::Query: return c.t.draws_sequence;
    case StmtKind::Dml:
    case StmtKind::Ddl:
    case StmtKind::CreateUser: return true;
    case StmtKind::Block: return BlockWrites(*c.block);
    case StmtKind::Noop:
    case StmtKind::Transaction:
    case StmtKind::SetRole: return false;
  }
  return true;
}

void Session::StartTransaction() {
  if (InTransaction()) throw DbError(ora::kGeneric, "transaction already active");
  ExecRaw(db_, "BEGIN IMMEDIATE");
}

void Session::Commit() {
  if (InTransaction()) ExecRaw(db_, "COMMIT");
}

void Session::Rollback() {
  if (InTransaction()) ExecRaw(db_, "ROLLBACK");
}

bool Session::InTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::string Session::User() {
  auto v = QueryValue("SELECT USER FROM DUAL", {}, Origin::Internal);
  return v ? v->as_text() : "";
}

void Session::SetClockOffset(double days) {
  Params p{{"V", Value::Float(days)}};
  Execute("SELECT ORV_SESSION_SET('CLOCK_OFFSET', :V) FROM DUAL", p, Origin::Internal);
}

void Session::CheckAccess(std::string_view object, Origin origin) {
  if (!Checked(origin) || !InSystemSchema(object)) return;
  auto v = QueryValue("SELECT ORV_SESSION_GET('SYSTEM_ACCESS') FROM DUAL", {}, Origin::Internal);
  if (!v || v->as_integer() != 1) throw DbError(ora::kInsufficientPrivileges, "insufficient privileges");
}

void Session::SetLockTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds < 0 ? 0 : milliseconds); }

void Session::EndOwnTransaction(bool commit) noexcept {
  if (InTransaction()) sqlite3_exec(db_, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
}

std::vector<std::string> Session::Trace() {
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

void Session::SetTracing(bool on) {
  ExecRaw(db_, on ? "SELECT ORV_SESSION_SET('TRACING', 1)" : "SELECT ORV_SESSION_SET('TRACING', 0)");
}

void Session::ClearTrace() { ExecRaw(db_, "SELECT ORV_TRACE_CLEAR()"); }

void Session::ClearCache() {
  for (Impl::Last& last : impl_->last) last = {};
  // Statements a cursor still steps must survive; drop the rest.
  for (auto& cache : impl_->cache)
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second->in_use) ++it;
      else it = cache.erase(it);
    }
  impl_->catalog.Clear();
}

namespace {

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

}  // namespace

std::vector<std::string> Session::QueryPlan(std::string_view sql) {
  CachedStatement& c = Prepare(sql, Origin::Nested);
  if (c.t.kind != StmtKind::Query && c.t.kind != StmtKind::Dml) return {};
  const auto aliases = AliasTables(c.t.sql);
  const std::string text = "EXPLAIN QUERY PLAN " + c.t.sql;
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
    if (words.size() > 1 && (words[0].is_kw("SCAN") || words[0].is_kw("SEARCH"))) at = 1;
    else if (words.size() > 3 && words[0].is_kw("BLOOM") && words[2].is_kw("ON")) at = 3;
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

Cursor::Cursor(Session& s, CachedStatement* cached, sqlite3_stmt* own)
    : session_(s), cached_(cached), stmt_(own), columns_(&own_columns_) {
  done_ = stmt_ == nullptr;
}

void Cursor::operator delete(Cursor* cursor, std::destroying_delete_t) {
  const bool in_slot = cursor->in_slot_;
  cursor->~Cursor();
  if (!in_slot) ::operator delete(cursor);
}

Cursor::~Cursor() { Release(); }

void Cursor::Release() noexcept {
  if (stmt_) {
    if (cached_) {
      sqlite3_reset(stmt_);
      cached_->in_use = false;
    } else {
      sqlite3_finalize(stmt_);
    }
    stmt_ = nullptr;
    cached_ = nullptr;
  }
  if (own_transaction_) {
    own_transaction_ = false;
    session_.EndOwnTransaction(true);  // what was drawn stays drawn
  }
}

bool Cursor::Next() {
  if (done_) return false;
  const int rc = sqlite3_step(stmt_);
  if (!stepped_) {
    stepped_ = true;
    if (cached_ && cached_->SchemaChanged(stmt_)) session_.impl_->schema_changed = true;
  }
  if (rc == SQLITE_ROW) return true;
  done_ = true;
  if (rc != SQLITE_DONE) {
    DbError e = ErrorFromSqlite(session_.handle(), rc);
    sqlite3_reset(stmt_);
    if (own_transaction_) {
      own_transaction_ = false;
      session_.EndOwnTransaction(false);
    }
    throw e;
  }
  if (own_transaction_) {
    sqlite3_reset(stmt_);
    own_transaction_ = false;
    session_.EndOwnTransaction(true);
  }
  return false;
}

Value::Kind Cursor::CellKind(int column) const {
  if (!stmt_ || column < 0 || column >= column_count()) return Value::Kind::Null;
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL: return Value::Kind::Null;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
      const Value::Kind declared = (*columns_)[static_cast<std::size_t>(column)].kind;
      if (declared == Value::Kind::Date) return Value::Kind::Date;
      return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER ? Value::Kind::Integer : Value::Kind::Float;
    }
    case SQLITE_BLOB: return Value::Kind::Blob;
    default: return Value::Kind::Text;
  }
}

std::int64_t Cursor::GetInteger(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

double Cursor::GetDouble(int column) const { return stmt_ ? sqlite3_column_double(stmt_, column) : 0; }

std::string_view Cursor::GetText(int column) const {
  if (!stmt_) return {};
  const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!t) return {};
  return std::string_view(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Value Cursor::Get(int column) const {
  if (!stmt_ || column < 0 || column >= column_count()) return Value::Null();
  const Value::Kind declared = (*columns_)[static_cast<std::size_t>(column)].kind;
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL: return Value::Null();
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

}  // namespace orv::db
