#include "platform/rtl/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

namespace orv::rtl {

FormatSettings FormatSettings::Brazilian() {
  FormatSettings s;
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  s.LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
  s.CurrencyString = "R$";
  s.CurrencyFormat = 2;
  s.NegCurrFormat = 9;
  s.ShortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
  s.LongMonthNames = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                      "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
  s.ShortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  s.LongDayNames = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                    "quinta-feira", "sexta-feira",   "sábado"};
  return s;
}

namespace {

// A locale of one category as the system has it; none for C, POSIX or one it lacks.
class Locale {
 public:
  Locale(int mask, const std::string& name) {
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return;
    locale_ = newlocale(mask, name.c_str(), static_cast<locale_t>(0));
  }
  ~Locale() {
    if (Regional()) freelocale(locale_);
  }
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;
  bool Regional() const { return locale_ != static_cast<locale_t>(0); }
  std::string Info(nl_item item) const { return nl_langinfo_l(item, locale_); }
  int Number(nl_item item) const { return static_cast<signed char>(*nl_langinfo_l(item, locale_)); }

 private:
  locale_t locale_ = static_cast<locale_t>(0);
};

// "%d/%m/%Y" as "dd/mm/yyyy", with its separator; false for a form without day, month and year.
bool DateFormat(const std::string& system, std::string& format, char& separator) {
  std::string out;
  char sep = 0;
  int parts = 0;
  for (std::size_t i = 0; i < system.size(); ++i) {
    if (system[i] != '%' || i + 1 >= system.size()) {
      if (sep == 0) sep = system[i];
      out += system[i];
      continue;
    }
    switch (system[++i]) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "mm"; break;
      case 'Y': out += "yyyy"; break;
      case 'y': out += "yy"; break;
      default: return false;
    }
    ++parts;
  }
  if (parts != 3 || sep == 0) return false;
  format = out;
  separator = sep;
  return true;
}

// Where the symbol and sign of an amount stand, in the notation of CurrencyFormat and
// NegCurrFormat, from the monetary locale's rules.
int PositiveFormat(bool before, bool space) { return before ? (space ? 2 : 0) : (space ? 3 : 1); }
int NegativeFormat(bool before, bool space, int sign) {
  switch (sign) {
    case 0: return before ? (space ? 14 : 0) : (space ? 15 : 4);
    case 2: return before ? (space ? 11 : 3) : (space ? 10 : 7);
    case 3: return before ? (space ? 9 : 1) : (space ? 13 : 6);
    case 4: return before ? (space ? 12 : 2) : (space ? 10 : 7);
    default: return before ? (space ? 9 : 1) : (space ? 8 : 5);
  }
}

// The process's locale name of a category, as setlocale(category, "") would choose it.
const char* FromEnvironment(const char* category) {
  for (const char* name : {"LC_ALL", category, "LANG"})
    if (const char* v = std::getenv(name); v != nullptr && *v != 0) return v;
  return "C";
}

}  // namespace

FormatSettings FormatSettings::FromLocales(const std::string& numeric, const std::string& time,
                                           const std::string& monetary) {
  FormatSettings s;
  if (const Locale l(LC_NUMERIC_MASK, numeric); l.Regional()) {
    const std::string point = l.Info(RADIXCHAR), group = l.Info(THOUSEP);
    if (point.size() == 1) s.DecimalSeparator = point[0];
    // A grouping mark beyond one byte (a thin space) is written as a plain blank.
    s.ThousandSeparator = group.empty() ? s.ThousandSeparator : group.size() == 1 ? group[0] : ' ';
    if (s.ThousandSeparator == s.DecimalSeparator) s.ThousandSeparator = s.DecimalSeparator == ',' ? '.' : ',';
  }
  if (const Locale l(LC_TIME_MASK, time); l.Regional()) {
    DateFormat(l.Info(D_FMT), s.ShortDateFormat, s.DateSeparator);
    for (int m = 0; m < 12; ++m) {
      s.ShortMonthNames[static_cast<std::size_t>(m)] = l.Info(static_cast<nl_item>(ABMON_1 + m));
      s.LongMonthNames[static_cast<std::size_t>(m)] = l.Info(static_cast<nl_item>(MON_1 + m));
    }
    for (int d = 0; d < 7; ++d) {
      s.ShortDayNames[static_cast<std::size_t>(d)] = l.Info(static_cast<nl_item>(ABDAY_1 + d));
      s.LongDayNames[static_cast<std::size_t>(d)] = l.Info(static_cast<nl_item>(DAY_1 + d));
    }
    s.TimeAMString = l.Info(AM_STR);
    s.TimePMString = l.Info(PM_STR);
    // The system has no long date of its own: Portuguese gets its wording.
    if (time.rfind("pt", 0) == 0) s.LongDateFormat = Brazilian().LongDateFormat;
  }
  if (const Locale l(LC_MONETARY_MASK, monetary); l.Regional()) {
    std::string symbol = l.Info(CRNCYSTR);
    if (!symbol.empty() && (symbol[0] == '-' || symbol[0] == '+' || symbol[0] == '.')) symbol.erase(0, 1);
    if (!symbol.empty()) s.CurrencyString = symbol;
    const int digits = l.Number(__FRAC_DIGITS);
    if (digits >= 0 && digits <= 4) s.CurrencyDecimals = digits;
    s.CurrencyFormat = PositiveFormat(l.Number(__P_CS_PRECEDES) == 1, l.Number(__P_SEP_BY_SPACE) == 1);
    s.NegCurrFormat =
        NegativeFormat(l.Number(__N_CS_PRECEDES) == 1, l.Number(__N_SEP_BY_SPACE) == 1, l.Number(__N_SIGN_POSN));
  }
  return s;
}

FormatSettings& ProcessFormatSettings() {
  static FormatSettings settings =
      FormatSettings::FromLocales(FromEnvironment("LC_NUMERIC"), FromEnvironment("LC_TIME"), FromEnvironment("LC_MONETARY"));
  return settings;
}

}  // namespace orv::rtl
