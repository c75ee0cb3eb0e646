#pragma once
// Stored routines of the database (package procedures and functions, table functions), as the
// database side registers them on a connection and as any copy of the engine calls them. Only
// SQL crosses between the two: each routine is a SQLite function on the connection, so a
// library's own engine build can call what the host's build registered.
//
// Protocol on the connection (all names upper case, fully qualified: "TORVA.PKG_TORVA.GET_EMPRESA"):
//   "<NAME>"(in args...)        callable from SQL; returns the function's value (Null for a
//                               procedure). Used by SQL text and by expressions in blocks.
//   "<NAME>#CALL"(args...)      every parameter in declared order (Null for OUT ones); returns a
//                               blob with the return value and the final value of every parameter.
//   ORV_DESCRIBE('<NAME>')      the signature as text, Null when there is no such routine.
//   "<NAME>"(args) in FROM      table functions: an eponymous virtual table with the arguments as
//                               hidden columns, so `TABLE(pkg.fn(x))` becomes `"<NAME>"(x)`.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/params.h"
#include "platform/db/value.h"

struct sqlite3;

namespace orv::db {

class Session;

struct RoutineParam {
  std::string name;  // upper case, as declared ("P_PEDIDO")
  ParamDir mode = ParamDir::In;
  std::string type;  // "NUMBER", "VARCHAR2", "DATE", "BOOLEAN", "BLOB"
  bool has_default = false;
  Value default_value;
};

struct RoutineSignature {
  std::string name;  // qualified, upper case
  bool is_function = false;
  std::string return_type;
  std::vector<RoutineParam> params;
  // Running it may change the database (the session's own values and temporary tables do not
  // count): a block that calls it takes the write lock before it starts.
  bool writes = true;
};

// What a routine body sees: the arguments in declared order, already converted to the declared
// types as Oracle converts implicitly (OUT ones start Null and are written by the body; changes
// to IN ones stay inside), the result slot, and a session on the same connection for its own
// SQL. Bodies send their statements with Origin::Nested, so that the trace shows only the
// client's. Routines may call routines (through SQL or CallRoutine).
struct RoutineCall {
  std::vector<Value>& args;
  Value result;
  Session& session;
};

using RoutineBody = std::function<void(RoutineCall&)>;

struct Routine {
  RoutineSignature signature;
  RoutineBody body;  // throws DbError for ORA errors (RAISE_APPLICATION_ERROR -> 20000..20999)
};

// Table function: called with its arguments (left-out trailing ones are Null), returns rows of
// `columns` values each. Arguments may be columns of other tables in the same FROM.
struct TableFunction {
  std::string name;                        // qualified, upper case
  std::vector<std::string> columns;        // result columns, upper case
  std::vector<std::string> column_types;   // declared types, same length (DATE types the column)
  int arg_count = 0;
  std::function<std::vector<std::vector<Value>>(Session&, const std::vector<Value>&)> body;
};

// Database side: registers routines and table functions on a connection; a later call on the
// same connection adds to (or replaces by name) what is there. The registry lives as long as
// the connection. Names are matched without regard to case (stored upper case). A call from
// SQL may leave out trailing parameters that have a default; a body's DbError reaches the
// caller with its ORA code and text.
void RegisterRoutines(sqlite3* db, std::vector<Routine> routines, std::vector<TableFunction> tables);

// Caller side (any engine copy): the signature of a routine registered on `db`, or nullopt.
std::optional<RoutineSignature> DescribeRoutine(sqlite3* db, std::string_view qualified_name);

// Calls a routine with every parameter in declared order; returns the routine's value and writes
// the final values of OUT and IN OUT parameters back into `args`. Throws DbError.
Value CallRoutine(sqlite3* db, std::string_view qualified_name, std::vector<Value>& args);

}  // namespace orv::db
