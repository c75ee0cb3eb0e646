#pragma once
// TF_MotivoSintegra: asks for the written reason of releasing an order. The caller shows it
// modally and reads ok (closed with "&Ok" and a reason) and the text of Memo1. "&Ok" with
// an empty memo is refused (a memo of blanks counts as a reason).

#include "framework/C_Single_Form5.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

// The inherited exit button B_Sair is the "&Ok" button (Esc clicks it through Sair1).
class TF_MotivoSintegra : public TF_Single_Form5 {
 public:
  explicit TF_MotivoSintegra(ui::TComponent* owner);

  ui::TSpeedButton* SpeedButton1;
  ui::TMemo* Memo1;

  bool ok = false;

  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void B_SairClick(ui::TObject* Sender);
  void SpeedButton1Click(ui::TObject* Sender);
};

}  // namespace orv::framework
