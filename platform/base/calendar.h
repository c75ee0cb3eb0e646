#pragma once
// The day-number calendar both the engine and the run-time layer count in: day 0 is
// 1899-12-30, days run on through the proleptic Gregorian calendar (negative before day 0),
// and a moment's time of day is the fraction its owner adds. Whole days only here; how a
// fraction rounds is each caller's rule.

#include <cstdint>

namespace orv::base {

// The day number of a civil date, which must exist (month 1 to 12, day 1 to DaysInMonth):
// callers check first.
std::int64_t DayNumber(int year, int month, int day);

struct CivilDate {
  int year = 1899, month = 12, day = 30;
};
CivilDate CivilFromDayNumber(std::int64_t day);

bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(std::int64_t day);

}  // namespace orv::base
