#pragma once
// The server backend, where code must reach what only the server has: the reference
// database's side installs its schema and roles on it, and the host acts as a user on its
// own connection. The system's code never includes this.

#include <memory>
#include <string>
#include <string_view>

#include "platform/db/session.h"

typedef struct pg_conn PGconn;

namespace orv::db {

class Backend;

// The server connection under a session; null on the embedded engine.
PGconn* PostgresConnection(const Session& session);

// Runs SQL of the server as it is (several statements, no binds) on the session's connection,
// as the account the session is: the database side's scripts. Throws DbError.
void RunServerScript(Session& session, std::string_view sql);

// Makes `user` the session's user on a connection the cluster's superuser opened (SET SESSION
// AUTHORIZATION); with `role` the application role is enabled as the host enables it on its
// own session. ORA-01031 when the connection's account may not act as another.
void ActAsServerUser(Session& session, const std::string& user, bool role);

// The URI of database `name` of the cluster `uri` reaches (its path names the database; the
// rest, account and options, stays).
std::string ServerDatabaseUri(const std::string& uri, const std::string& name);

// The backend's sessions (session.cpp). OpenPostgresOwner on a database without the engine's
// catalog installs it when `create` and the database holds nothing else.
std::unique_ptr<Backend> OpenPostgresOwner(const std::string& uri, bool create);
std::unique_ptr<Backend> OpenPostgresUser(const std::string& uri, const std::string& user,
                                          const std::string& password);
std::unique_ptr<Backend> AttachPostgresBackend(Handle* handle);

}  // namespace orv::db
