#pragma once
// TF_Consult_Form5: base of consultation screens. B_LocalizaClick takes the focus away from
// the control being typed in (its exit handler runs) before the descendant searches.

#include "framework/C_Single_Form5.h"
#include "platform/ui/dialogs.h"

namespace orv::framework {

class TF_Consult_Form5 : public TF_Single_Form5 {
 public:
  explicit TF_Consult_Form5(ui::TComponent* owner);

  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* b_detalhe;
  ui::TSpeedButton* b_imprime;
  ui::TSpeedButton* b_grafico;
  ui::TPrintDialog* PrintDialog1;

  void B_LocalizaClick(ui::TObject* Sender);
};

}  // namespace orv::framework
