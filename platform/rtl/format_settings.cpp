#include "platform/rtl/format_settings.h"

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

FormatSettings& ProcessFormatSettings() {
  static FormatSettings settings;
  return settings;
}

}  // namespace orv::rtl
