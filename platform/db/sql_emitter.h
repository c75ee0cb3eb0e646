#pragma once
// Writes the parsed Oracle statement as SQLite SQL: schema-qualified names mapped to one table,
// Oracle's operators and pseudo-columns turned into the engine's functions, (+) joins into
// LEFT JOINs, ROWNUM limits into LIMIT, Nulls ordered as Oracle orders them, and implicit
// conversions made explicit where SQLite would not make them. Internal to the engine.

#include <string>
#include <vector>

#include "platform/db/sql_ast.h"
#include "platform/db/translator.h"

namespace orv::db::sql {

struct QueryText {
  std::string sql;
  std::vector<std::string> names;  // result column names
  std::vector<bool> dates;         // per result column: typed DATE
  std::vector<int> types;          // per result column: the translator's type of it (internal)
  bool complete = true;            // false when a * could not be expanded (counts unknown)
};

class Emitter {
 public:
  Emitter(Catalog& catalog, std::vector<std::string>& binds);
  QueryText EmitQuery(const Query& q);
  std::string EmitDml(const Dml& d);
  // Expression outside any FROM scope (DDL defaults, view bodies go through EmitQuery).
  std::string EmitStandaloneExpr(const Expr& e);

  struct Impl;

 private:
  Catalog& catalog_;
  std::vector<std::string>& binds_;
};

}  // namespace orv::db::sql
