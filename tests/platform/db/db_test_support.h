#pragma once
// Helpers shared by the engine's tests.

#include <memory>
#include <string>
#include <vector>

#include "platform/db/session.h"

namespace orv::db {

// A fresh in-memory database opened as the schema owner.
std::unique_ptr<Session> NewTestSession();
// A bind value from its case-file spelling: int 3, float 2.5, text abc, date 2024-01-31 10:00:00, null.
Value BindValue(const std::string& kind, const std::string& text);
// The rows of a query as tab-separated cells (CellText), optionally preceded by the column names.
std::vector<std::string> RowsOf(Session& s, const std::string& sql, const Params& binds = {},
                                bool header = false);

}  // namespace orv::db
