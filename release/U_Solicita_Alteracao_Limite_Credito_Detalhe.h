#pragma once
// TF_Solicita_Alteracao_Limite_Credito_Detalhe, "Detalhes Solicitação de Limite de Crédito":
// the record form of a credit-limit request. The request list creates it with itself, into
// F_Solicita_Alteracao_Limite_Credito_Detalhe; order entry reaches it there and calls
// DadosCliente (virtual, so a stand-in list may put a stand-in record form in its place).
//
// This is the form's frame: the request rows and the client's credit picture come with the
// credit-request screens, so DadosCliente fails with "Solicitação de limite de crédito não
// disponível." until then.

#include <string>

#include "framework/C_DetailGrid5.h"

namespace orv::release {

inline constexpr const char* kSolicitacaoCreditoIndisponivel =
    "Solicitação de limite de crédito não disponível.";

class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public framework::TF_DetailGrid5 {
 public:
  explicit TF_Solicita_Alteracao_Limite_Credito_Detalhe(ui::TComponent* owner);
  ~TF_Solicita_Alteracao_Limite_Credito_Detalhe() override;

  // Opens a new request of client ACodigoCliente with origin AOrigem ("PD" from order entry)
  // in the request list's MainTable and shows the form modally; returns when it closes.
  // Errors of the dataset operations propagate.
  virtual void DadosCliente(double ACodigoCliente, const std::string& AOrigem);
};

// The record form the last request list created (each library has its own); null while none.
extern TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe;

}  // namespace orv::release
