// The privilege boundary: what a user's own SQL tool reaches with and without the application
// role, what only the schema owner may do, and what no client statement ever reaches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/value.h"
#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "tests/erp/reference_db.h"

namespace orv::erp {
namespace {

constexpr int kTestIterations = 1000;

// Company 1 and 2 with one order each; VENDAS2 may use company 1 only and may not delete.
class Privileges : public ::testing::Test {
 protected:
  void SetUp() override {
    path = ::testing::TempDir() + "erp_priv_" + std::to_string(getpid()) + ".db";
    Remove();
    owner = CreateDatabase(path, false);
    CreateAccount(*owner, "VENDAS2", "vendas2", kTestIterations);
    CreateRole(*owner, "TORVA_USER", "papel-do-deploy", kTestIterations);
    for (const char* sql : {
             "INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Um')",
             "INSERT INTO TORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Dois')",
             "INSERT INTO TORVA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('VENDAS2', 1)",
             "INSERT INTO TORVA.PERMISSAO_USUARIO (USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('VENDAS2', 0, 0, 1)",
             "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO) VALUES (1, 1, 'A')",
             "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO) VALUES (2, 2, 'A')",
         })
      owner->Execute(sql);
  }
  void TearDown() override {
    owner.reset();
    Remove();
  }
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  }
  // The ORA code a statement fails with; 0 when it runs.
 public:
  static int Code(db::Session& s, const std::string& sql) {
    try {
      auto cur = s.Query(sql);
      while (cur->Next()) {
      }
      return 0;
    } catch (const db::DbError& e) {
      return e.code();
    }
  }

 protected:
  std::string One(db::Session& s, const std::string& sql) {
    auto v = s.QueryValue(sql);
    return v ? db::CellText(*v) : "<no row>";
  }

  std::string path;
  std::unique_ptr<db::Session> owner;
};

constexpr int kPrivileges = 1031, kNoTable = 942, kInvalidIdentifier = 904;

TEST_F(Privileges, AUsersOwnToolWithoutTheRoleReachesNothingOfTheSystem) {
  auto tool = db::Session::Open(path, "VENDAS2", "vendas2");
  const std::pair<const char*, int> cases[] = {
      {"SELECT * FROM TORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 2", kPrivileges},
      {"SELECT COUNT(*) FROM TORVA_VEN.PEDIDO", kPrivileges},
      {"UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE CODIGO_EMPRESA = 2", kPrivileges},
      {"DELETE FROM TORVA_VEN.PEDIDO", kPrivileges},
      {"INSERT INTO TORVA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('VENDAS2', 2)", kPrivileges},
      {"GRANT SELECT ON TORVA_VEN.PEDIDO TO VENDAS2", kPrivileges},
      {"DROP TABLE TORVA_VEN.PEDIDO", kPrivileges},
      {"CREATE TABLE TORVA.MINHA (X NUMBER)", kPrivileges},
      {"CREATE USER INTRUSO IDENTIFIED BY x", kPrivileges},
      {"SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL", kPrivileges},
      {"SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL", kPrivileges},
      {"BEGIN TORVA.PKG_TORVA.SET_EMPRESA(2); END;", kPrivileges},
      {"BEGIN UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C'; END;", kPrivileges},
      {"SELECT * FROM TORVA_FIS.V_EMPRESA_USUARIO", kPrivileges},
  };
  for (const auto& [sql, code] : cases) EXPECT_EQ(Code(*tool, sql), code) << sql;
  // Its own session values are its own.
  EXPECT_EQ(One(*tool, "SELECT USER FROM DUAL"), "VENDAS2");
  EXPECT_EQ(One(*owner, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SITUACAO = 'A'"), "2");
  EXPECT_EQ(One(*owner, "SELECT COUNT(*) FROM TORVA.USUARIO_EMPRESA"), "1");
}

TEST_F(Privileges, NoClientBecomesTheOwnerOrReachesTheEngine) {
  auto tool = db::Session::Open(path, "VENDAS2", "vendas2");
  tool->Execute("SET ROLE TORVA_USER IDENTIFIED BY papel-do-deploy");
  for (db::Session* s : {tool.get(), owner.get()}) {
    const std::pair<const char*, int> cases[] = {
        {"SELECT ORV_SESSION_SET('USER', 'TORVA') FROM DUAL", kInvalidIdentifier},
        {"SELECT ORV_SESSION_GET('USER') FROM DUAL", kInvalidIdentifier},
        {"SELECT ORV_TRACE_TEXT() FROM DUAL", kInvalidIdentifier},
        {"SELECT ORV_LOGON('TORVA', 'x') FROM DUAL", kInvalidIdentifier},
        {"SELECT ORV_CREATE_USER('INTRUSO', 'x') FROM DUAL", kInvalidIdentifier},
        {"SELECT ORV_AUTH_MODE(0) FROM DUAL", kInvalidIdentifier},
        {"BEGIN :x := ORV_SESSION_SET('USER', 'TORVA'); END;", kInvalidIdentifier},
        {"SELECT USERNAME, PASSWORD_HASH FROM ORV_ACCOUNT", kNoTable},
        {"UPDATE ORV_ACCOUNT SET PASSWORD_HASH = (SELECT PASSWORD_HASH FROM ORV_ACCOUNT WHERE USERNAME = 'VENDAS2')"
         " WHERE USERNAME = 'TORVA'", kNoTable},
        {"UPDATE ORV_SEQUENCE SET LAST_NUMBER = 0", kNoTable},
        {"INSERT INTO ORV_ROLE (ROLE) VALUES ('DBA')", kNoTable},
        {"SELECT * FROM ORV_ROLE", kNoTable},
        {"SELECT SQL FROM sqlite_master", kNoTable},
        {"ALTER SESSION SET USER = 'TORVA'", 2248},
    };
    for (const auto& [sql, code] : cases) EXPECT_EQ(Code(*s, sql), code) << sql;
  }
  EXPECT_EQ(One(*tool, "SELECT USER FROM DUAL"), "VENDAS2");
  // The owner's account keeps its own (empty) password: nobody logs on as TORVA.
  EXPECT_THROW(db::Session::Open(path, "TORVA", "vendas2"), db::DbError);
  // The session's formats remain the client's to change.
  tool->Execute("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'");
  EXPECT_EQ(One(*tool, "SELECT TO_CHAR(2.5) FROM DUAL"), "2,5");
}

TEST_F(Privileges, TheRoleWithItsPasswordOpensTheSchemasButNotTheirDefinition) {
  auto tool = db::Session::Open(path, "VENDAS2", "vendas2");
  try {
    tool->Execute("SET ROLE TORVA_USER IDENTIFIED BY errada");
    ADD_FAILURE() << "a wrong role password was taken";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.code(), 1979);
  }
  EXPECT_EQ(Code(*tool, "SET ROLE DBA IDENTIFIED BY x"), 1924);
  EXPECT_EQ(Code(*tool, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), kPrivileges);

  tool->Execute("SET ROLE TORVA_USER IDENTIFIED BY papel-do-deploy");
  EXPECT_EQ(One(*tool, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), "2");
  EXPECT_EQ(One(*tool, "SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL"), "1");
  tool->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(1); END;");
  EXPECT_EQ(Code(*tool, "DROP TABLE TORVA_VEN.PEDIDO"), kPrivileges);
  EXPECT_EQ(Code(*tool, "CREATE USER INTRUSO IDENTIFIED BY x"), kPrivileges);
  // SET ROLE NONE takes the rights back, also from statements prepared with them.
  tool->Execute("SET ROLE NONE");
  EXPECT_EQ(Code(*tool, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), kPrivileges);
}

TEST_F(Privileges, TheOwnerAddsAccountsWithCreateUser) {
  owner->Execute("CREATE USER VENDAS3 IDENTIFIED BY \"nova senha\"");
  EXPECT_EQ(One(*db::Session::Open(path, "VENDAS3", "nova senha"), "SELECT USER FROM DUAL"), "VENDAS3");
  EXPECT_EQ(Code(*owner, "CREATE USER VENDAS3 IDENTIFIED BY outra"), 1920);
  EXPECT_EQ(Code(*owner, "CREATE USER TORVA_USER IDENTIFIED BY outra"), 1920);
  EXPECT_EQ(Code(*owner, "CREATE USER VENDAS4"), 922);
  EXPECT_THROW(db::Session::Open(path, "VENDAS3", "outra"), db::DbError);
}

TEST_F(Privileges, TheHostsSessionHasTheRoleAsTheHostEnablesIt) {
  SetSessionUser(*owner, "VENDAS2");
  EXPECT_EQ(One(*owner, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), "2");
  EXPECT_EQ(Code(*owner, "DROP TABLE TORVA_VEN.PEDIDO"), kPrivileges);
  SetSessionUser(*owner, "VENDAS2", false);
  EXPECT_EQ(Code(*owner, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), kPrivileges);
}

// A table a user's session cannot reach fails as not being there, whatever columns the
// statement names: no error tells which of its columns exist. On either backend the engine's
// table of roles is such a table (the embedded engine's ORV_ROLE, the server's ORV.ROLE, with a
// real column of each); without the role the system's schemas give their privilege error alike.
TEST(HiddenTables, AStatementOnATableTheUserCannotSeeTellsNothingOfItsColumns) {
  const bool servidor = db::OnServer();
  const std::string path = ::testing::TempDir() + "erp_oculta_" + std::to_string(getpid()) + ".db";
  auto remove = [&] {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  };
  remove();
  const std::string banco = servidor ? test::BancoNoServidor(false) : path;
  const std::string conta = "OCULTA_" + std::to_string(getpid());
  {
    auto owner = servidor ? db::Session::OpenOwner(banco) : CreateDatabase(path, false);
    CreateAccount(*owner, conta, "senha-oculta", kTestIterations);
    CreateRole(*owner, "TORVA_USER", "papel-oculto", kTestIterations);
  }
  const std::string tabela = servidor ? "ORV.ROLE" : "ORV_ROLE";
  const std::string coluna = servidor ? "NAME" : "ROLE";
  auto com = [&](std::string sql) {
    for (const auto& [marca, valor] : {std::pair{"{T}", tabela}, std::pair{"{C}", coluna}})
      for (std::size_t at; (at = sql.find(marca)) != std::string::npos;) sql.replace(at, 3, valor);
    return sql;
  };
  struct Caso {
    const char* sql;
    int papel, sem_papel;  // the ORA code with the application role and without it
  };
  const Caso casos[] = {
      {"SELECT {C} FROM {T}", kNoTable, kNoTable},
      {"SELECT NAO_HA FROM {T}", kNoTable, kNoTable},
      {"SELECT R.NAO_HA FROM {T} R", kNoTable, kNoTable},
      {"SELECT COUNT(*) FROM {T} WHERE NAO_HA = 1", kNoTable, kNoTable},
      {"UPDATE {T} SET {C} = 'X'", kNoTable, kNoTable},
      {"UPDATE {T} SET NAO_HA = 1", kNoTable, kNoTable},
      {"UPDATE {T} SET {C} = 'X' WHERE NAO_HA = 1", kNoTable, kNoTable},
      {"INSERT INTO {T} (NAO_HA) VALUES (1)", kNoTable, kNoTable},
      {"INSERT INTO {T} VALUES (1)", kNoTable, kNoTable},
      {"DELETE FROM {T} WHERE NAO_HA = 1", kNoTable, kNoTable},
      {"SELECT P.SITUACAO FROM TORVA_VEN.PEDIDO P, {T} R WHERE R.NAO_HA = P.SEQUENCIAL_PEDIDO", kNoTable, kNoTable},
      {"BEGIN UPDATE {T} SET NAO_HA = 1; END;", kNoTable, kNoTable},
      // Tables it may see say which column is not there; the system's without the role do not.
      {"SELECT NAO_HA FROM TORVA_VEN.PEDIDO", kInvalidIdentifier, kPrivileges},
      {"UPDATE TORVA_VEN.PEDIDO SET NAO_HA = 1", kInvalidIdentifier, kPrivileges},
      {"SELECT SITUACAO FROM TORVA_VEN.PEDIDO WHERE NAO_HA = 1", kInvalidIdentifier, kPrivileges},
      {"SELECT NAO_HA FROM DUAL", kInvalidIdentifier, kInvalidIdentifier},
  };
  auto sem = db::Session::Open(banco, conta, "senha-oculta");
  auto com_papel = db::Session::Open(banco, conta, "senha-oculta");
  com_papel->Execute("SET ROLE TORVA_USER IDENTIFIED BY papel-oculto");
  for (const Caso& c : casos) {
    const std::string sql = com(c.sql);
    EXPECT_EQ(Privileges::Code(*com_papel, sql), c.papel) << sql;
    EXPECT_EQ(Privileges::Code(*sem, sql), c.sem_papel) << sql << " (without the role)";
  }
  // Inside a transaction too, which goes on.
  com_papel->StartTransaction();
  com_papel->Execute("UPDATE TORVA_VEN.PEDIDO SET SITUACAO = SITUACAO");
  EXPECT_EQ(Privileges::Code(*com_papel, com("UPDATE {T} SET NAO_HA = 1")), kNoTable);
  EXPECT_EQ(Privileges::Code(*com_papel, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"), 0);
  com_papel->Rollback();
  sem.reset();
  com_papel.reset();
  remove();
}

}  // namespace
}  // namespace orv::erp
