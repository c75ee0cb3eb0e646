#pragma once
// The system's named rounding rules. Every rounding or truncation to decimals, and every
// comparison of unit prices, goes through one of these functions; no caller rounds by hand.

#include <cstdint>

namespace orv::rtl {

// The system's rounding: the value times 10^decimals as a double, rounded to the nearest whole
// number with an exact tie going to the even neighbour, divided again as a double. The tie is
// the double product's, so 1.5 x 10.07 (15.105) gives 15.1 and 2.5 x 10.03 (25.075) gives
// 25.08, while 1.5 x 11.85 (17.775, whose product lies below the tie) gives 17.77. decimals
// is 0 to 18.
double RoundDecimals(int decimals, double value);

// The same rule with the product taken in extended precision (long double, 80-bit on x86-64),
// the shared text routine's rounding and the Currency conversion: 2.675 (stored just below
// the tie) gives 2.67, 0.225 (just above) 0.23.
double RoundDecimalsExtended(int decimals, double value);

// The whole number value times 10^decimals rounds to in extended precision (Currency keeps
// its ten-thousandths this way). Outside the 64-bit range is the caller's error.
std::int64_t RoundScaled(int decimals, double value);

// Money: RoundDecimals with 2 decimals.
double RoundMoney(double value);
// Unit prices: RoundDecimals with 4 decimals.
double RoundUnitPrice(double value);

// The value as the decimal it stands for, cut toward zero after `decimals` places: -1.23456
// to 4 decimals gives -1.2345. The decimal is the one the value shows with 15 significant
// digits, how the database reads a number, so a price typed as 1.13 (stored as
// 1.12999999...) stays 1.13, as the database's TRUNC keeps it. decimals is 0 to 18.
double TruncDecimals(int decimals, double value);
// The database's ROUND of a number: the decimal the value shows with 15 significant digits
// (as TruncDecimals reads it), rounded half away from zero, so 1.5 x 10.07 (15.105) gives
// 15.11 and -2.675 gives -2.68. Where a form shows an amount that the database also computes
// for the same row, both then show one figure. decimals is 0 to 18.
double RoundDecimalsAsDatabase(int decimals, double value);

// Money: TruncDecimals with 2 decimals.
double TruncMoney(double value);
// Unit prices: TruncDecimals with 4 decimals.
double TruncUnitPrice(double value);

// The value as the decimal it shows with 15 significant digits, how the database keeps a
// number: sums and products of amounts lose their binary noise (2000.13 + 116.01 is 2116.14, not 2116.1400000000003),
// nothing else changes (2116.125 stays 2116.125). For comparing amounts as they are.
double AsDecimal(double value);

// Compares two unit prices after rounding both to 4 decimals (RoundUnitPrice): -1 when
// a < b, 0 when they are the same price, 1 when a > b.
int ComparePrices(double a, double b);
inline bool SamePrice(double a, double b) { return ComparePrices(a, b) == 0; }

// The class library's Round: the nearest whole number, an exact tie to the even one
// (2.5 gives 2, 3.5 gives 4, -2.5 gives -2). Out of the 64-bit range is the caller's error.
std::int64_t Round(double value);
// The whole part, toward zero.
std::int64_t Trunc(double value);

}  // namespace orv::rtl
