// Statement failures made on purpose: counted and targeted statements fail as a database error
// would, in whichever engine copy runs them, and nothing of the kind happens while off.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/pg_backend.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/routines.h"
#include "platform/db/session.h"
#include "tests/platform/db/db_test_support.h"

namespace orv::db {
namespace {

// A package routine whose own INSERT the client never sees.
std::vector<Routine> Pacote() {
  std::vector<Routine> out;
  out.push_back({{"TORVA.PKG_TESTE.REGISTRA", false, "", {{"P_N", ParamDir::In, "NUMBER", false, {}}}},
                 [](RoutineCall& c) {
                   Params p{{"N", c.args[0]}};
                   c.session.Execute("INSERT INTO TORVA.LOG (N) VALUES (:N)", p, Origin::Nested);
                 }});
  return out;
}

class FailureInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    s = NewTestSession();
    s->Execute("CREATE TABLE TORVA.T (N NUMBER PRIMARY KEY, NOME VARCHAR2(10))");
    s->Execute("CREATE TABLE TORVA.LOG (N NUMBER)");
    s->Execute("INSERT INTO TORVA.T (N, NOME) VALUES (1, 'UM')");
    if (OnServer())
      RunServerScript(*s,
                      "CREATE FUNCTION \"TORVA\".\"PKG_TESTE.REGISTRA\"(\"P_N\" numeric) RETURNS void LANGUAGE sql AS"
                      " 'INSERT INTO \"TORVA\".\"LOG\" (\"N\") VALUES (\"P_N\")'");
    else
      RegisterRoutines(db::SqliteConnection(*s), Pacote(), {});
  }
  // A small save: a read, two writes and a block whose package writes the log.
  void Grava() {
    s->QueryValue("SELECT COUNT(*) FROM TORVA.T");
    s->Execute("INSERT INTO TORVA.T (N, NOME) VALUES (2, 'DOIS')");
    s->Execute("UPDATE TORVA.T SET NOME = 'UNO' WHERE N = 1");
    s->Execute("BEGIN TORVA.PKG_TESTE.REGISTRA(7); END;");
  }
  std::vector<std::string> Dump() {
    std::vector<std::string> rows = RowsOf(*s, "SELECT N, NOME FROM TORVA.T ORDER BY N");
    for (const std::string& r : RowsOf(*s, "SELECT N FROM TORVA.LOG ORDER BY N")) rows.push_back("log " + r);
    return rows;
  }
  std::unique_ptr<Session> s;
};

TEST_F(FailureInjection, EachStatementInTurnFailsWithTheGivenErrorAndChangesNothing) {
  const std::vector<std::string> antes = Dump();
  // On the server the package's own statement runs there, out of the client's count.
  for (Statements among : {Statements::Client, Statements::All}) {
    if (OnServer() && among == Statements::All) continue;
    s->CountStatements();
    s->StartTransaction();
    Grava();
    const std::int64_t n = s->StatementCount(among);
    s->Rollback();
    s->ClearFailures();
    // The client sent 4; the block's package ran its INSERT inside.
    EXPECT_EQ(n, among == Statements::Client ? 4 : 5);
    for (std::int64_t i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      s->FailStatement(i, 20001, "falha injetada", among);
      s->StartTransaction();
      try {
        Grava();
        ADD_FAILURE() << "statement " << i << " did not fail";
      } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 20001);
        EXPECT_EQ(e.text(), "falha injetada");
        EXPECT_STREQ(e.what(), "ORA-20001: falha injetada");
      }
      // A refused statement leaves the transaction open, as Oracle does.
      EXPECT_TRUE(s->InTransaction());
      s->Rollback();
      s->ClearFailures();
      EXPECT_EQ(Dump(), antes);
    }
  }
}

TEST_F(FailureInjection, AFailedStatementIsUndoneAloneAndATargetFiresOnce) {
  s->StartTransaction();
  s->Execute("INSERT INTO TORVA.T (N, NOME) VALUES (2, 'DOIS')");
  s->FailStatement(1, 1, "unique constraint (TORVA.PK_T) violated");
  EXPECT_THROW(s->Execute("INSERT INTO TORVA.T (N, NOME) VALUES (3, 'TRES')"), DbError);
  s->Execute("INSERT INTO TORVA.T (N, NOME) VALUES (4, 'QUATRO')");  // spent
  s->Commit();
  EXPECT_EQ(s->StatementCount(), 2);
  EXPECT_EQ(RowsOf(*s, "SELECT N FROM TORVA.T ORDER BY N"), (std::vector<std::string>{"1", "2", "4"}));
}

TEST_F(FailureInjection, ATableTargetReachesThePackagesOwnStatement) {
  if (OnServer()) GTEST_SKIP() << "the server runs a package's statements itself, out of the client's reach";
  s->FailOnTable("torva.log", 1400, "cannot insert NULL into (\"TORVA\".\"LOG\".\"N\")");
  // Reads and writes of other tables pass.
  s->Execute("UPDATE TORVA.T SET NOME = 'UNO' WHERE N = 1");
  try {
    s->Execute("BEGIN TORVA.PKG_TESTE.REGISTRA(7); END;");
    ADD_FAILURE() << "the package's insert did not fail";
  } catch (const DbError& e) {
    EXPECT_EQ(e.code(), 1400);
    EXPECT_EQ(e.text(), "cannot insert NULL into (\"TORVA\".\"LOG\".\"N\")");
  }
  EXPECT_EQ(RowsOf(*s, "SELECT COUNT(*) FROM TORVA.LOG"), std::vector<std::string>{"0"});
  // The block's own handler sees it as any database error.
  s->FailOnTable("TORVA.LOG", 20005, "recusado");
  Params p{{"R", Value::Null(), ParamDir::Out}};
  s->Execute("BEGIN TORVA.PKG_TESTE.REGISTRA(8); EXCEPTION WHEN OTHERS THEN :R := SQLCODE || ' ' || SQLERRM; END;",
             p);
  EXPECT_EQ(p.Find("R")->value.as_text(), "-20005 ORA-20005: recusado");
  // A table whose name only contains the target's is another table.
  s->Execute("CREATE TABLE TORVA.LOG_2 (N NUMBER)");
  s->FailOnTable("TORVA.LOG", 20005, "recusado");
  s->Execute("INSERT INTO TORVA.LOG_2 (N) VALUES (1)");
  EXPECT_THROW(s->QueryValue("SELECT COUNT(*) FROM TORVA.LOG"), DbError);
}

TEST_F(FailureInjection, ATextTargetMatchesWithoutRegardToCase) {
  s->FailOnText("set nome = 'uno'", 20001, "texto");
  s->Execute("UPDATE TORVA.T SET NOME = 'UM' WHERE N = 1");
  EXPECT_THROW(s->Execute("UPDATE TORVA.T SET NOME = 'UNO' WHERE N = 1"), DbError);
  s->Execute("UPDATE TORVA.T SET NOME = 'UNO' WHERE N = 1");
  EXPECT_EQ(RowsOf(*s, "SELECT NOME FROM TORVA.T"), std::vector<std::string>{"UNO"});
}

TEST_F(FailureInjection, OffRunsNoSqlOfItsOwnAndClearingTurnsItOff) {
  if (OnServer()) GTEST_SKIP() << "the embedded engine's own statements";
  // The connection's own statements, as SQLite runs them.
  std::vector<std::string> ran;
  sqlite3_trace_v2(
      db::SqliteConnection(*s), SQLITE_TRACE_STMT,
      [](unsigned, void* p, void* stmt, void*) {
        static_cast<std::vector<std::string>*>(p)->push_back(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        return 0;
      },
      &ran);
  auto perguntas = [&] {
    int n = 0;
    for (const std::string& r : ran) n += r.find("ORV_FAIL_CHECK") != std::string::npos;
    return n;
  };
  auto grava_e_desfaz = [&] {
    s->StartTransaction();
    Grava();
    s->Rollback();
  };
  grava_e_desfaz();
  EXPECT_EQ(perguntas(), 0);
  EXPECT_EQ(s->StatementCount(), 0);
  s->CountStatements();
  grava_e_desfaz();
  EXPECT_EQ(perguntas(), 5);  // the client's four and the package's insert
  s->ClearFailures();
  ran.clear();
  grava_e_desfaz();
  EXPECT_EQ(perguntas(), 0);
  EXPECT_EQ(s->StatementCount(), 0);
  EXPECT_EQ(sqlite3_limit(db::SqliteConnection(*s), SQLITE_LIMIT_TRIGGER_DEPTH, -1), 1000);
}

TEST_F(FailureInjection, BadTargetsAreRefused) {
  EXPECT_THROW(s->FailStatement(0, 20001, "x"), DbError);
  EXPECT_THROW(s->FailStatement(1, 0, "x"), DbError);
  EXPECT_THROW(s->FailOnTable("TORVA.T", 100000, "x"), DbError);
}

// Another copy of the engine (a library's own) runs on the connection the test's copy opened.
TEST_F(FailureInjection, AnotherEngineCopySeesTheTargetsAndCounts) {
  void* lib = dlopen(ORV_OTHER_COPY_LIB, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using Execute = int (*)(Handle*, const char*, char*, int);
  auto execute = reinterpret_cast<Execute>(dlsym(lib, "orv_other_copy_execute"));
  ASSERT_NE(execute, nullptr);
  char message[256] = "";
  s->FailStatement(2, 20001, "falha na outra copia");
  EXPECT_EQ(execute(s->handle(), "INSERT INTO TORVA.T (N, NOME) VALUES (2, 'DOIS')", message, sizeof message), 0);
  EXPECT_EQ(execute(s->handle(), "INSERT INTO TORVA.T (N, NOME) VALUES (3, 'TRES')", message, sizeof message), 20001);
  EXPECT_STREQ(message, "ORA-20001: falha na outra copia");
  s->FailOnText("PKG_TESTE", 20002, "pacote");
  EXPECT_EQ(execute(s->handle(), "BEGIN TORVA.PKG_TESTE.REGISTRA(1); END;", message, sizeof message), 20002);
  EXPECT_STREQ(message, "ORA-20002: pacote");
  EXPECT_EQ(s->StatementCount(), 3);
  EXPECT_EQ(RowsOf(*s, "SELECT N FROM TORVA.T ORDER BY N"), (std::vector<std::string>{"1", "2"}));
  s->ClearFailures();
  dlclose(lib);
}

}  // namespace
}  // namespace orv::db
