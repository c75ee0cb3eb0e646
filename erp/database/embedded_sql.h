#pragma once
// The SQL files of the reference database, built into the program (generated source).

#include <cstddef>

namespace orv::erp {

struct SqlFile {
  const char* name;  // path under erp/database: "schema/torva.sql", "demo/demo.sql"
  const char* text;
};

// The schema files in the order they run, then the demo data.
extern const SqlFile kSqlFiles[];
extern const std::size_t kSqlFileCount;

}  // namespace orv::erp
