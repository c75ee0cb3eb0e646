#include "platform/ui/user_acts.h"

#include "platform/ui/comctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::ui {

void UserActs::Click(TControl& control) { input::Click(control); }
void UserActs::DoubleClick(TControl& control) { input::DoubleClick(control); }
void UserActs::Focus(TWinControl& control) { input::Focus(control); }
void UserActs::PressKey(TForm& form, Word key, TShiftState shift) { input::PressKey(form, key, shift); }
void UserActs::TypeText(TForm& form, std::string_view text) { input::TypeText(form, text); }
void UserActs::ChooseMenuItem(TMenuItem& item) { input::ChooseMenuItem(item); }
void UserActs::CloseWindow(TForm& form) { input::CloseWindow(form); }
void UserActs::SelectText(TComboBox& combo, std::string_view text) { input::SelectText(combo, text); }
void UserActs::SelectText(TRadioGroup& group, std::string_view text) { input::SelectText(group, text); }
void UserActs::SelectText(TDBLookupComboBox& combo, std::string_view text) { input::SelectText(combo, text); }
void UserActs::SelectTab(TPageControl& control, TTabSheet& page) { input::SelectTab(control, page); }
void UserActs::SelectCell(TCustomGrid& grid, int col, int row) { input::SelectCell(grid, col, row); }
void UserActs::ClickRecord(TDBGrid& grid, int record) { input::ClickRecord(grid, record); }
void UserActs::DoubleClickRecord(TDBGrid& grid, int record) { input::DoubleClickRecord(grid, record); }
void UserActs::ClickTitle(TDBGrid& grid, TColumn& column) { input::ClickTitle(grid, column); }
void UserActs::ClickCell(TcxCustomGridTableView& view, int row, TcxGridDBColumn* column) {
  input::ClickCell(view, row, column);
}
void UserActs::DoubleClickCell(TcxCustomGridTableView& view, int row, TcxGridDBColumn* column) {
  input::DoubleClickCell(view, row, column);
}
void UserActs::ExpandRow(TcxCustomGridTableView& view, int row, bool expanded) { input::ExpandRow(view, row, expanded); }
void UserActs::ExpandAll(TcxCustomGridTableView& view, bool expanded) { input::ExpandAll(view, expanded); }
void UserActs::ClickButton(TDBNavigator& navigator, TNavigateBtn button) { input::ClickButton(navigator, button); }

}  // namespace orv::ui
