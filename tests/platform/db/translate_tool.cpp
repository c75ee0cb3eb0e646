// Prints the SQLite text the engine makes of each Oracle statement given (a debugging aid):
//   translate-sql [--db FILE] "SELECT ..." ...
#include <sqlite3.h>

#include <iostream>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/db/translator.h"

namespace {

class NoCatalog final : public orv::db::Catalog {
 public:
  bool HasTable(const std::string&) override { return false; }
  std::optional<std::string> ColumnType(const std::string&, const std::string&) override { return std::nullopt; }
  std::vector<std::string> Columns(const std::string&) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  NoCatalog catalog;
  for (int i = 1; i < argc; ++i) {
    try {
      const orv::db::Translation t = orv::db::Translate(argv[i], catalog);
      std::cout << t.sql << "\n";
      for (std::size_t k = 0; k < t.binds.size(); ++k) std::cout << "  ?" << k + 1 << " = :" << t.binds[k] << "\n";
    } catch (const orv::db::DbError& e) {
      std::cout << e.what() << "\n";
    }
  }
}
