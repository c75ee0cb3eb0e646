/*
 * Runs the load-time setup of the service clients in a constructor; its destructor undoes only the
 * maps.
 */
#include "services/Carga.h"

#include "platform/net/curl_transport.h"
#include "services/UDeDadosParaJSON.h"
#include "services/WSIntegracaoRavex.h"
#include "services/WS_CEP.h"
#include "services/WS_Outros.h"
#include "services/WS_PamCard.h"

namespace orv::services {

void RegistraInterfacesSOAP() {
  RegistraWS_CEP();
  pamcard::Registra();
  safetrace::Registra();
  invoicecare::Registra();
  mde::Registra();
  visilog::Registra();
  atm::Registra();
  ravex::Registra();
}

TCargaServicos::TCargaServicos() {
  net::KeepHttpLibraryLoaded();
  RegistraInterfacesSOAP();
  CarregaMapas();
}

// The maps are global: destroying one instance frees them for any other still alive.
TCargaServicos::~TCargaServicos() { LiberaMapas(); }

}  // namespace orv::services
