/*
 * Converts between C++ values and the text forms of XML Schema simple types, and implements the
 * decimal and dateTime types on top of those conversions. The public parse functions tolerate
 * surrounding blanks, insist on consuming the whole text, and write the caller's output only on
 * success, so a false return leaves it untouched. The free functions report bad text by returning
 * false, while TXSDecimal and TXSDateTime throw rtl::EConvertError quoting it. A TXSDecimal
 * carries its checked text, and a TXSDateTime carries separate calendar fields with an optional
 * zone offset in minutes.
 */
#include "platform/soap/xsd.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/soap/types.h"

namespace orv::soap {

namespace xsd {

namespace {
// Exactly the four XML blanks. std::isspace would also take vertical tab and form feed, and
// depends on the locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

// The result is a view into the caller's characters, valid only as long as they are. A text of
// blanks alone gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string FormatInteger(std::int64_t value) { return std::to_string(value); }

// Both bounds are inclusive.
bool ParseInteger(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& value) {
  text = TrimBlanks(text);
  // from_chars accepts a minus but no plus, so the plus is removed by hand. The check after it
  // keeps "+-5" from being read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // ec catches numbers too big for 64 bits, and the end check refuses leftovers such as the "x" of
  // "12x".
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
  value = v;
  return true;
}

std::string FormatBoolean(bool value) { return value ? "true" : "false"; }

// Matching is case sensitive, so "True" is refused.
bool ParseBoolean(std::string_view text, bool& value) {
  text = TrimBlanks(text);
  if (text == "true" || text == "1") {
    value = true;
    return true;
  }
  if (text == "false" || text == "0") {
    value = false;
    return true;
  }
  return false;
}

std::string FormatDouble(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buffer[64];
  // The shortest form of a double needs at most 24 characters, as in "-2.2250738585072014e-308",
  // so the buffer cannot run out and ec is not tested.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

bool ParseDouble(std::string_view text, double& value) {
  text = TrimBlanks(text);
  if (text == "INF" || text == "+INF") {
    value = std::numeric_limits<double>::infinity();
    return true;
  }
  if (text == "-INF") {
    value = -std::numeric_limits<double>::infinity();
    return true;
  }
  if (text == "NaN") {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Digits, a point, an exponent: from_chars would also take "inf", "nan" and hex forms.
  if (text.empty()) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return false;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The character filter above lets misplaced signs through: for "1-2" from_chars stops after the
  // "1" and the end check refuses the text. A magnitude a double cannot hold, such as "1e999",
  // fails through ec.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

bool IsDecimal(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  // Digits are counted on both sides of the point together, so "5." and ".5" pass while "." and a
  // lone sign fail. An exponent fails because i stops at the 'e'.
  std::size_t digits = 0, i = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  return digits > 0 && i == text.size();
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet: the two must agree. Any other character gives -1, including '=', which
// DecodeBase64 handles before calling.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string EncodeBase64(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for an empty or one-byte input.
  for (; i + 2 < bytes.size(); i += 3) {
    // Three bytes make a 24-bit number, cut into four sextets: 4D 61 6E becomes 19, 22, 5, 46,
    // which is "TWFu".
    std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (i + 1 == bytes.size()) {
    // One byte left over fills a sextet and two bits of the next, the rest being zero: 4D becomes
    // "TQ==".
    std::uint32_t n = bytes[i] << 16;
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    // Two bytes left over need three sextets: 4D 61 becomes "TWE=".
    std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kAlphabet[n >> 18];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

// Blanks may stand anywhere, even inside a group. An empty text is valid and gives no bytes.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t n = 0;
  int count = 0, padding = 0;
  for (char c : text) {
    if (IsBlank(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int s = Sextet(c);
    if (s < 0 || padding > 0) return false;  // a stray character, or data after the padding
    n = (n << 6) | static_cast<std::uint32_t>(s);
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(n >> 16));
      out.push_back(static_cast<std::uint8_t>(n >> 8));
      out.push_back(static_cast<std::uint8_t>(n));
      n = 0;
      count = 0;
    }
  }
  // A single leftover sextet holds six bits, too few for a byte.
  if (count == 1 || padding > 2) return false;
  // Whole groups take no padding, so "TWFu=" is refused.
  if (count == 0 && padding != 0) return false;
  // Padding may be missing altogether but not incomplete: "TQ" and "TQ==" pass, "TQ=" does not.
  if (count > 0 && padding != 0 && count + padding != 4) return false;
  // Two sextets hold 12 bits, of which the low four are filler and dropped unchecked: "TQ" gives
  // 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, or 4D.
  if (count == 2) out.push_back(static_cast<std::uint8_t>(n >> 4));
  if (count == 3) {
    // Three sextets hold 18 bits: two bytes and two filler bits.
    out.push_back(static_cast<std::uint8_t>(n >> 10));
    out.push_back(static_cast<std::uint8_t>(n >> 2));
  }
  bytes = std::move(out);
  return true;
}

}  // namespace xsd

// ---- TXSDecimal ----

TXSDecimal::TXSDecimal(std::string_view text) {
  if (!xsd::IsDecimal(text)) throw rtl::EConvertError("'" + std::string(text) + "' is not a valid decimal");
  // Kept as written apart from the blanks, so "+1.50" retains its plus and its last zero.
  text_ = std::string(xsd::TrimBlanks(text));
}

TXSDecimal TXSDecimal::FromDouble(double value) {
  // NaN and the infinities have no decimal form.
  if (!std::isfinite(value)) throw rtl::EConvertError("'" + xsd::FormatDouble(value) + "' is not a valid decimal");
  // Fixed notation: a decimal has no exponent.
  char buffer[400];
  // The largest double has 309 digits in fixed notation and the tiniest ones need well over 300
  // decimals, so 400 characters hold any of them.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return TXSDecimal(std::string_view(buffer, end - buffer));
}

// The result is the nearest double, so digits beyond its precision are lost here but remain in
// text_.
double TXSDecimal::AsDouble() const {
  double value = 0;
  xsd::ParseDouble(text_, value);
  return value;
}

// ---- TXSDateTime ----

namespace {

// Reads exactly count digits starting at `at`, and returns false instead of reading past the end.
// On failure value may already be changed.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

// Accepts four-digit years only, then an optional fraction and an optional zone. A text without a
// zone leaves the offset unassigned, which differs from 'Z', an offset of 0.
TXSDateTime TXSDateTime::Parse(std::string_view original) {
  std::string_view text = xsd::TrimBlanks(original);
  auto bad = [&] { return rtl::EConvertError("'" + std::string(original) + "' is not a valid dateTime"); };
  TXSDateTime r;
  // The length test must come before the separators are indexed; Digits checks its own bounds.
  if (!Digits(text, 0, 4, r.year_) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, r.month_) ||
      text[7] != '-' || !Digits(text, 8, 2, r.day_) || text[10] != 'T' || !Digits(text, 11, 2, r.hour_) ||
      text[13] != ':' || !Digits(text, 14, 2, r.minute_) || text[16] != ':' || !Digits(text, 17, 2, r.second_))
    throw bad();
  std::size_t i = 19;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::size_t start = i;
    int ms = 0, taken = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Digits after the third are checked but cut off, not rounded: ".1239" gives 123. Shorter
      // fractions are scaled up below, so ".5" gives 500.
      if (taken < 3) {
        ms = ms * 10 + (text[i] - '0');
        ++taken;
      }
      ++i;
    }
    if (i == start) throw bad();
    while (taken < 3) ms *= 10, ++taken;
    r.millisecond_ = ms;
  }
  if (i < text.size()) {
    if (text[i] == 'Z' && i + 1 == text.size()) {
      r.offset_minutes_ = 0;
    } else if ((text[i] == '+' || text[i] == '-') && i + 6 == text.size() && text[i + 3] == ':') {
      int h = 0, m = 0;
      if (!Digits(text, i + 1, 2, h) || !Digits(text, i + 4, 2, m) || h > 14 || m > 59) throw bad();
      // The sign covers hours and minutes together: "-05:30" gives -330.
      r.offset_minutes_ = (text[i] == '-' ? -1 : 1) * (h * 60 + m);
    } else {
      throw bad();
    }
  }
  // The month is checked before DaysInAMonth is called, so that call sees only months 1 to 12.
  if (r.year_ < 1 || r.month_ < 1 || r.month_ > 12 || r.day_ < 1 ||
      r.day_ > rtl::DaysInAMonth(static_cast<rtl::Word>(r.year_), static_cast<rtl::Word>(r.month_)) ||
      r.hour_ > 23 || r.minute_ > 59 || r.second_ > 59)
    throw bad();
  return r;
}

// A TDateTime carries no zone, so no offset is assigned.
TXSDateTime TXSDateTime::FromDateTime(rtl::TDateTime value) {
  rtl::Word y, mo, d, h, mi, s, ms;
  rtl::DecodeDateTime(value, y, mo, d, h, mi, s, ms);
  TXSDateTime r;
  r.year_ = y, r.month_ = mo, r.day_ = d, r.hour_ = h, r.minute_ = mi, r.second_ = s, r.millisecond_ = ms;
  return r;
}

rtl::TDateTime TXSDateTime::AsDateTime() const {
  rtl::TDateTime date = rtl::EncodeDate(static_cast<rtl::Word>(year_), static_cast<rtl::Word>(month_),
                                        static_cast<rtl::Word>(day_));
  rtl::TDateTime time = rtl::EncodeTime(static_cast<rtl::Word>(hour_), static_cast<rtl::Word>(minute_),
                                        static_cast<rtl::Word>(second_), static_cast<rtl::Word>(millisecond_));
  // A TDateTime before day zero counts its time of day away from zero: day -1 at 06:00 is -1.25,
  // not -0.75.
  return date >= 0 ? date + time : date - time;
}

rtl::TDateTime TXSDateTime::AsUTCDateTime() const {
  // The offset is local time minus UTC, hence the subtraction, in days of 1440 minutes. Without a
  // zone the local value is returned unchanged.
  return AsDateTime() - (offset_minutes_ ? *offset_minutes_ / 1440.0 : 0.0);
}

std::string TXSDateTime::Text() const {
  char buffer[40];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year_, month_, day_, hour_,
                        minute_, second_);
  std::string out(buffer, static_cast<std::size_t>(n));
  // A zero fraction is left out; otherwise three digits are written, so 50 becomes ".050".
  if (millisecond_ != 0) {
    std::snprintf(buffer, sizeof buffer, ".%03d", millisecond_);
    out += buffer;
  }
  if (offset_minutes_) {
    if (*offset_minutes_ == 0) {
      out += 'Z';
    } else {
      // The sign is written separately, because both the quotient and the remainder of a negative
      // offset would be negative. For -330 the parts are 5 and 30, giving "-05:30".
      int m = *offset_minutes_ < 0 ? -*offset_minutes_ : *offset_minutes_;
      std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", *offset_minutes_ < 0 ? '-' : '+', m / 60, m % 60);
      out += buffer;
    }
  }
  return out;
}

}  // namespace orv::soap
