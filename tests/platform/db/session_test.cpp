#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/errors.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/session.h"
#include "tests/platform/db/db_test_support.h"

namespace orv::db {
namespace {

TEST(Session, TracesWhatTheClientSentInOrder) {
  auto s = NewTestSession();
  s->SetTracing(true);
  s->Execute("CREATE TABLE T (A NUMBER)");
  s->Execute("INSERT INTO T VALUES (1) /* end */");
  s->QueryValue("SELECT /*PRG#1*/ A FROM T");
  const std::vector<std::string> want = {"CREATE TABLE T (A NUMBER)", "INSERT INTO T VALUES (1) /* end */",
                                         "SELECT /*PRG#1*/ A FROM T"};
  EXPECT_EQ(s->Trace(), want);
}

TEST(Session, TraceHidesTheRolePassword) {
  auto s = NewTestSession();
  s->SetTracing(true);
  // No database side here knows the role; the trace hides the secret all the same.
  EXPECT_THROW(s->Execute("SET ROLE TORVA_USER IDENTIFIED BY SEGREDO123"), DbError);
  ASSERT_EQ(s->Trace().size(), 1u);
  EXPECT_EQ(s->Trace()[0], "SET ROLE TORVA_USER IDENTIFIED BY ********");
}

TEST(Session, AttachRefusesAConnectionTheEngineDidNotOpen) {
  EXPECT_THROW(Session::Attach(nullptr), DbError);
}

TEST(Session, TransactionsStartCommitAndRollBack) {
  auto s = NewTestSession();
  s->Execute("CREATE TABLE T (A NUMBER)");
  s->StartTransaction();
  EXPECT_TRUE(s->InTransaction());
  s->Execute("INSERT INTO T VALUES (1)");
  s->Rollback();
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(RowsOf(*s, "SELECT COUNT(*) FROM T"), std::vector<std::string>{"0"});
  s->StartTransaction();
  s->Execute("INSERT INTO T VALUES (2)");
  s->Commit();
  EXPECT_EQ(RowsOf(*s, "SELECT A FROM T"), std::vector<std::string>{"2"});
}

// The plan names the table behind each alias; an EXISTS over a session's key list lets the
// list drive the query (each listed id found by the key), where over a real table it stays a
// test of each row; an index of the key list comes with every session's copy of it.
TEST(Session, PlansNameTheirTablesAndAKeyListDrivesAnExists) {
  if (OnServer()) GTEST_SKIP() << "SQLite's plans";
  auto s = NewTestSession();
  s->Execute("CREATE TABLE TORVA_VEN.P (ID NUMBER PRIMARY KEY, V NUMBER)");
  s->Execute("CREATE TABLE TORVA_VEN.L (CHAVE NUMBER, NUMERO NUMBER)");
  s->Execute("CREATE GLOBAL TEMPORARY TABLE TORVA.K (CHAVE NUMBER, NUMERO NUMBER) ON COMMIT PRESERVE ROWS");
  s->Execute("CREATE INDEX TORVA.IX_K ON TORVA.K (CHAVE, NUMERO)");
  auto plan = [&](const std::string& list) {
    std::string all;
    for (const std::string& line : s->QueryPlan("SELECT P.V FROM TORVA_VEN.P P WHERE P.ID > 0 AND EXISTS (SELECT 1 FROM " +
                                                list + " WHERE CHAVE = 2 AND NUMERO = P.ID)"))
      all += line + "\n";
    return all;
  };
  const std::string keyed = plan("TORVA.K");
  EXPECT_NE(keyed.find("SEARCH P USING INDEX sqlite_autoindex_TORVA_VEN.P_1 (ID=?) [TORVA_VEN.P]"), std::string::npos)
      << keyed;
  EXPECT_NE(keyed.find("USING COVERING INDEX TORVA.IX_K (CHAVE=?) [TORVA.K]"), std::string::npos) << keyed;
  const std::string tested = plan("TORVA_VEN.L");
  EXPECT_NE(tested.find("CORRELATED SCALAR SUBQUERY"), std::string::npos) << tested;

  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db::SqliteConnection(*s), "SELECT DDL FROM ORV_GTT WHERE NAME = 'TORVA.K'", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).find("\"TORVA.IX_K\""),
            std::string::npos);
  sqlite3_finalize(st);
}

// Check prepares what it is given and runs none of it; a text that cannot run fails with the
// error that running it raises.
TEST(Session, CheckPreparesWithoutRunning) {
  auto s = NewTestSession();
  s->Execute("CREATE TABLE T (A NUMBER, B VARCHAR2(10))");
  const char* const prepares[] = {
      "SELECT /*PRG# 1*/ A, B FROM T WHERE A = :A /*FILTRO*/",
      "INSERT INTO T (A, B) VALUES (:A, :OLD_B)",
      "UPDATE T SET B = :B WHERE A = :OLD_A",
      "DELETE T WHERE A = :OLD_A",
      "/* only a comment */",
      "BEGIN INSERT INTO T (A) VALUES (:A); IF :A > 1 THEN DELETE FROM T; END IF; END;",
  };
  const char* const fails[] = {
      "SELECT A FROM NOPE",
      "SELECT C FROM T",
      "UPDATE T SET C = 1",
      "SELECT A FROM",
      "BEGIN INSERT INTO NOPE (A) VALUES (1); END;",
      "DECLARE v NUMBER; BEGIN SELECT C INTO v FROM T; END;",
      "BEGIN NO_SUCH.ROUTINE(1); END;",
  };
  s->CountStatements();
  for (const char* sql : prepares) EXPECT_NO_THROW(s->Check(sql)) << sql;
  EXPECT_EQ(s->StatementCount(), 0) << "nothing ran";
  EXPECT_EQ(RowsOf(*s, "SELECT COUNT(*) FROM T"), std::vector<std::string>{"0"});
  for (const char* sql : fails) {
    SCOPED_TRACE(sql);
    int checked = 0, ran = 0;
    try {
      s->Check(sql);
    } catch (const DbError& e) {
      checked = e.code();
    }
    try {
      Params none;
      s->Execute(sql, none);
    } catch (const DbError& e) {
      ran = e.code();
    }
    EXPECT_NE(checked, 0);
    EXPECT_EQ(checked, ran);
  }
  // A statement on a path that would not run is checked too, as Oracle compiles the whole block.
  try {
    s->Check("DECLARE v NUMBER; BEGIN v := 1; EXCEPTION WHEN OTHERS THEN DELETE FROM NOPE; END;");
    ADD_FAILURE() << "prepared";
  } catch (const DbError& e) {
    EXPECT_EQ(e.code(), 942);
  }
  s->ClearFailures();
}

}  // namespace
}  // namespace orv::db

namespace orv::db {
namespace {

// Deep or long input ends in an Oracle error or a result, never a crash or a hang.
TEST(Translator, DeepAndLongStatementsEndInAnErrorOrAResult) {
  auto s = NewTestSession();
  auto repeat = [](const std::string& x, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += x;
    return out;
  };
  std::string long_and = "SELECT 1 FROM DUAL WHERE 1 = 1";
  for (int i = 0; i < 5000; ++i) long_and += " AND 1 = 1";
  EXPECT_THROW(s->Query(long_and), DbError);
  EXPECT_THROW(s->Query("SELECT " + repeat("(", 3000) + "1" + repeat(")", 3000) + " FROM DUAL"), DbError);
  // Nested scalar subqueries are written once each: linear, not exponential.
  const std::string nested = "SELECT " + repeat("(SELECT ", 15) + "1" + repeat(" FROM DUAL)", 15) + " FROM DUAL";
  EXPECT_EQ(RowsOf(*s, nested), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace orv::db
