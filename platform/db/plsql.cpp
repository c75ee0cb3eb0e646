#include "platform/db/plsql.h"

#include "platform/db/errors.h"
#include "platform/db/session.h"

namespace orv::db {

void RunBlock(Session& session, std::string_view block, Params& binds) {
  (void)session;
  (void)block;
  (void)binds;
  throw DbError(ora::kPlsqlError, "PL/SQL blocks are not supported yet");
}

}  // namespace orv::db
