#pragma once
// TF_DigitacaoPedidoDetalheReserva: what the box and the pallet reservation dialogs of the
// order-item form share. Q_Selecao lists what is free of the item's product in the sales cold
// rooms (its parameter sequencial_produto, set and opened by the opener); the user ticks rows
// (the ticks live only in the dialog: cached updates never applied), searches by number, ticks
// or unticks all, and "&Reservar" (the record form's save button) writes the reservations.
// The base's "&Novo" is hidden and Enter does not move on.

#include <functional>
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"

namespace orv::orders {

class TF_DigitacaoPedidoDetalheProduto;

class TF_DigitacaoPedidoDetalheReserva : public framework::TF_DetailGrid5 {
 public:
  // owner is the order-item form; selecao the statement of the free rows (it ends where the
  // search's filter is appended), filtro the filter's text, chave the rows' key field, botao
  // the search button's caption.
  TF_DigitacaoPedidoDetalheReserva(ui::TComponent* owner, const std::string& selecao, std::string filtro,
                                   std::string chave, const char* botao);

  ui::TPanel* Panel1;
  ui::TEdit* Word_Search;
  ui::TSpeedButton* B_Pesquisa;
  ui::TSpeedButton* b_SelecionarTodos;
  ui::TSpeedButton* b_DesmarcarTodos;
  ui::TcxGrid* cxGridSelecao;
  ui::TcxGridDBTableView* cxGridSelecaoDBTV;
  data::TQuery* Q_Selecao;
  data::TUpdateSQL* Upd_Selecao;
  data::TDataSource* DS_Selecao;
  // The selection statement as designed, which each search starts from.
  std::string SQL_Original;

  void FormCreate(ui::TObject* Sender);
  void B_PesquisaClick(ui::TObject* Sender);
  void Word_SearchKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void b_SelecionarTodosClick(ui::TObject* Sender);
  void b_DesmarcarTodosClick(ui::TObject* Sender);
  void FormKeyPress(ui::TObject* Sender, char32_t& Key);

 protected:
  // A column of the grid, read-only unless editavel.
  ui::TcxGridDBColumn* Coluna(const char* campo, const char* titulo, bool editavel = false);
  TF_DigitacaoPedidoDetalheProduto& Item() const;
  // The ticked rows, in the order the selection returns them; visita returns false to stop.
  void PercorreMarcados(const std::function<bool()>& visita);

 private:
  void MarcaTodos(int marca);
  std::string filtro_;
  std::string chave_;
};

// The free boxes of a product: its batch rows, neither shipped nor cancelled, past their
// incubation, on pallets closed or in stock at an address of a cold room for sale other than
// the company's separation room, on no pallet being separated or reserved, not reserved
// themselves; columns of the boxes' listing (L the batch, PR the product, C the cold room,
// E the address). From FROM on.
extern const char* const kCaixasLivres;

}  // namespace orv::orders
