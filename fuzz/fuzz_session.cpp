// Whole statements and PL/SQL blocks through a session on a small database: any text ends in a
// result or an Oracle error. A progress handler bounds each statement's work.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/errors.h"
#include "platform/db/session.h"

namespace {

int Budget(void* counter) { return ++*static_cast<int*>(counter) > 2000; }

orv::db::Session& Db() {
  static std::unique_ptr<orv::db::Session> s = [] {
    auto session = orv::db::Session::OpenOwner(":memory:");
    session->Execute("CREATE TABLE TORVA.T (N NUMBER, D DATE, S VARCHAR2(20))");
    session->Execute("INSERT INTO TORVA.T (N, D, S) VALUES (1, SYSDATE, 'a')");
    session->Execute("CREATE SEQUENCE TORVA.SQ_T");
    return session;
  }();
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  orv::db::Session& s = Db();
  int counter = 0;
  sqlite3_progress_handler(s.handle(), 1000, Budget, &counter);
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    orv::db::Params binds;
    binds.Set("1", orv::db::Value::Text("x"));
    auto cur = s.Query(text, binds);
    for (int rows = 0; rows < 100 && cur->Next(); ++rows)
      for (int i = 0; i < cur->column_count(); ++i) cur->Get(i);
  } catch (const orv::db::DbError&) {
  }
  s.Rollback();
  sqlite3_progress_handler(s.handle(), 0, nullptr, nullptr);
  return 0;
}
