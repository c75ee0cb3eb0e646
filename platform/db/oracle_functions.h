#pragma once
// Oracle's built-in SQL functions as SQLite functions (NVL, DECODE, TO_CHAR, TRUNC, SUBSTR, ...),
// each with Oracle's rule for Nulls, empty strings and conversions, plus the engine's internal
// operators that the translator emits (ORV_CONCAT for ||, ORV_DIV for /, conversions).

struct sqlite3;

namespace orv::db {

struct ConnectionState;

void RegisterOracleFunctions(sqlite3* db, ConnectionState* state);

}  // namespace orv::db
