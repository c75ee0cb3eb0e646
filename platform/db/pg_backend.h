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

// The same as the cluster's superuser that opened the owner's session (OpenPostgresOwner):
// the accounts and roles, which the owner may not make. The session is the owner's again after.
void RunServerRoleScript(Session& session, std::string_view sql);

// Makes `user` the session's user on a connection the cluster's superuser opened (SET SESSION
// AUTHORIZATION); with `role` the application role is lent to it for the session, as
// "ORV".enable_role lends it (taken back as the transaction commits). For the trusted tools
// and tests that hold the superuser; no command a clerk runs does this. ORA-01031 when the
// connection's account may not act as another.
void ActAsServerUser(Session& session, const std::string& user, bool role);

// Whether a connection URI carries a password (in its user part or as a parameter).
bool ServerUriHasPassword(const std::string& uri);
// The URI as messages and windows show it: a password it carries as "********".
std::string MaskedServerUri(const std::string& uri);

// The URI of database `name` of the cluster `uri` reaches (its path names the database; the
// rest, account and options, stays).
std::string ServerDatabaseUri(const std::string& uri, const std::string& name);

// The backend's sessions (session.cpp). OpenPostgresOwner: the cluster's superuser (the URI's
// account, ORA-01031 for any other) acting as the owner; on a database without the engine's
// catalog it installs it when `create` and the database holds nothing else. OpenPostgresUser:
// the account logs on with its password (ORA-01017 when empty or wrong).
std::unique_ptr<Backend> OpenPostgresOwner(const std::string& uri, bool create);
std::unique_ptr<Backend> OpenPostgresUser(const std::string& uri, const std::string& user,
                                          const std::string& password);

// A clerk's own logon as a command of the host makes it: the account `user` (empty: the URI's
// own, or libpq's default) with `password` when given, else the one libpq finds for it
// (PGPASSWORD, ~/.pgpass). Its session has only the account's rights. ORA-01017 when the server
// refuses the password.
std::unique_ptr<Session> OpenServerAccount(const std::string& uri, const std::string& user,
                                           const std::string* password);
std::unique_ptr<Backend> AttachPostgresBackend(Handle* handle);

}  // namespace orv::db
