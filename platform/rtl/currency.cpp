#include "platform/rtl/currency.h"

#include <cmath>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/rounding.h"

namespace orv::rtl {

Currency Currency::FromDouble(double value) {
  // 922337203685477.5807 is the largest currency value.
  if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.0) {
    throw EConvertError("Floating point value is out of the currency range");
  }
  return Currency{RoundScaled(4, value)};
}

}  // namespace orv::rtl
