#pragma once
// Helpers shared by the engine's tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/session.h"

namespace orv::db {

// A fresh database opened as the schema owner: an in-memory one, or on the test server.
std::unique_ptr<Session> NewTestSession();
// A bind value from its case-file spelling: int 3, float 2.5, text abc, date 2024-01-31 10:00:00, null.
Value BindValue(const std::string& kind, const std::string& text);
// The rows of a query as tab-separated cells (CellText), optionally preceded by the column names.
std::vector<std::string> RowsOf(Session& s, const std::string& sql, const Params& binds = {},
                                bool header = false);

// The PostgreSQL server the tests run on instead of the embedded engine: ORV_TEST_SERVER, a
// libpq URI of the cluster's superuser (scripts/pg-cluster.sh starts one). Empty: the embedded
// engine.
std::string TestServer();
inline bool OnServer() { return !TestServer().empty(); }
// The URI of database `name` on the test server.
std::string ServerDatabase(const std::string& name);
// A new database on the test server, a copy of the template `kind` (built once per cluster by
// `build`, given the template's URI, while no other test builds it); the copy goes when the
// process ends. Returns its URI.
std::string FreshServerDatabase(const std::string& kind,
                                const std::function<void(const std::string&)>& build);

}  // namespace orv::db
