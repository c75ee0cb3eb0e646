#include "erp/database/server.h"

#include <crypt.h>
#include <libpq-fe.h>
#include <string.h>

#include <memory>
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

// A name as it stands (a database's), quoted.
std::string Identificador(std::string_view name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string Literal(std::string_view s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

}  // namespace

bool NoServidor(db::Session& s) { return db::PostgresConnection(s) != nullptr; }

namespace {

// `corpo` (PL/pgSQL statements) tried again while another database of the cluster changes the
// same roles at the same time (the server refuses one of the two: "tuple concurrently updated").
std::string ComRepeticao(const std::string& corpo) {
  // Account names are upper case: the lower-case tag never ends the block early.
  return "DO $orv$ BEGIN FOR i IN 1 .. 50 LOOP BEGIN " + corpo +
         " EXIT; EXCEPTION WHEN duplicate_object OR unique_violation OR internal_error THEN"
         " IF i = 50 THEN RAISE; END IF; PERFORM pg_catalog.pg_sleep(0.02); END; END LOOP; END $orv$;";
}

// The bcrypt hash of a role's password, made here: only the hash reaches the server (a server
// that logs its statements logs no password), in the form the engine catalog's pgcrypto
// checks ("$2a$").
std::string HashDoPapel(std::string_view password) {
  char sal[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn("$2a$", 10, nullptr, 0, sal, sizeof sal) == nullptr)
    throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [role password salt]");
  auto dados = std::make_unique<crypt_data>();
  const std::string senha(password);
  const char* hash = crypt_rn(senha.c_str(), sal, dados.get(), sizeof *dados);
  std::string out = hash != nullptr && hash[0] == '$' ? hash : "";
  ::explicit_bzero(dados.get(), sizeof *dados);
  if (out.empty()) throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [role password hash]");
  return out;
}

}  // namespace

void AceitaContasDoCluster(db::Session& owner) {
  db::RunServerScript(owner, "SET orv.cluster_accounts = 'take in'");
}

std::int64_t CriaConta(db::Session& owner, std::string_view user, std::string_view password) {
  const std::string name = db::UpperAscii(user);
  if (name == db::kApplicationRole)
    throw db::DbError(1920, "user name '" + name + "' conflicts with another user or role name");
  PGconn* c = db::PostgresConnection(owner);
  std::string senha = "NULL";
  if (!password.empty()) {
    // Only the password's SCRAM verifier, made here, reaches the server.
    char* v = PQencryptPasswordConn(c, std::string(password).c_str(), name.c_str(), "scram-sha-256");
    if (!v) throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [password verifier]");
    senha = Literal(v);
    PQfreemem(v);
  }
  // An account is a login role of the cluster, which every database of the cluster shares.
  // This database takes in one the cluster already has (another database's, or the
  // administrator's) only when told to (AceitaContasDoCluster): the password a command gives
  // it is then the account's on every database that has it. Without a password (a copied
  // account) a role keeps its own. The cluster's administrators are never taken in. The schema
  // owner's role is the engine catalog's: it keeps its own logon.
  if (name != db::kSchemaOwner) {
    const std::string alter =
        "ALTER ROLE " + Nome(name) + " LOGIN" + (password.empty() ? std::string() : " PASSWORD " + senha) + ";";
    db::RunServerRoleScript(
        owner,
        ComRepeticao("IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = " + Literal(name) +
                     ") THEN IF (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = " + Literal(name) +
                     ") OR (NOT EXISTS (SELECT 1 FROM \"ORV\".\"USER_ID\" WHERE \"NAME\" = " + Literal(name) +
                     ") AND pg_catalog.current_setting('orv.cluster_accounts', true) IS DISTINCT FROM 'take in') THEN"
                     " RAISE EXCEPTION USING ERRCODE = 'P0001', MESSAGE = 'ORA-01920: user name ''" +
                     name + "'' conflicts with another user or role name (an account of the cluster that this "
                     "database has not: --shared-accounts takes it in, its password then the same on every "
                     "database that has it)'; END IF; " +
                     alter + " ELSE CREATE ROLE " + Nome(name) + " LOGIN PASSWORD " + senha + "; END IF;"));
  }
  db::RunServerRoleScript(owner,
                          "GRANT CONNECT, TEMPORARY ON DATABASE " + Identificador(PQdb(c)) + " TO " + Nome(name));
  db::RunServerScript(owner, "INSERT INTO \"ORV\".\"USER_ID\" (\"NAME\", \"ID\") SELECT " + Literal(name) +
                                 ", COALESCE(MAX(\"ID\"), 0) + 1 FROM \"ORV\".\"USER_ID\""
                                 " ON CONFLICT (\"NAME\") DO NOTHING");
  const auto id = owner.QueryValue("SELECT ID FROM ORV.USER_ID WHERE NAME = :N",
                                   db::Params{{"N", db::Value::Text(name)}}, db::Origin::Internal);
  return id ? id->as_integer() : 0;
}

void ReservaConexoes(db::Session& owner) {
  const std::string banco = Identificador(PQdb(db::PostgresConnection(owner)));
  db::RunServerRoleScript(owner, "REVOKE CONNECT, TEMPORARY ON DATABASE " + banco + " FROM PUBLIC");
}

void CriaPapel(db::Session& owner, std::string_view role, std::string_view password) {
  const std::string name = db::UpperAscii(role);
  // The role is the cluster's; the owner lends it (ORV.enable_role) by its admin option, the
  // only right on roles it has.
  db::RunServerRoleScript(
      owner, ComRepeticao("IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = " + Literal(name) +
                          ") THEN CREATE ROLE " + Nome(name) + " NOLOGIN; END IF; ALTER ROLE " + Nome(name) +
                          " NOLOGIN; GRANT " + Nome(name) + " TO " + Nome(db::kSchemaOwner) + " WITH ADMIN OPTION;"));
  const std::string hash = password.empty() ? "NULL" : Literal(HashDoPapel(password));
  db::RunServerScript(owner, "INSERT INTO \"ORV\".\"ROLE\" (\"NAME\", \"HASH\") VALUES (" + Literal(name) + ", " +
                                 hash + ") ON CONFLICT (\"NAME\") DO UPDATE SET \"HASH\" = EXCLUDED.\"HASH\"");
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
