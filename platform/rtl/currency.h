#pragma once
// Currency: a fixed-point number with exactly four decimals, held as a 64-bit count of
// ten-thousandths (12.3456 is 123456). Sums and differences are exact.

#include <compare>
#include <cstdint>

namespace orv::rtl {

struct Currency {
  std::int64_t scaled = 0;  // value times 10000

  static constexpr Currency FromScaled(std::int64_t s) { return Currency{s}; }
  // The double rounded to four decimals, an exact tie to the even neighbour (as assigning a
  // float to a currency variable does). Throws EConvertError outside the currency range.
  static Currency FromDouble(double value);
  double ToDouble() const { return static_cast<double>(scaled) / 10000.0; }

  friend constexpr Currency operator+(Currency a, Currency b) { return Currency{a.scaled + b.scaled}; }
  friend constexpr Currency operator-(Currency a, Currency b) { return Currency{a.scaled - b.scaled}; }
  friend constexpr Currency operator-(Currency a) { return Currency{-a.scaled}; }
  friend constexpr bool operator==(Currency, Currency) = default;
  friend constexpr auto operator<=>(Currency, Currency) = default;
};

}  // namespace orv::rtl
