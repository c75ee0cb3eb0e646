#pragma once
// TF_DigitacaoPedidoConsultaSaldo, "Consulta Saldo Estoque": the sales availability balance
// the order list opens from "Est&oque", modally, owned by the list and released after use.
// This is the dialog's frame; it reads nothing yet.

#include "framework/C_Single_Form5.h"

namespace orv::orders {

class TF_DigitacaoPedidoConsultaSaldo : public framework::TF_Single_Form5 {
 public:
  explicit TF_DigitacaoPedidoConsultaSaldo(ui::TComponent* owner);
};

}  // namespace orv::orders
