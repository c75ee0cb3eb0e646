#pragma once
// Small forms built the way the system's screens build theirs, for the tests of the form
// layer.

#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::ui::test {

// A single form with a tool bar, two edits, a memo, a grid and a check box; key preview with
// the Enter rule (next control; in a grid the next column, wrapping; in a memo a line
// break); Esc closes through the popup menu's short cut; a second popup menu with an Enter
// short cut is attached to nothing.
class TF_Sample : public TForm {
 public:
  explicit TF_Sample(TComponent* owner) : TForm(owner) {
    SetName("F_Sample");
    Caption = "Amostra";
    KeyPreview = true;
    Panel_ToolBar = Create<TPanel>(this, "Panel_ToolBar", this);
    Panel_ToolBar->Align = alTop;
    B_Localiza = Create<TSpeedButton>(this, "B_Localiza", Panel_ToolBar);
    B_Localiza->Caption = "&Localizar";
    B_Sair = Create<TSpeedButton>(this, "B_Sair", Panel_ToolBar);
    B_Sair->Caption = "&Sair";
    Edit1 = Create<TEdit>(this, "Edit1", this);
    Edit2 = Create<TEdit>(this, "Edit2", this);
    Memo1 = Create<TMemo>(this, "Memo1", this);
    Grid1 = Create<TStringGrid>(this, "Grid1", this);
    Grid1->SetColCount(4);
    Grid1->SetRowCount(3);
    CheckBox1 = Create<TCheckBox>(this, "CheckBox1", this);
    CheckBox1->Caption = "Ativo";
    PopupMenu3 = Create<TPopupMenu>(this, "PopupMenu3");
    Sair1 = Create<TMenuItem>(this, "Sair1");
    Sair1->Caption = "&Sair";
    Sair1->ShortCut = ShortCut(VK_ESCAPE, {});
    PopupMenu3->Items()->Add(Sair1);
    SetPopupMenu(PopupMenu3);
    PopupMenu2 = Create<TPopupMenu>(this, "PopupMenu2");
    Modifica1 = Create<TMenuItem>(this, "Modifica1");
    Modifica1->Caption = "&Modifica";
    Modifica1->ShortCut = TextToShortCut("Enter");
    PopupMenu2->Items()->Add(Modifica1);

    OnKeyPress = [this](TObject*, char32_t& key) { FormKeyPress(key); };
    B_Sair->OnClick = [this](TObject*) { Close(); };
    Sair1->OnClick = [this](TObject*) { B_Sair->Click(); };
    Modifica1->OnClick = [this](TObject*) { ++modifica_clicks; };
    B_Localiza->OnClick = [this](TObject*) {
      SetActiveControl(nullptr);
      searched_with.push_back(Edit1->Text());
    };
  }

  void FormKeyPress(char32_t& key) {
    if (key != U'\r') return;
    TWinControl* active = ActiveControl();
    if (auto* grid = dynamic_cast<TCustomGrid*>(active)) {
      grid->SetCol(grid->Col() + 1 < grid->ColCount() ? grid->Col() + 1 : grid->FixedCols());
      return;
    }
    if (active != nullptr && active->Is<TMemo>()) return;
    key = 0;
    SelectNext(active, true, true);
  }

  TPanel* Panel_ToolBar;
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Sair;
  TEdit* Edit1;
  TEdit* Edit2;
  TMemo* Memo1;
  TStringGrid* Grid1;
  TCheckBox* CheckBox1;
  TPopupMenu* PopupMenu3;
  TMenuItem* Sair1;
  TPopupMenu* PopupMenu2;
  TMenuItem* Modifica1;

  int modifica_clicks = 0;
  std::vector<std::string> searched_with;
};

// Records the failures that reach the application's exception handler.
struct ExceptionLog {
  std::vector<std::string> messages;
  void Install(TApplication& app) {
    app.OnException = [this](TObject*, const std::exception& e) { messages.push_back(e.what()); };
  }
};

}  // namespace orv::ui::test
