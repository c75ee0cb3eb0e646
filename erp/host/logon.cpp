#include "erp/host/logon.h"

#include <libpq-fe.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/pg_backend.h"
#include "platform/db/privileges.h"
#include "platform/rtl/deployment.h"

namespace orv::erp::host {
namespace {

bool IsOwner(const std::string& user) { return db::UpperAscii(user) == db::kSchemaOwner; }

// SET ROLE with the deployment's password, which stays out of the trace and is wiped after.
void EnableRole(db::Session& session, Role role, bool server, const std::string& user) {
  std::optional<std::string> password = rtl::Deployment(rtl::kRolePassword);
  if (!password) {
    if (role == Role::Needed && server && !IsOwner(user))
      throw std::runtime_error(std::string("erp-host: ") + rtl::kRolePassword.Name +
                               " is not set: the session cannot enable the application role " +
                               db::kApplicationRole);
    return;
  }
  std::string sql =
      std::string("SET ROLE ") + db::kApplicationRole + " IDENTIFIED BY " + db::QuotedName(*password);
  try {
    session.Execute(sql);
  } catch (...) {
    ::explicit_bzero(sql.data(), sql.size());
    ::explicit_bzero(password->data(), password->size());
    throw;
  }
  ::explicit_bzero(sql.data(), sql.size());
  ::explicit_bzero(password->data(), password->size());
}

std::string SessionUser(db::Session& session) {
  const std::optional<db::Value> user = session.QueryValue("SELECT USER FROM DUAL", {}, db::Origin::Internal);
  return user ? user->as_text() : std::string();
}

}  // namespace

std::unique_ptr<db::Session> OpenClerkSession(const Logon& logon, Role role) {
  InstallDatabaseSide();
  if (db::Session::IsServerAddress(logon.db)) {
    auto session = db::OpenServerAccount(logon.db, logon.user, logon.password ? &*logon.password : nullptr);
    // The cluster's superuser's own URI, no user named: the administrator's session as the
    // owner, as init has it (a clerk holds no such account).
    const char* super = PQparameterStatus(db::PostgresConnection(*session), "is_superuser");
    if (logon.user.empty() && super != nullptr && std::string(super) == "on") {
      session.reset();
      return db::Session::OpenOwner(logon.db);
    }
    EnableRole(*session, role, true, SessionUser(*session));
    return session;
  }
  // The file's accounts: a password given is proven before anything else runs.
  const std::string user = logon.user.empty() ? db::kSchemaOwner : logon.user;
  if (logon.password) db::Session::Open(logon.db, user, *logon.password);
  auto session = db::Session::OpenOwner(logon.db);
  SetSessionUser(*session, user, role == Role::Needed);
  if (role == Role::WhenSet && !IsOwner(user)) EnableRole(*session, role, false, user);
  return session;
}

std::string ServerName(const std::string& db) {
  return db::Session::IsServerAddress(db) ? db : std::filesystem::absolute(db).lexically_normal().string();
}

std::vector<std::pair<std::string, std::string>> HandOverRows(
    const Logon& logon, db::Session& session, const std::string& language,
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::pair<std::string, std::string>> own = {{"SERVER NAME", ServerName(logon.db)},
                                                          {"USER NAME", SessionUser(session)}};
  if (logon.password) own.emplace_back("PASSWORD", *logon.password);
  std::vector<std::pair<std::string, std::string>> rows;
  if (!language.empty()) rows.emplace_back("LANGUAGE", language);
  for (const auto& row : own) {
    const bool replaced =
        std::any_of(overrides.begin(), overrides.end(), [&](const auto& h) { return h.first == row.first; });
    if (!replaced) rows.push_back(row);
  }
  rows.insert(rows.end(), overrides.begin(), overrides.end());
  return rows;
}

void WriteHandOver(db::Session& session, const std::vector<std::pair<std::string, std::string>>& rows) {
  PGconn* server = db::PostgresConnection(session);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string name = "*BDE*" + rows[i].first, order = std::to_string(i + 1);
    if (server == nullptr) {
      db::Params p;
      p.Set("NAME", db::Value::Text(name));
      p.Set("C_VALUE", db::Value::Text(rows[i].second));
      p.Set("N_VALUE", db::Value::Integer(static_cast<std::int64_t>(i + 1)));
      session.Execute(
          "insert into torva.torva_session (name, c_value, n_value) values (:NAME, :C_VALUE, :N_VALUE)", p);
      continue;
    }
    // A query that writes (a data-modifying WITH) is no write to log_statement = 'mod'. The
    // session's own table is the global temporary table's copy.
    const char* values[] = {name.c_str(), rows[i].second.empty() ? nullptr : rows[i].second.c_str(),
                            order.c_str()};
    PGresult* r = PQexecParams(
        server,
        "WITH w AS (INSERT INTO pg_temp.\"TORVA.TORVA_SESSION\" (\"NAME\", \"C_VALUE\", \"N_VALUE\")"
        " VALUES ($1, $2, $3::numeric) RETURNING 1) SELECT COUNT(*) FROM w",
        3, nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    const std::string error = ok ? std::string() : PQerrorMessage(server);
    PQclear(r);
    if (!ok)
      throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [hand-over: " + error + "]");
  }
}

}  // namespace orv::erp::host
