// Oracle's date functions on day numbers (days since 1899-12-30, time as the fraction). A text
// argument is read in the session's date format; Null in gives Null out.

#include <algorithm>
#include <cmath>

#include "platform/db/dates.h"
#include "platform/db/oracle_functions_internal.h"
#include "platform/db/oracle_number.h"

namespace orv::db::fn {
namespace {

double WithTime(const DateParts& day, const DateParts& time) {
  return PartsToDays({day.year, day.month, day.day, time.hour, time.minute, time.second});
}

// ADD_MONTHS(d, n): d moved n months (n truncated), time kept. When d is the last day of its
// month, or the target month is shorter, the result is the target month's last day
// (ADD_MONTHS(31-JAN, 1) = 29-FEB in a leap year; ADD_MONTHS(30-APR, 1) = 31-MAY).
void AddMonthsFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
  const auto d = Date(ctx, argv[0]);
  if (!d) return;
  const auto n = Whole(ctx, argv[1]);
  if (!n) return;
  const DateParts p = DaysToParts(*d);
  const std::int64_t total = static_cast<std::int64_t>(p.year) * 12 + (p.month - 1) + std::clamp<std::int64_t>(*n, -200000, 200000);
  DateParts t = p;
  t.year = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
  t.month = static_cast<int>(total - static_cast<std::int64_t>(t.year) * 12) + 1;
  if (t.year < 1 || t.year > 9999) return Error(ctx, YearRangeError());
  const int last = DaysInMonth(t.year, t.month);
  if (p.day == DaysInMonth(p.year, p.month) || p.day > last) t.day = last;
  ResultDate(ctx, WithTime(t, p));
}

// LAST_DAY(d): the last day of d's month, time kept.
void LastDayFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const auto d = Date(ctx, argv[0]);
  if (!d) return;
  DateParts p = DaysToParts(*d);
  const DateParts time = p;
  p.day = DaysInMonth(p.year, p.month);
  ResultDate(ctx, WithTime(p, time));
}

// MONTHS_BETWEEN(d1, d2): whole months when both days of month are equal or both are month
// ends; otherwise months plus (day difference + time difference) / 31. Negative when d1 < d2.
void MonthsBetweenFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
  const auto d1 = Date(ctx, argv[0]);
  if (!d1) return;
  const auto d2 = Date(ctx, argv[1]);
  if (!d2) return;
  const DateParts a = DaysToParts(*d1), b = DaysToParts(*d2);
  const double months = (a.year - b.year) * 12.0 + (a.month - b.month);
  const bool a_last = a.day == DaysInMonth(a.year, a.month), b_last = b.day == DaysInMonth(b.year, b.month);
  if (a.day == b.day || (a_last && b_last)) return ResultNumber(ctx, months);
  const double secs = (a.hour - b.hour) * 3600.0 + (a.minute - b.minute) * 60.0 + (a.second - b.second);
  ResultNumber(ctx, months + ((a.day - b.day) + secs / 86400.0) / 31.0);
}

// NEXT_DAY(d, day): the first date after d that falls on the named day (English, full or
// abbreviated, any case), time kept. ORA-01846 for a name that is no day.
void NextDayFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
  const auto d = Date(ctx, argv[0]);
  if (!d) return;
  static const char* const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
  std::string name;
  for (char c : Text(ctx, argv[1]))
    if (c != ' ') name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  int want = 0;
  for (int i = 0; i < 7 && !want; ++i) {
    const std::string_view full = kDays[i];
    if (name == full || name == full.substr(0, 3)) want = i + 1;
  }
  if (!want) return Error(ctx, "ORA-01846: not a valid day of the week");
  const int ahead = (want - DayOfWeek(*d) + 7) % 7;
  ResultDate(ctx, *d + (ahead == 0 ? 7 : ahead));
}

// ORV_EXTRACT(part, d): EXTRACT(YEAR | MONTH | DAY | HOUR | MINUTE | SECOND FROM d).
void ExtractFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[1])) return sqlite3_result_null(ctx);
  const auto d = Date(ctx, argv[1]);
  if (!d) return;
  const DateParts p = DaysToParts(*d);
  std::string part;
  for (char c : Text(ctx, argv[0])) part += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  int v = 0;
  if (part == "YEAR") v = p.year;
  else if (part == "MONTH") v = p.month;
  else if (part == "DAY") v = p.day;
  else if (part == "HOUR") v = p.hour;
  else if (part == "MINUTE") v = p.minute;
  else if (part == "SECOND") v = p.second;
  else return Error(ctx, "ORA-30076: invalid extract field for extract source");
  sqlite3_result_int(ctx, v);
}

// ORV_DAYS_BETWEEN(d1, d2): Oracle's d1 - d2 of two dates, in days: whole seconds apart, so
// 38 hours are 1.58333333333333 days whatever noise the day numbers' fractions carry.
void DaysBetweenFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(2, argv)) return sqlite3_result_null(ctx);
  const auto d1 = Date(ctx, argv[0]);
  if (!d1) return;
  const auto d2 = Date(ctx, argv[1]);
  if (!d2) return;
  ResultNumber(ctx, NormalizeNumber(std::round((*d1 - *d2) * 86400.0) / 86400.0));
}

}  // namespace

void RegisterDateFunctions(sqlite3* db, ConnectionState* state) {
  static const Def kDefs[] = {
      {"ADD_MONTHS", 2, Safe<AddMonthsFn>, false},
      {"LAST_DAY", 1, Safe<LastDayFn>, false},
      {"MONTHS_BETWEEN", 2, Safe<MonthsBetweenFn>, false},
      {"NEXT_DAY", 2, Safe<NextDayFn>, false},
      {"ORV_EXTRACT", 2, Safe<ExtractFn>, false},
      {"ORV_DAYS_BETWEEN", 2, Safe<DaysBetweenFn>, false},
  };
  Define(db, state, kDefs);
}

}  // namespace orv::db::fn
