#pragma once
// Day numbers: days since 1899-12-30 with the time of day as the fraction, the way the
// engine stores Oracle DATE values so that date arithmetic works unchanged.

#include <cstdint>
#include <optional>
#include <string>

namespace orv::db {

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};

double PartsToDays(const DateParts& p);
// Rounds to the whole second, so 0.5 s of float noise never shows as 23:59:59.
DateParts DaysToParts(double days);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool ValidDate(const DateParts& p);
// Day of week, 1 = Sunday .. 7 = Saturday.
int DayOfWeek(double days);
// The process's local clock as a day number, in whole seconds.
double LocalNowDays();
// "YYYY-MM-DD HH24:MI:SS", the engine's neutral text for a date.
std::string DaysToIso(double days);

}  // namespace orv::db
