#pragma once
// The interpreter of parsed PL/SQL blocks. Internal to the engine.

#include <set>
#include <string>

#include "platform/db/params.h"
#include "platform/db/plsql_ast.h"

namespace orv::db {
class BlockHost;
}

namespace orv::db::plsql {

// What COMMIT and ROLLBACK inside the block do to the session's transaction.
class Transaction {
 public:
  virtual ~Transaction() = default;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

// Runs `program` on `session`. Reads the block's binds from `binds` and assigns into it,
// adding the names assigned (upper case) to `assigned`. Errors leave as DbError: Oracle's
// own for SQL failures, ORA-20000..20999 for RAISE_APPLICATION_ERROR, ORA-06510 for a user
// exception nobody handled.
void Execute(BlockHost& host, const Program& program, Params& binds, Transaction& tx,
             std::set<std::string>& assigned);

}  // namespace orv::db::plsql
