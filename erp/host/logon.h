#pragma once
// The session of a clerk's command (sql, run, print, gui) and what the host hands the libraries
// it loads.
//
// On the embedded engine the database is the host's own file: the host opens it as the schema
// owner and acts as the user (a password given is proven against the file's accounts first).
// On a server the session is the clerk's own logon and nothing more: the account the URI names,
// or `user`, with `password` when given, else the one libpq finds (PGPASSWORD, ~/.pgpass). The
// session then enables the application role as the libraries' own connections do (SET ROLE
// with the deployment setting ORV_TORVA_ROLE_PASSWORD); the owner's account needs none. The
// cluster's superuser's URI without a user is the administrator's: the session is the owner's,
// as on the file.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/session.h"

namespace orv::erp::host {

struct Logon {
  std::string db;                       // the file or the server's URI
  std::string user;                     // empty: the URI's account (server) or the owner (file)
  std::optional<std::string> password;  // --password-stdin, or the login's
};

// What the command's session needs of the application role: none but what the account has
// (the console enables the role when the setting is there), or the role (the libraries' work).
enum class Role { WhenSet, Needed };

// The command's session. Throws DbError: ORA-01017 for a wrong password, ORA-01918 for a user
// the file does not know, the role's refusals (ORA-01924, ORA-01979); and runtime_error naming
// ORV_TORVA_ROLE_PASSWORD when the role is needed on a server and the setting is not there.
std::unique_ptr<db::Session> OpenClerkSession(const Logon& logon, Role role);

// The database as the libraries' own connections open it ("SERVER NAME"): the file's full
// path, or the server's URI as given.
std::string ServerName(const std::string& db);

// The rows the host hands over of its session, in order: LANGUAGE (when given), "SERVER NAME",
// "USER NAME" (the session's user) and, when the logon had a password, "PASSWORD"; a row of
// `overrides` with one of these names takes its place, the others follow in their order.
std::vector<std::pair<std::string, std::string>> HandOverRows(
    const Logon& logon, db::Session& session, const std::string& language,
    const std::vector<std::pair<std::string, std::string>>& overrides = {});

// Writes the rows into the session's TORVA.TORVA_SESSION ("*BDE*" + name, value, order), as
// the libraries' DBSync reads them. On a server they are written by a query, so that a server
// logging its writes (log_statement = 'mod') never logs the password.
void WriteHandOver(db::Session& session, const std::vector<std::pair<std::string, std::string>>& rows);

}  // namespace orv::erp::host
