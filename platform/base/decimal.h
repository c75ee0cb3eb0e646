#pragma once
// Decimal numbers on doubles, the way the database keeps NUMBER: a double stands for the
// decimal it shows with 15 significant digits, so 1.005 is one and five thousandths (not the
// binary value just below it) and 0.1 + 0.2 is 0.3. The one rule the engine and the run-time
// layer both round, truncate and compare by.

#include <cstdint>
#include <string>

namespace orv::base {

// |v| as the decimal 0.d1d2...dn x 10^exponent with at most 15 significant digits and no trailing
// zeros; digits is empty for zero. v must be finite.
struct DecimalView {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};
DecimalView ToDecimal(double v);
double FromDecimal(const DecimalView& d);

// The decimal a (1e-8 <= a < 1e15) shows with 15 significant digits as m * 10^-s, 10^14 <= m <
// 10^15, found without text; false where that cannot be done exactly (ToDecimal then does it).
bool Digits15(double a, std::int64_t& m, int& s);

// ROUND(x, n): half away from zero at n decimal places, n < 0 left of the point.
// ROUND(1.005, 2) = 1.01, ROUND(-2.5) = -3, ROUND(1250, -2) = 1300. Non-finite v comes back as is.
double RoundHalfAway(double v, int places);
// TRUNC(x, n): toward zero at n decimal places.
double TruncDecimal(double v, int places);
// FLOOR and CEIL, on the decimal value (FLOOR(2.9999999999999996) = 3).
double FloorDecimal(double v);
double CeilDecimal(double v);
// Decimal places of v as shown (0 for whole numbers; 2 for 1.25).
int DecimalPlaces(double v);

// v as the decimal it shows with 15 significant digits: the double nearest to that decimal.
// Sums, differences, products and quotients of NUMBER values pass through it, so that
// 0.1 + 0.2 = 0.3 and a balance that is zero in decimal compares equal to 0.
double NormalizeNumber(double v);

// 10^k as a double, for k from 0 to 22 (where it is exact).
double PowerOfTen(int k);

}  // namespace orv::base
