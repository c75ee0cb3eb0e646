#pragma once
// The parsed form of an anonymous PL/SQL block. Internal to the engine: the parser builds it
// once per block text, the interpreter walks it. Names are resolved while parsing, so every
// reference to a variable is a slot number and every SQL text already carries binds in place
// of the PL/SQL names it uses.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/routines.h"
#include "platform/db/value.h"

namespace orv::db::plsql {

// A declared PL/SQL type, as far as assignment converts and checks values.
struct TypeSpec {
  enum class K { Any, Number, Integer, Text, Char, Date, Boolean, Blob, Record };
  K kind = K::Any;
  int length = 0;     // Text/Char: maximum characters; 0 unlimited
  int precision = 0;  // Number: significant digits; 0 unconstrained
  int scale = 0;      // Number: decimals kept, when has_scale
  bool has_scale = false;
};

// A value the block reads (and, for Var/Field/Bind, may write).
struct Ref {
  enum class K { Var, Field, Bind, SqlFound, SqlNotFound, SqlRowCount, SqlIsOpen, SqlCode, SqlErrm };
  K kind = K::Var;
  int slot = -1;     // Var, Field
  std::string name;  // Field: upper-case field name; Bind: bind name
  bool boolean() const { return kind == K::SqlFound || kind == K::SqlNotFound || kind == K::SqlIsOpen; }
};

// Oracle SQL text in which the block's variables became binds (:ORV_1, ...).
struct SqlText {
  std::string text;
  std::vector<std::pair<std::string, Ref>> refs;  // bind name -> the PL/SQL value it carries
  std::vector<std::string> binds;                 // the block's own binds the text uses
  // Where each bind stands in `text` as a plain operand, so that one holding a date can be
  // typed there (binds carry no type of their own).
  struct Place {
    std::size_t pos = 0, len = 0;
    std::string bind;
  };
  std::vector<Place> places;
};

// How an expression is asked of the database: as a value, or as a condition (1 true, 0 false,
// Null unknown).
inline std::string ValueQuery(const std::string& expr) { return "SELECT " + expr + " FROM DUAL"; }
inline std::string ConditionQuery(const std::string& expr) {
  return "SELECT CASE WHEN " + expr + " THEN 1 WHEN NOT (" + expr + ") THEN 0 END FROM DUAL";
}

struct CallSpec;

// An expression evaluated in C++ when it is simple (literals, variables, attributes, Boolean
// logic, comparisons and arithmetic of numbers); everything else goes to the database.
struct Node {
  enum class K { Literal, Ref, Not, And, Or, IsNull, Compare, Arith, Concat };
  K kind = K::Literal;
  Value literal;
  Ref ref;
  bool boolean = false;  // the node yields a PL/SQL Boolean (held as 1/0/Null)
  bool negated = false;  // IS NOT NULL
  std::string op;        // Compare: = <> < > <= >=; Arith: + - *
  std::vector<std::unique_ptr<Node>> kids;
};

struct Expr {
  std::unique_ptr<Node> fast;      // set when the text is simple enough for C++
  std::unique_ptr<CallSpec> call;  // set when the whole text calls a stored function
  SqlText sql;                     // the expression itself, as SQL
  std::string value_query;         // SELECT <expr> FROM DUAL
  std::string cond_query;          // SELECT CASE WHEN <expr> THEN 1 WHEN NOT (<expr>) THEN 0 END ...
  bool condition = false;          // evaluated as a Boolean
  std::size_t pos = 0;             // source offset, for messages
};
using ExprP = std::unique_ptr<Expr>;

// An assignable place: a variable, a record field or a bind of the block.
struct Target {
  Ref ref;
  TypeSpec type;
};

struct CallArg {
  std::string name;  // upper case for `name => value`; empty when positional
  ExprP value;
  std::optional<Target> target;  // when the argument can receive an OUT value
  std::size_t pos = 0;
};

struct CallSpec {
  enum class Builtin { None, RaiseApplicationError, Output };
  Builtin builtin = Builtin::None;
  std::string name;  // as written, upper case
  RoutineSignature sig;
  std::vector<CallArg> args;
  std::vector<int> arg_of_param;  // per declared parameter: index into args, -1 for its default
  std::size_t pos = 0;
};

struct Stmt;
using StmtP = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtP>;

struct VarDecl {
  int slot = -1;
  ExprP init;  // may be null
  std::size_t pos = 0;
};

struct Handler {
  std::vector<int> codes;     // predefined exceptions and EXCEPTION_INIT codes
  std::vector<int> user_ids;  // exceptions declared without a code
  bool others = false;
  StmtList body;
};

struct Block {
  std::string label;
  std::vector<VarDecl> vars;
  StmtList body;
  std::vector<Handler> handlers;
};

struct Stmt {
  enum class K {
    Null, Assign, If, Loop, While, ForRange, ForQuery, Exit, Continue, Block, SelectInto, Dml,
    Commit, Rollback, Raise, Call, Return,
  };
  K kind = K::Null;
  std::size_t pos = 0;
  std::string label;               // loops; EXIT / CONTINUE target
  Target target;                   // Assign
  ExprP value;                     // Assign
  std::vector<ExprP> conds;        // If: IF and ELSIF conditions; While, Exit, Continue: [0]
  std::vector<StmtList> branches;  // If: one per condition
  StmtList body;                   // If: ELSE part; loops: the body
  ExprP lo, hi;                    // ForRange
  bool reverse = false;
  int slot = -1;                   // ForRange index, ForQuery record
  SqlText sql;                     // ForQuery, SelectInto, Dml
  std::vector<Target> into;        // SelectInto
  std::unique_ptr<Block> block;    // Block
  int raise_code = 0;              // Raise: the exception's code, or
  int raise_user = 0;              //        its declaration; both 0 re-raises
  std::unique_ptr<CallSpec> call;  // Call
};

struct SlotInfo {
  std::string name;
  TypeSpec type;
  bool not_null = false;
};

struct ExceptionInfo {
  std::string name;
  int code = 0;  // from PRAGMA EXCEPTION_INIT (positive: 20001 for -20001); 0 none
};

struct Program {
  std::unique_ptr<Block> top;
  std::vector<SlotInfo> slots;
  std::vector<ExceptionInfo> exceptions;  // user_id n is exceptions[n - 1]
};

}  // namespace orv::db::plsql
