/*
 * Dispatches user actions and the work that must follow them. HandleMessage runs an action with
 * its failures routed, lets the innermost modal form end its run, and at the outermost level
 * drains posted work and frees released components; due timers take the same path. The lists of
 * forms, timers, modal runs and releases hold plain pointers, which Notification removes when a
 * component goes away. Message boxes pass through ShowBox, which refuses to wait during an open
 * transaction before it asks the runner.
 */
#include "platform/ui/application.h"

#include <algorithm>

#include "platform/rtl/transactions.h"
#include "platform/ui/render.h"
#include "platform/ui/timer.h"

namespace orv::ui {

namespace {

// The current application of this library (see the header): the class library's global,
// kept as a chain so that an application made inside another's life restores it when freed.
TApplication* g_current = nullptr;

// Entries are converted up to TComponent for the comparison, since item may be a component of a
// different type than the list holds. An item that is not listed changes nothing.
template <class T>
void Erase(std::vector<T*>& list, const TComponent* item) {
  std::erase_if(list, [item](T* entry) { return static_cast<const TComponent*>(entry) == item; });
}

}  // namespace

TApplication& Application() {
  if (g_current == nullptr) throw std::logic_error("no application object exists");
  return *g_current;
}

bool HasApplication() { return g_current != nullptr; }
TScreen& Screen() { return Application().Screen(); }
TClipboard& Clipboard() { return Application().Clipboard(); }
void Beep() { Application().Beep(); }

// --- NoFrontEnd ------------------------------------------------------------------------

void NoFrontEnd::RunModal(TForm& form) {
  throw FrontEndError("No user interface to run the modal form " + form.Name() + ":\n" + RenderText(form));
}

TModalResult NoFrontEnd::ShowMessageBox(const MessageBoxInfo& box) {
  throw FrontEndError("No user interface to answer the message box " + RenderText(box));
}

bool NoFrontEnd::ExecuteDialog(TCommonDialog& dialog) {
  throw FrontEndError("No user interface to run the dialog " + dialog.Name() + " (" + dialog.ClassName() +
                      ")");
}

TWinControl* TScreen::ActiveControl() const {
  TForm* form = ActiveForm();
  return form == nullptr ? nullptr : form->ActiveControl();
}

// --- TApplication ----------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr), previous_(g_current), clock_(&rtl::TheSystemClock()) {
  // The initializer list has already saved the former current application in previous_, so this
  // assignment must come after it.
  g_current = this;
}

TApplication::~TApplication() {
  // Free what the application owns while the whole object (screen, lists) still exists.
  DestroyComponents();
  // These components outlive the application, so their notification links to it are dropped before
  // it is gone. The loops walk copies, so a change to a list cannot upset them.
  for (TForm* form : std::vector<TForm*>(screen_.forms_)) RemoveFreeNotification(form);
  for (TTimer* timer : std::vector<TTimer*>(timers_)) {
    RemoveFreeNotification(timer);
    TTimer::Access::Detach(*timer);
  }
  for (TComponent* c : std::vector<TComponent*>(releases_)) RemoveFreeNotification(c);
  screen_.forms_.clear();
  screen_.zorder_.clear();
  if (g_current == this) g_current = previous_;
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // One component can be in several lists, as a visible modal form awaiting release is in four, so
  // each list is tried.
  Erase(screen_.forms_, component);
  Erase(screen_.zorder_, component);
  Erase(modal_, component);
  Erase(releases_, component);
  Erase(timers_, component);
}

void TApplication::ShowException(const std::exception& e) {
  std::string message = e.what();
  // The unsigned cast makes bytes above 127 sort after '.', so a message ending in a non-ASCII
  // letter gets its point too. One ending in '!' stays as it is.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  MessageBox(message, Title, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(TObject* sender, const std::exception& e) {
  // RunHandled filters out the silent abort itself; this test serves direct callers.
  if (dynamic_cast<const rtl::EAbort*>(&e) != nullptr) return;
  if (!OnException) {
    ShowException(e);
    return;
  }
  try {
    OnException(sender, e);
  } catch (const FrontEndError&) {
    throw;
  } catch (const rtl::EAbort&) {
  } catch (const std::exception& inner) {
    // Goes straight to the box instead of back through HandleException, which would call the
    // failing handler again.
    ShowException(inner);
  }
}

void TApplication::RunHandled(TObject* sender, const std::function<void()>& action) {
  try {
    action();
  } catch (const FrontEndError&) {
    // Must be caught ahead of std::exception, its base: the error box needs the very user side
    // that has just failed.
    throw;
  } catch (const rtl::EAbort&) {
  } catch (const std::exception& e) {
    HandleException(sender, e);
  }
}

void TApplication::HandleMessage(TObject* sender, const std::function<void()>& action) {
  // Restores depth_ even when a FrontEndError leaves the action.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  };
  {
    Depth guard(depth_);
    RunHandled(sender, action);
    // The record of a box that took the focus expires with the message that showed it. The depth
    // comparison keeps a nested message from clearing the record of an outer one.
    if (box_left_depth_ == depth_) box_left_ = nullptr, box_left_depth_ = -1;
    AfterMessage();
  }
  // Outside the guard's block, so depth_ is back to its value before the call. A nested action,
  // such as one inside a modal run started by a handler, leaves the queues alone, so a released
  // form is not freed under a handler still running.
  if (depth_ == 0) RunPosted();
}

void TApplication::AfterMessage() {
  if (modal_.empty()) return;
  TForm* top = modal_.back();
  // Only the innermost form is looked at; an outer one with a result waits until it is on top. The
  // second test avoids closing a run that has already ended.
  if (top->ModalResult != mrNone && !top->ModalRunEnded()) TForm::Access::CloseModal(*top);
}

void TApplication::Post(std::function<void()> work) { posted_.push_back(std::move(work)); }

void TApplication::ReleaseLater(TComponent* component) {
  // A second request is ignored, or the component would be freed twice.
  if (std::find(releases_.begin(), releases_.end(), component) != releases_.end()) return;
  // If the component is freed by other means first, Notification takes it off the list.
  FreeNotification(component);
  releases_.push_back(component);
}

void TApplication::RunPosted() {
  // Work posted by posted work runs in the same round; a chain that never ends is a fault.
  for (int rounds = 0; !posted_.empty() || !releases_.empty(); ++rounds) {
    if (rounds > 10000) throw std::logic_error("posted work keeps posting more work");
    while (!posted_.empty()) {
      // Taken off the queue before it runs: depth_ is not raised here, so a HandleMessage inside
      // the work can enter RunPosted again and must not find the same entry.
      std::function<void()> work = std::move(posted_.front());
      posted_.pop_front();
      RunHandled(this, work);
      // Posted work is a message too: a modal result it set ends the run (a form that posted
      // itself a close).
      AfterMessage();
    }
    while (!releases_.empty()) {
      TComponent* component = releases_.front();
      releases_.erase(releases_.begin());
      RemoveFreeNotification(component);
      // A component without an owner is only dropped from the list.
      if (component->Owner() != nullptr) component->Free();
    }
  }
}

void TApplication::ProcessMessages() {
  RunPosted();
  RunDueTimers();
  // Timers fired while an action is running do not drain what they post, because depth_ is above
  // zero then, so it is done here.
  RunPosted();
}

std::optional<rtl::TDateTime> TApplication::NextTimerDue() const {
  std::optional<rtl::TDateTime> next;
  for (const TTimer* timer : timers_)
    if (timer->Running() && (!next || TTimer::Access::DueAt(*timer) < *next)) next = TTimer::Access::DueAt(*timer);
  return next;
}

void TApplication::RunDueTimers() {
  // The clock is read once, so the whole round is judged against the same moment.
  const rtl::TDateTime now = clock_->Now();
  for (TTimer* timer : std::vector<TTimer*>(timers_)) {
    // A timer freed or stopped by an earlier one in this round is gone from the list.
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
    if (!TTimer::Access::Due(*timer, now)) continue;
    // Rescheduled before firing, so a handler that calls ProcessMessages does not find its own
    // timer still due.
    TTimer::Access::Schedule(*timer, now);
    HandleMessage(timer, [timer] { TTimer::Access::Fire(*timer); });
  }
}

void RefuseWaitInTransaction(const std::string& what) {
  const rtl::TTransactionHolder* holder = rtl::OpenTransaction();
  if (holder == nullptr) return;
  throw FrontEndError(what + " would wait for the user while " + holder->HolderName() +
                      " holds a transaction open");
}

TModalResult TApplication::ShowBox(const MessageBoxInfo& box) {
  RefuseWaitInTransaction("The message box " + RenderText(box));
  // Read before the runner is called, because the active form may change while the box is
  // answered.
  TForm* left = Screen().ActiveForm();
  TModalResult answer = Runner().ShowMessageBox(box);
  // Recorded only inside a message, since it is the end of that message that clears the record.
  if (left != nullptr && depth_ > 0) box_left_ = left, box_left_depth_ = depth_;
  if (!box.HasButton(answer)) {
    throw FrontEndError("The answer " + ModalResultName(answer) + " is not a button of the box " +
                        RenderText(box));
  }
  return answer;
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
  return ShowBox(MessageBoxFor(Text, Caption, Flags));
}

void TApplication::SetModalRunner(ModalRunner* runner) { runner_ = runner; }

// Removes the form wherever it stands in the list, and does nothing if Notification has already
// removed it.
void TApplication::Access::PopModal(TApplication& app, TForm* form) { Erase(app.modal_, form); }

// Works once per box: a match clears the record, so the next call returns false. Asking for
// another form leaves it in place.
bool TApplication::Access::TakeBoxLeft(TApplication& app, const TForm* form) {
  if (app.box_left_ == nullptr || app.box_left_ != form) return false;
  app.box_left_ = nullptr;
  app.box_left_depth_ = -1;
  return true;
}

void TApplication::Access::AddTimer(TApplication& app, TTimer* timer) {
  // A timer is listed once, so starting it again adds neither an entry nor another notification
  // request.
  if (std::find(app.timers_.begin(), app.timers_.end(), timer) != app.timers_.end()) return;
  app.FreeNotification(timer);
  app.timers_.push_back(timer);
}

void TApplication::Access::RemoveTimer(TApplication& app, TTimer* timer) {
  Erase(app.timers_, timer);
  app.RemoveFreeNotification(timer);
}

}  // namespace orv::ui
