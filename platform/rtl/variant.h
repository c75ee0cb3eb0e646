#pragma once
// Variant: a value of one of the kinds the system passes between screens and the data
// layer, converted on demand by the class library's rules. A plain value type.
//
// Empty (nothing assigned) and Null (no value, as a database Null) are distinct kinds.
// Reading a Null as a number, Boolean, date or text throws EVariantTypeCastError; Empty
// reads as 0, false, day 0 and "". VarToStr reads a Null as "".

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/currency.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/types.h"

namespace orv::rtl {

enum VarType {
  varEmpty,
  varNull,
  varSmallInt,  // int16
  varInteger,   // int32
  varSingle,    // float
  varDouble,
  varCurrency,
  varDate,  // TDateTime
  varBoolean,
  varShortInt,  // int8
  varByte,      // uint8
  varWord,      // uint16
  varLongWord,  // uint32
  varInt64,
  varString,  // UTF-8
};

// Display name of a kind, as the conversion errors use it ("Null", "Double", "String", ...).
const char* VarTypeName(VarType type);

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(bool v) : type_(varBoolean), i_(v ? 1 : 0) {}
  Variant(int v) : type_(varInteger), i_(v) {}
  Variant(long v) : type_(varInt64), i_(v) {}
  Variant(long long v) : type_(varInt64), i_(v) {}
  Variant(double v) : type_(varDouble), d_(v) {}
  Variant(float v) : type_(varSingle), d_(v) {}
  Variant(Currency v) : type_(varCurrency), i_(v.scaled) {}
  Variant(std::string v) : type_(varString), s_(std::move(v)) {}
  Variant(std::string_view v) : type_(varString), s_(v) {}
  Variant(const char* v) : type_(varString), s_(v) {}

  static Variant Null() { return Variant(varNull); }
  static Variant FromDateTime(TDateTime v) {
    Variant r(varDate);
    r.d_ = v;
    return r;
  }
  static Variant FromSmallInt(std::int16_t v) { return Integral(varSmallInt, v); }
  static Variant FromShortInt(std::int8_t v) { return Integral(varShortInt, v); }
  static Variant FromByte(std::uint8_t v) { return Integral(varByte, v); }
  static Variant FromWord(std::uint16_t v) { return Integral(varWord, v); }
  static Variant FromLongWord(std::uint32_t v) { return Integral(varLongWord, v); }

  VarType Type() const { return type_; }
  bool IsNull() const { return type_ == varNull; }
  bool IsEmpty() const { return type_ == varEmpty; }
  // Any integer kind, Single, Double or Currency (not Boolean, not Date).
  bool IsNumeric() const;
  bool IsIntegral() const;
  bool IsFloat() const { return type_ == varSingle || type_ == varDouble || type_ == varCurrency; }
  bool IsStr() const { return type_ == varString; }

  // Conversions. Numbers from text are read with the settings' decimal separator; text that
  // is no number throws EVariantTypeCastError. True reads as -1, false as 0; a number reads
  // as true when not 0; a text as StrToBool. A float read as an integer is rounded to the
  // nearest, a tie to even. A date reads as its day number. Out of the target's range
  // throws EVariantTypeCastError.
  bool AsBoolean() const;
  int AsInteger() const;
  std::int64_t AsInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  // Integers as IntToStr, floats as FloatToStr, currency as CurrToStr, dates as
  // DateTimeToStr, Booleans "True"/"False".
  std::string AsString() const { return AsString(ProcessFormatSettings()); }
  std::string AsString(const FormatSettings& fs) const;
  double AsDouble(const FormatSettings& fs) const;
  TDateTime AsDateTime(const FormatSettings& fs) const;

  // The stored text of a String variant without conversion; empty for other kinds.
  const std::string& StringRef() const { return s_; }

  // The class library's variant comparison. Null equals only Null and sorts before every
  // other value; Empty is 0 against a number and "" against a text. Two texts compare
  // case-sensitively by bytes; a text against a number, date or Boolean is converted to
  // the other's kind first (throwing EVariantTypeCastError when it does not convert).
  // Everything else compares by number.
  friend bool operator==(const Variant& a, const Variant& b);
  friend std::partial_ordering operator<=>(const Variant& a, const Variant& b);

 private:
  explicit Variant(VarType t) : type_(t) {}
  static Variant Integral(VarType t, std::int64_t v) {
    Variant r(t);
    r.i_ = v;
    return r;
  }

  VarType type_ = varEmpty;
  std::int64_t i_ = 0;  // integer kinds, Boolean (0/1), Currency (ten-thousandths)
  double d_ = 0;        // Single, Double, Date
  std::string s_;       // String
};

inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsNullOrEmpty(const Variant& v) { return v.IsNull() || v.IsEmpty(); }
inline bool VarIsNumeric(const Variant& v) { return v.IsNumeric(); }
inline bool VarIsStr(const Variant& v) { return v.IsStr(); }
inline VarType VarTypeOf(const Variant& v) { return v.Type(); }

// The text of a variant; "" for Null and Empty.
std::string VarToStr(const Variant& v, const FormatSettings& fs = ProcessFormatSettings());
// The text of a variant; the default for Null and Empty.
std::string VarToStrDef(const Variant& v, std::string_view default_value,
                        const FormatSettings& fs = ProcessFormatSettings());
// The date of a variant; Null throws EVariantTypeCastError.
TDateTime VarToDateTime(const Variant& v, const FormatSettings& fs = ProcessFormatSettings());
// The variant converted to the given kind (Null and Empty stay as they are only when asked
// for; Null to any other kind throws).
Variant VarAsType(const Variant& v, VarType type, const FormatSettings& fs = ProcessFormatSettings());

}  // namespace orv::rtl
