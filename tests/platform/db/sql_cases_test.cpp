// Runs the engine's case files: each file in cases/ is a script of statements and queries with
// their expected rows or Oracle error, run on a fresh in-memory database.
//
//   statement ok            the statement (lines up to a blank line) must succeed
//   statement error ORA-n   it must fail with that Oracle code (text after it must match too)
//   query [header]          rows after "----" (tab-separated; Null empty), header = column names
//   bind NAME KIND VALUE    a bind for the next record (KIND: int, float, text, date, null)
//   bindout NAME KIND VALUE the same, as an IN OUT bind (printed by `run`)
//   run                     a PL/SQL block or statement; then "----" NAME=VALUE lines of binds out
//
// On the PostgreSQL server (ORV_TEST_SERVER) a record may differ, and says so where it does:
//   server skip WHY           the line before the record: the record does not run there
//   server statement error ORA-n   the line before the record: what the server gives instead
//   ---- server               after the expected rows: the rows the server gives instead

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "tests/platform/db/db_test_support.h"

namespace orv::db {
namespace {

struct Record {
  std::string kind;  // statement / query / run
  std::string arg;   // ok, error code, header
  std::string sql;
  std::vector<std::string> expected;
  int line = 0;
  Params binds;
  bool server_skip = false;
  std::string server_kind, server_arg;    // the server's record head, when it differs
  std::optional<std::vector<std::string>> server_expected;
};

std::vector<Record> ParseFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<Record> out;
  std::string line;
  int n = 0;
  Params pending;
  bool server_skip = false;
  std::string server_kind, server_arg;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream head(line);
    std::string word;
    head >> word;
    if (word == "server") {
      head >> word;
      if (word == "skip") {
        server_skip = true;
      } else {
        server_kind = word;
        std::getline(head, server_arg);
        if (!server_arg.empty() && server_arg[0] == ' ') server_arg.erase(0, 1);
      }
      continue;
    }
    if (word == "bind" || word == "bindout") {
      std::string name, kind, value;
      head >> name >> kind;
      std::getline(head, value);
      if (!value.empty() && value[0] == ' ') value.erase(0, 1);
      pending.Set(name, BindValue(kind, value), word == "bind" ? ParamDir::In : ParamDir::InOut);
      continue;
    }
    Record r;
    r.kind = word;
    std::getline(head, r.arg);
    if (!r.arg.empty() && r.arg[0] == ' ') r.arg.erase(0, 1);
    r.line = n;
    r.binds = std::move(pending);
    pending = Params();
    r.server_skip = server_skip;
    r.server_kind = std::move(server_kind);
    r.server_arg = std::move(server_arg);
    server_skip = false;
    server_kind.clear();
    server_arg.clear();
    bool rows = false;
    while (std::getline(in, line)) {
      ++n;
      if (line.empty()) break;
      if (line == "----") {
        rows = true;
        continue;
      }
      if (line == "---- server") {
        r.server_expected.emplace();
        continue;
      }
      if (r.server_expected) r.server_expected->push_back(line);
      else if (rows) r.expected.push_back(line);
      else r.sql += (r.sql.empty() ? "" : "\n") + line;
    }
    out.push_back(std::move(r));
  }
  return out;
}

class SqlCases : public ::testing::TestWithParam<std::string> {};

TEST_P(SqlCases, Run) {
  const std::filesystem::path path = std::filesystem::path(ORV_CASES_DIR) / GetParam();
  auto session = NewTestSession();
  for (Record& r : ParseFile(path)) {
    SCOPED_TRACE(GetParam() + ":" + std::to_string(r.line) + ": " + r.sql);
    if (OnServer()) {
      if (r.server_skip) continue;
      if (!r.server_kind.empty()) {
        r.kind = r.server_kind.substr(0, r.server_kind.find(' '));
        r.arg = r.server_arg;
      }
      if (r.server_expected) r.expected = *r.server_expected;
    }
    try {
      if (r.kind == "statement") {
        session->Execute(r.sql, r.binds);
        EXPECT_EQ(r.arg, "ok");
      } else if (r.kind == "query") {
        EXPECT_EQ(RowsOf(*session, r.sql, r.binds, r.arg == "header"), r.expected);
      } else if (r.kind == "run") {
        session->Execute(r.sql, r.binds);
        std::vector<std::string> got;
        for (const Param& p : r.binds)
          if (p.dir != ParamDir::In) got.push_back(p.name + "=" + CellText(p.value));
        EXPECT_EQ(got, r.expected);
      } else {
        ADD_FAILURE() << "unknown record " << r.kind;
      }
    } catch (const DbError& e) {
      if (r.arg.rfind("error", 0) == 0) {
        const std::string want = r.arg.substr(6);
        EXPECT_EQ(std::string(e.what()).substr(0, want.size()), want) << e.what();
      } else {
        ADD_FAILURE() << e.what();
      }
      continue;
    }
    if (r.arg.rfind("error", 0) == 0) ADD_FAILURE() << "expected " << r.arg;
  }
}

std::vector<std::string> CaseFiles() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(ORV_CASES_DIR))
    if (e.path().extension() == ".test") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

INSTANTIATE_TEST_SUITE_P(Files, SqlCases, ::testing::ValuesIn(CaseFiles()),
                         [](const auto& file) {
                           std::string n = file.param.substr(0, file.param.size() - 5);
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace orv::db
