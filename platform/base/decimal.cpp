#include "platform/base/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace orv::base {
namespace {

enum class Cut { HalfAway, Trunc, Floor, Ceil };

// Adds one unit in the last kept digit; "999" becomes "1" with the exponent one higher.
void Increment(DecimalView& d) {
  int i = static_cast<int>(d.digits.size()) - 1;
  while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
    d.digits.pop_back();
    --i;
  }
  if (i < 0) {
    d.digits = "1";
    ++d.exponent;
  } else {
    ++d.digits[static_cast<std::size_t>(i)];
  }
}

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t kIntPow10[] = {1,
                                      10,
                                      100,
                                      1000,
                                      10000,
                                      100000,
                                      1000000,
                                      10000000,
                                      100000000,
                                      1000000000,
                                      10000000000,
                                      100000000000,
                                      1000000000000,
                                      10000000000000,
                                      100000000000000,
                                      1000000000000000};

}  // namespace

// a * 10^s is exact as the product p plus its error (fma), and m is its nearest integer, a tie
// to even, as the text conversion rounds. False where the product cannot be exact (10^s is no
// double) or m would reach 10^15 only there.
bool Digits15(double a, std::int64_t& m, int& s) {
  if (!(a >= 1e-8 && a < 1e15)) return false;
  // The power of ten from the binary exponent: right, or one too low (the loop mends it).
  int e2 = 0;
  std::frexp(a, &e2);
  int e10 = static_cast<int>(std::floor((e2 - 1) * 0.30102999566398120));
  for (int tries = 0; tries < 3; ++tries) {
    s = 14 - e10;
    if (s < 0 || s > 22) return false;
    const double p = a * kPow10[s];
    const double err = std::fma(a, kPow10[s], -p);
    double n = std::floor(p);
    const double frac = p - n;  // exact: p and n lie within one of each other
    // |err| is at most half a unit of p, and frac a multiple of that unit: only a frac of one
    // half lets err decide.
    if (frac > 0.5 || (frac == 0.5 && (err > 0 || (err == 0 && std::fmod(n, 2.0) != 0)))) n += 1;
    if (n >= 1e15) {
      ++e10;
    } else if (n < 1e14) {
      --e10;
    } else {
      m = static_cast<std::int64_t>(n);
      return true;
    }
  }
  return false;
}

namespace {

// CutAt without the decimal text, for the usual doubles: the same result, bit for bit.
std::optional<double> FastCut(double v, int places, Cut mode) {
  if (places < -22 || places > 22) return std::nullopt;
  const bool negative = v < 0;
  std::int64_t m = 0;
  int s = 0;
  if (!Digits15(std::fabs(v), m, s)) return std::nullopt;
  const int dropped = s - places;  // digits right of the cut
  std::int64_t q = 0, r = m;
  if (dropped <= 0) {
    r = 0;
  } else if (dropped <= 15) {
    q = m / kIntPow10[dropped];
    r = m % kIntPow10[dropped];
  }
  auto value = [&](std::int64_t digits, int scale) {  // digits * 10^-scale, correctly rounded
    const double d = scale >= 0 ? static_cast<double>(digits) / kPow10[scale]
                                : static_cast<double>(digits) * kPow10[-scale];
    return negative ? -d : d;
  };
  if (r == 0) return value(m, s);  // nothing to cut
  bool up = false;
  switch (mode) {
    case Cut::HalfAway:
      up = dropped <= 15 && r >= 5 * kIntPow10[dropped - 1];
      break;
    case Cut::Trunc:
      break;
    case Cut::Floor:
      up = negative;
      break;
    case Cut::Ceil:
      up = !negative;
      break;
  }
  if (up) ++q;
  if (q == 0) return 0.0;
  return value(q, places);
}

double CutAt(double v, int places, Cut mode) {
  if (!std::isfinite(v) || v == 0) return v;
  if (const std::optional<double> fast = FastCut(v, places, mode)) return *fast;
  places = std::clamp(places, -400, 400);
  DecimalView d = ToDecimal(v);
  const int keep = d.exponent + places;  // digits whose place is at least 10^-places
  if (keep >= static_cast<int>(d.digits.size())) {
    // Nothing to cut in the decimal. Doubles from 2^52 up are whole and exact: keep them; below,
    // answer the decimal itself so that 44999.99999999999 truncates to 45000.
    return std::fabs(v) >= 4503599627370496.0 ? v : FromDecimal(d);
  }
  bool up = false;
  if (keep >= 0) {
    // keep < size and the digits have no trailing zeros, so a non-zero digit is dropped.
    switch (mode) {
      case Cut::HalfAway:
        up = d.digits[static_cast<std::size_t>(keep)] >= '5';
        break;
      case Cut::Trunc:
        break;
      case Cut::Floor:
        up = d.negative;
        break;
      case Cut::Ceil:
        up = !d.negative;
        break;
    }
    d.digits.resize(static_cast<std::size_t>(keep));
  } else {
    // Every digit lies right of the cut: the result is 0 or one unit at the cut.
    up = (mode == Cut::Floor && d.negative) || (mode == Cut::Ceil && !d.negative);
    d.digits.clear();
  }
  if (up) {
    if (d.digits.empty()) {  // one unit at the cut: 10^-places
      d.digits = "1";
      d.exponent = -places + 1;
    } else {
      Increment(d);
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) return 0;
  return FromDecimal(d);
}

}  // namespace

DecimalView ToDecimal(double v) {
  DecimalView d;
  d.negative = std::signbit(v) && v != 0;
  if (v == 0 || !std::isfinite(v)) return d;
  char buf[40];
  // d.dddddddddddddde+XX: 15 significant digits, correctly rounded.
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits += s[i];
  int exp10 = 0;
  std::string_view es = s.substr(e + 1);
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  std::from_chars(es.data(), es.data() + es.size(), exp10);
  d.exponent = exp10 + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

double FromDecimal(const DecimalView& d) {
  if (d.digits.empty()) return 0;
  std::string s = "0." + d.digits + "e" + std::to_string(d.exponent);
  double v = 0;
  if (std::from_chars(s.data(), s.data() + s.size(), v).ec == std::errc::result_out_of_range)
    v = d.exponent > 0 ? HUGE_VAL : 0;  // rounding past the largest double overflows
  return d.negative ? -v : v;
}

double RoundHalfAway(double v, int places) { return CutAt(v, places, Cut::HalfAway); }
double TruncDecimal(double v, int places) { return CutAt(v, places, Cut::Trunc); }
double FloorDecimal(double v) { return CutAt(v, 0, Cut::Floor); }
double CeilDecimal(double v) { return CutAt(v, 0, Cut::Ceil); }

int DecimalPlaces(double v) {
  if (!std::isfinite(v)) return 0;
  const DecimalView d = ToDecimal(v);
  return std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
}

double NormalizeNumber(double v) {
  if (!std::isfinite(v) || v == 0) return v;
  const double a = std::fabs(v);
  if (a < 1e15 && v == std::trunc(v)) return v;
  if (a >= 1e-7 && a < 1e15) {
    // 15 digits are m / 10^k with m below 10^15: both exact, so the quotient is the nearest double.
    int k = 14 - static_cast<int>(std::floor(std::log10(a)));
    for (int tries = 0; tries < 3 && k >= 0 && k <= 22; ++tries) {
      const double m = std::nearbyint(a * kPow10[k]);
      if (m >= 1e15)
        --k;
      else if (m < 1e14)
        ++k;
      else
        return std::copysign(m / kPow10[k], v);
    }
  }
  return FromDecimal(ToDecimal(v));
}

double PowerOfTen(int k) { return kPow10[k]; }

}  // namespace orv::base
