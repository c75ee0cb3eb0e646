#include "platform/db/sqlite_errors.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"

namespace orv::db {
namespace {

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// "T.C" or "TORVA_VEN.PEDIDO.C" -> ("TORVA_VEN"."PEDIDO"."C") as Oracle names the column.
std::string OracleColumnPath(const std::string& sqlite_name) {
  std::string out;
  std::size_t start = 0;
  while (start <= sqlite_name.size()) {
    std::size_t dot = sqlite_name.find('.', start);
    if (dot == std::string::npos) dot = sqlite_name.size();
    if (!out.empty()) out += '.';
    out += '"' + sqlite_name.substr(start, dot - start) + '"';
    start = dot + 1;
  }
  return out;
}

// Oracle's answer to a count of values that does not match the count of columns it fills:
// ORA-00947 for fewer, ORA-00913 for more.
DbError ValueCount(long values, long columns) {
  return values < columns ? DbError(947, "not enough values") : DbError(913, "too many values");
}

// SQLite's messages about the counts of values and columns: "3 values for 4 columns" (a
// VALUES list), "table T has 4 columns but 3 values were supplied", "sub-select returns 2
// columns - expected 1" (an IN list or a scalar subquery).
std::optional<DbError> CountMismatch(const std::string& msg) {
  long a = 0, b = 0;
  char tail[16] = {};
  if (std::sscanf(msg.c_str(), "%ld values for %ld column%15s", &a, &b, tail) >= 2) return ValueCount(a, b);
  if (StartsWith(msg, "table ")) {
    const std::size_t has = msg.find(" has ");
    if (has != std::string::npos &&
        std::sscanf(msg.c_str() + has, " has %ld columns but %ld values were supplie%15s", &b, &a, tail) >= 2)
      return ValueCount(a, b);
  }
  if (std::sscanf(msg.c_str(), "sub-select returns %ld columns - expected %ld", &a, &b) == 2) return ValueCount(a, b);
  return std::nullopt;
}

}  // namespace

DbError ErrorFromMessage(const std::string& msg, int rc) {
  if (StartsWith(msg, "ORA-") && msg.size() > 10 && msg[9] == ':') {
    const int code = std::atoi(msg.c_str() + 4);
    std::string text = msg.substr(10);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return DbError(code, text);
  }
  // The privilege boundary (privileges.h): the engine's own objects do not exist for a client;
  // the system's schemas without the right to them are Oracle's privilege error.
  if (StartsWith(msg, "not authorized to use function: ")) {
    const std::string name = UpperAscii(msg.substr(32));
    if (StartsWith(name, "ORV_")) return DbError(ora::kInvalidIdentifier, "\"" + name + "\": invalid identifier");
    return DbError(ora::kInsufficientPrivileges, "insufficient privileges");
  }
  if (StartsWith(msg, "access to ") && msg.size() > 24 && msg.substr(msg.size() - 14) == " is prohibited") {
    std::string object = msg.substr(10, msg.size() - 24);
    for (const char* db : {"temp.", "main."})
      if (StartsWith(object, db)) object.erase(0, std::strlen(db));
    const std::string upper = UpperAscii(object);
    if (StartsWith(upper, "ORV_") || StartsWith(upper, "SQLITE_") || StartsWith(upper, "PRAGMA_"))
      return DbError(ora::kTableNotFound, "table or view does not exist");
    return DbError(ora::kInsufficientPrivileges, "insufficient privileges");
  }
  if (msg == "not authorized" || (rc & 0xff) == SQLITE_AUTH) return DbError(ora::kInsufficientPrivileges, "insufficient privileges");
  if (StartsWith(msg, "UNIQUE constraint failed: ") || StartsWith(msg, "PRIMARY KEY constraint"))
    return DbError(ora::kUniqueConstraint,
                   "unique constraint (" + msg.substr(msg.find(':') + 2) + ") violated");
  if (StartsWith(msg, "NOT NULL constraint failed: "))
    return DbError(ora::kNotNull,
                   "cannot insert NULL into (" + OracleColumnPath(msg.substr(28)) + ")");
  if (StartsWith(msg, "no such table: ")) return DbError(ora::kTableNotFound, "table or view does not exist");
  if (StartsWith(msg, "no such column: "))
    return DbError(ora::kInvalidIdentifier, OracleColumnPath(UpperAscii(msg.substr(16))) + ": invalid identifier");
  if (StartsWith(msg, "no such function: "))
    return DbError(ora::kInvalidIdentifier, OracleColumnPath(UpperAscii(msg.substr(18))) + ": invalid identifier");
  if (StartsWith(msg, "table ") && msg.find(" has no column named ") != std::string::npos)
    return DbError(ora::kInvalidIdentifier,
                   OracleColumnPath(UpperAscii(msg.substr(msg.find(" has no column named ") + 21))) + ": invalid identifier");
  if (StartsWith(msg, "ambiguous column name: ")) return DbError(918, "column ambiguously defined");
  if (msg.find("ORDER BY term out of range") != std::string::npos)
    return DbError(1785, "ORDER BY item must be the number of a SELECT-list expression");
  if (StartsWith(msg, "wrong number of arguments to function "))
    return DbError(909, "invalid number of arguments");
  if (msg.find("syntax error") != std::string::npos || msg.find("incomplete input") != std::string::npos)
    return DbError(ora::kSqlNotEnded, "SQL command not properly ended (" + msg + ")");
  if (StartsWith(msg, "CHECK constraint failed"))
    return DbError(2290, "check constraint (" + msg.substr(msg.find(':') + 2) + ") violated");
  if (StartsWith(msg, "FOREIGN KEY constraint failed"))
    return DbError(2291, "integrity constraint violated - parent key not found");
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
    return DbError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
  if (auto counts = CountMismatch(msg)) return *counts;
  // What else a client's statement can meet, in Oracle's words.
  if (msg.find("do not have the same number of result columns") != std::string::npos)
    return DbError(1789, "query block has incorrect number of result columns");
  if (StartsWith(msg, "misuse of aggregate") || msg.find("aggregate functions are not allowed") != std::string::npos)
    return DbError(934, "group function is not allowed here");
  if (StartsWith(msg, "misuse of window function")) return DbError(30483, "window functions are not allowed here");
  if (StartsWith(msg, "duplicate column name")) return DbError(957, "duplicate column name");
  if (StartsWith(msg, "no such index")) return DbError(1418, "specified index does not exist");
  // A check constraint's triggers carry its name (translator.cpp).
  if (StartsWith(msg, "trigger ") && msg.find(" already exists") != std::string::npos)
    return DbError(2264, "name already used by an existing constraint");
  if (msg.find(" already exists") != std::string::npos || StartsWith(msg, "there is already another table or index"))
    return DbError(955, "name is already used by an existing object");
  if (StartsWith(msg, "too many columns")) return DbError(1792, "maximum number of columns in a table or view is 1000");
  if (msg == "datatype mismatch") return DbError(932, "inconsistent datatypes");
  if (msg == "row value misused") return DbError(920, "invalid relational operator");
  if (msg == "integer overflow") return DbError(1426, "numeric overflow");
  if (msg == "string or blob too big") return DbError(1489, "result of string concatenation is too long");
  if (msg == "interrupted" || (rc & 0xff) == SQLITE_INTERRUPT)
    return DbError(1013, "user requested cancel of current operation");
  if (msg == "out of memory" || (rc & 0xff) == SQLITE_NOMEM) return DbError(4030, "out of process memory");
  if (StartsWith(msg, "Expression tree is too large") || msg == "parser stack overflow" ||
      StartsWith(msg, "too many terms in compound SELECT") || StartsWith(msg, "too many arguments on function"))
    return DbError(ora::kUnimplemented, "unimplemented feature (" + msg + ")");
  return DbError(ora::kGeneric, "internal error code, arguments: [" + msg + "]");
}

namespace {

// What a disk I/O error was doing, by SQLite's extended code.
const char* IoStep(int extended) {
  switch (extended) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ: return "reading a file";
    case SQLITE_IOERR_WRITE: return "writing a file";
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC: return "syncing a file to disk";
    case SQLITE_IOERR_TRUNCATE: return "truncating a file";
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP: return "making the -shm file";
    case SQLITE_IOERR_DELETE: return "deleting a file";
    default: return nullptr;
  }
}

}  // namespace

DbError ErrorFromSqlite(sqlite3* db, int rc) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // Where a file failed (a full disk, a size limit, a read-only file or folder): what was
  // being done and what the operating system said, when it is known.
  const int primary = rc & 0xff;
  if (db && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
             primary == SQLITE_READONLY || primary == SQLITE_PERM)) {
    std::string why;
    const int extended = sqlite3_extended_errcode(db);
    if (const char* step = IoStep(extended)) why = step;
    if (const int os = sqlite3_system_errno(db); os != 0 && msg.find(std::strerror(os)) == std::string::npos)
      why += (why.empty() ? "" : ": ") + std::string(std::strerror(os));
    rlimit tamanho{};
    if ((extended == SQLITE_IOERR_WRITE || primary == SQLITE_FULL) && ::getrlimit(RLIMIT_FSIZE, &tamanho) == 0 &&
        tamanho.rlim_cur != RLIM_INFINITY)
      why += "; this process may write files of at most " + std::to_string(tamanho.rlim_cur) + " bytes";
    if (!why.empty()) msg += " (" + why + ")";
  }
  return ErrorFromMessage(msg, rc);
}

}  // namespace orv::db
