// The block interpreter on arbitrary text: whatever a block says ends in its result or an Oracle
// error (the interpreter's own step limit stops runaway loops; a progress handler bounds each
// statement), and a block started outside a transaction leaves none open.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_database.h"
#include "platform/db/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  orv::db::Session& s = orv::fuzz::Database();
  orv::fuzz::Budget budget(s);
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
  if (s.InTransaction()) __builtin_trap();
  return 0;
}
