// Oracle's number format models: TO_CHAR(number, fmt) and TO_NUMBER(text, fmt).

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/db/oracle_format.h"
#include "platform/db/oracle_number.h"
#include "platform/db/value.h"

namespace orv::db {
namespace {

const char kBadModel[] = "ORA-01481: invalid number format model";
const char kInvalidNumber[] = "ORA-01722: invalid number";

char Up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsNoCase(std::string_view s, std::size_t at, std::string_view p) {
  if (s.size() - at < p.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (Up(s[at + i]) != p[i]) return false;
  return true;
}

enum class Sign { Default, Leading, Trailing, Mi, Pr };

// A parsed number model. int_items holds '9', '0' and group characters left of the point.
struct Model {
  bool fm = false;
  bool blank_zero = false;
  bool scientific = false;  // EEEE: d.ddE+dd
  bool text_minimum = false;  // TM: the shortest text
  Sign sign = Sign::Default;
  bool dollar = false;
  bool currency = false;
  std::string int_items;  // '9', '0', or 'g' for a group separator
  std::vector<char> groups;
  bool has_point = false;
  char point = '.';
  std::string frac_items;  // '9' and '0'

  int int_digits() const {
    int n = 0;
    for (char c : int_items) n += c != 'g';
    return n;
  }
  // The width TO_CHAR pads to without FM, and the number of '#' on overflow.
  int width() const {
    int w = static_cast<int>(int_items.size() + frac_items.size()) + (has_point ? 1 : 0) + (scientific ? 4 : 0);
    w += sign == Sign::Pr ? 2 : 1;
    if (dollar) w += 1;
    if (currency) w += 10;  // Oracle reserves ten places for the currency symbol
    return w;
  }
};

bool ParseModel(std::string_view fmt, const NumberSymbols& sym, Model& m) {
  std::size_t i = 0;
  bool any_digit = false;
  while (i < fmt.size()) {
    const char c = Up(fmt[i]);
    const bool last = i + 1 == fmt.size();
    if (StartsNoCase(fmt, i, "FM")) {
      m.fm = true;
      i += 2;
    } else if (StartsNoCase(fmt, i, "TM")) {
      i += 2;
      if (i < fmt.size() && fmt[i] == '9') ++i;
      if (i != fmt.size() || any_digit) return false;
      m.text_minimum = true;
    } else if (StartsNoCase(fmt, i, "MI") || StartsNoCase(fmt, i, "PR")) {
      if (i + 2 != fmt.size() || m.sign != Sign::Default) return false;
      m.sign = c == 'M' ? Sign::Mi : Sign::Pr;
      i += 2;
    } else if (c == 'S') {
      if (m.sign != Sign::Default) return false;
      if (!any_digit && !last) m.sign = Sign::Leading;
      else if (last && any_digit) m.sign = Sign::Trailing;
      else return false;
      ++i;
    } else if (StartsNoCase(fmt, i, "EEEE")) {
      // After the digits, before a trailing sign only; no group separators.
      if (!any_digit || m.scientific || !m.groups.empty()) return false;
      m.scientific = true;
      i += 4;
    } else if (m.scientific && c != 'S' && !StartsNoCase(fmt, i, "MI") && !StartsNoCase(fmt, i, "PR")) {
      return false;
    } else if (c == 'B') {
      m.blank_zero = true;
      ++i;
    } else if (c == '$' || c == 'L') {
      if ((c == '$' ? m.dollar : m.currency)) return false;
      (c == '$' ? m.dollar : m.currency) = true;
      ++i;
    } else if (c == '9' || c == '0') {
      (m.has_point ? m.frac_items : m.int_items) += c;
      any_digit = true;
      ++i;
    } else if (c == ',' || c == 'G') {
      if (m.has_point || !any_digit) return false;
      m.int_items += 'g';
      m.groups.push_back(c == 'G' ? sym.group : ',');
      ++i;
    } else if (c == '.' || c == 'D') {
      if (m.has_point) return false;
      m.has_point = true;
      m.point = c == 'D' ? sym.decimal : '.';
      ++i;
    } else {
      return false;  // V, RN, X, C, U and anything else: not used by the system
    }
  }
  return any_digit || m.text_minimum || m.has_point;
}

std::string Pad(std::string s, int width) {
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

// The body with the model's sign, padded to the model's width without FM.
std::string Signed(const std::string& body, bool negative, const Model& m) {
  std::string s;
  switch (m.sign) {
    case Sign::Default: s = (negative ? "-" : "") + body; break;
    case Sign::Leading: s = (negative ? "-" : "+") + body; break;
    case Sign::Trailing: s = body + (negative ? "-" : "+"); break;
    case Sign::Mi: s = body + (negative ? "-" : m.fm ? "" : " "); break;
    case Sign::Pr: s = negative ? "<" + body + ">" : m.fm ? body : body + " "; break;
  }
  return m.fm ? s : Pad(s, m.width());
}

// EEEE: one digit before the point, the model's decimals rounded half away from zero, then
// the exponent with its sign and at least two digits (TO_CHAR(1234, '9.99EEEE') is
// " 1.23E+03"); the model's other integer places stay blank.
FormatResult FormatScientific(double v, const Model& m, const NumberSymbols& sym) {
  const int frac = static_cast<int>(m.frac_items.size());
  std::string digits(static_cast<std::size_t>(frac + 1), '0');
  int exponent = 0;
  if (v != 0) {
    DecimalView d = ToDecimal(std::fabs(v));
    exponent = d.exponent - 1;
    const double mantissa = RoundHalfAway(FromDecimal({false, d.digits, 1}), frac);
    d = ToDecimal(mantissa);
    if (d.exponent > 1) ++exponent;  // 9.996 rounds to 10.00: one place up
    for (std::size_t k = 0; k < d.digits.size() && k < digits.size(); ++k) digits[k] = d.digits[k];
  }
  std::string body(m.dollar ? "$" : "");
  if (m.currency) body += sym.currency;
  body += digits[0];
  if (m.has_point) body += m.point + digits.substr(1);
  const std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
  body += std::string("E") + (exponent < 0 ? "-" : "+") + (e.size() < 2 ? "0" : "") + e;
  FormatResult r;
  r.text = Signed(body, v < 0, m);
  return r;
}

}  // namespace

bool IsNumberFormat(std::string_view fmt) {
  bool quoted = false;
  std::string bare;
  for (char c : fmt) {
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '9' || c == '0')) return true;
    else if (!quoted && c != ' ') bare += Up(c);
  }
  if (bare.rfind("FM", 0) == 0) bare.erase(0, 2);
  return bare == "TM" || bare == "TM9";
}

FormatResult FormatNumber(double v, std::string_view fmt, const NumberSymbols& sym) {
  FormatResult r;
  Model m;
  if (!ParseModel(fmt, sym, m)) {
    r.error = kBadModel;
    return r;
  }
  if (!std::isfinite(v)) {
    r.error = "ORA-01426: numeric overflow";
    return r;
  }
  if (m.text_minimum) {
    r.text = NumberToText(v, sym.decimal);
    return r;
  }
  const int frac = static_cast<int>(m.frac_items.size());
  if (m.scientific) return FormatScientific(v, m, sym);
  const double rounded = RoundHalfAway(std::fabs(v), frac);
  const DecimalView d = ToDecimal(rounded);
  std::string int_digits, frac_digits;
  for (int k = 0; k < d.exponent; ++k)
    int_digits += k < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(k)] : '0';
  for (int k = 0; k < frac; ++k) {
    const int idx = d.exponent + k;
    frac_digits += idx >= 0 && idx < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(idx)] : '0';
  }
  const int width = m.width();
  const int positions = m.int_digits();
  if (static_cast<int>(int_digits.size()) > positions) {
    r.text.assign(static_cast<std::size_t>(width), '#');
    return r;
  }
  if (rounded == 0 && m.blank_zero) {
    if (!m.fm) r.text.assign(static_cast<std::size_t>(width), ' ');
    return r;
  }
  // The first '0' forces zeros from there to the point; a zero value without a fraction in the
  // model still shows one 0 (TO_CHAR(0, '9999') is "    0", TO_CHAR(0.3, '99.99') is "   .30").
  int first_zero = positions;
  {
    int k = 0;
    for (char c : m.int_items) {
      if (c == 'g') continue;
      if (c == '0') {
        first_zero = k;
        break;
      }
      ++k;
    }
  }
  // B leaves a zero integer part blank, whatever zeros the model has.
  if (m.blank_zero && int_digits.empty()) first_zero = positions;
  if (int_digits.empty() && first_zero == positions && frac == 0 && positions > 0) int_digits = "0";
  const int lead = positions - static_cast<int>(int_digits.size());
  std::string body;
  if (m.dollar) body += '$';
  if (m.currency) body += sym.currency;
  {
    int k = 0;
    std::size_t g = 0;
    bool printed = false;
    for (char c : m.int_items) {
      if (c == 'g') {
        if (printed) body += m.groups[g];
        ++g;
        continue;
      }
      if (k >= lead) body += int_digits[static_cast<std::size_t>(k - lead)], printed = true;
      else if (k >= first_zero) body += '0', printed = true;
      ++k;
    }
  }
  if (m.has_point) {
    if (m.fm) {
      // FM drops trailing zeros that stand in 9 places after the last 0 of the model.
      const std::size_t last_zero = m.frac_items.rfind('0');
      const std::size_t keep = last_zero == std::string::npos ? 0 : last_zero + 1;
      while (frac_digits.size() > keep && frac_digits.back() == '0') frac_digits.pop_back();
    }
    body += m.point;
    body += frac_digits;
  }
  // Oracle keeps the sign of a negative value that rounds to zero ("-.00").
  r.text = Signed(body, v < 0, m);
  return r;
}

ParseResult ParseNumber(std::string_view text, std::string_view fmt, const NumberSymbols& sym) {
  ParseResult r;
  Model m;
  if (!ParseModel(fmt, sym, m)) {
    r.error = kBadModel;
    return r;
  }
  auto fail = [&] {
    r.error = kInvalidNumber;
    return r;
  };
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (m.text_minimum) {
    const auto v = ParseOracleNumber(text, sym.decimal);
    if (!v) return fail();
    r.value = *v;
    return r;
  }
  bool negative = false;
  if (m.sign == Sign::Pr && text.size() >= 2 && text.front() == '<' && text.back() == '>') {
    negative = true;
    text = text.substr(1, text.size() - 2);
  } else if (m.sign == Sign::Mi || m.sign == Sign::Trailing) {
    if (!text.empty() && (text.back() == '-' || (m.sign == Sign::Trailing && text.back() == '+'))) {
      negative = text.back() == '-';
      text.remove_suffix(1);
    } else if (m.sign == Sign::Trailing) {
      return fail();
    }
  } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    if (m.sign == Sign::Pr) return fail();
    negative = text.front() == '-';
    text.remove_prefix(1);
  } else if (m.sign == Sign::Leading) {
    return fail();
  }
  if (m.dollar && !text.empty() && text.front() == '$') text.remove_prefix(1);
  if (m.currency && !sym.currency.empty() && text.substr(0, sym.currency.size()) == sym.currency)
    text.remove_prefix(sym.currency.size());
  std::string exponent;
  if (m.scientific) {
    // d.ddE+dd: the exponent a sign and digits.
    const std::size_t e = text.find_first_of("Ee");
    if (e == std::string_view::npos || e + 2 > text.size()) return fail();
    exponent = std::string(text.substr(e + 1));
    if (exponent[0] != '+' && exponent[0] != '-') return fail();
    if (exponent.find_first_not_of("0123456789", 1) != std::string::npos) return fail();
    text = text.substr(0, e);
  }
  std::string digits;
  int int_count = 0, frac_count = 0;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
      (point ? frac_count : int_count) += 1;
    } else if (!point && m.has_point && c == m.point) {
      point = true;
      digits += '.';
    } else if (!point && !m.groups.empty() &&
               std::find(m.groups.begin(), m.groups.end(), c) != m.groups.end()) {
      continue;
    } else {
      return fail();
    }
  }
  if (int_count + frac_count == 0 || int_count > m.int_digits() ||
      frac_count > static_cast<int>(m.frac_items.size()))
    return fail();
  const auto v = ParseOracleNumber(digits + (exponent.empty() ? "" : "e" + exponent), '.');
  if (!v) return fail();
  r.value = negative ? -*v : *v;
  return r;
}

void ApplyNlsParams(std::string_view params, NumberSymbols& symbols) {
  auto value_after = [&](std::string_view key) -> std::string {
    std::string upper;
    for (char c : params) upper += Up(c);
    const std::size_t at = upper.find(key);
    if (at == std::string::npos) return {};
    std::size_t i = at + key.size();
    while (i < params.size() && (params[i] == ' ' || params[i] == '=')) ++i;
    if (i < params.size() && (params[i] == '\'' || params[i] == '"')) {
      const char q = params[i];
      const std::size_t end = params.find(q, i + 1);
      return std::string(params.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
    }
    std::size_t end = i;
    while (end < params.size() && params[end] != ' ') ++end;
    return std::string(params.substr(i, end - i));
  };
  const std::string numeric = value_after("NLS_NUMERIC_CHARACTERS");
  if (numeric.size() == 2 && numeric[0] != numeric[1]) {
    symbols.decimal = numeric[0];
    symbols.group = numeric[1];
  }
  const std::string currency = value_after("NLS_CURRENCY");
  if (!currency.empty()) symbols.currency = currency;
}

}  // namespace orv::db
