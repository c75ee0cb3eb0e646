#include "platform/base/wall_clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/base/calendar.h"

namespace orv::base {

namespace {

std::optional<std::int64_t> PinnedDay() {
  const char* value = std::getenv(kPinnedDaySetting);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return ParseIsoDay(value);
}

int Digits(std::string_view s) {
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

LocalInstant LocalNow(std::optional<std::int64_t> pinned_day) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  if (ms < 0) ms += 1000;
  std::tm local{};
  localtime_r(&secs, &local);
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays in its minute
  LocalInstant instant;
  instant.day = pinned_day ? *pinned_day : DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  instant.ms = ((local.tm_hour * 60 + local.tm_min) * 60 + second) * 1000 + ms;
  return instant;
}

LocalInstant LocalNow() {
  static const std::optional<std::int64_t> pinned = PinnedDay();
  return LocalNow(pinned);
}

std::optional<std::int64_t> ParseIsoDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int year = Digits(text.substr(0, 4)), month = Digits(text.substr(5, 2)), day = Digits(text.substr(8, 2));
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return DayNumber(year, month, day);
}

}  // namespace orv::base
