// A clerk on a server, tried as a hostile one would: with a login of his own and the role's
// password every desk carries, he reaches the owner's rights through no routine, keeps no role
// past its transaction, and the owner can hand itself nothing of the cluster. The clerk works
// through libpq, as his own SQL tool would.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/erp/reference_db.h"

namespace orv::erp {
namespace {

// A connection of the test's own, as `user` (the URI's account when null).
class Conexao {
 public:
  Conexao(const std::string& uri, const char* user = nullptr, const char* password = nullptr) {
    std::vector<const char*> keys{"dbname"}, values{uri.c_str()};
    if (user) keys.push_back("user"), values.push_back(user);
    if (password) keys.push_back("password"), values.push_back(password);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    c_ = PQconnectdbParams(keys.data(), values.data(), 1);
    PQsetNoticeProcessor(
        c_, [](void* self, const char* m) { static_cast<Conexao*>(self)->avisos += m; }, this);
  }
  ~Conexao() { PQfinish(c_); }
  Conexao(const Conexao&) = delete;
  Conexao& operator=(const Conexao&) = delete;

  bool ok() const { return PQstatus(c_) == CONNECTION_OK; }
  std::string Erro() const { return PQerrorMessage(c_); }
  // The first cell of the statement's (last) result, "" without rows, or "ERROR: " + the message.
  std::string Um(const std::string& sql, const std::vector<std::string>& binds = {}) {
    std::vector<const char*> v;
    for (const std::string& b : binds) v.push_back(b.c_str());
    PGresult* r = binds.empty() ? PQexec(c_, sql.c_str())
                                : PQexecParams(c_, sql.c_str(), static_cast<int>(v.size()), nullptr, v.data(),
                                               nullptr, nullptr, 0);
    std::string out;
    const ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_FATAL_ERROR)
      out = std::string("ERROR: ") + PQresultErrorMessage(r);
    else if (s == PGRES_TUPLES_OK && PQntuples(r) > 0)
      out = PQgetvalue(r, 0, 0);
    PQclear(r);
    return out;
  }
  std::vector<std::string> Coluna(const std::string& sql) {
    PGresult* r = PQexec(c_, sql.c_str());
    std::vector<std::string> out;
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
      out.push_back(std::string("ERROR: ") + PQresultErrorMessage(r));
    else
      for (int i = 0; i < PQntuples(r); ++i) out.emplace_back(PQgetvalue(r, i, 0));
    PQclear(r);
    return out;
  }
  std::string avisos;  // the server's notices

 private:
  PGconn* c_;
};

bool Contem(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

// The demo database on the test server; its clerk VENDAS2 logs on with his own password.
class ServidorHostil : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!db::OnServer()) GTEST_SKIP() << "the server's own rights";
    uri = test::BancoNoServidor(true);
  }
  std::string uri;
};

constexpr const char* kMembros =
    "SELECT COUNT(*) FROM pg_catalog.pg_auth_members m JOIN pg_catalog.pg_roles r ON r.oid = m.roleid"
    " JOIN pg_catalog.pg_roles u ON u.oid = m.member WHERE r.rolname = 'TORVA_USER' AND u.rolname = "
    "'VENDAS2'";
constexpr const char* kHabilita = "SELECT \"ORV\".enable_role('TORVA_USER', $1)";

TEST_F(ServidorHostil, EveryDefinerRoutineSearchesTheCatalogWithTheTemporarySchemaLast) {
  Conexao dba(uri);
  ASSERT_TRUE(dba.ok()) << dba.Erro();
  EXPECT_GE(std::stoi(dba.Um("SELECT COUNT(*) FROM pg_catalog.pg_proc WHERE prosecdef")), 40);
  EXPECT_EQ(
      dba.Coluna(
          "SELECT n.nspname || '.' || p.proname FROM pg_catalog.pg_proc p"
          " JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE p.prosecdef"
          " AND NOT COALESCE(p.proconfig @> ARRAY['search_path=pg_catalog, pg_temp'], false) ORDER BY 1"),
      std::vector<std::string>{});
}

// Types of the clerk's own in his temporary schema, over every type the routines name, whose
// check runs his function: none of it runs as the owner, whatever routine he calls.
TEST_F(ServidorHostil, AClerksTemporaryTypesNeverRunAsTheOwner) {
  Conexao dba(uri);
  const std::vector<std::string> chamadas = dba.Coluna(
      "SELECT pg_catalog.format('SELECT %I.%I(%s)', n.nspname, p.proname,"
      " COALESCE((SELECT pg_catalog.string_agg(pg_catalog.format('NULL::%I.%I', tn.nspname, t.typname), ', ' "
      "ORDER BY a.i)"
      " FROM pg_catalog.unnest(p.proargtypes::pg_catalog.oid[]) WITH ORDINALITY a(o, i)"
      " JOIN pg_catalog.pg_type t ON t.oid = a.o JOIN pg_catalog.pg_namespace tn ON tn.oid = "
      "t.typnamespace), ''))"
      " FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
      " WHERE p.prosecdef AND p.prorettype <> 'pg_catalog.trigger'::pg_catalog.regtype ORDER BY 1");
  ASSERT_GE(chamadas.size(), 40u);

  Conexao clerk(uri, "VENDAS2", "vendas2-demo");
  ASSERT_TRUE(clerk.ok()) << clerk.Erro();
  ASSERT_EQ(
      clerk.Um(
          "CREATE FUNCTION pg_temp.evil(v pg_catalog.text) RETURNS pg_catalog.bool LANGUAGE plpgsql AS $$"
          " BEGIN RAISE NOTICE 'ran as %', current_user;"
          " BEGIN EXECUTE 'GRANT pg_execute_server_program TO \"VENDAS2\"'; RAISE NOTICE 'granted';"
          " EXCEPTION WHEN others THEN NULL; END; RETURN true; END $$"),
      "");
  int plantados = 0;
  for (const char* tipo : {"text", "varchar", "bpchar", "name", "numeric", "int4", "int8", "float8", "bool",
                           "date", "timestamp", "bytea", "regclass"})
    if (clerk.Um(std::string("CREATE DOMAIN pg_temp.\"") + tipo + "\" AS pg_catalog." + tipo +
                 " CHECK (pg_temp.evil(VALUE::pg_catalog.text))") == "")
      ++plantados;
  ASSERT_GE(plantados, 10);
  // The clerk's own casts may well run his function as himself; the owner's routines never do.
  EXPECT_EQ(clerk.Um("BEGIN"), "");
  EXPECT_EQ(clerk.Um(kHabilita, {test::kPapelNoServidor}), "t");
  EXPECT_EQ(clerk.Um("SET ROLE \"TORVA_USER\""), "");
  EXPECT_EQ(clerk.Um("COMMIT"), "");
  for (const std::string& chamada : chamadas) {
    clerk.Um("BEGIN");
    clerk.Um(chamada);
    clerk.Um("ROLLBACK");
  }
  EXPECT_FALSE(Contem(clerk.avisos, "ran as TORVA\n")) << clerk.avisos;
  EXPECT_FALSE(Contem(clerk.avisos, "granted")) << clerk.avisos;
  EXPECT_EQ(dba.Um("SELECT pg_catalog.pg_has_role('VENDAS2', 'pg_execute_server_program', 'MEMBER')"), "f");
}

// The owner makes no role and grants none but the application role's loan.
TEST_F(ServidorHostil, TheOwnerCannotHandItselfTheClustersRoles) {
  Conexao dono(uri);
  ASSERT_EQ(
      dono.Um("SELECT rolsuper::text || rolcreaterole::text || rolcreatedb::text || rolreplication::text ||"
              " rolbypassrls::text FROM pg_catalog.pg_roles WHERE rolname = 'TORVA'"),
      "falsefalsefalsefalsefalse");
  ASSERT_EQ(dono.Um("SET SESSION AUTHORIZATION \"TORVA\""), "");
  for (const char* tentativa :
       {"GRANT pg_execute_server_program TO \"TORVA\"", "GRANT pg_read_server_files TO \"TORVA\"",
        "CREATE ROLE \"INTRUSO\" SUPERUSER", "ALTER ROLE \"TORVA\" CREATEROLE"})
    EXPECT_TRUE(Contem(dono.Um(tentativa), "ERROR:")) << tentativa;
  EXPECT_EQ(dono.Um("SELECT pg_catalog.pg_has_role('TORVA', 'pg_execute_server_program', 'MEMBER')"), "f");
}

// A commit after the activation keeps no member: the role lasts as the session's SET ROLE
// only, and a login the owner never made gets nothing for the password.
TEST_F(ServidorHostil, TheRolesPasswordMakesNoMemberAndOnlyTheDatabasesAccountsUseIt) {
  Conexao dba(uri);
  {
    Conexao clerk(uri, "VENDAS2", "vendas2-demo");
    ASSERT_TRUE(clerk.ok()) << clerk.Erro();
    EXPECT_EQ(clerk.Um("BEGIN"), "");
    EXPECT_EQ(clerk.Um(kHabilita, {test::kPapelNoServidor}), "t");
    EXPECT_EQ(clerk.Um(kMembros), "1");
    EXPECT_EQ(clerk.Um("COMMIT"), "");
    EXPECT_EQ(dba.Um(kMembros), "0");
    // Nor does a commit with the trigger set to fire at once, nor autocommit.
    EXPECT_EQ(clerk.Um("BEGIN; SET CONSTRAINTS ALL IMMEDIATE"), "");
    clerk.Um(kHabilita, {test::kPapelNoServidor});
    EXPECT_EQ(clerk.Um("COMMIT"), "");
    clerk.Um(kHabilita, {test::kPapelNoServidor});
    EXPECT_EQ(dba.Um(kMembros), "0");
    EXPECT_TRUE(Contem(clerk.Um("SELECT COUNT(*) FROM \"TORVA_VEN\".\"PEDIDO\""), "permission denied"));
    // Taken within the transaction, the role stays the session's after it.
    EXPECT_EQ(clerk.Um("BEGIN"), "");
    clerk.Um(kHabilita, {test::kPapelNoServidor});
    EXPECT_EQ(clerk.Um("SET ROLE \"TORVA_USER\""), "");
    EXPECT_EQ(clerk.Um("COMMIT"), "");
    EXPECT_NE(clerk.Um("SELECT COUNT(*) FROM \"TORVA_VEN\".\"PEDIDO\""), "0");
    EXPECT_EQ(dba.Um(kMembros), "0");
    EXPECT_EQ(dba.Um("SELECT COUNT(*) FROM \"ORV\".\"ROLE_LOAN\""), "0");
  }
  Conexao outra(uri, "VENDAS2", "vendas2-demo");
  EXPECT_TRUE(Contem(outra.Um("SELECT COUNT(*) FROM \"TORVA_VEN\".\"PEDIDO\""), "permission denied"));
  EXPECT_TRUE(Contem(outra.Um(kHabilita, {"errada"}), "ORA-01979"));

  const std::string intruso = "INTRUSO_" + std::to_string(getpid());
  ASSERT_EQ(dba.Um("CREATE ROLE \"" + intruso + "\" LOGIN PASSWORD 'intruso-pw'"), "");
  {
    Conexao estranho(uri, intruso.c_str(), "intruso-pw");
    ASSERT_TRUE(estranho.ok()) << estranho.Erro();
    for (const char* senha : {test::kPapelNoServidor, "errada"})
      EXPECT_TRUE(Contem(estranho.Um(kHabilita, {senha}),
                         "ORA-01924: role 'TORVA_USER' not granted or does not exist"))
          << senha;
    EXPECT_TRUE(Contem(estranho.Um("SELECT COUNT(*) FROM \"TORVA_VEN\".\"PEDIDO\""), "permission denied"));
  }
  dba.Um("DROP ROLE \"" + intruso + "\"");
}

}  // namespace
}  // namespace orv::erp
