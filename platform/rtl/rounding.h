#pragma once
// The system's named rounding rules. Every rounding or truncation to decimals, and every
// comparison of unit prices, goes through one of these functions; no caller rounds by hand.
//
// The scaling is done in extended precision (long double, 80-bit on x86-64): value times
// 10 to the n, then rounded or truncated to a whole number, then scaled back to a double.

#include <cstdint>

namespace orv::rtl {

// Value times 10^decimals, rounded to the nearest whole number with an exact tie going to
// the even neighbour, divided again. 0.125 to 2 decimals gives 0.12, 0.375 gives 0.38; a
// double lying just above or below a tie goes to its nearer neighbour (2.675 is stored
// below the tie and gives 2.67). decimals is 0 to 18.
double RoundDecimals(int decimals, double value);

// The whole number value times 10^decimals rounds to under the same rule (Currency keeps
// its ten-thousandths this way). Outside the 64-bit range is the caller's error.
std::int64_t RoundScaled(int decimals, double value);

// Money: RoundDecimals with 2 decimals.
double RoundMoney(double value);
// Unit prices: RoundDecimals with 4 decimals.
double RoundUnitPrice(double value);

// Value times 10^decimals, truncated toward zero, times 1/10^decimals: -1.23456 to 4
// decimals gives -1.2345. A product within a few units of the last place of an integer
// counts as that integer, so the binary noise of a decimal the user typed (12.29 is stored
// as 12.28999...) never loses the last digit. decimals is 0 to 18.
double TruncDecimals(int decimals, double value);
// Money: TruncDecimals with 2 decimals.
double TruncMoney(double value);
// Unit prices: TruncDecimals with 4 decimals.
double TruncUnitPrice(double value);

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
