#pragma once
// Scalar types shared by the run-time layer and the code written against it.

#include <cstdint>

namespace orv::rtl {

// A moment as the system counts it: days since 1899-12-30 00:00, the time of day as the
// fraction (0.25 is 06:00). Before the epoch the whole part counts days back and the
// fraction is still the time of day: -1.25 is 1899-12-29 06:00.
using TDateTime = double;

// The unsigned 16-bit field of decoded dates and times.
using Word = std::uint16_t;

}  // namespace orv::rtl
