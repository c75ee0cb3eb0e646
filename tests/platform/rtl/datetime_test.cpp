#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"

namespace orv::rtl {
namespace {

TDateTime At(Word y, Word m, Word d, Word h = 0, Word n = 0, Word s = 0, Word ms = 0) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s, ms);
}

TEST(EncodeDate, CountsDaysFromTheEpoch) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(2024, 2, 29), 45351);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
}

TEST(EncodeDate, RefusesDaysThatDoNotExist) {
  TDateTime v = 7;
  EXPECT_FALSE(TryEncodeDate(2024, 2, 30, v));
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
  EXPECT_FALSE(TryEncodeDate(2024, 13, 1, v));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
  EXPECT_FALSE(TryEncodeDate(2024, 4, 31, v));
  EXPECT_EQ(v, 7);
  EXPECT_THROW(EncodeDate(2024, 2, 30), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(10, 60, 0, 0), EConvertError);
}

TEST(DecodeDateTime, SplitsAMomentRoundedToTheMillisecond) {
  Word y, m, d, h, n, s, ms;
  DecodeDateTime(At(2024, 3, 5, 14, 7, 9, 45), y, m, d, h, n, s, ms);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{2024, 3, 5, 14, 7, 9, 45}));
  // 23:59:59.9996 is the next midnight
  DecodeDateTime(EncodeDate(2024, 12, 31) + (86399999.6 / 86400000.0), y, m, d, h, n, s, ms);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{2025, 1, 1, 0, 0, 0, 0}));
  // before the epoch the fraction is still the time of day
  DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{1899, 12, 29, 6, 0, 0, 0}));
}

TEST(Calendar, MonthsWeekdaysAndParts) {
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2023, 1, 31)), EncodeDate(2023, 2, 28));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 12, 15)), EncodeDate(2025, 1, 15));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 15), -13), EncodeDate(2022, 12, 15));
  EXPECT_DOUBLE_EQ(IncMonth(At(2024, 1, 10, 6)), At(2024, 2, 10, 6));
  EXPECT_EQ(DayOfWeek(0), 7);                       // Saturday
  EXPECT_EQ(DayOfWeek(At(2024, 3, 5, 23, 59)), 3);  // Tuesday
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2100, 2), 28);
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_EQ(DateOf(At(2024, 3, 5, 18)), EncodeDate(2024, 3, 5));
  EXPECT_DOUBLE_EQ(TimeOf(At(2024, 3, 5, 18)), 0.75);
}

TEST(Calendar, NowDateAndTimeComeFromTheClock) {
  FakeClock clock(At(2024, 3, 5, 18));
  EXPECT_DOUBLE_EQ(Now(clock), At(2024, 3, 5, 18));
  EXPECT_EQ(Date(clock), EncodeDate(2024, 3, 5));
  EXPECT_DOUBLE_EQ(Time(clock), 0.75);
}

struct FormatCase {
  const char* format;
  const char* expected;
};

class FormatDateTimeTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTimeTest, WritesEachSpecifier) {
  const FormatSettings fs;
  EXPECT_EQ(FormatDateTime(GetParam().format, At(2024, 3, 5, 14, 7, 9, 45), fs), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatDateTimeTest,
    testing::Values(FormatCase{"dd/mm/yyyy", "05/03/2024"}, FormatCase{"d/m/yy", "5/3/24"},
                    FormatCase{"hh:nn:ss", "14:07:09"}, FormatCase{"h:n:s.zzz", "14:7:9.045"},
                    FormatCase{"s.z", "9.45"}, FormatCase{"hh:mm", "14:07"},
                    FormatCase{"mm/yyyy hh", "03/2024 14"}, FormatCase{"mmm mmmm", "Mar March"},
                    FormatCase{"ddd dddd", "Tue Tuesday"}, FormatCase{"h:nn am/pm", "2:07 pm"},
                    FormatCase{"hh AM/PM", "02 PM"}, FormatCase{"h a/p", "2 p"}, FormatCase{"h ampm", "2 PM"},
                    FormatCase{"'day' d", "day 5"}, FormatCase{"\"at\" hh", "at 14"},
                    FormatCase{"c", "05/03/2024 14:07:09"}, FormatCase{"", "05/03/2024 14:07:09"},
                    FormatCase{"ddddd", "05/03/2024"}, FormatCase{"DD/MM/YYYY", "05/03/2024"},
                    FormatCase{"tt", "14:07:09"}, FormatCase{"t", "14:07"}));

TEST(FormatDateTime, UsesTheSettingsSeparatorsAndNames) {
  FormatSettings br = FormatSettings::Brazilian();
  EXPECT_EQ(FormatDateTime("dd 'de' mmmm 'de' yyyy, dddd", At(2024, 3, 5), br),
            "05 de março de 2024, terça-feira");
  FormatSettings dashes;
  dashes.DateSeparator = '-';
  dashes.TimeSeparator = '.';
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", At(2024, 3, 5, 14, 7), dashes), "05-03-2024 14.07");
  EXPECT_EQ(FormatDateTime("hh:nn am/pm", At(2024, 3, 5, 0, 30), dashes), "12.30 am");
}

TEST(DateToStr, ShortDateAndTimeUnlessMidnight) {
  const FormatSettings fs;
  EXPECT_EQ(DateToStr(At(2024, 3, 5, 14, 7), fs), "05/03/2024");
  EXPECT_EQ(TimeToStr(At(2024, 3, 5, 14, 7), fs), "14:07:00");
  EXPECT_EQ(DateTimeToStr(At(2024, 3, 5), fs), "05/03/2024");
  EXPECT_EQ(DateTimeToStr(At(2024, 3, 5, 0, 0, 1), fs), "05/03/2024 00:00:01");
}

TEST(StrToDate, ReadsTheShortDateFormatsOrder) {
  const FormatSettings dmy;
  FakeClock clock(At(2030, 6, 1));
  EXPECT_EQ(StrToDate("05/03/2024", dmy, clock), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate(" 5 / 3 / 2024 ", dmy, clock), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate("05/03", dmy, clock), EncodeDate(2030, 3, 5));
  FormatSettings mdy;
  mdy.ShortDateFormat = "mm/dd/yyyy";
  EXPECT_EQ(StrToDate("03/05/2024", mdy, clock), EncodeDate(2024, 3, 5));
  FormatSettings ymd;
  ymd.ShortDateFormat = "yyyy-mm-dd";
  ymd.DateSeparator = '-';
  EXPECT_EQ(StrToDate("2024-03-05", ymd, clock), EncodeDate(2024, 3, 5));
}

TEST(StrToDate, PutsTwoDigitYearsInTheCenturyWindow) {
  const FormatSettings fs;  // window 50
  FakeClock clock(At(2024, 6, 1));
  EXPECT_EQ(StrToDate("5/3/74", fs, clock), EncodeDate(1974, 3, 5));
  EXPECT_EQ(StrToDate("5/3/73", fs, clock), EncodeDate(2073, 3, 5));
  EXPECT_EQ(StrToDate("5/3/24", fs, clock), EncodeDate(2024, 3, 5));
}

TEST(StrToDate, RejectsInvalidText) {
  const FormatSettings fs;
  FakeClock clock(At(2024, 6, 1));
  for (const char* text : {"31/02/2024", "29/02/2023", "00/01/2024", "05/13/2024", "05-03-2024",
                           "05/03/2024x", "", "05", "a/b/c", "05/03/2024 10:00"}) {
    TDateTime v = 1;
    EXPECT_FALSE(TryStrToDate(text, v, fs, clock)) << text;
    EXPECT_EQ(v, 1) << text;
  }
  try {
    StrToDate("31/02/2024", fs, clock);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'31/02/2024' is not a valid date");
  }
}

TEST(StrToTime, ReadsHoursMinutesSecondsAndAmPm) {
  const FormatSettings fs;
  EXPECT_DOUBLE_EQ(StrToTime("14:07", fs), EncodeTime(14, 7, 0, 0));
  EXPECT_DOUBLE_EQ(StrToTime("14:07:09.045", fs), EncodeTime(14, 7, 9, 45));
  EXPECT_DOUBLE_EQ(StrToTime("2:07 PM", fs), EncodeTime(14, 7, 0, 0));
  EXPECT_DOUBLE_EQ(StrToTime("12:00 am", fs), 0);
  EXPECT_DOUBLE_EQ(StrToTime("PM 12:30", fs), EncodeTime(12, 30, 0, 0));
  TDateTime v;
  for (const char* text : {"24:00", "10:60", "13:00 PM", "0:10 AM", "10:", "abc", ""}) {
    EXPECT_FALSE(TryStrToTime(text, v, fs)) << text;
  }
  EXPECT_THROW(StrToTime("25:00", fs), EConvertError);
}

TEST(StrToDateTime, ReadsADateWithOrWithoutATime) {
  const FormatSettings fs;
  FakeClock clock(At(2024, 6, 1));
  EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 14:07:09", fs, clock), At(2024, 3, 5, 14, 7, 9));
  EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024", fs, clock), At(2024, 3, 5));
  EXPECT_DOUBLE_EQ(StrToDateTime("14:07", fs, clock), EncodeTime(14, 7, 0, 0));
  EXPECT_THROW(StrToDateTime("05/03/2024 25:00", fs, clock), EConvertError);
}

TEST(DateText, RoundTripsThroughTheShortFormatOverTwoCenturies) {
  for (const FormatSettings& fs : {FormatSettings(), FormatSettings::Brazilian()}) {
    for (TDateTime d = EncodeDate(1900, 1, 1); d < EncodeDate(2100, 12, 31); d += 37) {
      ASSERT_EQ(StrToDate(DateToStr(d, fs), fs), d) << DateToStr(d, fs);
      TDateTime moment = d + EncodeTime(13, 45, 30, 0);
      ASSERT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(moment, fs), fs), moment) << DateTimeToStr(moment, fs);
    }
  }
}

}  // namespace
}  // namespace orv::rtl
