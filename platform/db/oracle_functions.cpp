#include "platform/db/oracle_functions.h"

#include <sqlite3.h>

#include "platform/db/connection_state.h"

namespace orv::db {

void RegisterOracleFunctions(sqlite3* db, ConnectionState* state) {
  (void)db;
  (void)state;
}

}  // namespace orv::db
