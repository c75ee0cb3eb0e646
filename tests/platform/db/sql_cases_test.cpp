// Runs the engine's case files (case_runner.h), each on a fresh in-memory database or a fresh
// database of the test server.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/db/case_runner.h"
#include "tests/platform/db/db_test_support.h"

namespace orv::db {
namespace {

class SqlCases : public ::testing::TestWithParam<std::string> {};

TEST_P(SqlCases, Run) {
  auto session = NewTestSession();
  RunCaseFile(std::filesystem::path(ORV_CASES_DIR) / GetParam(), *session);
}

INSTANTIATE_TEST_SUITE_P(Files, SqlCases, ::testing::ValuesIn(CaseFiles(ORV_CASES_DIR)),
                         [](const auto& file) { return CaseTestName(file.param); });

// Every Oracle function the backend installs has rows, reached by them directly or through
// the functions they call; a file of Oracle functions holds for both backends alike.
TEST(SqlCases, EveryFunctionHasRowsAndTheyHoldOnBothBackends) {
  CaseCalls calls;
  for (const std::string& file : CaseFiles(ORV_CASES_DIR)) {
    auto session = NewTestSession();
    RunCaseFile(std::filesystem::path(ORV_CASES_DIR) / file, *session, &calls);
  }
  auto session = NewTestSession();
  EXPECT_EQ(Unreached(Installed(*session, true), calls), std::vector<std::string>{})
      << "functions without rows";
  std::vector<std::string> differing;
  for (const std::string& at : calls.server_overrides)
    if (at.rfind("fn_", 0) == 0) differing.push_back(at);
  EXPECT_EQ(differing, std::vector<std::string>{}) << "rows of Oracle functions that differ on the server";
}

}  // namespace
}  // namespace orv::db
