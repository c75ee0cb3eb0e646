#pragma once
// Parser of anonymous PL/SQL blocks into plsql::Program. Internal to the engine. It resolves
// names while it parses: variables to slots, procedure calls to the routines registered on the
// connection (Oracle resolves them when the block compiles, so an unknown routine fails the
// whole block before anything runs). Throws DbError ORA-06550 with a PLS- message for text
// that is not a block it understands; never crashes on malformed text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/plsql_ast.h"

namespace orv::db::plsql {

// What the parser asks the database.
class Resolver {
 public:
  virtual ~Resolver() = default;
  // The routine a call names (`name` upper case, as written: one to three parts), with its
  // qualified name in `name`; nullopt when there is none.
  virtual std::optional<RoutineSignature> Routine(const std::string& name) = 0;
  // Column names (upper case) of a table named as in the SQL text ("TORVA_VEN.PEDIDO"); empty
  // when unknown. Used so that a column wins over a variable of the same name, as in Oracle.
  virtual std::vector<std::string> Columns(const std::string& table) = 0;
  // The declared type of a column ("VARCHAR2(20)"), for `%TYPE`; nullopt when unknown.
  virtual std::optional<std::string> ColumnType(const std::string& table, const std::string& column) = 0;
};

Program ParseBlock(std::string_view text, Resolver& resolver);

// "line L, column C:" of a byte offset, as Oracle's compile messages start.
std::string LineColumn(std::string_view text, std::size_t offset);

}  // namespace orv::db::plsql
