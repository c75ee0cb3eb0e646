#pragma once
// TFilter: base of OK/Cancel dialogs. Both buttons close the dialog, so a modal run ends with
// mrCancel either way; descendants keep their outcome in fields of their own. Enter moves on
// (RegraEnter, memos take it); Esc has no meaning of its own.

#include "platform/ui/form.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

class TFilter : public ui::TForm {
 public:
  explicit TFilter(ui::TComponent* owner);

  ui::TPanel* Panel_ToolBar;
  ui::TPanel* Panel_TopToolBar;
  ui::TBevel* Bevel_Panel;
  ui::TToolBar* ToolBar1;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;

  void B_OKClick(ui::TObject* Sender);
  void B_CancelaClick(ui::TObject* Sender);
  void FormKeyPress(ui::TObject* Sender, char32_t& Key);
};

}  // namespace orv::framework
