#pragma once
// TF_Print_Form5: base of the report parameter screens. "Visualiza" and "Imprime" run one
// request at a time: the handlers a descendant binds to B_Visualiza and B_Imprime are kept
// at creation and the buttons call them through a guard that ignores a click while a request
// is running, and lets the next one through once it ended, also when it failed. Enter moves
// on as in the single form (RegraEnter, memos take it).

#include "framework/C_Global_Form5.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

class TF_Print_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Print_Form5(ui::TComponent* owner);

  ui::TSpeedButton* B_Visualiza;
  ui::TSpeedButton* B_Imprime;
  ui::TSpeedButton* B_Exportar;
  ui::TSpeedButton* B_Envia;
  ui::TSpeedButton* B_Sair;
  ui::TPrintDialog* PrintDialog1;

  ui::TNotifyEvent EventoVisualizaFilho;
  ui::TNotifyEvent EventoImprimeFilho;
  bool BotaoClicado = false;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender) {}
  void FormKeyPress(ui::TObject* Sender, char32_t& Key);
  void B_VisualizaClick(ui::TObject* Sender) {}
  void B_ImprimeClick(ui::TObject* Sender) {}
  void B_SairClick(ui::TObject* Sender) { Close(); }
  void ChamaVisualizaUnico(ui::TObject* Sender) { Unico(EventoVisualizaFilho, Sender); }
  void ChamaImprimeUnico(ui::TObject* Sender) { Unico(EventoImprimeFilho, Sender); }

 private:
  void Unico(const ui::TNotifyEvent& handler, ui::TObject* sender);
};

}  // namespace orv::framework
