#pragma once
// An Oracle session as the system's code sees it, on one connection of a backend (backend.h):
// the embedded SQLite engine or a PostgreSQL server. Either the host's connection, handed over
// and borrowed (Attach), or one the engine opens itself with a user name and password that the
// database side checks (Open). Statements are Oracle SQL or PL/SQL blocks; each distinct text is
// translated once and its prepared statement kept for reuse. Nothing here says which backend
// runs: a database is named by a file path (the embedded engine) or by a libpq connection URI
// ("postgresql://user@host/db", "postgresql://user@/db?host=SOCKETDIR&port=N").

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/params.h"
#include "platform/db/value.h"

struct orv_db_handle;

namespace orv::db {

class Backend;
class NativeStatement;
class Session;
struct CachedStatement;
struct RoutineSignature;

// The hand-over handle of a connection (handle.h), opaque above the engine.
using Handle = ::orv_db_handle;

struct Column {
  std::string name;  // as Oracle reports it: unquoted names upper case, quoted aliases as written
  Value::Kind kind = Value::Kind::Null;  // declared or inferred type; Null when unknown
  std::string declared;                   // declared type text ("NUMBER", "VARCHAR2(60)", "DATE")
};

// Rows of a query, fetched one at a time. Must not outlive its session; at most one cursor per
// statement text steps at a time (a second one gets a statement of its own).
class Cursor {
 public:
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  // A cursor over a cached statement lives in that statement's own storage, so that a query
  // allocates nothing; deleting it gives the storage back.
  void operator delete(Cursor* cursor, std::destroying_delete_t);

  int column_count() const { return static_cast<int>(columns_->size()); }
  const std::vector<Column>& columns() const { return *columns_; }
  // Steps to the next row; false at the end. Throws DbError on a failure while stepping.
  bool Next();
  Value Get(int column) const;
  // The current row without building a Value: the kind of the cell (Null, Integer, Float, Date,
  // Text, Blob; a DATE column's numbers read as Date), and typed reads. Text and blob views stay
  // valid until the next Next().
  Value::Kind CellKind(int column) const;
  std::int64_t GetInteger(int column) const;
  double GetDouble(int column) const;
  std::string_view GetText(int column) const;

 private:
  friend class Session;
  Cursor(Session& s, CachedStatement* cached, NativeStatement* stmt, std::unique_ptr<NativeStatement> own);
  void Release() noexcept;  // the statement back to the session, its own transaction ended
  Session& session_;
  CachedStatement* cached_;  // borrowed from the session's cache, or
  std::unique_ptr<NativeStatement> own_;  // a statement of its own
  NativeStatement* stmt_;    // the statement stepped (cached_'s or own_)
  const std::vector<Column>* columns_;  // the stepped statement's
  bool done_ = false;
  bool stepped_ = false;
  bool in_slot_ = false;  // in its statement's storage
  // A query drawing a sequence outside a transaction runs in one of its own, holding the write
  // lock from its start; it commits when the rows end or the cursor goes.
  bool own_transaction_ = false;
};

// Who sends a statement: the session's caller (traced), the caller's blocks, or the engine and
// the database side themselves (not subject to the privilege boundary, see privileges.h, and
// never counted or failed by statement-failure injection: they are the engine's machinery).
enum class Origin { Client, Nested, Internal };

// Which statements a failure injection counts: those the client sent, or every statement run
// on the connection (the client's and those that blocks and package routines run inside).
enum class Statements { Client, All };

class Session {
 public:
  // Borrows a connection that the engine opened (the host's, through DBSync); it stays open
  // when the session ends. Throws DbError when the connection was not opened by the engine.
  static std::unique_ptr<Session> Attach(Handle* handle);
  // Opens the database as `user`; the database side proves the password (ORA-01017 when it
  // does not match, or when no database side is installed in the process).
  static std::unique_ptr<Session> Open(const std::string& path, const std::string& user,
                                       const std::string& password);
  // Opens the database as the schema owner, without a login. For the database side and the
  // host's console only. With `create` a file that does not exist or is empty becomes a new
  // database; otherwise (and always for a file that holds something else) a file that is not a
  // database of this system is refused, and nothing is written to it. ":memory:" is a new
  // private database. Opening an existing database writes nothing to it. On a server the
  // URI's account must be the schema owner or the cluster's superuser.
  static std::unique_ptr<Session> OpenOwner(const std::string& path, bool create = false);
  // True for a libpq connection URI, false for a file path.
  static bool IsServerAddress(std::string_view path);
  // A session over a backend the engine made (backend.h).
  static std::unique_ptr<Session> OnBackend(std::unique_ptr<Backend> backend);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // What the host hands a library (DBSync): valid while the connection is open.
  Handle* handle() const;
  bool owns_connection() const;
  // The engine's own parts reach the backend (backend.h); opaque elsewhere.
  Backend& backend() const { return *backend_; }

  // A query: rows come back through the cursor. Any other statement is run and an empty cursor
  // returned. Throws DbError with Oracle's text on failure.
  std::unique_ptr<Cursor> Query(std::string_view sql, const Params& params = {},
                                Origin origin = Origin::Client);
  // A statement or PL/SQL block; OUT and IN OUT binds of a block are written back to `params`.
  // Returns the rows a DML statement touched (0 for others).
  std::int64_t Execute(std::string_view sql, Params& params, Origin origin = Origin::Client);
  std::int64_t Execute(std::string_view sql);

  // Prepares without running: translates the statement and has the database compile it
  // against the current catalog; a block is parsed (its routine calls resolved) and every SQL
  // statement and database-evaluated expression inside it is prepared the same way. Binds need
  // no values. Throws DbError with the error running it would raise for a text that cannot run
  // (ORA-00942 for a missing table or view, ORA-00904 for an unknown column, ORA-06550 for a
  // block). None of the text's statements runs, is traced or counts for failure injection
  // (resolving a block's routine names may read the session's USER, as a run does); DDL is
  // only translated.
  void Check(std::string_view sql, Origin origin = Origin::Client);

  // Convenience for one-value lookups: the first column of the first row, or nullopt.
  std::optional<Value> QueryValue(std::string_view sql, const Params& params = {},
                                  Origin origin = Origin::Client);

  // Transactions take the write lock when they start, so that one that reads and then writes
  // never fails because another session committed in between; a session meeting a lock waits
  // up to its lock timeout (ORA-00054 after it). So only what will write starts one: a reader
  // runs without, and never waits for a writer.
  void StartTransaction();
  // Whether running the statement may write the database (DML, DDL, CREATE USER, a block that
  // writes, a query that draws a sequence): what a caller opens a transaction for. Translates
  // the text as Check does; runs nothing.
  bool MayWrite(std::string_view sql);
  void Commit();
  void Rollback();
  bool InTransaction() const;

  // Session values kept on the connection (USER, company, formats, clock offset).
  std::string User();
  void SetClockOffset(double days);

  // The trace: every statement and block the client sent on this connection, in order, from
  // whichever copy of the engine sent it. Off until turned on (it is for tests).
  void SetTracing(bool on);
  std::vector<std::string> Trace();
  void ClearTrace();

  // Failure injection, for tests of save paths: makes a statement fail with a given Oracle
  // error as if the database raised it. The targets and counters belong to the connection, so
  // every engine copy on it (a library's own included) counts and fails the statements it runs;
  // the failure surfaces in that copy as DbError(code, text), like any database error.
  // Off until a test calls one of CountStatements, FailStatement, FailOnTable, FailOnText; off
  // again after ClearFailures. When off it costs no SQL per statement.
  //
  // Counted: every SQL statement and PL/SQL block sent through Query, Execute or QueryValue.
  // Statements::Client counts those sent with Origin::Client (a block counts once);
  // Statements::All also counts those run inside blocks and package routines (Origin::Nested).
  // Comment-only texts, COMMIT and ROLLBACK, DDL, and what the engine runs without Query or
  // Execute (catalog lookups, the trace, sequence draws inside a statement, a block's call of
  // a routine as such) are neither counted nor failed.
  // A failing statement does not run: it changes nothing and the transaction stays open, as
  // after a statement that Oracle refused. Each target fires once, then is spent; when several
  // match one statement, the first armed fires.
  //
  // On, with the counters at zero and nothing armed (to count a successful run first).
  void CountStatements();
  // Fails the nth counted statement from now (1 = the next one); turns injection on.
  void FailStatement(std::int64_t n, int code, const std::string& text,
                     Statements among = Statements::Client);
  // Fails the next statement, client or nested, whose SQL names the table ("TORVA_VEN.PEDIDO";
  // reads and writes alike; a view over it is not the table).
  void FailOnTable(const std::string& table, int code, const std::string& text);
  // Fails the next statement or block, client or nested, whose text contains `fragment`
  // (compared without regard to ASCII case).
  void FailOnText(const std::string& fragment, int code, const std::string& text);
  // Statements counted since injection went on (0 when off).
  std::int64_t StatementCount(Statements among = Statements::Client);
  // Off: every target dropped, the counters forgotten.
  void ClearFailures();

  // Drops translated statements (after DDL the catalog may have changed).
  void ClearCache();

  // The plan the database chose for a query or DML statement, one line per step, indented two
  // blanks per level. On the embedded engine EXPLAIN QUERY PLAN of its translation: a step that
  // reads a table names it after its alias in brackets ("SCAN P [TORVA_VEN.PEDIDO]"; several
  // when the alias stands for more than one table). On a server its EXPLAIN. Empty for other
  // statements.
  std::vector<std::string> QueryPlan(std::string_view sql);

  // How long a statement waits for another session's lock before it fails with ORA-00054.
  // Connections the engine opens start with the deployment setting ORV_DB_LOCK_TIMEOUT_MS
  // (milliseconds, 0 to 3600000), 30000 when it is not set.
  void SetLockTimeout(int milliseconds);

  // This session runs package bodies with their owner's rights: its statements are not
  // checked against the privilege boundary (the database side's routine registry only).
  void SetDefinerRights() { definer_ = true; }
  // ORA-01031 when a statement of `origin` may not use `object` (a routine, table or sequence
  // of the system's schemas, "TORVA_VEN.PKG_PEDIDO.CANCELAR"): see privileges.h.
  void CheckAccess(std::string_view object, Origin origin);

  // A stored routine of the database: its signature (nullopt when there is none), and a call
  // with every parameter in declared order (OUT and IN OUT ones written back into `args`).
  std::optional<RoutineSignature> DescribeRoutine(std::string_view qualified_name);
  Value CallRoutine(std::string_view qualified_name, std::vector<Value>& args);

 private:
  friend class Cursor;
  explicit Session(std::unique_ptr<Backend> backend);
  struct Impl;
  CachedStatement& Prepare(std::string_view sql, Origin origin);
  void Bind(NativeStatement& stmt, const CachedStatement& c, const Params& params);
  bool Checked(Origin origin) const { return !definer_ && origin != Origin::Internal; }
  void EndOwnTransaction(bool commit) noexcept;
  std::unique_ptr<Backend> backend_;
  bool definer_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv::db
