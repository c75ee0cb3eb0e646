#pragma once
// TF_DigitacaoPedidoCorteProduto, "Cortar Produto do Pedido": cuts a quantity of the order-detail
// form's current item that cannot be served. It shows the item (product, quantity, unit price,
// original quantity, what was cut so far, each in the item's unit) and asks for the quantity
// and a justification; "&Cortar Produto" lowers the item's quantity and records the cut in
// one committed block, the cut's columns written inside the database's replication mode.
// Refusals keep the dialog open. The detail form creates it for one modal run.

#include "framework/C_Single_Form5.h"
#include "framework/NumEdit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"

namespace orv::orders {

class TF_DigitacaoPedidoDetalhe;

class TF_DigitacaoPedidoCorteProduto : public framework::TF_Single_Form5 {
 public:
  // owner: the order-detail form whose current item is cut.
  explicit TF_DigitacaoPedidoCorteProduto(ui::TComponent* owner);
  ~TF_DigitacaoPedidoCorteProduto() override;

  ui::TSpeedButton* btnCortarProduto;
  ui::TMenuItem* CortarProduto1;
  ui::TDBText* dbtCodigoProduto;
  ui::TDBText* dbtNomeProduto;
  ui::TDBText* dbtQuantidade;
  ui::TDBText* dbtValorUnitario;
  ui::TDBText* dbtQuantidadeOriginal;
  ui::TDBText* dbtQuantidadeCortada;
  framework::TNumEdit* nedtQtdeCortar;
  ui::TMemo* mmJustificativa;

  void FormShow(ui::TObject* Sender);
  void FormKeyUp(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void btnCortarProdutoClick(ui::TObject* Sender);

 private:
  TF_DigitacaoPedidoDetalhe& detalhe_;
};

extern TF_DigitacaoPedidoCorteProduto* F_DigitacaoPedidoCorteProduto;

}  // namespace orv::orders
