#include "platform/rtl/exceptions.h"

namespace orv::rtl {

void Abort() { throw EAbort(); }

}  // namespace orv::rtl
