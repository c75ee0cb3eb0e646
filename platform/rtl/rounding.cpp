#include "platform/rtl/rounding.h"

#include <cmath>
#include <limits>

namespace orv::rtl {
namespace {

long double PowerOfTen(int decimals) {
  long double f = 1.0L;
  for (int i = 0; i < decimals; ++i) f *= 10.0L;
  return f;
}

// Nearest whole number with ties to even, whatever rounding mode the process runs in.
long double RoundHalfEven(long double x) {
  long double lower = std::floor(x);
  long double diff = x - lower;
  if (diff > 0.5L) return lower + 1.0L;
  if (diff < 0.5L) return lower;
  return std::fmod(lower, 2.0L) == 0.0L ? lower : lower + 1.0L;
}

}  // namespace

double RoundDecimals(int decimals, double value) {
  if (!std::isfinite(value)) return value;
  long double f = PowerOfTen(decimals);
  return static_cast<double>(RoundHalfEven(static_cast<long double>(value) * f) / f);
}

std::int64_t RoundScaled(int decimals, double value) {
  return static_cast<std::int64_t>(RoundHalfEven(static_cast<long double>(value) * PowerOfTen(decimals)));
}

double RoundMoney(double value) { return RoundDecimals(2, value); }
double RoundUnitPrice(double value) { return RoundDecimals(4, value); }

double TruncDecimals(int decimals, double value) {
  if (!std::isfinite(value)) return value;
  long double f = PowerOfTen(decimals);
  long double scaled = static_cast<long double>(value) * f;
  long double nearest = RoundHalfEven(scaled);
  // A double carries about 16 significant digits; a product this close to a whole number
  // is that number written in decimal.
  long double tolerance = std::fabs(scaled) * 4.0L * std::numeric_limits<double>::epsilon();
  long double whole = std::fabs(scaled - nearest) <= tolerance ? nearest : std::trunc(scaled);
  return static_cast<double>(whole * (1.0L / f));
}

double TruncMoney(double value) { return TruncDecimals(2, value); }
double TruncUnitPrice(double value) { return TruncDecimals(4, value); }

int ComparePrices(double a, double b) {
  double ra = RoundUnitPrice(a);
  double rb = RoundUnitPrice(b);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

std::int64_t Round(double value) { return static_cast<std::int64_t>(RoundHalfEven(value)); }

std::int64_t Trunc(double value) { return static_cast<std::int64_t>(std::trunc(value)); }

}  // namespace orv::rtl
