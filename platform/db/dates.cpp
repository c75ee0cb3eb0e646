#include "platform/db/dates.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace orv::db {
namespace {

// Days from 0000-03-01 style civil algorithm (Howard Hinnant), shifted to 1899-12-30.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

const std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool ValidDate(const DateParts& p) {
  return p.year >= 1 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
         p.day <= DaysInMonth(p.year, p.month) && p.hour >= 0 && p.hour < 24 && p.minute >= 0 &&
         p.minute < 60 && p.second >= 0 && p.second < 60;
}

double PartsToDays(const DateParts& p) {
  const double day = static_cast<double>(DaysFromCivil(p.year, static_cast<unsigned>(p.month),
                                                       static_cast<unsigned>(p.day)) -
                                         kEpoch);
  return day + (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
}

DateParts DaysToParts(double days) {
  // Whole seconds since the epoch, rounded, so float noise never shows.
  const double total = std::round(days * 86400.0);
  std::int64_t secs = static_cast<std::int64_t>(total);
  std::int64_t day = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  std::int64_t rem = secs - day * 86400;
  DateParts p;
  CivilFromDays(day + kEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(rem / 3600);
  p.minute = static_cast<int>(rem / 60 % 60);
  p.second = static_cast<int>(rem % 60);
  return p;
}

int DayOfWeek(double days) {
  // 1899-12-30 was a Saturday.
  std::int64_t d = static_cast<std::int64_t>(std::floor(days));
  int w = static_cast<int>(((d % 7) + 7 + 6) % 7);  // 0 = Sunday
  return w + 1;
}

double LocalNowDays() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Whole seconds: an Oracle DATE has no fraction of a second.
  DateParts p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
              local.tm_hour,        local.tm_min,     local.tm_sec};
  return PartsToDays(p);
}

std::string DaysToIso(double days) {
  const DateParts p = DaysToParts(days);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

}  // namespace orv::db
