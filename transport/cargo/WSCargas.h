#pragma once
// The unit of the load port ICargas and of the shared contract's types it uses.

#include "transport/Unidade.h"

namespace orv::transport {

TUnidade& WSCargas();

}  // namespace orv::transport
