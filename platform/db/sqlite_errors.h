#pragma once
// Maps SQLite's failures to the Oracle errors the system's code expects.

#include <string>

struct sqlite3;

namespace orv::db {

class DbError;

// The Oracle error for SQLite's last failure on `db` (rc is the failing result code).
DbError ErrorFromSqlite(sqlite3* db, int rc);
// The same for a message text (an error raised by a function: "ORA-nnnnn: ..." passes through).
DbError ErrorFromMessage(const std::string& msg, int rc);

}  // namespace orv::db
