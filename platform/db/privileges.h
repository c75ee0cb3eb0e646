#pragma once
// The privilege boundary of an Oracle session as the engine emulates it. A client's statements
// (what a Session sends for its caller, and the statements of the caller's blocks) are
// authorised while SQLite prepares them:
//   - the engine's own tables (ORV_*), SQLite's catalog and the engine's private functions
//     (session state, trace, logon, accounts, roles) are never reachable;
//   - the system's schemas (TORVA, TORVA_VEN, ..., SYS) only for the schema owner and for a
//     session that enabled the application role with its password (SET ROLE);
//   - nothing but queries and DML: no PRAGMA, ATTACH, transaction or schema statements.
// The engine's own statements and the package bodies, which run with their owner's rights as
// Oracle's packages do, are not checked. Sequences are checked when they are drawn, the routines
// a block calls before the call (Session::CheckAccess).

#include <string_view>

struct sqlite3;

namespace orv::db {

struct ConnectionState;

inline constexpr const char* kSchemaOwner = "TORVA";
inline constexpr const char* kApplicationRole = "TORVA_USER";

// Installs the authorizer and ORV_AUTH_MODE(flag) (private; sets whether the statements being
// prepared are a client's and returns the previous flag, plus 2 when a client's statement was
// refused for naming one of the engine's own objects) on the connection.
void RegisterPrivileges(sqlite3* db, ConnectionState* state);

bool IsOwner(const ConnectionState& s);
// The owner, or a session with the application role enabled.
bool SystemAccess(const ConnectionState& s);
// Whether `name` (a mapped table, view or sequence name: "TORVA_VEN.PEDIDO") lies in one of
// the system's schemas.
bool InSystemSchema(std::string_view name);
// Functions the translator writes into a client's statements; every other ORV_ function is
// the engine's own.
bool PublicEngineFunction(std::string_view name);
// Whether an error tells what a statement's objects hold (a column unknown or ambiguous, a
// count of columns, a right on a column). A client's statement failing so on an object its
// session cannot reach fails as that object does instead (ORA-00942 for an object that is not
// there for it, ORA-01031 for a system schema without the role), so that no error tells which
// columns a hidden table has.
bool ErrorNamesContents(int code);

}  // namespace orv::db
