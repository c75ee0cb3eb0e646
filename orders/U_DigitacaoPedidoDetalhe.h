#pragma once
// TF_DigitacaoPedidoDetalhe, "Detalhe Pedido": the order-detail form. It edits the order
// list's current MainTable row in place (F_DigitacaoPedido->DS_MainTable); the list opens it
// with NovoRegistro / AlteraRegistro and releases it after each use. This is the form's frame:
// the header fields the list shows, the representative field (DBEdit1) a new order unlocks
// and the "enable order" button the list disables.

#include "framework/C_DetailGrid5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace orv::orders {

class TF_DigitacaoPedido;

class TF_DigitacaoPedidoDetalhe : public framework::TF_DetailGrid5 {
 public:
  // owner is the order list whose row the form edits.
  explicit TF_DigitacaoPedidoDetalhe(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalhe() override;

  ui::TSpeedButton* btnHabilitaPedido;
  ui::TPanel* pnCabecalho;
  ui::TDBText* DBText_NumeroPedido;
  ui::TDBText* DBText_Situacao;
  ui::TDBEdit* DBEdit1;
  ui::TDBEdit* DBEdit4;
  ui::TDBText* DBText_NomeCliente;
  // The currency index of the order's price table (0: none).
  double IndiceTabelaPreco = 0;
};

// The detail form the list has open; null otherwise.
extern TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe;

}  // namespace orv::orders
