#pragma once
// How numbers, money and dates are written and read. Every formatting and parsing routine
// takes a FormatSettings; the overloads without one use the process-wide settings.
//
// Process-wide settings: as in the class library the system was written for, a process
// (here: each library, since each carries its own copy of this layer) has one settings
// object, taken from the desktop's regional settings when first used (the process's locale:
// LC_ALL, else LC_NUMERIC, LC_TIME and LC_MONETARY, else LANG; a Brazilian desk runs under
// pt_BR.UTF-8), that its start-up code adjusts (the short date format "dd/mm/yyyy") and that
// every formatting call without explicit settings reads. It is the one mutable global of
// this layer; it is read and written on the user-interface thread only. Tests pass their
// own FormatSettings, or pin the locale their processes run under.

#include <array>
#include <string>

namespace orv::rtl {

struct FormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';

  // Date and time formats in FormatDateTime's notation.
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";

  // Money: CurrencyFormat places the symbol of a positive amount (0 "$1", 1 "1$", 2 "$ 1",
  // 3 "1 $"); NegCurrFormat that of a negative one (0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-",
  // 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-",
  // 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)").
  std::string CurrencyString = "$";
  int CurrencyFormat = 0;
  int NegCurrFormat = 1;
  int CurrencyDecimals = 2;

  // Names, index 0 = January / Sunday. UTF-8.
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

  // A year typed with one or two digits is the first year ending in those digits that is
  // not before the current year minus this window (in 2024 with 50: "74" is 1974, "73" is
  // 2073). 0 puts it in the current century.
  int TwoDigitYearCenturyWindow = 50;

  // The settings of a Brazilian Portuguese desktop: "1.234,56", "R$ 1.234,56", Portuguese
  // month and day names.
  static FormatSettings Brazilian();
  // The settings of the system's locales of those names ("pt_BR.UTF-8"): separators from the numeric one, the date order, time format
  // and names from the time one, the currency from the monetary one. A locale without
  // regional data (C, POSIX) or one the system does not have leaves its part as the
  // defaults above.
  static FormatSettings FromLocales(const std::string& numeric, const std::string& time,
                                    const std::string& monetary);
};

// The process-wide settings (see the file comment). The reference stays valid for the
// life of the process.
FormatSettings& ProcessFormatSettings();

}  // namespace orv::rtl
