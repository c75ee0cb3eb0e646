#pragma once
// The initialisation of one unit of the transport client: its registrations with the
// library's SOAP registries run on the unit's first initialisation only; its finalisation
// gives the counter back (so that a later initialisation would register again) and
// unregisters nothing.

#include "platform/soap/registry.h"

namespace orv::transport {

class TUnidade {
 public:
  using Registro = void (*)(soap::InvokableRegistry&, soap::RemotableTypeRegistry&);
  explicit constexpr TUnidade(Registro registro) : registro_(registro) {}

  // Registers the unit's port and types with soap::InvRegistry() and soap::RemClassRegistry()
  // unless an earlier initialisation is still counted. Throws only for want of memory.
  void Inicializa() {
    if (contador_++ == 0) registro_(soap::InvRegistry(), soap::RemClassRegistry());
  }
  void Finaliza() {
    if (contador_ > 0) --contador_;
  }

 private:
  Registro registro_;
  int contador_ = 0;
};

}  // namespace orv::transport
