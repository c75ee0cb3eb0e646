// Oracle's numeric functions and the engine's division operator. Arguments that are texts are
// converted as Oracle does (ORA-01722 when they are not numbers); Null in gives Null out. Decimal
// rounding goes through oracle_number.h so that results agree with Oracle's decimal NUMBER.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/db/oracle_functions_internal.h"
#include "platform/db/oracle_number.h"

namespace orv::db::fn {
namespace {

constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();

bool IsInteger(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_INTEGER; }

// A text second argument that is not a number is a date unit: ROUND(d, 'MM'), TRUNC(d, 'YYYY').
bool IsDateUnit(sqlite3_context* ctx, sqlite3_value* v) {
  return IsText(v) && !ParseOracleNumber(Bytes(v), State(ctx).nls.decimal);
}

// ROUND(x [, n]) and TRUNC(x [, n]) on numbers: x rounded half away from zero / truncated toward
// zero at n decimal places (n truncated; negative n works left of the point; default 0). On dates,
// with a text unit: TRUNC(d, 'MM') is the first of the month at 00:00, ROUND(d, 'DD') the nearest
// midnight (see TruncDate/RoundDate). TRUNC(d) of a day number is its day at 00:00, as for numbers.
void Cut(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round) {
  if (argc < 1 || argc > 2) return Error(ctx, "ORA-00909: invalid number of arguments");
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  if (argc == 2 && IsDateUnit(ctx, argv[1])) {
    const auto d = Date(ctx, argv[0]);
    if (!d) return;
    const ParseResult r = round ? RoundDate(*d, Bytes(argv[1])) : TruncDate(*d, Bytes(argv[1]));
    return r.ok() ? ResultDate(ctx, r.value) : Error(ctx, r.error);
  }
  std::int64_t places = 0;
  if (argc == 2) {
    const auto p = Whole(ctx, argv[1]);
    if (!p) return;
    places = std::clamp<std::int64_t>(*p, -1000, 1000);
  }
  if (IsInteger(argv[0]) && places >= 0) return sqlite3_result_value(ctx, argv[0]);
  const auto x = Number(ctx, argv[0]);
  if (!x) return;
  const int n = static_cast<int>(places);
  ResultNumber(ctx, round ? RoundHalfAway(*x, n) : TruncDecimal(*x, n));
}
void RoundFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Cut(ctx, argc, argv, true); }
void TruncFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Cut(ctx, argc, argv, false); }

// MOD(a, b): a - b * TRUNC(a / b), so the result has the sign of a (MOD(-7, 3) = -1,
// MOD(7, -3) = 1); MOD(a, 0) = a. Computed in decimal for fractions (MOD(5.5, 0.1) = 0).
void ModFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
  if (IsInteger(argv[0]) && IsInteger(argv[1])) {
    const std::int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
    if (b == 0) return sqlite3_result_int64(ctx, a);
    return sqlite3_result_int64(ctx, b == -1 ? 0 : a % b);
  }
  const auto a = Number(ctx, argv[0]);
  if (!a) return;
  const auto b = Number(ctx, argv[1]);
  if (!b) return;
  if (*b == 0) return ResultNumber(ctx, *a);
  const double q = TruncDecimal(*a / *b, 0);
  const double r = *a - *b * q;
  ResultNumber(ctx, RoundHalfAway(r, std::max(DecimalPlaces(*a), DecimalPlaces(*b))));
}

// ABS(x), SIGN(x) (-1, 0 or 1), CEIL(x), FLOOR(x) (on the decimal value).
void AbsFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (IsInteger(argv[0]) && sqlite3_value_int64(argv[0]) != kMinInt) {
    const std::int64_t v = sqlite3_value_int64(argv[0]);
    return sqlite3_result_int64(ctx, v < 0 ? -v : v);
  }
  if (const auto x = Number(ctx, argv[0])) ResultNumber(ctx, std::fabs(*x));
}

void SignFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (const auto x = Number(ctx, argv[0])) sqlite3_result_int(ctx, *x > 0 ? 1 : *x < 0 ? -1 : 0);
}

void CeilFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (IsInteger(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  if (const auto x = Number(ctx, argv[0])) ResultNumber(ctx, CeilDecimal(*x));
}

void FloorFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (IsInteger(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  if (const auto x = Number(ctx, argv[0])) ResultNumber(ctx, FloorDecimal(*x));
}

// POWER(a, b): a raised to b; a negative a needs a whole b (ORA-01428), a result too large is
// ORA-01426.
void PowerFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
  const auto a = Number(ctx, argv[0]);
  if (!a) return;
  const auto b = Number(ctx, argv[1]);
  if (!b) return;
  if (*a < 0 && *b != std::trunc(*b))
    return Error(ctx, "ORA-01428: argument '" + Text(ctx, argv[0]) + "' is out of range");
  if (*a == 0 && *b < 0) return Error(ctx, "ORA-01476: divisor is equal to zero");
  ResultNumber(ctx, std::pow(*a, *b));
}

// SQRT(x): ORA-01428 for a negative x.
void SqrtFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const auto x = Number(ctx, argv[0]);
  if (!x) return;
  if (*x < 0) return Error(ctx, "ORA-01428: argument '" + Text(ctx, argv[0]) + "' is out of range");
  ResultNumber(ctx, std::sqrt(*x));
}

// ORV_DIV(a, b): Oracle's a / b. Null when either is Null; ORA-01476 when b is 0 (where SQLite
// would give Null); 5 / 2 = 2.5, and an exact quotient of integers stays an integer.
void DivFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
  if (IsInteger(argv[0]) && IsInteger(argv[1])) {
    const std::int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
    if (b == 0) return Error(ctx, "ORA-01476: divisor is equal to zero");
    if (!(a == kMinInt && b == -1) && a % b == 0) return sqlite3_result_int64(ctx, a / b);
  }
  const auto a = Number(ctx, argv[0]);
  if (!a) return;
  const auto b = Number(ctx, argv[1]);
  if (!b) return;
  if (*b == 0) return Error(ctx, "ORA-01476: divisor is equal to zero");
  ResultNumber(ctx, NormalizeNumber(*a / *b));
}

// ORV_ADD, ORV_SUB, ORV_MUL: Oracle's +, - and * on NUMBER. Null when either is Null; a text
// operand is read as a number (ORA-01722 when it is not one); whole numbers stay exact and the
// rest is decimal to 15 significant digits (0.1 + 0.2 = 0.3). Dates are day numbers here.
template <char Op>
void ArithFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
  if (IsInteger(argv[0]) && IsInteger(argv[1])) {
    const std::int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
    std::int64_t r = 0;
    const bool overflow = Op == '+'   ? __builtin_add_overflow(a, b, &r)
                          : Op == '-' ? __builtin_sub_overflow(a, b, &r)
                                      : __builtin_mul_overflow(a, b, &r);
    if (!overflow) return sqlite3_result_int64(ctx, r);
  }
  const auto a = Number(ctx, argv[0]);
  if (!a) return;
  const auto b = Number(ctx, argv[1]);
  if (!b) return;
  ResultNumber(ctx, NormalizeNumber(Op == '+' ? *a + *b : Op == '-' ? *a - *b : *a * *b));
}

// ORV_ROWNUM_LIMIT(x, op): the rows `ROWNUM op x` lets through (op '<=', '<' or '='); none for
// a Null x.
void RownumLimitFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_int64(ctx, 0);
  const auto x = Number(ctx, argv[0]);
  if (!x) return;
  const std::string_view op = Bytes(argv[1]);
  double n = op == "<=" ? std::floor(*x) : op == "<" ? std::ceil(*x) - 1 : (*x == 1 ? 1 : 0);
  n = std::clamp(n, 0.0, 4.0e18);
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(n));
}

// ORV_NEG: unary minus, with the same reading of texts.
void NegFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (IsInteger(argv[0]) && sqlite3_value_int64(argv[0]) != kMinInt)
    return sqlite3_result_int64(ctx, -sqlite3_value_int64(argv[0]));
  if (const auto x = Number(ctx, argv[0])) ResultNumber(ctx, -*x);
}

}  // namespace

void RegisterNumberFunctions(sqlite3* db, ConnectionState* state) {
  static const Def kDefs[] = {
      {"ROUND", -1, Safe<RoundFn>, false}, {"TRUNC", -1, Safe<TruncFn>, false},
      {"MOD", 2, Safe<ModFn>, false},      {"ABS", 1, Safe<AbsFn>, false},
      {"SIGN", 1, Safe<SignFn>, false},    {"CEIL", 1, Safe<CeilFn>, false},
      {"FLOOR", 1, Safe<FloorFn>, false},  {"POWER", 2, Safe<PowerFn>, false},
      {"SQRT", 1, Safe<SqrtFn>, false},    {"ORV_DIV", 2, Safe<DivFn>, false},
      {"ORV_ADD", 2, Safe<ArithFn<'+'>>, false}, {"ORV_SUB", 2, Safe<ArithFn<'-'>>, false},
      {"ORV_MUL", 2, Safe<ArithFn<'*'>>, false}, {"ORV_NEG", 1, Safe<NegFn>, false},
      {"ORV_ROWNUM_LIMIT", 2, Safe<RownumLimitFn>, false},
  };
  Define(db, state, kDefs);
}

}  // namespace orv::db::fn
