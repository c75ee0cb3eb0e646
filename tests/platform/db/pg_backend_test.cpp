// The server backend's own behaviour, where PostgreSQL differs from Oracle and the engine makes
// it Oracle's: a failed statement undoes only itself, row locks and their errors, sequences
// that never roll back, types to 38 digits and in characters; a query's rows stream to the
// client while other statements share its connection. Runs on the test server only.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/pg_backend.h"
#include "platform/db/session.h"
#include "tests/platform/db/db_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own count (its header comes with clang only).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace orv::db {
namespace {

// A URI's password, in its user part or as a parameter, is found and shown masked.
TEST(ServerUri, APasswordItCarriesIsFoundAndMasked) {
  const struct {
    const char* uri;
    const char* shown;
  } casos[] = {
      {"postgresql://VENDAS1@/erp?host=/run/pg", "postgresql://VENDAS1@/erp?host=/run/pg"},
      {"postgresql://VENDAS1:s3gr%40do@db.example:5433/erp", "postgresql://VENDAS1:********@db.example:5433/erp"},
      {"postgres://u:p@h/erp?sslmode=require", "postgres://u:********@h/erp?sslmode=require"},
      {"postgresql:///erp?host=/run/pg&password=segredo&port=5433", "postgresql:///erp?host=/run/pg&password=********&port=5433"},
      {"postgresql://h/erp?password=segredo", "postgresql://h/erp?password=********"},
      {"postgresql://VENDAS1@h:5433/erp?options=x:y", "postgresql://VENDAS1@h:5433/erp?options=x:y"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(MaskedServerUri(c.uri), c.shown);
    EXPECT_EQ(ServerUriHasPassword(c.uri), std::string(c.uri) != c.shown);
  }
}

// A database that is not the system's is refused naming its URI, the password masked.
TEST(ServerUri, ARefusalShowsNoPassword) {
  if (!OnServer()) GTEST_SKIP() << "no test server (ORV_TEST_SERVER)";
  // The cluster's own database, its superuser's URI (whom the cluster trusts) with a password.
  std::string uri = ServerDatabase("postgres");
  const std::size_t at = uri.find('@');
  ASSERT_NE(at, std::string::npos) << uri;
  uri.insert(at, ":segredo-da-uri");
  try {
    OpenServerAccount(uri, "", nullptr);
    ADD_FAILURE() << "opened " << uri;
  } catch (const DbError& e) {
    EXPECT_EQ(e.code(), 12154);
    EXPECT_EQ(std::string(e.what()).find("segredo-da-uri"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(":********@"), std::string::npos) << e.what();
  }
}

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
  // One the server refuses as it prepares it.
  EXPECT_EQ(Code([&] { s->Execute("UPDATE TORVA.T SET NAO_HA = 1 WHERE ID = 2"); }), ora::kInvalidIdentifier);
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
  // A quotient keeps twenty digits of a hundred, as NUMBER does; so does a date difference.
  EXPECT_EQ(s->QueryValue("SELECT TO_CHAR(1 / 3) FROM DUAL")->as_text(), "." + std::string(40, '3'));
  EXPECT_EQ(s->QueryValue("SELECT TO_CHAR(10 / 3) FROM DUAL")->as_text(), "3." + std::string(38, '3'));
  EXPECT_EQ(s->QueryValue("SELECT TO_CHAR(2 / 3) FROM DUAL")->as_text(), "." + std::string(39, '6') + "7");
  EXPECT_EQ(s->QueryValue("SELECT TO_CHAR(TO_DATE('02/01/2024 14:00', 'DD/MM/YYYY HH24:MI') -"
                          " TO_DATE('01/01/2024', 'DD/MM/YYYY')) FROM DUAL")
                ->as_text(),
            "1.58" + std::string(36, '3'));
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

// ---- a query's rows as they come -------------------------------------------------------------

// The heap the process holds (libpq's allocations included).
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

// A table whose whole result (20 MB of text) a client must not hold at once.
class Stream : public Server {
 protected:
  static constexpr int kRows = 20000;
  void SetUp() override {
    Server::SetUp();
    if (IsSkipped()) return;
    s->Execute("CREATE TABLE TORVA.BIG (ID NUMBER(10) PRIMARY KEY, S VARCHAR2(1000))");
    RunServerScript(*s, "INSERT INTO \"TORVA\".\"BIG\" (\"ID\", \"S\") SELECT g, repeat('x', 1000) FROM "
                        "generate_series(1, " + std::to_string(kRows) + ") g; ANALYZE \"TORVA\".\"BIG\"");
  }
  static std::vector<std::string> N(Session& on) { return RowsOf(on, "SELECT ID, N FROM TORVA.T ORDER BY ID"); }
};

TEST_F(Stream, ALargeResultIsReadWithTheClientHoldingAboutOneRow) {
  for (const bool transaction : {false, true}) {
    SCOPED_TRACE(transaction ? "in a transaction" : "outside one");
    if (transaction) s->StartTransaction();
    const std::size_t before = HeapInUse();
    std::size_t most = before;
    long long ids = 0;
    int rows = 0;
    auto cur = s->Query("SELECT ID, S FROM TORVA.BIG ORDER BY ID");
    while (cur->Next()) {
      most = std::max(most, HeapInUse());
      ids += cur->GetInteger(0);
      rows += cur->GetText(1).size() == 1000;
    }
    cur.reset();
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(ids, static_cast<long long>(kRows) * (kRows + 1) / 2);
    EXPECT_LT(most - before, std::size_t{4} << 20) << "the client held " << (most - before) << " bytes";
    EXPECT_EQ(s->InTransaction(), transaction);
    if (transaction) s->Commit();
  }
}

// The rest of a stream is read ahead when another statement needs the connection: nested
// cursors, DML, another engine copy's statement, a commit.
TEST_F(Stream, OtherStatementsRunWhileACursorIsOpen) {
  void* lib = dlopen(ORV_OTHER_COPY_LIB, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using Execute = int (*)(Handle*, const char*, char*, int);
  auto other_copy = reinterpret_cast<Execute>(dlsym(lib, "orv_other_copy_execute"));
  ASSERT_NE(other_copy, nullptr);
  s->StartTransaction();
  auto all = s->Query("SELECT ID FROM TORVA.BIG ORDER BY ID");
  int next = 1;
  auto read = [&](int n) {
    for (int i = 0; i < n && all->Next(); ++i) ASSERT_EQ(all->GetInteger(0), next++);
  };
  read(100);
  EXPECT_TRUE(s->InTransaction());
  EXPECT_EQ(RowsOf(*s, "SELECT ID FROM TORVA.BIG WHERE ID <= 3 ORDER BY ID"),
            (std::vector<std::string>{"1", "2", "3"}));
  read(100);
  // The same text again gets a statement of its own, abandoned mid-way.
  auto again = s->Query("SELECT ID FROM TORVA.BIG ORDER BY ID");
  ASSERT_TRUE(again->Next());
  EXPECT_EQ(again->GetInteger(0), 1);
  s->Execute("UPDATE TORVA.T SET N = 1 WHERE ID = 1");
  again.reset();
  read(100);
  char message[256] = "";
  EXPECT_EQ(other_copy(s->handle(), "UPDATE TORVA.T SET N = 2 WHERE ID = 2", message, sizeof message), 0)
      << message;
  read(100);
  s->Commit();
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(N(*Other()), (std::vector<std::string>{"1\t1", "2\t2"}));
  read(kRows);
  EXPECT_EQ(next, kRows + 1);
  EXPECT_FALSE(all->Next());
  dlclose(lib);
}

// ORA-01476 at row 15,000 undoes only the query: inside a transaction the earlier writes and
// those made while it streamed stay, and the transaction goes on; outside one nothing changes.
TEST_F(Stream, AQueryFailingMidStreamUndoesOnlyItself) {
  struct Case {
    bool transaction, write_while_open;
  };
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.transaction ? "in a transaction" : "outside one") +
                 (c.write_while_open ? ", a write while it streams" : ""));
    s->Execute("UPDATE TORVA.T SET N = 0");
    if (c.transaction) s->StartTransaction();
    s->Execute("UPDATE TORVA.T SET N = 1 WHERE ID = 1");
    auto cur = s->Query("SELECT ID, 1 / (ID - 15000) FROM TORVA.BIG");
    int rows = 0;
    const int code = Code([&] {
      while (cur->Next()) {
        if (++rows == 100 && c.write_while_open) s->Execute("UPDATE TORVA.T SET N = 2 WHERE ID = 2");
      }
    });
    EXPECT_EQ(code, ora::kDivisorZero);
    EXPECT_EQ(rows, 14999);
    EXPECT_FALSE(cur->Next());
    cur.reset();
    EXPECT_EQ(s->InTransaction(), c.transaction);
    if (c.transaction) {
      s->Execute("UPDATE TORVA.T SET S = 'a' WHERE ID = 1");
      s->Commit();
    }
    EXPECT_EQ(N(*Other()), (std::vector<std::string>{"1\t1", c.write_while_open ? "2\t2" : "2\t0"}));
  }
}

TEST_F(Stream, ACursorLeftBeforeItsEndLeavesTheConnectionReady) {
  for (const bool transaction : {false, true}) {
    SCOPED_TRACE(transaction ? "in a transaction" : "outside one");
    s->Execute("UPDATE TORVA.T SET N = 0");
    if (transaction) s->StartTransaction();
    s->Execute("UPDATE TORVA.T SET N = 1 WHERE ID = 1");
    {
      auto cur = s->Query("SELECT ID, S FROM TORVA.BIG ORDER BY ID");
      for (int i = 0; i < 10; ++i) ASSERT_TRUE(cur->Next());
    }
    EXPECT_EQ(s->InTransaction(), transaction);
    EXPECT_EQ(s->QueryValue("SELECT ID FROM TORVA.BIG ORDER BY ID DESC")->as_integer(), kRows);
    EXPECT_EQ(Code([&] { s->Execute("INSERT INTO TORVA.T (ID, N) VALUES (1, 5)"); }), ora::kUniqueConstraint);
    s->Execute("UPDATE TORVA.T SET N = 2 WHERE ID = 2");
    EXPECT_EQ(s->InTransaction(), transaction);
    if (transaction) s->Commit();
    EXPECT_EQ(N(*Other()), (std::vector<std::string>{"1\t1", "2\t2"}));
  }
}

// The interpreter's cursor FOR loop writes on the connection while the client's cursor streams;
// its own cursor sees the rows as of its open.
TEST_F(Stream, APlsqlForLoopWritesWhileACursorStreams) {
  s->Execute("CREATE TABLE TORVA.COPIA (ID NUMBER(10))");
  s->StartTransaction();
  auto all = s->Query("SELECT ID FROM TORVA.BIG ORDER BY ID");
  ASSERT_TRUE(all->Next());
  s->Execute(
      "BEGIN FOR R IN (SELECT ID FROM TORVA.BIG WHERE ID <= 500 ORDER BY ID) LOOP"
      " INSERT INTO TORVA.COPIA (ID) VALUES (R.ID);"
      " UPDATE TORVA.T SET N = N + 1 WHERE ID = 1; END LOOP;"
      " FOR R IN (SELECT ID FROM TORVA.COPIA) LOOP INSERT INTO TORVA.COPIA (ID) VALUES (-R.ID); END LOOP; END;");
  int rows = 1;
  while (all->Next()) ++rows;
  EXPECT_EQ(rows, kRows);
  s->Commit();
  EXPECT_EQ(RowsOf(*Other(), "SELECT COUNT(*), SUM(ID), SUM(ABS(ID)) FROM TORVA.COPIA"),
            std::vector<std::string>{"1000\t0\t250500"});
  EXPECT_EQ(N(*s), (std::vector<std::string>{"1\t500", "2\t0"}));
}

}  // namespace
}  // namespace orv::db
