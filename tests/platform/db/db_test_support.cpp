#include "tests/platform/db/db_test_support.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "platform/db/dates.h"
#include "platform/db/pg_backend.h"

namespace orv::db {

extern const char* const kPgEngineSql;

namespace {

void Admin(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  const std::string error = ok ? "" : PQresultErrorMessage(r);
  PQclear(r);
  if (!ok) throw std::runtime_error(sql + ": " + error);
}

PGconn* ConnectAdmin() {
  PGconn* c = PQconnectdb(TestServer().c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    const std::string error = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("test server: " + error);
  }
  PQclear(PQexec(c, "SET client_min_messages = warning"));
  return c;
}

std::mutex created_mutex;
std::vector<std::string> created;

void DropCreated() {
  if (created.empty()) return;
  PGconn* c = PQconnectdb(TestServer().c_str());
  PQclear(PQexec(c, "SET client_min_messages = warning"));
  if (PQstatus(c) == CONNECTION_OK)
    for (const std::string& name : created)
      PQclear(PQexec(c, ("DROP DATABASE IF EXISTS \"" + name + "\" WITH (FORCE)").c_str()));
  PQfinish(c);
}

}  // namespace

std::string TestServer() {
  const char* v = std::getenv("ORV_TEST_SERVER");
  return v ? v : "";
}

std::string ServerDatabase(const std::string& name) { return ServerDatabaseUri(TestServer(), name); }

std::string FreshServerDatabase(const std::string& kind,
                                const std::function<void(const std::string&)>& build) {
  // The template is named after what builds it, so that a changed engine catalog gets a new one.
  const std::string tmpl =
      "orv_tmpl_" + kind + "_" + std::to_string(std::hash<std::string>{}(kPgEngineSql) % 100000000);
  static unsigned counter = 0;
  std::string name;
  {
    std::lock_guard<std::mutex> lock(created_mutex);
    name = "orv_t_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    if (created.empty()) std::atexit(DropCreated);
    created.push_back(name);
  }
  PGconn* c = ConnectAdmin();
  try {
    Admin(c, "SELECT pg_advisory_lock(4242)");
    PGresult* r = PQexec(c, ("SELECT 1 FROM pg_database WHERE datname = '" + tmpl + "'").c_str());
    const bool exists = PQntuples(r) > 0;
    PQclear(r);
    if (!exists) {
      Admin(c, "DROP DATABASE IF EXISTS \"" + tmpl + "_build\" WITH (FORCE)");
      Admin(c, "CREATE DATABASE \"" + tmpl +
                   "_build\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'");
      build(ServerDatabase(tmpl + "_build"));
      Admin(c, "ALTER DATABASE \"" + tmpl + "_build\" RENAME TO \"" + tmpl + "\"");
    }
    Admin(c, "SELECT pg_advisory_unlock(4242)");
    Admin(c, "CREATE DATABASE \"" + name + "\" TEMPLATE \"" + tmpl + "\"");
  } catch (...) {
    PQfinish(c);
    throw;
  }
  PQfinish(c);
  return ServerDatabase(name);
}

std::unique_ptr<Session> NewTestSession() {
  if (!OnServer()) return Session::OpenOwner(":memory:");
  const std::string uri =
      FreshServerDatabase("engine", [](const std::string& tmpl) { Session::OpenOwner(tmpl, true); });
  return Session::OpenOwner(uri);
}

Value BindValue(const std::string& kind, const std::string& text) {
  if (kind == "int") return Value::Integer(std::stoll(text));
  if (kind == "float") return Value::Float(std::stod(text));
  if (kind == "text") return Value::Text(text);
  if (kind == "date") {
    DateParts p;
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
    return Value::Date(PartsToDays(p));
  }
  return Value::Null();
}

std::vector<std::string> RowsOf(Session& s, const std::string& sql, const Params& binds, bool header) {
  std::vector<std::string> out;
  auto cur = s.Query(sql, binds);
  if (header) {
    std::string h;
    for (int i = 0; i < cur->column_count(); ++i) h += (i ? "\t" : "") + cur->columns()[i].name;
    out.push_back(h);
  }
  while (cur->Next()) {
    std::string row;
    for (int i = 0; i < cur->column_count(); ++i) row += (i ? "\t" : "") + CellText(cur->Get(i));
    out.push_back(row);
  }
  return out;
}

}  // namespace orv::db
