#pragma once
// Oracle's format models, in English as a session with NLS_DATE_LANGUAGE=AMERICAN writes them:
// date models for TO_CHAR and TO_DATE and the units of TRUNC/ROUND on dates, and number models
// for TO_CHAR and TO_NUMBER. Failures come back as Oracle's full error text, never as exceptions.

#include <string>
#include <string_view>

namespace orv::db {

// A text, or Oracle's error message ("ORA-01821: date format not recognized") when error is set.
struct FormatResult {
  std::string text;
  std::string error;
  bool ok() const { return error.empty(); }
};

// A day number or a number, or Oracle's error message when error is set.
struct ParseResult {
  double value = 0;
  std::string error;
  bool ok() const { return error.empty(); }
};

// The session's symbols for D, G and L.
struct NumberSymbols {
  char decimal = '.';
  char group = ',';
  std::string currency = "$";
};

// Day numbers Oracle can hold here: 0001-01-01 00:00:00 up to 9999-12-31 23:59:59.
bool DayNumberInRange(double days);
// Oracle's error for a date outside that range.
std::string YearRangeError();

// True when TO_CHAR's format is a number model: it has a 9 or 0 outside quoted text, or it is
// TM/TM9/TME/RN/X-style; otherwise it is read as a date model.
bool IsNumberFormat(std::string_view fmt);

// TO_CHAR(date, fmt). days must be in range.
FormatResult FormatDate(double days, std::string_view fmt);
// TO_DATE(text, fmt), lenient as Oracle is without FX: any run of punctuation or blanks matches a
// separator, numbers may have fewer digits, a text that ends early leaves the remaining fields at
// their defaults (year and month of `now`, day 1, midnight); YY takes the century of `now`, RR
// the one nearest it. After FX the text must follow the model exactly.
ParseResult ParseDate(std::string_view text, std::string_view fmt, double now);
// TRUNC(date, unit) and ROUND(date, unit): unit as Oracle names it (YYYY, MM, DD, HH24, ...).
ParseResult TruncDate(double days, std::string_view unit);
ParseResult RoundDate(double days, std::string_view unit);

// TO_CHAR(number, fmt).
FormatResult FormatNumber(double v, std::string_view fmt, const NumberSymbols& symbols);
// TO_NUMBER(text, fmt).
ParseResult ParseNumber(std::string_view text, std::string_view fmt, const NumberSymbols& symbols);

// Applies TO_CHAR/TO_NUMBER's third argument ("NLS_NUMERIC_CHARACTERS = ',.' NLS_CURRENCY = 'R$'")
// over `symbols`; other settings are ignored.
void ApplyNlsParams(std::string_view params, NumberSymbols& symbols);

}  // namespace orv::db
