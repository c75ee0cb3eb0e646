#pragma once
// TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao, "Detalhes Critério Expedição": one FIFO /
// FEFO shipping criterion of an order item, a range of production or expiry dates or a batch
// number, with a quantity. It edits the current row of the order-item form's
// Q_CriterioExpedicao through the record form's protocol; the item form's radio buttons decide
// the kind and its before-post checks the quantity. Created by the item form for one add,
// change or delete into F_DigitacaoPedidoDetalheProdutoCriterioExpedicao and released after it.

#include "framework/C_DetailGrid5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace orv::orders {

class TF_DigitacaoPedidoDetalheProduto;

class TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao : public framework::TF_DetailGrid5 {
 public:
  // owner is the order-item form.
  explicit TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao() override;

  ui::TPanel* pnlDatas;
  ui::TDBDateEdit* AdrockDBDateTimeEdit1;
  ui::TDBDateEdit* AdrockDBDateTimeEdit2;
  ui::TDBEdit* DBEdit1;
  ui::TDBEdit* DBEdit4;

  void FormShow(ui::TObject* Sender);
  void B_GravaClick(ui::TObject* Sender);

 private:
  TF_DigitacaoPedidoDetalheProduto& Item() const;
};

extern TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao* F_DigitacaoPedidoDetalheProdutoCriterioExpedicao;

}  // namespace orv::orders
