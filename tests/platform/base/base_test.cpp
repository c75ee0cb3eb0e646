// The shared base: UTF-8 counted and cut by character, the day-number calendar, the wall clock.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/base/calendar.h"
#include "platform/base/utf8.h"
#include "platform/base/wall_clock.h"

namespace orv::base {
namespace {

TEST(Utf8, CountsAndCutsByCharacter) {
  struct Case {
    std::string text;
    int length;
    std::string left2, mid1_2;
    bool valid;
  } const cases[] = {
      {"", 0, "", "", true},
      {"abc", 3, "ab", "bc", true},
      {"ação", 4, "aç", "çã", true},
      {"€1𝄞x", 4, "€1", "1𝄞", true},
      // A byte that starts no well-formed character is one character by itself.
      {"a\200b", 3, "a\200", "\200b", false},                  // stray continuation (octal escapes)
      {"\xC3", 1, "\xC3", "", false},                          // cut short at the end
      {"\303a", 2, "\303a", "a", false},                       // lead without its continuation
      {"\xC0\x80", 2, "\xC0\x80", "\x80", false},              // overlong
      {"\xED\xA0\x80", 3, "\xED\xA0", "\xA0\x80", false},      // surrogate
      {"\xF5\x80\x80\x80", 4, "\xF5\x80", "\x80\x80", false},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8::Length(c.text), c.length);
    EXPECT_EQ(utf8::Left(c.text, 2), c.left2);
    EXPECT_EQ(utf8::Mid(c.text, 1, 2), c.mid1_2);
    EXPECT_EQ(utf8::IsValid(c.text), c.valid);
    EXPECT_EQ(utf8::Offset(c.text, c.length), c.text.size());
    EXPECT_EQ(utf8::Decode(c.text).size(), static_cast<std::size_t>(c.length));
  }
  EXPECT_EQ(utf8::Left("ação", 0), "");
  EXPECT_EQ(utf8::Left("ação", -1), "");
  EXPECT_EQ(utf8::Left("ação", 9), "ação");
  EXPECT_EQ(utf8::Mid("ação", 4, 1), "");
  EXPECT_EQ(utf8::Mid("ação", 1, 0), "");
  EXPECT_EQ(utf8::Offset("ação", 2), 3u);
}

TEST(Utf8, DecodesAndEncodesCodePoints) {
  EXPECT_EQ(utf8::Decode("aç€𝄞"), std::u32string(U"aç€𝄞"));
  EXPECT_EQ(utf8::Encode(U"aç€𝄞"), "aç€𝄞");
  EXPECT_EQ(utf8::Decode("a\xC3"), std::u32string(U"a\uFFFD"));
  const utf8::Char c = utf8::At("\xE2\x82\xAC", 0);
  EXPECT_EQ(c.code, U'€');
  EXPECT_EQ(c.length, 3u);
  EXPECT_TRUE(c.valid);
  const utf8::Char stray = utf8::At("\x80", 0);
  EXPECT_EQ(stray.code, 0x80u);
  EXPECT_FALSE(stray.valid);
}

TEST(Calendar, DayNumbersCountFrom30December1899) {
  struct Case {
    int year, month, day;
    std::int64_t number;
    int weekday;  // 1 = Sunday
  } const cases[] = {
      {1899, 12, 30, 0, 7},    {1899, 12, 29, -1, 6},   {1900, 1, 1, 2, 2},
      {1900, 3, 1, 61, 5},     {2000, 2, 29, 36585, 3}, {2023, 3, 15, 45000, 4},
      {2026, 3, 16, 46097, 2}, {1, 1, 1, -693593, 2},   {9999, 12, 31, 2958465, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.number);
    const CivilDate back = CivilFromDayNumber(c.number);
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
    EXPECT_EQ(DayOfWeek(c.number), c.weekday);
  }
  // Every day of the range goes there and back.
  for (std::int64_t d = -693593; d <= 2958465; d += 997) {
    const CivilDate c = CivilFromDayNumber(d);
    ASSERT_EQ(DayNumber(c.year, c.month, c.day), d);
  }
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2026));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2026, 4), 30);
  EXPECT_EQ(DaysInMonth(2026, 12), 31);
  EXPECT_EQ(DaysInMonth(2026, 0), 0);
  EXPECT_EQ(DaysInMonth(2026, 13), 0);
}

TEST(WallClock, APinnedDayMustBeARealDate) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"2026-12-19", DayNumber(2026, 12, 19)}, {"2028-02-29", DayNumber(2028, 2, 29)},
      {"0001-01-01", DayNumber(1, 1, 1)},      {"2027-02-29", std::nullopt},
      {"2026-13-01", std::nullopt},            {"2026-00-10", std::nullopt},
      {"2026-12-1", std::nullopt},             {"2026/12/19", std::nullopt},
      {"19-12-2026", std::nullopt},            {"", std::nullopt},
      {"2026-12-19 10:00", std::nullopt},      {"+026-12-19", std::nullopt},
  };
  for (const auto& [text, day] : cases) EXPECT_EQ(ParseIsoDay(text), day) << text;
}

// Unpinned, the clock is the computer's; pinned, it keeps the computer's time of day on the
// pinned day.
TEST(WallClock, StandsOnThePinnedDayWithTheComputersTimeOfDay) {
  const std::time_t before = std::time(nullptr);
  const LocalInstant free = LocalNow(std::nullopt);
  const LocalInstant pinned = LocalNow(DayNumber(2028, 2, 29));
  const std::time_t after = std::time(nullptr);
  std::tm a{}, b{};
  localtime_r(&before, &a);
  localtime_r(&after, &b);
  const std::int64_t day_a = DayNumber(a.tm_year + 1900, a.tm_mon + 1, a.tm_mday);
  const std::int64_t day_b = DayNumber(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday);
  EXPECT_TRUE(free.day == day_a || free.day == day_b);
  EXPECT_EQ(pinned.day, DayNumber(2028, 2, 29));
  const std::int64_t second_a = (a.tm_hour * 60 + a.tm_min) * 60 + a.tm_sec;
  const std::int64_t second_b = (b.tm_hour * 60 + b.tm_min) * 60 + b.tm_sec;
  for (const LocalInstant& i : {free, pinned}) {
    EXPECT_GE(i.ms, 0);
    EXPECT_LT(i.ms, 86400000);
    if (second_a <= second_b) {  // not across midnight
      EXPECT_GE(i.ms / 1000, second_a);
      EXPECT_LE(i.ms / 1000, second_b);
    }
  }
}

}  // namespace
}  // namespace orv::base
