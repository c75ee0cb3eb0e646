#include "platform/db/oracle_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace orv::db {

using base::Digits15;

void DecimalSum::Apply(double v, int sign) {
  count_ += sign;
  if (exact_ && std::isfinite(v)) {
    // v as m / 10^k, m of at most 15 digits.
    Int128 m = 0;
    int k = 0;
    bool fits = true;
    std::int64_t m15 = 0;
    if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v)) {
      m = static_cast<long long>(v);
    } else if (Digits15(std::fabs(v), m15, k)) {
      // The usual money and weight values: the same 15 digits as the text, without it.
      for (; k > 0 && m15 % 10 == 0; --k) m15 /= 10;
      m = v < 0 ? -Int128(m15) : Int128(m15);
    } else {
      const DecimalView d = ToDecimal(v);
      for (char c : d.digits) m = m * 10 + (c - '0');
      k = static_cast<int>(d.digits.size()) - d.exponent;
      for (; k < 0 && fits; ++k) {
        fits = m < (Int128(1) << 120) / 10;
        m *= 10;
      }
      if (d.negative) m = -m;
    }
    constexpr Int128 kLimit = Int128(1) << 122;
    auto scale_up = [&](Int128& x, int by) {
      for (; by > 0 && fits; --by) {
        fits = x < kLimit / 10 && x > -kLimit / 10;
        x *= 10;
      }
    };
    if (k > 40) fits = false;
    if (fits && k > scale_) {
      scale_up(units_, k - scale_);
      if (fits) scale_ = k;
    } else if (fits && k < scale_) {
      scale_up(m, scale_ - k);
    }
    if (fits) {
      units_ += sign * m;
      fits = units_ < kLimit && units_ > -kLimit;
    }
    if (fits) return;
    // From here on in binary: what was summed exactly carries over.
    exact_ = false;
    approx_ = static_cast<long double>(units_);
    for (int i = 0; i < scale_; ++i) approx_ /= 10;
  }
  approx_ += sign * static_cast<long double>(v);
}

double DecimalSum::Total() const {
  if (!exact_) return NormalizeNumber(static_cast<double>(approx_));
  const bool negative = units_ < 0;
  Int128 u = negative ? -units_ : units_;
  if (u < (Int128(1) << 53) && scale_ <= 22) {
    const double t = static_cast<double>(static_cast<long long>(u)) / base::PowerOfTen(scale_);
    return NormalizeNumber(negative ? -t : t);
  }
  std::string digits;
  while (u > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
    u /= 10;
  }
  if (digits.empty()) return 0;
  DecimalView d;
  d.negative = negative;
  d.exponent = static_cast<int>(digits.size()) - scale_;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  d.digits = digits.size() > 17 ? digits.substr(0, 17) : digits;
  return NormalizeNumber(FromDecimal(d));
}

std::optional<double> ParseOracleNumber(std::string_view text, char decimal) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string norm;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    norm += text[i++];
    ++digits;
  }
  if (i < text.size() && text[i] == decimal) {
    norm += '.';
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      norm += text[i++];
      ++digits;
    }
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) norm += text[i++];
    int exp_digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      norm += text[i++];
      ++exp_digits;
    }
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  if (norm[0] == '.') norm.insert(norm.begin(), '0');
  double v = 0;
  const auto r = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace orv::db
