#include "platform/rtl/rounding.h"

#include <cmath>

#include "platform/base/decimal.h"

namespace orv::rtl {
namespace {

template <class F>
F PowerOfTen(int decimals) {
  F f = 1;
  for (int i = 0; i < decimals; ++i) f *= 10;
  return f;
}

// Nearest whole number with ties to even, whatever rounding mode the process runs in.
template <class F>
F RoundHalfEven(F x) {
  const F lower = std::floor(x);
  const F diff = x - lower;
  if (diff > F(0.5)) return lower + 1;
  if (diff < F(0.5)) return lower;
  return std::fmod(lower, F(2)) == 0 ? lower : lower + 1;
}

}  // namespace

double RoundDecimals(int decimals, double value) {
  if (!std::isfinite(value)) return value;
  const double f = PowerOfTen<double>(decimals);
  const double scaled = value * f;  // the double product: its tie decides
  return RoundHalfEven(scaled) / f;
}

double RoundDecimalsExtended(int decimals, double value) {
  if (!std::isfinite(value)) return value;
  const long double f = PowerOfTen<long double>(decimals);
  return static_cast<double>(RoundHalfEven(static_cast<long double>(value) * f) / f);
}

std::int64_t RoundScaled(int decimals, double value) {
  return static_cast<std::int64_t>(RoundHalfEven(static_cast<long double>(value) * PowerOfTen<long double>(decimals)));
}

double RoundMoney(double value) { return RoundDecimals(2, value); }
double RoundUnitPrice(double value) { return RoundDecimals(4, value); }

// The database's own rule (platform/base/decimal.h), so that a form and the database agree.
double TruncDecimals(int decimals, double value) { return base::TruncDecimal(value, decimals); }

double RoundDecimalsAsDatabase(int decimals, double value) { return base::RoundHalfAway(value, decimals); }

double TruncMoney(double value) { return TruncDecimals(2, value); }
double TruncUnitPrice(double value) { return TruncDecimals(4, value); }

double AsDecimal(double value) { return base::NormalizeNumber(value); }

int ComparePrices(double a, double b) {
  double ra = RoundUnitPrice(a);
  double rb = RoundUnitPrice(b);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

std::int64_t Round(double value) { return static_cast<std::int64_t>(RoundHalfEven(value)); }

std::int64_t Trunc(double value) { return static_cast<std::int64_t>(std::trunc(value)); }

}  // namespace orv::rtl
