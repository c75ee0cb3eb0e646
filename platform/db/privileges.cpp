#include "platform/db/privileges.h"

#include <sqlite3.h>

#include "platform/db/connection_state.h"
#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/translator.h"

namespace orv::db {
namespace {

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// The engine's catalog and SQLite's: never an object of the client's.
bool EngineObject(std::string_view table) {
  return StartsNoCase(table, "ORV_") || StartsNoCase(table, "sqlite_") || StartsNoCase(table, "pragma_");
}

bool TableAllowed(ConnectionState& s, const char* table) {
  if (!table) return false;
  const std::string_view t(table);
  if (EngineObject(t)) {
    s.denied_engine_object = true;
    return false;
  }
  return !InSystemSchema(t) || SystemAccess(s);
}

int Authorize(void* p, int action, const char* a, const char* b, const char*, const char*) {
  auto* s = static_cast<ConnectionState*>(p);
  if (!s->client_statement) return SQLITE_OK;
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      return TableAllowed(*s, a) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
      if (!b) return SQLITE_OK;
      if (StartsNoCase(b, "ORV_")) return PublicEngineFunction(b) ? SQLITE_OK : SQLITE_DENY;
      // A package routine ("TORVA.PKG_TORVA.GET_EMPRESA", its "#CALL" form) needs the right to
      // its schema.
      return !InSystemSchema(b) || SystemAccess(*s) ? SQLITE_OK : SQLITE_DENY;
    default:
      return SQLITE_DENY;  // PRAGMA, ATTACH, transactions, schema changes
  }
}

// Returns the previous flag, plus 2 when a statement prepared under the flag was refused for
// naming one of the engine's own objects.
void AuthMode(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* s = static_cast<ConnectionState*>(sqlite3_user_data(ctx));
  const int previous = (s->client_statement ? 1 : 0) | (s->denied_engine_object ? 2 : 0);
  s->client_statement = sqlite3_value_int(argv[0]) != 0;
  s->denied_engine_object = false;
  sqlite3_result_int(ctx, previous);
}

}  // namespace

void RegisterPrivileges(sqlite3* db, ConnectionState* state) {
  sqlite3_create_function_v2(db, "ORV_AUTH_MODE", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, state, AuthMode, nullptr,
                             nullptr, nullptr);
  sqlite3_set_authorizer(db, Authorize, state);
}

bool IsOwner(const ConnectionState& s) { return s.user == kSchemaOwner; }

bool SystemAccess(const ConnectionState& s) { return IsOwner(s) || s.role == kApplicationRole; }

bool InSystemSchema(std::string_view name) {
  const std::size_t dot = name.find('.');
  return dot != std::string_view::npos && IsSchemaName(name.substr(0, dot));
}

bool ErrorNamesContents(int code) {
  switch (code) {
    case ora::kInvalidIdentifier:
    case ora::kInsufficientPrivileges:
    case 918:  // column ambiguously defined
    case 913:  // too many values
    case 947:  // not enough values
    case 957:  // duplicate column name
      return true;
    default:
      return false;
  }
}

bool PublicEngineFunction(std::string_view name) {
  static const char* const kPublic[] = {
      "ORV_SYSDATE",      "ORV_USER",          "ORV_UID",          "ORV_NEXTVAL",  "ORV_CURRVAL",
      "ORV_AS_NUMBER",    "ORV_AS_DATE",       "ORV_AS_TEXT",      "ORV_CONCAT",   "ORV_DIV",
      "ORV_ADD",          "ORV_SUB",           "ORV_MUL",          "ORV_NEG",      "ORV_SUM",
      "ORV_AVG",          "ORV_TO_CHAR_DATE",  "ORV_TO_CHAR_NUMBER", "ORV_TRIM",   "ORV_EXTRACT",
      "ORV_COUNT_DISTINCT", "ORV_SESSION_NLS", "ORV_ROWNUM",       "ORV_STORE",        "ORV_ROWNUM_LIMIT",
      "ORV_CANNOT_VALIDATE", "ORV_DAYS_BETWEEN", "ORV_MERGE_MATCH",
  };
  for (const char* p : kPublic)
    if (EqualsNoCase(name, p)) return true;
  return false;
}

}  // namespace orv::db
