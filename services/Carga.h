#pragma once
// What the service clients do when a library loads and unloads: the HTTP library kept mapped
// across the library's unload (net::KeepHttpLibraryLoaded), every outside SOAP interface
// and its types registered with the library's SOAP runtime, and the payment-slip column maps
// built (and freed at unload). Neither touches the database, the screen or a file.
//
// Each library's main unit holds one TCargaServicos for its life.

namespace orv::services {

// Registers every interface and type (idempotent).
void RegistraInterfacesSOAP();

struct TCargaServicos {
  TCargaServicos();
  ~TCargaServicos();
  TCargaServicos(const TCargaServicos&) = delete;
  TCargaServicos& operator=(const TCargaServicos&) = delete;
};

}  // namespace orv::services
