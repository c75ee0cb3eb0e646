#include "release/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

namespace orv::release {

TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(
    ui::TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_Solicita_Alteracao_Limite_Credito_Detalhe");
  Caption = "Detalhes Solicitação de Limite de Crédito";
}

TF_Solicita_Alteracao_Limite_Credito_Detalhe::~TF_Solicita_Alteracao_Limite_Credito_Detalhe() {
  if (F_Solicita_Alteracao_Limite_Credito_Detalhe == this)
    F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(double, const std::string&) {
  throw rtl::Exception(kSolicitacaoCreditoIndisponivel);
}

}  // namespace orv::release
