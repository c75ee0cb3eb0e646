#include "platform/rtl/clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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

// The tests run on the pinned day their environment gives (ORV_TODAY): the system clock stands
// on it whatever the computer's date.
TEST(SystemClock, StandsOnThePinnedDayOfTheTests) {
  const char* pin = std::getenv("ORV_TODAY");
  ASSERT_NE(pin, nullptr);
  Word y, m, d;
  DecodeDate(TheSystemClock().Now(), y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  EXPECT_STREQ(text, pin);
  EXPECT_EQ(Date(), DateOf(TheSystemClock().Now()));
  SystemSleeper().Sleep(0);
}

}  // namespace
}  // namespace orv::rtl
