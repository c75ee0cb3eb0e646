#include "platform/db/pg_errors.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"

namespace orv::db {
namespace {

std::string Field(const PGresult* r, int field) {
  const char* v = r ? PQresultErrorField(r, field) : nullptr;
  return v ? v : "";
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// A name as Oracle writes it in a message: quoted, upper case as the server keeps the system's.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

DbError ErrorFromServer(const PGresult* r, const PGconn* conn) {
  const std::string state = Field(r, PG_DIAG_SQLSTATE);
  std::string message = Field(r, PG_DIAG_MESSAGE_PRIMARY);
  if (!r || state.empty()) {
    std::string text = conn ? PQerrorMessage(conn) : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (conn && PQstatus(conn) != CONNECTION_OK)
      return DbError(3113, "end-of-file on communication channel (" + text + ")");
    return DbError(ora::kGeneric, "internal error code, arguments: [" + text + "]");
  }
  // The ORV schema and the package routines raise Oracle's errors themselves.
  if (StartsWith(message, "ORA-") && message.size() > 10 && message[9] == ':') {
    const int code = std::atoi(message.c_str() + 4);
    std::string text = message.substr(10);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return DbError(code, text);
  }
  const std::string schema = Field(r, PG_DIAG_SCHEMA_NAME);
  const std::string table = Field(r, PG_DIAG_TABLE_NAME);
  const std::string column = Field(r, PG_DIAG_COLUMN_NAME);
  const std::string constraint = Field(r, PG_DIAG_CONSTRAINT_NAME);
  const std::string owner = schema.empty() ? "" : schema + ".";
  if (state == "23505")
    return DbError(ora::kUniqueConstraint, "unique constraint (" + owner + constraint + ") violated");
  if (state == "23502")
    return DbError(ora::kNotNull, "cannot insert NULL into (" + (schema.empty() ? "" : Quoted(schema) + ".") +
                                      Quoted(table) + "." + Quoted(column) + ")");
  if (state == "23503") {
    if (message.find("update or delete on table") != std::string::npos)
      return DbError(2292, "integrity constraint (" + owner + constraint + ") violated - child record found");
    return DbError(2291, "integrity constraint (" + owner + constraint + ") violated - parent key not found");
  }
  if (state == "23514") {
    // ALTER TABLE ... ADD CONSTRAINT on rows that already break it.
    if (message.find(" is violated by some row") != std::string::npos)
      return DbError(2293, "cannot validate (" + owner + constraint + ") - check constraint violated");
    return DbError(2290, "check constraint (" + owner + constraint + ") violated");
  }
  if (state == "22001") return DbError(12899, "value too large for column (" + message + ")");
  if (state == "22003") {
    if (message.find("numeric field overflow") != std::string::npos)
      return DbError(1438, "value larger than specified precision allowed for this column");
    return DbError(1426, "numeric overflow");
  }
  if (state == "22012") return DbError(ora::kDivisorZero, "divisor is equal to zero");
  if (state == "22P02") {
    if (message.find("type numeric") != std::string::npos ||
        message.find("type integer") != std::string::npos ||
        message.find("type bigint") != std::string::npos || message.find("type double") != std::string::npos)
      return DbError(ora::kInvalidNumber, "invalid number");
    if (message.find("timestamp") != std::string::npos || message.find("type date") != std::string::npos)
      return DbError(ora::kNotADate, "a non-numeric character was found where a numeric was expected");
    return DbError(ora::kInvalidNumber, "invalid number");
  }
  if (state == "22007")
    return DbError(ora::kNotADate, "a non-numeric character was found where a numeric was expected");
  if (state == "22008")
    return DbError(ora::kDayOfMonth, "day of month must be between 1 and last day of month");
  if (state == "55P03")
    return DbError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
  if (state == "40P01") return DbError(60, "deadlock detected while waiting for resource");
  if (state == "40001") return DbError(8177, "can't serialize access for this transaction");
  if (state == "57014") return DbError(1013, "user requested cancel of current operation");
  if (state == "42P01") {
    // A column qualified by a table the FROM clause does not name.
    if (message.find("FROM-clause entry") != std::string::npos)
      return DbError(ora::kInvalidIdentifier, "invalid identifier (" + message + ")");
    return DbError(ora::kTableNotFound, "table or view does not exist");
  }
  if (state == "42703") {
    // column "X" does not exist / column T.X does not exist: Oracle quotes each part.
    std::string name = column;
    if (name.empty() && StartsWith(message, "column ")) {
      name = message.substr(7, message.find(" does not exist") - 7);
      name = name.substr(0, name.find(" of relation "));  // column "X" of relation "T" does not exist
      std::string unquoted;
      for (char c : name)
        if (c != '"') unquoted += c;
      name = unquoted;
    }
    std::string path;
    for (std::size_t start = 0;;) {
      const std::size_t dot = name.find('.', start);
      path += (path.empty() ? "" : ".") +
              Quoted(name.substr(start, dot == std::string::npos ? dot : dot - start));
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    return DbError(ora::kInvalidIdentifier, path + ": invalid identifier");
  }
  if (state == "42883") {
    // function x(...) does not exist: the name, as Oracle reports an unknown function
    std::string name = message;
    if (StartsWith(name, "function ")) name = name.substr(9, name.find('(') - 9);
    if (StartsWith(name, "operator does not exist"))
      return DbError(932, "inconsistent datatypes: " + message);
    return DbError(ora::kInvalidIdentifier, Quoted(UpperAscii(name)) + ": invalid identifier");
  }
  if (state == "42702") return DbError(918, "column ambiguously defined");
  if (state == "42501") return DbError(ora::kInsufficientPrivileges, "insufficient privileges");
  if (state == "42710" && StartsWith(message, "constraint "))
    return DbError(2264, "name already used by an existing constraint");
  if (state == "42P07" || state == "42710") return DbError(955, "name is already used by an existing object");
  if (state == "42701") return DbError(957, "duplicate column name");
  if (state == "42704" && StartsWith(message, "index ")) return DbError(1418, "specified index does not exist");
  if (state == "42601" || state == "42P20") {
    // Counts of values and columns, in Oracle's words: fewer values, more values.
    if (message.find("more target columns than expressions") != std::string::npos ||
        message.find("has too few columns") != std::string::npos)
      return DbError(947, "not enough values");
    if (message.find("more expressions than target columns") != std::string::npos ||
        message.find("must return only one column") != std::string::npos ||
        message.find("has too many columns") != std::string::npos)
      return DbError(913, "too many values");
    if (message.find("query must have the same number of columns") != std::string::npos)
      return DbError(1789, "query block has incorrect number of result columns");
    if (StartsWith(message, "window functions are not allowed"))
      return DbError(30483, "window functions are not allowed here");
  }
  if (state == "42601") return DbError(ora::kSqlNotEnded, "SQL command not properly ended (" + message + ")");
  if (state == "42804" || state == "42846") return DbError(932, "inconsistent datatypes: " + message);
  if (state == "42P10") return DbError(1785, "ORDER BY item must be the number of a SELECT-list expression");
  if (state == "42803" && StartsWith(message, "aggregate functions are not allowed"))
    return DbError(934, "group function is not allowed here");
  if (state == "42803") return DbError(979, "not a GROUP BY expression");
  if (state == "21000" && message.find("MERGE") != std::string::npos)
    return DbError(30926, "unable to get a stable set of rows in the source tables");
  if (state == "21000") return DbError(1427, "single-row subquery returns more than one row");
  if (state == "55000" && message.find("currval") != std::string::npos)
    return DbError(8002, "sequence CURRVAL is not yet defined in this session");
  if (state == "28P01" || state == "28000")
    return DbError(ora::kInvalidUserPassword, "invalid username/password; logon denied");
  if (state == "3D000")
    return DbError(12154, "TNS:could not resolve the connect identifier specified (" + message + ")");
  if (StartsWith(state, "08")) return DbError(3113, "end-of-file on communication channel (" + message + ")");
  if (state == "25P02")
    return DbError(ora::kGeneric, "internal error code, arguments: [transaction aborted]");
  return DbError(ora::kGeneric, "internal error code, arguments: [" + state + "], [" + message + "]");
}

}  // namespace orv::db
