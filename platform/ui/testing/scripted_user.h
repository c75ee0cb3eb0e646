#pragma once
// The scripted user of the tests: the application's modal runner while it exists. A test
// states, in the order they will appear, each modal form and message box (and file or print
// dialog) and what the user does on it; then it runs the code under test.
//
//   ScriptedUser user(app);
//   user.ExpectForm("F_MotivoSintegra", [](FormUser& f) {
//         f.Click("B_Sair");                    // "&Ok" with an empty memo ...
//       })
//       .ExpectBox("Informe um Motivo!", mrOk);  // ... appears inside the step above
//
// Whatever appears that the script does not expect next, and a modal run that the step
// leaves running, fails the test at once with the form's text rendering or the box's text:
// the failure is reported to GoogleTest (or to the given sink) and ScriptFailure unwinds to
// the test, past the application's exception handling. Nested runs nest naturally: a step
// whose action opens another modal form meets the next expectation inside that action.
// Expectations still pending when the scripted user is destroyed fail the test too.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/rtl/variant.h"
#include "platform/ui/application.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/keys.h"

namespace orv::ui {
class TcxCustomGridTableView;
class TcxGridDBColumn;
}  // namespace orv::ui

namespace orv::ui::testing {

class ScriptedUser;

// The script failed; derives from FrontEndError so no handler of the code under test takes it.
class ScriptFailure : public FrontEndError {
 public:
  using FrontEndError::FrontEndError;
};

// The answer "Esc" (or the window's close button) to a message box.
inline constexpr TModalResult kEscape = -1;

// What the expected box shows; fields left empty are not compared.
struct BoxMatch {
  std::string text{};  // the whole text, or with contains a part of it
  bool contains = false;
  std::optional<TMsgDlgType> kind{};
  std::optional<std::string> caption{};
  std::optional<std::vector<TModalResult>> buttons{};
};

// The user's hands on one form. Controls are named as on the form (its components; a grid's
// views and a view's columns by their names too, input::FindByName). Every action is a user
// action of input.h (or of the control's own header); one a person could not do (a hidden or
// disabled control, a form behind the modal one, an unknown name) fails the test.
class FormUser {
 public:
  FormUser(ScriptedUser& user, TForm& form) : user_(&user), form_(&form) {}

  TForm& Form() const { return *form_; }
  // The form's component of that name, as a T; fails the test when there is none.
  template <class T = TComponent>
  T& Get(std::string_view name) const {
    auto* component = dynamic_cast<T*>(Find(name));
    if (component == nullptr) NotFound(name, typeid(T).name());
    return *component;
  }

  FormUser& Click(std::string_view control);
  FormUser& DoubleClick(std::string_view control);
  FormUser& Focus(std::string_view control);
  // Focuses the edit (or combo box), selects all its text and types text over it. When the
  // focus does not arrive (the exit of the focused control was refused or failed), nothing
  // is typed.
  FormUser& Type(std::string_view control, std::string_view text);
  // Types at the focused control as it stands.
  FormUser& TypeKeys(std::string_view text);
  // Leaves the focused control with Tab.
  FormUser& Leave();
  FormUser& Press(Word key, TShiftState shift = {});
  // Clicks the check box (or radio button) when it is not in that state already.
  FormUser& Check(std::string_view control, bool checked = true);
  // Chooses the item with that text (compared without regard to case) or index in a combo
  // box, radio group or lookup combo (its list text).
  FormUser& Select(std::string_view control, std::string_view item);
  FormUser& Select(std::string_view control, int index);
  // Chooses the lookup combo's list row with that key.
  FormUser& SelectKey(std::string_view control, const rtl::Variant& key);
  // Chooses the menu item (through the popup menu of a control it is attached to).
  FormUser& ChooseMenu(std::string_view item);
  FormUser& SelectTab(std::string_view page_control, std::string_view sheet);
  FormUser& SelectCell(std::string_view grid, int col, int row);
  FormUser& PickDate(std::string_view picker, rtl::TDateTime value);
  // A cell of a grid pack view by row index and column (a column's name or field; none: the
  // row outside the columns).
  FormUser& ClickCell(std::string_view view, int row, std::string_view column = {}, TShiftState shift = {});
  FormUser& DoubleClickCell(std::string_view view, int row, std::string_view column = {});
  // Clicks the check-box column's cell when it is not in that state already.
  FormUser& CheckCell(std::string_view view, int row, std::string_view column, bool checked = true);
  // Types text into a cell (a column's name or field) and leaves it; the cell's button; the
  // new-item row (see cxgrid.h input).
  FormUser& TypeCell(std::string_view view, int row, std::string_view column, std::string_view text);
  FormUser& ClickCellButton(std::string_view view, int row, std::string_view column);
  FormUser& ClickNewItemRow(std::string_view view);
  // A group or master row's expand button (when not in that state), or every row's.
  FormUser& Expand(std::string_view view, int row, bool expanded = true);
  FormUser& ExpandAll(std::string_view view, bool expanded = true);
  // A navigator's button.
  FormUser& Navigate(std::string_view navigator, TNavigateBtn button);
  // A data-aware grid's row (from 0, as shown), with Ctrl or Shift held or none.
  FormUser& ClickRecord(std::string_view grid, int record, TShiftState shift = {});
  FormUser& DoubleClickRecord(std::string_view grid, int record);
  // The title of a data-aware grid's column (its field or title caption).
  FormUser& ClickTitle(std::string_view grid, std::string_view column);
  // A panel of a control grid, by its position among those in view.
  FormUser& ClickPanel(std::string_view grid, int panel);
  // The close button of the title bar.
  FormUser& CloseWindow();

  // The form's text rendering.
  std::string Text() const;

 private:
  TComponent* Find(std::string_view name) const;
  [[noreturn]] void NotFound(std::string_view name, const char* type) const;
  // The view's column by name or field; null for none named.
  TcxGridDBColumn* ColumnOf(TcxCustomGridTableView& view, std::string_view column) const;
  FormUser& Act(const std::function<void()>& action);

  ScriptedUser* user_;
  TForm* form_;
};

using FormStep = std::function<void(FormUser&)>;

class ScriptedUser : public ModalRunner {
 public:
  using FailureSink = std::function<void(const std::string& message)>;

  // Becomes app's modal runner until destroyed (then the previous one is back). Failures
  // go to GoogleTest, or to sink when given (tests of the scripted user itself).
  explicit ScriptedUser(TApplication& app, FailureSink sink = {});
  ~ScriptedUser() override;
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  // The next to appear is the modal form named so (its Name, or its class name); step is
  // what the user does on it, and it must end the run.
  ScriptedUser& ExpectForm(std::string form, FormStep step);
  // The next to appear is a message box that matches; the user presses answer (kEscape: Esc).
  ScriptedUser& ExpectBox(BoxMatch match, TModalResult answer);
  ScriptedUser& ExpectBox(std::string text, TModalResult answer = mrOk);
  // The same; meanwhile runs while the box stands open, before the user answers (what another
  // user does while this one reads it).
  ScriptedUser& ExpectBox(BoxMatch match, TModalResult answer, std::function<void()> meanwhile);
  // The next to appear is a file dialog: the user chooses file_name (the dialog's DefaultExt
  // is added when it has no extension), or cancels when there is none.
  ScriptedUser& ExpectFileDialog(std::optional<std::string> file_name);
  // The next to appear is a print dialog, confirmed or cancelled.
  ScriptedUser& ExpectPrintDialog(bool confirm);

  // The user's hands on a shown form outside an expected run (a modeless screen).
  FormUser On(TForm& form) { return FormUser(*this, form); }
  // Moves the fake clock (the application's clock) on and lets due timers fire.
  void Wait(rtl::FakeClock& clock, int milliseconds);

  // What appeared so far, in order: "form F_X", "box [Warning] ...", "dialog SaveDialog1".
  const std::vector<std::string>& Log() const { return log_; }
  size_t Pending() const { return expected_.size(); }
  bool Failed() const { return failed_; }
  // Fails the test for every expectation still pending, and forgets them.
  void VerifyDone();

  // Reports message as the script's failure and throws ScriptFailure.
  [[noreturn]] void Fail(const std::string& message);

  void RunModal(TForm& form) override;
  TModalResult ShowMessageBox(const MessageBoxInfo& box) override;
  bool ExecuteDialog(TCommonDialog& dialog) override;

 private:
  struct Expectation {
    enum class Kind { Form, Box, FileDialog, PrintDialog } kind;
    std::string form{};
    FormStep step{};
    BoxMatch box{};
    TModalResult answer = mrNone;
    std::function<void()> meanwhile{};
    std::optional<std::string> file_name{};
    bool confirm = false;
    std::string Describe() const;
  };

  Expectation Next(Expectation::Kind kind, const std::string& seen, const std::string& detail);
  void Report(const std::string& message);

  TApplication& app_;
  ModalRunner* previous_;
  FailureSink sink_;
  std::deque<Expectation> expected_;
  std::vector<std::string> log_;
  bool failed_ = false;
};

}  // namespace orv::ui::testing
