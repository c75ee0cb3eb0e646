#pragma once
// TF_DigitacaoPedidoParametroRelatorio, "Impressão de Pedidos": prints the orders the order
// list hands over under key 2 of the key list. The list creates it through the application
// object into F_DigitacaoPedidoParametroRelatorio, replaces the marker "/*FILTRO*/" of
// Q_Pedidos by its key-2 condition (which names PEDIDO.SEQUENCIAL_PEDIDO), shows it modally
// and releases it.
//
// This is the form's frame: Q_Pedidos reads the handed-over order rows, ordered by
// SEQUENCIAL_PEDIDO; the layouts and their print are not here yet.

#include "framework/U_Print_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"

namespace orv::orders {

class TF_DigitacaoPedidoParametroRelatorio : public framework::TF_Print_Form5 {
 public:
  explicit TF_DigitacaoPedidoParametroRelatorio(ui::TComponent* owner);
  ~TF_DigitacaoPedidoParametroRelatorio() override;

  data::TQuery* Q_Pedidos;
  data::TDataSource* DS_Pedidos;
};

extern TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio;

}  // namespace orv::orders
