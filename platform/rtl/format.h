#pragma once
// Numbers and text: writing and reading numbers in the process's (or the given) format
// settings, format masks, and the small text routines of the class library. The date and
// time routines are in datetime.h, included here so that this header gives the whole set.
//
// Rounding in formatting: the value's decimal expansion (18 significant digits) is rounded
// half away from zero at the last digit shown (1234.5 with no decimals gives "1235", 0.125
// with two gives "0.13"). This is the class library's display rounding; computations round
// through rounding.h instead.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format_settings.h"

namespace orv::rtl {

class Variant;

// --- Writing numbers --------------------------------------------------------------------

std::string IntToStr(std::int64_t value);

// The shortest text of up to 15 significant digits: "1234.5", "0.3" (for 0.1 + 0.2), "-2";
// scientific ("1E20", "1.5E-7") when the value has more than 15 integer digits or is below
// 0.00001; "NAN", "INF", "-INF".
std::string FloatToStr(double value, const FormatSettings& fs = ProcessFormatSettings());

enum class FloatFormat {
  General,   // as FloatToStr with precision significant digits; digits = least exponent digits
  Exponent,  // "-d.dddE+dd": precision significant digits, at least digits exponent digits
  Fixed,     // "-ddd.dd": digits decimals (0 to 18)
  Number,    // as Fixed with thousands separators
  Currency,  // as Number, placed with the currency symbol by CurrencyFormat / NegCurrFormat
};
inline constexpr FloatFormat ffGeneral = FloatFormat::General;
inline constexpr FloatFormat ffExponent = FloatFormat::Exponent;
inline constexpr FloatFormat ffFixed = FloatFormat::Fixed;
inline constexpr FloatFormat ffNumber = FloatFormat::Number;
inline constexpr FloatFormat ffCurrency = FloatFormat::Currency;

// The value rounded to precision significant digits (1 to 18) and written in the style.
// Fixed, Number and Currency switch to Exponent when the value has more integer digits
// than precision. FloatToStrF(1234.5, ffNumber, 15, 2) is "1,234.50".
std::string FloatToStrF(double value, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs = ProcessFormatSettings());

// The value by a format mask. A mask has up to three sections separated by ';': for positive
// values, for negative values, for zero (an empty or missing section takes the first; with
// one section a negative value gets a leading "-"; a value that the mask rounds to zero
// takes the zero section). In a section:
//   0   a digit, always shown      #   a digit, shown when significant
//   .   the decimal separator (the first one; dropped when no digit follows it)
//   ,   anywhere: thousands separators in the integer part
//   E+ E- e+ e-  scientific notation, the zeros after it the least exponent digits
//   '...' "..."  literal text; any other character is copied
// Integer digits beyond the mask's are all shown. An empty mask gives FloatToStr.
// Examples: ",0.000" on 1234.5 "1,234.500"; "#,##0.00;(#,##0.00)" on -5 "(5.00)".
std::string FormatFloat(std::string_view mask, double value,
                        const FormatSettings& fs = ProcessFormatSettings());
std::string FormatCurr(std::string_view mask, Currency value,
                       const FormatSettings& fs = ProcessFormatSettings());

// Exact text of a currency value, no trailing zeros: "12.3456", "-0.5", "7".
std::string CurrToStr(Currency value, const FormatSettings& fs = ProcessFormatSettings());

// The class library's Format: each %[index:][-][width][.precision]type takes the next
// argument (or the one at index). Types: d (integer; precision = least digits), u, x
// (hexadecimal, upper case), e, f, g, n, m (number styles as FloatToStrF; precision =
// decimals, 2 when absent; f, n and m round to 15 significant digits), s (text; precision =
// most characters). A width pads with blanks on the left, or on the right after '-'. "%%"
// writes "%". A missing or unfitting argument throws EConvertError.
std::string Format(std::string_view format, std::initializer_list<Variant> args,
                   const FormatSettings& fs = ProcessFormatSettings());

// --- Reading numbers --------------------------------------------------------------------

// Optional blanks, sign, digits with at most one decimal separator (no thousands
// separators), optional exponent, optional blanks. The Try form returns false and leaves
// value untouched; StrToFloat throws EConvertError "'<text>' is not a valid floating point
// value"; StrToFloatDef returns the default.
bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& fs = ProcessFormatSettings());
double StrToFloat(std::string_view text, const FormatSettings& fs = ProcessFormatSettings());
double StrToFloatDef(std::string_view text, double default_value,
                     const FormatSettings& fs = ProcessFormatSettings());

// Optional leading blanks, sign, then decimal digits or hexadecimal after "$" or "0x";
// nothing after. Out of range is invalid. StrToInt throws EConvertError "'<text>' is not a
// valid integer value".
bool TryStrToInt(std::string_view text, int& value);
bool TryStrToInt64(std::string_view text, std::int64_t& value);
int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int default_value);
std::int64_t StrToInt64(std::string_view text);
std::int64_t StrToInt64Def(std::string_view text, std::int64_t default_value);

// --- Booleans ---------------------------------------------------------------------------

// "True"/"False" when use_bool_strs, else "-1"/"0".
std::string BoolToStr(bool value, bool use_bool_strs = false);
// "True" or "False" in any case, or a number (not zero is true). StrToBool throws
// EConvertError "'<text>' is not a valid boolean value".
bool TryStrToBool(std::string_view text, bool& value, const FormatSettings& fs = ProcessFormatSettings());
bool StrToBool(std::string_view text, const FormatSettings& fs = ProcessFormatSettings());
bool StrToBoolDef(std::string_view text, bool default_value,
                  const FormatSettings& fs = ProcessFormatSettings());

// --- Text -------------------------------------------------------------------------------
// Texts are UTF-8.

// Removes control characters and blanks (every byte up to ' ') from both ends / the start /
// the end.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// ASCII letters only.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Also the accented Latin letters (á ã ç é õ ...); other characters unchanged.
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);

// Comparison without regard to case: ASCII letters only / also the accented Latin letters.
// Negative, zero or positive as a sorts before, with or after b.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);

// The text in single quotes with every quote inside doubled: O'Brien gives 'O''Brien'.
std::string QuotedStr(std::string_view text);

}  // namespace orv::rtl
