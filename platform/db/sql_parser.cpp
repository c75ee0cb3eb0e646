#include "platform/db/sql_parser.h"

#include <algorithm>
#include <functional>

#include "platform/db/errors.h"

namespace orv::db::sql {
namespace {

// Deeper than the engine goes (its stack is not Oracle's).
constexpr const char* kTooDeep = "unimplemented feature (expression too deeply nested)";

// Bounds the height of the parsed tree (nesting plus the length of operator chains, which
// parse as left-deep trees), so that the recursive emitter cannot exhaust the stack.
constexpr int kMaxDepth = 400;

const char* const kReserved[] = {
    "FROM",   "WHERE",   "GROUP",   "HAVING", "ORDER",  "UNION",   "MINUS",     "INTERSECT", "EXCEPT",
    "CONNECT", "START",  "JOIN",    "LEFT",   "RIGHT",  "FULL",    "INNER",     "CROSS",     "NATURAL",
    "ON",     "USING",   "AND",     "OR",     "NOT",    "THEN",    "ELSE",      "END",       "WHEN",
    "AS",     "IS",      "IN",      "LIKE",   "BETWEEN", "SELECT", "INTO",      "VALUES",    "SET",
    "FOR",    "WITH",    "ASC",     "DESC",   "NULLS",  "ESCAPE",  "RETURNING", "OVER",      "PARTITION",
    "BY",     "DISTINCT", "ALL",    "CASE",   "NULL",   "PRIOR",   "OUTER",     "UNIQUE",    "LIMIT",
    "EXISTS", "MERGE",   "MATCHED", "ROWS",   "RANGE",
};

struct DepthGuard {
  int& d;
  explicit DepthGuard(int& depth, const std::function<void()>& fail) : d(depth) {
    if (++d > kMaxDepth) fail();
  }
  ~DepthGuard() { --d; }
};

// Each further operand of a chain (a AND b AND c ...) deepens the tree by one.
struct ChainGuard {
  int& d;
  int added = 0;
  explicit ChainGuard(int& depth) : d(depth) {}
  bool Grow() {
    ++added;
    return ++d <= kMaxDepth;
  }
  ~ChainGuard() { d -= added; }
};

}  // namespace

bool IsReservedWord(const Token& t) {
  if (t.kind != Tok::Ident) return false;
  for (const char* w : kReserved)
    if (t.is_kw(w)) return true;
  return false;
}

Parser::Parser(std::string_view source, std::vector<Token> tokens, Catalog& catalog)
    : src_(source), t_(std::move(tokens)), catalog_(catalog) {
  if (t_.empty() || !t_.back().is(Tok::End)) {
    Token e;
    e.kind = Tok::End;
    e.begin = e.end = source.size();
    t_.push_back(e);
  }
}

const Token& Parser::Peek(std::size_t ahead) const {
  const std::size_t i = std::min(p_ + ahead, t_.size() - 1);
  return t_[i];
}

const Token& Parser::Next() {
  const Token& t = t_[p_];
  if (p_ + 1 < t_.size()) ++p_;
  return t;
}

void Parser::Fail(int code, const std::string& text) const { throw DbError(code, text); }

bool Parser::AcceptKw(std::string_view kw) {
  if (Peek().is_kw(kw)) {
    Next();
    return true;
  }
  return false;
}

// A keyword followed by "(" opens a special form (EXISTS, CAST, EXTRACT, TRIM): both are taken.
bool Parser::AcceptSpecialForm(std::string_view kw) {
  if (!Peek().is_kw(kw) || !Peek(1).is_op("(")) return false;
  Next();
  Next();
  return true;
}

bool Parser::AcceptOp(std::string_view op) {
  if (Peek().is_op(op)) {
    Next();
    return true;
  }
  return false;
}

void Parser::ExpectKw(std::string_view kw) {
  if (!AcceptKw(kw)) {
    if (kw == "FROM") Fail(923, "FROM keyword not found where expected");
    Fail(ora::kSqlNotEnded, "SQL command not properly ended");
  }
}

void Parser::ExpectOp(std::string_view op) {
  if (!AcceptOp(op)) {
    if (op == ")") Fail(907, "missing right parenthesis");
    if (op == "(") Fail(906, "missing left parenthesis");
    if (op == ",") Fail(917, "missing comma");
    Fail(ora::kSqlNotEnded, "SQL command not properly ended");
  }
}

std::string Parser::SourceOf(std::size_t from, std::size_t to) const {
  if (from >= to || to > t_.size()) return {};
  return std::string(src_.substr(t_[from].begin, t_[to - 1].end - t_[from].begin));
}

void Parser::EndOfStatement() {
  AcceptOp(";");
  if (!Peek().is(Tok::End)) {
    if (Peek().is(Tok::Error)) Fail(1756, "quoted string not properly terminated");
    Fail(ora::kSqlNotEnded, "SQL command not properly ended");
  }
}

std::string Parser::ParseIdentifier() {
  const Token& t = Peek();
  if (t.is(Tok::Ident)) {
    Next();
    return UpperAscii(t.text);
  }
  if (t.is(Tok::QuotedIdent)) {
    Next();
    return t.text;
  }
  Fail(ora::kInvalidIdentifier, "invalid identifier");
}

std::vector<std::string> Parser::ParseColumnList() {
  std::vector<std::string> cols;
  ExpectOp("(");
  do {
    cols.push_back(ParseIdentifier());
    // t.col in column lists: keep the column only.
    while (AcceptOp(".")) cols.back() = ParseIdentifier();
  } while (AcceptOp(","));
  ExpectOp(")");
  return cols;
}

bool Parser::ParseAlias(std::string& alias, bool& quoted, bool allow_as) {
  const bool had_as = allow_as && AcceptKw("AS");
  const Token& t = Peek();
  if (t.is(Tok::QuotedIdent)) {
    alias = t.text;
    quoted = true;
    Next();
    return true;
  }
  if (t.is(Tok::Ident) && !IsReservedWord(t)) {
    alias = UpperAscii(t.text);
    quoted = false;
    Next();
    return true;
  }
  if (had_as) Fail(ora::kInvalidIdentifier, "invalid identifier");
  return false;
}

QueryP Parser::ParseQueryStatement() {
  QueryP q = ParseQuery();
  // FOR UPDATE [OF [t.]column, ...] [NOWAIT | WAIT n | SKIP LOCKED]
  if (AcceptKw("FOR")) {
    ExpectKw("UPDATE");
    q->for_update = std::make_unique<ForUpdate>();
    if (AcceptKw("OF")) {
      do {
        std::vector<std::string> parts{ParseIdentifier()};
        while (AcceptOp(".")) parts.push_back(ParseIdentifier());
        q->for_update->of.push_back(parts.size() > 1 ? parts[parts.size() - 2] : "");
      } while (AcceptOp(","));
    }
    if (AcceptKw("NOWAIT")) {
      q->for_update->wait = "NOWAIT";
    } else if (AcceptKw("WAIT")) {
      if (!Peek().is(Tok::Number)) Fail(ora::kMissingExpression, "missing expression");
      Next();
    } else if (AcceptKw("SKIP")) {
      ExpectKw("LOCKED");
      q->for_update->wait = "SKIP LOCKED";
    }
  }
  EndOfStatement();
  return q;
}

QueryP Parser::ParseQuery() {
  DepthGuard g(depth_, [this] { Fail(ora::kUnimplemented, "unimplemented feature (statement too deeply nested)"); });
  auto q = std::make_unique<Query>();
  if (AcceptKw("WITH")) {
    do {
      Cte c;
      c.name = ParseIdentifier();
      if (Peek().is_op("(")) c.columns = ParseColumnList();
      ExpectKw("AS");
      ExpectOp("(");
      c.q = ParseQuery();
      ExpectOp(")");
      q->with.push_back(std::move(c));
    } while (AcceptOp(","));
  }
  std::unique_ptr<Select> first = ParseSelectMember();
  q->first = std::move(*first);
  for (;;) {
    std::string op;
    if (AcceptKw("UNION")) op = AcceptKw("ALL") ? "UNION ALL" : "UNION";
    else if (AcceptKw("MINUS") || AcceptKw("EXCEPT")) op = "MINUS";
    else if (AcceptKw("INTERSECT")) op = "INTERSECT";
    else break;
    q->rest.emplace_back(op, ParseSelectMember());
  }
  if (Peek().is_kw("ORDER")) q->order = ParseOrderBy();
  return q;
}

std::unique_ptr<Select> Parser::ParseSelectMember() {
  if (AcceptOp("(")) {
    QueryP inner = ParseQuery();
    ExpectOp(")");
    if (!inner->rest.empty() || !inner->order.empty() || !inner->with.empty())
      Fail(ora::kSqlNotEnded, "SQL command not properly ended");
    return std::make_unique<Select>(std::move(inner->first));
  }
  auto s = std::make_unique<Select>();
  if (!AcceptKw("SELECT")) {
    if (Peek().is(Tok::End)) Fail(ora::kMissingExpression, "missing expression");
    Fail(928, "missing SELECT keyword");
  }
  ParseSelectBody(*s);
  return s;
}

void Parser::ParseSelectBody(Select& s) {
  if (AcceptKw("DISTINCT") || AcceptKw("UNIQUE")) s.distinct = true;
  else AcceptKw("ALL");
  do {
    SelectItem item;
    if (Peek().is_op("*")) {
      Next();
      item.e = std::make_unique<Expr>(Expr::K::Star);
      s.items.push_back(std::move(item));
      continue;
    }
    const std::size_t start = p_;
    item.e = ParseExpr();
    // An unnamed item is headed by its text, as Oracle heads it ("A+1", not only "A" or "F(A)").
    if (item.e->source.empty()) item.e->source = SourceOf(start, p_);
    ParseAlias(item.alias, item.alias_quoted, true);
    s.items.push_back(std::move(item));
  } while (AcceptOp(","));
  ExpectKw("FROM");
  ParseFrom(s.from);
  if (AcceptKw("WHERE")) s.where = ParseExpr();
  if (Peek().is_kw("GROUP")) {
    Next();
    ExpectKw("BY");
    s.group_by = ParseExprList();
  }
  if (AcceptKw("HAVING")) s.having = ParseExpr();
  if (Peek().is_kw("GROUP") && !s.having) {
    Next();
    ExpectKw("BY");
    s.group_by = ParseExprList();
  }
}

std::vector<ExprP> Parser::ParseExprList() {
  std::vector<ExprP> v;
  do v.push_back(ParseExpr());
  while (AcceptOp(","));
  return v;
}

std::string Parser::ParseTableName(std::string* bare) {
  std::vector<std::string> parts;
  parts.push_back(ParseIdentifier());
  while (AcceptOp(".")) parts.push_back(ParseIdentifier());
  if (parts.size() > 2) Fail(ora::kSqlNotEnded, "SQL command not properly ended");
  if (bare) *bare = parts.back();
  if (parts.size() == 2) return MappedName(parts[0], parts[1]);
  return parts[0];
}

TableRef Parser::ParseTableRef() {
  TableRef r;
  if (AcceptOp("(")) {
    r.kind = TableRef::K::Subquery;
    r.sub = ParseQuery();
    ExpectOp(")");
  } else if (Peek().is_kw("TABLE") && Peek(1).is_op("(")) {
    Next();
    Next();
    ExprP fn = ParseExpr();
    ExpectOp(")");
    if (fn->kind != Expr::K::Func) Fail(22905, "cannot access rows from a non-nested table item");
    r.kind = TableRef::K::Function;
    r.name = fn->name;
    r.args = std::move(fn->args);
  } else {
    std::string bare;
    r.name = ParseTableName(&bare);
    r.alias.clear();
    bool quoted = false;
    if (!ParseAlias(r.alias, quoted, false)) r.alias.clear();
    return r;
  }
  bool quoted = false;
  ParseAlias(r.alias, quoted, false);
  return r;
}

void Parser::ParseFrom(std::vector<TableRef>& from) {
  from.push_back(ParseTableRef());
  for (;;) {
    std::string join;
    if (AcceptOp(",")) join = ",";
    else if (AcceptKw("JOIN")) join = "JOIN";
    else if (Peek().is_kw("INNER") && Peek(1).is_kw("JOIN")) {
      Next(), Next();
      join = "JOIN";
    } else if (Peek().is_kw("LEFT") || Peek().is_kw("RIGHT") || Peek().is_kw("FULL")) {
      join = UpperAscii(Next().text) + " JOIN";
      AcceptKw("OUTER");
      ExpectKw("JOIN");
    } else if (Peek().is_kw("CROSS")) {
      Next();
      ExpectKw("JOIN");
      join = "CROSS JOIN";
    } else if (Peek().is_kw("NATURAL")) {
      Next();
      ExpectKw("JOIN");
      join = "NATURAL JOIN";
    } else {
      break;
    }
    TableRef r = ParseTableRef();
    r.join = join;
    if (join != "," && join != "CROSS JOIN" && join != "NATURAL JOIN") {
      if (AcceptKw("ON")) r.on = ParseExpr();
      else if (AcceptKw("USING")) r.using_cols = ParseColumnList();
      else Fail(905, "missing keyword");
    }
    from.push_back(std::move(r));
  }
}

std::vector<OrderItem> Parser::ParseOrderBy() {
  ExpectKw("ORDER");
  AcceptKw("SIBLINGS");
  ExpectKw("BY");
  std::vector<OrderItem> items;
  do {
    OrderItem o;
    o.e = ParseExpr();
    if (AcceptKw("DESC")) o.desc = true;
    else AcceptKw("ASC");
    if (AcceptKw("NULLS")) {
      if (AcceptKw("FIRST")) o.nulls = 1;
      else if (AcceptKw("LAST")) o.nulls = 2;
      else Fail(905, "missing keyword");
    }
    items.push_back(std::move(o));
  } while (AcceptOp(","));
  return items;
}

ExprP Parser::ParseExpr() {
  DepthGuard g(depth_, [this] { Fail(ora::kUnimplemented, kTooDeep); });
  return ParseOr();
}

namespace {
ExprP MakeBinary(std::string op, ExprP a, ExprP b) {
  auto e = std::make_unique<Expr>(Expr::K::Binary);
  e->text = std::move(op);
  e->args.push_back(std::move(a));
  e->args.push_back(std::move(b));
  return e;
}
}  // namespace

// OR and AND chains: left-deep trees, each operand counting toward the depth limit.
ExprP Parser::ParseChain(std::string_view keyword, ExprP (Parser::*operand)()) {
  ExprP left = (this->*operand)();
  ChainGuard chain(depth_);
  while (AcceptKw(keyword)) {
    if (!chain.Grow()) Fail(ora::kUnimplemented, kTooDeep);
    left = MakeBinary(std::string(keyword), std::move(left), (this->*operand)());
  }
  return left;
}

ExprP Parser::ParseOr() { return ParseChain("OR", &Parser::ParseAnd); }

ExprP Parser::ParseAnd() { return ParseChain("AND", &Parser::ParseNot); }

ExprP Parser::ParseNot() {
  if (AcceptKw("NOT")) {
    DepthGuard g(depth_, [this] { Fail(ora::kUnimplemented, kTooDeep); });
    auto e = std::make_unique<Expr>(Expr::K::Unary);
    e->text = "NOT";
    e->args.push_back(ParseNot());
    return e;
  }
  return ParseComparison();
}

ExprP Parser::ParseComparison() {
  ExprP left = ParseAdditive();
  ChainGuard chain(depth_);
  for (;;) {
    if (!chain.Grow()) Fail(ora::kUnimplemented, kTooDeep);
    const Token& t = Peek();
    if (t.kind == Tok::Op &&
        (t.text == "=" || t.text == "<>" || t.text == "!=" || t.text == "^=" || t.text == "~=" ||
         t.text == "<" || t.text == ">" || t.text == "<=" || t.text == ">=")) {
      std::string op = t.text;
      if (op == "!=" || op == "^=" || op == "~=") op = "<>";
      Next();
      // = ANY / ALL (subquery or list)
      if (Peek().is_kw("ANY") || Peek().is_kw("SOME") || Peek().is_kw("ALL")) {
        const bool all = Peek().is_kw("ALL");
        Next();
        ExpectOp("(");
        auto e = std::make_unique<Expr>(Expr::K::In);
        e->text = op + (all ? " ALL" : " ANY");
        e->args.push_back(std::move(left));
        if (Peek().is_kw("SELECT") || Peek().is_kw("WITH")) e->sub = ParseQuery();
        else
          for (ExprP& x : ParseExprList()) e->args.push_back(std::move(x));
        ExpectOp(")");
        left = std::move(e);
        continue;
      }
      left = MakeBinary(op, std::move(left), ParseAdditive());
      continue;
    }
    bool negated = false;
    if (t.is_kw("NOT") && (Peek(1).is_kw("IN") || Peek(1).is_kw("LIKE") || Peek(1).is_kw("BETWEEN"))) {
      Next();
      negated = true;
    }
    if (AcceptKw("IS")) {
      auto e = std::make_unique<Expr>(Expr::K::IsNull);
      e->negated = AcceptKw("NOT");
      ExpectKw("NULL");
      e->args.push_back(std::move(left));
      left = std::move(e);
      continue;
    }
    if (AcceptKw("LIKE")) {
      auto e = std::make_unique<Expr>(Expr::K::Like);
      e->negated = negated;
      e->args.push_back(std::move(left));
      e->args.push_back(ParseAdditive());
      if (AcceptKw("ESCAPE")) e->args.push_back(ParseAdditive());
      left = std::move(e);
      continue;
    }
    if (AcceptKw("BETWEEN")) {
      auto e = std::make_unique<Expr>(Expr::K::Between);
      e->negated = negated;
      e->args.push_back(std::move(left));
      e->args.push_back(ParseAdditive());
      ExpectKw("AND");
      e->args.push_back(ParseAdditive());
      left = std::move(e);
      continue;
    }
    if (AcceptKw("IN")) {
      auto e = std::make_unique<Expr>(Expr::K::In);
      e->negated = negated;
      e->args.push_back(std::move(left));
      ExpectOp("(");
      if (Peek().is_kw("SELECT") || Peek().is_kw("WITH")) e->sub = ParseQuery();
      else
        for (ExprP& x : ParseExprList()) e->args.push_back(std::move(x));
      ExpectOp(")");
      left = std::move(e);
      continue;
    }
    if (negated) Fail(ora::kMissingExpression, "missing expression");
    return left;
  }
}

// Oracle gives || the precedence of + and -, so 2*3||'x' is '6x'.
// Left-associative operator chains, each operand counting toward the depth limit.
ExprP Parser::ParseOperators(std::initializer_list<std::string_view> ops, ExprP (Parser::*operand)()) {
  ExprP left = (this->*operand)();
  ChainGuard chain(depth_);
  for (;;) {
    const Token& t = Peek();
    bool matched = false;
    for (std::string_view op : ops) matched = matched || t.is_op(op);
    if (!matched) return left;
    if (!chain.Grow()) Fail(ora::kUnimplemented, kTooDeep);
    std::string op = t.text;
    Next();
    left = MakeBinary(op, std::move(left), (this->*operand)());
  }
}

ExprP Parser::ParseAdditive() { return ParseOperators({"+", "-", "||"}, &Parser::ParseMultiplicative); }

ExprP Parser::ParseMultiplicative() { return ParseOperators({"*", "/"}, &Parser::ParseUnary); }

ExprP Parser::ParseUnary() {
  if (Peek().is_op("-") || Peek().is_op("+") || Peek().is_kw("PRIOR")) {
    DepthGuard g(depth_, [this] { Fail(ora::kUnimplemented, kTooDeep); });
    auto e = std::make_unique<Expr>(Expr::K::Unary);
    e->text = UpperAscii(Next().text);
    e->args.push_back(ParseUnary());
    return e;
  }
  return ParsePrimary();
}

ExprP Parser::ParsePrimary() {
  const std::size_t start = p_;
  const Token& t = Peek();
  ExprP e;
  switch (t.kind) {
    case Tok::Number:
      e = std::make_unique<Expr>(Expr::K::Number);
      e->text = t.text;
      Next();
      break;
    case Tok::String:
      e = std::make_unique<Expr>(t.text.empty() ? Expr::K::Null : Expr::K::String);
      e->text = t.text;
      Next();
      break;
    case Tok::Bind:
      e = std::make_unique<Expr>(Expr::K::Bind);
      e->text = t.text;
      Next();
      break;
    case Tok::Op:
      if (t.text == "(") {
        Next();
        if (Peek().is_kw("SELECT") || Peek().is_kw("WITH")) {
          e = std::make_unique<Expr>(Expr::K::Subquery);
          e->sub = ParseQuery();
          ExpectOp(")");
        } else {
          e = std::make_unique<Expr>(Expr::K::List);
          e->args = ParseExprList();
          ExpectOp(")");
        }
        break;
      }
      if (t.text == "*") Fail(ora::kMissingExpression, "missing expression");
      Fail(ora::kMissingExpression, "missing expression");
    case Tok::Ident:
      if (IsReservedWord(t) && !t.is_kw("NULL") && !t.is_kw("CASE") && !t.is_kw("EXISTS") && !t.is_kw("PRIOR"))
        Fail(ora::kMissingExpression, "missing expression");
      e = ParseNameExpr();
      break;
    case Tok::QuotedIdent:
      e = ParseNameExpr();
      break;
    case Tok::Error:
      Fail(1756, "quoted string not properly terminated");
    default:
      Fail(ora::kMissingExpression, "missing expression");
  }
  e->source = SourceOf(start, p_);
  return e;
}

ExprP Parser::ParseNameExpr() {
  const Token& t = Peek();
  if (t.is(Tok::Ident)) {
    if (t.is_kw("NULL")) {
      Next();
      return std::make_unique<Expr>(Expr::K::Null);
    }
    if (t.is_kw("CASE")) {
      Next();
      auto e = std::make_unique<Expr>(Expr::K::Case);
      if (!Peek().is_kw("WHEN")) {
        e->has_operand = true;
        e->args.push_back(ParseExpr());
      }
      if (!Peek().is_kw("WHEN")) Fail(905, "missing keyword");
      while (AcceptKw("WHEN")) {
        e->args.push_back(ParseExpr());
        ExpectKw("THEN");
        e->args.push_back(ParseExpr());
      }
      if (AcceptKw("ELSE")) {
        e->has_else = true;
        e->args.push_back(ParseExpr());
      }
      ExpectKw("END");
      return e;
    }
    if (AcceptSpecialForm("EXISTS")) {
      auto e = std::make_unique<Expr>(Expr::K::Exists);
      e->sub = ParseQuery();
      ExpectOp(")");
      return e;
    }
    if (AcceptSpecialForm("CAST")) {
      auto e = std::make_unique<Expr>(Expr::K::Cast);
      e->args.push_back(ParseExpr());
      ExpectKw("AS");
      std::string type = UpperAscii(ParseIdentifier());
      if (AcceptOp("(")) {
        type += "(";
        while (!Peek().is_op(")") && !Peek().is(Tok::End)) type += Next().text;
        type += ")";
        ExpectOp(")");
      }
      e->text = type;
      ExpectOp(")");
      return e;
    }
    if (AcceptSpecialForm("EXTRACT")) {
      auto e = std::make_unique<Expr>(Expr::K::Extract);
      e->name = UpperAscii(ParseIdentifier());
      ExpectKw("FROM");
      e->args.push_back(ParseExpr());
      ExpectOp(")");
      return e;
    }
    if (AcceptSpecialForm("TRIM")) {
      auto e = std::make_unique<Expr>(Expr::K::Trim);
      e->name = "B";
      bool mode = false;
      if (AcceptKw("LEADING")) e->name = "L", mode = true;
      else if (AcceptKw("TRAILING")) e->name = "T", mode = true;
      else if (AcceptKw("BOTH")) mode = true;
      if (mode && AcceptKw("FROM")) {
        e->args.push_back(ParseExpr());
      } else {
        ExprP first = ParseExpr();
        if (AcceptKw("FROM")) {
          e->args.push_back(std::move(first));
          e->args.push_back(ParseExpr());
        } else {
          e->args.push_back(std::move(first));
        }
      }
      ExpectOp(")");
      return e;
    }
  }
  // A dotted name: column, t.*, schema.package.function, sequence.NEXTVAL, pseudo-column.
  std::vector<std::string> parts;
  std::vector<bool> quoted;
  auto take = [&] {
    const Token& k = Next();
    parts.push_back(k.is(Tok::QuotedIdent) ? k.text : UpperAscii(k.text));
    quoted.push_back(k.is(Tok::QuotedIdent));
  };
  take();
  bool star = false;
  while (Peek().is_op(".")) {
    if (Peek(1).is(Tok::Ident) || Peek(1).is(Tok::QuotedIdent)) {
      Next();
      take();
    } else if (Peek(1).is_op("*")) {
      Next();
      Next();
      star = true;
      break;
    } else {
      Fail(ora::kInvalidIdentifier, "invalid identifier");
    }
  }
  if (star) {
    auto e = std::make_unique<Expr>(Expr::K::Star);
    e->parts = parts;
    e->quoted = quoted;
    return e;
  }
  const std::string& last = parts.back();
  if (parts.size() >= 2 && !quoted.back() && (last == "NEXTVAL" || last == "CURRVAL")) {
    auto e = std::make_unique<Expr>(Expr::K::Pseudo);
    e->name = last;
    if (parts.size() == 3) e->text = MappedName(parts[0], parts[1]);
    else if (parts.size() == 2) e->text = parts[0];
    else Fail(ora::kInvalidIdentifier, "invalid identifier");
    return e;
  }
  if (parts.size() == 1 && !quoted[0]) {
    static const char* const kPseudo[] = {"SYSDATE", "USER", "UID", "ROWNUM", "SYSTIMESTAMP",
                                          "CURRENT_DATE", "ROWID", "LEVEL"};
    for (const char* p : kPseudo)
      if (last == p && !Peek().is_op("(")) {
        if (last == "ROWID" || last == "LEVEL") break;
        auto e = std::make_unique<Expr>(Expr::K::Pseudo);
        e->name = last == "SYSTIMESTAMP" || last == "CURRENT_DATE" ? "SYSDATE" : last;
        return e;
      }
  }
  // (+) after a column marks the optional side of an Oracle outer join.
  if (Peek().is_op("(") && Peek(1).is_op("+") && Peek(2).is_op(")")) {
    Next(), Next(), Next();
    auto e = std::make_unique<Expr>(Expr::K::Column);
    e->parts = parts;
    e->quoted = quoted;
    e->outer_join = true;
    return e;
  }
  const bool schema_first = parts.size() >= 2 && !quoted[0] && IsSchemaName(parts[0]);
  if (Peek().is_op("(")) {
    auto e = std::make_unique<Expr>(Expr::K::Func);
    std::string name;
    for (std::size_t i = 0; i < parts.size(); ++i) name += (i ? "." : "") + parts[i];
    e->name = name;
    e->parts = parts;
    e->parens_call = true;
    return ParseFunctionArgs(std::move(e));
  }
  // schema.package.function and schema.function without parentheses, unless the first two
  // parts name a table (then it is schema.table.column).
  if (schema_first && (parts.size() == 2 || !catalog_.HasTable(MappedName(parts[0], parts[1])))) {
    if (parts.size() <= 3) {
      auto e = std::make_unique<Expr>(Expr::K::Func);
      std::string name;
      for (std::size_t i = 0; i < parts.size(); ++i) name += (i ? "." : "") + parts[i];
      e->name = name;
      e->parts = parts;
      return e;
    }
  }
  if (parts.size() > 3) Fail(ora::kInvalidIdentifier, "invalid identifier");
  auto e = std::make_unique<Expr>(Expr::K::Column);
  e->parts = parts;
  e->quoted = quoted;
  return e;
}

ExprP Parser::ParseFunctionArgs(ExprP fn) {
  ExpectOp("(");
  if (AcceptOp(")")) {
    // f() -- no arguments
  } else {
    if (AcceptKw("DISTINCT") || AcceptKw("UNIQUE")) fn->distinct = true;
    else AcceptKw("ALL");
    if (Peek().is_op("*") && Peek(1).is_op(")")) {
      Next();
      fn->star = true;
    } else {
      do {
        // Named notation (p => v) is PL/SQL's; in SQL Oracle 11g accepts it in calls of
        // stored functions: keep the value, order is the caller's.
        if ((Peek().is(Tok::Ident)) && Peek(1).is_op("=>")) {
          Next();
          Next();
        }
        fn->args.push_back(ParseExpr());
      } while (AcceptOp(","));
    }
    ExpectOp(")");
  }
  if (Peek().is_kw("OVER")) {
    Next();
    fn->over = ParseOver();
  }
  return fn;
}

std::unique_ptr<Window> Parser::ParseOver() {
  auto w = std::make_unique<Window>();
  ExpectOp("(");
  if (AcceptKw("PARTITION")) {
    ExpectKw("BY");
    w->partition = ParseExprList();
  }
  if (Peek().is_kw("ORDER")) w->order = ParseOrderBy();
  if (Peek().is_kw("ROWS") || Peek().is_kw("RANGE")) {
    std::string frame;
    int depth = 0;
    while (!Peek().is(Tok::End) && !(depth == 0 && Peek().is_op(")"))) {
      if (Peek().is_op("(")) ++depth;
      if (Peek().is_op(")")) --depth;
      frame += (frame.empty() ? "" : " ") + Next().text;
    }
    w->frame = frame;
  }
  ExpectOp(")");
  return w;
}

Dml Parser::ParseDmlStatement() {
  Dml d;
  bool q = false;
  if (AcceptKw("INSERT")) {
    d.kind = Dml::K::Insert;
    ExpectKw("INTO");
    d.target.name = ParseTableName(nullptr);
    ParseAlias(d.target.alias, q, false);
    if (Peek().is_op("(") && !(Peek(1).is_kw("SELECT") || Peek(1).is_kw("WITH")))
      d.columns = ParseColumnList();
    if (AcceptKw("VALUES")) {
      do {
        ExpectOp("(");
        d.values.push_back(ParseExprList());
        ExpectOp(")");
      } while (AcceptOp(","));
    } else if (Peek().is_kw("SELECT") || Peek().is_kw("WITH") || Peek().is_op("(")) {
      d.source = ParseQuery();
    } else {
      Fail(926, "missing VALUES keyword");
    }
  } else if (AcceptKw("UPDATE")) {
    d.kind = Dml::K::Update;
    d.target.name = ParseTableName(nullptr);
    ParseAlias(d.target.alias, q, false);
    ExpectKw("SET");
    do {
      Assignment a;
      if (Peek().is_op("(")) a.columns = ParseColumnList();
      else {
        a.columns.push_back(ParseIdentifier());
        while (AcceptOp(".")) a.columns.back() = ParseIdentifier();
      }
      if (!AcceptOp("=")) Fail(927, "missing equal sign");
      a.value = ParseExpr();
      d.set.push_back(std::move(a));
    } while (AcceptOp(","));
    if (AcceptKw("WHERE")) d.where = ParseExpr();
  } else if (AcceptKw("DELETE")) {
    d.kind = Dml::K::Delete;
    AcceptKw("FROM");
    d.target.name = ParseTableName(nullptr);
    ParseAlias(d.target.alias, q, false);
    if (AcceptKw("WHERE")) d.where = ParseExpr();
  } else if (AcceptKw("MERGE")) {
    d.kind = Dml::K::Merge;
    ExpectKw("INTO");
    d.target.name = ParseTableName(nullptr);
    ParseAlias(d.target.alias, q, false);
    ExpectKw("USING");
    d.merge_source = ParseTableRef();
    ExpectKw("ON");
    d.where = ParseExpr();
    while (AcceptKw("WHEN")) {
      const bool not_matched = AcceptKw("NOT");
      ExpectKw("MATCHED");
      ExpectKw("THEN");
      if (not_matched) {
        ExpectKw("INSERT");
        d.merge_not_matched = true;
        if (Peek().is_op("(")) d.merge_insert_cols = ParseColumnList();
        ExpectKw("VALUES");
        ExpectOp("(");
        d.merge_insert_values = ParseExprList();
        ExpectOp(")");
      } else {
        ExpectKw("UPDATE");
        ExpectKw("SET");
        d.merge_matched = true;
        do {
          Assignment a;
          a.columns.push_back(ParseIdentifier());
          while (AcceptOp(".")) a.columns.back() = ParseIdentifier();
          if (!AcceptOp("=")) Fail(927, "missing equal sign");
          a.value = ParseExpr();
          d.set.push_back(std::move(a));
        } while (AcceptOp(","));
      }
    }
  } else {
    Fail(900, "invalid SQL statement");
  }
  EndOfStatement();
  return d;
}

}  // namespace orv::db::sql
