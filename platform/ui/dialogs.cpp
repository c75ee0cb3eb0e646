#include "platform/ui/dialogs.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/ui/application.h"

namespace orv::ui {

bool MessageBoxInfo::HasButton(TModalResult result) const {
  return std::find(Buttons.begin(), Buttons.end(), result) != Buttons.end();
}

std::string RenderText(const MessageBoxInfo& box) {
  static constexpr std::array<const char*, 5> kKinds{"Warning", "Error", "Information", "Confirmation",
                                                     "Message"};
  std::string text = std::string("[") + kKinds[static_cast<size_t>(box.Kind)] + "] \"" + box.Caption +
                     "\": " + box.Text + " {";
  for (size_t i = 0; i < box.Buttons.size(); ++i) {
    if (i > 0) text += ", ";
    text += ModalResultName(box.Buttons[i]);
  }
  return text + "}";
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
  static constexpr std::array<std::pair<TMsgDlgBtn, TModalResult>, 10> kOrder{{
      {mbYes, mrYes},
      {mbNo, mrNo},
      {mbOK, mrOk},
      {mbCancel, mrCancel},
      {mbAbort, mrAbort},
      {mbRetry, mrRetry},
      {mbIgnore, mrIgnore},
      {mbAll, mrAll},
      {mbNoToAll, mrNoToAll},
      {mbYesToAll, mrYesToAll},
  }};
  static constexpr std::array<const char*, 4> kCaptions{"Aviso", "Erro", "Informação", "Confirmação"};
  MessageBoxInfo box;
  box.Kind = DlgType;
  box.Caption = DlgType == mtCustom ? Application().Title : kCaptions[static_cast<size_t>(DlgType)];
  box.Text = Msg;
  for (const auto& [button, result] : kOrder) {
    if (Buttons.Contains(button)) box.Buttons.push_back(result);
  }
  box.DefaultButton = Buttons.Contains(mbOK) ? mrOk : Buttons.Contains(mbYes) ? mrYes : mrRetry;
  box.EscapeResult = Buttons.Contains(mbCancel) ? mrCancel : Buttons.Contains(mbNo) ? mrNo : mrOk;
  if (!box.HasButton(box.DefaultButton))
    box.DefaultButton = box.Buttons.empty() ? mrNone : box.Buttons.front();
  if (!box.HasButton(box.EscapeResult)) box.EscapeResult = mrNone;
  return Application().ShowBox(box);
}

void ShowMessage(const std::string& Msg) {
  MessageBoxInfo box;
  box.Kind = mtCustom;
  box.Caption = Application().Title;
  box.Text = Msg;
  box.Buttons = {mrOk};
  box.DefaultButton = mrOk;
  box.EscapeResult = mrOk;
  Application().ShowBox(box);
}

MessageBoxInfo MessageBoxFor(const std::string& text, const std::string& caption, int flags) {
  MessageBoxInfo box;
  box.Caption = caption;
  box.Text = text;
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      box.Kind = mtError;
      break;
    case MB_ICONQUESTION:
      box.Kind = mtConfirmation;
      break;
    case MB_ICONWARNING:
      box.Kind = mtWarning;
      break;
    case MB_ICONINFORMATION:
      box.Kind = mtInformation;
      break;
    default:
      box.Kind = mtCustom;
      break;
  }
  switch (flags & 0x0F) {
    case MB_OKCANCEL:
      box.Buttons = {mrOk, mrCancel};
      break;
    case MB_ABORTRETRYIGNORE:
      box.Buttons = {mrAbort, mrRetry, mrIgnore};
      break;
    case MB_YESNOCANCEL:
      box.Buttons = {mrYes, mrNo, mrCancel};
      break;
    case MB_YESNO:
      box.Buttons = {mrYes, mrNo};
      break;
    case MB_RETRYCANCEL:
      box.Buttons = {mrRetry, mrCancel};
      break;
    default:
      box.Buttons = {mrOk};
      break;
  }
  size_t default_index = static_cast<size_t>((flags & 0xF00) >> 8);
  box.DefaultButton = box.Buttons[default_index < box.Buttons.size() ? default_index : 0];
  if (box.HasButton(mrCancel)) {
    box.EscapeResult = mrCancel;
  } else if (box.Buttons.size() == 1) {
    box.EscapeResult = box.Buttons.front();
  }
  return box;
}

bool TCommonDialog::Execute() {
  RefuseWaitInTransaction("The dialog " + Name() + " (" + ClassName() + ")");
  return Application().Runner().ExecuteDialog(*this);
}

void TCommonDialog::Describe(TextView& view) const { view.caption = Title; }

}  // namespace orv::ui
