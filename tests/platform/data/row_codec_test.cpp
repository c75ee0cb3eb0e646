// The bytes a dataset keeps its rows in give back every value as it was put: its kind and,
// for numbers and dates, its bits (a whole double, a negative zero, a date with a time).

#include "platform/data/row_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace orv::data {
namespace {

using rtl::Variant;

std::uint64_t Bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

void ExpectSame(const Variant& got, const Variant& want, std::size_t i) {
  SCOPED_TRACE("value " + std::to_string(i));
  ASSERT_EQ(got.Type(), want.Type());
  switch (want.Type()) {
    case rtl::varEmpty:
    case rtl::varNull: return;
    case rtl::varString: EXPECT_EQ(got.StringRef(), want.StringRef()); return;
    case rtl::varDouble:
    case rtl::varSingle:
    case rtl::varDate: EXPECT_EQ(Bits(got.AsDouble()), Bits(want.AsDouble())); return;
    case rtl::varBoolean: EXPECT_EQ(got.AsBoolean(), want.AsBoolean()); return;
    case rtl::varCurrency: EXPECT_EQ(got.AsCurrency().scaled, want.AsCurrency().scaled); return;
    default: EXPECT_EQ(got.AsInt64(), want.AsInt64()); return;
  }
}

TEST(RowCodec, EveryKindComesBackAsItWasPut) {
  const std::vector<Variant> values = {
      Variant(), Variant::Null(), Variant(true), Variant(false), Variant::FromSmallInt(-32768), Variant(2147483647),
      Variant(-1), Variant(1.5f), Variant(0.1), Variant(123456.0), Variant(-0.0), Variant(-7.0), Variant(1e300),
      Variant(9007199254740993.0), Variant(std::numeric_limits<double>::quiet_NaN()),
      Variant(rtl::Currency::FromScaled(-123456789)), Variant::FromDateTime(46112.0),
      Variant::FromDateTime(46112.75), Variant::FromShortInt(-128), Variant::FromByte(255),
      Variant::FromWord(65535), Variant::FromLongWord(4294967295u), Variant(9223372036854775807LL),
      Variant(static_cast<long long>(std::numeric_limits<std::int64_t>::min())), Variant(std::string()),
      Variant("São Paulo"), Variant(std::string(70000, 'x'))};
  std::string bytes;
  codec::Encode(values.data(), values.size(), bytes);
  std::vector<Variant> back(values.size());
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  codec::Decode(p, values.size(), back.data());
  for (std::size_t i = 0; i < values.size(); ++i) {
    ExpectSame(back[i], values[i], i);
    ExpectSame(codec::DecodeAt(p, i), values[i], i);
  }
  // A whole number takes a byte or two, not eight.
  std::string small;
  const Variant id(1234.0);
  codec::Encode(&id, 1, small);
  EXPECT_EQ(small.size(), 3u);
}

}  // namespace
}  // namespace orv::data
