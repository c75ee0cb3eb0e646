#include "transport/Transporte.h"

#include "transport/cargo/WSCargas.h"
#include "transport/fiscal/WSFiscal.h"

namespace orv::transport {

void InicializaTransporte() noexcept {
  try {
    WSCargas().Inicializa();
    WSNFe().Inicializa();
    WSCTe().Inicializa();
    WSMDFe().Inicializa();
  } catch (...) {
    // An exception at load would end the host; the ports are then simply not all there.
  }
}

void FinalizaTransporte() noexcept {
  WSMDFe().Finaliza();
  WSCTe().Finaliza();
  WSNFe().Finaliza();
  WSCargas().Finaliza();
}

}  // namespace orv::transport
