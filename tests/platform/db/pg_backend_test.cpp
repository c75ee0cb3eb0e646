// The server backend's own behaviour, where PostgreSQL differs from Oracle and the engine makes
// it Oracle's: a failed statement undoes only itself, row locks and their errors, sequences
// that never roll back, types to 38 digits and in characters. Runs on the test server only.

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "tests/platform/db/db_test_support.h"

namespace orv::db {
namespace {

class Server : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnServer()) GTEST_SKIP() << "no test server (ORV_TEST_SERVER)";
    uri = FreshServerDatabase("engine", [](const std::string& tmpl) { Session::OpenOwner(tmpl, true); });
    s = Session::OpenOwner(uri);
    s->Execute("CREATE TABLE TORVA.T (ID NUMBER(10) PRIMARY KEY, N NUMBER, S VARCHAR2(4))");
    s->Execute("INSERT INTO TORVA.T (ID, N) VALUES (1, 0)");
    s->Execute("INSERT INTO TORVA.T (ID, N) VALUES (2, 0)");
  }
  std::unique_ptr<Session> Other() { return Session::OpenOwner(uri); }
  static int Code(const std::function<void()>& f) {
    try {
      f();
    } catch (const DbError& e) {
      return e.code();
    }
    return 0;
  }
  std::string uri;
  std::unique_ptr<Session> s;
};

TEST_F(Server, AFailedStatementUndoesOnlyItselfAndTheTransactionGoesOn) {
  s->StartTransaction();
  s->Execute("UPDATE TORVA.T SET N = 1 WHERE ID = 1");
  EXPECT_EQ(Code([&] { s->Execute("INSERT INTO TORVA.T (ID, N) VALUES (1, 5)"); }), ora::kUniqueConstraint);
  EXPECT_EQ(Code([&] { s->Execute("UPDATE TORVA.T SET S = 'longo demais' WHERE ID = 2"); }), 12899);
  EXPECT_EQ(
      Code([&] { s->Execute("BEGIN UPDATE TORVA.T SET N = 9; INSERT INTO TORVA.T (ID) VALUES (2); END;"); }),
      ora::kUniqueConstraint);
  EXPECT_TRUE(s->InTransaction());
  s->Execute("UPDATE TORVA.T SET N = 2 WHERE ID = 2");
  s->Commit();
  EXPECT_EQ(RowsOf(*s, "SELECT ID, N FROM TORVA.T ORDER BY ID"), (std::vector<std::string>{"1\t1", "2\t2"}));
}

TEST_F(Server, ALockedRowIsBusyForNowaitAndAfterTheLockTimeout) {
  s->StartTransaction();
  s->Execute("UPDATE TORVA.T SET N = 1 WHERE ID = 1");
  auto o = Other();
  EXPECT_EQ(Code([&] { o->QueryValue("SELECT N FROM TORVA.T WHERE ID = 1 FOR UPDATE NOWAIT"); }), 54);
  o->SetLockTimeout(50);
  EXPECT_EQ(Code([&] { o->Execute("UPDATE TORVA.T SET N = 5 WHERE ID = 1"); }), 54);
  // Another row is free, and a reader never waits.
  o->Execute("UPDATE TORVA.T SET N = 7 WHERE ID = 2");
  EXPECT_EQ(RowsOf(*o, "SELECT N FROM TORVA.T WHERE ID = 1"), std::vector<std::string>{"0"});
  s->Commit();
}

TEST_F(Server, ADeadlockFailsOneOfTheTwoWithOra00060) {
  auto o = Other();
  s->StartTransaction();
  o->StartTransaction();
  s->Execute("UPDATE TORVA.T SET N = 1 WHERE ID = 1");
  o->Execute("UPDATE TORVA.T SET N = 1 WHERE ID = 2");
  // Each ends its transaction as soon as it fails, so that the other goes on.
  auto first = std::async(std::launch::async, [&] {
    const int code = Code([&] { s->Execute("UPDATE TORVA.T SET N = 2 WHERE ID = 2"); });
    if (code) s->Rollback();
    return code;
  });
  // Whichever waits first, each then waits for the other: the server fails one of them.
  const int second = Code([&] { o->Execute("UPDATE TORVA.T SET N = 2 WHERE ID = 1"); });
  if (second) o->Rollback();
  const int one = first.get();
  EXPECT_TRUE((one == 60 && second == 0) || (one == 0 && second == 60)) << one << " " << second;
  if (s->InTransaction()) s->Commit();
  if (o->InTransaction()) o->Commit();
}

TEST_F(Server, SequencesNeverRollBack) {
  s->Execute("CREATE SEQUENCE TORVA.SQ_T START WITH 10");
  s->StartTransaction();
  EXPECT_EQ(s->QueryValue("SELECT TORVA.SQ_T.NEXTVAL FROM DUAL")->as_integer(), 10);
  s->Rollback();
  EXPECT_EQ(s->QueryValue("SELECT TORVA.SQ_T.NEXTVAL FROM DUAL")->as_integer(), 11);
  EXPECT_EQ(s->QueryValue("SELECT TORVA.SQ_T.CURRVAL FROM DUAL")->as_integer(), 11);
  EXPECT_EQ(Code([&] { Other()->QueryValue("SELECT TORVA.SQ_T.CURRVAL FROM DUAL"); }), 8002);
  EXPECT_EQ(Code([&] { s->QueryValue("SELECT TORVA.SQ_NADA.NEXTVAL FROM DUAL"); }), 2289);
}

TEST_F(Server, NumbersKeep38DigitsDatesWholeSecondsAndLengthsCountCharacters) {
  EXPECT_EQ(s->QueryValue("SELECT TO_CHAR(12345678901234567890123456789012345678 + 1) FROM DUAL")->as_text(),
            "12345678901234567890123456789012345679");
  EXPECT_EQ(
      s->QueryValue("SELECT TO_CHAR(SUM(N)) FROM (SELECT 0.1 N FROM DUAL UNION ALL SELECT 0.2 FROM DUAL)")
          ->as_text(),
      ".3");
  s->Execute("UPDATE TORVA.T SET S = 'ação' WHERE ID = 1");
  s->Execute("CREATE TABLE TORVA.D (D DATE)");
  Params p{{"D", Value::Date(45356.5 + 0.4 / 86400)}};
  s->Execute("INSERT INTO TORVA.D (D) VALUES (:D)", p);
  EXPECT_EQ(s->QueryValue("SELECT TO_CHAR(D, 'DD/MM/YYYY HH24:MI:SS') FROM TORVA.D")->as_text(),
            "05/03/2024 12:00:00");
  EXPECT_EQ(
      s->QueryValue("SELECT D - TO_DATE('04/03/2024 12:00', 'DD/MM/YYYY HH24:MI') FROM TORVA.D")->as_double(),
      1);
  EXPECT_EQ(s->QueryValue("SELECT TO_CHAR(D + 1 / 24, 'HH24:MI') FROM TORVA.D")->as_text(), "13:00");
}

TEST_F(Server, AnEmptyTextIsNull) {
  Params p{{"V", Value::Text("")}};
  s->Execute("UPDATE TORVA.T SET S = :V WHERE ID = 1", p);
  s->Execute("UPDATE TORVA.T SET S = '' WHERE ID = 2");
  EXPECT_EQ(RowsOf(*s, "SELECT COUNT(*) FROM TORVA.T WHERE S IS NULL"), std::vector<std::string>{"2"});
  EXPECT_EQ(RowsOf(*s, "SELECT COUNT(*) FROM TORVA.T WHERE S = ''"), std::vector<std::string>{"0"});
  EXPECT_EQ(RowsOf(*s, "SELECT NVL(SUBSTR('abc', 5), 'nulo') || 'x' FROM DUAL"),
            std::vector<std::string>{"nulox"});
}

}  // namespace
}  // namespace orv::db
