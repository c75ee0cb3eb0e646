#pragma once
// The parsed form of the system's Oracle SQL statements, as far as the translator needs it.
// Internal to the engine.

#include <memory>
#include <string>
#include <vector>

namespace orv::db::sql {

// SQLite text of an identifier ("x" with inner quotes doubled) and of a string literal.
std::string QuoteIdentifier(const std::string& id);
std::string QuoteLiteral(const std::string& s);

struct Expr;
struct Query;
using ExprP = std::unique_ptr<Expr>;
using QueryP = std::unique_ptr<Query>;

struct OrderItem {
  ExprP e;
  bool desc = false;
  int nulls = 0;  // 0 Oracle's default, 1 NULLS FIRST, 2 NULLS LAST
};

struct Window {
  std::vector<ExprP> partition;
  std::vector<OrderItem> order;
  std::string frame;  // ROWS/RANGE clause, emitted as written
};

struct Expr {
  enum class K {
    Number, String, Null, Bind,
    Column,      // parts: [schema.]table.column or column; outer_join marks (+)
    Star,        // parts: qualifier parts, empty for *
    Func,        // name: qualified or plain; args; distinct; star (COUNT(*)); over
    Unary,       // op: "-", "+", "NOT", "PRIOR"
    Binary,      // op: + - * / || = <> < > <= >= AND OR
    Between,     // args: e, low, high; negated
    In,          // args: e, then list items; or sub; negated
    Like,        // args: e, pattern, [escape]; negated
    IsNull,      // args: e; negated
    Exists,      // sub
    Case,        // args: [operand], when1, then1, ..., [else]; has_operand, has_else
    Subquery,    // sub
    List,        // args: (a, b, ...) row value / parenthesised expression (one item)
    Cast,        // args: e; type text
    Extract,     // name: field; args: e
    Trim,        // name: L/T/B; args: [char], e
    Pseudo,      // name: SYSDATE, USER, UID, ROWNUM, NEXTVAL, CURRVAL (text: sequence)
  };
  K kind;
  std::string text;                // literal text, bind name, operator, type, sequence
  std::string name;                // function name, pseudo-column
  std::vector<std::string> parts;  // column and star qualifiers, upper-cased unless quoted
  std::vector<bool> quoted;        // per part
  std::vector<ExprP> args;
  QueryP sub;
  std::unique_ptr<Window> over;
  bool distinct = false;
  bool star = false;
  bool negated = false;
  bool outer_join = false;
  bool has_operand = false;
  bool has_else = false;
  bool parens_call = false;        // function written with parentheses
  std::string source;              // original text (result column names)
  explicit Expr(K k) : kind(k) {}
};

struct SelectItem {
  ExprP e;
  std::string alias;
  bool alias_quoted = false;
};

struct TableRef {
  enum class K { Table, Subquery, Function } kind = K::Table;
  std::string name;    // mapped table name, or function's mapped name
  QueryP sub;
  std::vector<ExprP> args;  // table function arguments
  std::string alias;   // as written (upper unless quoted); empty when none
  // Join to the tables before it: "," (comma), "JOIN", "LEFT JOIN", "RIGHT JOIN", "FULL JOIN",
  // "CROSS JOIN", "NATURAL JOIN".
  std::string join = ",";
  ExprP on;
  std::vector<std::string> using_cols;
};

struct Select {
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<TableRef> from;
  ExprP where;
  std::vector<ExprP> group_by;
  ExprP having;
};

struct Cte {
  std::string name;
  std::vector<std::string> columns;
  QueryP q;
};

// FOR UPDATE of a query: the tables (their qualifiers as written; empty for every table) and
// NOWAIT or SKIP LOCKED ("" waits up to the session's lock timeout).
struct ForUpdate {
  std::vector<std::string> of;
  std::string wait;
};

struct Query {
  std::vector<Cte> with;
  std::unique_ptr<ForUpdate> for_update;
  Select first;
  // Compound members: operator ("UNION", "UNION ALL", "MINUS", "INTERSECT") and member.
  std::vector<std::pair<std::string, std::unique_ptr<Select>>> rest;
  std::vector<OrderItem> order;
};

struct Assignment {
  std::vector<std::string> columns;  // one, or several for (a, b) = (SELECT ...)
  ExprP value;
};

struct Dml {
  enum class K { Insert, Update, Delete, Merge } kind = K::Insert;
  TableRef target;
  std::vector<std::string> columns;          // INSERT column list
  std::vector<std::vector<ExprP>> values;    // INSERT VALUES rows
  QueryP source;                             // INSERT ... SELECT; MERGE USING (query)
  TableRef merge_source;                     // MERGE USING table or query
  std::vector<Assignment> set;               // UPDATE SET; MERGE WHEN MATCHED
  ExprP where;                               // UPDATE/DELETE; MERGE ON
  std::vector<std::string> merge_insert_cols;
  std::vector<ExprP> merge_insert_values;
  bool merge_matched = false, merge_not_matched = false;
};

}  // namespace orv::db::sql
