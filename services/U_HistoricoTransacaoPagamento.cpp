#include "services/U_HistoricoTransacaoPagamento.h"

namespace orv::services {

TF_HistoricoTransacaoPagamento::TF_HistoricoTransacaoPagamento(ui::TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_HistoricoTransacaoPagamento");
  Caption = "Histórico Transação Pagamento";
  ClientWidth = 886;
  ClientHeight = 314;
}

void TF_HistoricoTransacaoPagamento::SetSequencialPedido(double ASequencialPedido) {
  VSequencialPedido = ASequencialPedido;
}

ui::TModalResult TF_HistoricoTransacaoPagamento::ShowModal() { return TF_Single_Form5::ShowModal(); }

}  // namespace orv::services
