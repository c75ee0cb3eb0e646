#pragma once
// Writes the parsed Oracle statement as SQLite or PostgreSQL SQL: (+) joins into LEFT JOINs,
// ROWNUM limits into LIMIT, Nulls ordered as Oracle orders them, and implicit conversions made
// explicit where the database would not make them. On SQLite schema-qualified names map to one
// table and Oracle's operators and pseudo-columns become the engine's functions; on PostgreSQL
// (sql_emitter_pg.cpp) names are the server's schemas and tables, and what Oracle does that the
// server does not is the server's ORV schema. Internal to the engine.

#include <optional>
#include <string>
#include <vector>

#include "platform/db/sql_ast.h"
#include "platform/db/translator.h"

namespace orv::db::sql {

// The translator's type of an expression.
enum class Ty { Unknown, Number, Text, Date };

struct QueryText {
  std::string sql;
  std::vector<std::string> names;  // result column names
  std::vector<bool> dates;         // per result column: typed DATE
  std::vector<int> types;          // per result column: the translator's type of it (internal)
  bool complete = true;            // false when a * could not be expanded (counts unknown)
};

class Emitter {
 public:
  Emitter(Catalog& catalog, std::vector<std::string>& binds, Dialect dialect = Dialect::Sqlite);
  QueryText EmitQuery(const Query& q);
  std::string EmitDml(const Dml& d);
  // Expression outside any FROM scope (DDL defaults, view bodies go through EmitQuery).
  std::string EmitStandaloneExpr(const Expr& e);
  // The mapped name of a table a statement names ("PEDIDO" -> "TORVA_VEN.PEDIDO").
  std::string ResolveTable(const std::string& name);

  struct Impl;

 private:
  Catalog& catalog_;
  std::vector<std::string>& binds_;
  Dialect dialect_;
};

// How PostgreSQL spells what differs (sql_emitter_pg.cpp). Arguments are the SQL text of the
// operands as the emitter wrote them, with the translator's types.
namespace pg {
std::string Bind(std::size_t n);                          // $n
// "TORVA_VEN"."PEDIDO"; "R"; a global temporary table is the session's own copy
std::string Table(const std::string& mapped, bool temporary);
std::string Routine(const std::string& qualified);        // "TORVA_VEN"."PKG_PEDIDO.CANCELAR"
std::string AsNumber(const std::string& v);               // implicit conversions
std::string AsDate(const std::string& v);
std::string AsText(const std::string& v, Ty t);           // a value as Oracle writes it in a text
// A value of type `from` converted to `to` as Oracle converts implicitly (as it is when either
// is unknown and `from` is known).
std::string Convert(const std::string& v, Ty from, Ty to);
// An Oracle function of the emitter's list; nullopt for one the server has as Oracle has it.
std::optional<std::string> Function(const std::string& name, const std::vector<std::string>& args,
                                    const std::vector<Ty>& types, bool distinct, bool star);
std::string Arithmetic(const std::string& op, const std::string& a, Ty ta, const std::string& b, Ty tb);
std::string Negate(const std::string& v, Ty t);
std::string Concat(const std::string& a, const std::string& b);
std::string Cast(const std::string& type, const std::string& v, Ty t);
std::string Extract(const std::string& field, const std::string& v);
std::string Trim(const std::string& mode, const std::string* chars, const std::string& v, Ty t);
std::string Pseudo(const std::string& name, const std::string& sequence);
std::string RownumLimit(const std::string& bind, const std::string& op);
// A value written into a column of declared type `name`(size...), `path` "S.T.C" for errors.
std::string Store(const std::string& value, Ty value_type, const std::string& name, const std::vector<long long>& size,
                  const std::string& path);
}  // namespace pg

}  // namespace orv::db::sql
