#pragma once
// The transport-management service's client as a library carries it: its four units
// initialise when the library loads, in the order WSCargas, WSNFe, WSCTe, WSMDFe, and register
// the ports and the contract's types with the library's SOAP registries. Nothing else happens:
// no database, screen or file, and no code of the system calls the ports (transport/Portas.h
// has them for a caller).

namespace orv::transport {

// Initialises the four units in order; never throws (a failure, which only want of memory
// can cause, leaves the remaining registrations out).
void InicializaTransporte() noexcept;
// Finalises them in the reverse order.
void FinalizaTransporte() noexcept;

// Runs both for a library's main unit: one object, made at load and destroyed at unload.
class TCargaTransporte {
 public:
  TCargaTransporte() noexcept { InicializaTransporte(); }
  ~TCargaTransporte() { FinalizaTransporte(); }
  TCargaTransporte(const TCargaTransporte&) = delete;
  TCargaTransporte& operator=(const TCargaTransporte&) = delete;
};

}  // namespace orv::transport
