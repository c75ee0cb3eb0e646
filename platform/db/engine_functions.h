#pragma once
// Functions the engine registers on each connection it opens: the session pseudo-columns
// (SYSDATE, USER, UID), sequences, session values and the statement trace. They own the
// connection's ConnectionState, which dies with the connection.

struct sqlite3;

namespace orv::db {

struct ConnectionState;

// Registers everything on `db` (idempotent per connection is not required: call once).
// Returns the state, owned by the connection.
ConnectionState* RegisterEngineFunctions(sqlite3* db);

// True when the engine's functions are registered on `db` (by any copy of the engine).
bool EngineRegistered(sqlite3* db);

// Records a statement text in the connection's trace through the connection itself.
void TraceThroughConnection(sqlite3* db, const char* text);

}  // namespace orv::db
