#include "platform/rtl/datetime.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/calendar.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/resource_strings.h"
#include "platform/rtl/rounding.h"

namespace orv::rtl {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// A moment split the way the class library splits it: rounded to the millisecond, whole
// days toward zero, the time of day as the absolute remainder.
struct Split {
  std::int64_t days;
  std::int64_t ms;
};

Split SplitMoment(TDateTime value) {
  std::int64_t total = Round(value * static_cast<double>(kMsPerDay));
  return {total / kMsPerDay, std::llabs(total) % kMsPerDay};
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (prefix.empty() || text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Upper(text[i]) != Upper(prefix[i])) return false;
  }
  return true;
}

void AppendNumber(std::string& out, int n, int min_digits) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) < min_digits) out.append(min_digits - digits.size(), '0');
  out += digits;
}

// The rest of the format holds an am/pm specifier outside quotes.
bool Uses12HourClock(std::string_view rest) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '\'' || c == '"') {
      std::size_t close = rest.find(c, i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
      continue;
    }
    std::string_view tail = rest.substr(i);
    if (StartsWithNoCase(tail, "am/pm") || StartsWithNoCase(tail, "a/p") || StartsWithNoCase(tail, "ampm")) {
      return true;
    }
  }
  return false;
}

class DateTimeWriter {
 public:
  DateTimeWriter(TDateTime value, const FormatSettings& fs) : fs_(fs) {
    Split s = SplitMoment(value);
    const base::CivilDate date = base::CivilFromDayNumber(s.days);
    year_ = date.year;
    month_ = date.month;
    day_ = date.day;
    weekday_ = base::DayOfWeek(s.days) - 1;  // 0 = Sunday
    hour_ = static_cast<int>(s.ms / 3600000);
    minute_ = static_cast<int>(s.ms / 60000 % 60);
    second_ = static_cast<int>(s.ms / 1000 % 60);
    ms_ = static_cast<int>(s.ms % 1000);
  }

  std::string Write(std::string_view format) {
    if (format.empty()) format = "c";
    Append(format, 0);
    return std::move(out_);
  }

 private:
  void Append(std::string_view f, int depth) {
    if (depth > 2) return;  // a format that names itself through the settings
    char last_token = ' ';
    std::size_t i = 0;
    while (i < f.size()) {
      char c = f[i];
      char token = Upper(c);
      if (token >= 'A' && token <= 'Z') {
        if (token == 'M' && last_token == 'H') token = 'N';
        last_token = token;
      }
      std::size_t count = 1;
      while (i + count < f.size() && Upper(f[i + count]) == Upper(c)) ++count;
      switch (token) {
        case 'Y':
          if (count <= 2)
            AppendNumber(out_, year_ % 100, 2);
          else
            AppendNumber(out_, year_, 4);
          break;
        case 'M':
          if (count <= 2)
            AppendNumber(out_, month_, static_cast<int>(count));
          else
            out_ += count == 3 ? fs_.ShortMonthNames[month_ - 1] : fs_.LongMonthNames[month_ - 1];
          break;
        case 'D':
          if (count <= 2)
            AppendNumber(out_, day_, static_cast<int>(count));
          else if (count == 3)
            out_ += fs_.ShortDayNames[weekday_];
          else if (count == 4)
            out_ += fs_.LongDayNames[weekday_];
          else if (count == 5)
            Append(fs_.ShortDateFormat, depth + 1);
          else
            Append(fs_.LongDateFormat, depth + 1);
          break;
        case 'H': {
          int h = hour_;
          if (Uses12HourClock(f.substr(i + count))) {
            h %= 12;
            if (h == 0) h = 12;
          }
          AppendNumber(out_, h, count >= 2 ? 2 : 1);
          break;
        }
        case 'N':
          AppendNumber(out_, minute_, count >= 2 ? 2 : 1);
          break;
        case 'S':
          AppendNumber(out_, second_, count >= 2 ? 2 : 1);
          break;
        case 'Z':
          AppendNumber(out_, ms_, count >= 3 ? 3 : 1);
          break;
        case 'T':
          Append(count == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, depth + 1);
          count = std::min<std::size_t>(count, 2);
          break;
        case 'C':
          Append(fs_.ShortDateFormat, depth + 1);
          if (hour_ != 0 || minute_ != 0 || second_ != 0) {
            out_ += ' ';
            Append(fs_.LongTimeFormat, depth + 1);
          }
          count = 1;
          break;
        case 'A': {
          std::string_view tail = f.substr(i);
          bool pm = hour_ >= 12;
          if (StartsWithNoCase(tail, "am/pm")) {
            std::string_view src = pm ? tail.substr(3, 2) : tail.substr(0, 2);
            out_ += src;
            count = 5;
          } else if (StartsWithNoCase(tail, "a/p")) {
            out_ += pm ? tail[2] : tail[0];
            count = 3;
          } else if (StartsWithNoCase(tail, "ampm")) {
            out_ += pm ? fs_.TimePMString : fs_.TimeAMString;
            count = 4;
          } else {
            out_ += c;
            count = 1;
          }
          break;
        }
        case '/':
          out_ += fs_.DateSeparator;
          count = 1;
          break;
        case ':':
          out_ += fs_.TimeSeparator;
          count = 1;
          break;
        case '\'':
        case '"': {
          std::size_t close = f.find(c, i + 1);
          if (close == std::string_view::npos) close = f.size();
          out_ += f.substr(i + 1, close - i - 1);
          count = close + 1 - i;
          break;
        }
        default:
          out_ += c;
          count = 1;
          break;
      }
      i += std::min(count, f.size() - i);
    }
  }

  const FormatSettings& fs_;
  std::string out_;
  int year_, month_, day_, weekday_, hour_, minute_, second_, ms_;
};

// The scanner of date and time texts.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(text) {}

  void Blanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool AtEnd() {
    Blanks();
    return pos_ >= s_.size();
  }
  // Up to four digits after blanks; length is how many were read.
  bool Number(int& n, int& length) {
    Blanks();
    std::size_t start = pos_;
    n = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9' && n < 1000) {
      n = n * 10 + (s_[pos_] - '0');
      ++pos_;
    }
    length = static_cast<int>(pos_ - start);
    return length > 0;
  }
  bool Char(char c) {
    Blanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view w) {
    Blanks();
    if (StartsWithNoCase(s_.substr(pos_), w)) {
      pos_ += w.size();
      return true;
    }
    return false;
  }
  std::size_t pos() const { return pos_; }
  void set_pos(std::size_t p) { pos_ = p; }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

enum class DateOrder { DMY, MDY, YMD };

DateOrder OrderOf(std::string_view short_date_format) {
  for (char c : short_date_format) {
    switch (Upper(c)) {
      case 'D':
        return DateOrder::DMY;
      case 'M':
        return DateOrder::MDY;
      case 'Y':
        return DateOrder::YMD;
      default:
        break;
    }
  }
  return DateOrder::MDY;
}

bool ScanDate(Scanner& sc, TDateTime& value, const FormatSettings& fs, const Clock& clock) {
  int n1, n2, n3, l1, l2, l3 = 0;
  int y, m, d;
  DateOrder order = OrderOf(fs.ShortDateFormat);
  if (!sc.Number(n1, l1) || !sc.Char(fs.DateSeparator) || !sc.Number(n2, l2)) return false;
  Word current_year, unused_m, unused_d;
  bool two_parts = !sc.Char(fs.DateSeparator);
  if (!two_parts) {
    if (!sc.Number(n3, l3)) return false;
    switch (order) {
      case DateOrder::YMD:
        y = n1;
        m = n2;
        d = n3;
        l3 = l1;
        break;
      case DateOrder::MDY:
        m = n1;
        d = n2;
        y = n3;
        break;
      case DateOrder::DMY:
        d = n1;
        m = n2;
        y = n3;
        break;
    }
  } else {
    DecodeDate(Now(clock), current_year, unused_m, unused_d);
    y = current_year;
    l3 = 4;
    if (order == DateOrder::DMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  }
  if (y <= 99 && l3 <= 2) {
    DecodeDate(Now(clock), current_year, unused_m, unused_d);
    int base = current_year - fs.TwoDigitYearCenturyWindow;
    y += base / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
  }
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  return TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), value);
}

bool ScanTime(Scanner& sc, TDateTime& value, const FormatSettings& fs) {
  auto scan_am_pm = [&]() {
    if (sc.Word(fs.TimeAMString) || sc.Word("AM")) return 0;
    if (sc.Word(fs.TimePMString) || sc.Word("PM")) return 12;
    return -1;
  };
  int base_hour = scan_am_pm();
  int hour, minute = 0, second = 0, ms = 0, length;
  if (!sc.Number(hour, length)) return false;
  if (sc.Char(fs.TimeSeparator)) {
    if (!sc.Number(minute, length)) return false;
    if (sc.Char(fs.TimeSeparator)) {
      if (!sc.Number(second, length)) return false;
      if (sc.Char(fs.DecimalSeparator) && !sc.Number(ms, length)) return false;
    }
  }
  if (base_hour < 0) base_hour = scan_am_pm();
  if (base_hour >= 0) {
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += base_hour;
  }
  if (hour > 23 || minute > 59 || second > 59 || ms > 999) return false;
  return TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(minute), static_cast<Word>(second),
                       static_cast<Word>(ms), value);
}

}  // namespace

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) {
    return false;
  }
  value = static_cast<TDateTime>(base::DayNumber(year, month, day));
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime value;
  if (!TryEncodeDate(year, month, day, value)) throw EConvertError("Invalid argument to date encode");
  return value;
}

bool TryEncodeTime(Word hour, Word minute, Word second, Word ms, TDateTime& value) {
  if (hour > 23 || minute > 59 || second > 59 || ms > 999) return false;
  value = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + ms) / static_cast<double>(kMsPerDay);
  return true;
}

TDateTime EncodeTime(Word hour, Word minute, Word second, Word ms) {
  TDateTime value;
  if (!TryEncodeTime(hour, minute, second, ms, value)) throw EConvertError("Invalid argument to time encode");
  return value;
}

void DecodeDate(TDateTime value, Word& year, Word& month, Word& day) {
  const base::CivilDate date = base::CivilFromDayNumber(SplitMoment(value).days);
  year = static_cast<Word>(date.year);
  month = static_cast<Word>(date.month);
  day = static_cast<Word>(date.day);
}

void DecodeTime(TDateTime value, Word& hour, Word& minute, Word& second, Word& ms) {
  std::int64_t t = SplitMoment(value).ms;
  hour = static_cast<Word>(t / 3600000);
  minute = static_cast<Word>(t / 60000 % 60);
  second = static_cast<Word>(t / 1000 % 60);
  ms = static_cast<Word>(t % 1000);
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& minute,
                    Word& second, Word& ms) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, ms);
}

bool IsLeapYear(Word year) { return base::IsLeapYear(year); }

Word DaysInAMonth(Word year, Word month) { return static_cast<Word>(base::DaysInMonth(year, month)); }

TDateTime DateOf(TDateTime value) { return static_cast<TDateTime>(SplitMoment(value).days); }

TDateTime TimeOf(TDateTime value) {
  return static_cast<double>(SplitMoment(value).ms) / static_cast<double>(kMsPerDay);
}

TDateTime IncMonth(TDateTime value, int months) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  int total = y * 12 + (m - 1) + months;
  int ny = total / 12;
  int nm = total % 12 + 1;
  Word nd = std::min<Word>(d, DaysInAMonth(static_cast<Word>(ny), static_cast<Word>(nm)));
  TDateTime date = EncodeDate(static_cast<Word>(ny), static_cast<Word>(nm), nd);
  TDateTime time = TimeOf(value);
  return date < 0 ? date - time : date + time;
}

int DayOfWeek(TDateTime value) { return base::DayOfWeek(SplitMoment(value).days); }

TDateTime Now(const Clock& clock) { return clock.Now(); }
TDateTime Date(const Clock& clock) { return DateOf(clock.Now()); }
TDateTime Time(const Clock& clock) { return TimeOf(clock.Now()); }

std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& fs) {
  return DateTimeWriter(value, fs).Write(format);
}

std::string DateToStr(TDateTime value, const FormatSettings& fs) {
  return FormatDateTime(fs.ShortDateFormat, value, fs);
}
std::string TimeToStr(TDateTime value, const FormatSettings& fs) {
  return FormatDateTime(fs.LongTimeFormat, value, fs);
}
std::string DateTimeToStr(TDateTime value, const FormatSettings& fs) {
  return FormatDateTime("c", value, fs);
}

bool TryStrToDate(std::string_view text, TDateTime& value, const FormatSettings& fs, const Clock& clock) {
  Scanner sc(text);
  TDateTime date;
  if (!ScanDate(sc, date, fs, clock)) return false;
  sc.Char(fs.DateSeparator);  // a trailing separator is allowed
  if (!sc.AtEnd()) return false;
  value = date;
  return true;
}

bool TryStrToTime(std::string_view text, TDateTime& value, const FormatSettings& fs) {
  Scanner sc(text);
  TDateTime time;
  if (!ScanTime(sc, time, fs) || !sc.AtEnd()) return false;
  value = time;
  return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& value, const FormatSettings& fs, const Clock& clock) {
  Scanner sc(text);
  TDateTime date, time = 0;
  if (ScanDate(sc, date, fs, clock)) {
    sc.Char(fs.DateSeparator);
    if (sc.AtEnd() || (ScanTime(sc, time, fs) && sc.AtEnd())) {
      value = date < 0 ? date - time : date + time;
      return true;
    }
  }
  return TryStrToTime(text, value, fs);
}

TDateTime StrToDate(std::string_view text, const FormatSettings& fs, const Clock& clock) {
  TDateTime value;
  if (!TryStrToDate(text, value, fs, clock)) throw EConvertError(FormatRes(ResString::InvalidDate, {text}));
  return value;
}

TDateTime StrToTime(std::string_view text, const FormatSettings& fs) {
  TDateTime value;
  if (!TryStrToTime(text, value, fs)) throw EConvertError(FormatRes(ResString::InvalidTime, {text}));
  return value;
}

TDateTime StrToDateTime(std::string_view text, const FormatSettings& fs, const Clock& clock) {
  TDateTime value;
  if (!TryStrToDateTime(text, value, fs, clock)) {
    throw EConvertError(FormatRes(ResString::InvalidDateTime, {text}));
  }
  return value;
}

}  // namespace orv::rtl
