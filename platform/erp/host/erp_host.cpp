// The host's console: creates the reference database and runs statements on it as the host
// program would, as a given database user.
//   erp-host init DB [--demo]
//   erp-host sql DB [--user NAME] STATEMENT...
// A query prints a header of its column names, then one line per row, fields separated by one
// tab (Null empty, numbers as TO_CHAR gives them, dates YYYY-MM-DD HH24:MI:SS). Other statements
// print nothing. The first error prints its ORA text to standard error and ends with status 1.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/erp/database/accounts.h"
#include "platform/erp/database/database.h"

namespace {

int Usage() {
  std::cerr << "usage: erp-host init DB [--demo]\n"
               "       erp-host sql DB [--user NAME] STATEMENT...\n";
  return 2;
}

int Init(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--demo")) return Usage();
  const std::string& path = args[0];
  if (std::filesystem::exists(path)) {
    std::cerr << "erp-host: " << path << " already exists\n";
    return 1;
  }
  orv::erp::CreateDatabase(path, args.size() == 2);
  return 0;
}

void PrintRows(orv::db::Cursor& cur) {
  const int n = cur.column_count();
  for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << cur.columns()[static_cast<std::size_t>(i)].name;
  std::cout << '\n';
  while (cur.Next()) {
    for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << orv::db::CellText(cur.Get(i));
    std::cout << '\n';
  }
}

int Sql(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& path = args[0];
  std::string user = "TORVA";  // the schema owner
  std::size_t first = 1;
  if (args.size() >= 3 && args[1] == "--user") {
    user = args[2];
    first = 3;
  }
  if (!std::filesystem::exists(path)) {
    std::cerr << "erp-host: no database at " << path << "\n";
    return 1;
  }
  orv::erp::InstallDatabaseSide();
  auto session = orv::db::Session::OpenOwner(path);
  orv::erp::SetSessionUser(*session, user);
  for (std::size_t i = first; i < args.size(); ++i) {
    auto cur = session->Query(args[i]);
    if (cur->column_count() > 0) PrintRows(*cur);
  }
  session->Commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "init") return Init(args);
    if (command == "sql") return Sql(args);
    return Usage();
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << e.what() << "\n";
    return 1;
  }
}
