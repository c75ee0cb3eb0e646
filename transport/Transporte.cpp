#include "transport/Transporte.h"

#include <exception>

#include "transport/cargo/WSCargas.h"
#include "transport/fiscal/WSFiscal.h"

namespace orv::transport {

std::string InicializaUnidades(std::initializer_list<TUnidade*> unidades) noexcept {
  try {
    for (TUnidade* unidade : unidades) unidade->Inicializa();
    return {};
  } catch (const std::exception& e) {
    // An exception at load would end the host: the library goes on without the ports that
    // are not there, and says so.
    return std::string("Não foi possível registrar as portas do serviço de transporte: ") + e.what();
  } catch (...) {
    return "Não foi possível registrar as portas do serviço de transporte.";
  }
}

std::string InicializaTransporte() noexcept {
  return InicializaUnidades({&WSCargas(), &WSNFe(), &WSCTe(), &WSMDFe()});
}

void FinalizaTransporte() noexcept {
  WSMDFe().Finaliza();
  WSCTe().Finaliza();
  WSNFe().Finaliza();
  WSCargas().Finaliza();
}

}  // namespace orv::transport
