#pragma once
// The reference database a test works on: a private one in memory, or, when the tests run on
// a server (ORV_TEST_SERVER), a copy of one built once per cluster for the present schema,
// packages and demo rows.

#include <functional>
#include <memory>
#include <string>

#include "erp/database/database.h"
#include "erp/database/embedded_sql.h"
#include "tests/platform/db/db_test_support.h"

namespace orv::erp::test {

// The template's name follows what the reference database's files hold.
inline std::string Modelo(bool demo) {
  std::size_t h = 0;
  for (std::size_t i = 0; i < kSqlFileCount; ++i) h = h * 31 + std::hash<std::string>{}(kSqlFiles[i].text);
  return std::string(demo ? "demo" : "ref") + std::to_string(h % 1000000000);
}

// The URI of a new copy of the reference database on the test server.
inline std::string BancoNoServidor(bool demo, const std::function<void(const std::string&)>& build = {}) {
  return db::FreshServerDatabase(Modelo(demo), [&](const std::string& uri) {
    if (build) build(uri);
    else CreateDatabase(uri, demo).reset();
  });
}

// The reference database's owner session: in memory, or on a copy on the test server.
inline std::unique_ptr<db::Session> NovoBanco(bool demo) {
  if (!db::OnServer()) return CreateDatabase(":memory:", demo);
  return db::Session::OpenOwner(BancoNoServidor(demo));
}

}  // namespace orv::erp::test
