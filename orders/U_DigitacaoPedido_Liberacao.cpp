// The order list's doors to the release subsystem's own windows: the price-release list (with its
// bulk sheet) and the credit-limit requests, each shown modally and freed afterwards.

#include "framework/C_Single_Form5.h"
#include "orders/U_DigitacaoPedido.h"
#include "platform/ui/application.h"
#include "release/U_LiberacaoPreco.h"
#include "release/U_LiberacaoPrecoDetalhe.h"

namespace orv::orders {

using namespace orv::ui;

void TF_DigitacaoPedido::MontaLiberacao() {
  B_LiberacaoPreco = framework::BotaoBarra(this, "B_LiberacaoPreco", pnLiberacao, "Liberação de Preço",
                                           "Liberações de preço da empresa");
  B_SolicitaLimiteCredito = framework::BotaoBarra(this, "B_SolicitaLimiteCredito", pnAcoes, "Limite de Crédito",
                                                  "Solicitações de limite de crédito");
  B_LiberacaoPreco->OnClick = [this](TObject* s) { B_LiberacaoPrecoClick(s); };
  B_SolicitaLimiteCredito->OnClick = [this](TObject* s) { B_SolicitaLimiteCreditoClick(s); };
}

void TF_DigitacaoPedido::B_LiberacaoPrecoClick(TObject*) {
  // The list makes its own record form the library's current one; an order-detail form's stays
  // as it was once this list is gone.
  release::TF_LiberacaoPrecoDetalhe* anterior = release::F_LiberacaoPrecoDetalhe;
  auto* lista = Create<release::TF_LiberacaoPreco>(this);
  struct Libera {
    release::TF_LiberacaoPreco* lista;
    release::TF_LiberacaoPrecoDetalhe* anterior;
    ~Libera() {
      lista->Free();
      release::F_LiberacaoPrecoDetalhe = anterior;
    }
  } libera{lista, anterior};
  lista->ShowModal();
}

void TF_DigitacaoPedido::B_SolicitaLimiteCreditoClick(TObject*) {
  release::TF_Solicita_Alteracao_Limite_Credito* lista = FabricaSolicitaLimiteCredito(&Application());
  struct Libera {
    release::TF_Solicita_Alteracao_Limite_Credito* lista;
    ~Libera() { lista->Free(); }
  } libera{lista};
  lista->ShowModal();
}

}  // namespace orv::orders
