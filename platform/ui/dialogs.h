#pragma once
// Message boxes and the common dialogs (save file, print, printer setup). All of them are modal and go to
// the application's modal runner (application.h), which answers for the user.

#include <string>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/types.h"

namespace orv::ui {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using enum TMsgDlgType;

enum class TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using enum TMsgDlgBtn;
using TMsgDlgButtons = EnumSet<TMsgDlgBtn>;
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Flags and results of TApplication::MessageBox (the system's message-box numbers).
inline constexpr int MB_OK = 0x00;
inline constexpr int MB_OKCANCEL = 0x01;
inline constexpr int MB_ABORTRETRYIGNORE = 0x02;
inline constexpr int MB_YESNOCANCEL = 0x03;
inline constexpr int MB_YESNO = 0x04;
inline constexpr int MB_RETRYCANCEL = 0x05;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONHAND = 0x10;
inline constexpr int MB_ICONSTOP = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONEXCLAMATION = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int MB_ICONASTERISK = 0x40;
inline constexpr int MB_DEFBUTTON1 = 0x000;
inline constexpr int MB_DEFBUTTON2 = 0x100;
inline constexpr int MB_DEFBUTTON3 = 0x200;
inline constexpr int IDOK = mrOk;
inline constexpr int IDCANCEL = mrCancel;
inline constexpr int IDABORT = mrAbort;
inline constexpr int IDRETRY = mrRetry;
inline constexpr int IDIGNORE = mrIgnore;
inline constexpr int IDYES = mrYes;
inline constexpr int IDNO = mrNo;

// One message box as the user sees it.
struct MessageBoxInfo {
  TMsgDlgType Kind = mtCustom;  // the icon; mtCustom for none
  std::string Caption;
  std::string Text;
  std::vector<TModalResult> Buttons;  // results of the buttons, in the order shown
  TModalResult DefaultButton = mrNone;
  // What Esc or the window's close button gives; mrNone when the box cannot be dismissed so.
  TModalResult EscapeResult = mrNone;

  bool HasButton(TModalResult result) const;
};

// The box as text: [Warning] "Caption": Text {Yes, No}.
std::string RenderText(const MessageBoxInfo& box);

// The class library's message dialog: caption by kind ("Aviso", "Erro", "Informação",
// "Confirmação"; the application's title for mtCustom), buttons in the order Yes, No, OK,
// Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll; default button OK, else Yes, else
// Retry; Esc gives Cancel, else No, else OK. Returns the pressed button's result.
int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
// A box without icon, captioned with the application's title, with an OK button.
void ShowMessage(const std::string& Msg);
// The box TApplication::MessageBox shows for these flags.
MessageBoxInfo MessageBoxFor(const std::string& text, const std::string& caption, int flags);

// Base of the file and print dialogs: Execute hands the dialog to the application's modal
// runner and returns true when the user confirmed it.
class TCommonDialog : public TComponent {
 public:
  using TComponent::TComponent;
  std::string Title;
  virtual bool Execute();
  void Describe(TextView& view) const override;
};

class TOpenDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  std::string FileName;    // in: proposed; out: chosen (full path)
  std::string Filter;      // "Excel (*.xls)|*.xls|Excel 2007 (*.xlsx)|*.xlsx"
  int FilterIndex = 1;     // 1-based position of the chosen filter
  std::string DefaultExt;  // added by the user side to a name typed without extension
  std::string InitialDir;
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
};

// The printer-setup dialog: the user picks the printer and its paper, and confirms or cancels.
class TPrinterSetupDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
};

class TPrintDialog : public TCommonDialog {
 public:
  using TCommonDialog::TCommonDialog;
  int Copies = 1;
  bool Collate = false;
  int FromPage = 0;
  int ToPage = 0;
  int MinPage = 0;
  int MaxPage = 0;
};

}  // namespace orv::ui
