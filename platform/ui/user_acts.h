#pragma once
// How a script's user acts on the screens: straight on the model (this base, through input.h),
// or on the widgets of a windowed front end, whose events reach the model through input.h as a
// person's do. A scripted front end does every act through one of these, so the same script
// plays headless or in windows.

#include <string>
#include <string_view>

#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/input.h"

namespace orv::ui {

class TMenuItem;
class TComboBox;
class TRadioGroup;

class UserActs {
 public:
  virtual ~UserActs() = default;

  virtual void Click(TControl& control);
  virtual void DoubleClick(TControl& control);
  virtual void Focus(TWinControl& control);
  virtual void PressKey(TForm& form, Word key, TShiftState shift);
  virtual void TypeText(TForm& form, std::string_view text);
  virtual void ChooseMenuItem(TMenuItem& item);
  virtual void CloseWindow(TForm& form);
  virtual void SelectText(TComboBox& combo, std::string_view text);
  virtual void SelectText(TRadioGroup& group, std::string_view text);
  virtual void SelectText(TDBLookupComboBox& combo, std::string_view text);
  virtual void SelectTab(TPageControl& control, TTabSheet& page);
  virtual void SelectCell(TCustomGrid& grid, int col, int row);
  virtual void ClickRecord(TDBGrid& grid, int record);
  virtual void DoubleClickRecord(TDBGrid& grid, int record);
  virtual void ClickTitle(TDBGrid& grid, TColumn& column);
  virtual void ClickCell(TcxCustomGridTableView& view, int row, TcxGridDBColumn* column);
  virtual void DoubleClickCell(TcxCustomGridTableView& view, int row, TcxGridDBColumn* column);
  virtual void ExpandRow(TcxCustomGridTableView& view, int row, bool expanded);
  virtual void ExpandAll(TcxCustomGridTableView& view, bool expanded);
  virtual void ClickButton(TDBNavigator& navigator, TNavigateBtn button);

  // A modal form's run begins (its window shows) and, after each act, the screens settle.
  virtual void FormOpened(TForm& form) {}
  virtual void Settle() {}
  // The script looks at the form as it is now (its "show"): a windowed front end may keep a
  // picture of the window.
  virtual void Looked(TForm& form) {}
  // The box the script answers: the person presses the answer's button (or Esc, escape);
  // returns the result the box gave.
  virtual TModalResult AnswerBox(const MessageBoxInfo& box, TModalResult answer, bool escape) { return answer; }
  // The file dialog the script answers with path: returns the name the dialog chose.
  virtual std::string ChooseFile(TOpenDialog& dialog, const std::string& path) { return path; }
  // The print or printer-setup dialog the script confirms (or cancels).
  virtual void AnswerDialog(TCommonDialog& dialog, bool confirm) {}
};

}  // namespace orv::ui
