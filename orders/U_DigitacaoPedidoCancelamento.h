#pragma once
// TF_DigitacaoPedidoCancelamento, "Motivo Cancelamento Pedido": asks the reason for cancelling
// the order pedido, undoes its card payment when it was paid by card, and cancels it in the
// database (torva_ven.pkg_pedido.cancelar, committed). Cancela_Pedido of the order list creates
// it without owner into F_DigitacaoPedidoCancelamento, sets pedido and FabricaCieloCheckout,
// shows it modally and frees it. Every confirmation that gets past the reason closes the
// dialog, whether or not the order was cancelled; Cancelado says which.

#include <string>

#include "framework/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"
#include "services/U_CieloCheckout.h"

namespace orv::orders {

class TF_DigitacaoPedidoCancelamento : public framework::TF_Single_Form5 {
 public:
  explicit TF_DigitacaoPedidoCancelamento(ui::TComponent* owner);
  ~TF_DigitacaoPedidoCancelamento() override;

  // The order to cancel (SEQUENCIAL_PEDIDO).
  double pedido = 0;
  // The card client of each card operation.
  services::TFabricaCieloCheckout FabricaCieloCheckout;
  // The last confirmation cancelled the order.
  bool Cancelado = false;

  ui::TSpeedButton* btnConfirmar;
  ui::TLabel* lbMotivo;
  ui::TDBLookupComboBox* cmbMotivo;
  // The reasons except id 1, after a blank one with id 0.
  data::TQuery* Q_Motivo;
  data::TDataSource* dsMotivo;
  // The order's card link (ID_LINK, ORDER_NUMBER_LINK) and its charge type's TIPO and
  // TIPO_INTEGRACAO_API, for SEQUENCIAL_PEDIDO.
  data::TQuery* Q_Pedido;

  void FormShow(ui::TObject* Sender);
  void btnConfirmarClick(ui::TObject* Sender);
  // Undoes the card payment of the order AIdPedido. True: go on and cancel the order; false:
  // it must stay (the user was told why). A refused or failed card call raises with the
  // operation named, before the order is touched.
  bool CancelaLinkPagamento(const std::string& AIdPedido);
};

// The dialog while Cancela_Pedido shows it; null otherwise.
extern TF_DigitacaoPedidoCancelamento* F_DigitacaoPedidoCancelamento;

}  // namespace orv::orders
