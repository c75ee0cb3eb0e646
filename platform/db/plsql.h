#pragma once
// The PL/SQL interpreter for anonymous blocks (BEGIN ... END; and DECLARE ... BEGIN ... END;).
// It runs every SQL statement of the block through the same session, so the block shares the
// session's transaction; COMMIT and ROLLBACK inside it end that transaction, as in Oracle.

#include <memory>
#include <string_view>

#include "platform/db/params.h"

namespace orv::db {

class Session;

// A block parsed once, for the session to keep by its text until DDL: the program and the
// prepared statements that open and release its savepoint. A block the client sent opens its
// savepoint with a statement that carries the client's text, so that the trace hook records
// the block when tracing is on and nothing runs for the trace when it is off.
class PreparedBlock;
// Throws DbError for a block that does not parse (a client's is recorded in the trace first).
std::shared_ptr<PreparedBlock> PrepareBlock(Session& session, std::string_view block, bool client);

// Whether running the block may write (DML, COMMIT or ROLLBACK, a call of a routine that
// writes, a sequence drawn): such a block takes the write lock before it starts.
bool BlockWrites(const PreparedBlock& block);

// Runs the block. Bind variables (:name) read from and write to `binds` (OUT and IN OUT binds,
// and any bind assigned by the block, are written back). An unhandled error undoes the block's
// own changes since its start (unless it committed) and is thrown as DbError.
void RunBlock(Session& session, PreparedBlock& block, Params& binds);
void RunBlock(Session& session, std::string_view block, Params& binds);

// Parses the block as RunBlock would and has the session prepare (Session::Check, nested)
// every SQL statement and every expression the database would evaluate, without running any.
// Throws DbError: ORA-06550 for a block that does not compile, the statement's own error for
// one that cannot run.
void CheckBlock(Session& session, std::string_view block);

}  // namespace orv::db
