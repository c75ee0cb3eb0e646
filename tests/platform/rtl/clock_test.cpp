#include "platform/rtl/clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/rtl/datetime.h"

namespace orv::rtl {
namespace {

TEST(FakeSleeper, RecordsWaitsAndMovesTheFakeClockOn) {
  FakeClock clock(EncodeDate(2024, 3, 5));
  FakeSleeper sleeper(&clock);
  sleeper.Sleep(1000);
  sleeper.Sleep(0);
  sleeper.Sleep(500);
  EXPECT_EQ(sleeper.Calls(), (std::vector<int>{1000, 0, 500}));
  Word h, n, s, ms;
  DecodeTime(clock.Now(), h, n, s, ms);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(ms, 500);
  clock.Set(7);
  EXPECT_EQ(clock.Now(), 7);
  FakeSleeper alone;
  alone.Sleep(10);
  EXPECT_EQ(alone.Calls().size(), 1u);
}

TEST(SystemClock, GivesTheLocalCalendarDay) {
  std::time_t before = std::time(nullptr);
  TDateTime now = TheSystemClock().Now();
  std::time_t after = std::time(nullptr);
  std::tm a{}, b{};
  localtime_r(&before, &a);
  localtime_r(&after, &b);
  Word y, m, d;
  DecodeDate(now, y, m, d);
  bool matches_before = y == a.tm_year + 1900 && m == a.tm_mon + 1 && d == a.tm_mday;
  bool matches_after = y == b.tm_year + 1900 && m == b.tm_mon + 1 && d == b.tm_mday;
  EXPECT_TRUE(matches_before || matches_after);
  SystemSleeper().Sleep(0);
}

}  // namespace
}  // namespace orv::rtl
