#pragma once
// The search dialogs' tests: an in-memory database reached through the alias "Data_Base", with
// the application object the dialogs need.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/database.h"
#include "platform/db/session.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace orv::framework::test {

inline std::vector<std::string> Lines(const rtl::TStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

class SearchDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    host = db::Session::OpenOwner(":memory:");
    database.DatabaseName = "Data_Base";
    database.SetHandle(host->handle());
  }
  void TearDown() override { database.Close(); }

  // Creates the table and inserts each row ("1, 'Ana'") into it.
  void Table(const std::string& name, const std::string& columns, std::initializer_list<const char*> rows) {
    db::Params none;
    host->Execute("CREATE TABLE " + name + " (" + columns + ")", none);
    for (const char* row : rows) host->Execute("INSERT INTO " + name + " VALUES (" + row + ")", none);
  }

  std::unique_ptr<db::Session> host;
  data::TDBSession session;
  data::TDatabase database{&session};
  ui::TApplication app;
};

}  // namespace orv::framework::test
