#pragma once
// Oracle NUMBER arithmetic on the engine's doubles. Oracle keeps numbers in decimal, so a double is
// read as the decimal it shows with 15 significant digits (what NumberToText writes): 1.005 is one
// and five thousandths, not the binary value just below it, and 0.1 + 0.2 is 0.3. Every rounding
// and truncation that must agree with Oracle goes through these functions.

#include <optional>
#include <string>
#include <string_view>

namespace orv::db {

// |v| as the decimal 0.d1d2...dn x 10^exponent with at most 15 significant digits and no trailing
// zeros; digits is empty for zero. v must be finite.
struct DecimalView {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};
DecimalView ToDecimal(double v);
double FromDecimal(const DecimalView& d);

// Oracle's ROUND(x, n): half away from zero at n decimal places, n < 0 left of the point.
// ROUND(1.005, 2) = 1.01, ROUND(-2.5) = -3, ROUND(1250, -2) = 1300. Non-finite v comes back as is.
double RoundHalfAway(double v, int places);
// Oracle's TRUNC(x, n): toward zero at n decimal places.
double TruncDecimal(double v, int places);
// Oracle's FLOOR and CEIL, on the decimal value (FLOOR(2.9999999999999996) = 3).
double FloorDecimal(double v);
double CeilDecimal(double v);
// Decimal places of v as shown (0 for whole numbers; 2 for 1.25).
int DecimalPlaces(double v);

// v as the decimal it shows with 15 significant digits: the double nearest to that decimal.
// Sums, differences, products and quotients of NUMBER values pass through it, so that
// 0.1 + 0.2 = 0.3 and a balance that is zero in decimal compares equal to 0.
double NormalizeNumber(double v);

// A sum of NUMBER values kept in decimal (SUM, AVG): exact for values of up to 15 significant
// digits while the total fits 38 digits, then in extended binary precision.
__extension__ typedef __int128 Int128;

class DecimalSum {
 public:
  void Add(double v) { Apply(v, 1); }
  void Subtract(double v) { Apply(v, -1); }
  bool empty() const { return count_ == 0; }
  long long count() const { return count_; }
  // The total as a NUMBER (NormalizeNumber).
  double Total() const;

 private:
  void Apply(double v, int sign);
  Int128 units_ = 0;  // the total is units_ / 10^scale_
  int scale_ = 0;
  bool exact_ = true;
  long double approx_ = 0;  // the total once it no longer fits units_
  long long count_ = 0;
};

// The number a text spells the way Oracle reads it without a format model: blanks around it, an
// optional sign, digits with at most one `decimal` character (".5" and "5." are numbers), an
// optional exponent ("1e3"). nullopt for anything else. Independent of the process locale.
std::optional<double> ParseOracleNumber(std::string_view text, char decimal);

}  // namespace orv::db
