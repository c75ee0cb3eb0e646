#pragma once
// The small database the statement and block fuzzers share, and the work bound of one input.

#include <sqlite3.h>

#include <memory>

#include "platform/db/session.h"
#include "platform/db/sqlite_backend.h"

namespace orv::fuzz {

inline orv::db::Session& Database() {
  static std::unique_ptr<orv::db::Session> s = [] {
    auto session = orv::db::Session::OpenOwner(":memory:");
    session->Execute("CREATE TABLE TORVA.T (N NUMBER(10, 2), D DATE, S VARCHAR2(20))");
    session->Execute("INSERT INTO TORVA.T (N, D, S) VALUES (1, SYSDATE, 'a')");
    session->Execute("CREATE SEQUENCE TORVA.SQ_T");
    return session;
  }();
  return *s;
}

// Bounds the SQLite work of one input while it lives.
class Budget {
 public:
  explicit Budget(orv::db::Session& s) : db_(orv::db::SqliteConnection(s)) { sqlite3_progress_handler(db_, 1000, Spend, &spent_); }
  ~Budget() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;

 private:
  static int Spend(void* spent) { return ++*static_cast<int*>(spent) > 2000; }
  sqlite3* db_;
  int spent_ = 0;
};

}  // namespace orv::fuzz
