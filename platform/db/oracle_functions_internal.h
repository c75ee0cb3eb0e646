#pragma once
// Shared by the oracle_functions*.cpp files only (defined in oracle_functions_args.cpp, the
// groups registered by their own files): how an Oracle function reads its SQLite
// arguments (with Oracle's Null and conversion rules) and writes its result or error.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/connection_state.h"
#include "platform/db/oracle_format.h"

namespace orv::db::fn {

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// A C++ exception must not cross into SQLite: anything thrown becomes SQLite's out-of-memory.
template <Fn F>
void Safe(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  try {
    F(ctx, argc, argv);
  } catch (...) {
    sqlite3_result_error_nomem(ctx);
  }
}

struct Def {
  const char* name;
  int args;   // -1 where Oracle has optional arguments
  Fn fn;
  // Registered as deterministic: the result depends on the arguments only and no argument can
  // make it fail. SQLite evaluates a deterministic call with constant arguments once, up front,
  // even inside a CASE branch that is not taken, so a function that can raise an Oracle error
  // must not be deterministic.
  bool pure;
};

// Registers `defs` on `db` with `state` as their user data.
void Define(sqlite3* db, ConnectionState* state, const Def* defs, std::size_t count);

template <std::size_t N>
void Define(sqlite3* db, ConnectionState* state, const Def (&defs)[N]) {
  Define(db, state, defs, N);
}

ConnectionState& State(sqlite3_context* ctx);
NumberSymbols Symbols(sqlite3_context* ctx);
// The session's clock (SYSDATE), for the fields TO_DATE leaves out.
double Now(sqlite3_context* ctx);

// Oracle's Null: SQL NULL or an empty text.
bool IsNull(sqlite3_value* v);
bool AnyNull(int argc, sqlite3_value** argv);
bool IsNumber(sqlite3_value* v);  // INTEGER or REAL
bool IsText(sqlite3_value* v);    // TEXT (non-empty)
// The bytes of a text or BLOB argument.
std::string_view Bytes(sqlite3_value* v);

// The argument (not Null) as a number: numbers as they are, texts read with the session's decimal
// character. On failure the error (ORA-01722) is set on ctx and nullopt returned.
std::optional<double> Number(sqlite3_context* ctx, sqlite3_value* v);
// A count or position argument: the number truncated toward zero, clamped to +-2^53.
std::optional<std::int64_t> Whole(sqlite3_context* ctx, sqlite3_value* v);
// The argument (not Null) as a date: numbers are day numbers, texts are read in the session's
// date format. On failure the error is set on ctx and nullopt returned.
std::optional<double> Date(sqlite3_context* ctx, sqlite3_value* v);
// The argument as Oracle's implicit conversion to text writes it: numbers as NumberToText with
// `decimal`, texts and BLOBs as their bytes, Null empty.
std::string Text(sqlite3_value* v, char decimal);
std::string Text(sqlite3_context* ctx, sqlite3_value* v);

// Results. A text result that is empty is Null; a number that is whole and exact is an INTEGER,
// a non-finite one is ORA-01426; a date is a REAL day number, checked for range.
void ResultText(sqlite3_context* ctx, std::string_view s);
void ResultNumber(sqlite3_context* ctx, double v);
void ResultDate(sqlite3_context* ctx, double days);
void ResultValue(sqlite3_context* ctx, sqlite3_value* v);
void Error(sqlite3_context* ctx, std::string_view message);

// The groups of functions, one per source file.
void RegisterTextFunctions(sqlite3* db, ConnectionState* state);
void RegisterNumberFunctions(sqlite3* db, ConnectionState* state);
void RegisterDateFunctions(sqlite3* db, ConnectionState* state);
void RegisterAggregateFunctions(sqlite3* db, ConnectionState* state);

}  // namespace orv::db::fn
