#include "transport/fiscal/WSFiscal.h"

#include "transport/Registro.h"

namespace orv::transport {

TUnidade& WSNFe() {
  static constinit TUnidade unidade(RegistraWSNFe);
  return unidade;
}

TUnidade& WSCTe() {
  static constinit TUnidade unidade(RegistraWSCTe);
  return unidade;
}

TUnidade& WSMDFe() {
  static constinit TUnidade unidade(RegistraWSMDFe);
  return unidade;
}

}  // namespace orv::transport
