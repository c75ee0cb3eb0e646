#pragma once
// The reference database a test works on: a private one in memory, or, when the tests run on
// a server (ORV_TEST_SERVER), a copy of one built once per cluster for the present schema,
// packages and demo rows.

#include <functional>
#include <memory>
#include <string>

#include "erp/database/accounts.h"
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

// The application role's password of the test server's databases (the deployment setting a
// clerk's command enables the role with). The cluster's accounts are shared by its databases,
// so each template takes in those an earlier one made.
inline constexpr const char* kPapelNoServidor = "papel-do-servidor-de-testes";

// The URI of a new copy of the reference database on the test server.
inline std::string BancoNoServidor(bool demo, const std::function<void(const std::string&)>& build = {}) {
  return db::FreshServerDatabase(Modelo(demo), [&](const std::string& uri) {
    if (build) build(uri);
    else CreateDatabase(uri, demo, kPapelNoServidor, {}, ClusterAccounts::TakeIn).reset();
  });
}

// The reference database's owner session: in memory, or on a copy on the test server (whose
// accounts take in those the cluster has from other tests).
inline std::unique_ptr<db::Session> NovoBanco(bool demo) {
  if (!db::OnServer()) return CreateDatabase(":memory:", demo);
  auto s = db::Session::OpenOwner(BancoNoServidor(demo));
  TakeInClusterAccounts(*s);
  return s;
}

}  // namespace orv::erp::test
