#pragma once
// The transport-management service's client as a library carries it: its four units
// initialise when the library loads, in the order WSCargas, WSNFe, WSCTe, WSMDFe, and register
// the ports and the contract's types with the library's SOAP registries. Nothing else happens:
// no database, screen or file, and no code of the system calls the ports (transport/Portas.h
// has them for a caller).

#include <initializer_list>
#include <string>

#include "transport/Unidade.h"

namespace orv::transport {

// Initialises the units in order; never throws: a failure, which only want of memory can
// cause, leaves the remaining registrations out and comes back as the text the library's
// error window shows ("" when every unit registered).
std::string InicializaUnidades(std::initializer_list<TUnidade*> unidades) noexcept;
// The four units of the service.
std::string InicializaTransporte() noexcept;
// Finalises them in the reverse order.
void FinalizaTransporte() noexcept;

// Runs both for a library's main unit: one object, made at load and destroyed at unload; the
// main unit hands Falha() to its start-up.
class TCargaTransporte {
 public:
  TCargaTransporte() noexcept : falha_(InicializaTransporte()) {}
  ~TCargaTransporte() { FinalizaTransporte(); }
  TCargaTransporte(const TCargaTransporte&) = delete;
  TCargaTransporte& operator=(const TCargaTransporte&) = delete;
  const std::string& Falha() const { return falha_; }

 private:
  std::string falha_;
};

}  // namespace orv::transport
