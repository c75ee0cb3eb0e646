#include "platform/rtl/variant.h"

#include <cmath>
#include <limits>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/rounding.h"

namespace orv::rtl {
namespace {

[[noreturn]] void CastError(VarType from, VarType to) {
  throw EVariantTypeCastError(std::string("Could not convert variant of type (") + VarTypeName(from) +
                              ") into type (" + VarTypeName(to) + ")");
}

std::int64_t RoundChecked(double v, VarType from, VarType to) {
  if (!std::isfinite(v) || std::fabs(v) >= 9.2233720368547758e18) CastError(from, to);
  return Round(v);
}

}  // namespace

const char* VarTypeName(VarType type) {
  switch (type) {
    case varEmpty:
      return "Empty";
    case varNull:
      return "Null";
    case varSmallInt:
      return "SmallInt";
    case varInteger:
      return "Integer";
    case varSingle:
      return "Single";
    case varDouble:
      return "Double";
    case varCurrency:
      return "Currency";
    case varDate:
      return "Date";
    case varBoolean:
      return "Boolean";
    case varShortInt:
      return "ShortInt";
    case varByte:
      return "Byte";
    case varWord:
      return "Word";
    case varLongWord:
      return "LongWord";
    case varInt64:
      return "Int64";
    case varString:
      return "String";
  }
  return "Unknown";
}

bool Variant::IsIntegral() const {
  switch (type_) {
    case varSmallInt:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

bool Variant::IsNumeric() const { return IsIntegral() || IsFloat(); }

bool Variant::AsBoolean() const {
  switch (type_) {
    case varEmpty:
      return false;
    case varNull:
      CastError(type_, varBoolean);
    case varBoolean:
      return i_ != 0;
    case varString: {
      bool b;
      if (!TryStrToBool(s_, b)) CastError(type_, varBoolean);
      return b;
    }
    case varCurrency:
      return i_ != 0;
    case varSingle:
    case varDouble:
    case varDate:
      return d_ != 0;
    default:
      return i_ != 0;
  }
}

std::int64_t Variant::AsInt64() const {
  switch (type_) {
    case varEmpty:
      return 0;
    case varNull:
      CastError(type_, varInt64);
    case varBoolean:
      return i_ != 0 ? -1 : 0;
    case varCurrency:
      return RoundChecked(static_cast<double>(i_) / 10000.0, type_, varInt64);
    case varSingle:
    case varDouble:
    case varDate:
      return RoundChecked(d_, type_, varInt64);
    case varString: {
      std::int64_t v;
      if (TryStrToInt64(s_, v)) return v;
      double d;
      if (!TryStrToFloat(s_, d)) CastError(type_, varInt64);
      return RoundChecked(d, type_, varInt64);
    }
    default:
      return i_;
  }
}

int Variant::AsInteger() const {
  std::int64_t v;
  try {
    v = AsInt64();
  } catch (const EVariantTypeCastError&) {
    CastError(type_, varInteger);
  }
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    CastError(type_, varInteger);
  }
  return static_cast<int>(v);
}

double Variant::AsDouble(const FormatSettings& fs) const {
  switch (type_) {
    case varEmpty:
      return 0;
    case varNull:
      CastError(type_, varDouble);
    case varBoolean:
      return i_ != 0 ? -1 : 0;
    case varCurrency:
      return static_cast<double>(i_) / 10000.0;
    case varSingle:
    case varDouble:
    case varDate:
      return d_;
    case varString: {
      double d;
      if (!TryStrToFloat(s_, d, fs)) CastError(type_, varDouble);
      return d;
    }
    default:
      return static_cast<double>(i_);
  }
}

double Variant::AsDouble() const { return AsDouble(ProcessFormatSettings()); }

Currency Variant::AsCurrency() const {
  if (type_ == varCurrency) return Currency::FromScaled(i_);
  if (IsIntegral()) return Currency::FromScaled(i_ * 10000);
  double d;
  try {
    d = AsDouble();
  } catch (const EVariantTypeCastError&) {
    CastError(type_, varCurrency);
  }
  try {
    return Currency::FromDouble(d);
  } catch (const EConvertError&) {
    CastError(type_, varCurrency);
  }
}

TDateTime Variant::AsDateTime(const FormatSettings& fs) const {
  switch (type_) {
    case varNull:
      CastError(type_, varDate);
    case varString: {
      TDateTime t;
      if (TryStrToDateTime(s_, t, fs)) return t;
      double d;
      if (TryStrToFloat(s_, d, fs)) return d;
      CastError(type_, varDate);
    }
    default:
      return AsDouble(fs);
  }
}

TDateTime Variant::AsDateTime() const { return AsDateTime(ProcessFormatSettings()); }

std::string Variant::AsString(const FormatSettings& fs) const {
  switch (type_) {
    case varEmpty:
      return "";
    case varNull:
      CastError(type_, varString);
    case varBoolean:
      return i_ != 0 ? "True" : "False";
    case varCurrency:
      return CurrToStr(Currency::FromScaled(i_), fs);
    case varSingle:
      return FloatToStrF(d_, ffGeneral, 7, 0, fs);
    case varDouble:
      return FloatToStr(d_, fs);
    case varDate:
      return DateTimeToStr(d_, fs);
    case varString:
      return s_;
    default:
      return IntToStr(i_);
  }
}

namespace {

template <typename T>
std::partial_ordering Order(T a, T b) {
  return a <=> b;
}

std::partial_ordering Compare(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) {
    if (a.IsNull() && b.IsNull()) return std::partial_ordering::equivalent;
    return a.IsNull() ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  bool a_text = a.IsStr() || a.IsEmpty();
  bool b_text = b.IsStr() || b.IsEmpty();
  if (a_text && b_text) {
    int c = a.StringRef().compare(b.StringRef());
    return c < 0 ? std::partial_ordering::less
                 : (c > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent);
  }
  if (a.Type() == varBoolean || b.Type() == varBoolean) {
    if (a.Type() == b.Type() || a.IsStr() || b.IsStr()) return Order(a.AsBoolean(), b.AsBoolean());
  }
  if (a.Type() == varDate && b.IsStr()) return Order(a.AsDateTime(), b.AsDateTime());
  if (b.Type() == varDate && a.IsStr()) return Order(a.AsDateTime(), b.AsDateTime());
  bool a_whole = a.IsIntegral() || a.IsEmpty();
  bool b_whole = b.IsIntegral() || b.IsEmpty();
  if (a_whole && b_whole) return Order(a.AsInt64(), b.AsInt64());
  if (a.Type() == varCurrency && b.Type() == varCurrency) {
    return Order(a.AsCurrency().scaled, b.AsCurrency().scaled);
  }
  return Order(a.AsDouble(), b.AsDouble());
}

}  // namespace

bool operator==(const Variant& a, const Variant& b) { return Compare(a, b) == 0; }

std::partial_ordering operator<=>(const Variant& a, const Variant& b) { return Compare(a, b); }

std::string VarToStr(const Variant& v, const FormatSettings& fs) { return VarToStrDef(v, "", fs); }

std::string VarToStrDef(const Variant& v, std::string_view default_value, const FormatSettings& fs) {
  if (v.IsNull() || v.IsEmpty()) return std::string(default_value);
  return v.AsString(fs);
}

TDateTime VarToDateTime(const Variant& v, const FormatSettings& fs) { return v.AsDateTime(fs); }

Variant VarAsType(const Variant& v, VarType type, const FormatSettings& fs) {
  if (v.Type() == type) return v;
  if (type == varEmpty) return Variant();
  if (type == varNull) return Variant::Null();
  if (v.IsNull()) CastError(v.Type(), type);
  auto ranged = [&](std::int64_t lo, std::int64_t hi) {
    std::int64_t i = v.AsInt64();
    if (i < lo || i > hi) CastError(v.Type(), type);
    return i;
  };
  switch (type) {
    case varSmallInt:
      return Variant::FromSmallInt(static_cast<std::int16_t>(ranged(-32768, 32767)));
    case varInteger:
      return Variant(v.AsInteger());
    case varSingle:
      return Variant(static_cast<float>(v.AsDouble(fs)));
    case varDouble:
      return Variant(v.AsDouble(fs));
    case varCurrency:
      return Variant(v.AsCurrency());
    case varDate:
      return Variant::FromDateTime(v.AsDateTime(fs));
    case varBoolean:
      return Variant(v.AsBoolean());
    case varShortInt:
      return Variant::FromShortInt(static_cast<std::int8_t>(ranged(-128, 127)));
    case varByte:
      return Variant::FromByte(static_cast<std::uint8_t>(ranged(0, 255)));
    case varWord:
      return Variant::FromWord(static_cast<std::uint16_t>(ranged(0, 65535)));
    case varLongWord:
      return Variant::FromLongWord(static_cast<std::uint32_t>(ranged(0, 4294967295LL)));
    case varInt64:
      return Variant(static_cast<long long>(v.AsInt64()));
    case varString:
      return Variant(v.AsString(fs));
    default:
      CastError(v.Type(), type);
  }
}

}  // namespace orv::rtl
