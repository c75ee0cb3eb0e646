#include "erp/database/server.h"

#include <libpq-fe.h>

#include <string>

#include "erp/database/embedded_sql.h"
#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/pg_backend.h"
#include "platform/db/privileges.h"
#include "platform/db/translator.h"

namespace orv::erp::servidor {
namespace {

std::string Nome(std::string_view name) {
  std::string out = "\"";
  for (char c : db::UpperAscii(name)) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string Literal(std::string_view s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool NoServidor(db::Session& s) { return db::PostgresConnection(s) != nullptr; }

std::int64_t CriaConta(db::Session& owner, std::string_view user, std::string_view password) {
  const std::string name = db::UpperAscii(user);
  PGconn* c = db::PostgresConnection(owner);
  std::string senha = "NULL";
  if (!password.empty()) {
    // Only the password's SCRAM verifier, made here, reaches the server.
    char* v = PQencryptPasswordConn(c, std::string(password).c_str(), name.c_str(), "scram-sha-256");
    if (!v) throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [password verifier]");
    senha = Literal(v);
    PQfreemem(v);
  }
  // The schema owner's role is the engine catalog's: it keeps its own logon. Roles are the
  // cluster's, shared by its databases: another database's init may create or change the same
  // one meanwhile (the server then refuses one of the two: "tuple concurrently updated"), and
  // this one tries again and gives it its password.
  std::string sql;
  // Without a password (a copied account) a role the cluster already has keeps its own: the
  // cluster's other databases log on with it.
  const std::string alter =
      "ALTER ROLE " + Nome(name) + " LOGIN" + (password.empty() ? std::string() : " PASSWORD " + senha) + ";";
  if (name != db::kSchemaOwner)
    sql = "DO $$ BEGIN FOR i IN 1 .. 50 LOOP BEGIN IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = " +
          Literal(name) + ") THEN " + alter + " ELSE CREATE ROLE " + Nome(name) + " LOGIN PASSWORD " + senha +
          "; END IF; EXIT; EXCEPTION WHEN duplicate_object OR unique_violation OR internal_error THEN"
          " IF i = 50 THEN RAISE; END IF; PERFORM pg_catalog.pg_sleep(0.02); END; END LOOP; END $$;";
  sql += "INSERT INTO \"ORV\".\"USER_ID\" (\"NAME\", \"ID\") SELECT " + Literal(name) +
         ", COALESCE(MAX(\"ID\"), 0) + 1 FROM \"ORV\".\"USER_ID\" ON CONFLICT (\"NAME\") DO NOTHING";
  db::RunServerScript(owner, sql);
  const auto id = owner.QueryValue("SELECT ID FROM ORV.USER_ID WHERE NAME = :N",
                                   db::Params{{"N", db::Value::Text(name)}}, db::Origin::Internal);
  return id ? id->as_integer() : 0;
}

void CriaPapel(db::Session& owner, std::string_view role, std::string_view password) {
  const std::string name = db::UpperAscii(role);
  const std::string hash =
      password.empty() ? "NULL" : "\"ORV\".crypt(" + Literal(password) + ", \"ORV\".gen_salt('bf', 10))";
  db::RunServerScript(owner, "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = " +
                                 Literal(name) + ") THEN BEGIN CREATE ROLE " + Nome(name) +
                                 " NOLOGIN; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END;"
                                 " END IF; END $$;"
                                 "INSERT INTO \"ORV\".\"ROLE\" (\"NAME\", \"HASH\") VALUES (" +
                                 Literal(name) + ", " + hash +
                                 ") ON CONFLICT (\"NAME\") DO UPDATE SET \"HASH\" = EXCLUDED.\"HASH\"");
}

void InstalaPacotesEPermissoes(db::Session& owner) {
  for (std::size_t i = 0; i < kSqlFileCount; ++i)
    if (std::string_view(kSqlFiles[i].name).rfind("server/", 0) == 0)
      db::RunServerScript(owner, kSqlFiles[i].text);
  // The application role reaches every object of the system's schemas, and nobody else does:
  // an account without it sees no table and calls no routine.
  const std::string papel = Nome(db::kApplicationRole);
  std::string sql;
  for (const char* s : db::kSchemaNames) {
    const std::string e = Nome(s);
    sql += "REVOKE ALL ON SCHEMA " + e + " FROM PUBLIC; GRANT USAGE ON SCHEMA " + e + " TO " + papel +
           ";"
           " GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " +
           e + " TO " + papel +
           ";"
           " GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA " +
           e + " TO " + papel +
           ";"
           " REVOKE ALL ON ALL FUNCTIONS IN SCHEMA " +
           e +
           " FROM PUBLIC;"
           " GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA " +
           e + " TO " + papel +
           ";"
           " ALTER DEFAULT PRIVILEGES IN SCHEMA " +
           e + " GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + papel +
           ";"
           " ALTER DEFAULT PRIVILEGES IN SCHEMA " +
           e + " GRANT USAGE, SELECT ON SEQUENCES TO " + papel +
           ";"
           " ALTER DEFAULT PRIVILEGES IN SCHEMA " +
           e +
           " REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;"
           " ALTER DEFAULT PRIVILEGES IN SCHEMA " +
           e + " GRANT EXECUTE ON FUNCTIONS TO " + papel + ";";
  }
  db::RunServerScript(owner, sql);
}

void AtuaComo(db::Session& session, std::string_view user, bool role) {
  db::ActAsServerUser(session, std::string(user), role);
}

}  // namespace orv::erp::servidor
