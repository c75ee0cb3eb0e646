#include "platform/db/dates.h"

#include <cmath>
#include <cstdio>

#include "platform/base/calendar.h"
#include "platform/base/wall_clock.h"

namespace orv::db {

bool IsLeapYear(int year) { return base::IsLeapYear(year); }

int DaysInMonth(int year, int month) { return base::DaysInMonth(year, month); }

bool ValidDate(const DateParts& p) {
  return p.year >= 1 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
         p.day <= DaysInMonth(p.year, p.month) && p.hour >= 0 && p.hour < 24 && p.minute >= 0 &&
         p.minute < 60 && p.second >= 0 && p.second < 60;
}

double PartsToDays(const DateParts& p) {
  const double day = static_cast<double>(base::DayNumber(p.year, p.month, p.day));
  return day + (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
}

DateParts DaysToParts(double days) {
  // Whole seconds since the epoch, rounded, so float noise never shows.
  const double total = std::round(days * 86400.0);
  std::int64_t secs = static_cast<std::int64_t>(total);
  std::int64_t day = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  std::int64_t rem = secs - day * 86400;
  const base::CivilDate civil = base::CivilFromDayNumber(day);
  DateParts p;
  p.year = civil.year;
  p.month = civil.month;
  p.day = civil.day;
  p.hour = static_cast<int>(rem / 3600);
  p.minute = static_cast<int>(rem / 60 % 60);
  p.second = static_cast<int>(rem % 60);
  return p;
}

int DayOfWeek(double days) { return base::DayOfWeek(static_cast<std::int64_t>(std::floor(days))); }

double LocalNowDays() {
  // Whole seconds: an Oracle DATE has no fraction of a second.
  const base::LocalInstant now = base::LocalNow();
  return static_cast<double>(now.day) + static_cast<double>(now.ms / 1000) / 86400.0;
}

std::string DaysToIso(double days) {
  const DateParts p = DaysToParts(days);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

}  // namespace orv::db
