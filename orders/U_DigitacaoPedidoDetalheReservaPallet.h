#pragma once
// TF_DigitacaoPedidoDetalheReservaPallet, "Detalhe - Seleção de Pallet": the pallets holding
// free boxes of the order item's product, with what each holds of it ("Disponível", which the
// user may lower); "&Reservar" reserves the ticked pallets up to what the item still misses
// (its quantity less what is reserved, whole numbers), one statement each without a
// transaction of its own; then, also after a failure, the item form's reservations are shown
// again and the dialog closes. The item form's pallet button creates one per click, owned by
// the item form, into F_DigitacaoPedidoDetalheReservaPallet.

#include "orders/C_DigitacaoPedidoDetalheReserva.h"

namespace orv::orders {

class TF_DigitacaoPedidoDetalheReservaPallet : public TF_DigitacaoPedidoDetalheReserva {
 public:
  explicit TF_DigitacaoPedidoDetalheReservaPallet(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalheReservaPallet() override;

  void B_GravaClick(ui::TObject* Sender);
};

extern TF_DigitacaoPedidoDetalheReservaPallet* F_DigitacaoPedidoDetalheReservaPallet;

}  // namespace orv::orders
