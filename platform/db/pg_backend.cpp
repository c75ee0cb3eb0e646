// The server backend: the ERP database on a PostgreSQL server through libpq. Statements are
// prepared once per session and run with their binds as text (the server infers their types,
// or takes the binds' own when it inferred one the value cannot be). A statement's rows come
// one at a time as the server sends them (libpq's single-row mode), so that a large result
// never sits whole in the client; when another statement needs the connection first, the rest
// of the stream is read into the statement's own buffer. A statement inside a transaction runs
// under a savepoint of its own, so that a failed one undoes only itself and the transaction
// stays open, as Oracle's does. The session's state lives on
// the server (USER, role, sequences, the session's settings as ORV settings); what the client
// keeps (trace, failure injection) belongs to the engine copy that opened the connection and
// is reached by every copy through the handle's services.

#include "platform/db/pg_backend.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/decimal.h"
#include "platform/base/wall_clock.h"
#include "platform/db/backend.h"
#include "platform/db/dates.h"
#include "platform/db/errors.h"
#include "platform/db/failure_injection.h"
#include "platform/db/lexer.h"
#include "platform/db/pg_errors.h"
#include "platform/db/privileges.h"
#include "platform/db/sql_emitter.h"

namespace orv::db {

// The engine's catalog on a server (pg_engine.sql, built into the program).
extern const char* const kPgEngineSql;

namespace {

// Type oids of the server's catalog.
constexpr Oid kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
              kFloat4 = 700, kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
              kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700, kVoid = 2278;

class Result {
 public:
  explicit Result(PGresult* r = nullptr) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  Result& operator=(Result&& o) noexcept {
    if (this != &o) {
      PQclear(r_);
      r_ = o.r_;
      o.r_ = nullptr;
    }
    return *this;
  }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* get() const { return r_; }
  bool ok() const {
    const ExecStatusType s = PQresultStatus(r_);
    return r_ && (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE);
  }
  int rows() const { return r_ ? PQntuples(r_) : 0; }
  const char* at(int row, int col) const {
    return PQgetisnull(r_, row, col) ? nullptr : PQgetvalue(r_, row, col);
  }
  std::string text(int row, int col) const {
    const char* v = at(row, col);
    return v ? v : "";
  }

 private:
  PGresult* r_;
};

bool IsNumericType(Oid t) { return t == kNumeric || t == kInt2 || t == kInt4 || t == kInt8 || t == kOid; }
bool IsTextType(Oid t) { return t == kText || t == kVarchar || t == kBpchar || t == kName; }
bool IsDateType(Oid t) { return t == kTimestamp || t == kTimestampTz || t == kDate; }

// ---- values on the wire (text format) ----------------------------------------------------

std::string NumberText(double v) {
  if (!std::isfinite(v)) throw DbError(1426, "numeric overflow");
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A number the server wrote: an Integer when it is whole and fits, else a Float of the
// decimal it shows with 15 significant digits, as the embedded engine keeps NUMBER.
Value NumberValue(std::string_view s) {
  std::string_view digits = s;
  const std::size_t dot = s.find('.');
  if (s.find_first_of("eEN") == std::string_view::npos) {
    if (dot != std::string_view::npos) {
      const std::string_view frac = s.substr(dot + 1);
      if (frac.find_first_not_of('0') == std::string_view::npos) digits = s.substr(0, dot);
    }
    std::int64_t i = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), i);
    if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) return Value::Integer(i);
  }
  return Value::Float(base::NormalizeNumber(std::strtod(std::string(s).c_str(), nullptr)));
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]][+zz]" as a day number.
double DateValue(std::string_view s) {
  DateParts p;
  double fraction = 0;
  int n = 0;
  std::sscanf(std::string(s).c_str(), "%d-%d-%d %d:%d:%d%n", &p.year, &p.month, &p.day, &p.hour, &p.minute,
              &p.second, &n);
  if (n > 0 && static_cast<std::size_t>(n) < s.size() && s[static_cast<std::size_t>(n)] == '.')
    fraction = std::strtod(std::string(s.substr(static_cast<std::size_t>(n))).c_str(), nullptr);
  return PartsToDays(p) + fraction / 86400.0;
}

BlobData HexBytes(std::string_view s) {
  BlobData out;
  if (s.size() < 2 || s[0] != '\\' || s[1] != 'x') return BlobData(s.begin(), s.end());
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (std::size_t i = 2; i + 1 < s.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(nibble(s[i]) * 16 + nibble(s[i + 1])));
  return out;
}

// The Oracle type a column of the server's type is declared as.
std::string DeclaredOf(Oid type, int mod) {
  switch (type) {
    case kNumeric: {
      if (mod < 4) return "NUMBER";
      const int precision = ((mod - 4) >> 16) & 0xffff;
      int scale = (mod - 4) & 0x7ff;
      if (scale & 0x400) scale -= 0x800;
      return scale == 0 ? "NUMBER(" + std::to_string(precision) + ")"
                        : "NUMBER(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
    }
    case kVarchar:
      return mod >= 4 ? "VARCHAR2(" + std::to_string(mod - 4) + ")" : "VARCHAR2";
    case kBpchar:
      return mod >= 4 ? "CHAR(" + std::to_string(mod - 4) + ")" : "CHAR";
    case kText:
      return "CLOB";
    case kTimestamp:
    case kTimestampTz:
      return mod == 0 ? "DATE" : "TIMESTAMP";
    case kDate:
      return "DATE";
    case kBytea:
      return "BLOB";
    case kFloat8:
      return "BINARY_DOUBLE";
    case kFloat4:
      return "BINARY_FLOAT";
    case kInt2:
    case kInt4:
    case kInt8:
      return "INTEGER";
    default:
      return "";
  }
}

// format_type()'s text of a column as an Oracle declared type.
std::string OracleType(const std::string& t) {
  auto args = [&](std::size_t from) {
    const std::size_t open = t.find('(', from);
    return open == std::string::npos ? std::string() : t.substr(open, t.find(')', open) - open + 1);
  };
  if (t.rfind("numeric", 0) == 0) return "NUMBER" + args(0);
  if (t.rfind("character varying", 0) == 0) return "VARCHAR2" + args(0);
  if (t.rfind("character", 0) == 0) return "CHAR" + args(0);
  if (t.rfind("timestamp(0)", 0) == 0) return "DATE";
  if (t.rfind("timestamp", 0) == 0) return "TIMESTAMP";
  if (t == "date") return "DATE";
  if (t == "text") return "CLOB";
  if (t == "bytea") return "BLOB";
  if (t == "double precision") return "BINARY_DOUBLE";
  if (t == "real") return "BINARY_FLOAT";
  if (t == "integer" || t == "bigint" || t == "smallint") return "INTEGER";
  if (t == "boolean") return "BOOLEAN";
  return UpperAscii(t);
}

// Names the engine copy gives the statements it prepares on a connection: unique across the
// copies sharing it (each has its own counter at its own address).
std::string StatementName() {
  static std::atomic<unsigned long> counter{0};
  static const char mark = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "orv_%lx_%lu", reinterpret_cast<unsigned long>(&mark) & 0xffffffffUL,
                counter.fetch_add(1) + 1);
  return buf;
}

// The server's lock_timeout for the engine's: no waiting is the least wait, 1 ms (0 would be
// waiting for ever).
int ServerLockTimeout(int milliseconds) { return milliseconds < 1 ? 1 : milliseconds; }

void IgnoreNotice(void*, const char*) {}

// ---- the client's state of a connection -------------------------------------------------

// Trace and failure injection of a connection, kept by the copy that opened it.
struct ClientState {
  bool tracing = false;
  std::vector<std::string> trace;
  FailureTargets failures;
  std::string buffer;  // what the last string-returning service gave
  // The query streaming its rows on the connection, of whichever copy (see handle.h).
  void* holder = nullptr;
  void (*release)(void*) = nullptr;
  int holder_in_transaction = 0;
};

ClientState& StateOf(void* ctx) { return *static_cast<ClientState*>(ctx); }

const orv_db_services kServices = {
    ORV_DB_HANDLE_ABI,
    [](void* c) { return StateOf(c).tracing ? 1 : 0; },
    [](void* c, int on) { StateOf(c).tracing = on != 0; },
    [](void* c, const char* text) {
      if (StateOf(c).tracing) StateOf(c).trace.emplace_back(text);
    },
    [](void* c) {
      ClientState& s = StateOf(c);
      s.buffer.clear();
      for (const std::string& t : s.trace) s.buffer += t + '\x1e';
      return s.buffer.c_str();
    },
    [](void* c) { StateOf(c).trace.clear(); },
    [](void* c) { return StateOf(c).failures.on() ? 1 : 0; },
    [](void* c, const char* oracle, const char* translated, int client) {
      ClientState& s = StateOf(c);
      s.buffer = s.failures.Check(oracle, translated, client != 0);
      return s.buffer.c_str();
    },
    [](void* c) { StateOf(c).failures.Start(); },
    [](void* c, char kind, long long n, int all, const char* what, const char* error) {
      StateOf(c).failures.Arm(kind, n, all != 0, what, error);
    },
    [](void* c, int all) { return static_cast<long long>(StateOf(c).failures.Count(all != 0)); },
    [](void* c) { StateOf(c).failures.Clear(); },
    [](void* c, void* owner, void (*release)(void*), int in_transaction) {
      ClientState& s = StateOf(c);
      if (release) {
        s.holder = owner;
        s.release = release;
        s.holder_in_transaction = in_transaction;
      } else if (s.holder == owner) {
        s.holder = nullptr;
        s.release = nullptr;
      }
    },
    [](void* c) {
      ClientState& s = StateOf(c);
      if (!s.holder) return;
      void* owner = s.holder;
      void (*release)(void*) = s.release;
      s.holder = nullptr;
      s.release = nullptr;
      release(owner);
    },
    [](void* c) {
      const ClientState& s = StateOf(c);
      return s.holder ? s.holder_in_transaction : -1;
    },
};

class PgBackend;

// ---- the catalog as the translator needs it ----------------------------------------------

class PgCatalog final : public Catalog {
 public:
  explicit PgCatalog(PgBackend& b) : b_(b) {}
  void Clear() {
    loaded_ = false;
    tables_.clear();
  }
  bool HasTable(const std::string& table) override { return Find(table) != nullptr; }
  std::optional<std::string> ColumnType(const std::string& table, const std::string& column) override {
    if (const Table* t = Find(table))
      for (const auto& [name, type] : t->columns)
        if (EqualsNoCase(name, column)) return type;
    return std::nullopt;
  }
  std::vector<std::string> Columns(const std::string& table) override {
    std::vector<std::string> out;
    if (const Table* t = Find(table))
      for (const auto& c : t->columns) out.push_back(c.first);
    return out;
  }
  bool IsTemporary(const std::string& table) override {
    const Table* t = Find(table);
    return t && t->temporary;
  }
  std::vector<std::string> RoutineParameters(const std::string& qualified) override;
  // The columns of a table, a bare name resolved in the ERP's schemas too.
  std::vector<std::pair<std::string, std::string>> BlockColumns(const std::string& table) {
    if (const Table* t = Find(table)) return t->columns;
    if (table.find('.') == std::string::npos) {
      Load();
      for (const auto& [name, t] : tables_) {
        const std::size_t dot = name.find('.');
        if (dot != std::string::npos && name.substr(dot + 1) == table && IsSchemaName(name.substr(0, dot)))
          return t.columns;
      }
    }
    return {};
  }

 private:
  struct Table {
    std::vector<std::pair<std::string, std::string>> columns;  // name, Oracle type
    bool temporary = false;
  };
  const Table* Find(const std::string& name);
  void Load();
  PgBackend& b_;
  bool loaded_ = false;
  std::map<std::string, Table> tables_;  // "SCHEMA.NAME"; a temporary table by its own name
};

// ---- the backend ---------------------------------------------------------------------------

class PgBackend final : public Backend {
 public:
  PgBackend(PGconn* conn, bool owned, Handle* handle) : conn_(conn), owned_(owned), catalog_(*this) {
    if (owned) {
      state_ = std::make_unique<ClientState>();
      own_handle_ =
          Handle{ORV_DB_HANDLE_MAGIC, ORV_DB_HANDLE_ABI, ORV_DB_POSTGRES, conn, &kServices, state_.get()};
      handle_ = &own_handle_;
    } else {
      handle_ = handle;
    }
    services_ = handle_->services;
    context_ = handle_->services_context;
  }
  ~PgBackend() override {
    if (owned_) PQfinish(conn_);
  }
  PgBackend(const PgBackend&) = delete;
  PgBackend& operator=(const PgBackend&) = delete;

  PGconn* conn() const { return conn_; }
  void SetActingOwner(bool on) { acting_owner_ = on; }
  // SQL of the accounts and roles, which only the superuser behind the owner's session makes:
  // as that superuser, then the owner again. ORA-01031 on any other session.
  void RunAsSuperuser(const std::string& sql) {
    if (!acting_owner_) throw DbError(ora::kInsufficientPrivileges, "insufficient privileges");
    const std::string back = "SET SESSION AUTHORIZATION " + sql::QuoteIdentifier(kSchemaOwner);
    Run("RESET SESSION AUTHORIZATION");
    try {
      Run(sql);
    } catch (...) {
      PQclear(PQexec(conn_, back.c_str()));
      throw;
    }
    Run(back);
  }
  // The connection, free for another statement: a query still streaming its rows on it reads
  // the rest first.
  PGconn* Ready() {
    services_->yield(context_);
    return conn_;
  }
  // The query streaming on the connection (a null release: the owner's hold ends).
  void Hold(void* owner, void (*release)(void*), bool in_transaction) {
    services_->hold(context_, owner, release, in_transaction ? 1 : 0);
  }

  // A statement of the engine's own, no binds; several separated by ';' when `script`.
  Result Run(const std::string& sql) {
    Result r(PQexec(Ready(), sql.c_str()));
    if (!r.ok()) throw ErrorFromServer(r.get(), conn_);
    return r;
  }
  Result RunWith(const std::string& sql, const std::vector<std::string>& values) {
    std::vector<const char*> v;
    for (const std::string& s : values) v.push_back(s.c_str());
    Result r(
        PQexecParams(Ready(), sql.c_str(), static_cast<int>(v.size()), nullptr, v.data(), nullptr, nullptr, 0));
    if (!r.ok()) throw ErrorFromServer(r.get(), conn_);
    return r;
  }
  // SQL that may fail without ending the transaction: under a savepoint when one is open.
  void RunGuarded(const std::string& sql) {
    if (!InTransaction()) {
      Run(sql);
      return;
    }
    Run("SAVEPOINT ORV_STATEMENT");
    Result r(PQexec(conn_, sql.c_str()));
    if (!r.ok()) {
      DbError e = ErrorFromServer(r.get(), conn_);
      PQclear(PQexec(conn_, "ROLLBACK TO ORV_STATEMENT; RELEASE ORV_STATEMENT"));
      throw e;
    }
    Run("RELEASE ORV_STATEMENT");
  }

  // Sends SAVEPOINT, the statement `send` sends and RELEASE in one pipeline, with its sync: the
  // results come three and the sync, and a failed statement leaves RELEASE aborted.
  template <class Send>
  void SendUnderSavepoint(Send send) {
    if (!PQenterPipelineMode(conn_)) throw ErrorFromServer(nullptr, conn_);
    PQsendQueryParams(conn_, "SAVEPOINT ORV_STATEMENT", 0, nullptr, nullptr, nullptr, nullptr, 0);
    send();
    PQsendQueryParams(conn_, "RELEASE ORV_STATEMENT", 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQpipelineSync(conn_);
  }
  void SendUnderSavepoint(const std::string& name, const std::vector<const char*>& values,
                          const std::vector<int>& lengths, const std::vector<int>& formats) {
    SendUnderSavepoint([&] {
      PQsendQueryPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(), lengths.data(),
                          formats.data(), 0);
    });
  }
  // The result of the statement sent under its savepoint; a failure undoes it alone and is
  // thrown.
  Result ReadUnderSavepoint() {
    Result results[3];
    std::optional<DbError> error;
    for (int q = 0; q < 3; ++q) {
      while (PGresult* r = PQgetResult(conn_)) {
        if (PQresultStatus(r) == PGRES_FATAL_ERROR && !error) error = ErrorFromServer(r, conn_);
        results[q] = Result(r);
      }
    }
    // The pipeline's sync.
    while (PGresult* r = PQgetResult(conn_)) {
      const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
      PQclear(r);
      if (sync) break;
    }
    PQexitPipelineMode(conn_);
    if (error) {
      if (PQstatus(conn_) == CONNECTION_OK)
        PQclear(PQexec(conn_, "ROLLBACK TO ORV_STATEMENT; RELEASE ORV_STATEMENT"));
      throw *error;
    }
    return std::move(results[1]);
  }

  // Runs a prepared statement, under its own savepoint inside a transaction (one round trip).
  Result Execute(const std::string& name, const std::vector<const char*>& values,
                 const std::vector<int>& lengths, const std::vector<int>& formats) {
    const int n = static_cast<int>(values.size());
    Ready();
    if (!InTransaction()) {
      Result r(PQexecPrepared(conn_, name.c_str(), n, values.data(), lengths.data(), formats.data(), 0));
      if (!r.ok()) throw ErrorFromServer(r.get(), conn_);
      return r;
    }
    SendUnderSavepoint(name, values, lengths, formats);
    return ReadUnderSavepoint();
  }

  // Prepares a statement; inside a transaction under its own savepoint (one round trip), so
  // that a statement the server refuses leaves the transaction open.
  void PrepareStatement(const std::string& name, const std::string& sql, int binds, const Oid* types) {
    PGconn* c = Ready();
    if (!InTransaction()) {
      Result prepared(PQprepare(c, name.c_str(), sql.c_str(), binds, types));
      if (!prepared.ok()) throw ErrorFromServer(prepared.get(), c);
      return;
    }
    SendUnderSavepoint([&] { PQsendPrepare(c, name.c_str(), sql.c_str(), binds, types); });
    ReadUnderSavepoint();
  }

  // A client's statement that failed so as to tell what its objects hold, naming a table or
  // view the session has no right to at all, fails as Oracle's does: the table is not there
  // for it (ORA-00942); one in a system schema the session may not use (no role) is ORA-01031.
  // Any other failure stays as it came.
  DbError Hidden(const std::string& sql, DbError e) {
    if (!ErrorNamesContents(e.code()) || PQstatus(conn_) != CONNECTION_OK ||
        PQtransactionStatus(conn_) == PQTRANS_INERROR)
      return e;
    // "SCHEMA"."NAME" as the statement writes them: a schema's and a relation's name each.
    std::string names;
    const std::vector<Token> t = Tokenize(sql);
    auto name = [](const Token& k) { return k.kind == Tok::QuotedIdent ? k.text : std::string(); };
    for (std::size_t i = 0; i + 2 < t.size(); ++i)
      if (!name(t[i]).empty() && t[i + 1].is_op(".") && !name(t[i + 2]).empty())
        names += name(t[i]) + "\t" + name(t[i + 2]) + "\n";
    if (names.empty()) return e;
    try {
      Result r = RunWith(
          "SELECT pg_catalog.min(CASE WHEN NOT pg_catalog.has_schema_privilege(n.oid, 'USAGE') THEN 1031"
          " WHEN NOT (pg_catalog.has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES,"
          " TRIGGER') OR pg_catalog.has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, REFERENCES'))"
          " THEN 942 END)"
          " FROM pg_catalog.unnest(pg_catalog.string_to_array($1, E'\\n')) AS q(name)"
          " JOIN pg_catalog.pg_namespace n ON n.nspname = pg_catalog.split_part(q.name, E'\\t', 1)"
          " JOIN pg_catalog.pg_class c ON c.relnamespace = n.oid AND c.relname = pg_catalog.split_part(q.name, E'\\t', 2)",
          {names});
      if (r.text(0, 0) == "942") return DbError(ora::kTableNotFound, "table or view does not exist");
      if (r.text(0, 0) == "1031") return DbError(ora::kInsufficientPrivileges, "insufficient privileges");
    } catch (const DbError&) {
      // The statement's own failure is the one to report.
    }
    return e;
  }

  // Sends a prepared statement whose results the caller reads one row at a time (single-row
  // mode) and ends with EndStream; inside a transaction under its own savepoint, pipelined as
  // Execute's. Returns whether it went pipelined.
  bool StartStream(const std::string& name, const std::vector<const char*>& values,
                   const std::vector<int>& lengths, const std::vector<int>& formats) {
    const int n = static_cast<int>(values.size());
    PGconn* c = Ready();
    if (!InTransaction()) {
      if (!PQsendQueryPrepared(c, name.c_str(), n, values.data(), lengths.data(), formats.data(), 0))
        throw ErrorFromServer(nullptr, c);
      PQsetSingleRowMode(c);
      return false;
    }
    SendUnderSavepoint(name, values, lengths, formats);
    std::optional<DbError> error;
    while (PGresult* r = PQgetResult(c)) {
      if (PQresultStatus(r) == PGRES_FATAL_ERROR && !error) error = ErrorFromServer(r, c);
      PQclear(r);
    }
    if (error || PQstatus(c) != CONNECTION_OK) {
      if (!error) error = ErrorFromServer(nullptr, c);
      EndStream(true, error);
      throw *error;
    }
    // Set after the savepoint's results: it applies to the pipeline's query, read next.
    PQsetSingleRowMode(c);
    return true;
  }
  // Reads what is left of a stream after its statement's last result (or error, in `error`):
  // inside a transaction the savepoint's release and the sync. A failure anywhere undoes the
  // statement alone.
  void EndStream(bool pipelined, std::optional<DbError>& error) noexcept {
    PGconn* c = conn_;
    if (!pipelined) {
      while (PGresult* r = PQgetResult(c)) PQclear(r);
      return;
    }
    for (int nulls = 0; nulls < 2 && PQstatus(c) == CONNECTION_OK;) {
      PGresult* r = PQgetResult(c);
      if (!r) {
        ++nulls;
        continue;
      }
      nulls = 0;
      const ExecStatusType s = PQresultStatus(r);
      if (s == PGRES_FATAL_ERROR && !error) error = ErrorFromServer(r, c);
      PQclear(r);
      if (s == PGRES_PIPELINE_SYNC) break;
    }
    PQexitPipelineMode(c);
    if (error && PQstatus(c) == CONNECTION_OK)
      PQclear(PQexec(c, "ROLLBACK TO ORV_STATEMENT; RELEASE ORV_STATEMENT"));
  }

  Dialect dialect() const override { return Dialect::Postgres; }
  Handle* handle() override { return handle_; }
  bool owns_connection() const override { return owned_; }
  Catalog& catalog() override { return catalog_; }
  void ClearCatalog() override {
    catalog_.Clear();
    routines_.clear();
    for (const auto& [text, name] : call_statements_)
      PQclear(PQexec(Ready(), ("DEALLOCATE " + sql::QuoteIdentifier(name)).c_str()));
    call_statements_.clear();
  }

  std::unique_ptr<NativeStatement> Prepare(const Translation& t, std::string_view original, Origin origin,
                                           bool checked, bool persistent) override;

  void ExecuteDdl(const std::string& sql) override { RunGuarded(sql); }

  // SET ROLE name IDENTIFIED BY secret: the database side proves the password and lends the
  // session the role for the transaction that takes it ("ORV".enable_role, whose loan ends as
  // that transaction commits, so that no other session ever sees the membership); a session
  // that has the role's rights already sets none.
  void RunAccountStatement(const Translation& t) override {
    if (t.kind == StmtKind::SetRole && t.name.empty()) {
      Run("SET ROLE NONE");
      return;
    }
    if (t.kind == StmtKind::SetRole) {
      const bool begin = !InTransaction();
      if (begin) Begin();
      try {
        if (RunWith("SELECT \"ORV\".enable_role($1, $2)", {t.name, t.secret}).text(0, 0) == "t")
          Run("SET ROLE " + sql::QuoteIdentifier(t.name));
      } catch (const DbError& e) {
        if (begin) RollbackQuietly();
        if (e.code() == ora::kInvalidIdentifier)
          throw DbError(1924, "role '" + t.name + "' not granted or does not exist");
        throw;
      }
      if (begin) Commit();
      return;
    }
    // CREATE USER name IDENTIFIED BY secret: a login role and an account of this database;
    // only the password's SCRAM verifier, made here, reaches the server.
    char* verifier = PQencryptPasswordConn(Ready(), t.secret.c_str(), t.name.c_str(), "scram-sha-256");
    if (!verifier) throw ErrorFromServer(nullptr, conn_);
    const std::string password = verifier;
    PQfreemem(verifier);
    Result exists = RunWith("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1", {t.name});
    if (exists.rows() > 0)
      throw DbError(1920, "user name '" + t.name + "' conflicts with another user or role name");
    // The owner makes no role: on its session the superuser behind it does. An account that
    // may not make accounts (a clerk) gets ORA-01031.
    const std::string create = "CREATE ROLE " + sql::QuoteIdentifier(t.name) + " LOGIN PASSWORD " +
                               sql::QuoteLiteral(password) + "; GRANT CONNECT, TEMPORARY ON DATABASE " +
                               sql::QuoteIdentifier(PQdb(conn_)) + " TO " + sql::QuoteIdentifier(t.name);
    const bool begin = !InTransaction();
    if (begin) Begin();
    try {
      if (acting_owner_) RunAsSuperuser(create);
      else RunGuarded(create);
      RunGuarded("INSERT INTO \"ORV\".\"USER_ID\" (\"NAME\", \"ID\") SELECT " + sql::QuoteLiteral(t.name) +
                 ", COALESCE(MAX(\"ID\"), 0) + 1 FROM \"ORV\".\"USER_ID\"");
    } catch (...) {
      if (begin) RollbackQuietly();
      throw;
    }
    if (begin) Commit();
  }

  bool IsOwnerSession() override {
    Result r = Run("SELECT session_user");
    return r.text(0, 0) == kSchemaOwner;
  }

  std::vector<std::string> QueryPlan(const Translation& t) override;

  void Begin() override {
    Run("BEGIN");
    ++epoch_;
  }
  void Commit() override {
    if (!InTransaction()) return;
    ++epoch_;
    Run("COMMIT");
  }
  void Rollback() override {
    if (!InTransaction()) return;
    ++epoch_;
    Run("ROLLBACK");
  }
  void RollbackQuietly() noexcept override {
    if (!InTransaction()) return;
    ++epoch_;
    PQclear(PQexec(Ready(), "ROLLBACK"));
  }
  bool InTransaction() const override {
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    if (s == PQTRANS_ACTIVE) {
      const int held = services_->held(context_);
      if (held >= 0) return held != 0;
    }
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
  }
  bool SequenceDrawWrites() const override { return false; }
  // Bumped at each start and end of a transaction the session makes: a block's savepoint
  // belongs to the transaction it was taken in.
  unsigned long epoch() const { return epoch_; }

  std::unique_ptr<BlockSavepoint> PrepareBlockSavepoint(std::string_view block, bool client) override;

  std::vector<std::pair<std::string, std::string>> BlockColumns(const std::string& table) override {
    return catalog_.BlockColumns(table);
  }
  std::optional<RoutineSignature> DescribeRoutine(std::string_view name) override;
  Value CallRoutine(std::string_view name, std::vector<Value>& args) override;

  void SetClockOffset(double days) override {
    RunWith("SELECT pg_catalog.set_config('orv.clock_offset', $1, false)", {NumberText(days)});
  }
  void SetLockTimeout(int milliseconds) override {
    Run("SET lock_timeout = " + std::to_string(ServerLockTimeout(milliseconds)));
  }
  void CheckSystemAccess() override {}  // the server's grants decide

  void TraceStatement(const std::string& text) override {
    if (services_->tracing(context_)) services_->trace(context_, text.c_str());
  }
  bool Tracing() const { return services_->tracing(context_) != 0; }
  void SetTracing(bool on) override { services_->set_tracing(context_, on ? 1 : 0); }
  std::vector<std::string> Trace() override {
    std::vector<std::string> out;
    const std::string all = services_->trace_text(context_);
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i] == '\x1e') {
        out.push_back(all.substr(start, i - start));
        start = i + 1;
      }
    return out;
  }
  void ClearTrace() override { services_->clear_trace(context_); }

  bool FailuresArmed() override { return services_->failures_on(context_) != 0; }
  void ThrowIfInjected(std::string_view oracle_text, const std::string& translated, Origin origin) override {
    const std::string error = services_->check_failure(context_, std::string(oracle_text).c_str(),
                                                       translated.c_str(), origin == Origin::Client);
    if (error.empty()) return;
    if (error.size() > 10 && error.rfind("ORA-", 0) == 0)
      throw DbError(std::atoi(error.c_str() + 4), error.substr(error[10] == ' ' ? 11 : 10));
    throw DbError(ora::kGeneric, error);
  }
  void CountStatements() override { services_->start_failures(context_); }
  void ArmFailure(char kind, std::int64_t n, bool all, const std::string& what,
                  const std::string& error) override {
    services_->arm_failure(context_, kind, n, all ? 1 : 0, what.c_str(), error.c_str());
  }
  std::int64_t StatementCount(Statements among) override {
    return services_->failure_count(context_, among == Statements::All ? 1 : 0);
  }
  void ClearFailures() override { services_->clear_failures(context_); }

 private:
  struct RoutineInfo {
    RoutineSignature signature;
    char kind = 'f';              // 'f' function, 'p' procedure
    bool returns_record = false;  // OUT parameters come back as a row
  };
  const RoutineInfo* Routine(const std::string& name);

  PGconn* conn_;
  bool owned_;
  bool acting_owner_ = false;  // the cluster's superuser acting as the owner (OpenPostgresOwner)
  std::unique_ptr<ClientState> state_;  // the opener's
  Handle own_handle_{};
  Handle* handle_;
  const orv_db_services* services_;
  void* context_;
  PgCatalog catalog_;
  unsigned long epoch_ = 0;
  std::map<std::string, std::optional<RoutineInfo>> routines_;
  std::map<std::string, std::string> call_statements_;  // a routine call's text -> statement
};

const PgCatalog::Table* PgCatalog::Find(const std::string& name) {
  Load();
  auto it = tables_.find(name);
  if (it != tables_.end()) return &it->second;
  // A bare name is looked up as the session's search path does: TORVA's, then the engine's.
  if (name.find('.') == std::string::npos)
    for (const char* schema : {"TORVA.", "ORV."}) {
      it = tables_.find(schema + name);
      if (it != tables_.end() && !it->second.temporary) return &it->second;
    }
  return nullptr;
}

void PgCatalog::Load() {
  if (loaded_) return;
  std::string schemas = "'ORV'";
  for (const char* s : kSchemaNames)
    schemas += std::string(", '") + s + "'";
  Result r = b_.Run(
      "SELECT n.nspname, c.relname, c.relpersistence = 't', a.attname, pg_catalog.format_type(a.atttypid, "
      "a.atttypmod)"
      " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
      " JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
      " WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND (n.nspname IN (" +
      schemas + ") OR n.oid = pg_catalog.pg_my_temp_schema()) ORDER BY c.oid, a.attnum");
  for (int i = 0; i < r.rows(); ++i) {
    const bool temporary = r.text(i, 2) == "t";
    const std::string key = temporary ? r.text(i, 1) : r.text(i, 0) + "." + r.text(i, 1);
    Table& t = tables_[key];
    t.temporary = temporary;
    t.columns.emplace_back(r.text(i, 3), OracleType(r.text(i, 4)));
  }
  loaded_ = true;
}

// ---- statements ------------------------------------------------------------------------------

// Rows a statement read off the connection before its reader reached them (another statement
// needed the connection): every cell's text end to end.
class RowBuffer {
 public:
  void Add(const PGresult* r) {
    const int n = PQnfields(r);
    columns_ = static_cast<std::size_t>(n);
    for (int i = 0; i < n; ++i) {
      const bool null = PQgetisnull(r, 0, i);
      if (!null) bytes_.append(PQgetvalue(r, 0, i), static_cast<std::size_t>(PQgetlength(r, 0, i)));
      ends_.push_back(bytes_.size());
      nulls_.push_back(null);
    }
    ++rows_;
  }
  std::size_t rows() const { return rows_; }
  // A cell's text; null for NULL.
  const char* Cell(std::size_t row, int column, std::size_t& length) const {
    const std::size_t i = row * columns_ + static_cast<std::size_t>(column);
    if (nulls_[i]) return nullptr;
    const std::size_t begin = i ? ends_[i - 1] : 0;
    length = ends_[i] - begin;
    return bytes_.data() + begin;
  }
  void Clear() { *this = RowBuffer(); }

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;
  std::vector<bool> nulls_;
  std::size_t columns_ = 0, rows_ = 0;
};

class PgStatement final : public NativeStatement {
 public:
  PgStatement(PgBackend& b, const Translation& t, std::string_view original, Origin origin, bool checked,
              bool persistent)
      : b_(b), sql_(t.sql), traced_(origin == Origin::Client ? std::string(original) : ""), checked_(checked) {
    (void)persistent;  // each statement is prepared on the server and dropped with it
    name_ = StatementName();
    const int n = static_cast<int>(t.binds.size());
    try {
      b_.PrepareStatement(name_, sql_, n, nullptr);
    } catch (const DbError& e) {
      throw Hidden(e);
    }
    PGconn* c = b_.Ready();
    Result described(PQdescribePrepared(c, name_.c_str()));
    if (!described.ok()) {
      DbError e = ErrorFromServer(described.get(), c);
      Deallocate(name_);
      throw e;
    }
    inferred_.resize(static_cast<std::size_t>(PQnparams(described.get())));
    for (std::size_t i = 0; i < inferred_.size(); ++i)
      inferred_[i] = PQparamtype(described.get(), static_cast<int>(i));
    values_.resize(static_cast<std::size_t>(n));
    const int fields = PQnfields(described.get());
    for (int i = 0; i < fields; ++i) {
      Column col;
      const std::size_t k = static_cast<std::size_t>(i);
      col.name = k < t.names.size() && static_cast<int>(t.names.size()) == fields
                     ? t.names[k]
                     : PQfname(described.get(), i);
      const Oid type = PQftype(described.get(), i);
      types_.push_back(type);
      if (PQftable(described.get(), i) != InvalidOid)
        col.declared = DeclaredOf(type, PQfmod(described.get(), i));
      if (IsDateType(type) || (k < t.date_columns.size() && t.date_columns[k]))
        col.kind = Value::Kind::Date;
      else if (IsNumericType(type) || type == kFloat4 || type == kFloat8 || type == kBool)
        col.kind = Value::Kind::Float;
      else if (IsTextType(type))
        col.kind = Value::Kind::Text;
      else if (type == kBytea)
        col.kind = Value::Kind::Blob;
      else
        col.kind = Value::Kind::Null;
      columns_.push_back(std::move(col));
    }
  }
  ~PgStatement() override {
    Reset();
    Deallocate(name_);
    for (const auto& v : variants_) Deallocate(v.second);
  }
  PgStatement(const PgStatement&) = delete;
  PgStatement& operator=(const PgStatement&) = delete;

  void Bind(int index, const Value& v) override { values_[static_cast<std::size_t>(index)] = v; }

  bool Step() override {
    if (!started_) Run();
    row_ = Result();
    if (streaming_) return NextStreamed();
    if (buffered_ + 1 < static_cast<std::ptrdiff_t>(buffer_.rows())) {
      ++buffered_;
      return true;
    }
    buffered_ = static_cast<std::ptrdiff_t>(buffer_.rows());
    if (deferred_) {
      // The stream failed there while another statement had the connection.
      DbError e = std::move(*deferred_);
      deferred_.reset();
      throw Hidden(e);
    }
    return false;
  }
  void Reset() noexcept override {
    if (streaming_) ReadRest(false);  // a cursor left before its end: the rest read and dropped
    row_ = Result();
    buffer_.Clear();
    buffered_ = -1;
    deferred_.reset();
    started_ = false;
  }
  void ClearBindings() noexcept override {
    for (Value& v : values_) v = Value::Null();
  }
  std::int64_t Changes() override { return changes_; }

  Value::Kind CellKind(int column) const override {
    std::size_t length = 0;
    if (!Cell(column, length)) return Value::Kind::Null;
    const Oid t = types_[static_cast<std::size_t>(column)];
    if (columns_[static_cast<std::size_t>(column)].kind == Value::Kind::Date) return Value::Kind::Date;
    if (IsNumericType(t) || t == kFloat4 || t == kFloat8 || t == kBool) return Get(column).kind();
    if (t == kBytea) return Value::Kind::Blob;
    if (t == kVoid) return Value::Kind::Null;
    return Value::Kind::Text;
  }
  std::int64_t GetInteger(int column) const override { return Get(column).as_integer(); }
  double GetDouble(int column) const override { return Get(column).as_double(); }
  std::string_view GetText(int column) const override {
    std::size_t length = 0;
    const char* text = Cell(column, length);
    return text ? std::string_view(text, length) : std::string_view();
  }
  Value Get(int column) const override {
    std::size_t length = 0;
    const char* text = Cell(column, length);
    if (!text) return Value::Null();
    const std::string_view s(text, length);
    const Oid t = types_[static_cast<std::size_t>(column)];
    if (IsDateType(t)) return Value::Date(DateValue(s));
    if (IsNumericType(t) || t == kFloat4 || t == kFloat8) {
      const Value v = NumberValue(s);
      if (columns_[static_cast<std::size_t>(column)].kind == Value::Kind::Date)
        return Value::Date(v.as_double());
      return v;
    }
    if (t == kBool) return Value::Integer(s == "t" ? 1 : 0);
    if (t == kBytea) return Value::Bytes(HexBytes(s));
    if (t == kVoid) return Value::Null();
    return Value::Text(std::string(s));
  }

 private:
  // The current row's cell: its text, or null for NULL (and for no row).
  const char* Cell(int column, std::size_t& length) const {
    if (column < 0 || column >= static_cast<int>(types_.size())) return nullptr;
    if (row_.get()) {
      if (PQgetisnull(row_.get(), 0, column)) return nullptr;
      length = static_cast<std::size_t>(PQgetlength(row_.get(), 0, column));
      return PQgetvalue(row_.get(), 0, column);
    }
    if (buffered_ < 0 || buffered_ >= static_cast<std::ptrdiff_t>(buffer_.rows())) return nullptr;
    return buffer_.Cell(static_cast<std::size_t>(buffered_), column, length);
  }

  // The next row off the connection; at the end the stream's rest is read and the connection
  // given back. Throws the statement's failure.
  bool NextStreamed() {
    PGconn* c = b_.conn();
    PGresult* r = PQgetResult(c);
    if (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
      row_ = Result(r);
      return true;
    }
    std::optional<DbError> error = Last(r);
    End(error);
    if (error) throw Hidden(*error);
    return false;
  }
  // The failure as the client's statement reports it (PgBackend::Hidden).
  DbError Hidden(const DbError& e) { return checked_ ? b_.Hidden(sql_, e) : e; }
  // The statement's last result: its count of rows, or its failure.
  std::optional<DbError> Last(PGresult* r) {
    const ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    std::optional<DbError> error;
    if (s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK || s == PGRES_EMPTY_QUERY) {
      const char* tuples = PQcmdTuples(r);
      changes_ = tuples && *tuples ? std::atoll(tuples) : 0;
    } else {
      error = ErrorFromServer(r, b_.conn());
    }
    PQclear(r);
    return error;
  }
  void End(std::optional<DbError>& error) noexcept {
    streaming_ = false;
    b_.Hold(this, nullptr, false);
    b_.EndStream(pipelined_, error);
  }
  // Reads the rest of the stream, into the buffer when `keep` (a failure then comes after its
  // rows), else dropped.
  void ReadRest(bool keep) noexcept {
    PGconn* c = b_.conn();
    PGresult* r = nullptr;
    while ((r = PQgetResult(c)) && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
      if (keep) buffer_.Add(r);
      PQclear(r);
    }
    std::optional<DbError> error = Last(r);
    End(error);
    if (keep) deferred_ = std::move(error);
  }
  static void Release(void* self) noexcept { static_cast<PgStatement*>(self)->ReadRest(true); }

  void Deallocate(const std::string& name) noexcept {
    PGconn* c = b_.Ready();
    if (PQstatus(c) != CONNECTION_OK || PQpipelineStatus(c) != PQ_PIPELINE_OFF) return;
    PQclear(PQexec(c, ("DEALLOCATE " + sql::QuoteIdentifier(name)).c_str()));
  }

  // Whether the server's own guess of a bind's type takes the value as Oracle would.
  static bool Takes(Oid inferred, const Value& v) {
    switch (v.kind()) {
      case Value::Kind::Null:
        return true;
      case Value::Kind::Integer:
        return IsNumericType(inferred) || inferred == kFloat4 || inferred == kFloat8;
      case Value::Kind::Float:
        return inferred == kNumeric || inferred == kFloat4 || inferred == kFloat8;
      case Value::Kind::Text:
        return IsTextType(inferred) || IsNumericType(inferred) || IsDateType(inferred);
      case Value::Kind::Date:
        return IsDateType(inferred);
      case Value::Kind::Blob:
        return inferred == kBytea;
    }
    return false;
  }
  static Oid OwnType(const Value& v) {
    switch (v.kind()) {
      case Value::Kind::Integer:
      case Value::Kind::Float:
        return kNumeric;
      case Value::Kind::Text:
        return kText;
      case Value::Kind::Date:
        return kTimestamp;
      case Value::Kind::Blob:
        return kBytea;
      case Value::Kind::Null:
        return 0;
    }
    return 0;
  }

  // The statement to run the binds with: the one prepared, or one prepared with the binds' own
  // types where the server guessed a type a value does not fit.
  const std::string& Variant() {
    bool fits = true;
    for (std::size_t i = 0; i < values_.size() && fits; ++i)
      fits = i >= inferred_.size() || Takes(inferred_[i], values_[i]);
    if (fits) return name_;
    std::string key;
    std::vector<Oid> types;
    for (const Value& v : values_) {
      types.push_back(OwnType(v));
      key += std::to_string(types.back()) + ",";
    }
    auto it = variants_.find(key);
    if (it != variants_.end()) return it->second;
    const std::string name = StatementName();
    b_.PrepareStatement(name, sql_, static_cast<int>(types.size()), types.data());
    return variants_.emplace(key, name).first->second;
  }

  void Run() {
    if (!traced_.empty() && b_.Tracing()) b_.TraceStatement(traced_);
    const std::string& name = Variant();
    std::vector<std::string> text(values_.size());
    std::vector<const char*> pointers(values_.size(), nullptr);
    std::vector<int> lengths(values_.size(), 0), formats(values_.size(), 0);
    for (std::size_t i = 0; i < values_.size(); ++i) {
      const Value& v = values_[i];
      switch (v.kind()) {
        case Value::Kind::Null:
          continue;
        case Value::Kind::Integer:
          text[i] = std::to_string(v.as_integer());
          break;
        case Value::Kind::Float:
          text[i] = NumberText(v.as_double());
          break;
        case Value::Kind::Date:
          text[i] = DaysToIso(v.as_date());
          break;
        case Value::Kind::Text:
          text[i] = std::string(v.text_view());
          break;
        case Value::Kind::Blob: {
          const BlobData& b = v.as_blob();
          text[i].assign(reinterpret_cast<const char*>(b.data()), b.size());
          formats[i] = 1;
          break;
        }
      }
      pointers[i] = text[i].c_str();
      lengths[i] = static_cast<int>(text[i].size());
    }
    changes_ = 0;
    try {
      pipelined_ = b_.StartStream(name, pointers, lengths, formats);
    } catch (const DbError& e) {
      throw Hidden(e);
    }
    started_ = streaming_ = true;
    b_.Hold(this, &PgStatement::Release, pipelined_);
  }

  PgBackend& b_;
  std::string sql_;
  std::string traced_;  // a client's statement, recorded as it runs
  bool checked_;        // a client's, under the privilege boundary
  std::string name_;
  std::vector<Oid> inferred_;
  std::vector<Oid> types_;  // of the result columns
  std::vector<Value> values_;
  std::map<std::string, std::string> variants_;  // the binds' types -> statement
  bool started_ = false;
  bool streaming_ = false;  // its results are still coming on the connection
  bool pipelined_ = false;  // under its own savepoint
  Result row_;              // the current row, as it came
  RowBuffer buffer_;        // or the rows read ahead, the current one at buffered_
  std::ptrdiff_t buffered_ = -1;
  std::optional<DbError> deferred_;  // the failure after the rows read ahead
  std::int64_t changes_ = 0;
};

std::unique_ptr<NativeStatement> PgBackend::Prepare(const Translation& t, std::string_view original,
                                                    Origin origin, bool checked, bool persistent) {
  return std::make_unique<PgStatement>(*this, t, original, origin, checked, persistent);
}

std::vector<std::string> PgBackend::QueryPlan(const Translation& t) {
  if (t.kind != StmtKind::Query && t.kind != StmtKind::Dml) return {};
  // The plan for any binds: the generic one of the statement prepared.
  const std::string name = StatementName();
  Result prepared(PQprepare(Ready(), name.c_str(), t.sql.c_str(), static_cast<int>(t.binds.size()), nullptr));
  if (!prepared.ok()) throw ErrorFromServer(prepared.get(), conn_);
  std::string args;
  for (std::size_t i = 0; i < t.binds.size(); ++i) args += std::string(i ? ", " : "(") + "NULL";
  if (!args.empty()) args += ")";
  std::vector<std::string> out;
  try {
    Run("SET plan_cache_mode = force_generic_plan");
    Result r = Run("EXPLAIN EXECUTE " + sql::QuoteIdentifier(name) + args);
    for (int i = 0; i < r.rows(); ++i) out.push_back(r.text(i, 0));
  } catch (...) {
    PQclear(PQexec(Ready(), ("RESET plan_cache_mode; DEALLOCATE " + sql::QuoteIdentifier(name)).c_str()));
    throw;
  }
  PQclear(PQexec(Ready(), ("RESET plan_cache_mode; DEALLOCATE " + sql::QuoteIdentifier(name)).c_str()));
  return out;
}

// ---- blocks ----------------------------------------------------------------------------------

// A block's savepoint. A block that starts outside a transaction and writes nothing needs none
// (the server undoes nothing of a failed query); one that commits inside takes its savepoint
// with the transaction it ends.
class PgBlockSavepoint final : public BlockSavepoint {
 public:
  PgBlockSavepoint(PgBackend& b, std::string traced) : b_(b), traced_(std::move(traced)) {}
  void Open(bool first) override {
    if (first && !traced_.empty()) b_.TraceStatement(traced_);
    open_ = b_.InTransaction();
    if (!open_) return;
    b_.Run("SAVEPOINT ORV_BLOCK");
    epoch_ = b_.epoch();
  }
  void Release() override {
    if (!open_ || b_.epoch() != epoch_ || !b_.InTransaction()) return;
    b_.Run("RELEASE ORV_BLOCK");
  }
  void RollbackTo() noexcept override {
    if (!open_ || b_.epoch() != epoch_ || !b_.InTransaction()) return;
    PQclear(PQexec(b_.Ready(), "ROLLBACK TO ORV_BLOCK; RELEASE ORV_BLOCK"));
  }

 private:
  PgBackend& b_;
  std::string traced_;
  bool open_ = false;
  unsigned long epoch_ = 0;
};

std::unique_ptr<BlockSavepoint> PgBackend::PrepareBlockSavepoint(std::string_view block, bool client) {
  return std::make_unique<PgBlockSavepoint>(*this, client ? std::string(block) : std::string());
}

// ---- routines --------------------------------------------------------------------------------

// "TORVA_VEN.PKG_PEDIDO.CANCELAR" -> schema "TORVA_VEN", function "PKG_PEDIDO.CANCELAR".
std::pair<std::string, std::string> SplitRoutine(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return {kSchemaOwner, name};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

const PgBackend::RoutineInfo* PgBackend::Routine(const std::string& qualified) {
  const std::string name = UpperAscii(qualified);
  auto cached = routines_.find(name);
  if (cached != routines_.end()) return cached->second ? &*cached->second : nullptr;
  const auto [schema, function] = SplitRoutine(name);
  Result r = RunWith(
      "SELECT p.prokind, pg_catalog.format_type(p.prorettype, NULL), p.pronargdefaults, p.pronargs, a.ord, "
      "a.name, a.mode,"
      " pg_catalog.format_type(a.type, NULL)"
      " FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
      " LEFT JOIN LATERAL unnest(COALESCE(p.proallargtypes, p.proargtypes::oid[]), p.proargnames,"
      " COALESCE(p.proargmodes, array_fill('i'::\"char\", ARRAY[p.pronargs::int]))) WITH ORDINALITY AS "
      "a(type, name, mode, ord)"
      " ON true WHERE n.nspname = $1 AND p.proname = $2 ORDER BY p.oid, a.ord",
      {schema, function});
  std::optional<RoutineInfo> info;
  if (r.rows() > 0) {
    info.emplace();
    info->kind = r.text(0, 0) == "p" ? 'p' : 'f';
    const std::string returns = r.text(0, 1);
    const int defaults = std::atoi(r.text(0, 2).c_str());
    const int inputs = std::atoi(r.text(0, 3).c_str());
    info->signature.name = name;
    int input = 0;
    bool has_out = false;
    for (int i = 0; i < r.rows() && r.at(i, 4); ++i) {
      const std::string mode = r.text(i, 6);
      if (mode == "t") continue;
      RoutineParam p;
      p.name = UpperAscii(r.text(i, 5));
      p.type = OracleType(r.text(i, 7));
      // A routine's parameters carry no length or precision: a text is VARCHAR2, a date DATE.
      if (p.type == "CLOB") p.type = "VARCHAR2";
      if (p.type == "TIMESTAMP") p.type = "DATE";
      p.mode = mode == "o" ? ParamDir::Out : mode == "b" ? ParamDir::InOut : ParamDir::In;
      if (p.mode != ParamDir::Out) {
        p.has_default = input >= inputs - defaults;
        ++input;
      }
      has_out = has_out || p.mode != ParamDir::In;
      info->signature.params.push_back(std::move(p));
    }
    info->returns_record = has_out;
    info->signature.is_function = info->kind == 'f' && !has_out && returns != "void";
    if (info->signature.is_function) {
      info->signature.return_type = OracleType(returns);
      if (info->signature.return_type == "CLOB") info->signature.return_type = "VARCHAR2";
      if (info->signature.return_type == "TIMESTAMP") info->signature.return_type = "DATE";
    }
  }
  auto it = routines_.emplace(name, std::move(info)).first;
  return it->second ? &*it->second : nullptr;
}

std::vector<std::string> PgCatalog::RoutineParameters(const std::string& qualified) {
  std::vector<std::string> out;
  if (auto sig = b_.DescribeRoutine(qualified))
    for (const RoutineParam& p : sig->params)
      if (p.mode != ParamDir::Out) out.push_back(p.type);
  return out;
}

std::optional<RoutineSignature> PgBackend::DescribeRoutine(std::string_view name) {
  const RoutineInfo* r = Routine(std::string(name));
  if (!r) return std::nullopt;
  return r->signature;
}

Value PgBackend::CallRoutine(std::string_view qualified, std::vector<Value>& args) {
  const RoutineInfo* r = Routine(std::string(qualified));
  const std::string name = UpperAscii(qualified);
  if (!r)
    throw DbError(ora::kPlsqlError,
                  "line 1, column 7:\nPLS-00201: identifier '" + name + "' must be declared");
  // The call passes what goes in (OUT parameters are the row that comes back).
  std::vector<std::string> text;
  std::vector<bool> nulls;
  std::string list;
  std::size_t n = 0;
  for (std::size_t i = 0; i < r->signature.params.size(); ++i) {
    const RoutineParam& p = r->signature.params[i];
    const bool passed = r->kind == 'p' || p.mode != ParamDir::Out;
    if (!passed) continue;
    const Value v = i < args.size() && p.mode != ParamDir::Out ? args[i] : Value::Null();
    list += (n ? ", " : "") + sql::pg::Bind(n + 1);
    ++n;
    nulls.push_back(v.is_null());
    switch (v.kind()) {
      case Value::Kind::Float:
        text.push_back(NumberText(v.as_double()));
        break;
      case Value::Kind::Date:
        text.push_back(DaysToIso(v.as_date()));
        break;
      case Value::Kind::Blob: {
        static const char* kHex = "0123456789abcdef";
        std::string hex = "\\x";
        for (std::uint8_t b : v.as_blob()) (hex += kHex[b >> 4]) += kHex[b & 15];
        text.push_back(hex);
        break;
      }
      default:
        text.push_back(v.as_text());
    }
  }
  const std::string target = sql::pg::Routine(name) + "(" + list + ")";
  const std::string sql = r->kind == 'p'                                   ? "CALL " + target
                          : r->returns_record || !r->signature.is_function ? "SELECT * FROM " + target
                                                                           : "SELECT " + target;
  // Prepared once per call text: a routine called in a loop is planned once.
  const std::string key = "call:" + sql;
  auto& cached = call_statements_[key];
  if (cached.empty()) {
    cached = StatementName();
    Result prepared(PQprepare(Ready(), cached.c_str(), sql.c_str(), static_cast<int>(n), nullptr));
    if (!prepared.ok()) {
      DbError e = ErrorFromServer(prepared.get(), conn_);
      cached.clear();
      throw e;
    }
  }
  std::vector<const char*> values(n);
  std::vector<int> lengths(n, 0), formats(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    values[i] = nulls[i] ? nullptr : text[i].c_str();
    lengths[i] = static_cast<int>(text[i].size());
  }
  Result result = Execute(cached, values, lengths, formats);
  Value out;
  if (result.rows() == 0) return out;
  auto read = [&](int col) -> Value {
    const char* v = result.at(0, col);
    if (!v) return Value::Null();
    const Oid t = PQftype(result.get(), col);
    if (IsDateType(t)) return Value::Date(DateValue(v));
    if (IsNumericType(t) || t == kFloat4 || t == kFloat8) return NumberValue(v);
    if (t == kBytea) return Value::Bytes(HexBytes(v));
    if (t == kVoid) return Value::Null();
    return Value::Text(v);
  };
  if (r->signature.is_function) return read(0);
  int col = 0;
  for (std::size_t i = 0; i < r->signature.params.size() && col < PQnfields(result.get()); ++i) {
    const RoutineParam& p = r->signature.params[i];
    if (p.mode == ParamDir::In) continue;
    if (i < args.size()) args[i] = read(col);
    ++col;
  }
  return out;
}

// ---- opening ---------------------------------------------------------------------------------

[[noreturn]] void NotReachable(const std::string& why) {
  throw DbError(12154, "TNS:could not resolve the connect identifier specified (" + why + ")");
}

// The password a connection URI carries, empty when none.
std::string UriPassword(const std::string& uri) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
  PQfreemem(error);
  std::string password;
  for (PQconninfoOption* o = options; o && o->keyword; ++o)
    if (std::strcmp(o->keyword, "password") == 0 && o->val) password = o->val;
  PQconninfoFree(options);
  return password;
}

// `text` with every occurrence of the URI's password masked.
std::string Masked(std::string text, const std::string& uri) {
  const std::string password = UriPassword(uri);
  if (password.empty()) return text;
  for (std::size_t at = text.find(password); at != std::string::npos; at = text.find(password, at + 8))
    text.replace(at, password.size(), "********");
  return text;
}

PGconn* Connect(const std::string& uri, const char* user, const char* password) {
  std::vector<const char*> keys{"dbname", "application_name"};
  std::vector<const char*> values{uri.c_str(), "orvalis"};
  if (user) keys.push_back("user"), values.push_back(user);
  if (password) keys.push_back("password"), values.push_back(password);
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* c = PQconnectdbParams(keys.data(), values.data(), 1);
  if (!c) NotReachable("out of memory");
  if (PQstatus(c) != CONNECTION_OK) {
    std::string msg = PQerrorMessage(c);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    const std::string account = PQuser(c) ? PQuser(c) : "";
    PQfinish(c);
    if (msg.find("password authentication failed") != std::string::npos ||
        msg.find("no password supplied") != std::string::npos || msg.find("role \"") != std::string::npos)
      throw DbError(ora::kInvalidUserPassword, "invalid username/password; logon denied");
    // A login of the cluster that is no account of this database.
    if (msg.find("permission denied for database") != std::string::npos)
      throw DbError(1045, "user " + account + " lacks CREATE SESSION privilege; logon denied");
    NotReachable(Masked(msg, uri));
  }
  PQsetNoticeProcessor(c, IgnoreNotice, nullptr);
  return c;
}

// The session's settings, and its copies of the global temporary tables. SYSDATE is the
// server's clock, moved to the day the deployment pins (ORV_TODAY) as the client's clock is. A
// statement of a client that died stops within a second instead of running on with its locks.
void StartSession(PgBackend& b) {
  const base::LocalInstant pinned = base::LocalNow(), real = base::LocalNow(std::nullopt);
  const double shift = static_cast<double>(pinned.day - real.day) + static_cast<double>(pinned.ms - real.ms) / 86400000.0;
  b.Run(
      "SET search_path TO " + sql::QuoteIdentifier(kSchemaOwner) +
      ", \"ORV\"; SET client_encoding = 'UTF8'; SET DateStyle = ISO, DMY;"
      " SET client_min_messages = warning; SET client_connection_check_interval = 1000;"
      // The screens' statements are large joins that read few rows: compiling one (JIT) costs
      // seconds on a large database and gains nothing.
      " SET jit = off;"
      // They read an order's rows by its keys, from a server whose working set is in memory or on
      // solid-state storage, where a page read at random costs little more than one read in
      // sequence. At the default (4, for spinning disks) the planner reads every item of the
      // database by a scan to sum a month's orders' items (7 s against 2 s at 1M orders).
      " SET random_page_cost = 1.1;"
      " SET lock_timeout = " +
      std::to_string(ServerLockTimeout(DefaultLockTimeout())) + "; SET orv.clock_base = '" + NumberText(std::round(shift * 86400) / 86400) +
      "'");
  Result gtt = b.Run("SELECT \"DDL\" FROM \"ORV\".\"GTT\" ORDER BY \"NAME\"");
  for (int i = 0; i < gtt.rows(); ++i) b.Run(gtt.text(i, 0));
}

bool HasEngineCatalog(PgBackend& b) {
  return b.Run("SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = 'ORV'").rows() > 0;
}

// A database holding nothing of its own: no schema but the server's and an empty public one.
bool IsEmptyDatabase(PgBackend& b) {
  return b.Run(
              "SELECT 1 FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
              " WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE "
              "'pg_toast%'"
              " AND n.nspname NOT LIKE 'pg_temp%' LIMIT 1")
             .rows() == 0;
}

}  // namespace

std::unique_ptr<Backend> OpenPostgresOwner(const std::string& uri, bool create) {
  auto b = std::make_unique<PgBackend>(Connect(uri, nullptr, nullptr), true, nullptr);
  const std::string owner_name = sql::QuoteIdentifier(kSchemaOwner);
  Result who = b->Run(
      "SELECT (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = session_user),"
      " (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = " + sql::QuoteLiteral(kSchemaOwner) + ")");
  // Only the cluster's superuser acts as the owner: the owner makes no accounts or roles.
  if (who.text(0, 0) != "t") throw DbError(ora::kInsufficientPrivileges, "insufficient privileges");
  const bool owner_exists = !who.text(0, 1).empty();
  if (!HasEngineCatalog(*b)) {
    if (!create || !IsEmptyDatabase(*b)) NotReachable(MaskedServerUri(uri) + " is not a database of this system");
    // The schema owner, then the engine's catalog as its own. The owner owns its schemas and
    // nothing of the cluster: no role it could make could hand it the server's own roles.
    // Roles are the cluster's: another database's init may create the owner at the same time.
    if (!owner_exists)
      b->Run(
          "DO $$ BEGIN CREATE ROLE " + owner_name + " LOGIN;"
          " EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
    // An older init's owner loses what it had; another database's init may change it at the
    // same time (the server refuses one of the two: "tuple concurrently updated").
    b->Run(
        "DO $orv$ BEGIN FOR i IN 1 .. 50 LOOP BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles"
        " WHERE rolname = " + sql::QuoteLiteral(kSchemaOwner) +
        " AND (rolsuper OR rolcreatedb OR rolcreaterole OR rolreplication OR rolbypassrls))"
        " THEN ALTER ROLE " + owner_name + " NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS; END IF; EXIT;"
        " EXCEPTION WHEN internal_error THEN IF i = 50 THEN RAISE; END IF; PERFORM pg_catalog.pg_sleep(0.02); END;"
        " END LOOP; END $orv$");
    b->Run("GRANT CREATE ON DATABASE " + sql::QuoteIdentifier(PQdb(b->conn())) + " TO " + owner_name);
    b->Run("SET SESSION AUTHORIZATION " + owner_name);
    std::string schemas;
    for (const char* s : kSchemaNames) schemas += "CREATE SCHEMA " + sql::QuoteIdentifier(s) + "; ";
    b->Run("BEGIN; " + schemas + kPgEngineSql + "; COMMIT;");
  } else {
    b->Run("SET SESSION AUTHORIZATION " + owner_name);
  }
  b->SetActingOwner(true);
  StartSession(*b);
  return b;
}

std::unique_ptr<Backend> OpenPostgresUser(const std::string& uri, const std::string& user,
                                          const std::string& password) {
  if (password.empty()) throw DbError(ora::kInvalidUserPassword, "invalid username/password; logon denied");
  auto b =
      std::make_unique<PgBackend>(Connect(uri, UpperAscii(user).c_str(), password.c_str()), true, nullptr);
  if (!HasEngineCatalog(*b)) NotReachable(MaskedServerUri(uri) + " is not a database of this system");
  StartSession(*b);
  return b;
}

std::unique_ptr<Session> OpenServerAccount(const std::string& uri, const std::string& user,
                                           const std::string* password) {
  const std::string name = UpperAscii(user);
  auto b = std::make_unique<PgBackend>(
      Connect(uri, name.empty() ? nullptr : name.c_str(), password ? password->c_str() : nullptr), true, nullptr);
  if (!HasEngineCatalog(*b)) NotReachable(MaskedServerUri(uri) + " is not a database of this system");
  StartSession(*b);
  return Session::OnBackend(std::move(b));
}

std::unique_ptr<Backend> AttachPostgresBackend(Handle* handle) {
  auto* conn = static_cast<PGconn*>(handle->connection);
  if (!conn || PQstatus(conn) != CONNECTION_OK || !handle->services ||
      handle->services->abi != ORV_DB_HANDLE_ABI)
    throw DbError(3114, "not connected to ORACLE");
  return std::make_unique<PgBackend>(conn, false, handle);
}

std::string ServerDatabaseUri(const std::string& uri, const std::string& name) {
  const std::size_t authority = uri.find("://");
  const std::size_t slash = uri.find('/', authority == std::string::npos ? 0 : authority + 3);
  const std::size_t query = uri.find('?');
  const std::string head = uri.substr(0, slash == std::string::npos ? std::min(query, uri.size()) : slash);
  return head + "/" + name + (query == std::string::npos ? "" : uri.substr(query));
}

PGconn* PostgresConnection(const Session& session) {
  auto* b = dynamic_cast<PgBackend*>(&session.backend());
  return b ? b->Ready() : nullptr;
}

void RunServerScript(Session& session, std::string_view sql) {
  auto* b = dynamic_cast<PgBackend*>(&session.backend());
  if (!b) throw DbError(ora::kGeneric, "internal error code, arguments: [not a server session]");
  b->Run(std::string(sql));
  session.ClearCache();
}

void RunServerRoleScript(Session& session, std::string_view sql) {
  auto* b = dynamic_cast<PgBackend*>(&session.backend());
  if (!b) throw DbError(ora::kGeneric, "internal error code, arguments: [not a server session]");
  b->RunAsSuperuser(std::string(sql));
  session.ClearCache();
}

void ActAsServerUser(Session& session, const std::string& user, bool role) {
  auto* b = dynamic_cast<PgBackend*>(&session.backend());
  if (!b) throw DbError(ora::kGeneric, "internal error code, arguments: [not a server session]");
  const std::string name = UpperAscii(user);
  Result who = b->RunWith(
      "SELECT (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = $1 AND rolcanlogin),"
      " current_setting('is_superuser')",
      {name});
  if (who.text(0, 0).empty()) throw DbError(1918, "user '" + name + "' does not exist");
  // Only the cluster's superuser may act as another account; SET SESSION AUTHORIZATION keeps
  // that right for the connection (is_superuser follows the session user).
  try {
    b->Run("RESET SESSION AUTHORIZATION; SET SESSION AUTHORIZATION " + sql::QuoteIdentifier(name));
  } catch (const DbError&) {
    throw DbError(ora::kInsufficientPrivileges, "insufficient privileges");
  }
  b->SetActingOwner(false);
  if (role) {
    // The role lent without its password, as "ORV".enable_role lends it: the loan's trigger
    // takes the membership back as the transaction commits.
    b->Run("RESET SESSION AUTHORIZATION");
    b->Begin();
    try {
      b->Run("GRANT " + sql::QuoteIdentifier(kApplicationRole) + " TO " + sql::QuoteIdentifier(name));
      b->RunWith("INSERT INTO \"ORV\".\"ROLE_LOAN\" (\"ROLE\", \"MEMBER\") VALUES (" + sql::QuoteLiteral(kApplicationRole) +
                     ", $1)",
                 {name});
      b->Run("SET SESSION AUTHORIZATION " + sql::QuoteIdentifier(name));
      b->Run("SET ROLE " + sql::QuoteIdentifier(kApplicationRole));
    } catch (...) {
      b->RollbackQuietly();
      throw;
    }
    b->Commit();
  }
  session.ClearCache();
}

bool ServerUriHasPassword(const std::string& uri) { return !UriPassword(uri).empty(); }

std::string MaskedServerUri(const std::string& uri) {
  std::string out = uri;
  // postgresql://user:password@host/...: the password between the user's ':' and the last '@'
  // before the host part.
  const std::size_t scheme = out.find("://");
  if (scheme != std::string::npos) {
    const std::size_t start = scheme + 3;
    const std::size_t end = std::min(out.find_first_of("/?", start), out.size());
    const std::size_t at = out.rfind('@', end);
    if (at != std::string::npos && at >= start) {
      const std::size_t colon = out.find(':', start);
      if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "********");
    }
  }
  // ...?password=...&...: the parameter's value.
  const std::size_t query = out.find('?');
  for (std::size_t p = query; p != std::string::npos && p < out.size(); p = out.find('&', p + 1)) {
    if (out.compare(p + 1, 9, "password=") != 0) continue;
    const std::size_t value = p + 10;
    out.replace(value, std::min(out.find('&', value), out.size()) - value, "********");
  }
  return out;
}

}  // namespace orv::db
