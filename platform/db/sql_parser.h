#pragma once
// Recursive-descent parser of the system's Oracle SQL (queries and DML). Internal to the engine.
// Throws DbError with Oracle's syntax error codes; never crashes on malformed text.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/db/lexer.h"
#include "platform/db/sql_ast.h"
#include "platform/db/translator.h"

namespace orv::db::sql {

class Parser {
 public:
  // `tokens` without comments, ending with End.
  Parser(std::string_view source, std::vector<Token> tokens, Catalog& catalog);

  QueryP ParseQueryStatement();  // a whole statement: query then end of text
  Dml ParseDmlStatement();       // INSERT / UPDATE / DELETE / MERGE then end of text
  const Token& Peek(std::size_t ahead = 0) const;

 private:
  QueryP ParseQuery();
  std::unique_ptr<Select> ParseSelectMember();
  void ParseSelectBody(Select& s);
  void ParseFrom(std::vector<TableRef>& from);
  TableRef ParseTableRef();
  std::string ParseTableName(std::string* bare);
  std::vector<OrderItem> ParseOrderBy();
  ExprP ParseExpr();
  ExprP ParseChain(std::string_view keyword, ExprP (Parser::*operand)());
  ExprP ParseOperators(std::initializer_list<std::string_view> ops, ExprP (Parser::*operand)());
  ExprP ParseOr();
  ExprP ParseAnd();
  ExprP ParseNot();
  ExprP ParseComparison();
  ExprP ParseAdditive();
  ExprP ParseMultiplicative();
  ExprP ParseUnary();
  ExprP ParsePrimary();
  ExprP ParseNameExpr();
  ExprP ParseFunctionArgs(ExprP fn);
  std::unique_ptr<Window> ParseOver();
  std::vector<ExprP> ParseExprList();
  std::vector<std::string> ParseColumnList();
  std::string ParseIdentifier();
  bool ParseAlias(std::string& alias, bool& quoted, bool allow_as);
  void EndOfStatement();

  bool AcceptKw(std::string_view kw);
  bool AcceptOp(std::string_view op);
  bool AcceptSpecialForm(std::string_view kw);
  void ExpectKw(std::string_view kw);
  void ExpectOp(std::string_view op);
  [[noreturn]] void Fail(int code, const std::string& text) const;
  const Token& Next();
  std::string SourceOf(std::size_t from_token, std::size_t to_token) const;

  std::string_view src_;
  std::vector<Token> t_;
  std::size_t p_ = 0;
  Catalog& catalog_;
  int depth_ = 0;
};

// True for words that end an expression or cannot be an alias.
bool IsReservedWord(const Token& t);

}  // namespace orv::db::sql
