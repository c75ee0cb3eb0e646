// How an Oracle function reads its SQLite arguments and writes its result or error, with
// Oracle's rules for Nulls, empty texts and implicit conversions: what every
// oracle_functions_*.cpp file shares (declared in oracle_functions_internal.h).

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/db/dates.h"
#include "platform/db/oracle_functions_internal.h"
#include "platform/db/oracle_number.h"
#include "platform/db/value.h"

namespace orv::db::fn {

void Define(sqlite3* db, ConnectionState* state, const Def* defs, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (defs[i].pure ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, defs[i].name, defs[i].args, flags, state, defs[i].fn, nullptr,
                               nullptr, nullptr);
  }
}

ConnectionState& State(sqlite3_context* ctx) {
  return *static_cast<ConnectionState*>(sqlite3_user_data(ctx));
}

NumberSymbols Symbols(sqlite3_context* ctx) {
  const ConnectionState& s = State(ctx);
  NumberSymbols sym;
  sym.decimal = s.nls.decimal;
  sym.group = s.nls.group;
  auto it = s.values.find("NLS_CURRENCY");
  if (it != s.values.end() && !it->second.empty()) sym.currency = it->second;
  return sym;
}

double Now(sqlite3_context* ctx) { return LocalNowDays() + State(ctx).clock_offset; }

bool IsNull(sqlite3_value* v) {
  const int t = sqlite3_value_type(v);
  return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (IsNull(argv[i])) return true;
  return false;
}

bool IsNumber(sqlite3_value* v) {
  const int t = sqlite3_value_type(v);
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

bool IsText(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_TEXT && !IsNull(v); }

std::string_view Bytes(sqlite3_value* v) {
  const void* p = sqlite3_value_type(v) == SQLITE_BLOB ? sqlite3_value_blob(v) : sqlite3_value_text(v);
  const int n = sqlite3_value_bytes(v);
  if (!p || n <= 0) return {};
  return std::string_view(static_cast<const char*>(p), static_cast<std::size_t>(n));
}

std::optional<double> Number(sqlite3_context* ctx, sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT:
      if (auto n = ParseOracleNumber(Bytes(v), State(ctx).nls.decimal)) return n;
      break;
    default: break;
  }
  Error(ctx, "ORA-01722: invalid number");
  return std::nullopt;
}

std::optional<std::int64_t> Whole(sqlite3_context* ctx, sqlite3_value* v) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 53;
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return std::clamp<std::int64_t>(sqlite3_value_int64(v), -kLimit, kLimit);
  const auto n = Number(ctx, v);
  if (!n) return std::nullopt;
  return static_cast<std::int64_t>(std::clamp(std::trunc(*n), -static_cast<double>(kLimit), static_cast<double>(kLimit)));
}

std::optional<double> Date(sqlite3_context* ctx, sqlite3_value* v) {
  if (IsNumber(v)) {
    const double d = sqlite3_value_double(v);
    if (DayNumberInRange(d)) return d;
    Error(ctx, YearRangeError());
    return std::nullopt;
  }
  if (sqlite3_value_type(v) == SQLITE_TEXT) {
    const ParseResult r = ParseDate(Bytes(v), State(ctx).nls.date_format, Now(ctx));
    if (r.ok()) return r.value;
    Error(ctx, r.error);
    return std::nullopt;
  }
  Error(ctx, "ORA-00932: inconsistent datatypes: expected DATE got BLOB");
  return std::nullopt;
}

std::string Text(sqlite3_value* v, char decimal) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return NumberToText(sqlite3_value_double(v), decimal);
    case SQLITE_NULL: return {};
    default: return std::string(Bytes(v));
  }
}

std::string Text(sqlite3_context* ctx, sqlite3_value* v) { return Text(v, State(ctx).nls.decimal); }

void ResultText(sqlite3_context* ctx, std::string_view s) {
  if (s.empty()) return sqlite3_result_null(ctx);
  if (s.size() > static_cast<std::size_t>(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1)))
    return sqlite3_result_error_toobig(ctx);
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void ResultNumber(sqlite3_context* ctx, double v) {
  if (!std::isfinite(v)) return Error(ctx, "ORA-01426: numeric overflow");
  if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0)
    return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
  sqlite3_result_double(ctx, v);
}

void ResultDate(sqlite3_context* ctx, double days) {
  if (!DayNumberInRange(days)) return Error(ctx, YearRangeError());
  sqlite3_result_double(ctx, days);
}

void ResultValue(sqlite3_context* ctx, sqlite3_value* v) {
  if (IsNull(v)) return sqlite3_result_null(ctx);
  sqlite3_result_value(ctx, v);
}

void Error(sqlite3_context* ctx, std::string_view message) {
  sqlite3_result_error(ctx, message.data(), static_cast<int>(message.size()));
}

}  // namespace orv::db::fn
