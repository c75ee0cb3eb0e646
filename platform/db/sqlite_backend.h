#pragma once
// The embedded SQLite backend, where code must reach the SQLite connection itself: the
// reference database's side registered on it (routines, logon), the engine's own tests and
// the bulk generators of the benchmarks. The system's code never includes this.

#include <memory>
#include <string>

#include "platform/db/session.h"

struct sqlite3;

namespace orv::db {

class Backend;

// The SQLite connection under a session on the embedded engine; null on a server.
sqlite3* SqliteConnection(const Session& session);

// Borrows a connection the engine opened (tests of the engine open raw connections; the host
// hands a library its Handle instead).
std::unique_ptr<Session> AttachSqlite(sqlite3* db);

// Registers the engine's functions and per-session state on a connection that the engine did
// not open through Session (used by the backend itself, and by tests that open raw connections).
void RegisterEngine(sqlite3* db);

// The backend's sessions (session.cpp).
std::unique_ptr<Backend> OpenSqliteOwner(const std::string& path, bool create);
std::unique_ptr<Backend> OpenSqliteUser(const std::string& path, const std::string& user,
                                        const std::string& password);
std::unique_ptr<Backend> AttachSqliteBackend(Handle* handle);

}  // namespace orv::db
