#pragma once
// TF_Single_Form5: base of simple screens and dialogs. "&Sair" closes the form, Esc clicks
// it through the popup item Sair1, and Enter moves on (RegraEnter, memos take it). Its
// descendants call the handlers below first where they keep the base behaviour.

#include "framework/C_Global_Form5.h"
#include "platform/ui/menus.h"

namespace orv::framework {

class TF_Single_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Single_Form5(ui::TComponent* owner);

  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu3;
  ui::TMenuItem* Sair1;

  // Lets the work already queued run before the descendant goes on.
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender) {}
  void FormDestroy(ui::TObject* Sender) {}
  void FormKeyPress(ui::TObject* Sender, char32_t& Key);
  void B_SairClick(ui::TObject* Sender);
  void Sair1Click(ui::TObject* Sender);
};

// A tool bar button as the base forms lay them out (caption above its glyph, bold navy).
ui::TSpeedButton* BotaoBarra(ui::TComponent* owner, const char* name, ui::TWinControl* bar, const char* caption,
                             const char* hint);
// A menu item with its short cut ("Esc", "Ctrl+S"; empty for none) added to menu.
ui::TMenuItem* ItemMenu(ui::TComponent* owner, ui::TMenu* menu, const char* name, const char* caption,
                        const char* shortcut);

}  // namespace orv::framework
