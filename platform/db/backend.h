#pragma once
// What a database under db::Session provides. Two implementations: the embedded SQLite engine
// (sqlite_backend.cpp) and a PostgreSQL server through libpq (pg_backend.cpp). The session
// translates the system's Oracle SQL in the backend's dialect, caches and dispatches; the
// backend prepares, binds, steps and reads what was translated, runs transactions and
// savepoints, and keeps the connection's own state (user, trace, failure injection). Nothing
// above platform/db sees this interface. Internal to the engine.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/handle.h"
#include "platform/db/plsql.h"
#include "platform/db/routines.h"
#include "platform/db/session.h"
#include "platform/db/translator.h"

namespace orv::db {

// One prepared query or DML statement: bound, stepped and read through its columns.
class NativeStatement {
 public:
  virtual ~NativeStatement() = default;
  const std::vector<Column>& columns() const { return columns_; }
  // index counts from 0, in the order of Translation::binds.
  virtual void Bind(int index, const Value& v) = 0;
  // The next row; false at the end. Throws DbError (the statement then needs Reset).
  virtual bool Step() = 0;
  virtual void Reset() noexcept = 0;
  virtual void ClearBindings() noexcept = 0;
  // After the first step: true when the database recompiled the statement because the catalog
  // changed, so that the session drops what it translated.
  virtual bool Recompiled() { return false; }
  // Rows the last run of a DML statement touched.
  virtual std::int64_t Changes() = 0;
  // The current row (see Cursor).
  virtual Value::Kind CellKind(int column) const = 0;
  virtual std::int64_t GetInteger(int column) const = 0;
  virtual double GetDouble(int column) const = 0;
  virtual std::string_view GetText(int column) const = 0;
  virtual Value Get(int column) const = 0;

 protected:
  std::vector<Column> columns_;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual Dialect dialect() const = 0;
  virtual Handle* handle() = 0;
  virtual bool owns_connection() const = 0;
  virtual Catalog& catalog() = 0;
  virtual void ClearCatalog() = 0;

  // ---- statements
  // A translated query or DML statement. `original` is the caller's text (what a client's trace
  // records); `checked`: under the privilege boundary; `persistent`: kept in the session's cache.
  virtual std::unique_ptr<NativeStatement> Prepare(const Translation& t, std::string_view original,
                                                   Origin origin, bool checked, bool persistent) = 0;
  virtual void ExecuteDdl(const std::string& sql) = 0;
  // SET ROLE and CREATE USER (the secret travels only as a bind).
  virtual void RunAccountStatement(const Translation& t) = 0;
  virtual bool IsOwnerSession() = 0;
  virtual std::vector<std::string> QueryPlan(const Translation& t) = 0;

  // ---- transactions
  virtual void Begin() = 0;  // a transaction that will write
  // The same, failing at once (ORA-00054) where another session holds what it needs.
  virtual void BeginWithoutWaiting() { Begin(); }
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual void RollbackQuietly() noexcept = 0;
  virtual bool InTransaction() const = 0;
  // Whether a sequence drawn outside a transaction needs one of its own (sequences that roll
  // back with the transaction drawing them take the write lock then).
  virtual bool SequenceDrawWrites() const = 0;

  // ---- blocks
  virtual std::unique_ptr<BlockSavepoint> PrepareBlockSavepoint(std::string_view block, bool client) = 0;
  // Columns (upper case) and declared types of a table a block names, resolving a bare name in
  // the ERP's schemas; empty when there is no such table.
  virtual std::vector<std::pair<std::string, std::string>> BlockColumns(const std::string& table) = 0;
  virtual std::optional<RoutineSignature> DescribeRoutine(std::string_view name) = 0;
  virtual Value CallRoutine(std::string_view name, std::vector<Value>& args) = 0;

  // ---- the session
  virtual void SetClockOffset(double days) = 0;
  virtual void SetLockTimeout(int milliseconds) = 0;
  // ORA-01031 unless the session may use an object of the system's schemas.
  virtual void CheckSystemAccess() = 0;

  // ---- the trace (Session::SetTracing)
  virtual void TraceStatement(const std::string& text) = 0;
  virtual void SetTracing(bool on) = 0;
  virtual std::vector<std::string> Trace() = 0;
  virtual void ClearTrace() = 0;

  // ---- failure injection (Session::FailStatement)
  virtual bool FailuresArmed() = 0;
  // Counts the statement and throws the injected error when a target matches.
  virtual void ThrowIfInjected(std::string_view oracle_text, const std::string& translated,
                               Origin origin) = 0;
  virtual void CountStatements() = 0;
  // kind 'N' the nth statement (n, all), 'T' a table, 'X' a text; `error` "ORA-nnnnn: text".
  virtual void ArmFailure(char kind, std::int64_t n, bool all, const std::string& what,
                          const std::string& error) = 0;
  virtual std::int64_t StatementCount(Statements among) = 0;
  virtual void ClearFailures() = 0;
};

// How long a connection the engine opens waits for another session's lock before ORA-00054:
// the deployment setting ORV_DB_LOCK_TIMEOUT_MS (milliseconds, 0 to 3600000), else 30000.
int DefaultLockTimeout();

}  // namespace orv::db
