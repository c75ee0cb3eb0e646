#include "platform/ui/form.h"

#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/render.h"

namespace orv::ui {

namespace {

const char* const kCannotFocus = "Cannot focus a disabled or invisible window";

template <class T>
void Erase(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Runs a handler with failures routed while an application exists; without one, failures
// propagate.
void Routed(TComponent* sender, const std::function<void()>& action) {
  if (HasApplication()) {
    Application().RunHandled(sender, action);
  } else {
    action();
  }
}

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  visible_ = false;
  Caption = "Form";
  TabStop = false;
  if (HasApplication()) {
    TApplication& app = Application();
    app.Screen().forms_.push_back(this);
    app.FreeNotification(this);
  }
}

TForm::~TForm() = default;

void TForm::AfterConstruction() {
  if (OnCreate) Routed(this, [this] { OnCreate(this); });
}

void TForm::BeforeDestruction() {
  if (OnDestroy) Routed(this, [this] { OnDestroy(this); });
  visible_ = false;
  if (HasApplication()) {
    TApplication& app = Application();
    Erase(app.Screen().zorder_, this);
    Erase(app.Screen().forms_, this);
    TApplication::Access::PopModal(app, this);
  }
  active_control_ = nullptr;
  focused_ = nullptr;
}

void TForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == menu_) menu_ = nullptr;
}

void TForm::SetMenu(TMainMenu* menu) {
  if (menu_ == menu) return;
  if (menu_ != nullptr) RemoveFreeNotification(menu_);
  menu_ = menu;
  if (menu != nullptr) FreeNotification(menu);
}

void TForm::ActivateSelf() {
  if (!HasApplication()) return;
  TScreen& screen = Application().Screen();
  TForm* old = screen.ActiveForm();
  if (old == this) return;
  if (old != nullptr) Routed(old, [old] { TForm::Access::Deactivate(*old); });
  if (!Visible()) return;  // the deactivation hid it
  Erase(screen.zorder_, this);
  screen.zorder_.push_back(this);
  Routed(this, [this] { Activate(); });
  if (Visible()) Routed(this, [this] { SetWindowFocus(); });
}

bool TForm::Active() const { return HasApplication() && Application().Screen().ActiveForm() == this; }

// --- Focus -----------------------------------------------------------------------------

void TForm::SetActiveControl(TWinControl* control) {
  if (control == this) control = nullptr;
  if (control != nullptr && (GetParentForm(control) != this || !control->CanFocus())) {
    throw EInvalidOperation(kCannotFocus);
  }
  if (!Visible()) {
    active_control_ = control;
    return;
  }
  FocusTo(control);
}

bool TForm::FocusTo(TWinControl* target) {
  if (target == this) target = nullptr;
  // A control being focused already (an enter handler focusing it again): nothing more.
  if (target != nullptr && std::find(focusing_.begin(), focusing_.end(), target) != focusing_.end())
    return true;
  const unsigned serial = ++focus_serial_;
  const bool after_box = HasApplication() && TApplication::Access::TakeBoxLeft(Application(), this);
  if (target == focused_) {
    active_control_ = target;
    if (target == nullptr) return true;
    // An exit handler sending the focus back to the control it leaves (a refused value): the
    // control is entered again, as a window that gets the focus back is.
    if (std::find(exiting_.begin(), exiting_.end(), target) != exiting_.end()) {
      focusing_.push_back(target);
      try {
        target->DoEnter();
      } catch (...) {
        Erase(focusing_, target);
        throw;
      }
      Erase(focusing_, target);
    } else if (after_box) {
      // A handler focusing the control a box took the focus from: it has it back.
      target->FocusReturned();
    }
    return true;
  }
  // Exits: the focused control and every container of it that does not hold target. A
  // control whose exit is already running (its handler moving the focus on) is not left twice.
  for (TWinControl* c = focused_; c != nullptr && c != this; c = c->Parent()) {
    if (target != nullptr && c->ContainsControl(target)) break;
    if (std::find(exiting_.begin(), exiting_.end(), c) != exiting_.end()) continue;
    exiting_.push_back(c);
    bool left = false;
    try {
      left = c->DoExit();
    } catch (...) {
      Erase(exiting_, c);
      throw;
    }
    Erase(exiting_, c);
    if (!left || focus_serial_ != serial) return false;
  }
  TWinControl* old = focused_;
  focused_ = target;
  active_control_ = target;
  if (target == nullptr) return true;
  std::vector<TWinControl*> path;
  for (TWinControl* c = target; c != nullptr && c != this; c = c->Parent()) {
    if (old != nullptr && c->ContainsControl(old)) break;
    path.push_back(c);
  }
  focusing_.push_back(target);
  try {
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      (*it)->DoEnter();
      if (focus_serial_ != serial) break;
    }
  } catch (...) {
    Erase(focusing_, target);
    throw;
  }
  Erase(focusing_, target);
  return focus_serial_ == serial;
}

void TForm::Defocus(TControl* control, bool removing) {
  auto* windowed = dynamic_cast<TWinControl*>(control);
  if (windowed == nullptr) return;
  bool holds_active = active_control_ != nullptr && windowed->ContainsControl(active_control_);
  bool holds_focused = focused_ != nullptr && windowed->ContainsControl(focused_);
  if (!holds_active && !holds_focused) return;
  if (removing || Destroying() || !Visible()) {
    if (holds_active) active_control_ = nullptr;
    if (holds_focused) focused_ = nullptr;
    Erase(exiting_, windowed);
    Erase(focusing_, windowed);
    return;
  }
  FocusTo(nullptr);
}

void TForm::SetWindowFocus() {
  TWinControl* target = active_control_;
  if (target != nullptr && !target->CanFocus()) target = nullptr;
  if (target == nullptr) target = FindNextControl(nullptr, true, true);
  if (target != nullptr) FocusTo(target);
}

// --- Showing and closing ----------------------------------------------------------------

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) {
    if (visible && !Active()) ActivateSelf();
    return;
  }
  if (visible) {
    visible_ = true;
    if (RaiseShowFailures) {
      try {
        DoShow();
      } catch (...) {
        visible_ = false;
        throw;
      }
    } else {
      Routed(this, [this] { DoShow(); });
    }
    if (Visible()) ActivateSelf();
    return;
  }
  if (modal_ && !run_ended_) {
    // Hiding a form in its modal run ends the run.
    if (ModalResult == mrNone) ModalResult = mrCancel;
    run_ended_ = true;
    close_action_ = caHide;
  }
  bool was_active = Active();
  visible_ = false;
  if (HasApplication()) Erase(Application().Screen().zorder_, this);
  Routed(this, [this] { DoHide(); });
  if (was_active) {
    Routed(this, [this] { Deactivate(); });
    if (HasApplication()) {
      if (TForm* next = Application().Screen().ActiveForm()) {
        Routed(next, [next] { TForm::Access::Activate(*next); });
        if (next->Visible()) Routed(next, [next] { TForm::Access::SetWindowFocus(*next); });
      }
    }
  }
}

void TForm::HideQuietly() {
  visible_ = false;
  if (HasApplication()) Erase(Application().Screen().zorder_, this);
}

void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

bool TForm::CloseQuery() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(this, can_close);
  return can_close;
}

void TForm::Close() {
  if (modal_) {
    ModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  switch (action) {
    case caNone:
      break;
    case caHide:
      Hide();
      break;
    case caMinimize:
      WindowState = wsMinimized;
      break;
    case caFree:
      Release();
      break;
  }
}

void TForm::Release() {
  if (Owner() == nullptr) throw std::logic_error("Release of an unowned form: " + Name());
  Application().ReleaseLater(this);
}

void TForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone) {
      ModalResult = mrNone;
    } else {
      run_ended_ = true;
      close_action_ = action;
    }
  } catch (const FrontEndError&) {
    throw;
  } catch (const rtl::EAbort&) {
    ModalResult = mrNone;
  } catch (const std::exception& e) {
    ModalResult = mrNone;
    Application().HandleException(this, e);
  }
}

TModalResult TForm::ShowModal() {
  if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
  TApplication& app = Application();
  TCursor saved_cursor = app.Screen().Cursor;
  app.Screen().Cursor = crDefault;
  modal_ = true;
  run_ended_ = false;
  close_action_ = caHide;
  TApplication::Access::PushModal(app, this);
  try {
    Show();
    if (Visible()) {
      ModalResult = mrNone;
      run_ended_ = false;
      RefuseWaitInTransaction("The modal form " + Name() + ":\n" + RenderText(*this) + "\n");
      app.Runner().RunModal(*this);
      if (!run_ended_ && ModalResult != mrNone) CloseModal();
      if (!run_ended_) {
        throw FrontEndError("The modal run of " + Name() + " did not end:\n" + RenderText(*this));
      }
    } else {
      // The show handlers hid the form: the run is over before it began.
      if (ModalResult == mrNone) ModalResult = mrCancel;
    }
  } catch (...) {
    TApplication::Access::PopModal(app, this);
    modal_ = false;
    HideQuietly();
    app.Screen().Cursor = saved_cursor;
    throw;
  }
  TApplication::Access::PopModal(app, this);
  modal_ = false;
  TModalResult result = ModalResult;
  Hide();
  app.Screen().Cursor = saved_cursor;
  if (close_action_ == caFree) Release();
  return result;
}

void TForm::Describe(TextView& view) const {
  view.caption = Caption;
  if (modal_) view.flags.push_back("modal");
  if (!Visible()) view.flags.push_back("hidden");
  if (!Enabled()) view.flags.push_back("disabled");
}

// --- TDataModule ------------------------------------------------------------------------

void TDataModule::AfterConstruction() {
  if (OnCreate) Routed(this, [this] { OnCreate(this); });
}

void TDataModule::BeforeDestruction() {
  if (OnDestroy) Routed(this, [this] { OnDestroy(this); });
}

}  // namespace orv::ui
