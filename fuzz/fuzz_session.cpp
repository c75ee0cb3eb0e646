// Whole statements and PL/SQL blocks through a session on a small database: any text ends in a
// result or an Oracle error. A progress handler bounds each statement's work.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_database.h"
#include "platform/db/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  orv::db::Session& s = orv::fuzz::Database();
  {
    orv::fuzz::Budget budget(s);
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
  }
  return 0;
}
