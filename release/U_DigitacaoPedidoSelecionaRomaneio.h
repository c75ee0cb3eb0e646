#pragma once
// TF_DigitacaoPedidoSelecionaRomaneio, "Selecione o Romaneio": the small modal dialog in which a
// user who chose not to create a new load list picks an existing one, typed or searched. The
// load-list forms create it owned by themselves into F_DigitacaoPedidoSelecionaRomaneio, set
// vFiltroDigitacaoPedido and ListaPedidos, show it modally, read cancela and release it.
//
// The load lists offered are those without a seal number dated within the last 90 days: by
// sales region ('R'), of a region assigned to the load list's creator; by sales team, holding
// an order of a team the creator belongs to (once per team). A typed number is accepted exactly
// when the search would offer it; "&Ok" (or Enter) then writes it into the load-list form in use
// (sequencial_romaneio, existe_romaneio). "&Cancel" and the window's close button both end with
// cancela true.

#include <string>

#include "framework/C_Single_Form5.h"
#include "framework/NumEdit.h"
#include "platform/ui/stdctrls.h"
#include "release/ListaPedidosRomaneio.h"

namespace orv::release {

class TF_DigitacaoPedidoSelecionaRomaneio : public framework::TF_Single_Form5 {
 public:
  explicit TF_DigitacaoPedidoSelecionaRomaneio(ui::TComponent* owner);
  ~TF_DigitacaoPedidoSelecionaRomaneio() override;

  // 'R': by sales region; anything else: by sales team.
  std::string vFiltroDigitacaoPedido;
  // True after Cancel or the window closed; false after Ok.
  bool cancela = false;
  // The order list the load-list form reads; null: none is open.
  TListaPedidosRomaneio* ListaPedidos = nullptr;

  ui::TLabel* Label1;
  framework::TNumEdit* NumEdit1;
  ui::TSpeedButton* SpeedButton1;
  ui::TSpeedButton* SpeedButton3;

  // The offered load lists of the kind; with um, only :sequencial_romaneio among them.
  static std::string SqlRomaneios(const std::string& filtro, bool um);

  void FormCreate(ui::TObject* Sender);
  void SpeedButton1Click(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void SpeedButton3Click(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);

 private:
  bool confirmado_ = false;
};

// The chooser a load-list form has open; null while there is none.
extern TF_DigitacaoPedidoSelecionaRomaneio* F_DigitacaoPedidoSelecionaRomaneio;

}  // namespace orv::release
