#include "platform/db/sql_emitter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"

namespace orv::db::sql {
namespace {

std::string Quote(const std::string& id) { return QuoteIdentifier(id); }
std::string StringLiteral(const std::string& s) { return QuoteLiteral(s); }

Ty TypeOfDeclared(const std::string& decl) {
  const std::string d = UpperAscii(decl);
  if (d.rfind("DATE", 0) == 0 || d.rfind("TIMESTAMP", 0) == 0) return Ty::Date;
  for (const char* n : {"NUMBER", "INTEGER", "INT", "FLOAT", "DECIMAL", "NUMERIC", "SMALLINT", "REAL",
                        "DOUBLE", "BINARY_"})
    if (d.rfind(n, 0) == 0) return Ty::Number;
  if (d.find("CHAR") != std::string::npos || d.find("CLOB") != std::string::npos ||
      d.find("TEXT") != std::string::npos)
    return Ty::Text;
  return Ty::Unknown;
}

// Oracle's heading for an unnamed expression: its text upper-cased (string literals too),
// blanks outside quotes removed; quoted identifiers keep their spelling.
std::string HeadingOf(const std::string& source) {
  std::string out;
  char q = 0;
  for (char c : source) {
    if (q) {
      out += (q == '\'' && c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      if (c == q) q = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      q = c;
      out += c;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

struct SourceColumn {
  std::string name;
  Ty type = Ty::Unknown;
};

struct Source {
  std::vector<std::string> qualifiers;  // names that reach it (upper unless quoted)
  std::string emitted;                  // qualifier written in the SQL
  std::string table;                    // mapped name of a base table or view
  std::vector<SourceColumn> columns;    // known columns, in order
  bool known = false;
  // When the select is wrapped for ROWNUM: its columns come out of the derived table
  // `exported_by` as "<exported>.<column>" (known columns) or under their own names.
  std::string exported_by;
  int exported = -1;
};

struct Frame {
  std::vector<Source> sources;
  std::string rownum;  // what ROWNUM is in this select; empty: ROW_NUMBER() OVER ()
};

struct CteInfo {
  std::vector<SourceColumn> columns;
  bool known = false;
};

void SplitAnd(const ExprP& e, std::vector<const Expr*>& out) {
  if (!e) return;
  if (e->kind == Expr::K::Binary && e->text == "AND") {
    SplitAnd(e->args[0], out);
    SplitAnd(e->args[1], out);
    return;
  }
  out.push_back(e.get());
}

bool HasOuterMark(const Expr& e) {
  if (e.kind == Expr::K::Column && e.outer_join) return true;
  for (const ExprP& a : e.args)
    if (a && HasOuterMark(*a)) return true;
  return false;
}

bool IsRownum(const Expr& e) { return e.kind == Expr::K::Pseudo && e.name == "ROWNUM"; }

// ROWNUM of this query block (not of its subqueries) in e.
bool ContainsRownum(const Expr& e) {
  if (IsRownum(e)) return true;
  for (const ExprP& a : e.args)
    if (a && ContainsRownum(*a)) return true;
  return false;
}

bool IsAggregateName(const std::string& n) {
  for (const char* a : {"COUNT", "SUM", "AVG", "MIN", "MAX", "WM_CONCAT", "STDDEV", "VARIANCE", "LISTAGG"})
    if (n == a) return true;
  return false;
}

// An aggregate of this query block in e (not of its subqueries, not over a window).
bool ContainsAggregate(const Expr& e) {
  if (e.kind == Expr::K::Func && !e.over && e.parts.size() <= 1 && IsAggregateName(e.name) &&
      (e.star || e.args.size() == 1))
    return true;
  for (const ExprP& a : e.args)
    if (a && ContainsAggregate(*a)) return true;
  return false;
}

// ROWNUM <= x, ROWNUM < x, ROWNUM = x, x >= ROWNUM with x a number or a bind: a row limit. The
// limit's SQL (a count), or nullopt for every other form.
std::optional<std::string> RownumLimit(const Expr& e, const std::function<std::string(const Expr&)>& emit, bool pg) {
  if (e.kind != Expr::K::Binary) return std::nullopt;
  const Expr* l = e.args[0].get();
  const Expr* r = e.args[1].get();
  std::string op = e.text;
  if (IsRownum(*r) && !IsRownum(*l)) {
    std::swap(l, r);
    if (op == "<") op = ">";
    else if (op == ">") op = "<";
    else if (op == "<=") op = ">=";
    else if (op == ">=") op = "<=";
  }
  if (!IsRownum(*l) || (op != "<=" && op != "<" && op != "=")) return std::nullopt;
  if (r->kind == Expr::K::Bind) return pg ? pg::RownumLimit(emit(*r), op) : "ORV_ROWNUM_LIMIT(" + emit(*r) + ", '" + op + "')";
  if (r->kind != Expr::K::Number) return std::nullopt;
  const double n = std::strtod(r->text.c_str(), nullptr);
  long long limit = 0;
  if (op == "<=") limit = static_cast<long long>(std::floor(n));
  else if (op == "<") limit = static_cast<long long>(std::ceil(n)) - 1;
  else limit = n == 1 ? 1 : 0;
  return std::to_string(std::clamp(limit, 0LL, 1LL << 62));
}

}  // namespace

std::string QuoteIdentifier(const std::string& id) {
  std::string out = "\"";
  for (char c : id) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string QuoteLiteral(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

struct Emitter::Impl {
  Catalog& catalog;
  std::vector<std::string>& binds;
  bool pg;  // PostgreSQL, else SQLite
  std::vector<Frame> frames;
  std::vector<std::map<std::string, CteInfo>> ctes;

  // A ROWNUM condition being written for ORV_ROWNUM: ROWNUM is ?1, and every column of the
  // select (or of an outer one) and every bind is a parameter whose value the select passes.
  struct Condition {
    int frame = 0;
    std::vector<std::string> args;
    std::string Param(const std::string& value) {
      args.push_back(value);
      return "?" + std::to_string(args.size() + 1);
    }
  };
  Condition* condition = nullptr;
  int wraps = 0;

  // ---- names and scopes ------------------------------------------------------------------

  std::string BindRef(const std::string& name) {
    auto it = std::find(binds.begin(), binds.end(), name);
    std::size_t n = static_cast<std::size_t>(it - binds.begin()) + 1;
    if (it == binds.end()) {
      binds.push_back(name);
      n = binds.size();
    }
    return pg ? pg::Bind(n) : "?" + std::to_string(n);
  }

  // A table of the FROM clause or a DML target, by its mapped name.
  std::string TableText(const std::string& mapped) { return pg ? pg::Table(mapped, catalog.IsTemporary(mapped)) : Quote(mapped); }

  const CteInfo* FindCte(const std::string& name) const {
    for (auto it = ctes.rbegin(); it != ctes.rend(); ++it) {
      auto f = it->find(name);
      if (f != it->end()) return &f->second;
    }
    return nullptr;
  }

  // An unqualified table name that is not in the database resolves in the ERP's schemas, the
  // way the ERP's public synonyms make them visible.
  std::string ResolveTable(const std::string& name) {
    if (name.find('.') != std::string::npos || catalog.HasTable(name)) return name;
    for (const char* s : kSchemaNames) {
      const std::string m = MappedName(s, name);
      if (catalog.HasTable(m)) return m;
    }
    return name;
  }

  std::vector<SourceColumn> TableColumns(const std::string& table) {
    std::vector<SourceColumn> cols;
    for (const std::string& c : catalog.Columns(table)) {
      const auto t = catalog.ColumnType(table, c);
      cols.push_back({c, t ? TypeOfDeclared(*t) : Ty::Unknown});
    }
    return cols;
  }

  Source TableSource(const std::string& written, const std::string& alias) {
    Source s;
    const CteInfo* cte = written.find('.') == std::string::npos ? FindCte(written) : nullptr;
    const std::string bare = written.substr(written.rfind('.') == std::string::npos ? 0 : written.rfind('.') + 1);
    if (cte) {
      s.columns = cte->columns;
      s.known = cte->known;
      s.emitted = alias.empty() ? written : alias;
      s.qualifiers.push_back(s.emitted);
      return s;
    }
    s.table = ResolveTable(written);
    s.columns = TableColumns(s.table);
    s.known = !s.columns.empty();
    if (!alias.empty()) {
      s.emitted = alias;
      s.qualifiers.push_back(alias);
    } else {
      s.emitted = bare;
      s.qualifiers.push_back(bare);
      s.qualifiers.push_back(s.table);
    }
    return s;
  }

  // The source (frame index, source index) that `col` belongs to; frame -1 when unresolved.
  std::pair<int, int> Resolve(const Expr& col) {
    const auto& parts = col.parts;
    for (int f = static_cast<int>(frames.size()) - 1; f >= 0; --f) {
      const auto& srcs = frames[static_cast<std::size_t>(f)].sources;
      if (parts.size() == 1) {
        int found = -1;
        for (std::size_t i = 0; i < srcs.size(); ++i)
          for (const SourceColumn& c : srcs[i].columns)
            if (EqualsNoCase(c.name, parts[0])) {
              if (found >= 0 && found != static_cast<int>(i)) return {f, -2};  // ambiguous
              found = static_cast<int>(i);
            }
        if (found >= 0) return {f, found};
        continue;
      }
      const std::string q = parts.size() == 3 ? MappedName(parts[0], parts[1]) : parts[0];
      for (std::size_t i = 0; i < srcs.size(); ++i)
        for (const std::string& name : srcs[i].qualifiers)
          if (name == q || (parts.size() == 2 && EqualsNoCase(name, q))) return {f, static_cast<int>(i)};
    }
    return {-1, -1};
  }

  const SourceColumn* ColumnInfo(const Expr& col) {
    auto [f, i] = Resolve(col);
    if (f < 0 || i < 0) return nullptr;
    const Source& s = frames[static_cast<std::size_t>(f)].sources[static_cast<std::size_t>(i)];
    for (const SourceColumn& c : s.columns)
      if (EqualsNoCase(c.name, col.parts.back())) return &c;
    return nullptr;
  }

  // A column of a source a ROWNUM wrap exports, as the derived table names it.
  static std::string ExportedText(const Source& src, const std::string& column, const std::string& written) {
    if (src.known)
      for (const SourceColumn& c : src.columns)
        if (EqualsNoCase(c.name, column))
          return Quote(src.exported_by) + "." + Quote(std::to_string(src.exported) + "." + c.name);
    return Quote(src.exported_by) + "." + written;
  }

  std::string ColumnText(const Expr& col) {
    // The server's names are its quoted upper-case ones; a row's ROWID is its tuple id there.
    const bool rowid = pg && !col.quoted.back() && col.parts.back() == "ROWID" && !ColumnInfo(col);
    const std::string name = rowid ? "ctid" : col.quoted.back() || pg ? Quote(col.parts.back()) : col.parts.back();

    auto [f, i] = Resolve(col);
    if (f >= 0 && i >= 0) {
      const Source& src = frames[static_cast<std::size_t>(f)].sources[static_cast<std::size_t>(i)];
      if (!src.exported_by.empty()) return ExportedText(src, col.parts.back(), name);
      if (col.parts.size() == 1) return name;
      return Quote(src.emitted) + "." + name;
    }
    if (col.parts.size() == 1) return name;
    if (col.parts.size() == 3) return TableText(MappedName(col.parts[0], col.parts[1])) + "." + name;
    return Quote(col.parts[0]) + "." + name;
  }

  // ---- types ---------------------------------------------------------------------------

  // Column k of a query's result, as typed while writing it; a compound query's members must
  // agree.
  static Ty ColumnType(const QueryText& q, std::size_t k) {
    if (k >= q.types.size()) return k < q.dates.size() && q.dates[k] ? Ty::Date : Ty::Unknown;
    return static_cast<Ty>(q.types[k]);
  }

  Ty TypeOf(const Expr& e) {
    switch (e.kind) {
      case Expr::K::Number: return Ty::Number;
      case Expr::K::Bind: return bind_hint;
      case Expr::K::String: return Ty::Text;
      case Expr::K::Column: {
        const SourceColumn* c = ColumnInfo(e);
        return c ? c->type : Ty::Unknown;
      }
      case Expr::K::Pseudo:
        if (e.name == "SYSDATE") return Ty::Date;
        if (e.name == "USER") return Ty::Text;
        return Ty::Number;
      case Expr::K::List: return e.args.size() == 1 ? TypeOf(*e.args[0]) : Ty::Unknown;
      case Expr::K::Subquery: {
        if (!e.sub) return Ty::Unknown;
        return ColumnType(Sub(*e.sub), 0);
      }
      case Expr::K::Cast: {
        const Ty t = TypeOfDeclared(e.text);
        return t;
      }
      case Expr::K::Extract: return Ty::Number;
      case Expr::K::Trim: return Ty::Text;
      case Expr::K::Unary: return e.text == "NOT" ? Ty::Unknown : TypeOf(*e.args[0]);
      case Expr::K::Binary: {
        if (e.text == "||") return Ty::Text;
        if (e.text == "+" || e.text == "-") {
          const Ty a = TypeOf(*e.args[0]);
          const Ty b = TypeOf(*e.args[1]);
          if (e.text == "-" && a == Ty::Date && b == Ty::Date) return Ty::Number;
          if (a == Ty::Date || (e.text == "+" && b == Ty::Date)) return Ty::Date;
          if (pg && (a == Ty::Unknown || b == Ty::Unknown)) return Ty::Unknown;
          return Ty::Number;
        }
        if (e.text == "*" || e.text == "/") return Ty::Number;
        return Ty::Unknown;
      }
      case Expr::K::Case: {
        // The first THEN decides, as Oracle types a CASE by its first result.
        const std::size_t first_then = e.has_operand ? 2 : 1;
        if (first_then < e.args.size()) return TypeOf(*e.args[first_then]);
        return Ty::Unknown;
      }
      case Expr::K::Func: {
        const std::string& n = e.name;
        if (n == "TO_DATE" || n == "LAST_DAY" || n == "ADD_MONTHS" || n == "NEXT_DAY") return Ty::Date;
        if ((n == "TRUNC" || n == "ROUND") && !e.args.empty()) {
          const Ty a = TypeOf(*e.args[0]);
          // On the server only the operand's type tells a date's TRUNC from a number's.
          if (pg && a == Ty::Unknown) return Ty::Unknown;
          return a == Ty::Date ? Ty::Date : Ty::Number;
        }
        if (n == "NVL" || n == "NVL2" || n == "COALESCE" || n == "GREATEST" || n == "LEAST" || n == "MAX" ||
            n == "MIN") {
          const std::size_t i = n == "NVL2" ? 1 : 0;
          for (std::size_t k = i; k < e.args.size(); ++k) {
            const Ty t = TypeOf(*e.args[k]);
            if (t != Ty::Unknown && e.args[k]->kind != Expr::K::Null) return t;
            if (n != "NVL" && n != "COALESCE") break;
          }
          return Ty::Unknown;
        }
        if (n == "DECODE" && e.args.size() >= 3) return TypeOf(*e.args[2]);
        if (n == "TO_CHAR" || n == "SUBSTR" || n == "UPPER" || n == "LOWER" || n == "RPAD" || n == "LPAD" ||
            n == "REPLACE" || n == "LTRIM" || n == "RTRIM" || n == "TRIM" || n == "WM_CONCAT" || n == "CHR")
          return Ty::Text;
        if (n == "COUNT" || n == "SUM" || n == "AVG" || n == "LENGTH" || n == "INSTR" || n == "TO_NUMBER" ||
            n == "MOD" || n == "ABS" || n == "CEIL" || n == "FLOOR" || n == "SIGN" || n == "MONTHS_BETWEEN")
          return Ty::Number;
        return Ty::Unknown;
      }
      default: return Ty::Unknown;
    }
  }

  // A bind or literal that Oracle would convert to the other operand's type.
  static bool Convertible(const Expr& e) {
    return e.kind == Expr::K::Bind || e.kind == Expr::K::String;
  }

  // An operand compared with one of type `other`, converted as Oracle converts it: a text
  // compared with a number is read as a number (ORA-01722 when it is not one), compared with a
  // date as a date in the session's format. An operand of no known type (a bind, whose type only
  // its value tells, or an expression the translator cannot type) is read as a number against a
  // number; against a date only binds and literals are.
  std::string Compared(const Expr& x, Ty tx, Ty other) {
    std::string v = E(x);
    if (x.kind == Expr::K::Null) return v;
    if (other == Ty::Number && (tx == Ty::Text || (tx == Ty::Unknown && x.kind != Expr::K::Number)))
      return pg ? pg::AsNumber(v) : "ORV_AS_NUMBER(" + v + ")";
    if (other == Ty::Date && (tx == Ty::Text || (tx == Ty::Unknown && Convertible(x))))
      return pg ? pg::AsDate(v) : "ORV_AS_DATE(" + v + ")";
    // The server compares a text with a text only: a bind (of a type only its value tells)
    // compared with a text is written as Oracle writes it.
    if (pg && other == Ty::Text && tx == Ty::Unknown && x.kind == Expr::K::Bind) return pg::AsText(v, tx);
    return v;
  }

  // The type a list of values compares as: that of its items when they agree.
  Ty ListType(const std::vector<ExprP>& items, std::size_t from) {
    Ty t = Ty::Unknown;
    for (std::size_t i = from; i < items.size(); ++i) {
      const Ty ti = TypeOf(*items[i]);
      if (ti == Ty::Unknown) continue;
      if (t != Ty::Unknown && ti != t) return Ty::Unknown;
      t = ti;
    }
    return t;
  }

  // ---- expressions -----------------------------------------------------------------------

  std::string Args(const std::vector<ExprP>& args, std::size_t from = 0) {
    std::string out;
    for (std::size_t i = from; i < args.size(); ++i) out += (i > from ? ", " : "") + E(*args[i]);
    return out;
  }

  std::string Order(const std::vector<OrderItem>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const OrderItem& o = items[i];
      out += (i ? ", " : "") + E(*o.e);
      if (o.desc) out += " DESC";
      // Oracle sorts Nulls as the largest value: last ascending, first descending.
      const int nulls = o.nulls ? o.nulls : (o.desc ? 1 : 2);
      out += nulls == 1 ? " NULLS FIRST" : " NULLS LAST";
    }
    return out;
  }

  std::string Over(const Window& w) {
    std::string out = " OVER (";
    if (!w.partition.empty()) out += "PARTITION BY " + Args(w.partition);
    if (!w.order.empty()) out += std::string(w.partition.empty() ? "" : " ") + "ORDER BY " + Order(w.order);
    if (!w.frame.empty()) out += " " + w.frame;
    return out + ")";
  }

  // An expression whose value is a number, a date or Null, never an empty text: a NUMBER or DATE
  // column of a table (writes store an empty text as Null), a number, arithmetic, and the
  // functions and CASEs built only of those.
  bool NeverEmptyText(const Expr& e) {
    switch (e.kind) {
      case Expr::K::Number:
      case Expr::K::Null: return true;
      case Expr::K::Column: {
        auto [f, i] = Resolve(e);
        if (f < 0 || i < 0) return false;
        const Source& src = frames[static_cast<std::size_t>(f)].sources[static_cast<std::size_t>(i)];
        if (src.table.empty() || !src.exported_by.empty()) return false;
        const Ty t = TypeOf(e);
        return t == Ty::Number || t == Ty::Date;
      }
      case Expr::K::Unary: return e.text == "-";
      case Expr::K::Binary: return e.text == "+" || e.text == "-" || e.text == "*" || e.text == "/";
      case Expr::K::Case: {
        const std::size_t first_then = e.has_operand ? 2 : 1;
        const std::size_t end = e.args.size() - (e.has_else ? 1 : 0);
        for (std::size_t k = first_then; k < end; k += 2)
          if (!NeverEmptyText(*e.args[k])) return false;
        return !e.has_else || NeverEmptyText(*e.args.back());
      }
      case Expr::K::Func: {
        if (e.parts.size() > 1 || e.args.empty()) return false;
        const std::string& n = e.name;
        if (n == "NULLIF") return NeverEmptyText(*e.args[0]);
        if (n == "ROUND" || n == "TRUNC" || n == "ABS" || n == "COUNT" || n == "SUM") return true;
        if (n == "NVL") return NeverEmptyText(*e.args[0]) && NeverEmptyText(*e.args[1]);
        return false;
      }
      default: return false;
    }
  }

  std::string Func(const Expr& e) {
    std::string name = e.name;
    if (e.parts.size() > 1) {
      // schema.package.function: a routine the database side registered under its full name.
      if (!pg) return Quote(name) + "(" + Args(e.args) + ")";
      // The server takes the arguments as the parameters' types only: converted as Oracle
      // converts them.
      const std::vector<std::string> types = catalog.RoutineParameters(name);
      std::string args;
      for (std::size_t i = 0; i < e.args.size(); ++i) {
        const Ty want = i < types.size() ? TypeOfDeclared(types[i]) : Ty::Unknown;
        args += (i ? ", " : "") + pg::Convert(E(*e.args[i]), TypeOf(*e.args[i]), want);
      }
      return pg::Routine(name) + "(" + args + ")";
    }
    if (pg) return PgFunc(e);
    // NVL of a value that is never an empty text, with a fallback that cannot fail: SQLite's own
    // IFNULL gives the same value without a function call per row (the list's item sums call NVL
    // a dozen times per item).
    if (name == "NVL" && e.args.size() == 2 && !e.distinct && !e.over && NeverEmptyText(*e.args[0])) {
      const Expr& b = *e.args[1];
      const bool safe = b.kind == Expr::K::Number || b.kind == Expr::K::Null || b.kind == Expr::K::Column ||
                        (b.kind == Expr::K::String && !b.text.empty());
      if (safe) return "IFNULL(" + E(*e.args[0]) + ", " + E(b) + ")";
    }
    if (name == "TO_CHAR" && !e.args.empty() && TypeOf(*e.args[0]) == Ty::Date) name = "ORV_TO_CHAR_DATE";
    else if (name == "SUM") name = "ORV_SUM";  // in decimal, as Oracle adds
    else if (name == "AVG") name = "ORV_AVG";
    else if (name == "COUNT" && e.distinct && e.over) {
      return "ORV_COUNT_DISTINCT(" + Args(e.args) + ")" + Over(*e.over);
    }
    std::string out = name + "(";
    if (e.distinct) out += "DISTINCT ";
    if (e.star) out += "*";
    out += Args(e.args) + ")";
    if (e.over) out += Over(*e.over);
    return out;
  }

  // An Oracle function on PostgreSQL: the server's own where it agrees, else the ORV schema's.
  std::string PgFunc(const Expr& e) {
    std::vector<std::string> args;
    std::vector<Ty> types;
    for (const ExprP& a : e.args) {
      args.push_back(E(*a));
      types.push_back(TypeOf(*a));
    }
    // Over a window only the aggregates map (their calls carry no CASE around them).
    const bool aggregate = IsAggregateName(e.name) || e.name == "ORV_SUM" || e.name == "ORV_AVG";
    if (!e.over || (aggregate && !e.distinct))
      if (auto text = pg::Function(e.name, args, types, e.distinct, e.star)) return *text + (e.over ? Over(*e.over) : "");
    if ((e.name == "COUNT" && e.distinct) || e.name == "ORV_COUNT_DISTINCT")
      if (e.over && args.size() == 1) return "\"ORV\".count_distinct(" + args[0] + ")" + Over(*e.over);
    std::string out = e.name + "(";
    if (e.distinct) out += "DISTINCT ";
    if (e.star) out += "*";
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    out += ")";
    if (e.over) out += Over(*e.over);
    return out;
  }

  std::string Text(const Expr& e) {
    // || with a date operand converts the date with the session's date format.
    if (pg) return pg::AsText(E(e), e.kind == Expr::K::String ? Ty::Text : TypeOf(e));
    if (TypeOf(e) == Ty::Date) return "ORV_TO_CHAR_DATE(" + E(e) + ")";
    return E(e);
  }

  // On the server a bind has the type its value gives it, and a function of one (TRUNC(:D))
  // must be told which it is: a side compared with a date reads its binds as dates.
  Ty bind_hint = Ty::Unknown;
  struct Hint {
    Hint(Impl& i, bool on, Ty t) : impl(i), saved(i.bind_hint) {
      if (on && t == Ty::Date) impl.bind_hint = t;
    }
    ~Hint() { impl.bind_hint = saved; }
    Impl& impl;
    Ty saved;
  };
  // Operand x compared with one of type `other`, the binds inside it read as the other's date
  // (a bind on its own keeps its conversion: a text bind is read in the session's format).
  std::string HintedCompared(const Expr& x, Ty other) {
    const Hint h(*this, pg && x.kind != Expr::K::Bind && TypeOf(x) == Ty::Unknown, other);
    return Compared(x, TypeOf(x), other);
  }

  std::string Comparison(const Expr& e) {
    const Expr& a = *e.args[0];
    const Expr& b = *e.args[1];
    const Ty ta = TypeOf(a);
    const Ty tb = TypeOf(b);
    return "(" + HintedCompared(a, tb) + " " + e.text + " " + HintedCompared(b, ta) + ")";
  }

  std::string E(const Expr& e) {
    switch (e.kind) {
      case Expr::K::Number: return e.text;
      case Expr::K::String:
        // Oracle keeps no empty texts: '' is Null (SQLite's functions read it so).
        if (pg && e.text.empty()) return "NULL";
        return StringLiteral(e.text);
      case Expr::K::Null: return "NULL";
      case Expr::K::Bind:
        if (condition) return condition->Param(BindRef(e.text));
        return BindRef(e.text);
      case Expr::K::Column:
        if (condition) {
          auto [f, i] = Resolve(e);
          if (f >= 0 && f <= condition->frame) return condition->Param(ColumnText(e));
        }
        return ColumnText(e);
      case Expr::K::Star: throw DbError(ora::kMissingExpression, "missing expression");
      case Expr::K::Func: return Func(e);
      case Expr::K::Unary:
        if (e.text == "NOT") return "(NOT " + E(*e.args[0]) + ")";
        if (e.text == "-" && e.args[0]->kind == Expr::K::Number) return "(- " + E(*e.args[0]) + ")";
        if (e.text == "-" && pg) return pg::Negate(E(*e.args[0]), TypeOf(*e.args[0]));
        if (e.text == "-") return "ORV_NEG(" + E(*e.args[0]) + ")";
        if (e.text == "PRIOR") throw DbError(ora::kUnimplemented, "unimplemented feature (CONNECT BY)");
        return E(*e.args[0]);
      case Expr::K::Binary: {
        const std::string& op = e.text;
        if (op == "||" && pg) return pg::Concat(Text(*e.args[0]), Text(*e.args[1]));
        if (op == "||") return "ORV_CONCAT(" + Text(*e.args[0]) + ", " + Text(*e.args[1]) + ")";
        if (pg && (op == "/" || op == "+" || op == "-" || op == "*"))
          return pg::Arithmetic(op, E(*e.args[0]), TypeOf(*e.args[0]), E(*e.args[1]), TypeOf(*e.args[1]));
        if (op == "/") return "ORV_DIV(" + E(*e.args[0]) + ", " + E(*e.args[1]) + ")";
        // NUMBER arithmetic in decimal, texts read as numbers (oracle_functions_number.cpp).
        if (op == "+") return "ORV_ADD(" + E(*e.args[0]) + ", " + E(*e.args[1]) + ")";
        if (op == "-" && TypeOf(*e.args[0]) == Ty::Date && TypeOf(*e.args[1]) == Ty::Date)
          return "ORV_DAYS_BETWEEN(" + E(*e.args[0]) + ", " + E(*e.args[1]) + ")";
        if (op == "-") return "ORV_SUB(" + E(*e.args[0]) + ", " + E(*e.args[1]) + ")";
        if (op == "*") return "ORV_MUL(" + E(*e.args[0]) + ", " + E(*e.args[1]) + ")";
        if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") return Comparison(e);
        return "(" + E(*e.args[0]) + " " + op + " " + E(*e.args[1]) + ")";
      }
      case Expr::K::Between: {
        const Ty t = TypeOf(*e.args[0]);
        const Ty bounds = ListType(e.args, 1);
        return "(" + HintedCompared(*e.args[0], bounds) + (e.negated ? " NOT" : "") + " BETWEEN " +
               HintedCompared(*e.args[1], t) + " AND " + HintedCompared(*e.args[2], t) + ")";
      }
      case Expr::K::In: {
        const Ty t = TypeOf(*e.args[0]);
        const std::string lhs = e.sub ? E(*e.args[0]) : Compared(*e.args[0], t, ListType(e.args, 1));
        if (!e.text.empty()) {
          // op ANY / op ALL
          const bool all = e.text.size() > 4 && e.text.substr(e.text.size() - 3) == "ALL";
          const std::string op = e.text.substr(0, e.text.find(' '));
          if (e.sub) {
            if (op == "=" && !all) return "(" + lhs + " IN (" + Sub(*e.sub).sql + "))";
            if (op == "<>" && all) return "(" + lhs + " NOT IN (" + Sub(*e.sub).sql + "))";
            throw DbError(ora::kUnimplemented, "unimplemented feature (comparison with ANY or ALL of a subquery)");
          }
          std::string out = "(";
          for (std::size_t i = 1; i < e.args.size(); ++i)
            out += (i > 1 ? (all ? " AND " : " OR ") : "") + lhs + " " + op + " " +
                   Compared(*e.args[i], TypeOf(*e.args[i]), t);
          return out + ")";
        }
        std::string out = "(" + lhs + (e.negated ? " NOT IN (" : " IN (");
        if (e.sub) out += Sub(*e.sub).sql;
        else
          for (std::size_t i = 1; i < e.args.size(); ++i)
            out += (i > 1 ? ", " : "") + Compared(*e.args[i], TypeOf(*e.args[i]), t);
        return out + "))";
      }
      case Expr::K::Like: {
        const std::string v = pg ? pg::AsText(E(*e.args[0]), TypeOf(*e.args[0])) : E(*e.args[0]);
        std::string out = "(" + v + (e.negated ? " NOT LIKE " : " LIKE ") + E(*e.args[1]);
        if (e.args.size() > 2) out += " ESCAPE " + E(*e.args[2]);
        else if (pg) out += " ESCAPE ''";  // Oracle has no escape character unless one is given
        return out + ")";
      }
      case Expr::K::IsNull: {
        // The server must know a bind's type: IS NULL gives it none.
        std::string v = E(*e.args[0]);
        if (pg && e.args[0]->kind == Expr::K::Bind) v = "CAST(" + v + " AS text)";
        return "(" + v + (e.negated ? " IS NOT NULL)" : " IS NULL)");
      }
      case Expr::K::Exists: return "EXISTS (" + Sub(*e.sub).sql + ")";
      case Expr::K::Case: {
        std::string out = "CASE";
        std::size_t i = 0;
        const Ty operand = e.has_operand ? TypeOf(*e.args[0]) : Ty::Unknown;
        if (e.has_operand) out += " " + E(*e.args[i++]);
        const std::size_t end = e.args.size() - (e.has_else ? 1 : 0);
        for (; i + 1 < end + 1 && i < end; i += 2)
          out += " WHEN " + (e.has_operand ? Compared(*e.args[i], TypeOf(*e.args[i]), operand) : E(*e.args[i])) +
                 " THEN " + E(*e.args[i + 1]);
        if (e.has_else) out += " ELSE " + E(*e.args.back());
        return out + " END";
      }
      case Expr::K::Subquery: return "(" + Sub(*e.sub).sql + ")";
      case Expr::K::List: return "(" + Args(e.args) + ")";
      case Expr::K::Cast: {
        const std::string& type = e.text;
        const std::string v = E(*e.args[0]);
        if (pg) return pg::Cast(type, v, TypeOf(*e.args[0]));
        const Ty t = TypeOfDeclared(type);
        if (t == Ty::Date) return "ORV_AS_DATE(" + v + ")";
        if (t == Ty::Number) {
          if (type.rfind("INT", 0) == 0 || type.rfind("SMALLINT", 0) == 0) return "ROUND(ORV_AS_NUMBER(" + v + "))";
          const auto comma = type.find(',');
          if (comma != std::string::npos)
            return "ROUND(ORV_AS_NUMBER(" + v + "), " + type.substr(comma + 1, type.find(')') - comma - 1) + ")";
          if (type.find('(') != std::string::npos) return "ROUND(ORV_AS_NUMBER(" + v + "))";
          return "ORV_AS_NUMBER(" + v + ")";
        }
        const std::string text = TypeOf(*e.args[0]) == Ty::Date ? "ORV_TO_CHAR_DATE(" + v + ")" : "ORV_AS_TEXT(" + v + ")";
        const auto open = type.find('(');
        if (open != std::string::npos)
          return "SUBSTR(" + text + ", 1, " + type.substr(open + 1, type.find_first_of(" )", open) - open - 1) + ")";
        return text;
      }
      case Expr::K::Extract:
        if (pg) return pg::Extract(e.name, E(*e.args[0]));
        return "ORV_EXTRACT(" + StringLiteral(e.name) + ", " + E(*e.args[0]) + ")";
      case Expr::K::Trim:
        if (pg) {
          const std::string v = E(*e.args.back());
          const std::string chars = e.args.size() > 1 ? E(*e.args[0]) : std::string();
          return pg::Trim(e.name, e.args.size() > 1 ? &chars : nullptr, v, TypeOf(*e.args.back()));
        }
        if (e.args.size() == 1 && e.name == "B") return "TRIM(" + E(*e.args[0]) + ")";
        if (e.args.size() == 1) return "ORV_TRIM('" + e.name + "', ' ', " + E(*e.args[0]) + ")";
        return "ORV_TRIM('" + e.name + "', " + E(*e.args[0]) + ", " + E(*e.args[1]) + ")";
      case Expr::K::Pseudo:
        if (e.name == "NEXTVAL" || e.name == "CURRVAL") {
          const char* use = Draws(e) ? "NEXTVAL" : "CURRVAL";
          if (pg) return pg::Pseudo(use, e.text);
          return std::string("ORV_") + use + "(" + StringLiteral(e.text) + ")";
        }
        if (pg && e.name != "ROWNUM") return pg::Pseudo(e.name, e.text);
        if (e.name == "SYSDATE") return "ORV_SYSDATE()";
        if (e.name == "USER") return "ORV_USER()";
        if (e.name == "UID") return "ORV_UID()";
        if (e.name == "ROWNUM") {
          if (condition) return "?1";
          if (!frames.empty() && !frames.back().rownum.empty()) return frames.back().rownum;
          return "ROW_NUMBER() OVER ()";
        }
        break;
    }
    throw DbError(ora::kMissingExpression, "missing expression");
  }

  // ---- queries ---------------------------------------------------------------------------

  // A subquery is written once; typing it (TypeOf) and writing it (E) share the result, so
  // nested subqueries cost linear time.
  std::map<const Query*, QueryText> written_queries;
  QueryText Sub(const Query& q) {
    auto it = written_queries.find(&q);
    if (it != written_queries.end()) return it->second;
    QueryText t = EmitQuery(q);
    return written_queries.emplace(&q, t).first->second;
  }

  // Rewrites select item i (its text and type) of the query's top level.
  using ItemWrap = std::function<std::string(std::size_t, const std::string&, Ty)>;

  QueryText EmitQuery(const Query& q, const ItemWrap* wrap = nullptr) {
    QueryText out;
    std::string with;
    ctes.emplace_back();
    if (!q.with.empty()) {
      with = "WITH ";
      for (std::size_t i = 0; i < q.with.size(); ++i) {
        const Cte& c = q.with[i];
        QueryText body = EmitQuery(*c.q);
        CteInfo info;
        info.known = body.complete;
        const auto& names = c.columns.empty() ? body.names : c.columns;
        for (std::size_t k = 0; k < names.size(); ++k) info.columns.push_back({names[k], ColumnType(body, k)});
        ctes.back()[c.name] = info;
        with += (i ? ", " : "") + Quote(c.name);
        if (!c.columns.empty()) {
          with += "(";
          for (std::size_t k = 0; k < c.columns.size(); ++k) with += (k ? ", " : "") + Quote(c.columns[k]);
          with += ")";
        }
        with += " AS (" + body.sql + ")";
      }
      with += " ";
    }
    const bool compound = !q.rest.empty();
    QueryText first = EmitSelect(q.first, compound, !q.order.empty(), wrap);
    out = first;
    out.sql = with + first.sql;
    // The server matches a compound's columns by type: a member's column of another type (a
    // bind, a text against numbers) is converted to the first member's, as Oracle converts it.
    // (Rows written into a table are already each converted to its column's type.)
    ItemWrap agree = [&](std::size_t i, const std::string& text, Ty type) {
      if (wrap) return (*wrap)(i, text, type);
      return i < first.types.size() ? pg::Convert(text, type, static_cast<Ty>(first.types[i])) : text;
    };
    for (const auto& [op, member] : q.rest) {
      QueryText m = EmitSelect(*member, true, false, pg ? &agree : wrap);
      out.sql += std::string(" ") + (op == "MINUS" ? "EXCEPT" : op) + " " + m.sql;
    }
    if (!q.order.empty()) {
      // ORDER BY sees the first member's FROM scope in a simple query.
      if (!compound) frames.push_back(last_frame);
      out.sql += " ORDER BY " + Order(q.order);
      if (!compound) frames.pop_back();
    }
    // Row locks are the server's; the embedded engine's writers take turns on the whole file.
    if (q.for_update && pg) {
      out.sql += " FOR UPDATE";
      std::string of;
      for (const std::string& t : q.for_update->of)
        if (!t.empty() && of.find(Quote(t)) == std::string::npos) of += (of.empty() ? "" : ", ") + Quote(t);
      if (!of.empty()) out.sql += " OF " + of;
      if (!q.for_update->wait.empty()) out.sql += " " + q.for_update->wait;
    }
    ctes.pop_back();
    return out;
  }

  Frame last_frame;

  // The ROWNUM conditions of a select as ORV_ROWNUM evaluates them row by row, in the order
  // the rows pass the select's other conditions: its call (a window over the rows so far).
  std::string RownumFilter(const std::vector<const Expr*>& conditions) {
    // The server has no function that runs a condition per row: only the limits are its own.
    if (pg) throw DbError(3001, "unimplemented feature (a ROWNUM condition other than a limit, on the server)");
    Condition c;
    c.frame = static_cast<int>(frames.size()) - 1;
    Condition* outer = condition;
    condition = &c;
    std::string text;
    try {
      for (const Expr* e : conditions) text += (text.empty() ? "" : " AND ") + E(*e);
    } catch (...) {
      condition = outer;
      throw;
    }
    condition = outer;
    std::string call = "ORV_ROWNUM(" + StringLiteral("SELECT CASE WHEN " + text + " THEN 1 ELSE 0 END");
    for (const std::string& a : c.args) call += ", " + a;
    return call + ") OVER (ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)";
  }

  // One SELECT. ROWNUM is numbered as the rows pass the select's own conditions, before its
  // grouping, DISTINCT and ORDER BY: when any of those follow a ROWNUM condition, or the
  // condition is not a plain limit, the select is wrapped around a derived table of its rows
  // (all its sources' columns, limited or filtered there). `member`: part of a compound query;
  // `ordered`: the query has an ORDER BY.
  QueryText EmitSelect(const Select& s, bool member, bool ordered, const ItemWrap* wrap = nullptr) {
    QueryText out;
    frames.emplace_back();
    // FROM first: it defines the names the rest of the select sees.
    std::vector<std::string> from_text;
    for (const TableRef& r : s.from) {
      Source src;
      std::string text;
      switch (r.kind) {
        case TableRef::K::Table: {
          src = TableSource(r.name, r.alias);
          const std::string target = src.table.empty() ? r.name : src.table;
          text = TableText(target) + " AS " + Quote(src.emitted);
          break;
        }
        case TableRef::K::Subquery: {
          QueryText sub = EmitQuery(*r.sub);
          for (std::size_t k = 0; k < sub.names.size(); ++k) src.columns.push_back({sub.names[k], ColumnType(sub, k)});
          src.known = sub.complete;
          src.emitted = r.alias;
          if (!r.alias.empty()) src.qualifiers.push_back(r.alias);
          // The server wants a name for every derived table.
          text = "(" + sub.sql + ")" +
                 (r.alias.empty() ? (pg ? " AS \"ORV_FROM" + std::to_string(++wraps) + "\"" : "") : " AS " + Quote(r.alias));
          break;
        }
        case TableRef::K::Function: {
          // Arguments may refer to the tables before it.
          text = (pg ? pg::Routine(r.name) : Quote(r.name)) + "(" + Args(r.args) + ")";
          src.table = r.name;
          for (const std::string& c : catalog.Columns(r.name)) src.columns.push_back({c, Ty::Unknown});
          src.known = !src.columns.empty();
          src.emitted = r.alias.empty() ? r.name : r.alias;
          src.qualifiers.push_back(src.emitted);
          text += " AS " + Quote(src.emitted);
          break;
        }
      }
      frames.back().sources.push_back(std::move(src));
      from_text.push_back(std::move(text));
    }

    // WHERE: split off ROWNUM conditions and (+) join conditions.
    std::vector<const Expr*> conj;
    SplitAnd(s.where, conj);
    std::optional<std::string> limit;
    std::vector<const Expr*> rownum;  // conditions on ROWNUM that are not plain limits
    std::vector<const Expr*> rownum_all;
    std::vector<const Expr*> where;
    std::map<int, std::vector<const Expr*>> outer;  // optional source -> its join conditions
    const auto emit = [this](const Expr& x) { return E(x); };
    for (const Expr* c : conj) {
      if (ContainsRownum(*c)) {
        rownum_all.push_back(c);
        if (auto n = RownumLimit(*c, emit, pg)) limit = limit ? (pg ? "LEAST(" : "MIN(") + *limit + ", " + *n + ")" : *n;
        else rownum.push_back(c);
        continue;
      }
      if (HasOuterMark(*c)) {
        std::set<int> owners;
        MarkedOwners(*c, owners);
        if (owners.size() != 1) throw DbError(1468, "a predicate may reference only one outer-joined table");
        outer[*owners.begin()].push_back(c);
        continue;
      }
      where.push_back(c);
    }
    if (!rownum.empty()) {  // then every ROWNUM condition goes to the row filter
      limit.reset();
      rownum = rownum_all;
    }

    std::string from;
    // The server scopes a JOIN's ON to the JOIN's own operands, where a comma stands apart:
    // with any JOIN in the list, the commas are CROSS JOINs, so that an ON sees every table
    // before it, as here.
    bool ansi = !outer.empty();
    for (const TableRef& r : s.from) ansi = ansi || r.join != ",";
    const std::string comma = pg && ansi ? " CROSS JOIN " : ", ";
    if (outer.empty()) {
      for (std::size_t i = 0; i < s.from.size(); ++i) {
        const TableRef& r = s.from[i];
        if (i) from += r.join == "," ? comma : " " + r.join + " ";
        from += from_text[i];
        if (r.on) from += " ON " + E(*r.on);
        if (!r.using_cols.empty()) {
          from += " USING (";
          for (std::size_t k = 0; k < r.using_cols.size(); ++k) from += (k ? ", " : "") + Quote(r.using_cols[k]);
          from += ")";
        }
      }
    } else {
      for (const TableRef& r : s.from)
        if (r.join != ",") throw DbError(25156, "old style outer join (+) cannot be used with ANSI joins");
      // Required tables first, in their order; then each optional table as a LEFT JOIN once
      // the tables its conditions name are placed.
      std::vector<int> placed;
      std::vector<int> pending;
      for (int i = 0; i < static_cast<int>(s.from.size()); ++i)
        (outer.count(i) ? pending : placed).push_back(i);
      for (std::size_t k = 0; k < placed.size(); ++k) from += (k ? comma : "") + from_text[static_cast<std::size_t>(placed[k])];
      while (!pending.empty()) {
        std::size_t pick = 0;
        for (std::size_t k = 0; k < pending.size(); ++k) {
          std::set<int> deps;
          for (const Expr* c : outer[pending[k]]) PlainOwners(*c, deps);
          deps.erase(pending[k]);
          bool ready = true;
          for (int d : deps)
            if (std::find(placed.begin(), placed.end(), d) == placed.end()) ready = false;
          if (ready) {
            pick = k;
            break;
          }
        }
        const int idx = pending[pick];
        pending.erase(pending.begin() + static_cast<long>(pick));
        std::string on;
        for (const Expr* c : outer[idx]) on += (on.empty() ? "" : " AND ") + E(*c);
        from += (placed.empty() ? "" : " LEFT JOIN ") + from_text[static_cast<std::size_t>(idx)] + " ON " + on;
        placed.push_back(idx);
      }
    }

    // The subquery of an unnested EXISTS: its key column only, without the correlation.
    const Expr* semi_key = nullptr;
    if (semi_.select == &s) {
      semi_key = semi_.key;
      where.erase(std::remove(where.begin(), where.end(), semi_.correlation), where.end());
      semi_ = {};
    }
    std::string where_text;
    for (const Expr* c : where) where_text += (where_text.empty() ? "" : " AND ") + Conjunct(*c);

    bool grouped = s.distinct || !s.group_by.empty() || s.having;
    for (const SelectItem& it : s.items) grouped = grouped || ContainsAggregate(*it.e);
    const bool wrapped = !rownum.empty() || (limit && (grouped || ordered || member));
    std::string body;  // FROM ... [WHERE ...] of the select itself
    if (!wrapped) {
      body = " FROM " + from + (where_text.empty() ? "" : " WHERE " + where_text);
    } else {
      // The derived table of the select's rows: every column of every source, then the ROWNUM
      // limit or filter; the select's own items, grouping and order read from it.
      const std::string alias = "ORV_ROWS" + std::to_string(++wraps);
      std::string exports;
      auto& srcs = frames.back().sources;
      for (std::size_t i = 0; i < srcs.size(); ++i) {
        const Source& src = srcs[i];
        const std::string qualifier = src.emitted.empty() ? "" : Quote(src.emitted) + ".";
        if (!src.known) {
          exports += (exports.empty() ? "" : ", ") + (src.emitted.empty() ? std::string("*") : qualifier + "*");
          continue;
        }
        for (const SourceColumn& c : src.columns)
          exports += (exports.empty() ? "" : ", ") + qualifier + Quote(c.name) + " AS " +
                     Quote(std::to_string(i) + "." + c.name);
      }
      if (exports.empty()) exports = "1 AS \"ORV_NONE\"";
      std::string inner = "SELECT " + exports;
      if (!rownum.empty()) inner += ", " + RownumFilter(rownum) + " AS \"ORV_RN\"";
      inner += " FROM " + from + (where_text.empty() ? "" : " WHERE " + where_text);
      // OFFSET keeps SQLite from folding the limited rows into the outer select (and sorting first).
      if (limit) inner += " LIMIT " + *limit + " OFFSET 0";
      for (std::size_t i = 0; i < srcs.size(); ++i) {
        srcs[i].exported_by = alias;
        srcs[i].exported = static_cast<int>(i);
      }
      if (!rownum.empty()) frames.back().rownum = Quote(alias) + ".\"ORV_RN\"";
      body = " FROM (" + inner + ") AS " + Quote(alias);
      if (!rownum.empty()) body += " WHERE " + Quote(alias) + ".\"ORV_RN\" > 0";
    }

    // Select list, with * expanded where the columns are known.
    std::string items;
    auto add_item = [&](const std::string& text, const std::string& name, Ty type) {
      const std::string written = wrap ? (*wrap)(out.names.size(), text, type) : text;
      items += (items.empty() ? "" : ", ") + written + " AS " + Quote(name);
      out.names.push_back(name);
      out.dates.push_back(type == Ty::Date);
      out.types.push_back(static_cast<int>(type));
    };
    if (semi_key) add_item(E(*semi_key), "ORV_KEY", Ty::Unknown);
    for (const SelectItem& it : s.items) {
      if (semi_key) break;
      const Expr& e = *it.e;
      if (e.kind == Expr::K::Star) {
        const auto& srcs = frames.back().sources;
        for (std::size_t i = 0; i < srcs.size(); ++i) {
          const Source& src = srcs[i];
          if (!e.parts.empty()) {
            const std::string q = e.parts.size() == 2 ? MappedName(e.parts[0], e.parts[1]) : e.parts[0];
            if (std::find(src.qualifiers.begin(), src.qualifiers.end(), q) == src.qualifiers.end()) continue;
          }
          if (!src.known || src.emitted.empty()) {
            if (src.known && !src.exported_by.empty()) {
              for (const SourceColumn& c : src.columns) add_item(ExportedText(src, c.name, Quote(c.name)), c.name, c.type);
              continue;
            }
            items += std::string(items.empty() ? "" : ", ") +
                     (!src.exported_by.empty() ? Quote(src.exported_by) + ".*"
                      : src.emitted.empty()    ? "*"
                                               : Quote(src.emitted) + ".*");
            out.complete = false;
            continue;
          }
          for (const SourceColumn& c : src.columns)
            add_item(src.exported_by.empty() ? Quote(src.emitted) + "." + Quote(c.name) : ExportedText(src, c.name, ""),
                     c.name, c.type);
        }
        continue;
      }
      std::string name = it.alias;
      if (name.empty()) {
        if (e.kind == Expr::K::Column) name = e.parts.back();
        else if (e.kind == Expr::K::Pseudo && (e.name == "NEXTVAL" || e.name == "CURRVAL")) name = e.name;
        else if (e.kind == Expr::K::Pseudo) name = e.name;
        else name = HeadingOf(e.source);
      }
      add_item(E(e), name, TypeOf(e));
    }

    std::string sql = std::string("SELECT ") + (s.distinct ? "DISTINCT " : "") + items + body;
    if (!s.group_by.empty()) sql += " GROUP BY " + Args(s.group_by);
    if (s.having) sql += " HAVING " + E(*s.having);
    if (limit && !wrapped) sql += " LIMIT " + *limit;
    out.sql = sql;
    last_frame = frames.back();
    frames.pop_back();
    return out;
  }

  // ---- EXISTS over a key list --------------------------------------------------------------
  // A condition of the WHERE clause `EXISTS (SELECT ... FROM K WHERE k = outer AND ...)`, where
  // K is a global temporary table (a session's key list), becomes `outer IN (SELECT k FROM K
  // WHERE ...)`, as Oracle's optimizer unnests it: the list then drives the query, which
  // otherwise reads every row of the outer table to test each against the list. The same rows
  // pass: a Null outer value or key fails both forms, and the condition stands alone in the
  // WHERE clause.
  struct SemiJoin {
    const Select* select = nullptr;     // the subquery's select, emitted with its key only
    const Expr* key = nullptr;          // k
    const Expr* correlation = nullptr;  // k = outer, left out of its WHERE
  };
  SemiJoin semi_;

  // Oracle draws a sequence once per row of a statement, however often the statement names its
  // NEXTVAL or CURRVAL: the first reference written draws (the row's values are evaluated in
  // the order written), every other reads the value drawn.
  std::map<std::string, const Expr*> drawn_;
  bool Draws(const Expr& e) {
    if (e.name == "CURRVAL" && !drawn_.count(e.text)) return false;
    return drawn_.emplace(e.text, &e).first->second == &e;
  }

  std::string Conjunct(const Expr& c) {
    const Expr* outer = nullptr;
    SemiJoin semi;
    if (c.kind == Expr::K::Exists && UnnestableKeyList(c, semi, outer)) {
      const std::string lhs = E(*outer);
      semi_ = semi;
      const std::string list = EmitQuery(*c.sub).sql;
      semi_ = {};
      return "(" + lhs + " IN (" + list + "))";
    }
    return E(c);
  }

  // Which frames the columns of `e` belong to: the innermost (`inner`) or one around it.
  bool Owners(const Expr& e, bool& inner, bool& outer) {
    if (e.sub || e.over || (e.kind == Expr::K::Column && e.outer_join) || IsRownum(e)) return false;
    if (e.kind == Expr::K::Func && (e.name == "COUNT" || e.name == "SUM" || e.name == "MAX" || e.name == "MIN" ||
                                    e.name == "AVG"))
      return false;
    if (e.kind == Expr::K::Column) {
      const auto [f, i] = Resolve(e);
      if (f < 0 || i < 0) return false;
      (f == static_cast<int>(frames.size()) - 1 ? inner : outer) = true;
    }
    for (const ExprP& a : e.args)
      if (a && !Owners(*a, inner, outer)) return false;
    return true;
  }

  bool UnnestableKeyList(const Expr& exists, SemiJoin& semi, const Expr*& outer_side) {
    const Query* q = exists.sub.get();
    if (!q || !q->with.empty() || !q->rest.empty() || !q->order.empty()) return false;
    const Select& s = q->first;
    if (s.from.size() != 1 || s.from[0].kind != TableRef::K::Table || s.from[0].on || !s.group_by.empty() ||
        s.having || !s.where)
      return false;
    for (const SelectItem& it : s.items)  // an aggregate has a row even over no rows
      if (ContainsAggregate(*it.e)) return false;
    if (FindCte(s.from[0].name) || !catalog.IsTemporary(ResolveTable(s.from[0].name))) return false;
    frames.emplace_back();
    frames.back().sources.push_back(TableSource(s.from[0].name, s.from[0].alias));
    std::vector<const Expr*> conj;
    SplitAnd(s.where, conj);
    bool ok = true;
    for (const Expr* c : conj) {
      bool inner = false, outer = false;
      if (!Owners(*c, inner, outer)) {
        ok = false;
        break;
      }
      if (!outer) continue;
      if (semi.correlation || c->kind != Expr::K::Binary || c->text != "=") {
        ok = false;
        break;
      }
      // One side a column of the key list, the other only columns around it.
      for (int k = 0; k < 2 && !semi.correlation; ++k) {
        const Expr& key = *c->args[static_cast<std::size_t>(k)];
        const Expr& other = *c->args[static_cast<std::size_t>(1 - k)];
        bool ki = false, ko = false, oi = false, oo = false;
        if (key.kind != Expr::K::Column || !Owners(key, ki, ko) || ko || !Owners(other, oi, oo) || oi || !oo) continue;
        const Ty tk = TypeOf(key), to = TypeOf(other);
        if (tk == Ty::Unknown || tk != to) continue;
        semi.correlation = c;
        semi.key = &key;
        outer_side = &other;
      }
      if (!semi.correlation) {
        ok = false;
        break;
      }
    }
    frames.pop_back();
    if (!ok || !semi.correlation) return false;
    semi.select = &s;
    return true;
  }

  void MarkedOwners(const Expr& e, std::set<int>& owners) {
    if (e.kind == Expr::K::Column && e.outer_join) {
      auto [f, i] = Resolve(e);
      if (f != static_cast<int>(frames.size()) - 1 || i < 0)
        throw DbError(ora::kInvalidIdentifier, "\"" + e.parts.back() + "\": invalid identifier");
      owners.insert(i);
    }
    for (const ExprP& a : e.args)
      if (a) MarkedOwners(*a, owners);
  }

  void PlainOwners(const Expr& e, std::set<int>& owners) {
    if (e.kind == Expr::K::Column) {
      auto [f, i] = Resolve(e);
      if (f == static_cast<int>(frames.size()) - 1 && i >= 0) owners.insert(i);
    }
    for (const ExprP& a : e.args)
      if (a) PlainOwners(*a, owners);
  }

  // ---- DML -------------------------------------------------------------------------------

  // A value written into table.column, as the column's declared type converts and checks it
  // (ORV_STORE): every write path goes through here.
  std::string Store(const std::string& value, Ty value_type, const std::string& table, const std::string& column) {
    const auto decl = catalog.ColumnType(table, column);
    if (!decl) return value;
    const std::string d = UpperAscii(*decl);
    std::string name;
    std::size_t i = 0;
    while (i < d.size() && (std::isalnum(static_cast<unsigned char>(d[i])) || d[i] == '_')) name += d[i++];
    std::vector<long long> size;
    const std::size_t open = d.find('(', i);
    if (open != std::string::npos) {
      std::size_t k = open + 1;
      while (k < d.size() && d[k] != ')') {
        while (k < d.size() && (d[k] == ' ' || d[k] == ',')) ++k;
        const bool neg = k < d.size() && d[k] == '-';
        if (neg) ++k;
        while (k < d.size() && d[k] == ' ') ++k;  // the catalog writes NUMBER(4, -2) as "(4, - 2)"
        long long v = 0;
        bool any = false;
        for (; k < d.size() && std::isdigit(static_cast<unsigned char>(d[k])); ++k) {
          v = std::min(v * 10 + (d[k] - '0'), 100000LL);
          any = true;
        }
        if (any) size.push_back(neg ? -v : v);
        while (k < d.size() && d[k] != ',' && d[k] != ')') ++k;
      }
    }
    if (pg) return pg::Store(value, value_type, name, size, table + "." + column);
    const std::string path = StringLiteral(table + "." + column);
    const Ty target = TypeOfDeclared(d);
    auto store = [&](const char* kind, long long n, long long s, const std::string& v) {
      return "ORV_STORE(" + v + ", '" + kind + "', " + std::to_string(n) + ", " + std::to_string(s) + ", " + path + ")";
    };
    if (target == Ty::Text) {
      const std::string v = value_type == Ty::Date ? "ORV_TO_CHAR_DATE(" + value + ")" : value;
      const bool limited = name.find("CHAR") != std::string::npos && !size.empty();
      return store("T", limited ? size[0] : 0, 0, v);
    }
    if (target == Ty::Date) return store("D", 0, 0, value);
    // A BLOB holds bytes: a text written into one is its UTF-8 bytes, as the server keeps it.
    if (name == "BLOB" || name == "RAW") return "CAST(NULLIF(" + value + ", '') AS BLOB)";
    if (target == Ty::Number) {
      if (name == "NUMBER" || name == "NUMERIC" || name == "DECIMAL")
        return store("N", size.empty() ? 0 : size[0], size.size() > 1 ? size[1] : 0, value);
      if (name.find("INT") != std::string::npos) return store("N", 38, 0, value);
      return store("N", 0, 0, value);
    }
    return value;
  }

  std::string StoreExpr(const Expr& value, const std::string& table, const std::string& column) {
    return Store(E(value), TypeOf(value), table, column);
  }

  // A query whose rows an INSERT or a row assignment writes: each item stored in its column.
  std::string StoredQuery(const Query& q, const std::string& table, const std::vector<std::string>& cols) {
    ItemWrap wrap = [&](std::size_t i, const std::string& text, Ty type) {
      return i < cols.size() ? Store(text, type, table, cols[i]) : text;
    };
    return EmitQuery(q, &wrap).sql;
  }

  std::string Assignments(const std::string& table, const std::vector<Assignment>& set) {
    std::string out;
    for (const Assignment& a : set) {
      out += out.empty() ? "" : ", ";
      if (a.columns.size() == 1) {
        out += Quote(a.columns[0]) + " = " + StoreExpr(*a.value, table, a.columns[0]);
      } else {
        out += "(";
        for (std::size_t k = 0; k < a.columns.size(); ++k) out += (k ? ", " : "") + Quote(a.columns[k]);
        out += ") = ";
        out += a.value->kind == Expr::K::Subquery && a.value->sub ? "(" + StoredQuery(*a.value->sub, table, a.columns) + ")"
                                                                 : E(*a.value);
      }
    }
    return out;
  }

  std::string EmitDml(const Dml& d) {
    const std::string table = ResolveTable(d.target.name);
    switch (d.kind) {
      case Dml::K::Insert: {
        std::vector<std::string> cols = d.columns;
        if (cols.empty()) cols = catalog.Columns(table);
        std::string out = "INSERT INTO " + TableText(table);
        // The server fills the columns a row leaves out with their defaults; Oracle counts
        // them as values missing (ORA-00947), so the server gets every column named.
        if (!d.columns.empty() || (pg && !cols.empty())) {
          out += " (";
          for (std::size_t k = 0; k < cols.size(); ++k) out += (k ? ", " : "") + Quote(cols[k]);
          out += ")";
        }
        if (d.source) return out + " " + StoredQuery(*d.source, table, cols);
        out += " VALUES ";
        for (std::size_t r = 0; r < d.values.size(); ++r) {
          out += r ? ", (" : "(";
          for (std::size_t k = 0; k < d.values[r].size(); ++k) {
            const Expr& v = *d.values[r][k];
            out += (k ? ", " : "") + (k < cols.size() ? StoreExpr(v, table, cols[k]) : E(v));
          }
          out += ")";
        }
        return out;
      }
      case Dml::K::Update: {
        frames.emplace_back();
        frames.back().sources.push_back(TableSource(d.target.name, d.target.alias));
        const std::string q = frames.back().sources.back().emitted;
        std::string out = "UPDATE " + TableText(table) + " AS " + Quote(q) + " SET " + Assignments(table, d.set);
        if (d.where) out += " WHERE " + E(*d.where);
        frames.pop_back();
        return out;
      }
      case Dml::K::Delete: {
        frames.emplace_back();
        frames.back().sources.push_back(TableSource(d.target.name, d.target.alias));
        const std::string q = frames.back().sources.back().emitted;
        std::string out = "DELETE FROM " + TableText(table) + " AS " + Quote(q);
        if (d.where) out += " WHERE " + E(*d.where);
        frames.pop_back();
        return out;
      }
      case Dml::K::Merge: return Merge(d, table);
    }
    return {};
  }

  // MERGE: the matching target rows updated from their source row, the source rows without a
  // match inserted. The server runs its own MERGE; SQLite, which has none, the UPDATE and then
  // the INSERT (the ON columns are not updated, so the match stays the same), one statement
  // after the other. A target row two source rows match is ORA-30926 on both.
  std::string Merge(const Dml& d, const std::string& table) {
    auto source_text = [&](Source& src) {
      const TableRef& r = d.merge_source;
      if (r.kind == TableRef::K::Subquery) {
        QueryText sub = EmitQuery(*r.sub);
        for (std::size_t k = 0; k < sub.names.size(); ++k) src.columns.push_back({sub.names[k], Ty::Unknown});
        src.known = true;
        src.emitted = r.alias.empty() ? "ORV_SRC" : r.alias;
        src.qualifiers.push_back(src.emitted);
        return "(" + sub.sql + ") AS " + Quote(src.emitted);
      }
      src = TableSource(r.name, r.alias);
      return TableText(src.table) + " AS " + Quote(src.emitted);
    };
    Source target = TableSource(d.target.name, d.target.alias);
    std::vector<std::string> cols = d.merge_insert_cols;
    if (cols.empty()) cols = catalog.Columns(table);
    std::string insert_cols;
    if (!d.merge_insert_cols.empty()) {
      insert_cols = " (";
      for (std::size_t k = 0; k < d.merge_insert_cols.size(); ++k)
        insert_cols += (k ? ", " : "") + Quote(d.merge_insert_cols[k]);
      insert_cols += ")";
    }
    auto insert_values = [&] {
      std::string vals;
      for (std::size_t k = 0; k < d.merge_insert_values.size(); ++k) {
        const Expr& v = *d.merge_insert_values[k];
        vals += (k ? ", " : "") + (k < cols.size() ? StoreExpr(v, table, cols[k]) : E(v));
      }
      return vals;
    };
    if (pg) {
      frames.emplace_back();
      frames.back().sources.push_back(target);
      Source src;
      const std::string from = source_text(src);
      frames.back().sources.push_back(src);
      std::string out = "MERGE INTO " + TableText(table) + " AS " + Quote(target.emitted) + " USING " + from +
                        " ON " + E(*d.where);
      if (d.merge_matched) {
        std::string sets;
        for (const Assignment& a : d.set)
          sets += (sets.empty() ? "" : ", ") + Quote(a.columns[0]) + " = " + StoreExpr(*a.value, table, a.columns[0]);
        out += " WHEN MATCHED THEN UPDATE SET " + sets;
      }
      if (d.merge_not_matched) out += " WHEN NOT MATCHED THEN INSERT" + insert_cols + " VALUES (" + insert_values() + ")";
      frames.pop_back();
      return out;
    }
    std::string update, insert;
    if (d.merge_not_matched) {
      frames.emplace_back();
      Source src;
      const std::string from = source_text(src);
      frames.back().sources.push_back(src);
      const std::string vals = insert_values();
      frames.emplace_back();
      frames.back().sources.push_back(target);
      const std::string on = E(*d.where);
      frames.pop_back();
      frames.pop_back();
      insert = "INSERT INTO " + TableText(table) + insert_cols + " SELECT " + vals + " FROM " + from +
               " WHERE NOT EXISTS (SELECT 1 FROM " + TableText(table) + " AS " + Quote(target.emitted) + " WHERE " + on + ")";
    }
    if (d.merge_matched) {
      frames.emplace_back();
      frames.back().sources.push_back(target);
      frames.emplace_back();
      Source src;
      const std::string from = source_text(src);
      frames.back().sources.push_back(src);
      const std::string on = E(*d.where);
      std::string sets;
      for (const Assignment& a : d.set)
        sets += (sets.empty() ? "" : ", ") + Quote(a.columns[0]) + " = (SELECT " +
                StoreExpr(*a.value, table, a.columns[0]) + " FROM " + from + " WHERE " + on + ")";
      frames.pop_back();
      frames.pop_back();
      update = "UPDATE " + TableText(table) + " AS " + Quote(target.emitted) + " SET " + sets +
               " WHERE ORV_MERGE_MATCH((SELECT COUNT(*) FROM " + from + " WHERE " + on + "))";
    }
    return update.empty() ? insert : insert.empty() ? update : update + ";\n" + insert;
  }
};

Emitter::Emitter(Catalog& catalog, std::vector<std::string>& binds, Dialect dialect)
    : catalog_(catalog), binds_(binds), dialect_(dialect) {}

QueryText Emitter::EmitQuery(const Query& q) {
  Impl impl{catalog_, binds_, dialect_ == Dialect::Postgres, {}, {}, nullptr, 0, {}, {}, {}};
  return impl.EmitQuery(q);
}

std::string Emitter::EmitDml(const Dml& d) {
  Impl impl{catalog_, binds_, dialect_ == Dialect::Postgres, {}, {}, nullptr, 0, {}, {}, {}};
  return impl.EmitDml(d);
}

std::string Emitter::EmitStandaloneExpr(const Expr& e) {
  Impl impl{catalog_, binds_, dialect_ == Dialect::Postgres, {}, {}, nullptr, 0, {}, {}, {}};
  return impl.E(e);
}

std::string Emitter::ResolveTable(const std::string& name) {
  Impl impl{catalog_, binds_, dialect_ == Dialect::Postgres, {}, {}, nullptr, 0, {}, {}, {}};
  return impl.ResolveTable(name);
}

}  // namespace orv::db::sql
