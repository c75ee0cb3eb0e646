#pragma once
// TF_Preview: the report viewer window. The caller creates it, calls Execute with a report
// (shown modally, maximised) and releases it afterwards. The report is laid out the first
// time the page box gets the focus; the page box, the page buttons, the zoom list, the
// keys of the page box and the popup menu's short cuts move through the pages.

#include "framework/NumEdit.h"
#include "platform/report/viewer.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

class TF_Preview : public ui::TForm {
 public:
  explicit TF_Preview(ui::TComponent* owner);

  report::TViewer* ppViewer1;
  ui::TPanel* Panel_Status;
  ui::TLabel* L_Status;
  ui::TPanel* Panel_ToolBar;
  ui::TSpeedButton* B_Sair;
  ui::TSpeedButton* B_Imprime;
  ui::TPanel* Panel_Paginacao;
  ui::TSpeedButton* SpeedButton3;
  ui::TSpeedButton* SpeedButton4;
  ui::TSpeedButton* SpeedButton5;
  ui::TSpeedButton* SpeedButton6;
  TNumEdit* NumEdit1;
  ui::TPanel* Panel_Zoom;
  ui::TComboBox* AdrockComboBox1;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Imprime1;
  ui::TMenuItem* Irparapgina1;
  ui::TMenuItem* Zoom1;
  ui::TMenuItem* Sair1;

  bool Executed = false;

  // Attaches the report (not owned) and shows the window modally.
  void Execute(report::TReport& report);
  // Shows a job laid out elsewhere (a text-mode job) modally; printing it hands it to printer
  // (not owned).
  void Execute(report::PrintJob job, report::PrintSink* printer);

  void FormShow(ui::TObject* Sender);
  void NumEdit1Enter(ui::TObject* Sender);
  void NumEdit1Exit(ui::TObject* Sender);
  void NumEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void ppViewer1StatusChange(ui::TObject* Sender);
  void ppViewer1PageChange(ui::TObject* Sender);
  void AdrockComboBox1Change(ui::TObject* Sender);
};

}  // namespace orv::framework
