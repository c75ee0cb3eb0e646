#include "platform/db/value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/db/dates.h"

namespace orv::db {

std::string NumberToText(double v, char decimal) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "~" : "-~";
  if (v == 0) return "0";
  // to_chars, not printf: the host's locale must not change the decimal separator.
  char buf[64];
  std::string s;
  if (std::fabs(v) < 9.0e15 && v == std::trunc(v)) {
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    return std::string(buf, r.ptr);
  }
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  s.assign(buf, r.ptr);
  // General form may choose an exponent; Oracle writes plain decimals in that range.
  if (s.find('e') != std::string::npos) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 20);
    s.assign(buf, r.ptr);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // Oracle drops the leading zero: 0.5 reads ".5".
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  if (decimal != '.')
    for (char& c : s)
      if (c == '.') c = decimal;
  return s;
}

std::int64_t Value::as_integer() const {
  switch (kind()) {
    case Kind::Integer: return std::get<std::int64_t>(rep_);
    case Kind::Float: return static_cast<std::int64_t>(std::get<double>(rep_));
    case Kind::Date: return static_cast<std::int64_t>(std::get<DateValue>(rep_).days);
    case Kind::Text: return std::strtoll(std::get<std::string>(rep_).c_str(), nullptr, 10);
    default: return 0;
  }
}

double Value::as_double() const {
  switch (kind()) {
    case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(rep_));
    case Kind::Float: return std::get<double>(rep_);
    case Kind::Date: return std::get<DateValue>(rep_).days;
    case Kind::Text: return std::strtod(std::get<std::string>(rep_).c_str(), nullptr);
    default: return 0;
  }
}

double Value::as_date() const { return as_double(); }

std::string Value::as_text() const {
  switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return std::to_string(std::get<std::int64_t>(rep_));
    case Kind::Float: return NumberToText(std::get<double>(rep_));
    case Kind::Text: return std::get<std::string>(rep_);
    case Kind::Date: return DaysToIso(std::get<DateValue>(rep_).days);
    case Kind::Blob: {
      const BlobData& b = std::get<BlobData>(rep_);
      return std::string(b.begin(), b.end());
    }
  }
  return {};
}

std::string CellText(const Value& v) {
  if (v.kind() == Value::Kind::Float) return NumberToText(v.as_double());
  return v.as_text();
}

const BlobData& Value::as_blob() const {
  static const BlobData kEmpty;
  if (kind() == Kind::Blob) return std::get<BlobData>(rep_);
  return kEmpty;
}

}  // namespace orv::db
