#pragma once
// TCieloCheckout: the card payment-link client. Order entry makes one without owner for each
// operation and frees it right after the call. Every operation takes the order id
// (SEQUENCIAL_PEDIDO as text) and returns "OK" or the failure text, with the reply JSON in
// AJsonRetorno; CriarLinkPagamento never raises, the others may.
//
// This is the client's frame: the operator's service is not reached yet, so every operation
// answers "Integração de pagamento não disponível." with AJsonRetorno empty, and
// getCamposJsonString finds no key.
//
// The operations are virtual; a caller gets its clients from a TFabricaCieloCheckout member
// (the real client unless a test puts a stand-in's maker in Cria).

#include <functional>
#include <string>

#include "platform/ui/form.h"

namespace orv::services {

// The failure text of every operation while the integration is missing.
inline constexpr const char* kIntegracaoPagamentoIndisponivel = "Integração de pagamento não disponível.";

class TCieloCheckout : public ui::TDataModule {
 public:
  explicit TCieloCheckout(ui::TComponent* owner);

  // Creates the order's payment link.
  virtual std::string CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  // The card payment made through the order's link.
  virtual std::string ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno);
  // Cancels the order's card transaction.
  virtual std::string CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);
  // Deletes the order's payment link.
  virtual std::string ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  // The value of key value in the JSON text json; empty when there is none.
  virtual std::string getCamposJsonString(const std::string& json, const std::string& value);
};

// How a caller gets a client for one operation; the caller holds the result.
struct TFabricaCieloCheckout {
  std::function<rtl::Unowned<TCieloCheckout>()> Cria = [] { return rtl::CreateUnowned<TCieloCheckout>(); };
  rtl::Unowned<TCieloCheckout> operator()() const { return Cria(); }
};

}  // namespace orv::services
