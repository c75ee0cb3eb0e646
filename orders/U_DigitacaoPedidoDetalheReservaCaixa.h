#pragma once
// TF_DigitacaoPedidoDetalheReservaCaixa, "Detalhe - Seleção de Caixas": the free boxes of the
// order item's product; "&Reservar" reserves every ticked box for the item
// (torva_ven.item_reserva_caixa, one statement each, without a transaction of its own), then the
// item form's reservations are shown again and the dialog closes. The item form's box button
// creates one per click, owned by the item form, into F_DigitacaoPedidoDetalheReservaCaixa.

#include "orders/C_DigitacaoPedidoDetalheReserva.h"

namespace orv::orders {

class TF_DigitacaoPedidoDetalheReservaCaixa : public TF_DigitacaoPedidoDetalheReserva {
 public:
  explicit TF_DigitacaoPedidoDetalheReservaCaixa(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalheReservaCaixa() override;

  void B_GravaClick(ui::TObject* Sender);
};

extern TF_DigitacaoPedidoDetalheReservaCaixa* F_DigitacaoPedidoDetalheReservaCaixa;

}  // namespace orv::orders
