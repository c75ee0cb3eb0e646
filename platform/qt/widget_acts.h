#pragma once
// A script's user acting on the windows: each act is a Qt test event (QTest) on the widget of
// the control, which the window turns into the same input.h action a person's event would; a
// box or dialog is answered by clicking its button. An act whose widget cannot take the event
// (hidden, disabled, not made) goes to the model itself, so that the refusal is the model's.
// A failure that an act's handling met is raised from the act, as the model's own acts raise it.

#include <exception>
#include <map>
#include <string>

#include "platform/qt/front_end.h"
#include "platform/ui/user_acts.h"

class QWidget;

namespace orv::qt {

class FormWindow;

class WidgetActs : public ui::UserActs, public QtFrontEnd::Answerer {
 public:
  explicit WidgetActs(QtFrontEnd& front_end);
  ~WidgetActs() override;

  void Click(ui::TControl& control) override;
  void DoubleClick(ui::TControl& control) override;
  void Focus(ui::TWinControl& control) override;
  void PressKey(ui::TForm& form, ui::Word key, ui::TShiftState shift) override;
  void TypeText(ui::TForm& form, std::string_view text) override;
  void ChooseMenuItem(ui::TMenuItem& item) override;
  void CloseWindow(ui::TForm& form) override;
  void SelectText(ui::TComboBox& combo, std::string_view text) override;
  void SelectText(ui::TRadioGroup& group, std::string_view text) override;
  void SelectText(ui::TDBLookupComboBox& combo, std::string_view text) override;
  void SelectTab(ui::TPageControl& control, ui::TTabSheet& page) override;
  void SelectCell(ui::TCustomGrid& grid, int col, int row) override;
  void ClickRecord(ui::TDBGrid& grid, int record) override;
  void DoubleClickRecord(ui::TDBGrid& grid, int record) override;
  void ClickTitle(ui::TDBGrid& grid, ui::TColumn& column) override;
  void ClickCell(ui::TcxCustomGridTableView& view, int row, ui::TcxGridDBColumn* column) override;
  void DoubleClickCell(ui::TcxCustomGridTableView& view, int row, ui::TcxGridDBColumn* column) override;
  void ExpandRow(ui::TcxCustomGridTableView& view, int row, bool expanded) override;
  void ClickButton(ui::TDBNavigator& navigator, ui::TNavigateBtn button) override;

  void FormOpened(ui::TForm& form) override;
  // With ORV_PICTURES set (a folder), the window is saved there as NAME.png (NAME-2.png, ...
  // when the script looks again), each other page of its page controls as NAME-PAGE.png, and
  // the faults the pictures' checks find in them (snapshot.h) are added to faults.txt there,
  // "NAME: fault" a line.
  void Looked(ui::TForm& form) override;
  void Settle() override;
  ui::TModalResult AnswerBox(const ui::MessageBoxInfo& box, ui::TModalResult answer, bool escape) override;
  std::string ChooseFile(ui::TOpenDialog& dialog, const std::string& path) override;
  void AnswerDialog(ui::TCommonDialog& dialog, bool confirm) override;

  bool Answer(QWidget& dialog) override;

 private:
  // The widget of a control that can take a person's event now, or null.
  QWidget* Reachable(const ui::TControl& control) const;
  // Where a key typed now on the window lands.
  QWidget* KeyTarget(FormWindow& window) const;
  // After a test event: the windows settle and a failure met on the way is raised.
  void Done();
  QtFrontEnd& front_end_;
  // What the next dialog shown gets: its answer, set by the act that expects it.
  std::function<bool(QWidget&)> answer_;
  // The column a data-aware grid's next row click lands in (SelectCell before ClickRecord).
  ui::TCustomGrid* pending_grid_ = nullptr;
  int pending_col_ = -1;
  int pending_row_ = -1;
  std::map<std::string, int> looks_;
};

}  // namespace orv::qt
