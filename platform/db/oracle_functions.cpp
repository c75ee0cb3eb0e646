// Oracle's Null handling, comparison and conversion functions (NVL, DECODE, GREATEST, TO_CHAR,
// TO_DATE, TO_NUMBER), the engine's implicit conversions and ||, and the registration of every
// group of Oracle functions on a connection. Each group owns a file: text (oracle_functions_text),
// numbers (_number), dates (_date), aggregates (_aggregate); they all read their arguments and
// write their results through oracle_functions_args.cpp.

#include "platform/db/oracle_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/db/dates.h"
#include "platform/db/oracle_functions_internal.h"
#include "platform/db/oracle_number.h"
#include "platform/db/value.h"

namespace orv::db {
namespace {

using namespace fn;

// NVL(a, b): a unless a is Null, then b. Both are evaluated (SQLite evaluates every argument).
// The engine cannot see the declared type of a Null a, so b is returned as it is.
void Nvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
  ResultValue(ctx, IsNull(argv[0]) ? argv[1] : argv[0]);
}

// NVL2(a, b, c): b when a is not Null, else c.
void Nvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
  ResultValue(ctx, IsNull(argv[0]) ? argv[2] : argv[1]);
}

// Values compared the way DECODE, GREATEST and LEAST compare them: as numbers when the reference
// argument is a number, otherwise as texts (byte order of UTF-8, which is Oracle's binary order).
struct Comparable {
  bool number = false;
  double n = 0;
  std::string text;
};

std::optional<Comparable> AsComparable(sqlite3_context* ctx, sqlite3_value* v, bool as_number) {
  Comparable c;
  c.number = as_number;
  if (as_number) {
    const auto n = Number(ctx, v);
    if (!n) return std::nullopt;
    c.n = *n;
  } else {
    c.text = Text(ctx, v);
  }
  return c;
}

int Compare(const Comparable& a, const Comparable& b) {
  if (a.number) return a.n < b.n ? -1 : a.n > b.n ? 1 : 0;
  const int r = a.text.compare(b.text);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// DECODE(expr, s1, r1, ..., [default]): the result of the first search equal to expr, where a Null
// search matches a Null expr; default (or Null) when none does. expr and the searches are converted
// to the type of the first search (a number, or text when it is a text or Null), so a non-numeric
// text expr against a numeric first search is ORA-01722. A text result is converted to a number
// when the first result is a number; a number where Oracle would return its text stays a number,
// which compares and prints the same in the engine.
void Decode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 3) return Error(ctx, "ORA-00938: not enough arguments for function");
  const bool as_number = IsNumber(argv[1]);
  std::optional<Comparable> expr;
  if (!IsNull(argv[0])) {
    expr = AsComparable(ctx, argv[0], as_number);
    if (!expr) return;
  }
  sqlite3_value* result = nullptr;
  const int pairs = (argc - 1) / 2;
  for (int i = 0; i < pairs && !result; ++i) {
    sqlite3_value* search = argv[1 + 2 * i];
    if (IsNull(search) || !expr) {
      if (IsNull(search) && !expr) result = argv[2 + 2 * i];
      continue;
    }
    const auto s = AsComparable(ctx, search, as_number);
    if (!s) return;
    if (Compare(*expr, *s) == 0) result = argv[2 + 2 * i];
  }
  if (!result && argc % 2 == 0) result = argv[argc - 1];
  if (!result || IsNull(result)) return sqlite3_result_null(ctx);
  if (IsNumber(argv[2]) && sqlite3_value_type(result) == SQLITE_TEXT) {
    const auto n = Number(ctx, result);
    if (n) ResultNumber(ctx, *n);
    return;
  }
  ResultValue(ctx, result);
}

// GREATEST/LEAST(a, ...): Null when any argument is Null. The first argument decides: a number
// makes every argument a number (ORA-01722 for a text that is not one), a text makes every
// argument a text. The winner comes back converted to that type.
void Extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, int want) {
  if (argc < 1) return Error(ctx, "ORA-00938: not enough arguments for function");
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const bool as_number = IsNumber(argv[0]);
  auto best = AsComparable(ctx, argv[0], as_number);
  if (!best) return;
  int best_i = 0;
  for (int i = 1; i < argc; ++i) {
    auto c = AsComparable(ctx, argv[i], as_number);
    if (!c) return;
    if (Compare(*c, *best) == want) {
      best = std::move(c);
      best_i = i;
    }
  }
  if (as_number) {
    if (IsNumber(argv[best_i])) return sqlite3_result_value(ctx, argv[best_i]);
    return ResultNumber(ctx, best->n);
  }
  ResultText(ctx, best->text);
}

void Greatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Extreme(ctx, argc, argv, 1); }
void Least(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Extreme(ctx, argc, argv, -1); }

enum class CharKind { Any, Date, Number };

// TO_CHAR(x [, fmt [, nlsparams]]). Without a format: a text as it is, a number as NumberToText
// with the session's decimal character, a date in the session's date format. A Null format gives
// Null. Since a date is a day number here, plain TO_CHAR reads the format: a number model
// (9, 0, TM, ...) formats a number, anything else formats a date, and a text with a date model is
// ORA-01722 as in Oracle. ORV_TO_CHAR_DATE and ORV_TO_CHAR_NUMBER are the translator's forms for
// an argument whose type it knows; they convert a text argument first.
void ToCharAs(sqlite3_context* ctx, int argc, sqlite3_value** argv, CharKind kind) {
  if (argc < 1 || argc > 3) return Error(ctx, "ORA-00909: invalid number of arguments");
  if (IsNull(argv[0]) || (argc >= 2 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
  const ConnectionState& state = State(ctx);
  if (argc == 1) {
    if (kind == CharKind::Date) {
      const auto d = Date(ctx, argv[0]);
      if (!d) return;
      const FormatResult r = FormatDate(*d, state.nls.date_format);
      return r.ok() ? ResultText(ctx, r.text) : Error(ctx, r.error);
    }
    if (kind == CharKind::Number && !IsNumber(argv[0])) {
      const auto n = Number(ctx, argv[0]);
      if (n) ResultText(ctx, NumberToText(*n, state.nls.decimal));
      return;
    }
    return ResultText(ctx, Text(ctx, argv[0]));
  }
  const std::string fmt(Bytes(argv[1]));
  NumberSymbols sym = Symbols(ctx);
  if (argc == 3 && !IsNull(argv[2])) ApplyNlsParams(Bytes(argv[2]), sym);
  const bool date = kind == CharKind::Date || (kind == CharKind::Any && !IsNumberFormat(fmt));
  if (date) {
    if (kind == CharKind::Any && !IsNumber(argv[0])) return Error(ctx, "ORA-01722: invalid number");
    const auto d = Date(ctx, argv[0]);
    if (!d) return;
    const FormatResult r = FormatDate(*d, fmt);
    return r.ok() ? ResultText(ctx, r.text) : Error(ctx, r.error);
  }
  const auto n = Number(ctx, argv[0]);
  if (!n) return;
  const FormatResult r = FormatNumber(*n, fmt, sym);
  r.ok() ? ResultText(ctx, r.text) : Error(ctx, r.error);
}

void ToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) { ToCharAs(ctx, argc, argv, CharKind::Any); }
void ToCharDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) { ToCharAs(ctx, argc, argv, CharKind::Date); }
void ToCharNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) { ToCharAs(ctx, argc, argv, CharKind::Number); }

// TO_DATE(x [, fmt [, nlsparams]]): x read with fmt (default the session's date format), lenient
// as Oracle without FX. Null x or fmt gives Null. A whole number is read as its digits
// (TO_DATE(20240131, 'YYYYMMDD')); a REAL is a date that Oracle would first write in the session's
// date format, so TO_DATE(d, 'DD/MM/YYYY') drops the time as there.
void ToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 1 || argc > 3) return Error(ctx, "ORA-00909: invalid number of arguments");
  if (IsNull(argv[0]) || (argc >= 2 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
  const ConnectionState& state = State(ctx);
  const std::string fmt = argc >= 2 ? std::string(Bytes(argv[1])) : state.nls.date_format;
  std::string text;
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER: text = std::to_string(sqlite3_value_int64(argv[0])); break;
    case SQLITE_FLOAT: {
      const auto d = Date(ctx, argv[0]);
      if (!d) return;
      const FormatResult f = FormatDate(*d, state.nls.date_format);
      if (!f.ok()) return Error(ctx, f.error);
      text = f.text;
      break;
    }
    default: text = std::string(Bytes(argv[0]));
  }
  const ParseResult r = ParseDate(text, fmt, Now(ctx));
  r.ok() ? ResultDate(ctx, r.value) : Error(ctx, r.error);
}

// TO_NUMBER(x [, fmt [, nlsparams]]): a number as it is; a text read with the session's decimal
// character, or with the number model fmt. ORA-01722 when the text is not a number.
void ToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 1 || argc > 3) return Error(ctx, "ORA-00909: invalid number of arguments");
  if (IsNull(argv[0]) || (argc >= 2 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
  if (IsNumber(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  if (argc == 1) {
    const auto n = Number(ctx, argv[0]);
    if (n) ResultNumber(ctx, *n);
    return;
  }
  NumberSymbols sym = Symbols(ctx);
  if (argc == 3 && !IsNull(argv[2])) ApplyNlsParams(Bytes(argv[2]), sym);
  const ParseResult r = ParseNumber(Bytes(argv[0]), Bytes(argv[1]), sym);
  r.ok() ? ResultNumber(ctx, r.value) : Error(ctx, r.error);
}

// ORV_AS_NUMBER(x): Oracle's implicit conversion to NUMBER. Numbers pass; a text is read with the
// session's decimal character only (with ',' as decimal, '1.5' is ORA-01722); Null stays Null.
void AsNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (IsNumber(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  const auto n = Number(ctx, argv[0]);
  if (n) ResultNumber(ctx, *n);
}

// ORV_AS_DATE(x): Oracle's implicit conversion to DATE. Day numbers pass (checked for range); a
// text is read in the session's date format; Null stays Null.
void AsDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const auto d = Date(ctx, argv[0]);
  if (d) sqlite3_result_double(ctx, *d);
}

// ORV_AS_TEXT(x): Oracle's implicit conversion to VARCHAR2. Numbers as NumberToText with the
// session's decimal character (1234, 2.5, .5); texts unchanged; Null stays Null.
void AsText(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (!IsNumber(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  ResultText(ctx, Text(ctx, argv[0]));
}

// "TORVA_VEN.PEDIDO.OBS" as Oracle names a column in its messages: "TORVA_VEN"."PEDIDO"."OBS".
std::string ColumnPath(std::string_view name) {
  std::string out;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t dot = name.find('.', start);
    if (dot == std::string_view::npos) dot = name.size();
    out += (out.empty() ? "\"" : ".\"") + std::string(name.substr(start, dot - start)) + "\"";
    start = dot + 1;
  }
  return out;
}

std::size_t Characters(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// ORV_STORE(v, kind, n, s, column): a value written into a column, converted and checked as
// Oracle does for the column's type (the translator wraps every value an INSERT, UPDATE or
// MERGE writes). Kinds: 'T' text of at most n characters (0: no limit; numbers written as
// ORV_AS_TEXT writes them; ORA-12899 when longer), 'N' NUMBER(n, s) (n 0: no precision; texts
// read as numbers, ORA-01722 when they are not; rounded to s decimals; ORA-01438 when it needs
// more than n - s digits left of the point), 'D' DATE (texts in the session's date format).
void Store(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const std::string_view kind = Bytes(argv[1]);
  const std::int64_t n = sqlite3_value_int64(argv[2]);
  const int scale = static_cast<int>(std::clamp<std::int64_t>(sqlite3_value_int64(argv[3]), -84, 127));
  if (kind == "T") {
    const std::string text = IsNumber(argv[0]) ? Text(ctx, argv[0]) : std::string(Bytes(argv[0]));
    const std::size_t chars = Characters(text);
    if (n > 0 && chars > static_cast<std::size_t>(n))
      return Error(ctx, "ORA-12899: value too large for column " + ColumnPath(Bytes(argv[4])) + " (actual: " +
                            std::to_string(chars) + ", maximum: " + std::to_string(n) + ")");
    if (IsNumber(argv[0])) return ResultText(ctx, text);
    return sqlite3_result_value(ctx, argv[0]);
  }
  if (kind == "N") {
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && (n == 0 || scale >= 0)) {
      const std::int64_t v = sqlite3_value_int64(argv[0]);
      const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      const int digits = v == 0 ? 0 : static_cast<int>(std::to_string(magnitude).size());
      if (n == 0 || digits <= n - scale) return sqlite3_result_int64(ctx, v);
      return Error(ctx, "ORA-01438: value larger than specified precision allowed for this column");
    }
    const auto x = Number(ctx, argv[0]);
    if (!x) return;
    if (n == 0) return ResultNumber(ctx, NormalizeNumber(*x));
    const double r = RoundHalfAway(*x, scale);
    if (std::fabs(r) >= std::pow(10.0, static_cast<double>(n - scale)))
      return Error(ctx, "ORA-01438: value larger than specified precision allowed for this column");
    return ResultNumber(ctx, r);
  }
  if (kind == "D") {
    const auto d = Date(ctx, argv[0]);
    if (d) sqlite3_result_double(ctx, *d);
    return;
  }
  sqlite3_result_value(ctx, argv[0]);
}

// ORV_CONCAT(a, b, ...): Oracle's ||. Null operands count as empty; numbers are written as
// ORV_AS_TEXT writes them (the translator wraps known dates in ORV_TO_CHAR_DATE); an empty result
// is Null.
void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i) out += Text(ctx, argv[i]);
  ResultText(ctx, out);
}

// ORV_MERGE_MATCH(n): whether a MERGE updates a target row its source matches n times: once
// (1) or not at all (0); twice or more is ORA-30926, as Oracle refuses to pick a source row.
void MergeMatch(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::int64_t n = sqlite3_value_int64(argv[0]);
  if (n > 1) return Error(ctx, "ORA-30926: unable to get a stable set of rows in the source tables");
  sqlite3_result_int(ctx, n == 1 ? 1 : 0);
}

}  // namespace

void RegisterOracleFunctions(sqlite3* db, ConnectionState* state) {
  static const Def kDefs[] = {
      {"NVL", 2, Safe<Nvl>, true},
      {"NVL2", 3, Safe<Nvl2>, true},
      {"DECODE", -1, Safe<Decode>, false},
      {"GREATEST", -1, Safe<Greatest>, false},
      {"LEAST", -1, Safe<Least>, false},
      {"TO_CHAR", -1, Safe<ToChar>, false},
      {"ORV_TO_CHAR_DATE", -1, Safe<ToCharDate>, false},
      {"ORV_TO_CHAR_NUMBER", -1, Safe<ToCharNumber>, false},
      {"TO_DATE", -1, Safe<ToDate>, false},
      {"TO_NUMBER", -1, Safe<ToNumber>, false},
      {"ORV_AS_NUMBER", 1, Safe<AsNumber>, false},
      {"ORV_AS_DATE", 1, Safe<AsDate>, false},
      {"ORV_AS_TEXT", 1, Safe<AsText>, false},
      {"ORV_STORE", 5, Safe<Store>, false},
      {"ORV_CONCAT", -1, Safe<Concat>, false},
      {"ORV_MERGE_MATCH", 1, Safe<MergeMatch>, false},
  };
  fn::Define(db, state, kDefs);
  fn::RegisterTextFunctions(db, state);
  fn::RegisterNumberFunctions(db, state);
  fn::RegisterDateFunctions(db, state);
  fn::RegisterAggregateFunctions(db, state);
}

}  // namespace orv::db
