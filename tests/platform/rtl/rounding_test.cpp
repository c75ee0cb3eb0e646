#include "platform/rtl/rounding.h"

#include <gtest/gtest.h>

#include "platform/rtl/currency.h"

namespace orv::rtl {
namespace {

struct DecimalsCase {
  int decimals;
  double value;
  double expected;
};

class RoundDecimalsTest : public testing::TestWithParam<DecimalsCase> {};

TEST_P(RoundDecimalsTest, TiesGoToTheEvenNeighbourAndOthersToTheNearer) {
  const DecimalsCase& c = GetParam();
  EXPECT_DOUBLE_EQ(RoundDecimals(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Table, RoundDecimalsTest,
                         testing::Values(DecimalsCase{2, 0.125, 0.12}, DecimalsCase{2, 0.375, 0.38},
                                         DecimalsCase{0, 2.5, 2}, DecimalsCase{0, 3.5, 4},
                                         DecimalsCase{0, -2.5, -2}, DecimalsCase{2, -0.125, -0.12},
                                         DecimalsCase{4, 1.03125, 1.0312}, DecimalsCase{4, 1.09375, 1.0938},
                                         // stored just below the tie: 2.67499999999999982...
                                         DecimalsCase{2, 2.675, 2.67},
                                         // stored just above the tie: 0.22500000000000000555...
                                         DecimalsCase{2, 0.225, 0.23}, DecimalsCase{2, 1234.5678, 1234.57}));

TEST(NamedRounding, MoneyUsesTwoDecimalsAndUnitPricesFour) {
  EXPECT_DOUBLE_EQ(RoundMoney(0.125), 0.12);
  EXPECT_DOUBLE_EQ(RoundMoney(10.005001), 10.01);
  EXPECT_DOUBLE_EQ(RoundUnitPrice(1.03125), 1.0312);
  EXPECT_DOUBLE_EQ(RoundUnitPrice(12.345678), 12.3457);
}

class TruncDecimalsTest : public testing::TestWithParam<DecimalsCase> {};

TEST_P(TruncDecimalsTest, CutsTowardZeroWithoutLosingTypedDigits) {
  const DecimalsCase& c = GetParam();
  EXPECT_DOUBLE_EQ(TruncDecimals(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Table, TruncDecimalsTest,
                         testing::Values(DecimalsCase{4, -1.23456, -1.2345},
                                         DecimalsCase{4, 12.34567, 12.3456}, DecimalsCase{2, 1.999, 1.99},
                                         DecimalsCase{2, -1.999, -1.99},
                                         // stored as 12.28999... and 0.28999...
                                         DecimalsCase{4, 12.29, 12.29}, DecimalsCase{2, 0.29, 0.29},
                                         DecimalsCase{0, 7.9999, 7}));

TEST(NamedRounding, TruncMoneyAndUnitPriceUseTheirDecimals) {
  EXPECT_DOUBLE_EQ(TruncMoney(10.019), 10.01);
  EXPECT_DOUBLE_EQ(TruncUnitPrice(12.34567), 12.3456);
}

TEST(ComparePrices, ComparesAtFourDecimals) {
  EXPECT_EQ(ComparePrices(10.00004, 10.0), 0);
  EXPECT_TRUE(SamePrice(9.99996, 10.0));
  EXPECT_EQ(ComparePrices(10.0001, 10.0), 1);
  EXPECT_EQ(ComparePrices(9.9999, 10.0), -1);
  // a tie rounds to even before the comparison: 1.03125 is 1.0312
  EXPECT_EQ(ComparePrices(1.03125, 1.0312), 0);
}

TEST(Round, WholeNumbersTieToEven) {
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(3.5), 4);
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_EQ(Round(-3.5), -4);
  EXPECT_EQ(Round(2.4999), 2);
  EXPECT_EQ(Trunc(-2.7), -2);
}

TEST(Currency, FromDoubleRoundsToFourDecimalsTieToEven) {
  EXPECT_EQ(Currency::FromDouble(1.03125).scaled, 10312);
  EXPECT_EQ(Currency::FromDouble(1.09375).scaled, 10938);
  EXPECT_EQ(Currency::FromDouble(-12.3456).scaled, -123456);
  EXPECT_DOUBLE_EQ(Currency::FromScaled(123456).ToDouble(), 12.3456);
  EXPECT_EQ((Currency::FromScaled(1) + Currency::FromScaled(2)).scaled, 3);
}

}  // namespace
}  // namespace orv::rtl
