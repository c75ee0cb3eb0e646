// Oracle's date format models: TO_CHAR(date, fmt), TO_DATE(text, fmt) and the units of TRUNC and
// ROUND on dates, in English (NLS_DATE_LANGUAGE=AMERICAN, weeks starting on Sunday).

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/db/dates.h"
#include "platform/db/oracle_format.h"

namespace orv::db {
namespace {

const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char* const kRoman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

// Julian day number of 1899-12-30, the engine's day 0.
constexpr std::int64_t kJulianOfDayZero = 2415019;

enum class El {
  Literal, Ad, AdDots, Am, AmDots, Cc, D, Day, Dd, Ddd, Dy, Fm, Fx, Hh, Hh24, Iw, Iyyy, Iyy, Iy, I, J,
  Mi, Mm, Mon, Month, Q, Rm, Rr, Rrrr, Ss, Sssss, Ww, W, YCommaYyy, Yyyy, Yyy, Yy, Y,
};

struct Pattern {
  const char* name;
  El el;
};

// Longest spelling first wherever one element's name starts another's.
const Pattern kPatterns[] = {
    {"A.D.", El::AdDots}, {"A.M.", El::AmDots}, {"B.C.", El::AdDots}, {"P.M.", El::AmDots},
    {"AD", El::Ad},       {"AM", El::Am},       {"BC", El::Ad},       {"PM", El::Am},
    {"SCC", El::Cc},      {"CC", El::Cc},       {"DAY", El::Day},     {"DDD", El::Ddd},
    {"DD", El::Dd},       {"DY", El::Dy},       {"D", El::D},         {"FM", El::Fm},
    {"FX", El::Fx},       {"HH24", El::Hh24},   {"HH12", El::Hh},     {"HH", El::Hh},
    {"IYYY", El::Iyyy},   {"IYY", El::Iyy},     {"IW", El::Iw},       {"IY", El::Iy},
    {"I", El::I},         {"J", El::J},         {"MONTH", El::Month}, {"MON", El::Mon},
    {"MI", El::Mi},       {"MM", El::Mm},       {"Q", El::Q},         {"RRRR", El::Rrrr},
    {"RR", El::Rr},       {"RM", El::Rm},       {"SSSSS", El::Sssss}, {"SS", El::Ss},
    {"SYYYY", El::Yyyy},  {"WW", El::Ww},       {"W", El::W},         {"Y,YYY", El::YCommaYyy},
    {"YYYY", El::Yyyy},   {"YYY", El::Yyy},     {"YY", El::Yy},       {"Y", El::Y},
};

enum class Casing { Upper, Lower, Initcap };

struct Item {
  El el = El::Literal;
  std::string text;     // Literal: the text to write or match
  bool quoted = false;  // Literal from "..." (matched exactly by TO_DATE)
  Casing casing = Casing::Upper;
  bool th = false;  // ordinal suffix (DDTH -> 05TH)
  Casing th_casing = Casing::Upper;
};

char Up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsAlpha(c) || IsDigit(c); }

bool StartsNoCase(std::string_view s, std::size_t at, std::string_view p) {
  if (s.size() - at < p.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (Up(s[at + i]) != p[i]) return false;
  return true;
}

// Oracle's rule for names: a lower-case first letter writes lower case; an upper-case first letter
// followed by an upper-case letter writes upper case; followed by a lower-case one, capitalized.
Casing CasingOf(std::string_view written) {
  std::size_t i = 0;
  while (i < written.size() && !IsAlpha(written[i])) ++i;
  if (i == written.size() || (written[i] >= 'a' && written[i] <= 'z')) {
    return i == written.size() ? Casing::Upper : Casing::Lower;
  }
  for (++i; i < written.size(); ++i)
    if (IsAlpha(written[i])) return written[i] >= 'a' && written[i] <= 'z' ? Casing::Initcap : Casing::Upper;
  return Casing::Upper;
}

std::string ApplyCasing(std::string_view upper, Casing c) {
  std::string out(upper);
  bool first = true;
  for (char& ch : out) {
    if (!IsAlpha(ch)) continue;
    const bool lower = c == Casing::Lower || (c == Casing::Initcap && !first);
    if (lower) ch = static_cast<char>(ch - 'A' + 'a');
    first = false;
  }
  return out;
}

bool IsNumericElement(El e) {
  switch (e) {
    case El::Cc: case El::D: case El::Dd: case El::Ddd: case El::Hh: case El::Hh24: case El::Iw:
    case El::Iyyy: case El::Iyy: case El::Iy: case El::I: case El::J: case El::Mi: case El::Mm:
    case El::Q: case El::Rr: case El::Rrrr: case El::Ss: case El::Sssss: case El::Ww: case El::W:
    case El::YCommaYyy: case El::Yyyy: case El::Yyy: case El::Yy: case El::Y:
      return true;
    default:
      return false;
  }
}

const char kBadFormat[] = "ORA-01821: date format not recognized";

// Splits a date format model into its elements; nullopt when it has something Oracle rejects.
std::optional<std::vector<Item>> Tokenize(std::string_view fmt) {
  std::vector<Item> items;
  std::size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    if (c == '"') {
      const std::size_t close = fmt.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      Item it;
      it.text = std::string(fmt.substr(i + 1, close - i - 1));
      it.quoted = true;
      items.push_back(std::move(it));
      i = close + 1;
      continue;
    }
    if (!IsAlnum(c)) {
      if (!items.empty() && items.back().el == El::Literal && !items.back().quoted) {
        items.back().text += c;
      } else {
        Item it;
        it.text = std::string(1, c);
        items.push_back(std::move(it));
      }
      ++i;
      continue;
    }
    const Pattern* match = nullptr;
    for (const Pattern& p : kPatterns)
      if (StartsNoCase(fmt, i, p.name)) {
        match = &p;
        break;
      }
    if (!match) return std::nullopt;
    const std::size_t len = std::string_view(match->name).size();
    Item it;
    it.el = match->el;
    it.casing = CasingOf(fmt.substr(i, len));
    i += len;
    if (IsNumericElement(it.el) && StartsNoCase(fmt, i, "TH")) {
      it.th = true;
      it.th_casing = CasingOf(fmt.substr(i, 2));
      i += 2;
    }
    items.push_back(std::move(it));
  }
  return items;
}

std::int64_t DayFloor(double days) { return static_cast<std::int64_t>(std::floor(days)); }

int DayOfYear(const DateParts& p) {
  return static_cast<int>(PartsToDays({p.year, p.month, p.day}) - PartsToDays({p.year, 1, 1})) + 1;
}

// Monday = 1 .. Sunday = 7.
int IsoWeekday(double days) { return (DayOfWeek(days) + 5) % 7 + 1; }

// Day number (whole) of the Monday that starts ISO week 1 of `iso_year`.
double IsoYearStart(int iso_year) {
  const double jan4 = PartsToDays({iso_year, 1, 4});
  return jan4 - (IsoWeekday(jan4) - 1);
}

void IsoWeek(double days, int& iso_year, int& week) {
  const double day = static_cast<double>(DayFloor(days));
  const double thursday = day - IsoWeekday(day) + 4;
  iso_year = DaysToParts(thursday).year;
  week = static_cast<int>((day - IsoYearStart(iso_year)) / 7) + 1;
}

std::string Padded(std::int64_t v, int width, bool fm) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (!fm && static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

std::string Ordinal(std::int64_t v, Casing c) {
  const std::int64_t last2 = v % 100, last = v % 10;
  const char* s = (last2 >= 11 && last2 <= 13) ? "TH" : last == 1 ? "ST" : last == 2 ? "ND" : last == 3 ? "RD" : "TH";
  return ApplyCasing(s, c == Casing::Initcap ? Casing::Lower : c);
}

std::string Name(std::string_view upper, std::size_t width, bool fm, Casing c) {
  std::string s = ApplyCasing(upper, c);
  if (!fm && s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

}  // namespace

bool DayNumberInRange(double days) {
  static const double kMin = PartsToDays({1, 1, 1});
  static const double kMax = PartsToDays({9999, 12, 31, 23, 59, 59}) + 0.5 / 86400;
  return std::isfinite(days) && days >= kMin && days < kMax;
}

std::string YearRangeError() {
  return "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
}

FormatResult FormatDate(double days, std::string_view fmt) {
  FormatResult r;
  if (!DayNumberInRange(days)) {
    r.error = YearRangeError();
    return r;
  }
  const auto items = Tokenize(fmt);
  if (!items) {
    r.error = kBadFormat;
    return r;
  }
  const DateParts p = DaysToParts(days);
  const double day = PartsToDays({p.year, p.month, p.day});
  bool fm = false;
  for (const Item& it : *items) {
    std::int64_t n = 0;
    int width = 0;
    switch (it.el) {
      case El::Literal: r.text += it.text; continue;
      case El::Fm: fm = !fm; continue;
      case El::Fx: continue;
      case El::Ad: r.text += ApplyCasing("AD", it.casing); continue;
      case El::AdDots: r.text += ApplyCasing("A.D.", it.casing); continue;
      case El::Am: r.text += ApplyCasing(p.hour < 12 ? "AM" : "PM", it.casing); continue;
      case El::AmDots: r.text += ApplyCasing(p.hour < 12 ? "A.M." : "P.M.", it.casing); continue;
      case El::Day: r.text += Name(kDays[DayOfWeek(day) - 1], 9, fm, it.casing); continue;
      case El::Dy: r.text += Name(std::string_view(kDays[DayOfWeek(day) - 1]).substr(0, 3), 3, fm, it.casing); continue;
      case El::Month: r.text += Name(kMonths[p.month - 1], 9, fm, it.casing); continue;
      case El::Mon: r.text += Name(std::string_view(kMonths[p.month - 1]).substr(0, 3), 3, fm, it.casing); continue;
      case El::Rm: r.text += Name(kRoman[p.month - 1], 4, fm, it.casing); continue;
      case El::YCommaYyy: {
        std::string y = Padded(p.year, 4, fm);
        if (y.size() > 3) y.insert(y.size() - 3, ",");
        r.text += y;
        continue;
      }
      case El::Cc: n = (p.year + 99) / 100; width = 2; break;
      case El::D: n = DayOfWeek(day); width = 1; break;
      case El::Dd: n = p.day; width = 2; break;
      case El::Ddd: n = DayOfYear(p); width = 3; break;
      case El::Hh: n = p.hour % 12 == 0 ? 12 : p.hour % 12; width = 2; break;
      case El::Hh24: n = p.hour; width = 2; break;
      case El::Iw: case El::Iyyy: case El::Iyy: case El::Iy: case El::I: {
        int iso_year = 0, week = 0;
        IsoWeek(day, iso_year, week);
        if (it.el == El::Iw) n = week, width = 2;
        else if (it.el == El::Iyyy) n = iso_year, width = 4;
        else if (it.el == El::Iyy) n = iso_year % 1000, width = 3;
        else if (it.el == El::Iy) n = iso_year % 100, width = 2;
        else n = iso_year % 10, width = 1;
        break;
      }
      case El::J: n = DayFloor(day) + kJulianOfDayZero; width = 7; break;
      case El::Mi: n = p.minute; width = 2; break;
      case El::Mm: n = p.month; width = 2; break;
      case El::Q: n = (p.month - 1) / 3 + 1; width = 1; break;
      case El::Rr: case El::Yy: n = p.year % 100; width = 2; break;
      case El::Rrrr: case El::Yyyy: n = p.year; width = 4; break;
      case El::Yyy: n = p.year % 1000; width = 3; break;
      case El::Y: n = p.year % 10; width = 1; break;
      case El::Ss: n = p.second; width = 2; break;
      case El::Sssss: n = p.hour * 3600 + p.minute * 60 + p.second; width = 5; break;
      case El::Ww: n = (DayOfYear(p) - 1) / 7 + 1; width = 2; break;
      case El::W: n = (p.day - 1) / 7 + 1; width = 1; break;
    }
    r.text += Padded(n, width, fm);
    if (it.th) r.text += Ordinal(n, it.th_casing);
  }
  return r;
}

namespace {

// Reads a name from `names` (full or its first three letters) at `pos`, case-insensitively;
// returns its index or -1.
int MatchName(std::string_view text, std::size_t& pos, const char* const* names, int count) {
  for (int full = 1; full >= 0; --full)
    for (int i = 0; i < count; ++i) {
      std::string_view n = names[i];
      if (!full) n = n.substr(0, 3);
      if (StartsNoCase(text, pos, n)) {
        pos += n.size();
        return i;
      }
    }
  return -1;
}

bool MatchWord(std::string_view text, std::size_t& pos, std::string_view upper) {
  if (!StartsNoCase(text, pos, upper)) return false;
  pos += upper.size();
  return true;
}

int CurrentRrYear(int two_digits, int now_year) {
  const int century = now_year / 100 * 100, now2 = now_year % 100;
  if (two_digits < 50) return now2 < 50 ? century + two_digits : century + 100 + two_digits;
  return now2 < 50 ? century - 100 + two_digits : century + two_digits;
}

ParseResult Fail(const char* msg) {
  ParseResult r;
  r.error = msg;
  return r;
}

}  // namespace

ParseResult ParseDate(std::string_view text, std::string_view fmt, double now) {
  const auto items = Tokenize(fmt);
  if (!items) return Fail(kBadFormat);
  const DateParts today = DaysToParts(DayNumberInRange(now) ? now : 0);
  int year = today.year, month = today.month, day = 1, hour = 0, minute = 0, second = 0;
  bool twelve = false, pm = false;
  std::optional<int> day_of_year, seconds_of_day;
  std::optional<std::int64_t> julian;
  std::size_t pos = 0;
  // FX (toggled by each FX, as FM is) asks for the text exactly as the model: its separators and
  // no other blanks, every number with the element's digits (FM as well lets leading zeros go),
  // no element left out.
  bool fx = false, fm = false;
  auto skip_blanks = [&] {
    while (!fx && pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) ++pos;
  };
  for (std::size_t k = 0; k < items->size(); ++k) {
    const Item& it = (*items)[k];
    if (it.el == El::Fm || it.el == El::Fx) {
      (it.el == El::Fm ? fm : fx) ^= true;
      continue;
    }
    if (it.el == El::Literal && !it.quoted) {
      if (fx) {
        if (pos >= text.size()) return Fail("ORA-01840: input value not long enough for date format");
        std::string upper;
        for (char c : it.text) upper += Up(c);
        if (!MatchWord(text, pos, upper)) return Fail("ORA-01861: literal does not match format string");
        continue;
      }
      // A separator in the model matches any run of punctuation and blanks, or none.
      while (pos < text.size() && !IsAlnum(text[pos]) && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
      continue;
    }
    skip_blanks();
    if (pos >= text.size()) {
      if (fx) return Fail("ORA-01840: input value not long enough for date format");
      break;  // the rest of the model keeps its defaults
    }
    if (it.el == El::Literal) {
      std::string upper;
      for (char c : it.text) upper += Up(c);
      if (!MatchWord(text, pos, upper)) return Fail("ORA-01861: literal does not match format string");
      continue;
    }
    if (IsNumericElement(it.el)) {
      int width = 2;
      switch (it.el) {
        case El::Yyyy: case El::Rrrr: width = 4; break;
        case El::Yy: case El::Rr: {
          // With a separator (or nothing) after it, a two-digit year element takes four digits.
          const bool packed = k + 1 < items->size() && IsNumericElement((*items)[k + 1].el);
          width = packed || fx ? 2 : 4;
          break;
        }
        case El::YCommaYyy: width = 5; break;
        case El::Yyy: case El::Ddd: width = 3; break;
        case El::Y: case El::D: width = 1; break;
        case El::J: width = 7; break;
        case El::Sssss: width = 5; break;
        case El::Cc: case El::Q: case El::Ww: case El::W: case El::Iw: case El::Iyyy: case El::Iyy:
        case El::Iy: case El::I:
          return Fail("ORA-01820: format code cannot appear in date input format");
        default: break;
      }
      if (it.el == El::Mm && IsAlpha(text[pos])) {
        const int m = MatchName(text, pos, kMonths, 12);
        if (m < 0) return Fail("ORA-01843: not a valid month");
        month = m + 1;
        continue;
      }
      std::int64_t v = 0;
      int got = 0;
      while (pos < text.size() && got < width &&
             (IsDigit(text[pos]) || (it.el == El::YCommaYyy && text[pos] == ',' && got == 1))) {
        if (text[pos] != ',') {
          v = v * 10 + (text[pos] - '0');
          ++got;
        }
        ++pos;
      }
      if (got == 0) return Fail("ORA-01858: a non-numeric character was found where a numeric was expected");
      if (fx && !fm && got < width && it.el != El::YCommaYyy)
        return Fail("ORA-01862: the numeric value does not match the length of the format item");
      const int iv = static_cast<int>(v);
      switch (it.el) {
        case El::Dd:
          if (iv < 1 || iv > 31) return Fail("ORA-01847: day of month must be between 1 and last day of month");
          day = iv;
          break;
        case El::Mm:
          if (iv < 1 || iv > 12) return Fail("ORA-01843: not a valid month");
          month = iv;
          break;
        case El::Yyyy: case El::YCommaYyy: year = iv; break;
        case El::Yyy: year = today.year / 1000 * 1000 + iv; break;
        case El::Y: year = today.year / 10 * 10 + iv; break;
        case El::Yy: year = got > 2 ? iv : today.year / 100 * 100 + iv; break;
        case El::Rr: case El::Rrrr: year = got > 2 ? iv : CurrentRrYear(iv, today.year); break;
        case El::Hh:
          if (iv < 1 || iv > 12) return Fail("ORA-01849: hour must be between 1 and 12");
          hour = iv;
          twelve = true;
          break;
        case El::Hh24:
          if (iv > 23) return Fail("ORA-01850: hour must be between 0 and 23");
          hour = iv;
          break;
        case El::Mi:
          if (iv > 59) return Fail("ORA-01851: minutes must be between 0 and 59");
          minute = iv;
          break;
        case El::Ss:
          if (iv > 59) return Fail("ORA-01852: seconds must be between 0 and 59");
          second = iv;
          break;
        case El::Sssss:
          if (iv > 86399) return Fail("ORA-01853: seconds in day must be between 0 and 86399");
          seconds_of_day = iv;
          break;
        case El::Ddd:
          if (iv < 1 || iv > 366) return Fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
          day_of_year = iv;
          break;
        case El::J:
          if (v < 1 || v > 5373484) return Fail("ORA-01854: julian date must be between 1 and 5373484");
          julian = v;
          break;
        case El::D:
          if (iv < 1 || iv > 7) return Fail("ORA-01846: not a valid day of the week");
          break;
        default: break;
      }
      continue;
    }
    switch (it.el) {
      case El::Mon: case El::Month: {
        const int m = MatchName(text, pos, kMonths, 12);
        if (m < 0) return Fail("ORA-01843: not a valid month");
        month = m + 1;
        break;
      }
      case El::Day: case El::Dy:
        if (MatchName(text, pos, kDays, 7) < 0) return Fail("ORA-01846: not a valid day of the week");
        break;
      case El::Am: case El::AmDots:
        if (MatchWord(text, pos, "AM") || MatchWord(text, pos, "A.M.")) pm = false;
        else if (MatchWord(text, pos, "PM") || MatchWord(text, pos, "P.M.")) pm = true;
        else return Fail("ORA-01855: AM/A.M. or PM/P.M. required");
        break;
      case El::Ad: case El::AdDots:
        if (!MatchWord(text, pos, "AD") && !MatchWord(text, pos, "A.D."))
          return Fail("ORA-01856: BC/B.C. or AD/A.D. required");
        break;
      case El::Rm: {
        int m = -1;
        for (int i = 11; i >= 0 && m < 0; --i) {  // longest numerals first (XII before XI before X)
          std::size_t at = pos;
          if (MatchWord(text, at, kRoman[i]) && (at >= text.size() || !IsAlpha(text[at]))) {
            m = i;
            pos = at;
          }
        }
        if (m < 0) return Fail("ORA-01843: not a valid month");
        month = m + 1;
        break;
      }
      default: return Fail(kBadFormat);
    }
  }
  skip_blanks();
  if (pos < text.size()) return Fail("ORA-01830: date format picture ends before converting entire input string");
  if (year < 1 || year > 9999) return Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  if (julian) {
    const DateParts jp = DaysToParts(static_cast<double>(*julian - kJulianOfDayZero));
    if (jp.year < 1 || jp.year > 9999) return Fail("ORA-01854: julian date must be between 1 and 5373484");
    year = jp.year;
    month = jp.month;
    day = jp.day;
  } else if (day_of_year) {
    if (*day_of_year > (IsLeapYear(year) ? 366 : 365))
      return Fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
    const DateParts dp = DaysToParts(PartsToDays({year, 1, 1}) + *day_of_year - 1);
    month = dp.month;
    day = dp.day;
  }
  if (day > DaysInMonth(year, month)) return Fail("ORA-01839: date not valid for month specified");
  if (twelve) hour = hour % 12 + (pm ? 12 : 0);
  if (seconds_of_day) {
    hour = *seconds_of_day / 3600;
    minute = *seconds_of_day / 60 % 60;
    second = *seconds_of_day % 60;
  }
  ParseResult r;
  r.value = PartsToDays({year, month, day, hour, minute, second});
  return r;
}

namespace {

enum class Unit { Century, Year, IsoYear, Quarter, Month, WeekOfYear, IsoWeek, WeekOfMonth, Day, WeekStart, Hour, Minute };

std::optional<Unit> UnitOf(std::string_view unit) {
  std::string u;
  for (char c : unit)
    if (c != ' ') u += Up(c);
  struct Name {
    const char* name;
    Unit unit;
  };
  static const Name kUnits[] = {
      {"CC", Unit::Century},      {"SCC", Unit::Century},     {"SYYYY", Unit::Year},     {"YYYY", Unit::Year},
      {"YEAR", Unit::Year},       {"SYEAR", Unit::Year},      {"YYY", Unit::Year},       {"YY", Unit::Year},
      {"Y", Unit::Year},          {"IYYY", Unit::IsoYear},    {"IYY", Unit::IsoYear},    {"IY", Unit::IsoYear},
      {"I", Unit::IsoYear},       {"Q", Unit::Quarter},       {"MONTH", Unit::Month},    {"MON", Unit::Month},
      {"MM", Unit::Month},        {"RM", Unit::Month},        {"WW", Unit::WeekOfYear},  {"IW", Unit::IsoWeek},
      {"W", Unit::WeekOfMonth},   {"DDD", Unit::Day},         {"DD", Unit::Day},         {"J", Unit::Day},
      {"DAY", Unit::WeekStart},   {"DY", Unit::WeekStart},    {"D", Unit::WeekStart},    {"HH", Unit::Hour},
      {"HH12", Unit::Hour},       {"HH24", Unit::Hour},       {"MI", Unit::Minute},
  };
  for (const Name& n : kUnits)
    if (u == n.name) return n.unit;
  return std::nullopt;
}

// The start of the unit that holds `days`, and the start of the next one.
void UnitBounds(double days, Unit unit, double& start, double& next) {
  const DateParts p = DaysToParts(days);
  const double day = PartsToDays({p.year, p.month, p.day});
  auto month_start = [](int y, int m) {
    while (m > 12) m -= 12, ++y;
    return PartsToDays({y, m, 1});
  };
  switch (unit) {
    case Unit::Century: {
      const int first = (p.year - 1) / 100 * 100 + 1;
      start = PartsToDays({first, 1, 1});
      next = PartsToDays({first + 100, 1, 1});
      return;
    }
    case Unit::Year: start = PartsToDays({p.year, 1, 1}); next = PartsToDays({p.year + 1, 1, 1}); return;
    case Unit::IsoYear: {
      int iso_year = 0, week = 0;
      IsoWeek(day, iso_year, week);
      start = IsoYearStart(iso_year);
      next = IsoYearStart(iso_year + 1);
      return;
    }
    case Unit::Quarter: {
      const int m = (p.month - 1) / 3 * 3 + 1;
      start = month_start(p.year, m);
      next = month_start(p.year, m + 3);
      return;
    }
    case Unit::Month: start = month_start(p.year, p.month); next = month_start(p.year, p.month + 1); return;
    case Unit::WeekOfYear: {
      const double jan1 = PartsToDays({p.year, 1, 1});
      start = jan1 + std::floor((day - jan1) / 7) * 7;
      next = start + 7;
      return;
    }
    case Unit::IsoWeek: start = day - (IsoWeekday(day) - 1); next = start + 7; return;
    case Unit::WeekOfMonth: start = day - (p.day - 1) % 7; next = start + 7; return;
    case Unit::Day: start = day; next = day + 1; return;
    case Unit::WeekStart: start = day - (DayOfWeek(day) - 1); next = start + 7; return;
    case Unit::Hour: start = day + p.hour / 24.0; next = day + (p.hour + 1) / 24.0; return;
    case Unit::Minute:
      start = day + (p.hour * 60 + p.minute) / 1440.0;
      next = day + (p.hour * 60 + p.minute + 1) / 1440.0;
      return;
  }
}

ParseResult DateUnit(double days, std::string_view unit_text, bool round) {
  if (!DayNumberInRange(days)) return Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  const auto unit = UnitOf(unit_text);
  if (!unit) return Fail("ORA-01899: bad precision specifier");
  double start = 0, next = 0;
  UnitBounds(days, *unit, start, next);
  ParseResult r;
  r.value = start;
  if (round) {
    const DateParts p = DaysToParts(days);
    bool up = false;
    switch (*unit) {
      // Oracle's calendar rules: a year rounds up from July 1, a month from the 16th, a quarter
      // from the 16th of its second month, a century from its year 51.
      case Unit::Century: up = p.year - ((p.year - 1) / 100 * 100 + 1) >= 50; break;
      case Unit::Year: up = p.month >= 7; break;
      case Unit::Quarter: {
        const int in_q = (p.month - 1) % 3;
        up = in_q == 2 || (in_q == 1 && p.day >= 16);
        break;
      }
      case Unit::Month: up = p.day >= 16; break;
      default: {
        // Fixed-length units round at their middle, compared in whole seconds.
        const double secs = std::round((days - start) * 86400), half = std::round((next - start) * 86400) / 2;
        up = secs >= half;
        break;
      }
    }
    if (up) r.value = next;
    if (!DayNumberInRange(r.value)) return Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  }
  return r;
}

}  // namespace

ParseResult TruncDate(double days, std::string_view unit) { return DateUnit(days, unit, false); }
ParseResult RoundDate(double days, std::string_view unit) { return DateUnit(days, unit, true); }

}  // namespace orv::db
