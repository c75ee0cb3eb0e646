#pragma once
// TF_DigitacaoPedidoMover, "Mover Pedido": moves the order list's current order to another
// company the user may use (TORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA, committed; the order is
// cancelled in its company). The list creates it owned by itself, shows it modally and
// releases it; Movido says whether the order was moved.

#include "framework/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"

namespace orv::orders {

class TF_DigitacaoPedido;

class TF_DigitacaoPedidoMover : public framework::TF_Single_Form5 {
 public:
  // owner is the order list (or, when it is not one, F_DigitacaoPedido is read instead).
  explicit TF_DigitacaoPedidoMover(ui::TComponent* owner);
  ~TF_DigitacaoPedidoMover() override;

  bool Movido = false;

  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* B_Confirmar;
  ui::TGroupBox* gbPedidoOrigem;
  ui::TEdit* txtEmpresa;
  ui::TEdit* txtPedido;
  ui::TEdit* txtAgente;
  ui::TEdit* txtCliente;
  ui::TEdit* txtCategoria;
  ui::TEdit* txtTotalPedido;
  ui::TLabel* lbEmpresaDestino;
  ui::TDBLookupComboBox* ComboEmpresa;
  // The permitted companies other than CODIGO_EMPRESA_ORIGEM, named "(NN) legal name".
  data::TQuery* Q_Empresa;
  data::TDataSource* DsQ_Empresa;

  void FormShow(ui::TObject* Sender);
  void B_ConfirmarClick(ui::TObject* Sender);
  // Fills "Pedido Origem" from the list's current order.
  void CarregaPedidoOrigem();

 private:
  TF_DigitacaoPedido& Lista() const;
  TF_DigitacaoPedido* lista_;
};

extern TF_DigitacaoPedidoMover* F_DigitacaoPedidoMover;

}  // namespace orv::orders
