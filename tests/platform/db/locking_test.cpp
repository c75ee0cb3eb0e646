// Sessions of several connections on one database file: opening writes nothing, what is not a
// database of this system is left alone, and whatever will write takes the write lock before
// it reads, so that another session's commit in between cannot make it fail.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/errors.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/routines.h"
#include "platform/db/session.h"
#include "tests/platform/db/db_test_support.h"

namespace orv::db {
namespace {

namespace fs = std::filesystem;

class Locking : public ::testing::Test {
 protected:
  void SetUp() override {
    if (OnServer()) GTEST_SKIP() << "the embedded engine's file locks (the server's row locks: pg_backend_test.cpp)";
    path = ::testing::TempDir() + "orv_locking_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    Remove();
  }
  void TearDown() override { Remove(); }
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
  }
  std::unique_ptr<Session> NewDatabase() {
    auto s = Session::OpenOwner(path, true);
    s->Execute("CREATE TABLE TORVA.T (ID NUMBER, N NUMBER)");
    s->Execute("INSERT INTO TORVA.T (ID, N) VALUES (1, 0)");
    return s;
  }
  // A second session that does not wait for locks: it fails at once where the first holds one.
  std::unique_ptr<Session> Impatient() {
    auto s = Session::OpenOwner(path);
    s->SetLockTimeout(0);
    return s;
  }
  static bool Writes(Session& s) {
    try {
      s.Execute("UPDATE TORVA.T SET N = N + 100 WHERE ID = 1");
      return true;
    } catch (const DbError& e) {
      EXPECT_EQ(e.code(), 54) << e.what();
      return false;
    }
  }
  std::string path;
};

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(Locking, OpeningAnExistingDatabaseWritesNothing) {
  NewDatabase().reset();
  // Another session holds the write lock; a new session neither waits for it nor fails.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  setenv("ORV_DB_LOCK_TIMEOUT_MS", "0", 1);
  try {
    auto reader = Session::OpenOwner(path);
    EXPECT_EQ(RowsOf(*reader, "SELECT N FROM TORVA.T"), std::vector<std::string>{"0"});
    EXPECT_FALSE(Writes(*reader));
  } catch (const DbError& e) {
    ADD_FAILURE() << e.what();
  }
  unsetenv("ORV_DB_LOCK_TIMEOUT_MS");
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
}

TEST_F(Locking, FilesThatAreNotDatabasesOfThisSystemAreRefusedAndLeftAlone) {
  struct Case {
    const char* what;
    bool sqlite;
    const char* text;
  };
  for (const Case& c : {Case{"an empty file", false, ""}, Case{"a text", false, "pedidos de hoje\n"},
                        Case{"another program's database", true, "CREATE TABLE X (A); INSERT INTO X VALUES (1)"}}) {
    Remove();
    if (c.sqlite) {
      sqlite3* other = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(other, c.text, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(other);
    } else {
      std::ofstream(path, std::ios::binary) << c.text;
    }
    const std::string before = Bytes(path);
    for (bool create : {false, true}) {
      if (create && std::string(c.what) == "an empty file") continue;  // that is where a new one is made
      try {
        Session::OpenOwner(path, create);
        ADD_FAILURE() << c.what << " was opened";
      } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 12154) << c.what;
      }
      EXPECT_EQ(Bytes(path), before) << c.what;
      EXPECT_FALSE(fs::exists(path + "-wal")) << c.what;
    }
  }
  Remove();
  EXPECT_THROW(Session::OpenOwner(path), DbError) << "no file: nothing to open";
  EXPECT_FALSE(fs::exists(path));
}

// The block reads, then another session tries to commit a change, then the block writes on
// what it read: the other session is held off (here it does not wait, so it fails) and the
// block's write stands.
TEST_F(Locking, ABlockThatWritesHoldsTheWriteLockFromItsStart) {
  auto s = NewDatabase();
  auto other = Impatient();
  int others_written = 0;
  std::vector<Routine> rs;
  rs.push_back({{"TORVA.PKG_TESTE.OUTRO_GRAVA", false, "", {}},
                [&](RoutineCall&) { others_written += Writes(*other) ? 1 : 0; }});
  RegisterRoutines(db::SqliteConnection(*s), std::move(rs), {});
  s->Execute("DECLARE v NUMBER; BEGIN SELECT N INTO v FROM TORVA.T WHERE ID = 1; TORVA.PKG_TESTE.OUTRO_GRAVA; "
             "UPDATE TORVA.T SET N = v + 1 WHERE ID = 1; END;");
  EXPECT_EQ(others_written, 0);
  EXPECT_EQ(RowsOf(*other, "SELECT N FROM TORVA.T"), std::vector<std::string>{"1"});
  EXPECT_TRUE(Writes(*other)) << "the lock ends with the block";
}

TEST_F(Locking, ATransactionHoldsTheWriteLockFromItsStart) {
  auto s = NewDatabase();
  auto other = Impatient();
  s->StartTransaction();
  const std::string n = RowsOf(*s, "SELECT N FROM TORVA.T").at(0);
  EXPECT_FALSE(Writes(*other));
  Params p{{"N", Value::Integer(std::stoi(n) + 1)}};
  s->Execute("UPDATE TORVA.T SET N = :N WHERE ID = 1", p);
  s->Commit();
  EXPECT_EQ(RowsOf(*other, "SELECT N FROM TORVA.T"), std::vector<std::string>{"1"});
}

TEST_F(Locking, AQueryDrawingASequenceHoldsItsOwnTransactionUntilItsRowsEnd) {
  auto s = NewDatabase();
  s->Execute("CREATE SEQUENCE TORVA.SQ_T START WITH 7");
  auto other = Impatient();
  {
    auto cur = s->Query("SELECT TORVA.SQ_T.NEXTVAL FROM DUAL");
    EXPECT_FALSE(Writes(*other));
    ASSERT_TRUE(cur->Next());
    EXPECT_EQ(CellText(cur->Get(0)), "7");
    EXPECT_FALSE(cur->Next());
    EXPECT_FALSE(s->InTransaction());
  }
  EXPECT_EQ(RowsOf(*other, "SELECT TORVA.SQ_T.NEXTVAL FROM DUAL"), std::vector<std::string>{"8"});
  // Stopping early commits the draw all the same.
  s->Query("SELECT TORVA.SQ_T.NEXTVAL FROM DUAL")->Next();
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(RowsOf(*other, "SELECT TORVA.SQ_T.NEXTVAL FROM DUAL"), std::vector<std::string>{"10"});
}

// FOR UPDATE locks as a writer does, within its own transaction when there is none: another
// session's FOR UPDATE NOWAIT is ORA-00054 at once (its lock timeout is longer than any test
// may run), a plain FOR UPDATE waits up to its timeout, a plain query reads.
TEST_F(Locking, AQueryForUpdateTakesTheWriteLockAndNowaitFailsAtOnce) {
  auto s = NewDatabase();
  auto other = Session::OpenOwner(path);
  other->SetLockTimeout(24 * 3600 * 1000);
  const std::string nowait = "SELECT N FROM TORVA.T WHERE ID = 1 FOR UPDATE NOWAIT";
  EXPECT_TRUE(other->MayWrite(nowait));
  s->StartTransaction();
  EXPECT_EQ(RowsOf(*s, "SELECT N FROM TORVA.T WHERE ID = 1 FOR UPDATE"), std::vector<std::string>{"0"});
  try {
    other->QueryValue(nowait);
    ADD_FAILURE() << "the row was read under another session's lock";
  } catch (const DbError& e) {
    EXPECT_EQ(e.code(), 54) << e.what();
  }
  EXPECT_FALSE(other->InTransaction());
  EXPECT_EQ(RowsOf(*other, "SELECT N FROM TORVA.T WHERE ID = 1"), std::vector<std::string>{"0"});
  auto impatient = Impatient();
  EXPECT_THROW(impatient->QueryValue("SELECT N FROM TORVA.T WHERE ID = 1 FOR UPDATE"), DbError);
  s->Commit();
  EXPECT_EQ(RowsOf(*other, nowait), std::vector<std::string>{"0"});
  EXPECT_FALSE(other->InTransaction());
  EXPECT_TRUE(Writes(*impatient));
}

}  // namespace
}  // namespace orv::db
