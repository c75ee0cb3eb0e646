#pragma once
// The PL/SQL interpreter for anonymous blocks (BEGIN ... END; and DECLARE ... BEGIN ... END;).
// It runs every SQL statement of the block through the session that sent it, which hands
// itself down as a BlockHost: the block shares the session's transaction, and COMMIT and
// ROLLBACK inside it end that transaction, as in Oracle. The interpreter knows nothing of
// Session or of the backend beneath it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/params.h"
#include "platform/db/routines.h"
#include "platform/db/value.h"

namespace orv::db {

// The savepoint a block runs under: opened when the block starts and after each COMMIT or
// ROLLBACK inside it, released when it ends, rolled back to when it fails.
class BlockSavepoint {
 public:
  virtual ~BlockSavepoint() = default;
  // `first`: the block's start (a client's block is traced then).
  virtual void Open(bool first) = 0;
  // Throws DbError; nothing when a block nested in this one committed and took the savepoint.
  virtual void Release() = 0;
  virtual void RollbackTo() noexcept = 0;
};

// What the rows of a block's query come back as.
struct BlockRows {
  std::vector<std::string> names;
  std::vector<std::vector<Value>> rows;
};

// What a block runs on: the session that sent it. Statements the block sends are its own
// (nested: traced only as the block, counted among all statements by failure injection).
class BlockHost {
 public:
  virtual ~BlockHost() = default;
  // The column names and the first `limit` rows of a query (0: every row).
  virtual BlockRows Fetch(std::string_view sql, const Params& params, std::size_t limit) = 0;
  // A statement; the rows a DML statement touched.
  virtual std::int64_t Execute(std::string_view sql, Params& params) = 0;
  // Prepares without running (Session::Check).
  virtual void Check(std::string_view sql) = 0;
  virtual std::string User() = 0;
  virtual bool InTransaction() = 0;
  virtual void Begin() = 0;  // a transaction that will write
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual void RollbackQuietly() noexcept = 0;
  // Columns (upper case) and declared types of a table the block names; empty when unknown.
  virtual std::vector<std::pair<std::string, std::string>> TableColumns(const std::string& table) = 0;
  virtual std::optional<RoutineSignature> DescribeRoutine(std::string_view name) = 0;
  // ORA-01031 when the session may not call the routine, else its call (routines.h).
  virtual Value CallRoutine(std::string_view name, std::vector<Value>& args) = 0;
  // Records a client's block that never ran (it did not parse).
  virtual void Trace(const std::string& text) = 0;
  virtual std::unique_ptr<BlockSavepoint> PrepareSavepoint(std::string_view block, bool client) = 0;
};

// A block parsed once, for the session to keep by its text until DDL: the program and the
// prepared statements that open and release its savepoint. A block the client sent opens its
// savepoint with a statement that carries the client's text, so that the trace hook records
// the block when tracing is on and nothing runs for the trace when it is off.
class PreparedBlock;
// Throws DbError for a block that does not parse (a client's is recorded in the trace first).
std::shared_ptr<PreparedBlock> PrepareBlock(BlockHost& host, std::string_view block, bool client);

// Whether running the block may write (DML, COMMIT or ROLLBACK, a call of a routine that
// writes, a sequence drawn): such a block takes the write lock before it starts.
bool BlockWrites(const PreparedBlock& block);

// Runs the block. Bind variables (:name) read from and write to `binds` (OUT and IN OUT binds,
// and any bind assigned by the block, are written back). An unhandled error undoes the block's
// own changes since its start (unless it committed) and is thrown as DbError.
void RunBlock(BlockHost& host, PreparedBlock& block, Params& binds);
void RunBlock(BlockHost& host, std::string_view block, Params& binds);

// Parses the block as RunBlock would and has the host prepare (BlockHost::Check) every SQL
// statement and every expression the database would evaluate, without running any.
// Throws DbError: ORA-06550 for a block that does not compile, the statement's own error for
// one that cannot run.
void CheckBlock(BlockHost& host, std::string_view block);

}  // namespace orv::db
