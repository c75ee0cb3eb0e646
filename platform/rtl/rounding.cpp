#include "platform/rtl/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace orv::rtl {
namespace {

constexpr int kSignificant = 15;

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

// |value| as 15 significant digits d1..d15 with the power of ten of d1.
struct Digits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

Digits DigitsOf(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kSignificant - 1);
  const std::string text(buf, r.ptr);  // [-]d.dddddddddddddde[+-]x
  Digits d;
  std::size_t i = 0;
  if (text[i] == '-') {
    d.negative = true;
    ++i;
  }
  const std::size_t e = text.find('e');
  for (; i < e; ++i)
    if (text[i] != '.') d.digits += text[i];
  d.exponent = std::atoi(text.c_str() + e + 1);
  return d;
}

double FromDigits(const Digits& d, std::size_t count) {
  if (count == 0) return 0;
  std::string text = d.negative ? "-" : "";
  text += d.digits.substr(0, count);
  text += "e" + std::to_string(d.exponent - static_cast<int>(count) + 1);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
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

double TruncDecimals(int decimals, double value) {
  if (!std::isfinite(value) || value == 0) return value;
  const Digits d = DigitsOf(value);
  // Digits at or left of the last kept place: those of the powers exponent down to -decimals.
  const int keep = d.exponent + 1 + decimals;
  if (keep <= 0) return 0;
  return FromDigits(d, static_cast<std::size_t>(std::min(keep, kSignificant)));
}

double RoundDecimalsAsDatabase(int decimals, double value) {
  if (!std::isfinite(value) || value == 0) return value;
  const Digits d = DigitsOf(value);
  const int keep = d.exponent + 1 + decimals;
  if (keep >= kSignificant) return FromDigits(d, kSignificant);
  if (keep < 0) return 0;
  std::int64_t kept = 0;
  for (int i = 0; i < keep; ++i) kept = kept * 10 + (d.digits[static_cast<std::size_t>(i)] - '0');
  if (d.digits[static_cast<std::size_t>(keep)] >= '5') ++kept;  // half away from zero
  if (kept == 0) return 0;
  const std::string text = (d.negative ? "-" : "") + std::to_string(kept) + "e" + std::to_string(-decimals);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

double TruncMoney(double value) { return TruncDecimals(2, value); }
double TruncUnitPrice(double value) { return TruncDecimals(4, value); }

double AsDecimal(double value) {
  if (!std::isfinite(value) || value == 0) return value;
  return FromDigits(DigitsOf(value), kSignificant);
}

int ComparePrices(double a, double b) {
  double ra = RoundUnitPrice(a);
  double rb = RoundUnitPrice(b);
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

std::int64_t Round(double value) { return static_cast<std::int64_t>(RoundHalfEven(value)); }

std::int64_t Trunc(double value) { return static_cast<std::int64_t>(std::trunc(value)); }

}  // namespace orv::rtl
