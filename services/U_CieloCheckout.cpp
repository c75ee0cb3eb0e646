#include "services/U_CieloCheckout.h"

namespace orv::services {

namespace {

std::string Indisponivel(std::string& AJsonRetorno) {
  AJsonRetorno.clear();
  return kIntegracaoPagamentoIndisponivel;
}

}  // namespace

TCieloCheckout::TCieloCheckout(ui::TComponent* owner) : ui::TDataModule(owner) {}

std::string TCieloCheckout::CriarLinkPagamento(const std::string&, std::string& AJsonRetorno) {
  return Indisponivel(AJsonRetorno);
}

std::string TCieloCheckout::ConsultarPagamentoIDLink(const std::string&, std::string& AJsonRetorno) {
  return Indisponivel(AJsonRetorno);
}

std::string TCieloCheckout::CancelarTransacao(const std::string&, std::string& AJsonRetorno) {
  return Indisponivel(AJsonRetorno);
}

std::string TCieloCheckout::ExcluirLinkPagamento(const std::string&, std::string& AJsonRetorno) {
  return Indisponivel(AJsonRetorno);
}

std::string TCieloCheckout::getCamposJsonString(const std::string&, const std::string&) { return {}; }

}  // namespace orv::services
