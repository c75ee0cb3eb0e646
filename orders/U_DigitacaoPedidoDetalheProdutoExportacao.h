#pragma once
// TF_DigitacaoPedidoDetalheProdutoExportacao, "Detalhe Itens Exportação": one purchase invoice
// an item sold for indirect export refers to, with the export registration number (R.E.) and
// the exported quantity. It edits the current row of the order-item form's
// Q_ItemPedidoExportacao through the record form's protocol and fills the invoice's display
// columns itself; the item form checks and stores the row. The item form creates it with
// itself into F_DigitacaoPedidoDetalheProdutoExportacao and keeps it for its life.

#include "framework/C_DetailGrid5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace orv::orders {

class TF_DigitacaoPedidoDetalheProduto;

class TF_DigitacaoPedidoDetalheProdutoExportacao : public framework::TF_DetailGrid5 {
 public:
  // owner is the order-item form.
  explicit TF_DigitacaoPedidoDetalheProdutoExportacao(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalheProdutoExportacao() override;

  ui::TDBEdit* DBEditnota;
  ui::TSpeedButton* btnNE;
  ui::TDBText* DBTextNota;
  ui::TDBText* DBTextSerie;
  ui::TDBText* DBTextDataEntrada;
  ui::TDBText* DBTextFornecedor;
  ui::TDBEdit* DBEditRE;
  ui::TDBEdit* DBEditqtd;

  void btnNEClick(ui::TObject* Sender);
  void DBEditnotaExit(ui::TObject* Sender);
  void DBEditnotaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

 private:
  TF_DigitacaoPedidoDetalheProduto& Item() const;
};

extern TF_DigitacaoPedidoDetalheProdutoExportacao* F_DigitacaoPedidoDetalheProdutoExportacao;

}  // namespace orv::orders
