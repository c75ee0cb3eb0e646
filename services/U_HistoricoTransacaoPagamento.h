#pragma once
// TF_HistoricoTransacaoPagamento, "Histórico Transação Pagamento": the card-transaction
// history of one order. The order-detail form creates it owned by itself, calls
// SetSequencialPedido, shows it modally and releases it.
//
// This is the window's frame: it keeps the order id and shows itself, without the history's
// grid yet. SetSequencialPedido and ShowModal are virtual (ShowModal hides the form's own, so
// call it through this class); a caller gets its window from a
// TFabricaHistoricoTransacaoPagamento member (the real window unless a test puts a stand-in's
// maker in Cria).

#include <functional>

#include "framework/C_Single_Form5.h"

namespace orv::services {

class TF_HistoricoTransacaoPagamento : public framework::TF_Single_Form5 {
 public:
  explicit TF_HistoricoTransacaoPagamento(ui::TComponent* owner);

  // The order whose history the window lists.
  double VSequencialPedido = 0;

  virtual void SetSequencialPedido(double ASequencialPedido);
  virtual ui::TModalResult ShowModal();
};

// How a caller gets its history window, owned by owner.
struct TFabricaHistoricoTransacaoPagamento {
  std::function<TF_HistoricoTransacaoPagamento*(ui::TComponent* owner)> Cria = [](ui::TComponent* owner) {
    return ui::Create<TF_HistoricoTransacaoPagamento>(owner);
  };
  TF_HistoricoTransacaoPagamento* operator()(ui::TComponent* owner) const { return Cria(owner); }
};

}  // namespace orv::services
