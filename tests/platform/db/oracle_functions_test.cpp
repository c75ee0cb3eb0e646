// What the case files cannot say: the named decimal rounding that the rest of the engine calls,
// Oracle's reading of number texts, and every Oracle function surviving hostile arguments.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/db/oracle_number.h"
#include "platform/db/session.h"
#include "platform/db/sqlite_backend.h"

namespace orv::db {
namespace {

TEST(OracleNumber, RoundsAndTruncatesTheDecimalADoubleShows) {
  struct Case {
    double v;
    int places;
    double round, trunc;
  };
  const Case cases[] = {
      {1.005, 2, 1.01, 1.0},        {2.5, 0, 3, 2},           {-2.5, 0, -3, -2},
      {0.285, 2, 0.29, 0.28},       {9.995, 2, 10, 9.99},     {-0.0005, 3, -0.001, 0},
      {1250, -2, 1300, 1200},       {-1250, -2, -1300, -1200}, {4, -2, 0, 0},
      {50, -2, 100, 0},             {0.7 + 0.1, 1, 0.8, 0.8}, {44999.99999999999, 0, 45000, 45000},
      {123.456, 5, 123.456, 123.456}, {0, 2, 0, 0},           {1e20, 2, 1e20, 1e20},
      {1.5, 1000, 1.5, 1.5},        {1.5, -1000, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfAway(c.v, c.places), c.round) << c.v << " at " << c.places;
    EXPECT_EQ(TruncDecimal(c.v, c.places), c.trunc) << c.v << " at " << c.places;
  }
  EXPECT_EQ(FloorDecimal(-0.5), -1);
  EXPECT_EQ(CeilDecimal(-0.5), 0);
  EXPECT_EQ(FloorDecimal(2.9999999999999996), 3);
  EXPECT_EQ(CeilDecimal(0.1 * 3 * 10), 3);
  EXPECT_EQ(CeilDecimal(0.001), 1);
  EXPECT_EQ(FloorDecimal(-0.001), -1);
  EXPECT_EQ(DecimalPlaces(1.25), 2);
  EXPECT_EQ(DecimalPlaces(1200), 0);
  // Rounding past the largest double is an overflow, not a zero.
  EXPECT_TRUE(std::isinf(RoundHalfAway(std::numeric_limits<double>::max(), -308)));
}

// The rule worked on the decimal text a double shows (15 significant digits): cut at the
// place, half away from zero or toward zero; a cut result is that decimal read back.
double ByDecimalText(double v, int places, bool round) {
  if (v == 0) return 0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
  std::string digits;
  const char* e = std::strchr(buf, 'e');
  for (const char* p = buf; p < e; ++p)
    if (*p != '.') digits += *p;
  int exponent = std::atoi(e + 1) + 1;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  const int keep = exponent + places;
  auto value = [&](const std::string& d, int x) {
    if (d.empty()) return 0.0;
    const double r = std::strtod(("0." + d + "e" + std::to_string(x)).c_str(), nullptr);
    return v < 0 ? -r : r;
  };
  // Nothing to cut: the decimal itself, or the double as it is from 2^52 up (whole and exact).
  if (keep >= static_cast<int>(digits.size())) return std::fabs(v) >= 4503599627370496.0 ? v : value(digits, exponent);
  const bool up = round && keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
  std::string kept = keep > 0 ? digits.substr(0, static_cast<std::size_t>(keep)) : "";
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      ++exponent;
      if (keep <= 0) exponent = -places + 1;
    } else {
      ++kept[static_cast<std::size_t>(i)];
    }
  }
  while (!kept.empty() && kept.back() == '0') kept.pop_back();
  return value(kept, exponent);
}

TEST(OracleNumber, RoundingWithoutTextAgreesWithTheDecimalRuleBitForBit) {
  std::mt19937_64 rng(20260331);
  std::vector<double> values = {0.5, 1.005, 2.675, 1.0 / 3, 0.15, 0.25, 0.35, 44999.99999999999, 8.325,
                                999999999999999.4, 99999999999999.95, 0.009999999999999999, 1e-8, 9.9999999e-9,
                                123456789.125, 4503599627370495.5, 5e-324, 1e300};
  for (int i = 0; i < 2500; ++i) {
    // Prices and quantities as typed (a few decimals), halves at a digit, and any bits at all.
    const double magnitude = std::pow(10.0, static_cast<int>(rng() % 20) - 9);
    values.push_back(static_cast<double>(rng() % 100000000) / 1000.0 * magnitude);
    values.push_back((static_cast<double>(rng() % 1000000) + 0.5) / std::pow(10.0, static_cast<int>(rng() % 8)));
    double any;
    const std::uint64_t bits = rng();
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) values.push_back(any);
  }
  int checked = 0;
  for (const double x : values)
    for (const double v : {x, -x})
      for (int places = -4; places <= 9; ++places) {
        ASSERT_EQ(RoundHalfAway(v, places), ByDecimalText(v, places, true)) << std::hexfloat << v << " at " << places;
        ASSERT_EQ(TruncDecimal(v, places), ByDecimalText(v, places, false)) << std::hexfloat << v << " at " << places;
        ++checked;
      }
  EXPECT_GT(checked, 200000);
}

// Sums of values typed with a few decimals are exact: the total is the decimal sum, whichever
// way each value's digits were read.
TEST(OracleNumber, SumsTypedDecimalsExactly) {
  std::mt19937_64 rng(20260301);
  for (int trial = 0; trial < 3000; ++trial) {
    DecimalSum sum;
    __int128 units = 0;  // the exact total in 10^-4
    const int n = 1 + static_cast<int>(rng() % 20);
    for (int i = 0; i < n; ++i) {
      const int places = static_cast<int>(rng() % 5);
      long long m = static_cast<long long>(rng() % 100000000);
      if (rng() % 3 == 0) m = -m;
      char text[48];
      std::snprintf(text, sizeof text, "%lldE-%d", m, places);
      sum.Add(std::strtod(text, nullptr));
      __int128 scaled = m;
      for (int k = places; k < 4; ++k) scaled *= 10;
      units += scaled;
    }
    const bool negative = units < 0;
    const long long magnitude = static_cast<long long>(negative ? -units : units);
    char expected[48];
    std::snprintf(expected, sizeof expected, "%s%lld.%04lld", negative ? "-" : "", magnitude / 10000, magnitude % 10000);
    ASSERT_EQ(sum.Total(), std::strtod(expected, nullptr)) << "trial " << trial << ": " << expected;
  }
  // Values past the usual range still add by their 15 digits.
  DecimalSum tiny;
  tiny.Add(1e-9);
  tiny.Add(2e-9);
  EXPECT_EQ(tiny.Total(), 3e-9);
  DecimalSum third;
  for (int i = 0; i < 3; ++i) third.Add(1.0 / 3);
  EXPECT_EQ(third.Total(), 0.999999999999999);
}

TEST(OracleNumber, ReadsNumberTextsAsOracleDoes) {
  struct Case {
    const char* text;
    char decimal;
    double value;
  };
  const Case good[] = {{" 12 ", '.', 12}, {"-.5", '.', -0.5}, {"5.", '.', 5},   {"1e3", '.', 1000},
                       {"+7", '.', 7},    {"2,5", ',', 2.5},  {"1E-2", '.', 0.01}};
  for (const Case& c : good) EXPECT_EQ(ParseOracleNumber(c.text, c.decimal), c.value) << c.text;
  const Case bad[] = {{"", '.', 0},    {" ", '.', 0},    {".", '.', 0},     {"1.5", ',', 0},
                      {"1,5", '.', 0}, {"1 000", '.', 0}, {"1e", '.', 0},   {"--1", '.', 0},
                      {"0x10", '.', 0}, {"inf", '.', 0},  {"nan", '.', 0},   {"1e999", '.', 0}};
  for (const Case& c : bad) EXPECT_FALSE(ParseOracleNumber(c.text, c.decimal)) << c.text;
}

// Every function, with every combination of awkward arguments, returns a value or an error and
// leaves the connection usable. (The sanitizer build turns any memory or UB fault into a failure.)
TEST(OracleFunctions, SurviveHostileArguments) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  RegisterEngine(db);
  const std::string invalid_utf8 = "\xff\xc3(";
  const std::vector<std::function<void(sqlite3_stmt*, int)>> pool = {
      [](sqlite3_stmt* s, int i) { sqlite3_bind_null(s, i); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_text(s, i, "", 0, SQLITE_STATIC); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, 0); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, -1); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_int64(s, i, std::numeric_limits<sqlite3_int64>::min()); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, 2.5); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, -1e308); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, HUGE_VAL); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_text(s, i, "ação", -1, SQLITE_STATIC); },
      [&](sqlite3_stmt* s, int i) {
        sqlite3_bind_text(s, i, invalid_utf8.data(), static_cast<int>(invalid_utf8.size()), SQLITE_STATIC);
      },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_blob(s, i, "\0\xff", 2, SQLITE_STATIC); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_zeroblob(s, i, 0); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_text(s, i, "99999999999999999999", -1, SQLITE_STATIC); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_text(s, i, "FM9G990D00PR", -1, SQLITE_STATIC); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_text(s, i, "FMDay DDTH Y,YYY J SSSSS \"x", -1, SQLITE_STATIC); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_text(s, i, "31/12/9999 23:59:59", -1, SQLITE_STATIC); },
      [](sqlite3_stmt* s, int i) { sqlite3_bind_text(s, i, "L", -1, SQLITE_STATIC); },
  };
  struct Fn {
    const char* name;
    int min_args, max_args;
  };
  const Fn fns[] = {
      {"NVL", 2, 2},           {"NVL2", 3, 3},           {"DECODE", 3, 3},         {"GREATEST", 1, 3},
      {"LEAST", 1, 3},         {"TO_CHAR", 1, 3},        {"ORV_TO_CHAR_DATE", 1, 3}, {"ORV_TO_CHAR_NUMBER", 1, 3},
      {"TO_DATE", 1, 3},       {"TO_NUMBER", 1, 3},      {"ORV_AS_NUMBER", 1, 1},  {"ORV_AS_DATE", 1, 1},
      {"ORV_AS_TEXT", 1, 1},   {"ORV_CONCAT", 1, 3},     {"UPPER", 1, 1},          {"LOWER", 1, 1},
      {"INITCAP", 1, 1},       {"LENGTH", 1, 1},         {"SUBSTR", 2, 3},         {"INSTR", 2, 3},
      {"TRIM", 1, 2},          {"LTRIM", 1, 2},          {"RTRIM", 1, 2},          {"ORV_TRIM", 3, 3},
      {"LPAD", 2, 3},          {"RPAD", 2, 3},           {"REPLACE", 2, 3},        {"CHR", 1, 1},
      {"ASCII", 1, 1},         {"ROUND", 1, 2},          {"TRUNC", 1, 2},          {"MOD", 2, 2},
      {"ABS", 1, 1},           {"SIGN", 1, 1},           {"CEIL", 1, 1},           {"FLOOR", 1, 1},
      {"POWER", 2, 2},         {"SQRT", 1, 1},           {"ORV_DIV", 2, 2},        {"ADD_MONTHS", 2, 2},
      {"LAST_DAY", 1, 1},      {"MONTHS_BETWEEN", 2, 2}, {"NEXT_DAY", 2, 2},       {"ORV_EXTRACT", 2, 2},
      {"WM_CONCAT", 1, 1},     {"ORV_COUNT_DISTINCT", 1, 1},
  };
  const int n = static_cast<int>(pool.size());
  for (const Fn& f : fns) {
    for (int args = f.min_args; args <= f.max_args; ++args) {
      std::string sql = std::string("SELECT ") + f.name + "(";
      for (int a = 1; a <= args; ++a) sql += (a > 1 ? ", ?" : "?") + std::to_string(a);
      sql += ")";
      sqlite3_stmt* stmt = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
      int combos = 1;
      for (int a = 0; a < args; ++a) combos *= n;
      for (int c = 0; c < combos; ++c) {
        for (int a = 0, rest = c; a < args; ++a, rest /= n) pool[static_cast<std::size_t>(rest % n)](stmt, a + 1);
        const int rc = sqlite3_step(stmt);
        EXPECT_TRUE(rc == SQLITE_ROW || rc == SQLITE_ERROR || rc == SQLITE_TOOBIG) << sql << " rc " << rc;
        sqlite3_reset(stmt);
      }
      sqlite3_finalize(stmt);
    }
  }
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT NVL(NULL, 7)", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(check, 0), 7);
  sqlite3_finalize(check);
  sqlite3_close(db);
}

}  // namespace
}  // namespace orv::db
