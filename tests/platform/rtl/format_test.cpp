#include "platform/rtl/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

namespace orv::rtl {
namespace {

struct MaskCase {
  const char* mask;
  double value;
  const char* expected;
};

class FormatFloatTest : public testing::TestWithParam<MaskCase> {};

TEST_P(FormatFloatTest, FollowsTheMask) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(FormatFloat(c.mask, c.value, FormatSettings()), c.expected) << c.mask << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, FormatFloatTest,
    testing::Values(
        MaskCase{",0.000", 1234.5, "1,234.500"}, MaskCase{",0.00", 1234567.891, "1,234,567.89"},
        MaskCase{"##,###,##0.00", 0, "0.00"}, MaskCase{"##,###,##0.00", -1234.5, "-1,234.50"},
        MaskCase{"0.00", 12.5, "12.50"}, MaskCase{"#,##0.0000", 1234.5, "1,234.5000"},
        MaskCase{"###,###0.000", 1234567.5, "1,234,567.500"},
        MaskCase{"#,##0", 1234567890123.0, "1,234,567,890,123"}, MaskCase{",0", 999.5, "1,000"},
        // the last digit shown rounds half away from zero
        MaskCase{"0.00", 0.125, "0.13"}, MaskCase{"0.00", 0.375, "0.38"}, MaskCase{"0", 2.5, "3"},
        MaskCase{"0", -2.5, "-3"}, MaskCase{"0.00", 9.995, "9.99"} /* stored below the tie */,
        MaskCase{"0.00", 9.996, "10.00"},
        // optional digits and the decimal point
        MaskCase{",0.00#", 1.5, "1.50"}, MaskCase{",0.00#", 1.2346, "1.235"}, MaskCase{",0.#", 5, "5"},
        MaskCase{",0.#", 5.25, "5.3"}, MaskCase{"#", 0, ""}, MaskCase{"#.##", 0.5, ".5"},
        MaskCase{"00", 7, "07"}, MaskCase{"000", 1234, "1234"}, MaskCase{"0.00", -0.001, "0.00"},
        // sections
        MaskCase{"#,##0.00;(#,##0.00)", -5, "(5.00)"}, MaskCase{"#,##0.00;(#,##0.00)", 5, "5.00"},
        MaskCase{"#,##0.00;(#,##0.00);Zero", 0, "Zero"}, MaskCase{"#,##0.00;(#,##0.00);Zero", 0.001, "Zero"},
        MaskCase{"#,##0.00;;Zero", -1234, "-1,234.00"}, MaskCase{"0.0;-0.0;", 0, "0.0"},
        // literals and scientific notation
        MaskCase{"R$ #,##0.00", -5, "-R$ 5.00"}, MaskCase{"'#'0", 5, "#5"}, MaskCase{"0\" kg\"", 12, "12 kg"},
        MaskCase{"00-00", 1234, "12-34"}, MaskCase{"0.00E+00", 1234, "1.23E+03"},
        MaskCase{"0.0E-0", 0.000123, "1.2E-4"}, MaskCase{"0.0e+0", 0, "0.0e+0"}, MaskCase{"", 1.5, "1.5"}));

TEST(FormatFloat, UsesTheSettingsSeparators) {
  FormatSettings fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  EXPECT_EQ(FormatFloat(",0.000", 1234.5, fs), "1.234,500");
  EXPECT_EQ(FormatFloat("#,##0.00;(#,##0.00)", -1234.5, fs), "(1.234,50)");
  EXPECT_EQ(FormatFloat("0.00", 0.5, fs), "0,50");
  EXPECT_EQ(FormatFloat("0.0", std::numeric_limits<double>::quiet_NaN(), fs), "NAN");
}

// The desktop's regional settings come from the system's locales (scripts/install-deps.sh
// installs pt_BR.UTF-8): a Brazilian desk writes "1.765,95" and "R$ 1.765,95"; a locale with no
// regional data, or one the system does not have, keeps the defaults.
TEST(FormatSettings, TakenFromTheSystemsLocales) {
  struct Caso {
    const char* locale;
    char decimal, milhar;
    const char* data;
    const char* numero;  // 1765.95 with ",0.00"
    const char* moeda;   // -1765.95 as money
    const char* mes;     // March's name
  };
  const Caso casos[] = {
      {"pt_BR.UTF-8", ',', '.', "dd/mm/yyyy", "1.765,95", "-R$ 1.765,95", "março"},
      {"C.UTF-8", '.', ',', "dd/mm/yyyy", "1,765.95", "-$1,765.95", "March"},
      {"POSIX", '.', ',', "dd/mm/yyyy", "1,765.95", "-$1,765.95", "March"},
      {"xx_YY.UTF-8", '.', ',', "dd/mm/yyyy", "1,765.95", "-$1,765.95", "March"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.locale);
    const FormatSettings fs = FormatSettings::FromLocales(c.locale, c.locale, c.locale);
    EXPECT_EQ(fs.DecimalSeparator, c.decimal);
    EXPECT_EQ(fs.ThousandSeparator, c.milhar);
    EXPECT_EQ(fs.ShortDateFormat, c.data);
    EXPECT_EQ(FormatFloat(",0.00", 1765.95, fs), c.numero);
    EXPECT_EQ(FloatToStrF(-1765.95, ffCurrency, 15, fs.CurrencyDecimals, fs), c.moeda);
    EXPECT_EQ(fs.LongMonthNames[2], c.mes);
  }
  // The Brazilian desk's settings are the ones the system was written for.
  const FormatSettings brasil = FormatSettings::FromLocales("pt_BR.UTF-8", "pt_BR.UTF-8", "pt_BR.UTF-8");
  const FormatSettings escritas = FormatSettings::Brazilian();
  EXPECT_EQ(brasil.CurrencyString, escritas.CurrencyString);
  EXPECT_EQ(brasil.CurrencyFormat, escritas.CurrencyFormat);
  EXPECT_EQ(brasil.NegCurrFormat, escritas.NegCurrFormat);
  EXPECT_EQ(brasil.LongDateFormat, escritas.LongDateFormat);
  EXPECT_EQ(brasil.ShortDayNames, escritas.ShortDayNames);
  // The parts follow their own categories: Brazilian numbers under an English calendar.
  const FormatSettings misto = FormatSettings::FromLocales("pt_BR.UTF-8", "C", "C");
  EXPECT_EQ(misto.DecimalSeparator, ',');
  EXPECT_EQ(misto.LongMonthNames[2], "March");
  EXPECT_EQ(misto.CurrencyString, "$");
}

TEST(FormatCurr, WritesTheExactCurrencyDigits) {
  const FormatSettings fs;
  EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromScaled(12345678), fs), "1,234.57");
  EXPECT_EQ(FormatCurr("0.0000", Currency::FromScaled(-5), fs), "-0.0005");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(123456), fs), "12.3456");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(-5000), fs), "-0.5");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(70000), FormatSettings::Brazilian()), "7");
}

TEST(FloatToStr, WritesUpToFifteenSignificantDigits) {
  const FormatSettings fs;
  EXPECT_EQ(FloatToStr(1234.5, fs), "1234.5");
  EXPECT_EQ(FloatToStr(0.1 + 0.2, fs), "0.3");
  EXPECT_EQ(FloatToStr(-2, fs), "-2");
  EXPECT_EQ(FloatToStr(0, fs), "0");
  EXPECT_EQ(FloatToStr(1.0 / 3.0, fs), "0.333333333333333");
  EXPECT_EQ(FloatToStr(0.00001, fs), "0.00001");
  EXPECT_EQ(FloatToStr(1.5e-7, fs), "1.5E-7");
  EXPECT_EQ(FloatToStr(1e20, fs), "1E20");
  EXPECT_EQ(FloatToStr(123456789012345678.0, fs), "1.23456789012346E17");
  EXPECT_EQ(FloatToStr(999999999999999.0, fs), "999999999999999");
  EXPECT_EQ(FloatToStr(1234.5, FormatSettings::Brazilian()), "1234,5");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity(), fs), "-INF");
}

TEST(FloatToStrF, FixedNumberCurrencyAndExponentStyles) {
  const FormatSettings fs;
  const FormatSettings br = FormatSettings::Brazilian();
  EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 15, 2, fs), "1234.50");
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2, fs), "1,234.50");
  EXPECT_EQ(FloatToStrF(-1234.5678, ffNumber, 15, 2, fs), "-1,234.57");
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 2, br), "1.234,50");
  EXPECT_EQ(FloatToStrF(0.125, ffFixed, 15, 2, fs), "0.13");
  EXPECT_EQ(FloatToStrF(-0.001, ffFixed, 15, 2, fs), "0.00");
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 4, 2, fs), "1235.00");  // precision first
  EXPECT_EQ(FloatToStrF(12.5, ffFixed, 15, 0, fs), "13");
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, fs), "$1,234.50");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, fs), "-$1,234.50");
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, br), "R$ 1.234,50");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, br), "-R$ 1.234,50");
  EXPECT_EQ(FloatToStrF(12.3456, ffCurrency, 12, 4, br), "R$ 12,3456");
  EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2, fs), "1.235E+03");
  EXPECT_EQ(FloatToStrF(-0.000123, ffExponent, 3, 0, fs), "-1.23E-4");
  EXPECT_EQ(FloatToStrF(1234.5, ffGeneral, 3, 0, fs), "1.23E3");
  EXPECT_EQ(FloatToStrF(1e17, ffFixed, 15, 2, fs), "1.00000000000000E+17");
}

TEST(FloatToStrF, EveryNegativeCurrencyPlacement) {
  FormatSettings fs;
  fs.CurrencyString = "$";
  const char* expected[16] = {"($1.50)", "-$1.50",  "$-1.50",   "$1.50-",  "(1.50$)", "-1.50$",
                              "1.50-$",  "1.50$-",  "-1.50 $",  "-$ 1.50", "1.50 $-", "$ 1.50-",
                              "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
  for (int i = 0; i < 16; ++i) {
    fs.NegCurrFormat = i;
    EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, fs), expected[i]) << i;
  }
  const char* positive[4] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
  for (int i = 0; i < 4; ++i) {
    fs.CurrencyFormat = i;
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, fs), positive[i]) << i;
  }
}

TEST(Format, WritesEachArgumentKind) {
  const FormatSettings fs;
  const FormatSettings br = FormatSettings::Brazilian();
  EXPECT_EQ(Format("Valor (R$ %.4F ) !", {12.5}, br), "Valor (R$ 12,5000 ) !");
  EXPECT_EQ(Format("|%8d|%-4d|", {42, 7}, fs), "|      42|7   |");
  EXPECT_EQ(Format("%s=%d", {"a", 3}, fs), "a=3");
  EXPECT_EQ(Format("%.3d %.1s", {7, "xyz"}, fs), "007 x");
  EXPECT_EQ(Format("%n %f %m", {1234.5, 2.0, 1234.5}, br), "1.234,50 2,00 R$ 1.234,50");
  EXPECT_EQ(Format("%x 100%%", {255}, fs), "FF 100%");
  EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b"}, fs), "b a b");
  EXPECT_EQ(Format("%s", {Variant(Currency::FromScaled(15000))}, fs), "1.5");
}

TEST(Format, RefusesMissingOrUnfittingArguments) {
  const FormatSettings fs;
  EXPECT_THROW(Format("%d", {1.5}, fs), EConvertError);
  EXPECT_THROW(Format("%f", {"x"}, fs), EConvertError);
  EXPECT_THROW(Format("%d %d", {1}, fs), EConvertError);
  EXPECT_THROW(Format("%q", {1}, fs), EConvertError);
  EXPECT_THROW(Format("%s", {Variant::Null()}, fs), EVariantTypeCastError);
}

TEST(StrToFloat, ReadsPlainNumbersInTheSettingsSeparator) {
  const FormatSettings fs;
  const FormatSettings br = FormatSettings::Brazilian();
  struct Good {
    const char* text;
    double value;
  };
  for (const Good& g : {Good{"1234.5", 1234.5}, Good{" -1.5e3 ", -1500}, Good{".5", 0.5}, Good{"5.", 5},
                        Good{"+7", 7}, Good{"1E-2", 0.01}}) {
    EXPECT_DOUBLE_EQ(StrToFloat(g.text, fs), g.value) << g.text;
  }
  for (const char* bad : {"1,234.5", "abc", "", " ", "1.2.3", "1e", "--1", "1 2", "0x10", "1e999"}) {
    double v = 3;
    EXPECT_FALSE(TryStrToFloat(bad, v, fs)) << bad;
    EXPECT_EQ(v, 3) << bad;
  }
  EXPECT_DOUBLE_EQ(StrToFloat("1234,5", br), 1234.5);
  double v;
  EXPECT_FALSE(TryStrToFloat("1.234,5", v, br));
  EXPECT_FALSE(TryStrToFloat("1234.5", v, br));
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", -1, fs), -1);
  try {
    StrToFloat("abc", fs);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
  }
}

TEST(StrToInt, ReadsDecimalAndHexadecimalWithinRange) {
  EXPECT_EQ(StrToInt("42"), 42);
  EXPECT_EQ(StrToInt(" -7"), -7);
  EXPECT_EQ(StrToInt("+3"), 3);
  EXPECT_EQ(StrToInt("$FF"), 255);
  EXPECT_EQ(StrToInt("0x10"), 16);
  EXPECT_EQ(StrToInt64("9223372036854775807"), 9223372036854775807LL);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  for (const char* bad : {"4 2", "42 ", "", "-", "2147483648", "1.0", "0x", "abc"}) {
    int v = 9;
    EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
    EXPECT_EQ(v, 9);
  }
  EXPECT_EQ(StrToIntDef("x", 5), 5);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  EXPECT_EQ(IntToStr(-123), "-123");
}

TEST(StrToBool, ReadsTrueFalseAndNumbers) {
  const FormatSettings fs;
  EXPECT_TRUE(StrToBool("true", fs));
  EXPECT_FALSE(StrToBool("FALSE", fs));
  EXPECT_FALSE(StrToBool("0", fs));
  EXPECT_TRUE(StrToBool("-1", fs));
  EXPECT_TRUE(StrToBool("2.5", fs));
  EXPECT_TRUE(StrToBoolDef("yes", true, fs));
  EXPECT_THROW(StrToBool("yes", fs), EConvertError);
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(true), "-1");
}

TEST(Text, TrimCaseAndQuotes) {
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x "), "  x");
  EXPECT_EQ(UpperCase("ação"), "AçãO");
  EXPECT_EQ(AnsiUpperCase("ação ñ ü é ÿ"), "AÇÃO Ñ Ü É Ÿ");
  EXPECT_EQ(AnsiLowerCase("ÁÉÍÓÚ ÇÃÕ X"), "áéíóú çãõ x");
  EXPECT_EQ(AnsiUpperCase("× ÷ 日本"), "× ÷ 日本");
  EXPECT_TRUE(AnsiSameText("José", "JOSÉ"));
  EXPECT_FALSE(SameText("José", "JOSÉ"));
  EXPECT_TRUE(SameText("abc", "ABC"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
  EXPECT_EQ(QuotedStr(""), "''");
}

}  // namespace
}  // namespace orv::rtl
