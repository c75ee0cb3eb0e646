#include "platform/rtl/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/rtl/currency.h"

namespace orv::rtl {
namespace {

struct DecimalsCase {
  int decimals;
  double value;
  double expected;
};

class RoundDecimalsTest : public testing::TestWithParam<DecimalsCase> {};

TEST_P(RoundDecimalsTest, TheDoubleProductDecidesAndItsTiesGoToTheEvenNeighbour) {
  const DecimalsCase& c = GetParam();
  EXPECT_EQ(RoundDecimals(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoundDecimalsTest,
    testing::Values(DecimalsCase{2, 0.125, 0.12}, DecimalsCase{2, 0.375, 0.38}, DecimalsCase{0, 2.5, 2},
                    DecimalsCase{0, 3.5, 4}, DecimalsCase{0, -2.5, -2}, DecimalsCase{2, -0.125, -0.12},
                    DecimalsCase{4, 1.03125, 1.0312}, DecimalsCase{4, 1.09375, 1.0938},
                    DecimalsCase{2, 1234.5678, 1234.57},
                    // A minimum price of 59.9 and a maximum of 70 at 4 decimals: the products
                    // 598999.5 and 700000.5 are ties in double and go to the even neighbour.
                    DecimalsCase{4, 59.89995, 59.9}, DecimalsCase{4, 70.00005, 70.0},
                    // 1.5 x 10.07 and 2.5 x 10.03: the totals 1510.5 and 2507.5 are ties.
                    DecimalsCase{2, 1.5 * 10.07, 15.10}, DecimalsCase{2, 15.105, 15.10},
                    DecimalsCase{2, 2.5 * 10.03, 25.08}, DecimalsCase{2, 25.075, 25.08},
                    // 2.675 x 100 is the tie 267.5 in double; 0.225 x 100 is 22.5.
                    DecimalsCase{2, 2.675, 2.68}, DecimalsCase{2, 0.225, 0.22},
                    // 1.5 x 11.85 lies below 17.775, and its product with 100 below the tie.
                    DecimalsCase{2, 1.5 * 11.85, 17.77}));

// The rule itself, written out in double: Round(x * 10^n) / 10^n with the process's own
// rounding to the nearest, ties to even.
double Regra(int n, double x) {
  const double f = n == 2 ? 100.0 : 10000.0;
  return std::nearbyint(x * f) / f;
}

TEST(RoundDecimals, PricesOfTenToTwelveTimesHalfKilosFollowTheRuleInDouble) {
  int empates = 0;
  for (int centavos = 1000; centavos <= 1199; ++centavos) {
    const double preco = centavos / 100.0;
    for (double quilos : {0.5, 1.5, 2.5}) {
      const double total = quilos * preco;
      if (std::fabs(total * 100 - std::floor(total * 100) - 0.5) < 1e-9) ++empates;
      EXPECT_EQ(RoundMoney(total), Regra(2, total)) << quilos << " x " << preco;
      EXPECT_EQ(RoundUnitPrice(total), Regra(4, total)) << quilos << " x " << preco;
    }
  }
  EXPECT_GT(empates, 100) << "the scan must go through ties";
}

TEST(RoundDecimalsExtended, TakesTheProductInExtendedPrecision) {
  EXPECT_EQ(RoundDecimalsExtended(2, 0.125), 0.12);
  EXPECT_EQ(RoundDecimalsExtended(0, 2.5), 2);
  EXPECT_EQ(RoundDecimalsExtended(2, 2.675), 2.67);  // 267.49999999999998224 in extended
  EXPECT_EQ(RoundDecimalsExtended(2, 0.225), 0.23);
  EXPECT_EQ(RoundDecimalsExtended(2, 15.105), 15.11);
}

TEST(NamedRounding, MoneyUsesTwoDecimalsAndUnitPricesFour) {
  EXPECT_DOUBLE_EQ(RoundMoney(0.125), 0.12);
  EXPECT_DOUBLE_EQ(RoundMoney(10.005001), 10.01);
  EXPECT_DOUBLE_EQ(RoundUnitPrice(1.03125), 1.0312);
  EXPECT_DOUBLE_EQ(RoundUnitPrice(12.345678), 12.3457);
}

class TruncDecimalsTest : public testing::TestWithParam<DecimalsCase> {};

TEST_P(TruncDecimalsTest, CutsTheDecimalTheValueStandsForTowardZero) {
  const DecimalsCase& c = GetParam();
  EXPECT_EQ(TruncDecimals(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Table, TruncDecimalsTest,
                         testing::Values(DecimalsCase{4, -1.23456, -1.2345},
                                         DecimalsCase{4, 12.34567, 12.3456}, DecimalsCase{2, 1.999, 1.99},
                                         DecimalsCase{2, -1.999, -1.99},
                                         // stored as 12.28999..., 0.28999... and 1.12999...
                                         DecimalsCase{4, 12.29, 12.29}, DecimalsCase{2, 0.29, 0.29},
                                         DecimalsCase{4, 1.13, 1.13}, DecimalsCase{4, 0.0003, 0.0003},
                                         DecimalsCase{4, 0.1 + 0.2, 0.3}, DecimalsCase{0, 7.9999, 7},
                                         DecimalsCase{2, 0.004, 0}, DecimalsCase{4, 123456789.123456, 123456789.1234}));

// Every price of two decimals up to 1,000.00 is its own truncation to 4 decimals, as the
// database's TRUNC(price, 4) keeps it.
TEST(TruncDecimals, KeepsEveryTypedPrice) {
  for (int centavos = 0; centavos <= 100000; ++centavos) {
    const double preco = std::stod(std::to_string(centavos / 100) + "." + (centavos % 100 < 10 ? "0" : "") +
                                   std::to_string(centavos % 100));
    ASSERT_EQ(TruncUnitPrice(preco), preco) << preco;
  }
}

TEST(RoundDecimalsAsDatabase, RoundsTheDecimalHalfAwayFromZero) {
  const struct {
    int decimals;
    double value, expected;
  } cases[] = {{2, 0.125, 0.13},   {2, 0.375, 0.38},  {2, 1.5 * 10.07, 15.11}, {2, 1.5 * 11.85, 17.78},
               {2, 2.675, 2.68},   {2, -2.675, -2.68}, {2, 0.004, 0},          {2, 0.005, 0.01},
               {0, 2.5, 3},        {4, 59.89995, 59.9}, {2, 1e20, 1e20},       {2, 90.0045, 90.0}};
  for (const auto& c : cases) EXPECT_EQ(RoundDecimalsAsDatabase(c.decimals, c.value), c.expected) << c.value;
}

TEST(NamedRounding, TruncMoneyAndUnitPriceUseTheirDecimals) {
  EXPECT_DOUBLE_EQ(TruncMoney(10.019), 10.01);
  EXPECT_DOUBLE_EQ(TruncUnitPrice(12.34567), 12.3456);
}

TEST(AsDecimal, DropsTheBinaryNoiseOfSumsOnly) {
  EXPECT_GT(2000.13 + 116.01, 2116.14) << "the sum carries binary noise";
  EXPECT_EQ(AsDecimal(2000.13 + 116.01), 2116.14);
  EXPECT_EQ(AsDecimal(2116.125), 2116.125);
  EXPECT_EQ(AsDecimal(0.1 + 0.2), 0.3);
  EXPECT_EQ(AsDecimal(-5.004), -5.004);
  EXPECT_EQ(AsDecimal(0), 0);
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
