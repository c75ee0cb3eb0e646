#pragma once
// Oracle NUMBER arithmetic on the engine's doubles. Oracle keeps numbers in decimal, so a double is
// read as the decimal it shows with 15 significant digits (what NumberToText writes): 1.005 is one
// and five thousandths, not the binary value just below it, and 0.1 + 0.2 is 0.3. Every rounding
// and truncation that must agree with Oracle goes through these functions (platform/base/decimal.h).

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace orv::db {

// The decimal rule itself is platform/base/decimal.h's, the one the run-time layer rounds by.
using base::CeilDecimal;
using base::DecimalPlaces;
using base::DecimalView;
using base::FloorDecimal;
using base::FromDecimal;
using base::NormalizeNumber;
using base::RoundHalfAway;
using base::ToDecimal;
using base::TruncDecimal;

// A sum of NUMBER values kept in decimal (SUM, AVG): exact for values of up to 15 significant
// digits while the total fits 38 digits, then in extended binary precision.
__extension__ typedef __int128 Int128;

class DecimalSum {
 public:
  void Add(double v) { Apply(v, 1); }
  void Subtract(double v) { Apply(v, -1); }
  bool empty() const { return count_ == 0; }
  long long count() const { return count_; }
  // The total as a NUMBER (NormalizeNumber).
  double Total() const;

 private:
  void Apply(double v, int sign);
  Int128 units_ = 0;  // the total is units_ / 10^scale_
  int scale_ = 0;
  bool exact_ = true;
  long double approx_ = 0;  // the total once it no longer fits units_
  long long count_ = 0;
};

// The number a text spells the way Oracle reads it without a format model: blanks around it, an
// optional sign, digits with at most one `decimal` character (".5" and "5." are numbers), an
// optional exponent ("1e3"). nullopt for anything else. Independent of the process locale.
std::optional<double> ParseOracleNumber(std::string_view text, char decimal);

}  // namespace orv::db
