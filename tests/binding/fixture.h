#pragma once
// A library bound to a fresh in-memory reference database as the host would bind it: the
// host's session (schema owner, the database's own number and date formats), the library's
// application with its start-up objects, the hand-over rows written and DBSync called.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binding/U_Biblioteca.h"
#include "framework/U_DataModule_Library.h"
#include "binding/U_Erro.h"
#include "platform/db/session.h"
#include "erp/database/database.h"
#include "platform/ui/application.h"

namespace orv::binding::test {

class LibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    erp::InstallDatabaseSide();
    host = erp::CreateDatabase(":memory:", false);
    host->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    InicializaBiblioteca(app);
  }
  void TearDown() override {
    LibExit();
    host.reset();
  }
  // Writes the hand-over rows in the given order of n_value.
  void HandOver(const std::vector<std::pair<std::string, std::string>>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      db::Params p;
      p.Set("N", db::Value::Text("*BDE*" + rows[i].first));
      p.Set("V", db::Value::Text(rows[i].second));
      p.Set("O", db::Value::Integer(static_cast<std::int64_t>(i + 1)));
      host->Execute("insert into torva.torva_session (name, c_value, n_value) values (:N, :V, :O)", p);
    }
  }
  void Bind() { DBSync(host->handle()); }
  std::string One(const std::string& sql) {
    auto v = host->QueryValue(sql);
    return v ? db::CellText(*v) : "<none>";
  }

  std::unique_ptr<db::Session> host;
  ui::TApplication app;
};

}  // namespace orv::binding::test
