#pragma once
// Dates and times as TDateTime (types.h): building and splitting them, the calendar
// arithmetic the system uses, and their text in the notation of FormatDateTime.
// Years run from 1 to 9999.

#include <string>
#include <string_view>

#include "platform/rtl/clock.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/types.h"

namespace orv::rtl {

// The date at midnight. False (value untouched) when the date does not exist.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& value);
// As TryEncodeDate; throws EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(Word year, Word month, Word day);
// The fraction of the day. False when hour > 23, minute or second > 59, or ms > 999.
bool TryEncodeTime(Word hour, Word minute, Word second, Word ms, TDateTime& value);
// As TryEncodeTime; throws EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(Word hour, Word minute, Word second, Word ms);

// The parts of a moment, rounded to the nearest millisecond first (so 23:59:59.9996 is
// midnight of the next day).
void DecodeDate(TDateTime value, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime value, Word& hour, Word& minute, Word& second, Word& ms);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& minute,
                    Word& second, Word& ms);

bool IsLeapYear(Word year);
// 28 to 31; 0 for a month outside 1 to 12.
Word DaysInAMonth(Word year, Word month);

// The date part (midnight) and the time part of a moment.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
// The same day and time the given number of months later (or earlier when negative); a
// day that the target month lacks becomes its last day (31 January + 1 is 28/29 February).
TDateTime IncMonth(TDateTime value, int months = 1);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);

// The clock's moment, its date at midnight, its time of day.
TDateTime Now(const Clock& clock = TheSystemClock());
TDateTime Date(const Clock& clock = TheSystemClock());
TDateTime Time(const Clock& clock = TheSystemClock());

// Text of a moment by format. Specifiers (letters in any case):
//   c       short date format, then a blank and the long time format unless the time is 00:00:00
//   d dd    day, without / with leading zero; ddd dddd short / long day name;
//   ddddd   short date format; dddddd long date format
//   m mm    month, without / with leading zero (minute when right after an h or hh);
//   mmm mmmm short / long month name
//   yy yyyy two-digit / four-digit year
//   h hh    hour (12-hour clock when an am/pm specifier follows later in the format)
//   n nn    minute; s ss second; z zzz millisecond without / with leading zeros
//   t tt    short / long time format
//   am/pm a/p  "am"/"pm" or "a"/"p" in the case written; ampm the settings' AM/PM texts
//   /  :    the settings' date and time separators
//   '...' "..."  literal text
// Everything else is copied. An empty format works as "c".
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const FormatSettings& fs = ProcessFormatSettings());
// Short date format; long time format; both as "c" does.
std::string DateToStr(TDateTime value, const FormatSettings& fs = ProcessFormatSettings());
std::string TimeToStr(TDateTime value, const FormatSettings& fs = ProcessFormatSettings());
std::string DateTimeToStr(TDateTime value, const FormatSettings& fs = ProcessFormatSettings());

// Reading text. A date is two or three numbers separated by the date separator, in the
// order of the short date format (day, month, year for "dd/mm/yyyy"); with two numbers the
// year is the clock's current year; a one- or two-digit year goes by the settings' century
// window. A time is hours[:minutes[:seconds[<decimal separator>ms]]] with an optional AM/PM
// before or after. Blanks around the parts are allowed; anything else makes the text
// invalid, and so does a date or time that does not exist (31/02/2024, 24:00).
// The Try forms return false and leave value untouched; the others throw EConvertError
// "'<text>' is not a valid date" (time; date and time).
bool TryStrToDate(std::string_view text, TDateTime& value, const FormatSettings& fs = ProcessFormatSettings(),
                  const Clock& clock = TheSystemClock());
bool TryStrToTime(std::string_view text, TDateTime& value,
                  const FormatSettings& fs = ProcessFormatSettings());
// A date, optionally followed by a time; or a time alone (on day 0).
bool TryStrToDateTime(std::string_view text, TDateTime& value,
                      const FormatSettings& fs = ProcessFormatSettings(),
                      const Clock& clock = TheSystemClock());
TDateTime StrToDate(std::string_view text, const FormatSettings& fs = ProcessFormatSettings(),
                    const Clock& clock = TheSystemClock());
TDateTime StrToTime(std::string_view text, const FormatSettings& fs = ProcessFormatSettings());
TDateTime StrToDateTime(std::string_view text, const FormatSettings& fs = ProcessFormatSettings(),
                        const Clock& clock = TheSystemClock());

}  // namespace orv::rtl
