#include "transport/cargo/WSCargas.h"

#include "transport/Registro.h"

namespace orv::transport {

TUnidade& WSCargas() {
  static constinit TUnidade unidade(RegistraWSCargas);
  return unidade;
}

}  // namespace orv::transport
