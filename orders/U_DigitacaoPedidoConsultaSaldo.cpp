#include "orders/U_DigitacaoPedidoConsultaSaldo.h"

namespace orv::orders {

TF_DigitacaoPedidoConsultaSaldo::TF_DigitacaoPedidoConsultaSaldo(ui::TComponent* owner) : TF_Single_Form5(owner) {
  Caption = "Consulta Saldo Estoque";
}

}  // namespace orv::orders
