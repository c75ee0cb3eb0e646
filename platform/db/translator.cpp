#include "platform/db/translator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/sql_emitter.h"
#include "platform/db/sql_parser.h"

namespace orv::db {
namespace {

std::string Quote(const std::string& id) { return sql::QuoteIdentifier(id); }
std::string Literal(const std::string& s) { return sql::QuoteLiteral(s); }

// Oracle DDL of the reference database, turned into SQLite DDL and engine catalog rows, or into
// the server's DDL (its schemas, types and sequences; the global temporary tables in the
// engine's catalog, each session creating its own copy).
class DdlTranslator {
 public:
  DdlTranslator(std::string_view src, std::vector<Token> toks, Catalog& catalog, Dialect dialect)
      : src_(src), t_(std::move(toks)), catalog_(catalog), pg_(dialect == Dialect::Postgres) {}

  Translation Run() {
    Translation out;
    out.kind = StmtKind::Ddl;
    if (Kw("CREATE")) {
      bool replace = false;
      if (Kw("OR")) {
        Expect("REPLACE");
        replace = true;
      }
      if (Kw("GLOBAL")) {
        Expect("TEMPORARY");
        Expect("TABLE");
        out.sql = CreateTable(true);
      } else if (Kw("TABLE")) {
        out.sql = CreateTable(false);
      } else if (Kw("SEQUENCE")) {
        out.sql = CreateSequence();
      } else if (Kw("FORCE") || Kw("NOFORCE") || Peek().is_kw("VIEW")) {
        Expect("VIEW");
        out.sql = CreateView(replace);
      } else if (Kw("UNIQUE") || Peek().is_kw("INDEX")) {
        const bool unique = t_[p_ - 1].is_kw("UNIQUE");
        Expect("INDEX");
        out.sql = CreateIndex(unique);
      } else if (Kw("SYNONYM") || Kw("PUBLIC") || Kw("ROLE")) {
        out.kind = StmtKind::Noop;
      } else {
        Fail();
      }
    } else if (Kw("DROP")) {
      std::string what;
      if (Kw("TABLE")) what = "TABLE";
      else if (Kw("VIEW")) what = "VIEW";
      else if (Kw("INDEX")) what = "INDEX";
      else if (Kw("SEQUENCE")) what = "SEQUENCE";
      else Fail();
      const std::string name = Name();
      if (pg_) out.sql = PgDrop(what, name);
      else if (what == "SEQUENCE") out.sql = "DELETE FROM ORV_SEQUENCE WHERE NAME = " + Literal(name);
      else if (what == "TABLE")
        out.sql = "DELETE FROM ORV_GTT WHERE NAME = " + Literal(name) + "; DROP TABLE " + Quote(name);
      else out.sql = "DROP " + what + " " + Quote(name);
    } else if (Kw("ALTER")) {
      Expect("TABLE");
      const std::size_t name_begin = Peek().begin;
      const std::string name = Name();
      const std::string written(src_.substr(name_begin, t_[p_ - 1].end - name_begin));
      Expect("ADD");
      if (Peek().is_kw("CONSTRAINT") || Peek().is_kw("CHECK") || Peek().is_kw("PRIMARY") || Peek().is_kw("UNIQUE") ||
          Peek().is_kw("FOREIGN")) {
        out.sql = AddConstraint(name, written);
        return out;
      }
      const bool paren = Op("(");
      std::string sql;
      do {
        sql += "ALTER TABLE " + Table(name) + " ADD COLUMN " + ColumnDef() + ";";
      } while (paren && Op(","));
      if (paren) ExpectOp(")");
      out.sql = sql;
    } else {
      Fail();
    }
    return out;
  }

 private:
  const Token& Peek(std::size_t a = 0) const { return t_[std::min(p_ + a, t_.size() - 1)]; }
  const Token& Next() {
    const Token& t = t_[p_];
    if (p_ + 1 < t_.size()) ++p_;
    return t;
  }
  bool Kw(std::string_view k) {
    if (Peek().is_kw(k)) {
      Next();
      return true;
    }
    return false;
  }
  bool Op(std::string_view o) {
    if (Peek().is_op(o)) {
      Next();
      return true;
    }
    return false;
  }
  void Expect(std::string_view k) {
    if (!Kw(k)) Fail();
  }
  void ExpectOp(std::string_view o) {
    if (!Op(o)) Fail();
  }
  [[noreturn]] void Fail() { throw DbError(900, "invalid SQL statement"); }

  std::string Ident() {
    const Token& t = Next();
    if (t.is(Tok::Ident)) return UpperAscii(t.text);
    if (t.is(Tok::QuotedIdent)) return t.text;
    Fail();
  }
  std::string Name() {
    std::string a = Ident();
    if (Op(".")) return MappedName(a, Ident());
    return a;
  }

  // Tokens up to a ',' or ')' at depth 0, or a column-constraint keyword.
  std::size_t SpanEnd(bool stop_at_constraint) {
    std::size_t i = p_;
    int depth = 0;
    for (; i < t_.size() && !t_[i].is(Tok::End); ++i) {
      const Token& k = t_[i];
      if (k.is_op("(")) ++depth;
      else if (k.is_op(")")) {
        if (depth == 0) break;
        --depth;
      } else if (depth == 0 && k.is_op(",")) break;
      else if (depth == 0 && stop_at_constraint &&
               (k.is_kw("NOT") || k.is_kw("NULL") || k.is_kw("PRIMARY") || k.is_kw("UNIQUE") ||
                k.is_kw("CHECK") || k.is_kw("CONSTRAINT") || k.is_kw("REFERENCES")))
        break;
    }
    return i;
  }

  std::string TranslateExprSpan(std::size_t end) {
    std::vector<Token> toks(t_.begin() + static_cast<long>(p_), t_.begin() + static_cast<long>(end));
    Token e;
    e.kind = Tok::End;
    toks.push_back(e);
    // Reuse the query translator: SELECT <expr> FROM DUAL, then take the expression back out.
    std::string text(src_.substr(t_[p_].begin, t_[end - 1].end - t_[p_].begin));
    p_ = end;
    Translation t = Translate("SELECT " + text + " ORV_X FROM DUAL", catalog_, pg_ ? Dialect::Postgres : Dialect::Sqlite);
    if (!t.binds.empty()) Fail();
    const std::string head = "SELECT ";
    const auto as = t.sql.rfind(" AS \"ORV_X\" FROM ");
    if (t.sql.rfind(head, 0) != 0 || as == std::string::npos) Fail();
    return t.sql.substr(head.size(), as - head.size());
  }

  // Copies tokens of a type or constraint, upper-casing names and mapping schema.object.
  // The words of constraints (kept as they are where names are quoted).
  static bool ConstraintWord(const Token& k) {
    for (const char* w : {"PRIMARY", "KEY", "UNIQUE", "CHECK", "CONSTRAINT", "REFERENCES", "FOREIGN", "NOT", "NULL", "IN",
                          "AND", "OR", "IS", "BETWEEN", "LIKE", "ON", "DELETE", "CASCADE", "SET", "UPDATE", "NO",
                          "ACTION", "DEFERRABLE", "INITIALLY", "DEFERRED", "IMMEDIATE", "USING", "INDEX"})
      if (k.is_kw(w)) return true;
    return false;
  }

  // `names`: the tokens name columns and constraints (not a type).
  std::string CopyTokens(std::size_t end, bool names = true) {
    std::string out;
    while (p_ < end) {
      const Token& k = Next();
      std::string piece;
      if (k.is(Tok::Ident)) {
        if ((k.is_kw("BYTE") || k.is_kw("CHAR")) && Peek().is_op(")")) continue;  // VARCHAR2(10 BYTE)
        if (k.is_kw("ENABLE") || k.is_kw("DISABLE")) continue;
        if (Peek().is_op(".") && p_ + 1 < end) {
          Next();
          piece = Table(MappedName(k.text, Ident()));
        } else if (pg_ && names && !ConstraintWord(k) && !Peek().is_op("(")) {
          piece = Quote(UpperAscii(k.text));  // the server's names are case-sensitive once quoted
        } else {
          piece = UpperAscii(k.text);
        }
      } else if (k.is(Tok::QuotedIdent)) {
        piece = Quote(k.text);
      } else if (k.is(Tok::String)) {
        piece = k.text.empty() ? "NULL" : Literal(k.text);
      } else {
        piece = k.text;
      }
      if (!out.empty() && piece != ")" && piece != "," && out.back() != '(') out += ' ';
      out += piece;
    }
    return out;
  }

  std::string ColumnDef() {
    std::string out = Quote(Ident());
    // Type
    std::size_t end = SpanEnd(true);
    std::size_t type_end = p_;
    while (type_end < end && !t_[type_end].is_kw("DEFAULT")) ++type_end;
    const std::string type = CopyTokens(type_end, false);
    out += " " + (pg_ ? ServerType(type) : type);
    if (Kw("DEFAULT")) {
      const std::size_t dend = SpanEnd(true);
      out += " DEFAULT (" + TranslateExprSpan(dend) + ")";
    }
    // Constraints up to the next comma at depth 0.
    const std::size_t cend = SpanEnd(false);
    const std::string rest = CopyTokens(cend);
    if (!rest.empty()) out += " " + rest;
    return out;
  }

  std::string CreateTable(bool temporary) {
    const std::string name = Name();
    ExpectOp("(");
    std::string body;
    do {
      if (Peek().is_kw("CONSTRAINT") || Peek().is_kw("PRIMARY") || Peek().is_kw("UNIQUE") ||
          Peek().is_kw("FOREIGN") || Peek().is_kw("CHECK")) {
        const std::size_t end = SpanEnd(false);
        body += (body.empty() ? "" : ", ") + CopyTokens(end);
      } else {
        body += (body.empty() ? "" : ", ") + ColumnDef();
      }
    } while (Op(","));
    ExpectOp(")");
    // Storage and ON COMMIT clauses end the statement; temporary tables keep their rows
    // across commits in this engine (ON COMMIT PRESERVE ROWS, the system's use).
    if (pg_) return PgCreateTable(name, body, temporary);
    std::string ddl = "TABLE IF NOT EXISTS " + Quote(name) + " (" + body + ")";
    if (temporary) {
      const std::string temp_ddl = "CREATE TEMP " + ddl;
      return "INSERT OR REPLACE INTO ORV_GTT (NAME, DDL) VALUES (" + Literal(name) + ", " + Literal(temp_ddl) +
             "); " + temp_ddl + ";";
    }
    return "CREATE " + ddl + ";";
  }

  // ALTER TABLE t ADD [CONSTRAINT name] CHECK (condition) [ENABLE] [VALIDATE | NOVALIDATE]: the
  // rows there are checked first (ORA-02293 at the first that breaks the condition), then two
  // triggers refuse an insert or update that breaks it with Oracle's ORA-02290; a false
  // condition breaks it, an unknown (Null) one does not. PRIMARY KEY and UNIQUE become a unique
  // index of the constraint's name; FOREIGN KEY is not implemented.
  std::string AddConstraint(const std::string& table, const std::string& written) {
    const std::size_t dot = table.find('.');
    const std::string schema = dot == std::string::npos ? "" : table.substr(0, dot + 1);
    std::string constraint = Kw("CONSTRAINT") ? Ident() : "";
    if (Kw("PRIMARY") || Kw("UNIQUE")) {
      if (t_[p_ - 1].is_kw("PRIMARY")) Expect("KEY");
      ExpectOp("(");
      const std::string columns = CopyTokens(ColumnListEnd());
      ExpectOp(")");
      if (constraint.empty()) constraint = "SYS_C" + UnnamedSuffix(table + columns);
      if (pg_) return "CREATE UNIQUE INDEX " + Quote(constraint) + " ON " + Table(table) + " (" + columns + ");";
      return "CREATE UNIQUE INDEX " + Quote(schema + constraint) + " ON " + Quote(table) + " (" + columns + ");";
    }
    if (Peek().is_kw("FOREIGN")) throw DbError(ora::kUnimplemented, "unimplemented feature (FOREIGN KEY)");
    Expect("CHECK");
    ExpectOp("(");
    const std::size_t begin = p_;
    const std::size_t end = ColumnListEnd();
    if (end == begin) throw DbError(ora::kMissingExpression, "missing expression");
    const std::string condition(src_.substr(t_[begin].begin, t_[end - 1].end - t_[begin].begin));
    p_ = end;
    ExpectOp(")");
    bool validate = true;
    for (;;) {
      if (Kw("ENABLE") || Kw("VALIDATE")) continue;
      if (Kw("NOVALIDATE")) {
        validate = false;
        continue;
      }
      break;
    }
    if (!Peek().is(Tok::End) && !Peek().is_op(";")) Fail();
    if (constraint.empty()) constraint = "SYS_C" + UnnamedSuffix(table + condition);
    if (pg_) return PgCheck(table, written, constraint, condition, validate);
    // The rows that break the condition, as the query translator writes it.
    const Translation broken =
        Translate("SELECT 1 FROM " + written + " ORV_CHECK WHERE NOT (" + condition + ")", catalog_);
    if (!broken.binds.empty()) Fail();
    const std::size_t from = broken.sql.find(" FROM ");
    const std::size_t where = broken.sql.find(" WHERE ", from);
    if (from == std::string::npos || where == std::string::npos) Fail();
    const std::string rows = broken.sql.substr(from);
    const std::string refuse = "SELECT RAISE(ABORT, " + Literal("CHECK constraint failed: " + schema + constraint) + ")" +
                               broken.sql.substr(from, where - from) + " WHERE \"ORV_CHECK\"._ROWID_ = NEW._ROWID_ AND" +
                               broken.sql.substr(where + 6) + ";";
    std::string sql;
    if (validate) sql += "SELECT ORV_CANNOT_VALIDATE(" + Literal(schema + constraint) + ")" + rows + " LIMIT 1;";
    for (const char* event : {"INSERT", "UPDATE"})
      sql += std::string("CREATE TRIGGER ") + Quote(schema + constraint + "$" + event) + " AFTER " + event + " ON " +
             Quote(table) + " FOR EACH ROW BEGIN " + refuse + " END;";
    return sql;
  }

  // The end of a parenthesised list or condition opened just before p_: its closing ')'.
  std::size_t ColumnListEnd() const {
    int depth = 0;
    std::size_t i = p_;
    for (; i < t_.size() && !t_[i].is(Tok::End); ++i) {
      if (t_[i].is_op("(")) ++depth;
      else if (t_[i].is_op(")") && depth-- == 0) break;
    }
    return i;
  }

  // A name for a constraint given none, as Oracle's SYS_Cnnnnnn: from what it constrains.
  static std::string UnnamedSuffix(const std::string& what) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : what) h = (h ^ c) * 16777619u;
    std::string digits = std::to_string(h % 1000000);
    return std::string(6 - digits.size(), '0') + digits;
  }

  std::string CreateSequence() {
    const std::string name = Name();
    long long start = 1, inc = 1;
    while (!Peek().is(Tok::End) && !Peek().is_op(";")) {
      if (Kw("START")) {
        Expect("WITH");
        start = Number();
      } else if (Kw("INCREMENT")) {
        Expect("BY");
        inc = Number();
      } else {
        Next();  // MINVALUE n, MAXVALUE n, NOCACHE, CACHE n, NOCYCLE, ORDER ...
      }
    }
    // The row keeps the number before the first one; it must fit, like Oracle's 28-digit limit keeps it.
    if (inc == 0 || (inc > 0 && start < std::numeric_limits<long long>::min() + inc) ||
        (inc < 0 && start > std::numeric_limits<long long>::max() + inc))
      Fail();
    if (pg_) {
      // The server's own sequence: drawn outside any transaction, never rolled back.
      const std::string bound = inc > 0 ? " MINVALUE " + std::to_string(std::min(start, 1LL))
                                        : " MAXVALUE " + std::to_string(std::max(start, -1LL));
      return Schema(name) + "CREATE SEQUENCE IF NOT EXISTS " + Table(name) + " START WITH " + std::to_string(start) +
             " INCREMENT BY " + std::to_string(inc) + bound + ";";
    }
    return "INSERT OR REPLACE INTO ORV_SEQUENCE (NAME, LAST_NUMBER, INCREMENT_BY) VALUES (" + Literal(name) + ", " +
           std::to_string(start - inc) + ", " + std::to_string(inc) + ");";
  }

  long long Number() {
    const bool neg = Op("-");
    const Token& k = Next();
    if (!k.is(Tok::Number)) Fail();
    // A whole number that fits; ".1", "1E3" or twenty digits are not a sequence's bound.
    long long v = 0;
    const char* first = k.text.data();
    const char* last = first + k.text.size();
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last) Fail();
    return neg ? -v : v;
  }

  std::string CreateView(bool replace) {
    (void)replace;
    const std::string name = Name();
    std::string cols;
    if (Op("(")) {
      do cols += (cols.empty() ? "" : ", ") + Quote(Ident());
      while (Op(","));
      ExpectOp(")");
    }
    Expect("AS");
    std::size_t end = t_.size() - 1;
    // WITH READ ONLY / WITH CHECK OPTION end the query.
    for (std::size_t i = p_; i + 1 < t_.size(); ++i)
      if (t_[i].is_kw("WITH") && (t_[i + 1].is_kw("READ") || t_[i + 1].is_kw("CHECK"))) {
        end = i;
        break;
      }
    const std::string text(src_.substr(t_[p_].begin, t_[end - 1].end - t_[p_].begin));
    Translation q = Translate(text, catalog_, pg_ ? Dialect::Postgres : Dialect::Sqlite);
    if (q.kind != StmtKind::Query || !q.binds.empty()) Fail();
    if (pg_) {
      // The server replaces a view only with the same columns first: one whose columns
      // change is made anew, as Oracle's CREATE OR REPLACE makes it.
      const std::string create = "VIEW " + Table(name) + (cols.empty() ? "" : " (" + cols + ")") + " AS " + q.sql;
      return Schema(name) + "DO $orv$ BEGIN EXECUTE " + Literal("CREATE OR REPLACE " + create) +
             "; EXCEPTION WHEN invalid_table_definition OR datatype_mismatch OR feature_not_supported THEN"
             " EXECUTE " + Literal("DROP VIEW " + Table(name)) + "; EXECUTE " + Literal("CREATE " + create) + "; END $orv$;";
    }
    return "DROP VIEW IF EXISTS " + Quote(name) + "; CREATE VIEW " + Quote(name) + (cols.empty() ? "" : " (" + cols + ")") +
           " AS " + q.sql + ";";
  }

  std::string CreateIndex(bool unique) {
    const std::string name = Name();
    Expect("ON");
    const std::string table = Name();
    ExpectOp("(");
    std::string cols;
    do {
      cols += (cols.empty() ? "" : ", ") + Quote(Ident());
      if (Kw("DESC")) cols += " DESC";
      else Kw("ASC");
    } while (Op(","));
    ExpectOp(")");
    if (pg_) return PgCreateIndex(name, table, cols, unique);
    const std::string ddl = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " + Quote(name) +
                            " ON " + Quote(table) + " (" + cols + ")";
    // An index of a global temporary table is created with each session's copy of the table:
    // it goes with the table's definition.
    return ddl + "; UPDATE ORV_GTT SET DDL = DDL || '; ' || " + Literal(ddl) + " WHERE NAME = " + Literal(table) +
           " AND instr(DDL, " + Literal(ddl) + ") = 0;";
  }

  // ---- the server's DDL

  // A table, view or sequence name on the server ("TORVA_VEN"."PEDIDO").
  std::string Table(const std::string& mapped) const {
    return pg_ ? sql::pg::Table(mapped, false) : Quote(mapped);
  }

  // The server's type of an Oracle column type ("NUMBER(12,2)" -> numeric(12,2)). VARCHAR2
  // lengths count characters on the server as here; DATE keeps whole seconds.
  static std::string ServerType(const std::string& oracle) {
    std::string name, args;
    std::size_t i = 0;
    while (i < oracle.size() && (std::isalnum(static_cast<unsigned char>(oracle[i])) || oracle[i] == '_')) name += oracle[i++];
    while (i < oracle.size() && oracle[i] == ' ') ++i;
    std::string rest = oracle.substr(i);
    if (!rest.empty() && rest[0] == '(') {
      const std::size_t close = rest.find(')');
      args = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      rest = close == std::string::npos ? "" : rest.substr(close + 1);
    }
    std::string args_clean;
    for (char c : args)
      if (c != ' ') args_clean += c;
    const std::string sized = args_clean.empty() ? "" : "(" + args_clean + ")";
    std::string t;
    if (name == "NUMBER" || name == "NUMERIC" || name == "DECIMAL") {
      if (args_clean.rfind("*", 0) == 0) args_clean = "38" + args_clean.substr(1);
      t = args_clean.empty() ? "numeric" : "numeric(" + args_clean + ")";
    } else if (name == "INTEGER" || name == "INT" || name == "SMALLINT") {
      t = "numeric(38,0)";
    } else if (name == "FLOAT" || name == "REAL" || name == "DOUBLE") {
      t = "numeric";
    } else if (name == "BINARY_DOUBLE") {
      t = "double precision";
    } else if (name == "BINARY_FLOAT") {
      t = "real";
    } else if (name == "VARCHAR2" || name == "VARCHAR" || name == "NVARCHAR2") {
      t = "varchar" + sized;
    } else if (name == "CHAR" || name == "NCHAR") {
      t = "char" + (sized.empty() ? std::string("(1)") : sized);
    } else if (name == "DATE") {
      t = "timestamp(0)";
    } else if (name == "TIMESTAMP") {
      t = "timestamp" + sized;
    } else if (name == "CLOB" || name == "NCLOB" || name == "LONG") {
      t = "text";
    } else if (name == "BLOB" || name == "RAW") {
      t = "bytea";
    } else {
      t = name + sized;
    }
    return t + rest;
  }

  // The schema of a qualified name, created with its first object (the system's are the
  // engine catalog's).
  static std::string Schema(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || IsSchemaName(name.substr(0, dot))) return "";
    return "CREATE SCHEMA IF NOT EXISTS " + Quote(name.substr(0, dot)) + "; ";
  }

  std::string PgCreateTable(const std::string& name, const std::string& body, bool temporary) {
    if (!temporary) return Schema(name) + "CREATE TABLE IF NOT EXISTS " + Table(name) + " (" + body + ");";
    // The definition is the engine's (each session creates its copy when it connects); this
    // session gets its copy now.
    const std::string temp = TemporaryTableDdl(name, body);
    return "INSERT INTO \"ORV\".\"GTT\" (\"NAME\", \"DDL\") VALUES (" + Literal(name) + ", " + Literal(temp) +
           ") ON CONFLICT (\"NAME\") DO UPDATE SET \"DDL\" = EXCLUDED.\"DDL\"; " + temp;
  }

  static std::string TemporaryTableDdl(const std::string& name, const std::string& body) {
    const std::string table = sql::pg::Table(name, true);
    return "CREATE TEMP TABLE IF NOT EXISTS " + table + " (" + body + "); GRANT ALL ON " + table + " TO PUBLIC;";
  }

  std::string PgCreateIndex(const std::string& name, const std::string& table, const std::string& cols, bool unique) {
    const bool temporary = catalog_.IsTemporary(table);
    // An index lives in its table's schema on the server: its name goes without one.
    const std::string bare = name.substr(name.rfind('.') == std::string::npos ? 0 : name.rfind('.') + 1);
    const std::string index_name = temporary ? name : bare;
    const std::string ddl = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
                            Quote(index_name) + " ON " + sql::pg::Table(table, temporary) + " (" + cols + ");";
    if (!temporary) return ddl;
    return ddl + " UPDATE \"ORV\".\"GTT\" SET \"DDL\" = \"DDL\" || ' ' || " + Literal(ddl) + " WHERE \"NAME\" = " +
           Literal(table) + " AND strpos(\"DDL\", " + Literal(ddl) + ") = 0;";
  }

  // The server's own check constraint, of the condition as the query translator writes it
  // for the table's row (its columns unqualified); NOT VALID leaves the rows there unchecked.
  std::string PgCheck(const std::string& table, const std::string& written, const std::string& constraint,
                      const std::string& condition, bool validate) {
    const Translation q =
        Translate("SELECT 1 FROM " + written + " ORV_CHECK WHERE (" + condition + ")", catalog_, Dialect::Postgres);
    if (!q.binds.empty()) Fail();
    const std::size_t where = q.sql.find(" WHERE ");
    if (where == std::string::npos) Fail();
    std::string check = q.sql.substr(where + 7);
    for (std::size_t at; (at = check.find("\"ORV_CHECK\".")) != std::string::npos;) check.erase(at, 12);
    return "ALTER TABLE " + Table(table) + " ADD CONSTRAINT " + Quote(constraint) + " CHECK (" + check + ")" +
           (validate ? "" : " NOT VALID") + ";";
  }

  std::string PgDrop(const std::string& what, const std::string& name) {
    if (what == "TABLE") {
      if (catalog_.IsTemporary(name))
        return "DELETE FROM \"ORV\".\"GTT\" WHERE \"NAME\" = " + Literal(name) + "; DROP TABLE " +
               sql::pg::Table(name, true) + ";";
      return "DROP TABLE " + Table(name) + ";";
    }
    return "DROP " + what + " " + Table(name) + ";";
  }

  std::string_view src_;
  std::vector<Token> t_;
  std::size_t p_ = 0;
  Catalog& catalog_;
  bool pg_;
};

std::string RoleOrUserName(const Token& k) {
  if (k.is(Tok::Ident) && !k.is_kw("IDENTIFIED")) return UpperAscii(k.text);
  if (k.is(Tok::QuotedIdent)) return k.text;
  throw DbError(922, "missing or invalid option");
}

// "IDENTIFIED BY secret" from token `at` to the end: the secret as written (an identifier,
// quoted or not), and the statement as the trace shows it.
std::string IdentifiedBy(std::string_view sql, const std::vector<Token>& toks, std::size_t at, std::string& trace) {
  if (!toks[at].is_kw("IDENTIFIED") || !toks[at + 1].is_kw("BY") || toks[at + 2].is(Tok::End))
    throw DbError(922, "missing or invalid option");
  trace = std::string(sql.substr(0, toks[at + 1].end)) + " ********";
  std::size_t end = toks[at + 2].begin;
  for (std::size_t i = at + 2; !toks[i].is(Tok::End); ++i) end = toks[i].end;
  std::string secret(sql.substr(toks[at + 2].begin, end - toks[at + 2].begin));
  if (toks[at + 2].is(Tok::QuotedIdent) && toks[at + 3].is(Tok::End)) return toks[at + 2].text;
  if (secret.find_first_of(" \t\r\n\"'") != std::string::npos) throw DbError(922, "missing or invalid option");
  return secret;
}

}  // namespace

bool IsSchemaName(std::string_view name) {
  for (const char* s : kSchemaNames)
    if (EqualsNoCase(name, s)) return true;
  return false;
}

std::string MappedName(std::string_view schema, std::string_view object) {
  return UpperAscii(schema) + "." + UpperAscii(object);
}

Translation Translate(std::string_view sql, Catalog& catalog, Dialect dialect) {
  const bool pg = dialect == Dialect::Postgres;
  Translation t;
  std::vector<Token> all = Tokenize(sql);
  std::vector<Token> toks;
  toks.reserve(all.size());
  for (Token& k : all)
    if (!k.is(Tok::Comment)) toks.push_back(std::move(k));
  const Token& head = toks.front();
  if (head.is(Tok::End) || (head.is_op(";") && toks[1].is(Tok::End))) {
    t.kind = StmtKind::Noop;
    return t;
  }
  if (head.is(Tok::Error)) throw DbError(1756, "quoted string not properly terminated");
  if (head.is_kw("BEGIN") || head.is_kw("DECLARE")) {
    t.kind = StmtKind::Block;
    return t;
  }
  if (head.is_kw("COMMIT") || head.is_kw("ROLLBACK")) {
    t.kind = StmtKind::Transaction;
    t.commit = head.is_kw("COMMIT");
    return t;
  }
  if (head.is_kw("SET") && toks[1].is_kw("TRANSACTION")) {
    t.kind = StmtKind::Noop;
    return t;
  }
  if (head.is_kw("SET") && toks[1].is_kw("ROLE")) {
    // SET ROLE name IDENTIFIED BY secret, or SET ROLE NONE. The secret never reaches the trace.
    t.kind = StmtKind::SetRole;
    if (toks[2].is_kw("NONE") && toks[3].is(Tok::End)) {
      t.trace_text = std::string(sql);
      return t;
    }
    t.name = RoleOrUserName(toks[2]);
    t.secret = IdentifiedBy(sql, toks, 3, t.trace_text);
    return t;
  }
  if (head.is_kw("CREATE") && toks[1].is_kw("USER")) {
    t.kind = StmtKind::CreateUser;
    t.owner_only = true;
    t.name = RoleOrUserName(toks[2]);
    t.secret = IdentifiedBy(sql, toks, 3, t.trace_text);
    return t;
  }
  if (head.is_kw("COMMENT") || head.is_kw("GRANT") || head.is_kw("REVOKE")) {
    // Grants are not emulated: the role holds every right on the system's schemas.
    t.kind = StmtKind::Noop;
    t.owner_only = true;
    return t;
  }
  if (head.is_kw("ALTER") && toks[1].is_kw("SESSION")) {
    // ALTER SESSION SET NLS_X = 'v' [NLS_Y = 'w' ...]
    std::size_t i = 2;
    if (!toks[i].is_kw("SET")) throw DbError(900, "invalid SQL statement");
    ++i;
    t.kind = StmtKind::Dml;
    std::string set_sql;
    while (toks[i].is(Tok::Ident) && toks[i + 1].is_op("=") && toks[i + 2].is(Tok::String)) {
      set_sql += std::string(set_sql.empty() ? "SELECT " : ", ") + (pg ? "\"ORV\".session_nls(" : "ORV_SESSION_NLS(") +
                 Literal(UpperAscii(toks[i].text)) + ", " + Literal(toks[i + 2].text) + ")";
      i += 3;
    }
    if (set_sql.empty() || !toks[i].is(Tok::End)) throw DbError(922, "missing or invalid option");
    t.sql = set_sql;
    return t;
  }
  if (head.is_kw("CREATE") || head.is_kw("DROP") || head.is_kw("ALTER")) {
    Translation ddl = DdlTranslator(sql, std::move(toks), catalog, dialect).Run();
    ddl.owner_only = true;
    return ddl;
  }
  sql::Parser parser(sql, std::move(toks), catalog);
  sql::Emitter emitter(catalog, t.binds, dialect);
  if (head.is_kw("SELECT") || head.is_kw("WITH") || head.is_op("(")) {
    sql::QueryP q = parser.ParseQueryStatement();
    sql::QueryText text = emitter.EmitQuery(*q);
    t.kind = StmtKind::Query;
    t.sql = std::move(text.sql);
    t.draws_sequence = t.sql.find("ORV_NEXTVAL(") != std::string::npos;
    if (q->for_update && dialect == Dialect::Sqlite) {
      t.locks_rows = true;
      t.nowait = q->for_update->wait == "NOWAIT";
    }
    if (text.complete) {
      t.date_columns = std::move(text.dates);
      t.names = std::move(text.names);
    }
    return t;
  }
  if (head.is_kw("INSERT") || head.is_kw("UPDATE") || head.is_kw("DELETE") || head.is_kw("MERGE")) {
    sql::Dml d = parser.ParseDmlStatement();
    t.kind = StmtKind::Dml;
    t.sql = emitter.EmitDml(d);
    if (d.kind == sql::Dml::K::Update) {
      t.updated_table = emitter.ResolveTable(d.target.name);
      for (const sql::Assignment& a : d.set)
        t.updated_columns.insert(t.updated_columns.end(), a.columns.begin(), a.columns.end());
    }
    return t;
  }
  throw DbError(900, "invalid SQL statement");
}

}  // namespace orv::db
