#pragma once
// Turns one statement of the system's Oracle SQL into the SQL of the backend's database: SQLite
// or PostgreSQL (Dialect), from the same parse. A real tokenizer, clause splitter and expression
// parser do it; no pattern rewrites. Everything Oracle-specific about statement text lives here;
// the Oracle functions themselves are SQLite functions registered on the connection, or
// functions of the server's ORV schema (PostgreSQL built-ins where those agree).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::db {

enum class Dialect { Sqlite, Postgres };

enum class StmtKind {
  Query,        // SELECT / WITH: rows come back
  Dml,          // INSERT, UPDATE, DELETE, MERGE
  Ddl,          // CREATE / DROP / ALTER in Oracle syntax (reference database)
  Block,        // BEGIN ... END; / DECLARE ...: the PL/SQL interpreter runs it
  Noop,         // only comments and blanks (update objects with no statement), GRANT
  Transaction,  // COMMIT / ROLLBACK sent as SQL
  SetRole,      // SET ROLE name IDENTIFIED BY secret / SET ROLE NONE: `name`, `secret`
  CreateUser,   // CREATE USER name IDENTIFIED BY secret: `name`, `secret`
};

// What the translator needs to know of the database: which names are tables or views, and the
// declared type of their columns (to type expressions and convert binds the way Oracle does).
class Catalog {
 public:
  virtual ~Catalog() = default;
  // `table` is the mapped name ("TORVA_VEN.PEDIDO", upper case).
  virtual bool HasTable(const std::string& table) = 0;
  // Declared type, upper case ("NUMBER", "DATE", "VARCHAR2"); nullopt when unknown.
  virtual std::optional<std::string> ColumnType(const std::string& table, const std::string& column) = 0;
  // Column names in declared order (for `*` expansion); empty when the table is unknown.
  virtual std::vector<std::string> Columns(const std::string& table) = 0;
  // True for a global temporary table (a session's own key list, small by nature).
  virtual bool IsTemporary(const std::string& table) { return false; }
  // The declared types of a stored routine's parameters in order ("NUMBER", "VARCHAR2",
  // "DATE"); empty when unknown. A server takes a routine's arguments only as those types.
  virtual std::vector<std::string> RoutineParameters(const std::string& qualified) { return {}; }
};

struct Translation {
  StmtKind kind = StmtKind::Noop;
  std::string sql;                  // SQLite text; for Ddl possibly several statements
  std::vector<std::string> binds;   // distinct bind names; ?1 is binds[0]
  std::vector<bool> date_columns;   // per select-list item: typed as DATE by inference
  std::vector<std::string> names;   // per select-list item: the column's name (when complete)
  bool commit = true;               // Transaction: COMMIT (true) or ROLLBACK
  std::string trace_text;           // what the trace records instead of the text (secrets hidden)
  bool owner_only = false;          // schema statements: only the schema owner may send them
  bool draws_sequence = false;      // a query that draws a sequence writes (NEXTVAL)
  // A query FOR UPDATE on the embedded engine takes the write lock as a writer does, at once
  // or not at all with NOWAIT (a server locks the rows itself).
  bool locks_rows = false, nowait = false;
  std::string name, secret;         // SetRole, CreateUser
  // UPDATE: its table (mapped name) and the columns it sets, which Oracle's errors name.
  std::string updated_table;
  std::vector<std::string> updated_columns;
};

// Throws DbError with an Oracle code for text that is not a statement the engine understands.
Translation Translate(std::string_view oracle_sql, Catalog& catalog, Dialect dialect = Dialect::Sqlite);

// The system's schemas, whose objects live in the database: the one list every part of the
// engine and of the database side reads.
inline constexpr const char* kSchemaNames[] = {"TORVA",     "TORVA_VEN", "TORVA_FIN", "TORVA_FIS",
                                               "TORVA_MAT", "TORVA_PCP", "TORVA_RH",  "TORVA_NFE",
                                               "TORVA_FRO", "TORVA_PEC", "SYS"};
bool IsSchemaName(std::string_view name);

// The single SQLite table name of schema.object: "TORVA_VEN.PEDIDO".
std::string MappedName(std::string_view schema, std::string_view object);

}  // namespace orv::db
