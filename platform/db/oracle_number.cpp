#include "platform/db/oracle_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orv::db {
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

double CutAt(double v, int places, Cut mode) {
  if (!std::isfinite(v) || v == 0) return v;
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
      case Cut::HalfAway: up = d.digits[static_cast<std::size_t>(keep)] >= '5'; break;
      case Cut::Trunc: break;
      case Cut::Floor: up = d.negative; break;
      case Cut::Ceil: up = !d.negative; break;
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
