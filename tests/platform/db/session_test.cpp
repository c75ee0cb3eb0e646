#include <gtest/gtest.h>

#include "platform/db/errors.h"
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
