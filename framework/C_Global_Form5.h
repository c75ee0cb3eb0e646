#pragma once
// TF_Global_Form5: the look every single form shares (white tool bar band on top, centred),
// and the two pieces of behaviour the base forms share: the user's rights and the Enter rule.

#include "platform/data/database.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

// The white tool bar band on top of a form: a 37-pixel panel holding a 5-pixel top strip, a
// bottom line and the tool bar (buttons 70 by 26).
struct TBandaBarra {
  ui::TPanel* Panel_ToolBar;
  ui::TPanel* Panel_TopToolBar;
  ui::TBevel* Bevel_Panel;
  ui::TToolBar* ToolBar1;
};
TBandaBarra MontaBandaBarra(ui::TForm& form);

class TF_Global_Form5 : public ui::TForm {
 public:
  explicit TF_Global_Form5(ui::TComponent* owner);

  ui::TPanel* Panel_ToolBar;
  ui::TPanel* Panel_TopToolBar;
  ui::TBevel* Bevel_Panel;
  ui::TToolBar* ToolBar1;
};

// The session user's rights (TORVA.PKG_TORVA get_NO_INSERT / get_NO_UPDATE / get_NO_DELETE);
// a right is withheld exactly when its function returns 1 (Null counts as 0).
struct TDireitos {
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};
// Reads them on "Data_Base" of session with a query of its own. Database errors propagate.
TDireitos LeDireitos(data::TDBSession* session);

// Whether Enter belongs to this control instead of moving the focus on: grids (the column
// moves), and memos when memo_takes_enter.
bool EnterPertenceAoControle(const ui::TWinControl* control, bool memo_takes_enter);

// The Enter rule of the forms' key-press handlers (key preview on): any other key passes.
// In a grid Enter passes and the grid's current column moves one to the right, wrapping
// from the last to the first (the row stays). In a memo, when memo_takes_enter, Enter passes
// and breaks the line. Anywhere else the key is swallowed and the focus moves to the next
// control in tab order.
void RegraEnter(ui::TForm& form, char32_t& Key, bool memo_takes_enter);

}  // namespace orv::framework
