#include "platform/db/plsql_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"

namespace orv::db::plsql {

std::string LineColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - line_start + 1) + ":";
}

namespace {

constexpr int kMaxNesting = 64;    // statements inside statements
constexpr int kMaxFastDepth = 32;  // parentheses the C++ evaluator follows
constexpr int kMaxFastNodes = 200; // operators and operands it takes in one expression
constexpr int kMaxVarchar = 32767; // PL/SQL's VARCHAR2 without a length

// Stops of an expression, at parenthesis depth 0 and outside CASE ... END.
enum Stop : unsigned {
  kSemi = 1,
  kThen = 2,
  kLoop = 4,
  kRange = 8,
  kComma = 16,
  kParen = 32,
};

// Words after which an identifier in SQL text starts an operand (so it may be a variable).
// After any other word an identifier is an alias, a table or a keyword.
bool OperandKeyword(const std::string& u) {
  static const char* const kWords[] = {
      "SELECT", "WHERE", "AND",   "OR",     "NOT",  "THEN",  "ELSE",   "WHEN",   "IN",
      "LIKE",   "BETWEEN", "CASE", "DISTINCT", "ALL", "ANY", "SOME",   "PRIOR",  "ESCAPE",
      "HAVING", "ON",    "RETURN", "BY",    "VALUES", "EXISTS"};
  for (const char* w : kWords)
    if (u == w) return true;
  return false;
}

// Words that cannot be a table alias.
bool ClauseWord(const std::string& u) {
  static const char* const kWords[] = {
      "WHERE", "SET",   "ON",     "JOIN",      "INNER",  "LEFT",   "RIGHT",   "FULL",
      "CROSS", "NATURAL", "OUTER", "GROUP",    "ORDER",  "HAVING", "CONNECT", "START",
      "UNION", "MINUS", "INTERSECT", "USING",  "WHEN",   "VALUES", "SELECT",  "RETURNING",
      "RETURN", "FOR",  "PARTITION", "LOG",    "WITH",   "AS",     "INTO",    "FROM"};
  for (const char* w : kWords)
    if (u == w) return true;
  return false;
}

// Words that end the FROM list of a query block.
bool EndsFromList(const std::string& u) {
  static const char* const kWords[] = {"WHERE", "GROUP",  "ORDER", "HAVING", "CONNECT", "START",
                                       "UNION", "MINUS", "INTERSECT", "ON", "SET", "VALUES",
                                       "WHEN",  "RETURNING", "FOR"};
  for (const char* w : kWords)
    if (u == w) return true;
  return false;
}

struct Predefined {
  const char* name;
  int code;
};
constexpr Predefined kPredefined[] = {
    {"NO_DATA_FOUND", ora::kNoDataFound},   {"TOO_MANY_ROWS", ora::kTooManyRows},
    {"ZERO_DIVIDE", ora::kDivisorZero},     {"DUP_VAL_ON_INDEX", ora::kUniqueConstraint},
    {"VALUE_ERROR", ora::kValueError},      {"INVALID_NUMBER", ora::kInvalidNumber},
    {"INVALID_CURSOR", 1001},               {"CURSOR_ALREADY_OPEN", 6511},
    {"LOGIN_DENIED", ora::kInvalidUserPassword}, {"NOT_LOGGED_ON", 1012},
    {"PROGRAM_ERROR", 6501},                {"STORAGE_ERROR", 6500},
    {"TIMEOUT_ON_RESOURCE", 51},            {"CASE_NOT_FOUND", 6592},
    {"ROWTYPE_MISMATCH", 6504},             {"SYS_INVALID_ROWID", 1410},
    {"ACCESS_INTO_NULL", 6530},             {"COLLECTION_IS_NULL", 6531},
};

int PredefinedCode(const std::string& upper) {
  for (const Predefined& p : kPredefined)
    if (upper == p.name) return p.code;
  return 0;
}

bool IsName(const Token& t) { return t.is(Tok::Ident) || t.is(Tok::QuotedIdent); }
std::string NameText(const Token& t) { return t.is(Tok::Ident) ? UpperAscii(t.text) : t.text; }

class Parser {
 public:
  Parser(std::string_view src, Resolver& resolver) : src_(src), res_(resolver) {
    for (Token& t : Tokenize(src))
      if (!t.is(Tok::Comment)) toks_.push_back(std::move(t));
  }

  Program Parse() {
    for (const Token& t : toks_)
      if (t.is(Tok::Error)) Fail(t, "a closed quote or comment");
    scopes_.emplace_back();
    if (!Peek().is_kw("DECLARE") && !Peek().is_kw("BEGIN")) Fail(Peek(), "begin declare");
    prog_.top = ParseBlock("");
    ExpectOp(";");
    if (!Peek().is(Tok::End)) Fail(Peek(), "end-of-file");
    return std::move(prog_);
  }

 private:
  struct Symbol {
    enum class K { Var, Exception } kind = K::Var;
    int index = 0;          // slot, or exception user id
    bool assignable = true; // constants and loop indexes are not
  };
  using Scope = std::vector<std::pair<std::string, Symbol>>;

  // ---- tokens ----------------------------------------------------------------------------
  const Token& Peek(std::size_t ahead = 0) const {
    const std::size_t i = p_ + ahead;
    return i < toks_.size() ? toks_[i] : toks_.back();
  }
  const Token& At(std::size_t i) const { return i < toks_.size() ? toks_[i] : toks_.back(); }
  const Token& Next() {
    const Token& t = Peek();
    if (p_ + 1 < toks_.size()) ++p_;
    return t;
  }
  bool AcceptKw(std::string_view kw) {
    if (!Peek().is_kw(kw)) return false;
    Next();
    return true;
  }
  bool AcceptOp(std::string_view op) {
    if (!Peek().is_op(op)) return false;
    Next();
    return true;
  }
  void ExpectKw(std::string_view kw) {
    if (!AcceptKw(kw)) Fail(Peek(), UpperAscii(kw));
  }
  void ExpectOp(std::string_view op) {
    if (!AcceptOp(op)) Fail(Peek(), std::string(op));
  }
  std::string ExpectName() {
    if (!IsName(Peek())) Fail(Peek(), "an identifier");
    return NameText(Next());
  }

  [[noreturn]] void Fail(const Token& at, const std::string& expecting) const {
    std::string sym;
    if (at.is(Tok::End)) sym = "end-of-file";
    else if (at.is(Tok::Error)) sym = at.text;
    else sym = std::string(src_.substr(at.begin, std::min<std::size_t>(at.end - at.begin, 30)));
    if (at.is(Tok::Ident)) sym = UpperAscii(sym);
    throw DbError(ora::kPlsqlError, LineColumn(src_, at.begin) + "\nPLS-00103: Encountered the symbol \"" +
                                        sym + "\" when expecting one of the following: " + expecting);
  }
  [[noreturn]] void Error(std::size_t pos, const std::string& pls) const {
    throw DbError(ora::kPlsqlError, LineColumn(src_, pos) + "\n" + pls);
  }
  [[noreturn]] void Unsupported(const Token& at) const {
    Error(at.begin, "PLS-00999: implementation restriction (may be temporary) " + UpperAscii(at.text));
  }

  // ---- scopes ----------------------------------------------------------------------------
  const Symbol* Lookup(const std::string& upper) const {
    for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s)
      for (auto it = s->rbegin(); it != s->rend(); ++it)
        if (it->first == upper) return &it->second;
    return nullptr;
  }
  const Symbol* LookupVar(const std::string& upper) const {
    const Symbol* s = Lookup(upper);
    return s && s->kind == Symbol::K::Var ? s : nullptr;
  }
  bool IsRecordSlot(int slot) const { return prog_.slots[slot].type.kind == TypeSpec::K::Record; }
  int DeclareVar(const std::string& name, const TypeSpec& type, bool not_null, bool assignable) {
    const int slot = static_cast<int>(prog_.slots.size());
    prog_.slots.push_back(SlotInfo{name, type, not_null});
    Symbol s;
    s.kind = Symbol::K::Var;
    s.index = slot;
    s.assignable = assignable;
    scopes_.back().emplace_back(name, s);
    return slot;
  }

  struct DepthGuard {
    explicit DepthGuard(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxNesting)
        p_.Error(p_.Peek().begin, "PLS-00123: program too large (nesting)");
    }
    ~DepthGuard() { --p_.depth_; }
    Parser& p_;
  };

  // ---- blocks ----------------------------------------------------------------------------
  std::unique_ptr<Block> ParseBlock(const std::string& label) {
    DepthGuard guard(*this);
    auto b = std::make_unique<Block>();
    b->label = label;
    scopes_.emplace_back();
    if (AcceptKw("DECLARE")) ParseDeclarations(*b);
    ExpectKw("BEGIN");
    b->body = ParseStatements();
    if (AcceptKw("EXCEPTION")) {
      if (!Peek().is_kw("WHEN")) Fail(Peek(), "WHEN");
      while (AcceptKw("WHEN")) b->handlers.push_back(ParseHandler());
    }
    ExpectKw("END");
    if (IsName(Peek())) Next();  // END label
    scopes_.pop_back();
    return b;
  }

  Handler ParseHandler() {
    Handler h;
    do {
      const Token& t = Peek();
      const std::string name = ExpectName();
      if (name == "OTHERS") {
        h.others = true;
        continue;
      }
      const Symbol* s = Lookup(name);
      if (s && s->kind == Symbol::K::Exception) {
        const ExceptionInfo& info = prog_.exceptions[static_cast<std::size_t>(s->index - 1)];
        if (info.code) h.codes.push_back(info.code);
        else h.user_ids.push_back(s->index);
      } else if (int code = PredefinedCode(name)) {
        h.codes.push_back(code);
      } else {
        Error(t.begin, "PLS-00201: identifier '" + name + "' must be declared");
      }
    } while (AcceptKw("OR"));
    ExpectKw("THEN");
    ++handler_depth_;
    h.body = ParseStatements();
    --handler_depth_;
    return h;
  }

  void ParseDeclarations(Block& b) {
    while (!Peek().is_kw("BEGIN")) {
      const Token& start = Peek();
      if (start.is_kw("PRAGMA")) {
        Next();
        ParsePragma();
        continue;
      }
      if (start.is_kw("CURSOR") || start.is_kw("TYPE") || start.is_kw("SUBTYPE") ||
          start.is_kw("PROCEDURE") || start.is_kw("FUNCTION"))
        Unsupported(start);
      const std::string name = ExpectName();
      if (AcceptKw("EXCEPTION")) {
        ExpectOp(";");
        prog_.exceptions.push_back(ExceptionInfo{name, 0});
        Symbol s;
        s.kind = Symbol::K::Exception;
        s.index = static_cast<int>(prog_.exceptions.size());
        scopes_.back().emplace_back(name, s);
        continue;
      }
      const bool constant = AcceptKw("CONSTANT");
      const TypeSpec type = ParseType();
      bool not_null = false;
      if (AcceptKw("NOT")) {
        ExpectKw("NULL");
        not_null = true;
      }
      VarDecl d;
      d.pos = start.begin;
      if (AcceptOp(":=") || AcceptKw("DEFAULT"))
        d.init = ParseExpr(kSemi, type.kind == TypeSpec::K::Boolean);
      if (!d.init && constant)
        Error(start.begin, "PLS-00322: declaration of a constant '" + name +
                               "' must contain an initialization assignment");
      if (!d.init && not_null)
        Error(start.begin, "PLS-00218: a variable declared NOT NULL must have an initialization assignment");
      ExpectOp(";");
      d.slot = DeclareVar(name, type, not_null, !constant);
      b.vars.push_back(std::move(d));
    }
  }

  void ParsePragma() {
    const Token& what = Peek();
    if (!what.is_kw("EXCEPTION_INIT")) {
      // Other pragmas (SERIALLY_REUSABLE, AUTONOMOUS_TRANSACTION, ...) change nothing we run.
      if (what.is_kw("AUTONOMOUS_TRANSACTION")) Unsupported(what);
      while (!Peek().is_op(";") && !Peek().is(Tok::End)) Next();
      ExpectOp(";");
      return;
    }
    Next();
    ExpectOp("(");
    const Token& nt = Peek();
    const std::string name = ExpectName();
    ExpectOp(",");
    const bool minus = AcceptOp("-");
    if (!Peek().is(Tok::Number)) Fail(Peek(), "a number");
    const long long n = std::strtoll(Next().text.c_str(), nullptr, 10);
    ExpectOp(")");
    ExpectOp(";");
    const Symbol* s = Lookup(name);
    if (!s || s->kind != Symbol::K::Exception)
      Error(nt.begin, "PLS-00109: unknown exception name '" + name + "' in PRAGMA EXCEPTION_INIT");
    const long long code = minus ? n : -n;
    if (code <= 0 || code > 1000000)
      Error(nt.begin, "PLS-00701: illegal ORACLE error number " + std::to_string(minus ? -n : n) +
                          " for PRAGMA EXCEPTION_INIT");
    prog_.exceptions[static_cast<std::size_t>(s->index - 1)].code = static_cast<int>(code);
  }

  // The PL/SQL type of a column's declared type; Any when it is not one PL/SQL knows.
  TypeSpec DeclaredType(const std::string& decl) {
    Parser sub(decl, res_);
    try {
      sub.scopes_.emplace_back();
      TypeSpec t = sub.ParseType();
      if (sub.Peek().is(Tok::End)) return t;
    } catch (const DbError&) {
    }
    return {};
  }

  int ParseInt() {
    if (!Peek().is(Tok::Number)) Fail(Peek(), "a number");
    const long long v = std::strtoll(Next().text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, 0, 1 << 20));
  }

  TypeSpec ParseType() {
    TypeSpec t;
    const Token& start = Peek();
    std::vector<std::string> parts{ExpectName()};
    while (Peek().is_op(".") && IsName(Peek(1))) {
      Next();
      parts.push_back(NameText(Next()));
    }
    if (AcceptOp("%")) {
      const std::string attr = ExpectName();
      if (attr == "ROWTYPE") {
        t.kind = TypeSpec::K::Record;
      } else if (attr == "TYPE") {
        // A variable's type is copied, a column's read from the catalog; else the values keep
        // their own kind.
        if (parts.size() == 1) {
          if (const Symbol* s = LookupVar(parts[0])) t = prog_.slots[static_cast<std::size_t>(s->index)].type;
        } else {
          std::string table = parts[0];
          for (std::size_t i = 1; i + 1 < parts.size(); ++i) table += "." + parts[i];
          if (std::optional<std::string> decl = res_.ColumnType(table, parts.back())) t = DeclaredType(*decl);
        }
      } else {
        Fail(Peek(), "TYPE ROWTYPE");
      }
      return t;
    }
    if (parts.size() != 1) Error(start.begin, "PLS-00201: identifier '" + parts.back() + "' must be declared");
    const std::string& n = parts[0];
    auto length = [&](int dflt) {
      int len = dflt;
      if (AcceptOp("(")) {
        len = ParseInt();
        if (!AcceptKw("BYTE")) AcceptKw("CHAR");
        ExpectOp(")");
      }
      return len;
    };
    if (n == "NUMBER" || n == "DECIMAL" || n == "DEC" || n == "NUMERIC") {
      t.kind = TypeSpec::K::Number;
      if (AcceptOp("(")) {
        if (!AcceptOp("*")) t.precision = ParseInt();
        if (AcceptOp(",")) {
          const bool neg = AcceptOp("-");
          t.scale = ParseInt() * (neg ? -1 : 1);
          t.has_scale = true;
        } else if (t.precision > 0) {
          t.has_scale = true;  // NUMBER(p) is NUMBER(p, 0)
        }
        ExpectOp(")");
      }
    } else if (n == "FLOAT" || n == "REAL" || n == "BINARY_FLOAT" || n == "BINARY_DOUBLE") {
      t.kind = TypeSpec::K::Number;
      if (n == "FLOAT" && AcceptOp("(")) {
        ParseInt();
        ExpectOp(")");
      }
    } else if (n == "DOUBLE") {
      ExpectKw("PRECISION");
      t.kind = TypeSpec::K::Number;
    } else if (n == "INTEGER" || n == "INT" || n == "SMALLINT" || n == "PLS_INTEGER" ||
               n == "BINARY_INTEGER" || n == "NATURAL" || n == "NATURALN" || n == "POSITIVE" ||
               n == "POSITIVEN" || n == "SIMPLE_INTEGER" || n == "SIGNTYPE") {
      t.kind = TypeSpec::K::Integer;
    } else if (n == "VARCHAR2" || n == "VARCHAR" || n == "NVARCHAR2" || n == "STRING") {
      t.kind = TypeSpec::K::Text;
      t.length = length(kMaxVarchar);
    } else if (n == "CHAR" || n == "NCHAR" || n == "CHARACTER") {
      if (AcceptKw("VARYING")) {
        t.kind = TypeSpec::K::Text;
        t.length = length(kMaxVarchar);
      } else {
        t.kind = TypeSpec::K::Char;
        t.length = length(1);
      }
    } else if (n == "LONG") {
      t.kind = AcceptKw("RAW") ? TypeSpec::K::Blob : TypeSpec::K::Text;
    } else if (n == "CLOB" || n == "NCLOB" || n == "ROWID" || n == "UROWID") {
      t.kind = TypeSpec::K::Text;
    } else if (n == "DATE") {
      t.kind = TypeSpec::K::Date;
    } else if (n == "TIMESTAMP") {
      t.kind = TypeSpec::K::Date;
      if (AcceptOp("(")) {
        ParseInt();
        ExpectOp(")");
      }
      if (AcceptKw("WITH")) {
        AcceptKw("LOCAL");
        ExpectKw("TIME");
        ExpectKw("ZONE");
      }
    } else if (n == "BOOLEAN") {
      t.kind = TypeSpec::K::Boolean;
    } else if (n == "BLOB" || n == "BFILE") {
      t.kind = TypeSpec::K::Blob;
    } else if (n == "RAW") {
      t.kind = TypeSpec::K::Blob;
      length(0);
    } else {
      Error(start.begin, "PLS-00201: identifier '" + n + "' must be declared");
    }
    return t;
  }

  // ---- statements ------------------------------------------------------------------------
  StmtList ParseStatements() {
    StmtList out;
    while (!(Peek().is_kw("END") || Peek().is_kw("EXCEPTION") || Peek().is_kw("ELSIF") ||
             Peek().is_kw("ELSE") || Peek().is_kw("WHEN") || Peek().is(Tok::End)))
      out.push_back(ParseStatement());
    if (out.empty()) Fail(Peek(), "a statement");
    return out;
  }

  StmtP NewStmt(Stmt::K k, std::size_t pos) {
    auto s = std::make_unique<Stmt>();
    s->kind = k;
    s->pos = pos;
    return s;
  }

  StmtP ParseStatement() {
    DepthGuard guard(*this);
    std::string label;
    while (Peek().is_op("<") && Peek(1).is_op("<")) {
      Next();
      Next();
      label = ExpectName();
      ExpectOp(">");
      ExpectOp(">");
    }
    const Token& t = Peek();
    const std::size_t pos = t.begin;
    if (t.is(Tok::Bind)) {
      Target target;
      target.ref.kind = Ref::K::Bind;
      target.ref.name = Next().text;
      ExpectOp(":=");
      auto s = NewStmt(Stmt::K::Assign, pos);
      s->target = target;
      s->value = ParseExpr(kSemi, false);
      ExpectOp(";");
      return s;
    }
    if (!IsName(t)) Fail(t, "a statement");
    if (t.is(Tok::Ident)) {
      const std::string kw = UpperAscii(t.text);
      if (kw == "NULL") {
        Next();
        ExpectOp(";");
        return NewStmt(Stmt::K::Null, pos);
      }
      if (kw == "IF") return ParseIf();
      if (kw == "LOOP") return ParseLoop(NewStmt(Stmt::K::Loop, pos), label);
      if (kw == "WHILE") {
        Next();
        auto s = NewStmt(Stmt::K::While, pos);
        s->conds.push_back(ParseExpr(kLoop, true));
        return ParseLoop(std::move(s), label);
      }
      if (kw == "FOR") return ParseFor(label);
      if (kw == "EXIT" || kw == "CONTINUE") return ParseExit(kw == "EXIT");
      if (kw == "DECLARE" || kw == "BEGIN") {
        auto s = NewStmt(Stmt::K::Block, pos);
        s->block = ParseBlock(label);
        ExpectOp(";");
        return s;
      }
      if (kw == "SELECT" || kw == "WITH") return ParseSelectInto();
      if (kw == "INSERT" || kw == "UPDATE" || kw == "DELETE" || kw == "MERGE") return ParseDml();
      if (kw == "COMMIT" || kw == "ROLLBACK") {
        Next();
        AcceptKw("WORK");
        if (Peek().is_kw("TO")) Unsupported(Peek());
        if (kw == "COMMIT" && AcceptKw("COMMENT")) {
          if (!Peek().is(Tok::String)) Fail(Peek(), "a string");
          Next();
        }
        ExpectOp(";");
        return NewStmt(kw == "COMMIT" ? Stmt::K::Commit : Stmt::K::Rollback, pos);
      }
      if (kw == "RAISE") return ParseRaise();
      if (kw == "RETURN") {
        Next();
        ExpectOp(";");
        return NewStmt(Stmt::K::Return, pos);
      }
      if (kw == "GOTO" || kw == "CASE" || kw == "OPEN" || kw == "FETCH" || kw == "CLOSE" ||
          kw == "EXECUTE" || kw == "FORALL" || kw == "SAVEPOINT" || kw == "LOCK" || kw == "SET" ||
          kw == "PIPE")
        Unsupported(t);
      if (kw == "END" || kw == "THEN" || kw == "ELSIF" || kw == "ELSE" || kw == "LOOP")
        Fail(t, "a statement");
    }
    return ParseNameStatement();
  }

  // `x := ...`, `rec.field := ...`, or a procedure call.
  StmtP ParseNameStatement() {
    const Token& first = Peek();
    const std::size_t pos = first.begin;
    const std::size_t b = p_;
    std::vector<std::string> parts{ExpectName()};
    while (Peek().is_op(".") && IsName(Peek(1))) {
      Next();
      parts.push_back(NameText(Next()));
    }
    if (AcceptOp(":=")) {
      auto s = NewStmt(Stmt::K::Assign, pos);
      std::optional<Target> t = TargetOf(b, p_ - 1);
      if (!t) {
        const Symbol* sym = LookupVar(parts[0]);
        if (sym && (parts.size() == 1 || IsRecordSlot(sym->index)))
          Error(pos, "PLS-00363: expression '" + parts[0] + "' cannot be used as an assignment target");
        Error(pos, "PLS-00201: identifier '" + parts[0] + "' must be declared");
      }
      s->target = *t;
      s->value = ParseExpr(kSemi, t->type.kind == TypeSpec::K::Boolean);
      ExpectOp(";");
      return s;
    }
    auto s = NewStmt(Stmt::K::Call, pos);
    s->call = std::make_unique<CallSpec>();
    CallSpec& c = *s->call;
    c.pos = pos;
    for (const std::string& part : parts) c.name += (c.name.empty() ? "" : ".") + part;
    if (Peek().is_op("(")) ParseCallArgs(c);
    ExpectOp(";");
    ResolveProcedure(c);
    return s;
  }

  StmtP ParseIf() {
    auto s = NewStmt(Stmt::K::If, Next().begin);
    s->conds.push_back(ParseExpr(kThen, true));
    ExpectKw("THEN");
    s->branches.push_back(ParseStatements());
    while (AcceptKw("ELSIF")) {
      s->conds.push_back(ParseExpr(kThen, true));
      ExpectKw("THEN");
      s->branches.push_back(ParseStatements());
    }
    if (AcceptKw("ELSE")) s->body = ParseStatements();
    ExpectKw("END");
    ExpectKw("IF");
    ExpectOp(";");
    return s;
  }

  StmtP ParseLoop(StmtP s, const std::string& label) {
    s->label = label;
    ExpectKw("LOOP");
    loops_.push_back(label);
    s->body = ParseStatements();
    loops_.pop_back();
    ExpectKw("END");
    ExpectKw("LOOP");
    if (IsName(Peek())) Next();
    ExpectOp(";");
    return s;
  }

  StmtP ParseFor(const std::string& label) {
    const std::size_t pos = Next().begin;
    const std::string name = ExpectName();
    ExpectKw("IN");
    if (Peek().is_op("(") && (Peek(1).is_kw("SELECT") || Peek(1).is_kw("WITH"))) {
      auto s = NewStmt(Stmt::K::ForQuery, pos);
      const std::size_t open = p_;
      const std::size_t close = MatchParen(open);
      s->sql = BuildSql(open + 1, close, false);
      p_ = close + 1;
      scopes_.emplace_back();
      TypeSpec rec;
      rec.kind = TypeSpec::K::Record;
      s->slot = DeclareVar(name, rec, false, false);
      s = ParseLoop(std::move(s), label);
      scopes_.pop_back();
      return s;
    }
    auto s = NewStmt(Stmt::K::ForRange, pos);
    s->reverse = AcceptKw("REVERSE");
    s->lo = ParseExpr(kRange, false);
    ExpectOp("..");
    s->hi = ParseExpr(kLoop, false);
    scopes_.emplace_back();
    TypeSpec idx;
    idx.kind = TypeSpec::K::Integer;
    s->slot = DeclareVar(name, idx, false, false);
    s = ParseLoop(std::move(s), label);
    scopes_.pop_back();
    return s;
  }

  StmtP ParseExit(bool is_exit) {
    const Token& t = Next();
    auto s = NewStmt(is_exit ? Stmt::K::Exit : Stmt::K::Continue, t.begin);
    if (loops_.empty())
      Error(t.begin, "PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop");
    if (IsName(Peek()) && !Peek().is_kw("WHEN")) {
      const Token& lt = Peek();
      s->label = ExpectName();
      if (std::find(loops_.begin(), loops_.end(), s->label) == loops_.end())
        Error(lt.begin, "PLS-00373: EXIT/CONTINUE label '" + s->label + "' must label a LOOP statement");
    }
    if (AcceptKw("WHEN")) s->conds.push_back(ParseExpr(kSemi, true));
    ExpectOp(";");
    return s;
  }

  StmtP ParseRaise() {
    const Token& t = Next();
    auto s = NewStmt(Stmt::K::Raise, t.begin);
    if (AcceptOp(";")) {
      if (handler_depth_ == 0)
        Error(t.begin, "PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
      return s;
    }
    const Token& nt = Peek();
    const std::string name = ExpectName();
    const Symbol* sym = Lookup(name);
    if (sym && sym->kind == Symbol::K::Exception) {
      const ExceptionInfo& info = prog_.exceptions[static_cast<std::size_t>(sym->index - 1)];
      if (info.code) s->raise_code = info.code;
      else s->raise_user = sym->index;
    } else if (int code = PredefinedCode(name)) {
      s->raise_code = code;
    } else {
      Error(nt.begin, "PLS-00201: identifier '" + name + "' must be declared");
    }
    ExpectOp(";");
    return s;
  }

  StmtP ParseSelectInto() {
    const std::size_t pos = Peek().begin;
    const std::size_t b = p_;
    const std::size_t e = StatementEnd();
    // The INTO of the outermost query block: after its SELECT, before its FROM.
    std::size_t into = 0, from = 0;
    bool seen_select = false;
    TopLevel(b, e, [&](std::size_t i) {
      const Token& k = toks_[i];
      if (k.is_kw("SELECT")) seen_select = true;
      else if (seen_select && !into && k.is_kw("BULK")) Unsupported(k);
      else if (seen_select && !into && k.is_kw("INTO")) into = i;
      else if (into && k.is_kw("FROM")) from = i;
      return from == 0;
    });
    if (!into) Error(pos, "PLS-00428: an INTO clause is expected in this SELECT statement");
    if (!from) Fail(At(e), "FROM");
    auto s = NewStmt(Stmt::K::SelectInto, pos);
    std::size_t i = into + 1;
    while (i < from) {
      std::size_t j = i;
      while (j < from && !toks_[j].is_op(",")) ++j;
      std::optional<Target> t = TargetOf(i, j);
      if (!t) {
        if (i == j) Fail(toks_[i], "an identifier");
        Error(toks_[i].begin, "PLS-00201: identifier '" + NameText(toks_[i]) + "' must be declared");
      }
      s->into.push_back(*t);
      i = j + 1;
      if (j < from && i == from) Fail(toks_[from], "an identifier");
    }
    if (s->into.empty()) Fail(toks_[from], "an identifier");
    s->sql = BuildSql(b, e, false, into, from);
    p_ = e;
    ExpectOp(";");
    return s;
  }

  StmtP ParseDml() {
    const std::size_t pos = Peek().begin;
    const std::size_t b = p_;
    const std::size_t e = StatementEnd();
    TopLevel(b, e, [&](std::size_t i) {
      if (toks_[i].is_kw("RETURNING") || toks_[i].is_kw("RETURN")) Unsupported(toks_[i]);
      return true;
    });
    auto s = NewStmt(Stmt::K::Dml, pos);
    s->sql = BuildSql(b, e, false);
    p_ = e;
    ExpectOp(";");
    return s;
  }

  // Calls fn(i) for the tokens of [b, e) outside parentheses until it returns false.
  template <typename Fn>
  void TopLevel(std::size_t b, std::size_t e, Fn fn) const {
    int depth = 0;
    for (std::size_t i = b; i < e; ++i) {
      if (toks_[i].is_op("(")) ++depth;
      else if (toks_[i].is_op(")")) --depth;
      else if (depth == 0 && !fn(i)) return;
    }
  }

  // Index of the `;` that ends the SQL statement starting at p_.
  std::size_t StatementEnd() const {
    int depth = 0;
    for (std::size_t i = p_;; ++i) {
      const Token& k = At(i);
      if (k.is(Tok::End)) Fail(k, ";");
      if (k.is_op("(")) ++depth;
      else if (k.is_op(")") && --depth < 0) Fail(k, ";");
      else if (k.is_op(";")) {
        if (depth != 0) Fail(k, ")");
        if (i == p_) Fail(k, "a statement");
        return i;
      }
    }
  }

  std::size_t MatchParen(std::size_t open) const {
    int depth = 0;
    for (std::size_t i = open;; ++i) {
      const Token& k = At(i);
      if (k.is(Tok::End) || k.is_op(";")) Fail(k, ")");
      if (k.is_op("(")) ++depth;
      else if (k.is_op(")") && --depth == 0) return i;
    }
  }

  // ---- calls -----------------------------------------------------------------------------
  void ParseCallArgs(CallSpec& c) {
    ExpectOp("(");
    if (AcceptOp(")")) return;
    for (;;) {
      CallArg a;
      a.pos = Peek().begin;
      if (IsName(Peek()) && Peek(1).is_op("=>")) {
        a.name = NameText(Next());
        Next();
      }
      const std::size_t b = p_;
      a.value = ParseExpr(kComma | kParen, false);
      a.target = TargetOf(b, p_);
      c.args.push_back(std::move(a));
      if (AcceptOp(",")) continue;
      ExpectOp(")");
      return;
    }
  }

  std::optional<RoutineSignature> Routine(const std::string& name) {
    auto it = routines_.find(name);
    if (it == routines_.end()) it = routines_.emplace(name, res_.Routine(name)).first;
    return it->second;
  }

  void ResolveProcedure(CallSpec& c) {
    std::string n = c.name;
    if (n.rfind("SYS.", 0) == 0 && n.find("DBMS_OUTPUT.") == 4) n.erase(0, 4);
    if (n == "RAISE_APPLICATION_ERROR") {
      c.builtin = CallSpec::Builtin::RaiseApplicationError;
      if (c.args.size() < 2 || c.args.size() > 3)
        Error(c.pos, "PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'");
      for (const CallArg& a : c.args)
        if (!a.name.empty())
          Error(a.pos, "PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'");
      return;
    }
    if (n == "DBMS_OUTPUT.PUT_LINE" || n == "DBMS_OUTPUT.PUT" || n == "DBMS_OUTPUT.NEW_LINE" ||
        n == "DBMS_OUTPUT.ENABLE" || n == "DBMS_OUTPUT.DISABLE") {
      c.builtin = CallSpec::Builtin::Output;  // nobody reads the output buffer
      return;
    }
    std::optional<RoutineSignature> sig = Routine(c.name);
    if (!sig) Error(c.pos, "PLS-00201: identifier '" + c.name + "' must be declared");
    if (sig->is_function)
      Error(c.pos, "PLS-00221: '" + ShortName(c.name) + "' is not a procedure or is undefined");
    c.sig = std::move(*sig);
    MapArgs(c);
  }

  static std::string ShortName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
  }

  // Positional arguments first, then `name => value`; parameters left out take their default.
  void MapArgs(CallSpec& c) {
    const std::string wrong =
        "PLS-00306: wrong number or types of arguments in call to '" + ShortName(c.name) + "'";
    const std::size_t n = c.sig.params.size();
    c.arg_of_param.assign(n, -1);
    bool named = false;
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      const CallArg& a = c.args[i];
      std::size_t k = n;
      if (a.name.empty()) {
        if (named) Error(a.pos, "PLS-00312: a positional parameter association may not follow a named association");
        k = i;
      } else {
        named = true;
        for (std::size_t j = 0; j < n; ++j)
          if (c.sig.params[j].name == a.name) k = j;
      }
      if (k >= n || c.arg_of_param[k] != -1) Error(a.pos, wrong);
      c.arg_of_param[k] = static_cast<int>(i);
    }
    for (std::size_t j = 0; j < n; ++j) {
      const RoutineParam& p = c.sig.params[j];
      const int a = c.arg_of_param[j];
      if (a < 0) {
        if (!p.has_default || p.mode != ParamDir::In) Error(c.pos, wrong);
        continue;
      }
      CallArg& arg = c.args[static_cast<std::size_t>(a)];
      if (p.mode != ParamDir::In && !arg.target)
        Error(arg.pos, "PLS-00363: expression '" + ArgText(arg) + "' cannot be used as an assignment target");
      if (UpperAscii(p.type) == "BOOLEAN") arg.value->condition = true;
    }
  }

  std::string ArgText(const CallArg& a) const {
    return a.value ? a.value->sql.text : std::string();
  }

  // The whole expression [b, e) is `schema.package.function(args)` of a stored function.
  std::unique_ptr<CallSpec> TryFunctionCall(std::size_t b, std::size_t e) {
    if (!IsName(toks_[b]) || LookupVar(NameText(toks_[b]))) return nullptr;
    std::string name = NameText(toks_[b]);
    std::size_t j = b;
    int parts = 1;
    while (j + 2 < e && toks_[j + 1].is_op(".") && IsName(toks_[j + 2])) {
      name += "." + NameText(toks_[j + 2]);
      j += 2;
      ++parts;
    }
    if (parts < 2) return nullptr;
    const bool args = j + 1 < e;
    if (args && !(toks_[j + 1].is_op("(") && MatchParen(j + 1) == e - 1)) return nullptr;
    std::optional<RoutineSignature> sig = Routine(name);
    if (!sig || !sig->is_function) return nullptr;
    auto c = std::make_unique<CallSpec>();
    c->name = name;
    c->pos = toks_[b].begin;
    c->sig = std::move(*sig);
    if (args) {
      const std::size_t saved = p_;
      p_ = j + 1;
      ParseCallArgs(*c);
      p_ = saved;
    }
    MapArgs(*c);
    return c;
  }

  // An assignable place spanning exactly [b, e): a variable, rec.field or a bind.
  std::optional<Target> TargetOf(std::size_t b, std::size_t e) const {
    Target t;
    if (e == b + 1 && toks_[b].is(Tok::Bind)) {
      t.ref.kind = Ref::K::Bind;
      t.ref.name = toks_[b].text;
      return t;
    }
    if (!IsName(toks_[b])) return std::nullopt;
    const Symbol* s = LookupVar(NameText(toks_[b]));
    if (!s || !s->assignable) return std::nullopt;
    if (e == b + 1) {
      t.ref.kind = Ref::K::Var;
      t.ref.slot = s->index;
      t.type = prog_.slots[static_cast<std::size_t>(s->index)].type;
      return t;
    }
    if (e == b + 3 && IsRecordSlot(s->index) && toks_[b + 1].is_op(".") && IsName(toks_[b + 2])) {
      t.ref.kind = Ref::K::Field;
      t.ref.slot = s->index;
      t.ref.name = NameText(toks_[b + 2]);
      return t;
    }
    return std::nullopt;
  }

  // ---- expressions -----------------------------------------------------------------------
  std::size_t ScanExpr(unsigned stops) const {
    int depth = 0, cases = 0;
    std::size_t i = p_;
    for (;; ++i) {
      const Token& k = At(i);
      if (k.is(Tok::End)) Fail(k, "an expression");
      if (depth == 0 && cases == 0) {
        if (k.is_op(";")) {
          if (stops & kSemi) break;
          Fail(k, "an expression");
        }
        if (((stops & kThen) && k.is_kw("THEN")) || ((stops & kLoop) && k.is_kw("LOOP")) ||
            ((stops & kRange) && k.is_op("..")) || ((stops & kComma) && k.is_op(",")))
          break;
        if ((stops & kParen) && k.is_op(")")) break;
      }
      if (k.is_op(";")) Fail(k, ")");
      if (k.is_op("(")) ++depth;
      else if (k.is_op(")") && --depth < 0) Fail(k, "an expression");
      else if (k.is_kw("CASE")) ++cases;
      else if (k.is_kw("END") && --cases < 0) Fail(k, "an expression");
    }
    if (i == p_) Fail(At(i), "an expression");
    return i;
  }

  ExprP ParseExpr(unsigned stops, bool condition) {
    DepthGuard guard(*this);
    const std::size_t b = p_;
    const std::size_t e = ScanExpr(stops);
    auto x = std::make_unique<Expr>();
    x->pos = toks_[b].begin;
    x->condition = condition;
    x->sql = BuildSql(b, e, true);
    fq_ = b;
    fe_ = e;
    fdepth_ = 0;
    fnodes_ = 0;
    ffail_ = false;
    std::unique_ptr<Node> n = FastLogic(true);
    if (!ffail_ && fq_ == fe_) x->fast = std::move(n);
    if (!x->fast) x->call = TryFunctionCall(b, e);
    x->value_query = ValueQuery(x->sql.text);
    x->cond_query = ConditionQuery(x->sql.text);
    p_ = e;
    return x;
  }

  // The C++-evaluated subset: a failure only means "ask the database".
  const Token& FPeek(std::size_t ahead = 0) const {
    return fq_ + ahead < fe_ ? toks_[fq_ + ahead] : toks_.back();
  }
  std::unique_ptr<Node> FMake(Node::K k, bool boolean) {
    if (++fnodes_ > kMaxFastNodes) ffail_ = true;
    auto n = std::make_unique<Node>();
    n->kind = k;
    n->boolean = boolean;
    return n;
  }
  std::unique_ptr<Node> FBinary(Node::K k, bool boolean, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
    auto n = FMake(k, boolean);
    n->kids.push_back(std::move(l));
    n->kids.push_back(std::move(r));
    return n;
  }
  bool FBool(const std::unique_ptr<Node>& n) {
    if (n && !n->boolean) ffail_ = true;
    return !ffail_;
  }
  bool FValue(const std::unique_ptr<Node>& n) {
    if (n && n->boolean) ffail_ = true;
    return !ffail_;
  }
  // OR binds looser than AND.
  std::unique_ptr<Node> FastLogic(bool is_or) {
    auto operand = [&] { return is_or ? FastLogic(false) : FastNot(); };
    auto l = operand();
    while (!ffail_ && FPeek().is_kw(is_or ? "OR" : "AND")) {
      ++fq_;
      auto r = operand();
      if (!FBool(l) || !FBool(r)) return nullptr;
      l = FBinary(is_or ? Node::K::Or : Node::K::And, true, std::move(l), std::move(r));
    }
    return l;
  }
  std::unique_ptr<Node> FastNot() {
    if (FPeek().is_kw("NOT")) {
      ++fq_;
      auto k = FastNot();
      if (ffail_ || !FBool(k)) return nullptr;
      auto n = FMake(Node::K::Not, true);
      n->kids.push_back(std::move(k));
      return n;
    }
    return FastCompare();
  }
  std::unique_ptr<Node> FastCompare() {
    auto l = FastSum();
    if (ffail_) return nullptr;
    if (FPeek().is_kw("IS")) {
      ++fq_;
      auto n = FMake(Node::K::IsNull, true);
      if (FPeek().is_kw("NOT")) {
        ++fq_;
        n->negated = true;
      }
      if (!FPeek().is_kw("NULL")) {
        ffail_ = true;
        return nullptr;
      }
      ++fq_;
      n->kids.push_back(std::move(l));
      return n;
    }
    static const char* const kOps[] = {"=", "<>", "!=", "^=", "~=", "<", ">", "<=", ">="};
    for (const char* op : kOps) {
      if (!FPeek().is_op(op)) continue;
      ++fq_;
      auto r = FastSum();
      if (ffail_ || l->boolean != r->boolean) {
        ffail_ = true;
        return nullptr;
      }
      std::string o = op;
      if (o == "!=" || o == "^=" || o == "~=") o = "<>";
      auto n = FBinary(Node::K::Compare, true, std::move(l), std::move(r));
      n->op = o;
      return n;
    }
    return l;
  }
  std::unique_ptr<Node> FastSum() {
    auto l = FastProduct();
    while (!ffail_ && (FPeek().is_op("+") || FPeek().is_op("-") || FPeek().is_op("||"))) {
      const std::string op = toks_[fq_++].text;
      auto r = FastProduct();
      if (!FValue(l) || !FValue(r)) return nullptr;
      l = FBinary(op == "||" ? Node::K::Concat : Node::K::Arith, false, std::move(l), std::move(r));
      l->op = op;
    }
    return l;
  }
  std::unique_ptr<Node> FastProduct() {
    auto l = FastPrimary();
    while (!ffail_ && FPeek().is_op("*")) {
      ++fq_;
      auto r = FastPrimary();
      if (!FValue(l) || !FValue(r)) return nullptr;
      l = FBinary(Node::K::Arith, false, std::move(l), std::move(r));
      l->op = "*";
    }
    return l;
  }
  std::unique_ptr<Node> FastPrimary() {
    if (ffail_) return nullptr;
    const Token& k = FPeek();
    auto fail = [&]() -> std::unique_ptr<Node> {
      ffail_ = true;
      return nullptr;
    };
    if (k.is(Tok::Number) || (k.is_op("-") && FPeek(1).is(Tok::Number))) {
      const bool neg = k.is_op("-");
      if (neg) ++fq_;
      const std::string& text = toks_[fq_++].text;
      auto n = FMake(Node::K::Literal, false);
      n->literal = NumberLiteral(text, neg);
      return n;
    }
    if (k.is(Tok::String)) {
      ++fq_;
      auto n = FMake(Node::K::Literal, false);
      n->literal = Value::Text(k.text);
      return n;
    }
    if (k.is(Tok::Bind)) {
      ++fq_;
      auto n = FMake(Node::K::Ref, false);
      n->ref.kind = Ref::K::Bind;
      n->ref.name = k.text;
      return n;
    }
    if (k.is_op("(")) {
      if (++fdepth_ > kMaxFastDepth) return fail();
      ++fq_;
      auto n = FastLogic(true);
      if (ffail_ || !FPeek().is_op(")")) return fail();
      ++fq_;
      --fdepth_;
      return n;
    }
    if (!k.is(Tok::Ident)) return fail();
    const std::string u = UpperAscii(k.text);
    if (FPeek(1).is_op("(")) return fail();
    if (const Symbol* s = LookupVar(u)) {
      const SlotInfo& info = prog_.slots[static_cast<std::size_t>(s->index)];
      auto n = FMake(Node::K::Ref, info.type.kind == TypeSpec::K::Boolean);
      n->ref.slot = s->index;
      if (info.type.kind == TypeSpec::K::Record) {
        if (!FPeek(1).is_op(".") || !IsName(FPeek(2))) return fail();
        n->ref.kind = Ref::K::Field;
        n->ref.name = NameText(FPeek(2));
        fq_ += 3;
        return n;
      }
      if (FPeek(1).is_op(".")) return fail();
      n->ref.kind = Ref::K::Var;
      ++fq_;
      return n;
    }
    if (FPeek(1).is_op(".")) return fail();
    if (u == "SQL" && FPeek(1).is_op("%")) {
      Ref r;
      if (!AttributeRef(fq_, r)) return fail();
      fq_ += 3;
      auto n = FMake(Node::K::Ref, r.boolean());
      n->ref = r;
      return n;
    }
    auto n = FMake(Node::K::Literal, false);
    if (u == "NULL") {
      ++fq_;
      return n;
    }
    if (u == "TRUE" || u == "FALSE") {
      ++fq_;
      n->boolean = true;
      n->literal = Value::Integer(u == "TRUE" ? 1 : 0);
      return n;
    }
    if (u == "SQLCODE" || u == "SQLERRM") {
      ++fq_;
      n->kind = Node::K::Ref;
      n->ref.kind = u == "SQLCODE" ? Ref::K::SqlCode : Ref::K::SqlErrm;
      return n;
    }
    return fail();
  }

  static Value NumberLiteral(const std::string& text, bool negative) {
    if (text.find_first_of(".eE") == std::string::npos && text.size() < 18) {
      const long long v = std::strtoll(text.c_str(), nullptr, 10);
      return Value::Integer(negative ? -v : v);
    }
    const double d = std::strtod(text.c_str(), nullptr);
    return Value::Float(negative ? -d : d);
  }

  // SQL%FOUND and friends at token i ("SQL" "%" "FOUND").
  bool AttributeRef(std::size_t i, Ref& r) const {
    const Token& a = At(i + 2);
    if (!a.is(Tok::Ident)) return false;
    const std::string u = UpperAscii(a.text);
    if (u == "FOUND") r.kind = Ref::K::SqlFound;
    else if (u == "NOTFOUND") r.kind = Ref::K::SqlNotFound;
    else if (u == "ROWCOUNT") r.kind = Ref::K::SqlRowCount;
    else if (u == "ISOPEN") r.kind = Ref::K::SqlIsOpen;
    else return false;
    return true;
  }

  // ---- SQL text --------------------------------------------------------------------------
  // Which tokens of [b, e) name tables, aliases, INSERT columns or SET targets (never a
  // variable), and which tables the text reads or writes.
  struct SqlShape {
    std::vector<char> fixed;  // per token, offset from b
    std::vector<std::string> tables;  // whose columns the text's names may mean
    std::vector<std::string> aliases;
  };

  SqlShape Shape(std::size_t b, std::size_t e, std::size_t skip_b, std::size_t skip_e) const {
    SqlShape sh;
    sh.fixed.assign(e - b, 0);
    auto fix = [&](std::size_t i) {
      if (i >= b && i < e) sh.fixed[i - b] = 1;
    };
    // `scope`: the table's columns are names of the text. An INSERT's target is not: in its
    // VALUES a name is a variable even when the table has a column of that name.
    auto table_at = [&](std::size_t j, bool scope = true) {
      if (j >= e || !IsName(toks_[j]) || (j + 1 < e && toks_[j + 1].is_op("(") && scope)) return;
      std::string name = NameText(toks_[j]);
      fix(j);
      while (j + 2 < e && toks_[j + 1].is_op(".") && IsName(toks_[j + 2])) {
        j += 2;
        name += "." + NameText(toks_[j]);
        fix(j);
      }
      if (scope) sh.tables.push_back(name);
      std::size_t a = j + 1;
      if (a < e && toks_[a].is_kw("AS")) ++a;
      if (a < e && IsName(toks_[a]) && !ClauseWord(UpperAscii(toks_[a].text))) {
        fix(a);
        sh.aliases.push_back(NameText(toks_[a]));
      }
    };
    auto fix_group = [&](std::size_t open) {  // every name inside ( ... ) from `open`
      int d = 0;
      for (std::size_t i = open; i < e; ++i) {
        if (toks_[i].is_op("(")) ++d;
        else if (toks_[i].is_op(")") && --d == 0) return;
        else if (IsName(toks_[i])) fix(i);
      }
    };
    auto set_target = [&](std::size_t j) {
      if (j >= e) return;
      if (toks_[j].is_op("(")) fix_group(j);
      else if (IsName(toks_[j])) fix(j);
    };
    int depth = 0;
    std::vector<int> from_at, set_at;
    for (std::size_t i = b; i < e; ++i) {
      if (i == skip_b && skip_e > skip_b) i = skip_e;  // SELECT's INTO list
      const Token& k = toks_[i];
      if (k.is_op("(")) {
        ++depth;
        continue;
      }
      if (k.is_op(")")) {
        while (!from_at.empty() && from_at.back() >= depth) from_at.pop_back();
        while (!set_at.empty() && set_at.back() >= depth) set_at.pop_back();
        --depth;
        continue;
      }
      if (k.is_op(",")) {
        if (!from_at.empty() && from_at.back() == depth) table_at(i + 1);
        if (!set_at.empty() && set_at.back() == depth) set_target(i + 1);
        continue;
      }
      if (!k.is(Tok::Ident)) continue;
      const std::string u = UpperAscii(k.text);
      if (!from_at.empty() && from_at.back() == depth && EndsFromList(u)) from_at.pop_back();
      if (!set_at.empty() && set_at.back() == depth && (u == "WHERE" || u == "WHEN")) set_at.pop_back();
      const Token& nx = At(i + 1);
      if (u == "FROM") {
        from_at.push_back(depth);
        table_at(i + 1);
      } else if (u == "JOIN" || u == "INTO") {
        table_at(i + 1, !(u == "INTO" && i > b && toks_[i - 1].is_kw("INSERT")));
      } else if (u == "USING") {
        if (nx.is_op("(") && !At(i + 2).is_kw("SELECT") && !At(i + 2).is_kw("WITH")) fix_group(i + 1);
        else table_at(i + 1);
      } else if (u == "UPDATE" && !nx.is_kw("SET")) {
        table_at(i + 1);
      } else if (u == "DELETE" && !nx.is_kw("FROM")) {
        table_at(i + 1);
      } else if (u == "SET") {
        set_at.push_back(depth);
        set_target(i + 1);
      } else if (u == "INSERT") {
        std::size_t j = i + 1;
        if (At(j).is_kw("INTO")) {
          ++j;
          while (j < e && (IsName(toks_[j]) || toks_[j].is_op("."))) {
            if (toks_[j].is_kw("VALUES") || toks_[j].is_kw("SELECT")) break;
            ++j;
          }
        }
        if (j < e && toks_[j].is_op("(") && !At(j + 1).is_kw("SELECT") && !At(j + 1).is_kw("WITH"))
          fix_group(j);
      }
    }
    return sh;
  }

  const std::vector<std::string>& Columns(const std::string& table) {
    auto it = columns_.find(table);
    if (it == columns_.end()) it = columns_.emplace(table, res_.Columns(table)).first;
    return it->second;
  }

  bool IsColumn(const SqlShape& sh, const std::string& name) {
    for (const std::string& t : sh.tables) {
      const std::vector<std::string>& cols = Columns(t);
      if (std::find(cols.begin(), cols.end(), name) != cols.end()) return true;
    }
    return false;
  }

  // [b, e) with the PL/SQL names replaced by binds; tokens [skip_b, skip_e) left out.
  // `expression`: the text is a PL/SQL expression (Booleans become SQL conditions).
  SqlText BuildSql(std::size_t b, std::size_t e, bool expression, std::size_t skip_b = 0,
                   std::size_t skip_e = 0) {
    SqlText out;
    SqlShape sh = Shape(b, e, skip_b, skip_e);
    std::map<std::string, std::string> names;  // ref key -> bind name
    auto bind_for = [&](const Ref& r) {
      std::string key = std::to_string(static_cast<int>(r.kind)) + ":" + std::to_string(r.slot) + ":" + r.name;
      auto it = names.find(key);
      if (it != names.end()) return it->second;
      std::string bind = "ORV_" + std::to_string(out.refs.size() + 1);
      out.refs.emplace_back(bind, r);
      names.emplace(key, bind);
      return bind;
    };
    auto as_sql = [&](const Ref& r, bool boolean) {
      const std::string bind = ":" + bind_for(r);
      return boolean && expression ? "(" + bind + " = 1)" : bind;
    };
    std::size_t cursor = toks_[b].begin;
    for (std::size_t i = b; i < e; ++i) {
      const Token& k = toks_[i];
      if (skip_e > skip_b && i == skip_b) {
        out.text += src_.substr(cursor, k.begin - cursor);
        cursor = toks_[skip_e].begin;
        i = skip_e - 1;
        continue;
      }
      if (k.is(Tok::Bind)) {
        if (std::find(out.binds.begin(), out.binds.end(), k.text) == out.binds.end())
          out.binds.push_back(k.text);
        out.places.push_back({out.text.size() + (k.begin - cursor), k.end - k.begin, k.text});
        continue;
      }
      std::string repl;
      std::size_t last = i;
      if (k.is(Tok::Ident) && !sh.fixed[i - b]) ReplaceName(sh, b, i, e, expression, as_sql, repl, last);
      if (repl.empty()) continue;
      out.text += src_.substr(cursor, k.begin - cursor);
      if (repl[0] == ':') out.places.push_back({out.text.size(), repl.size(), repl.substr(1)});
      out.text += repl;
      cursor = toks_[last].end;
      i = last;
    }
    out.text += src_.substr(cursor, toks_[e - 1].end - cursor);
    return out;
  }

  template <typename AsSql>
  void ReplaceName(const SqlShape& sh, std::size_t b, std::size_t i, std::size_t e, bool expression, AsSql& as_sql,
                   std::string& repl, std::size_t& last) {
    const Token& k = toks_[i];
    const std::string u = UpperAscii(k.text);
    const Token& next = i + 1 < e ? toks_[i + 1] : toks_.back();
    if (u == "SQL" && next.is_op("%") && i + 2 < e) {
      Ref r;
      if (AttributeRef(i, r)) {
        repl = as_sql(r, r.boolean());
        last = i + 2;
      }
      return;
    }
    // An operand cannot follow another operand: after a name, literal or ')' this is an alias.
    if (i > b) {
      const Token& prev = toks_[i - 1];
      if (prev.is_op(".") || prev.is_op(")") || prev.is(Tok::Number) || prev.is(Tok::String) ||
          prev.is(Tok::QuotedIdent) || prev.is(Tok::Bind))
        return;
      if (prev.is(Tok::Ident) && !OperandKeyword(UpperAscii(prev.text))) return;
    }
    if (next.is_op("(") || next.is_op("=>")) return;
    const Symbol* s = LookupVar(u);
    if (!s) {
      if (next.is_op(".")) return;
      if (u == "SQLCODE" || u == "SQLERRM") {
        Ref r;
        r.kind = u == "SQLCODE" ? Ref::K::SqlCode : Ref::K::SqlErrm;
        repl = as_sql(r, false);
      } else if (expression && (u == "TRUE" || u == "FALSE")) {
        repl = u == "TRUE" ? "(1 = 1)" : "(1 = 0)";
      }
      return;
    }
    const SlotInfo& info = prog_.slots[static_cast<std::size_t>(s->index)];
    Ref r;
    r.slot = s->index;
    if (info.type.kind == TypeSpec::K::Record) {
      if (!next.is_op(".") || i + 2 >= e || !IsName(toks_[i + 2])) return;
      if (std::find(sh.aliases.begin(), sh.aliases.end(), u) != sh.aliases.end()) return;
      if (std::find(sh.tables.begin(), sh.tables.end(), u) != sh.tables.end()) return;
      r.kind = Ref::K::Field;
      r.name = NameText(toks_[i + 2]);
      repl = as_sql(r, false);
      last = i + 2;
      return;
    }
    if (next.is_op(".")) return;
    if (!sh.tables.empty() && IsColumn(sh, u)) return;
    r.kind = Ref::K::Var;
    repl = as_sql(r, info.type.kind == TypeSpec::K::Boolean);
  }

  std::string_view src_;
  Resolver& res_;
  std::vector<Token> toks_;
  std::size_t p_ = 0;
  Program prog_;
  std::vector<Scope> scopes_;
  std::vector<std::string> loops_;  // labels of the enclosing loops ("" when unlabelled)
  int handler_depth_ = 0;
  int depth_ = 0;
  std::map<std::string, std::optional<RoutineSignature>> routines_;
  std::map<std::string, std::vector<std::string>> columns_;
  // State of the C++-expression parser over [fq_, fe_).
  std::size_t fq_ = 0, fe_ = 0;
  int fdepth_ = 0;
  int fnodes_ = 0;
  bool ffail_ = false;
};

}  // namespace

Program ParseBlock(std::string_view text, Resolver& resolver) { return Parser(text, resolver).Parse(); }

}  // namespace orv::db::plsql
