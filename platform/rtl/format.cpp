#include "platform/rtl/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/resource_strings.h"
#include "platform/rtl/variant.h"

namespace orv::rtl {
namespace {

// |value| = 0.d1d2d3... x 10^exponent, without leading or trailing zero digits; no digits
// is zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;

  bool IsZero() const { return digits.empty(); }
};

void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// The double's 18 significant digits, the precision of the class library's conversions.
Decimal ToDecimal(double value) {
  Decimal d;
  if (value == 0) return d;
  d.negative = value < 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(static_cast<long double>(value)));
  // "d.ddddddddddddddddde+XX"
  d.digits += buf[0];
  const char* p = buf + 2;
  while (*p >= '0' && *p <= '9') d.digits += *p++;
  d.exponent = std::atoi(p + 1) + 1;
  StripTrailingZeros(d);
  return d;
}

Decimal ToDecimal(Currency value) {
  Decimal d;
  if (value.scaled == 0) return d;
  d.negative = value.scaled < 0;
  // The magnitude of the most negative value does not fit in int64.
  unsigned long long magnitude = d.negative ? 0ULL - static_cast<unsigned long long>(value.scaled)
                                            : static_cast<unsigned long long>(value.scaled);
  std::string s = std::to_string(magnitude);
  d.exponent = static_cast<int>(s.size()) - 4;
  d.digits = s;
  std::size_t first = d.digits.find_first_not_of('0');
  d.digits.erase(0, first);
  StripTrailingZeros(d);
  return d;
}

// Keeps the first `significant` digits, rounding half away from zero on the next one.
void RoundTo(Decimal& d, int significant) {
  if (d.IsZero() || significant >= static_cast<int>(d.digits.size())) return;
  if (significant < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  bool up = d.digits[significant] >= '5';
  d.digits.resize(significant);
  if (up) {
    int i = significant - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  StripTrailingZeros(d);
}

void RoundToDecimals(Decimal& d, int decimals) { RoundTo(d, d.exponent + decimals); }

// Digits left of the point (no leading zeros, "" below 1), and the fraction's digits.
std::string IntegerDigits(const Decimal& d) {
  if (d.exponent <= 0) return "";
  std::string s = d.digits.substr(0, std::min<std::size_t>(d.digits.size(), d.exponent));
  s.append(d.exponent - s.size(), '0');
  return s;
}

std::string FractionDigits(const Decimal& d) {
  if (d.exponent >= static_cast<int>(d.digits.size())) return "";
  if (d.exponent >= 0) return d.digits.substr(d.exponent);
  return std::string(-d.exponent, '0') + d.digits;
}

std::string GroupThousands(const std::string& digits, char separator) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out += digits[i];
    std::size_t left = digits.size() - 1 - i;
    if (left > 0 && left % 3 == 0) out += separator;
  }
  return out;
}

std::string ExponentText(int exponent, bool always_sign, int min_digits) {
  std::string out;
  if (exponent < 0) {
    out += '-';
  } else if (always_sign) {
    out += '+';
  }
  std::string n = std::to_string(std::abs(exponent));
  if (static_cast<int>(n.size()) < min_digits) out.append(min_digits - n.size(), '0');
  return out + n;
}

std::string Special(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

int ClampPrecision(int precision) { return std::clamp(precision, 1, 18); }

std::string WriteExponent(Decimal d, int precision, int digits, const FormatSettings& fs) {
  RoundTo(d, precision);
  std::string mantissa = d.IsZero() ? std::string(1, '0') : d.digits;
  mantissa.resize(precision, '0');
  std::string out = d.negative && !d.IsZero() ? "-" : "";
  out += mantissa[0];
  if (precision > 1) {
    out += fs.DecimalSeparator;
    out += mantissa.substr(1);
  }
  return out + "E" + ExponentText(d.IsZero() ? 0 : d.exponent - 1, true, std::clamp(digits, 0, 4));
}

std::string WriteGeneral(Decimal d, int precision, int digits, const FormatSettings& fs) {
  RoundTo(d, precision);
  if (d.IsZero()) return "0";
  std::string out = d.negative ? "-" : "";
  if (d.exponent > precision || d.exponent < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += fs.DecimalSeparator;
      out += d.digits.substr(1);
    }
    return out + "E" + ExponentText(d.exponent - 1, false, std::clamp(digits, 0, 4));
  }
  std::string int_part = IntegerDigits(d);
  out += int_part.empty() ? "0" : int_part;
  std::string frac = FractionDigits(d);
  if (!frac.empty()) {
    out += fs.DecimalSeparator;
    out += frac;
  }
  return out;
}

// Fixed or Number style without the sign: the magnitude with exactly `digits` decimals.
std::string WriteFixedMagnitude(const Decimal& d, int digits, bool thousands, const FormatSettings& fs) {
  std::string int_part = IntegerDigits(d);
  if (int_part.empty()) int_part = "0";
  std::string out = thousands ? GroupThousands(int_part, fs.ThousandSeparator) : int_part;
  if (digits > 0) {
    std::string frac = FractionDigits(d);
    frac.resize(digits, '0');
    out += fs.DecimalSeparator;
    out += frac;
  }
  return out;
}

std::string PlaceCurrency(const std::string& amount, bool negative, const FormatSettings& fs) {
  const std::string& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1:
        return amount + c;
      case 2:
        return c + " " + amount;
      case 3:
        return amount + " " + c;
      default:
        return c + amount;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0:
      return "(" + c + amount + ")";
    case 2:
      return c + "-" + amount;
    case 3:
      return c + amount + "-";
    case 4:
      return "(" + amount + c + ")";
    case 5:
      return "-" + amount + c;
    case 6:
      return amount + "-" + c;
    case 7:
      return amount + c + "-";
    case 8:
      return "-" + amount + " " + c;
    case 9:
      return "-" + c + " " + amount;
    case 10:
      return amount + " " + c + "-";
    case 11:
      return c + " " + amount + "-";
    case 12:
      return c + " -" + amount;
    case 13:
      return amount + "- " + c;
    case 14:
      return "(" + c + " " + amount + ")";
    case 15:
      return "(" + amount + " " + c + ")";
    default:
      return "-" + c + amount;
  }
}

std::string WriteStyled(Decimal d, FloatFormat format, int precision, int digits, const FormatSettings& fs) {
  precision = ClampPrecision(precision);
  switch (format) {
    case FloatFormat::General:
      return WriteGeneral(d, precision, digits, fs);
    case FloatFormat::Exponent:
      return WriteExponent(d, precision, digits, fs);
    case FloatFormat::Fixed:
    case FloatFormat::Number:
    case FloatFormat::Currency: {
      digits = std::clamp(digits, 0, 18);
      if (d.exponent > precision) return WriteExponent(d, precision, 0, fs);
      RoundTo(d, std::min(precision, d.exponent + digits));
      bool negative = d.negative && !d.IsZero();
      std::string amount = WriteFixedMagnitude(d, digits, format != FloatFormat::Fixed, fs);
      if (format == FloatFormat::Currency) return PlaceCurrency(amount, negative, fs);
      return negative ? "-" + amount : amount;
    }
  }
  return {};
}

// --- Format masks -------------------------------------------------------------------------

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// Index of the quote that closes the literal opened at s[i]; s.size() when it is unclosed.
std::size_t LiteralEnd(std::string_view s, std::size_t i) {
  std::size_t close = s.find(s[i], i + 1);
  return close == std::string_view::npos ? s.size() : close;
}

// The positive, negative and zero sections (as many as the mask has; text after a third
// ';' is ignored).
std::vector<std::string_view> SplitSections(std::string_view mask) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  for (std::size_t i = 0; i < mask.size() && sections.size() < 3; ++i) {
    if (IsQuote(mask[i])) {
      i = LiteralEnd(mask, i);
    } else if (mask[i] == ';') {
      sections.push_back(mask.substr(start, i - start));
      start = i + 1;
    }
  }
  if (sections.size() < 3) sections.push_back(mask.substr(start));
  return sections;
}

bool IsExponentMark(std::string_view s, std::size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

struct SectionShape {
  int int_places = 0;   // digit placeholders before the decimal point
  int frac_places = 0;  // after it
  int forced_int = 0;   // integer digits always shown
  int forced_frac = 0;  // decimals always shown
  bool thousands = false;
  bool scientific = false;
  char exponent_letter = 'E';
  bool exponent_sign_always = false;  // "E+" rather than "E-"
  int exponent_digits = 0;            // the zeros after the mark
};

SectionShape Scan(std::string_view s) {
  SectionShape shape;
  bool after_point = false;
  int first_zero_int = -1;  // index among the integer placeholders
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (IsQuote(c)) {
      i = LiteralEnd(s, i);
    } else if (c == '0' || c == '#') {
      if (after_point) {
        ++shape.frac_places;
        if (c == '0') shape.forced_frac = shape.frac_places;
      } else {
        if (c == '0' && first_zero_int < 0) first_zero_int = shape.int_places;
        ++shape.int_places;
      }
    } else if (c == '.') {
      after_point = true;
    } else if (c == ',') {
      shape.thousands = true;
    } else if (IsExponentMark(s, i)) {
      shape.scientific = true;
      shape.exponent_letter = c;
      shape.exponent_sign_always = s[i + 1] == '+';
      for (std::size_t j = i + 2; j < s.size() && s[j] == '0'; ++j) ++shape.exponent_digits;
      break;
    }
  }
  if (first_zero_int >= 0) shape.forced_int = shape.int_places - first_zero_int;
  return shape;
}

// Writes the section for the magnitude d; the caller adds any sign.
std::string ApplySection(std::string_view s, const SectionShape& shape, Decimal d, const FormatSettings& fs) {
  std::string int_str, frac_str, exponent_text;
  if (shape.scientific) {
    int places = std::max(shape.int_places, 1);
    RoundTo(d, places + shape.frac_places);
    int exponent = d.IsZero() ? 0 : d.exponent - places;
    Decimal m = d;
    m.exponent = d.IsZero() ? 0 : places;
    int_str = IntegerDigits(m);
    frac_str = FractionDigits(m);
    exponent_text =
        shape.exponent_letter + ExponentText(exponent, shape.exponent_sign_always, shape.exponent_digits);
  } else {
    RoundToDecimals(d, shape.frac_places);
    int_str = IntegerDigits(d);
    frac_str = FractionDigits(d);
  }
  if (static_cast<int>(int_str.size()) < shape.forced_int) {
    int_str.insert(0, shape.forced_int - int_str.size(), '0');
  }
  frac_str.resize(std::max<std::size_t>(frac_str.size(), shape.forced_frac), '0');
  while (static_cast<int>(frac_str.size()) > shape.forced_frac && frac_str.back() == '0') frac_str.pop_back();

  std::string out;
  const int n = static_cast<int>(int_str.size());
  bool int_written = false;
  int int_index = 0, frac_index = 0;
  bool after_point = false;
  auto write_int_digit = [&](int i) {
    out += int_str[i];
    int left = n - 1 - i;
    if (shape.thousands && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
  };
  auto write_leading = [&](int upto) {  // digits 0..upto
    for (int i = 0; i <= upto && i < n; ++i) write_int_digit(i);
    int_written = true;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (IsQuote(c)) {
      std::size_t close = LiteralEnd(s, i);
      out += s.substr(i + 1, close - i - 1);
      i = close;
    } else if (c == '0' || c == '#') {
      if (!after_point) {
        int j = n - shape.int_places + int_index;
        if (!int_written) {
          write_leading(j);
        } else if (j >= 0) {
          write_int_digit(j);
        }
        ++int_index;
      } else {
        if (!int_written) write_leading(n - 1);
        if (frac_index < static_cast<int>(frac_str.size())) out += frac_str[frac_index];
        ++frac_index;
      }
    } else if (c == '.') {
      if (!after_point) {
        if (!int_written) write_leading(n - 1);
        after_point = true;
        if (!frac_str.empty()) out += fs.DecimalSeparator;
      }
    } else if (c == ',') {
      // marks thousands separators only
    } else if (IsExponentMark(s, i)) {
      if (!int_written) write_leading(n - 1);
      out += exponent_text;
      i += 1;
      while (i + 1 < s.size() && s[i + 1] == '0') ++i;
    } else {
      out += c;
    }
  }
  if (!int_written) {
    std::string rest;
    rest.swap(out);
    write_leading(n - 1);
    out += rest;
  }
  return out;
}

std::string FormatDecimal(std::string_view mask, const Decimal& value, const FormatSettings& fs) {
  std::vector<std::string_view> sections = SplitSections(mask);
  if (sections[0].empty()) return WriteGeneral(value, 15, 0, fs);
  auto section_for = [&](std::size_t index) {
    return index < sections.size() && !sections[index].empty() ? sections[index] : sections[0];
  };
  std::size_t index = value.IsZero() ? 2 : (value.negative ? 1 : 0);
  std::string_view s = section_for(index);
  SectionShape shape = Scan(s);
  Decimal magnitude = value;
  magnitude.negative = false;
  Decimal rounded = magnitude;
  if (shape.scientific) {
    RoundTo(rounded, std::max(shape.int_places, 1) + shape.frac_places);
  } else {
    RoundToDecimals(rounded, shape.frac_places);
  }
  if (rounded.IsZero() && index != 2) {
    index = 2;
    s = section_for(index);
    shape = Scan(s);
  }
  std::string body = ApplySection(s, shape, magnitude, fs);
  bool minus = index == 1 && s.data() == sections[0].data();
  return minus ? "-" + body : body;
}

// --- Reading ----------------------------------------------------------------------------

bool IsBlank(char c) { return c == ' '; }

[[noreturn]] void ThrowFormat(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

}  // namespace

// --- Writing numbers --------------------------------------------------------------------

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string FloatToStr(double value, const FormatSettings& fs) {
  return FloatToStrF(value, FloatFormat::General, 15, 0, fs);
}

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs) {
  if (!std::isfinite(value)) return Special(value);
  return WriteStyled(ToDecimal(value), format, precision, digits, fs);
}

std::string FormatFloat(std::string_view mask, double value, const FormatSettings& fs) {
  if (!std::isfinite(value)) return Special(value);
  return FormatDecimal(mask, ToDecimal(value), fs);
}

std::string FormatCurr(std::string_view mask, Currency value, const FormatSettings& fs) {
  return FormatDecimal(mask, ToDecimal(value), fs);
}

std::string CurrToStr(Currency value, const FormatSettings& fs) {
  return WriteGeneral(ToDecimal(value), 19, 0, fs);
}

std::string Format(std::string_view format, std::initializer_list<Variant> args, const FormatSettings& fs) {
  std::string out;
  std::size_t next = 0;
  const Variant* argv = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    std::size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      continue;
    }
    auto read_number = [&](int& n) {
      bool any = false;
      n = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        n = n * 10 + (format[i++] - '0');
        any = true;
        if (n > 1000000) ThrowFormat(format);
      }
      return any;
    };
    int number = 0;
    bool left = false;
    int width = -1, precision = -1;
    std::size_t mark = i;
    if (read_number(number) && i < format.size() && format[i] == ':') {
      next = static_cast<std::size_t>(number);
      ++i;
    } else {
      i = mark;
    }
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    if (read_number(number)) width = number;
    if (i < format.size() && format[i] == '.') {
      ++i;
      if (!read_number(precision)) ThrowFormat(format);
    }
    if (i >= format.size() || next >= args.size()) ThrowFormat(format.substr(start));
    const Variant& arg = argv[next++];
    char type = static_cast<char>(format[i] >= 'A' && format[i] <= 'Z' ? format[i] - 'A' + 'a' : format[i]);
    std::string text;
    switch (type) {
      case 'd':
      case 'u': {
        if (!arg.IsIntegral()) ThrowFormat(format.substr(start, i + 1 - start));
        std::int64_t v = arg.AsInt64();
        if (type == 'u' && v < 0) v = static_cast<std::int64_t>(static_cast<std::uint32_t>(v));
        std::string digits = std::to_string(v < 0 ? -v : v);
        if (precision > static_cast<int>(digits.size())) digits.insert(0, precision - digits.size(), '0');
        text = (v < 0 ? "-" : "") + digits;
        break;
      }
      case 'x': {
        if (!arg.IsIntegral()) ThrowFormat(format.substr(start, i + 1 - start));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(arg.AsInt64()));
        text = buf;
        if (precision > static_cast<int>(text.size())) text.insert(0, precision - text.size(), '0');
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        if (!arg.IsNumeric() && arg.Type() != varDate) ThrowFormat(format.substr(start, i + 1 - start));
        double v = arg.AsDouble(fs);
        switch (type) {
          case 'e':
            text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3, fs);
            break;
          case 'f':
            text = FloatToStrF(v, ffFixed, 15, precision < 0 ? 2 : precision, fs);
            break;
          case 'g':
            text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3, fs);
            break;
          case 'n':
            text = FloatToStrF(v, ffNumber, 15, precision < 0 ? 2 : precision, fs);
            break;
          default:
            text = FloatToStrF(v, ffCurrency, 15, precision < 0 ? fs.CurrencyDecimals : precision, fs);
            break;
        }
        break;
      }
      case 's':
        text = arg.AsString(fs);
        if (precision >= 0 && static_cast<std::size_t>(precision) < text.size()) text.resize(precision);
        break;
      default:
        ThrowFormat(format.substr(start, i + 1 - start));
    }
    if (width > static_cast<int>(text.size())) {
      std::string pad(width - text.size(), ' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

// --- Reading numbers --------------------------------------------------------------------

bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& fs) {
  std::size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  std::string normal;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal += '-';
    ++i;
  }
  bool digits = false;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    normal += text[i++];
    digits = true;
  }
  if (i < n && text[i] == fs.DecimalSeparator) {
    normal += '.';
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      normal += text[i++];
      digits = true;
    }
  }
  if (!digits) return false;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    normal += 'e';
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    bool exp_digits = false;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      normal += text[i++];
      exp_digits = true;
    }
    if (!exp_digits) return false;
  }
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) return false;
  double result;
  auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), result);
  if (ec != std::errc() || end != normal.data() + normal.size()) return false;
  value = result;
  return true;
}

double StrToFloat(std::string_view text, const FormatSettings& fs) {
  double v;
  if (!TryStrToFloat(text, v, fs)) {
    throw EConvertError(FormatRes(ResString::InvalidFloat, {text}));
  }
  return v;
}

double StrToFloatDef(std::string_view text, double default_value, const FormatSettings& fs) {
  double v;
  return TryStrToFloat(text, v, fs) ? v : default_value;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) {
  std::size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < n && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= n) return false;
  unsigned long long magnitude;
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + n, magnitude, base);
  if (ec != std::errc() || end != text.data() + n) return false;
  constexpr unsigned long long kMax =
      static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    if (magnitude > kMax + 1) return false;
    value = magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
  } else {
    if (magnitude > kMax) return false;
    value = static_cast<std::int64_t>(magnitude);
  }
  return true;
}

bool TryStrToInt(std::string_view text, int& value) {
  std::int64_t v;
  if (!TryStrToInt64(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view text) {
  int v;
  if (!TryStrToInt(text, v)) throw EConvertError(FormatRes(ResString::InvalidInteger, {text}));
  return v;
}

int StrToIntDef(std::string_view text, int default_value) {
  int v;
  return TryStrToInt(text, v) ? v : default_value;
}

std::int64_t StrToInt64(std::string_view text) {
  std::int64_t v;
  if (!TryStrToInt64(text, v))
    throw EConvertError(FormatRes(ResString::InvalidInteger, {text}));
  return v;
}

std::int64_t StrToInt64Def(std::string_view text, std::int64_t default_value) {
  std::int64_t v;
  return TryStrToInt64(text, v) ? v : default_value;
}

// --- Booleans ---------------------------------------------------------------------------

std::string BoolToStr(bool value, bool use_bool_strs) {
  if (use_bool_strs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

bool TryStrToBool(std::string_view text, bool& value, const FormatSettings& fs) {
  if (SameText(text, "True")) {
    value = true;
    return true;
  }
  if (SameText(text, "False")) {
    value = false;
    return true;
  }
  double number;
  if (!TryStrToFloat(text, number, fs)) return false;
  value = number != 0;
  return true;
}

bool StrToBool(std::string_view text, const FormatSettings& fs) {
  bool v;
  if (!TryStrToBool(text, v, fs))
    throw EConvertError(FormatRes(ResString::InvalidBoolean, {text}));
  return v;
}

bool StrToBoolDef(std::string_view text, bool default_value, const FormatSettings& fs) {
  bool v;
  return TryStrToBool(text, v, fs) ? v : default_value;
}

}  // namespace orv::rtl
