// Prints the SQLite (or with --pg the PostgreSQL) text the engine makes of each Oracle
// statement given (a debugging aid):
//   translate-sql [--pg | --db PATH-OR-URI] "SELECT ..." ...
// With --db the names are those of the database (and --pg follows from a server's URI).
#include <sqlite3.h>

#include <iostream>
#include <memory>
#include <string>

#include "platform/db/backend.h"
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
  NoCatalog none;
  orv::db::Catalog* catalog = &none;
  std::unique_ptr<orv::db::Session> session;
  orv::db::Dialect dialect = orv::db::Dialect::Sqlite;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--pg") {
      dialect = orv::db::Dialect::Postgres;
      continue;
    }
    if (std::string(argv[i]) == "--db" && i + 1 < argc) {
      session = orv::db::Session::OpenOwner(argv[++i]);
      catalog = &session->backend().catalog();
      dialect = session->backend().dialect();
      continue;
    }
    try {
      const orv::db::Translation t = orv::db::Translate(argv[i], *catalog, dialect);
      std::cout << t.sql << "\n";
      for (std::size_t k = 0; k < t.binds.size(); ++k) std::cout << "  ?" << k + 1 << " = :" << t.binds[k] << "\n";
    } catch (const orv::db::DbError& e) {
      std::cout << e.what() << "\n";
    }
  }
}
