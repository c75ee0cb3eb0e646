#pragma once
// A fresh reference database in memory, borrowed by the database object "Data_Base" of a
// session, as the host hands its connection to a library. The session and the database object
// belong to a module component, as a library's data module holds them.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/db/session.h"
#include "erp/database/database.h"
#include "platform/rtl/component.h"

namespace orv::data::testing {

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = erp::CreateDatabase(":memory:", false);
    database = rtl::Create<TDatabase>(module.get(), "Database1");  // finds the module's session
    database->DatabaseName = "Data_Base";
    database->SetHandle(host->handle());
  }

  // An unowned query named "Q" on "Data_Base" with the given lines.
  rtl::Unowned<TQuery> NewQuery(std::initializer_list<const char*> lines, const char* alias = "Data_Base") {
    auto q = rtl::CreateUnowned<TQuery>();
    q->SetName("Q");
    q->SetSession(&session);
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
  rtl::Unowned<rtl::TComponent> module = rtl::CreateUnowned<rtl::TComponent>();
  TDBSession& session = *rtl::Create<TDBSession>(module.get(), "Session");
  TDatabase* database = nullptr;
};

}  // namespace orv::data::testing
