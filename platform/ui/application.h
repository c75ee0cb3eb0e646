#pragma once
// The application object: root owner of the library-wide objects, the exception handling of
// user actions, posted work, the modal runner, the screen (cursor, active form), the
// clipboard and the beep.
//
// Exception routing: a user action (input.h), a timer, and the show, activate, hide, create
// and destroy handlers of forms and data modules run through HandleMessage or RunHandled.
// A failure raised inside goes to HandleException and the action ends there: the silent
// abort (rtl::EAbort) shows nothing, anything else goes to OnException, or, without one, to
// the default error box. A failure raised anywhere else (code called by the host) returns
// to its caller. FrontEndError is never caught: it is the user side failing.
//
// One application object per library: the library's start-up code creates it; while it
// exists it is the current one (Application()), which message boxes, dialogs and controls
// use. Creating a second one (a test inside another) makes it current until it is freed.

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/ui/component.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace orv::ui {

class TTimer;

// Raised by the user side: no front end to run a modal form, a test's script that does not
// match what appears, an action a user could not perform. Never routed to the exception
// handler, so it reaches the caller of the outermost action.
class FrontEndError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The user side: answers modal forms, message boxes and dialogs. The scripted driver of the
// tests is one; a windowed front end would be another.
class ModalRunner {
 public:
  virtual ~ModalRunner() = default;
  // Performs the user's actions on form (through input.h) until its run has ended
  // (form.ModalRunEnded()); throws FrontEndError when it cannot.
  virtual void RunModal(TForm& form) = 0;
  // The button the user presses: one of box.Buttons.
  virtual TModalResult ShowMessageBox(const MessageBoxInfo& box) = 0;
  // The user fills and confirms (true) or cancels (false) the dialog.
  virtual bool ExecuteDialog(TCommonDialog& dialog) = 0;
};

// The runner of a process without front end (the default): there is nobody to answer, so
// every modal run, box and dialog throws FrontEndError at once, with the form's text
// rendering or the box's text, instead of waiting.
class NoFrontEnd : public ModalRunner {
 public:
  void RunModal(TForm& form) override;
  TModalResult ShowMessageBox(const MessageBoxInfo& box) override;
  bool ExecuteDialog(TCommonDialog& dialog) override;
};

struct TClipboard {
  std::string AsText;
  void Clear() { AsText.clear(); }
};

class TScreen {
 public:
  TCursor Cursor = crDefault;
  // The form that takes the keyboard (the last shown or activated of the visible ones).
  TForm* ActiveForm() const { return zorder_.empty() ? nullptr : zorder_.back(); }
  TWinControl* ActiveControl() const;
  // The visible forms, the one behind everything first and the active one last.
  const std::vector<TForm*>& ZOrder() const { return zorder_; }
  // Every existing form, in creation order.
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TForm* Forms(int index) const { return forms_.at(static_cast<size_t>(index)); }

 private:
  friend class TForm;
  friend class TApplication;
  std::vector<TForm*> forms_;
  std::vector<TForm*> zorder_;  // visible forms, the active one last
};

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  std::string Title;
  // The handler of failures of user actions (the error window's Translate once bound).
  TExceptionEvent OnException;

  // The application's window handle: a library's application has none until asked.
  void CreateHandle() { handle_allocated_ = true; }
  bool HandleAllocated() const { return handle_allocated_; }

  // Creates a T owned by the application into reference; reference is set before the
  // form's creation handler runs.
  template <class T>
  void CreateForm(T*& reference);

  // A failure of a user action: see the file comment. A failure of OnException itself goes
  // to the default error box.
  void HandleException(TObject* sender, const std::exception& e);
  // The default error box: the message, with '.' added when its last character sorts after
  // '.', captioned with Title, error icon, OK.
  void ShowException(const std::exception& e);

  // Runs one user action: failures routed as in the file comment; afterwards the innermost
  // modal form is checked for the end of its run and, once no other action is running,
  // posted work runs (released forms are freed).
  void HandleMessage(TObject* sender, const std::function<void()>& action);
  // Runs action with failures routed, without the after-action steps.
  void RunHandled(TObject* sender, const std::function<void()>& action);

  // Runs posted work, frees released forms and fires the timers that are due.
  void ProcessMessages();
  // When the earliest running timer is next due by the application's clock; nullopt when no
  // timer runs.
  std::optional<rtl::TDateTime> NextTimerDue() const;
  // Work to run once the current user action is done.
  void Post(std::function<void()> work);
  // Frees component once the current user action is done (Release).
  void ReleaseLater(TComponent* component);

  // The system's message box (Text, Caption, flags MB_...); returns IDOK, IDYES, ...
  int MessageBox(const std::string& Text, const std::string& Caption, int Flags = MB_OK);
  // Shows a box through the runner and checks the answer is one of its buttons.
  TModalResult ShowBox(const MessageBoxInfo& box);

  TScreen& Screen() { return screen_; }
  TClipboard& Clipboard() { return clipboard_; }
  // The default beep (a refused key, a refused exit); counted.
  void Beep() { ++beeps_; }
  int BeepCount() const { return beeps_; }

  // The user side; null restores the default (NoFrontEnd). Not owned.
  void SetModalRunner(ModalRunner* runner);
  ModalRunner& Runner() { return runner_ != nullptr ? *runner_ : no_front_end_; }
  ModalRunner* InstalledRunner() const { return runner_; }

  // The clock timers run by; the system clock unless set. Not owned.
  void SetClock(const rtl::Clock& clock) { clock_ = &clock; }
  const rtl::Clock& GetClock() const { return *clock_; }

  // The modal forms whose runs are going on, outermost first.
  const std::vector<TForm*>& ModalForms() const { return modal_; }

  // Implementation seam of forms and timers.
  struct Access;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void AfterMessage();
  void RunPosted();
  void RunDueTimers();

  TApplication* previous_;
  bool handle_allocated_ = false;
  TScreen screen_;
  TClipboard clipboard_;
  int beeps_ = 0;
  ModalRunner* runner_ = nullptr;
  NoFrontEnd no_front_end_;
  const rtl::Clock* clock_;
  int depth_ = 0;
  // The form a box took the focus from, within the message that showed the box: the
  // control its handler focuses next gets the focus back (TForm::FocusTo).
  TForm* box_left_ = nullptr;
  int box_left_depth_ = -1;
  std::deque<std::function<void()>> posted_;
  std::vector<TComponent*> releases_;
  std::vector<TForm*> modal_;
  std::vector<TTimer*> timers_;
};

struct TApplication::Access {
  static void PushModal(TApplication& app, TForm* form) { app.modal_.push_back(form); }
  static void PopModal(TApplication& app, TForm* form);
  static void AddTimer(TApplication& app, TTimer* timer);
  static void RemoveTimer(TApplication& app, TTimer* timer);
  // Whether a box took the focus from form since its last focus change (and forgets it).
  static bool TakeBoxLeft(TApplication& app, const TForm* form);
};

template <class T>
void TApplication::CreateForm(T*& reference) {
  reference = nullptr;
  std::unique_ptr<TComponent, ComponentDeleter> holder(new T(this));
  T* form = static_cast<T*>(holder.get());
  TComponent::Factory::Insert(this, std::move(holder));
  reference = form;
  TComponent::Factory::Construct(form);
}

// Before the program waits for its user: throws FrontEndError naming `what` (the form, box or
// dialog) while a connection of the library holds a transaction open, since every other
// session's writes would wait on the answer. A user is asked before a transaction or after it.
void RefuseWaitInTransaction(const std::string& what);

// The current application object; throws std::logic_error when there is none.
TApplication& Application();
// Whether one exists.
bool HasApplication();
// Shorthands for the current application's screen, clipboard and beep.
TScreen& Screen();
TClipboard& Clipboard();
void Beep();

}  // namespace orv::ui
