#pragma once
// TF_HistoricoTransacaoPagamento, "Histórico Transação Pagamento": the card-transaction
// history of one order, read-only, oldest first, with the operation and status in words and
// the operator's reason. The order-detail form creates it owned by itself, calls
// SetSequencialPedido, shows it modally and releases it; each show reads the history again.
//
// SetSequencialPedido and ShowModal are virtual (ShowModal hides the form's own, so call it
// through this class); a caller gets its window from a TFabricaHistoricoTransacaoPagamento
// member (the real window unless a test puts a stand-in's maker in Cria).

#include <functional>

#include "framework/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/cxgrid.h"

namespace orv::services {

class TF_HistoricoTransacaoPagamento : public framework::TF_Single_Form5 {
 public:
  explicit TF_HistoricoTransacaoPagamento(ui::TComponent* owner);

  // The order whose history the window lists.
  double VSequencialPedido = 0;

  // On "Data_Base" of the library's session.
  data::TQuery* Q_HistoricoTransacaoPagamento;
  data::TDataSource* DS_HistoricoTransacaoPagamento;
  ui::TcxGrid* cxGridTransacao;
  ui::TcxGridDBTableView* cxGridTransacaoDBTV;

  virtual void SetSequencialPedido(double ASequencialPedido);
  virtual ui::TModalResult ShowModal();

  // Reads the order's history; database errors propagate.
  void FormShow(ui::TObject* Sender);
  void Q_HistoricoTransacaoPagamentoAfterOpen(data::TDataSet& DataSet);
};

// How a caller gets its history window, owned by owner.
struct TFabricaHistoricoTransacaoPagamento {
  std::function<TF_HistoricoTransacaoPagamento*(ui::TComponent* owner)> Cria = [](ui::TComponent* owner) {
    return ui::Create<TF_HistoricoTransacaoPagamento>(owner);
  };
  TF_HistoricoTransacaoPagamento* operator()(ui::TComponent* owner) const { return Cria(owner); }
};

}  // namespace orv::services
