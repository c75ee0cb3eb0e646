#pragma once
// A fresh reference database in memory, borrowed by the database object "Data_Base" of a
// session, as the host hands its connection to a library.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/db/session.h"
#include "platform/erp/database/database.h"

namespace orv::data::testing {

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = erp::CreateDatabase(":memory:", false);
    database = std::make_unique<TDatabase>(&session);
    database->DatabaseName = "Data_Base";
    database->SetHandle(host->handle());
  }

  // A query on "Data_Base" with the given lines.
  std::unique_ptr<TQuery> NewQuery(std::initializer_list<const char*> lines,
                                   const char* alias = "Data_Base") {
    auto q = std::make_unique<TQuery>(&session);
    q->Name = "Q";
    q->DatabaseName = alias;
    for (const char* line : lines) q->SQL().Add(line);
    return q;
  }

  // The first column of the first row, through the host's own session.
  std::string HostValue(const std::string& sql) {
    auto v = host->QueryValue(sql);
    return v ? db::CellText(*v) : "<no row>";
  }

  std::unique_ptr<db::Session> host;
  TDBSession session;
  std::unique_ptr<TDatabase> database;
};

}  // namespace orv::data::testing
