#pragma once
// An Oracle session as the system's code sees it, on one SQLite connection. Either the host's
// connection, handed over and borrowed (Attach), or one the engine opens itself with a user name
// and password that the database side checks (Open). Statements are Oracle SQL or PL/SQL blocks;
// each distinct text is translated once and its prepared statement kept for reuse.

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/params.h"
#include "platform/db/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orv::db {

class Session;
struct CachedStatement;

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
  Cursor(Session& s, CachedStatement* cached, sqlite3_stmt* own);
  void Release() noexcept;  // the statement back to the session, its own transaction ended
  Session& session_;
  CachedStatement* cached_;  // borrowed from the session's cache, or
  sqlite3_stmt* stmt_;       // the statement stepped (cached_->stmt or one of its own)
  const std::vector<Column>* columns_;  // the cached statement's, or own_columns_
  std::vector<Column> own_columns_;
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
  static std::unique_ptr<Session> Attach(sqlite3* handle);
  // Opens the database file as `user`; the database side proves the password (ORA-01017 when
  // it does not match, or when no database side is installed in the process).
  static std::unique_ptr<Session> Open(const std::string& path, const std::string& user,
                                       const std::string& password);
  // Opens the database file as the schema owner, without a login. For the database side and the
  // host's console only. With `create` a file that does not exist or is empty becomes a new
  // database; otherwise (and always for a file that holds something else) a file that is not a
  // database of this system is refused, and nothing is written to it. ":memory:" is a new
  // private database. Opening an existing database writes nothing to it.
  static std::unique_ptr<Session> OpenOwner(const std::string& path, bool create = false);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  sqlite3* handle() const { return db_; }
  bool owns_connection() const { return owned_; }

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

  // The plan SQLite chose for a query or DML statement: EXPLAIN QUERY PLAN of its
  // translation, one line per step, indented two blanks per level. A step that reads a table
  // names it after its alias in brackets ("SCAN P [TORVA_VEN.PEDIDO]"; several when the alias
  // stands for more than one table). Empty for other statements.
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

 private:
  friend class Cursor;
  Session(sqlite3* db, bool owned);
  struct Impl;
  CachedStatement& Prepare(std::string_view sql, Origin origin);
  // sqlite3_prepare of a statement, under the privilege boundary unless it is the engine's own.
  void PrepareText(const std::string& text, Origin origin, unsigned flags, sqlite3_stmt** stmt);
  void Bind(sqlite3_stmt* stmt, const CachedStatement& c, const Params& params);
  bool Checked(Origin origin) const { return !definer_ && origin != Origin::Internal; }
  void RunAccountStatement(const CachedStatement& c);
  void EndOwnTransaction(bool commit) noexcept;
  sqlite3* db_;
  bool owned_;
  bool definer_ = false;
  std::unique_ptr<Impl> impl_;
};

// Registers the engine's functions and per-session state on a connection that the engine did
// not open through Session (used by Session itself, and by tests that open raw connections).
void RegisterEngine(sqlite3* db);

}  // namespace orv::db
