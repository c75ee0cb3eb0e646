// How the emitter writes for PostgreSQL what differs from SQLite: names are the server's
// schemas and tables, Oracle's functions are the server's own where they agree with Oracle's
// (NULLIF, COALESCE, ABS, UPPER, ...) and the ORV schema's where they do not (empty texts that
// are Null, conversions in the session's NLS formats, date arithmetic in days). The ORV schema
// is installed with the engine's catalog (pg_engine.sql).

#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/sql_emitter.h"

namespace orv::db::sql::pg {
namespace {

// Yields a name in the ORV schema, quoted so that PostgreSQL keeps its capitals; fn goes in as it
// stands, so callers pass either a bare name for Call or a whole call text such as num(x).
std::string Orv(const std::string& fn) { return "\"ORV\"." + fn; }

std::string Call(const std::string& fn, const std::vector<std::string>& args, std::size_t from = 0) {
  std::string out = fn + "(";
  for (std::size_t i = from; i < args.size(); ++i) out += (i > from ? ", " : "") + args[i];
  return out + ")";
}

}  // namespace

// Shared by Agree, DECODE and others. Equal types, an Unknown target and the bare word NULL pass
// through untouched; a value whose own type is Unknown is still converted, leaving the server to
// work on what it turns out to be. Example: '5' from Text to Number becomes "ORV".num('5').
std::string Convert(const std::string& v, Ty from, Ty to) {
  if (from == to || to == Ty::Unknown || v == "NULL") return v;
  switch (to) {
    case Ty::Number:
      return AsNumber(v);
    case Ty::Date:
      return AsDate(v);
    case Ty::Text:
      return AsText(v, from);
    case Ty::Unknown:
      break;
  }
  return v;
}

namespace {

// Each value converted to the type of the first one whose type is known.
void Agree(std::vector<std::string>& values, const std::vector<Ty>& types, std::size_t from,
           std::size_t step) {
  Ty target = Ty::Unknown;
  // A bare NULL has no say in the type, and the scan stops at the first known one. With NULL, a
  // Number and a Text, the target is Number and the Text is wrapped in num().
  for (std::size_t i = from; i < values.size() && target == Ty::Unknown; i += step)
    if (values[i] != "NULL") target = types[i];
  // With no known type there is nothing to convert to, so the values stay as written. Below,
  // values of Unknown type are also left alone.
  if (target == Ty::Unknown) return;
  for (std::size_t i = from; i < values.size(); i += step)
    if (types[i] != target && types[i] != Ty::Unknown) values[i] = Convert(values[i], types[i], target);
}

std::string Quoted(const std::string& id) { return QuoteIdentifier(id); }

}  // namespace

// PostgreSQL numbers its parameters from 1, so n must be the 1-based position.
std::string Bind(std::size_t n) { return "$" + std::to_string(n); }

std::string Table(const std::string& mapped, bool temporary) {
  // The mapped name stays one identifier, dot included, because the schema part is already
  // pg_temp: S.T becomes pg_temp."S.T".
  if (temporary) return "pg_temp." + Quoted(mapped);
  const std::size_t dot = mapped.find('.');
  if (dot == std::string::npos) return Quoted(mapped);
  return Quoted(mapped.substr(0, dot)) + "." + Quoted(mapped.substr(dot + 1));
}

std::string Routine(const std::string& qualified) {
  // Quoted identifiers are case-sensitive in PostgreSQL, so the name is folded to capitals before
  // quoting. Only the first dot splits it; a package and its routine remain one identifier after
  // the schema.
  const std::string name = UpperAscii(qualified);
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return Quoted(name);
  return Quoted(name.substr(0, dot)) + "." + Quoted(name.substr(dot + 1));
}

std::string AsNumber(const std::string& v) { return Orv("num(" + v + ")"); }
std::string AsDate(const std::string& v) { return Orv("dat(" + v + ")"); }

std::string AsText(const std::string& v, Ty t) {
  if (t == Ty::Text || v == "NULL") return v;
  return Orv("txt(" + v + ")");
}

// Tries the names one after another, comparing them in capitals and together with the argument
// count. A known name with a count no branch accepts runs through to nullopt, except DECODE, which
// throws. types must run parallel to the arguments, since the branches index both with the same
// position.
std::optional<std::string> Function(const std::string& name, const std::vector<std::string>& in,
                                    const std::vector<Ty>& types, bool distinct, bool star) {
  // A copy, because Agree rewrites arguments in place.
  std::vector<std::string> a = in;
  const std::size_t n = a.size();
  auto text = [&](std::size_t i) { return AsText(a[i], types[i]); };
  auto number = [&](std::size_t i) { return types[i] == Ty::Number ? a[i] : AsNumber(a[i]); };
  // The embedded engine's own functions that SQL may name (privileges.h).
  if (name == "ORV_CONCAT" && n >= 1) {
    // Folds from the left: three arguments give concat(concat(a, b), c). A single argument never
    // reaches Concat, so NULLIF turns its empty text into Null here.
    std::string out = text(0);
    for (std::size_t i = 1; i < n; ++i) out = Concat(out, text(i));
    return n == 1 ? "NULLIF(" + out + ", '')" : out;
  }
  if (name == "ORV_TO_CHAR_DATE" && n >= 1) {
    std::vector<std::string> args = a;
    // The cast gives the argument a definite type, by which PostgreSQL picks among functions of
    // the same name; a bare literal or parameter would leave that choice open.
    args[0] = "CAST(" + (types[0] == Ty::Date ? a[0] : AsDate(a[0])) + " AS timestamp)";
    return Call(Orv("to_char"), args);
  }
  if (name == "ORV_TO_CHAR_NUMBER" && n >= 1) {
    std::vector<std::string> args = a;
    args[0] = number(0);
    return Call(Orv("to_char"), args);
  }
  if ((name == "ORV_DIV" || name == "ORV_ADD" || name == "ORV_SUB" || name == "ORV_MUL") && n == 2) {
    const char* op = name == "ORV_DIV" ? "/" : name == "ORV_ADD" ? "+" : name == "ORV_SUB" ? "-" : "*";
    // Goes through the same code as the infix operators, so ORV_DIV(a, b) and a / b come out
    // alike.
    return Arithmetic(op, a[0], types[0], a[1], types[1]);
  }
  if (name == "ORV_NEG" && n == 1) return Negate(a[0], types[0]);
  // Cutting the four characters of ORV_ leaves SUM or AVG, and the one recursive call lands in the
  // aggregate branches below, where a Text argument becomes a number.
  if ((name == "ORV_SUM" || name == "ORV_AVG") && n == 1)
    return Function(name.substr(4), a, types, distinct, star);
  if (name == "ORV_COUNT_DISTINCT" && n == 1) return "count(DISTINCT " + a[0] + ")";
  if (name == "ORV_TRIM" && n == 3) return Orv("trim(" + text(0) + ", " + text(1) + ", " + text(2) + ")");
  if (name == "ORV_SYSDATE" && n == 0) return Pseudo("SYSDATE", "");
  // The session's values are the server's orv.* settings.
  if (name == "ORV_SESSION_GET" && n == 1) return "current_setting('orv.' || lower(" + text(0) + "), true)";
  if (name == "ORV_USER" && n == 0) return Pseudo("USER", "");
  if (name == "ORV_UID" && n == 0) return Pseudo("UID", "");
  if (name == "DECODE" && n < 3) throw DbError(938, "not enough arguments for function");
  if ((name == "SQRT" || name == "POWER") && n == (name == "SQRT" ? 1u : 2u)) {
    std::vector<std::string> args;
    for (std::size_t i = 0; i < n; ++i) args.push_back(number(i));
    return Call(Orv(name == "SQRT" ? "sqrt" : "power"), args);
  }
  if (name == "ORV_AS_NUMBER" && n == 1) return number(0);
  if (name == "ORV_AS_DATE" && n == 1) return types[0] == Ty::Date ? a[0] : AsDate(a[0]);
  if (name == "ORV_AS_TEXT" && n == 1) return text(0);
  // The field arrives as a quoted literal, while EXTRACT wants a bare keyword, so the quotes are
  // cut off: 'year' ends up as EXTRACT(YEAR FROM ...). An empty literal or a non-literal is not
  // taken here.
  if (name == "ORV_EXTRACT" && n == 2 && a[0].size() > 2 && a[0].front() == '\'')
    return Extract(a[0].substr(1, a[0].size() - 2), a[1]);
  if (name == "NVL" && n == 2) {
    // The first argument sets the type: NVL(n, '0') with a Number n becomes COALESCE(n,
    // "ORV".num('0')).
    Agree(a, types, 0, 1);
    return "COALESCE(" + a[0] + ", " + a[1] + ")";
  }
  if (name == "NVL2" && n == 3) {
    // Starts at 1 because the tested argument is only checked for Null; its type must not
    // influence the two results.
    Agree(a, types, 1, 1);
    return "(CASE WHEN " + a[0] + " IS NOT NULL THEN " + a[1] + " ELSE " + a[2] + " END)";
  }
  if (name == "DECODE" && n >= 3) {
    // DECODE(x, s1, r1, ..., [default]): the searches compare as the first one, Null matching
    // Null; the results come as the first one.
    std::vector<std::string> searches{a[0]};
    std::vector<Ty> search_types{types[0]};
    for (std::size_t i = 1; i + 1 < n; i += 2) {
      searches.push_back(a[i]);
      search_types.push_back(types[i]);
    }
    // x is left out of this step because the first search decides how to compare, not x. It is
    // converted afterwards: a Number x against 'A' is compared as txt(x).
    Agree(searches, search_types, 1, 1);
    if (search_types[0] != Ty::Unknown && search_types.size() > 1 && search_types[1] != Ty::Unknown &&
        search_types[0] != search_types[1])
      searches[0] = Convert(searches[0], search_types[0], search_types[1]);
    std::vector<std::string> results;
    std::vector<Ty> result_types;
    for (std::size_t i = 2; i < n; i += 2) {
      results.push_back(a[i]);
      result_types.push_back(types[i]);
    }
    const bool has_default = n % 2 == 0;
    if (has_default) {
      results.push_back(a[n - 1]);
      result_types.push_back(types[n - 1]);
    }
    Agree(results, result_types, 0, 1);
    std::string out = "(CASE";
    for (std::size_t k = 1; k < searches.size(); ++k)
      out += " WHEN " + searches[0] + " IS NOT DISTINCT FROM " + searches[k] + " THEN " + results[k - 1];
    // Without a default no ELSE is written, and a CASE that matches nothing yields Null.
    if (has_default) out += " ELSE " + results.back();
    return out + " END)";
  }
  if ((name == "GREATEST" || name == "LEAST") && n >= 1) {
    // Oracle's are Null when any argument is.
    Agree(a, types, 0, 1);
    // PostgreSQL's GREATEST and LEAST skip Null arguments, hence the explicit test in front. Each
    // argument's text therefore appears twice in the result.
    std::string nulls;
    for (std::size_t i = 0; i < n; ++i) nulls += (i ? " OR " : "") + a[i] + " IS NULL";
    return "(CASE WHEN " + nulls + " THEN NULL ELSE " + Call(name, a) + " END)";
  }
  if (name == "TO_CHAR" && n >= 1) {
    std::vector<std::string> args = a;
    if (types[0] == Ty::Date)
      args[0] = "CAST(" + a[0] + " AS timestamp)";
    else if (types[0] == Ty::Number)
      args[0] = "CAST(" + a[0] + " AS numeric)";
    return Call(Orv("to_char"), args);
  }
  if ((name == "TO_DATE" || name == "TO_NUMBER") && n >= 1) {
    std::vector<std::string> args = a;
    // Both functions parse a text, so a Number or Date is first written out as one; the format
    // arguments behind it pass unchanged.
    args[0] = text(0);
    return Call(Orv(name == "TO_DATE" ? "to_date" : "to_number"), args);
  }
  if ((name == "TRUNC" || name == "ROUND") && n >= 1) {
    std::vector<std::string> args = a;
    // The type selects between the date and the number form. A Text counts as a number, and an
    // Unknown is passed as it is for the server to resolve.
    if (types[0] == Ty::Date)
      args[0] = "CAST(" + a[0] + " AS timestamp)";
    else if (types[0] == Ty::Number)
      args[0] = "CAST(" + a[0] + " AS numeric)";
    else if (types[0] == Ty::Text)
      args[0] = AsNumber(a[0]);
    return Call(Orv(name == "TRUNC" ? "trunc" : "round"), args);
  }
  if ((name == "SUBSTR" || name == "INSTR") && n >= 2) {
    std::vector<std::string> args = a;
    args[0] = text(0);
    if (name == "INSTR") args[1] = text(1);
    // The numeric arguments begin at position 1 for SUBSTR but at 2 for INSTR, whose second
    // argument is the text searched for.
    for (std::size_t i = name == "SUBSTR" ? 1 : 2; i < n; ++i) args[i] = number(i);
    return Call(Orv(name == "SUBSTR" ? "substr" : "instr"), args);
  }
  if ((name == "LPAD" || name == "RPAD") && n >= 2) {
    std::vector<std::string> args = a;
    args[0] = text(0);
    args[1] = number(1);
    if (n > 2) args[2] = text(2);
    return Call(Orv(name == "LPAD" ? "lpad" : "rpad"), args);
  }
  if ((name == "REPLACE" && n >= 2) || (name == "TRANSLATE" && n == 3)) {
    std::vector<std::string> args;
    for (std::size_t i = 0; i < n; ++i) args.push_back(text(i));
    return Call(Orv(name == "REPLACE" ? "replace" : "translate"), args);
  }
  if ((name == "LTRIM" || name == "RTRIM") && n >= 1) {
    std::vector<std::string> args{text(0)};
    if (n > 1) args.push_back(text(1));
    // The server's trim returns an empty text when nothing is left, where Oracle has Null.
    return "NULLIF(" + Call(name, args) + ", '')";
  }
  if ((name == "UPPER" || name == "LOWER" || name == "INITCAP") && n == 1) return Call(name, {text(0)});
  // A RAW counts its bytes: the ORV schema's LENGTH tells it by the argument's type.
  if (name == "LENGTH" && n == 1) return types[0] == Ty::Text ? "char_length(" + a[0] + ")" : Orv("length(" + a[0] + ")");
  // PostgreSQL's chr takes an integer and does not accept a numeric without a cast.
  if (name == "CHR" && n == 1) return "chr(CAST(" + number(0) + " AS integer))";
  if (name == "ASCII" && n == 1) return "ascii(" + text(0) + ")";
  if (name == "HEXTORAW" && n == 1) return Call(Orv("hextoraw"), {text(0)});
  if (name == "CONCAT" && n == 2) return Concat(text(0), text(1));
  if ((name == "ABS" || name == "CEIL" || name == "FLOOR" || name == "SIGN" || name == "EXP" ||
       name == "LN") &&
      n == 1)
    return Call(name, {number(0)});
  if ((name == "MOD" || name == "LOG") && n == 2)
    return Call(name == "MOD" ? Orv("mod") : name, {number(0), number(1)});
  if ((name == "ADD_MONTHS" || name == "NEXT_DAY") && n == 2) {
    std::vector<std::string> args{AsDate(a[0]), name == "ADD_MONTHS" ? number(1) : text(1)};
    if (types[0] == Ty::Date) args[0] = "CAST(" + a[0] + " AS timestamp)";
    return Call(Orv(name == "ADD_MONTHS" ? "add_months" : "next_day"), args);
  }
  if (name == "LAST_DAY" && n == 1)
    return Call(Orv("last_day"), {types[0] == Ty::Date ? a[0] : AsDate(a[0])});
  if (name == "MONTHS_BETWEEN" && n == 2)
    return Call(Orv("months_between"),
                {types[0] == Ty::Date ? a[0] : AsDate(a[0]), types[1] == Ty::Date ? a[1] : AsDate(a[1])});
  if (name == "WM_CONCAT" && n == 1)
    return std::string("string_agg(") + (distinct ? "DISTINCT " : "") + text(0) + ", ',')";
  // Only a Text argument needs converting; other types go on to the general aggregate branch
  // below.
  if ((name == "SUM" || name == "AVG") && n == 1 && types[0] == Ty::Text)
    return name + "(" + (distinct ? "DISTINCT " : "") + AsNumber(a[0]) + ")";
  if (name == "COUNT" || name == "SUM" || name == "AVG" || name == "MIN" || name == "MAX" ||
      name == "NULLIF" || name == "COALESCE") {
    // Only these two compare or mix their arguments, so only they need one common type; the
    // aggregates take theirs as written.
    if (name == "COALESCE" || name == "NULLIF") Agree(a, types, 0, 1);
    std::string out = name + "(";
    if (distinct) out += "DISTINCT ";
    if (star) out += "*";
    for (std::size_t i = 0; i < n; ++i) out += (i ? ", " : "") + a[i];
    return out + ")";
  }
  return std::nullopt;
}

// Two Numbers use the server's operators, apart from division. Any other pair goes to an ORV
// function, with casts so that the operand types select the right form: a Date plus 1 becomes
// add(CAST(d AS timestamp), CAST(1 AS numeric)). An Unknown operand stays uncast.
std::string Arithmetic(const std::string& op, const std::string& a, Ty ta, const std::string& b, Ty tb) {
  if (ta == Ty::Number && tb == Ty::Number) {
    // NUMBER arithmetic in decimal: an integer literal divided is not an integer division, and
    // the quotient keeps NUMBER's digits.
    if (op == "/") return Orv("div(CAST(" + a + " AS numeric), CAST(" + b + " AS numeric))");
    return "(" + a + " " + op + " " + b + ")";
  }
  const char* fn = op == "+" ? "add" : op == "-" ? "sub" : op == "*" ? "mul" : "div";
  auto typed = [](const std::string& v, Ty t) {
    if (t == Ty::Number) return "CAST(" + v + " AS numeric)";
    if (t == Ty::Date) return "CAST(" + v + " AS timestamp)";
    if (t == Ty::Text) return "CAST(" + v + " AS text)";
    return v;
  };
  return Orv(std::string(fn) + "(" + typed(a, ta) + ", " + typed(b, tb) + ")");
}

std::string Negate(const std::string& v, Ty t) {
  // The blank after the minus matters: negating -5 without it would write --5, which starts an SQL
  // comment.
  if (t == Ty::Number) return "(- " + v + ")";
  return "(- " + AsNumber(v) + ")";
}

std::string Concat(const std::string& a, const std::string& b) { return Orv("concat(" + a + ", " + b + ")"); }

std::string Cast(const std::string& type, const std::string& v, Ty t) {
  const std::string upper = UpperAscii(type);
  std::string name;
  std::size_t i = 0;
  // Reads the leading word as the type name; what stands between the parentheses becomes size.
  // NUMBER(10,2) gives NUMBER and "10,2".
  while (i < upper.size() && (std::isalnum(static_cast<unsigned char>(upper[i])) || upper[i] == '_'))
    name += upper[i++];
  const std::size_t open = upper.find('(');
  const std::string size =
      open == std::string::npos ? "" : upper.substr(open + 1, upper.find(')') - open - 1);
  if (name == "DATE" || name == "TIMESTAMP")
    return t == Ty::Date ? "CAST(" + v + " AS timestamp(0))" : AsDate(v);
  const std::string n = t == Ty::Number ? v : AsNumber(v);
  if (name == "INTEGER" || name == "INT" || name == "SMALLINT") return "CAST(" + n + " AS numeric(38, 0))";
  if (name == "NUMBER" || name == "NUMERIC" || name == "DECIMAL") {
    if (size.empty()) return n;
    std::string precision = size.substr(0, size.find(','));
    // Oracle's * stands for the full precision of 38, so NUMBER(*,2) becomes numeric(38, 2). A
    // missing scale is 0: NUMBER(10) becomes numeric(10, 0).
    if (precision.find('*') != std::string::npos) precision = "38";
    const std::string scale = size.find(',') == std::string::npos ? "0" : size.substr(size.find(',') + 1);
    return "CAST(" + n + " AS numeric(" + precision + ", " + scale + "))";
  }
  if (name == "FLOAT" || name == "BINARY_DOUBLE" || name == "BINARY_FLOAT") return n;
  // Texts: Oracle's conversion, cut to the length.
  const std::string text = AsText(v, t);
  if (size.empty()) return text;
  // The length ends at the first blank or comma, so VARCHAR2(20 CHAR) cuts to 20.
  return Orv("substr(" + text + ", 1, " + size.substr(0, size.find_first_of(" ,")) + ")");
}

std::string Extract(const std::string& field, const std::string& v) {
  // No type is passed in, so the value always goes through the date conversion.
  return "EXTRACT(" + UpperAscii(field) + " FROM " + AsDate(v) + ")";
}

std::string Trim(const std::string& mode, const std::string* chars, const std::string& v, Ty t) {
  // The set Oracle trims is one character: the ORV schema's TRIM checks it.
  if (chars)
    return Orv("trim(" + QuoteLiteral(mode) + ", " + AsText(*chars, Ty::Unknown) + ", " + AsText(v, t) + ")");
  const char* side = mode == "L" ? "LEADING" : mode == "T" ? "TRAILING" : "BOTH";
  return "NULLIF(TRIM(" + std::string(side) + " FROM " + AsText(v, t) + "), '')";
}

std::string Pseudo(const std::string& name, const std::string& sequence) {
  if (name == "SYSDATE") return Orv("sysdate()");
  // session_user has PostgreSQL's type name, so it is cast to behave as an ordinary text.
  if (name == "USER") return "CAST(session_user AS text)";
  if (name == "UID") return Orv("uid()");
  if (name == "NEXTVAL" || name == "CURRVAL") {
    const std::string fn = name == "NEXTVAL" ? "nextval" : "currval";
    // The sequence travels as a literal in capitals, not as an identifier, and is read for these
    // two names only; other callers pass an empty text.
    return Orv(fn + "(" + QuoteLiteral(UpperAscii(sequence)) + ")");
  }
  throw DbError(ora::kMissingExpression, "missing expression");
}

std::string RownumLimit(const std::string& bind, const std::string& op) {
  return Orv("rownum_limit(" + bind + ", '" + op + "')");
}

// Expects the declared type name in capitals. The texts are tested first, and LONG is matched
// whole so that LONG RAW falls through to the binary branch.
std::string Store(const std::string& value, Ty value_type, const std::string& name,
                  const std::vector<long long>& size, const std::string& path) {
  if (value == "NULL") return value;
  const bool text =
      name.find("CHAR") != std::string::npos || name == "CLOB" || name == "NCLOB" || name == "LONG";
  if (text) {
    const std::string v = AsText(value, value_type);
    // Only CHAR types with a declared size go through fit, which receives the first size and the
    // column's path; CLOB and the like have just their empty text turned into Null.
    if (!size.empty() && name.find("CHAR") != std::string::npos)
      return Orv("fit(" + v + ", " + std::to_string(size[0]) + ", " + QuoteLiteral(path) + ")");
    return "NULLIF(" + v + ", '')";
  }
  if (name == "DATE" || name.rfind("TIMESTAMP", 0) == 0)
    return value_type == Ty::Date ? value : AsDate(value);
  if (name == "NUMBER" || name == "NUMERIC" || name == "DECIMAL" || name == "FLOAT" ||
      name.find("INT") != std::string::npos)
    return value_type == Ty::Number ? value : AsNumber(value);
  if (name == "BLOB" || name == "RAW" || name == "LONG RAW") return Orv("blob(" + value + ")");
  return value;
}

}  // namespace orv::db::sql::pg
