#pragma once
// The computer's local clock, read here and nowhere else, so that every copy of the engine and
// of the run-time layer in one process (the host's and each library's) sees the same day.
// A deployment may pin the day with ORV_TODAY=YYYY-MM-DD: the clock then stands on that day
// with the computer's time of day, so that a demo or a test run prints the same dates whenever
// it runs.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orv::base {

inline constexpr const char* kPinnedDaySetting = "ORV_TODAY";

struct LocalInstant {
  std::int64_t day = 0;  // day number (calendar.h)
  std::int64_t ms = 0;   // milliseconds since local midnight, 0 to 86399999
};

// Now, on the pinned day when ORV_TODAY holds one. The setting is read once per process copy;
// a value that is not a real date is ignored here (the host refuses it at start).
LocalInstant LocalNow();

// The computer's clock as it stands, moved to pinned_day when given.
LocalInstant LocalNow(std::optional<std::int64_t> pinned_day);

// "YYYY-MM-DD" of a real date (years 1 to 9999) as its day number; nullopt for anything else.
std::optional<std::int64_t> ParseIsoDay(std::string_view text);

}  // namespace orv::base
