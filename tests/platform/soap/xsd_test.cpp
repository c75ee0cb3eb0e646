// The lexical forms of XML Schema's simple types, read and written without any locale.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/soap/types.h"
#include "platform/soap/xsd.h"

namespace orv::soap {
namespace {

TEST(Xsd, IntegersWithinTheirRange) {
  struct Case {
    const char* text;
    std::int64_t min, max;
    bool ok;
    std::int64_t value;
  };
  for (const Case& c : {Case{"42", INT32_MIN, INT32_MAX, true, 42}, Case{" -7\n", INT32_MIN, INT32_MAX, true, -7},
                        Case{"+5", 0, 255, true, 5}, Case{"2147483647", INT32_MIN, INT32_MAX, true, INT32_MAX},
                        Case{"2147483648", INT32_MIN, INT32_MAX, false, 0}, Case{"256", 0, 255, false, 0},
                        Case{"", INT32_MIN, INT32_MAX, false, 0}, Case{"1.0", INT32_MIN, INT32_MAX, false, 0},
                        Case{"1e3", INT32_MIN, INT32_MAX, false, 0}, Case{"+-1", INT32_MIN, INT32_MAX, false, 0},
                        Case{"0x10", INT32_MIN, INT32_MAX, false, 0}, Case{"1 2", INT32_MIN, INT32_MAX, false, 0},
                        Case{"-9223372036854775808", INT64_MIN, INT64_MAX, true, INT64_MIN}}) {
    std::int64_t v = 0;
    EXPECT_EQ(xsd::ParseInteger(c.text, c.min, c.max, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(Xsd, BooleansAndDoubles) {
  bool b = false;
  EXPECT_TRUE(xsd::ParseBoolean("1", b) && b);
  EXPECT_TRUE(xsd::ParseBoolean(" false ", b) && !b);
  EXPECT_FALSE(xsd::ParseBoolean("True", b));
  EXPECT_FALSE(xsd::ParseBoolean("sim", b));
  EXPECT_EQ(xsd::FormatBoolean(true), "true");

  for (double d : {0.1, -1234.5678, 1e-300, 1.7976931348623157e308, 3.0}) {
    double back = 0;
    ASSERT_TRUE(xsd::ParseDouble(xsd::FormatDouble(d), back)) << d;
    EXPECT_EQ(back, d);
  }
  EXPECT_EQ(xsd::FormatDouble(0.1), "0.1");
  EXPECT_EQ(xsd::FormatDouble(std::numeric_limits<double>::infinity()), "INF");
  double d = 0;
  EXPECT_TRUE(xsd::ParseDouble("-INF", d) && std::isinf(d) && d < 0);
  EXPECT_TRUE(xsd::ParseDouble("NaN", d) && std::isnan(d));
  EXPECT_TRUE(xsd::ParseDouble("1.5E2", d) && d == 150);
  for (const char* bad : {"", "1,5", "inf", "nan", "0x1p3", "1.5.2", "abc"}) EXPECT_FALSE(xsd::ParseDouble(bad, d)) << bad;
}

TEST(Xsd, DecimalsKeepEveryDigit) {
  for (const char* ok : {"0", "-0.50", ".5", "+3.", "123456789012345678901234567890.000000001"})
    EXPECT_EQ(TXSDecimal(ok).Text(), ok);
  for (const char* bad : {"", ".", "-", "1,5", "1e3", "1.2.3", "NaN", " "})
    EXPECT_THROW(TXSDecimal{bad}, rtl::EConvertError) << bad;
  EXPECT_EQ(TXSDecimal::FromDouble(12.5).Text(), "12.5");
  EXPECT_EQ(TXSDecimal::FromDouble(1e21).Text(), "1000000000000000000000");
  EXPECT_EQ(TXSDecimal("-0.25").AsDouble(), -0.25);
  EXPECT_THROW(TXSDecimal::FromDouble(std::numeric_limits<double>::infinity()), rtl::EConvertError);
}

TEST(Xsd, DateTimesWithAndWithoutZone) {
  struct Case {
    const char* text;
    const char* written;
    std::optional<int> offset;
  };
  for (const Case& c : {Case{"2024-02-29T23:59:59", "2024-02-29T23:59:59", std::nullopt},
                        Case{"2024-01-31T10:00:00.5Z", "2024-01-31T10:00:00.500Z", 0},
                        Case{"2024-01-31T10:00:00.1239-03:00", "2024-01-31T10:00:00.123-03:00", -180},
                        Case{" 0001-01-01T00:00:00+14:00 ", "0001-01-01T00:00:00+14:00", 840}}) {
    TXSDateTime t = TXSDateTime::Parse(c.text);
    EXPECT_EQ(t.Text(), c.written) << c.text;
    EXPECT_EQ(t.OffsetMinutes(), c.offset) << c.text;
  }
  TXSDateTime t = TXSDateTime::Parse("2024-01-31T10:30:00-03:00");
  EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy hh:nn", t.AsDateTime()), "31/01/2024 10:30");
  EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy hh:nn", t.AsUTCDateTime()), "31/01/2024 13:30");
  EXPECT_EQ(TXSDateTime::FromDateTime(rtl::EncodeDate(2023, 12, 25) + rtl::EncodeTime(8, 5, 3, 7)).Text(),
            "2023-12-25T08:05:03.007");
  for (const char* bad : {"", "2024-02-30T00:00:00", "2023-02-29T00:00:00", "2024-01-01", "2024-01-01T24:00:00",
                          "2024-1-01T00:00:00", "2024-01-01T00:00:00+3", "2024-01-01T00:00:00.", "0000-01-01T00:00:00",
                          "2024-01-01T00:00:00Z+01:00", "2024-01-01 00:00:00"})
    EXPECT_THROW(TXSDateTime::Parse(bad), rtl::EConvertError) << bad;
}

TEST(Xsd, Base64RoundTripAndItsErrors) {
  for (std::size_t n = 0; n < 8; ++n) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(250 + i));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(xsd::DecodeBase64(xsd::EncodeBase64(bytes), back)) << n;
    EXPECT_EQ(back, bytes);
  }
  EXPECT_EQ(xsd::EncodeBase64({'M', 'a', 'n'}), "TWFu");
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(xsd::DecodeBase64("TW\nFu TQ==", out));
  EXPECT_EQ(out, (std::vector<std::uint8_t>{'M', 'a', 'n', 'M'}));
  for (const char* bad : {"T", "TQ=", "TQ===", "T@==", "TQ==TQ==", "====", "TWFu="}) EXPECT_FALSE(xsd::DecodeBase64(bad, out)) << bad;
}

}  // namespace
}  // namespace orv::soap
