// The block interpreter on arbitrary text: whatever a block says ends in its result or an Oracle
// error (the interpreter's own step limit stops runaway loops; a progress handler bounds each
// statement), and the session is usable afterwards.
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
    session->Execute("CREATE TABLE TORVA.T (N NUMBER(10, 2), D DATE, S VARCHAR2(20))");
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
  std::string text(reinterpret_cast<const char*>(data), size);
  // Most inputs are a block's statements; the interpreter gets them as one block.
  if (text.find("BEGIN") == std::string::npos && text.find("DECLARE") == std::string::npos)
    text = "BEGIN " + text + " END;";
  try {
    orv::db::Params binds;
    binds.Set("X", orv::db::Value::Text("x"), orv::db::ParamDir::InOut);
    binds.Set("N", orv::db::Value::Integer(3), orv::db::ParamDir::InOut);
    s.Execute(text, binds);
  } catch (const orv::db::DbError&) {
  }
  // A block started outside a transaction ends its own, whether it succeeded or not.
  if (s.InTransaction()) __builtin_trap();
  sqlite3_progress_handler(s.handle(), 0, nullptr, nullptr);
  return 0;
}
