// Runs the reference database's case files (tests/platform/db/case_runner.h): the package
// routines and table functions, each file on a fresh copy of the reference database without
// demo rows, its fixture in its first records.

#include <gtest/gtest.h>

#include <filesystem>

#include "erp/database/database.h"
#include "tests/erp/reference_db.h"
#include "tests/platform/db/case_runner.h"

namespace orv::erp {
namespace {

using db::CaseCalls;
using db::CaseFiles;

const std::filesystem::path kDir = ORV_PACKAGE_CASES_DIR;

class PackageCases : public ::testing::TestWithParam<std::string> {};

TEST_P(PackageCases, Run) {
  auto s = test::NovoBanco(false);
  db::RunCaseFile(kDir / GetParam(), *s);
}

INSTANTIATE_TEST_SUITE_P(Files, PackageCases, ::testing::ValuesIn(CaseFiles(kDir)),
                         [](const auto& file) { return db::CaseTestName(file.param); });

std::vector<std::string> Names(const std::map<std::string, std::set<std::string>>& installed) {
  std::vector<std::string> out;
  for (const auto& [name, _] : installed)
    // A server routine's helpers ("TORVA_VEN.ORV_...") are its own, reached through it.
    if (name.find(".ORV_") == std::string::npos) out.push_back(name);
  return out;
}

// Every routine and table function of the reference database has rows, on the server the
// same ones as on the embedded engine, and the rows hold for both backends alike.
TEST(PackageCases, EveryRoutineHasRowsOnBothBackendsAlike) {
  CaseCalls calls;
  for (const std::string& file : CaseFiles(kDir)) {
    auto s = test::NovoBanco(false);
    db::RunCaseFile(kDir / file, *s, &calls);
  }
  auto s = test::NovoBanco(false);
  const auto installed = db::Installed(*s, false);
  EXPECT_EQ(db::Unreached(installed, calls), std::vector<std::string>{}) << "routines without rows";
  if (db::OnServer()) {
    auto embedded = CreateDatabase(":memory:", false);
    EXPECT_EQ(Names(installed), Names(db::Installed(*embedded, false)))
        << "the server's routines, the embedded engine's";
  }
  EXPECT_EQ(calls.server_overrides, std::vector<std::string>{}) << "rows that differ on the server";
}

}  // namespace
}  // namespace orv::erp
