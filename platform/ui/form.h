#pragma once
// Forms and data modules.
//
// A form is a class whose constructor builds its components as the form description lists
// them and binds its handlers; the factory (Create, TApplication::CreateForm) then runs the
// creation handler OnCreate. A failure of OnCreate goes to the application's exception
// handling and the creation goes on; a failure of the constructor itself propagates.
//
// Life of a form: created hidden; Show makes it visible (OnShow, then OnActivate, then the
// focus goes to ActiveControl or to the first control in tab order); Hide hides it (OnHide);
// Close asks OnCloseQuery and OnClose and then hides, frees (Release) or keeps the form by
// the action OnClose leaves; Release frees it once the current user action is done; Free
// frees it now (OnDestroy first). Failures of the show, activate and hide handlers go to the
// application's exception handling.
//
// Modal runs: ShowModal shows the form and hands it to the application's modal runner
// (application.h), which supplies the user until the run ends. A run ends when, after a user
// action, ModalResult is not mrNone and the closing is not refused by OnCloseQuery or by
// OnClose leaving caNone (a failure there also refuses it, and goes to the exception
// handling). Close on a modal form sets ModalResult to mrCancel. ShowModal then hides the
// form and returns ModalResult.

#include <functional>
#include <string>

#include "platform/ui/controls.h"

namespace orv::ui {

class TMainMenu;
class TApplication;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
// The window is to take a new size: the handler may change it, or refuse it (Resize false).
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  TFormBorderStyle BorderStyle = bsSizeable;
  TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition Position = poDesigned;
  TWindowState WindowState = wsNormal;
  // The form sees key downs and key presses before its focused control.
  bool KeyPreview = false;
  int ClientWidth = 0;
  int ClientHeight = 0;
  TModalResult ModalResult = mrNone;

  // Failures of the show handlers reach the caller of Show / ShowModal, the form left hidden,
  // instead of the application's exception handling (a screen whose show steps must reach the
  // host that opened it).
  bool RaiseShowFailures = false;

  // The control that has (or, while the form is hidden, will get) the focus; null for none.
  TWinControl* ActiveControl() const { return active_control_; }
  // Focuses control (exit and enter handlers run while the form is shown). Null takes the
  // focus away from the focused control, whose exit handler runs. Throws EInvalidOperation
  // for a control of another form or one that cannot take the focus.
  void SetActiveControl(TWinControl* control);

  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);

  void SetVisible(bool visible) override;
  TModalResult ShowModal();
  void Close();
  // OnCloseQuery's answer (true without handler).
  bool CloseQuery();
  // Frees the form when the current user action is done (or at ProcessMessages). The form
  // must be owned.
  void Release();

  // The form takes the keyboard (the last one shown or activated).
  bool Active() const;
  // Inside ShowModal.
  bool Modal() const { return modal_; }
  // The current modal run has ended (ShowModal is about to return).
  bool ModalRunEnded() const { return run_ended_; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnHide;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  // The user sizes the window (input::ResizeWindow): OnCanResize first, OnResize once the form
  // has its new size.
  TCanResizeEvent OnCanResize;
  TNotifyEvent OnResize;

  void Describe(TextView& view) const override;
  bool FocusOnClick() const override { return false; }

  // Implementation seam of the application object and the input layer.
  struct Access;

 protected:
  void AfterConstruction() override;
  void BeforeDestruction() override;
  bool RenamesOnClash() const override { return true; }
  void Notification(TComponent* component, TOperation operation) override;
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  virtual void DoClose(TCloseAction& action);

 private:
  friend class TControl;
  friend class TWinControl;

  // The focus engine: moves the focus to target (null: to none), running exits and enters.
  // False when a control refused or a handler moved the focus itself.
  bool FocusTo(TWinControl* target);
  // control is hidden, disabled or going: the focus leaves it (with exit handlers unless it
  // is going).
  void Defocus(TControl* control, bool removing);
  // Focus on activation: ActiveControl or the first control in tab order.
  void SetWindowFocus();
  void CloseModal();
  void HideQuietly();
  // Makes the form the active one: the previous active form is deactivated first.
  void ActivateSelf();

  TWinControl* active_control_ = nullptr;  // what ActiveControl reports
  TWinControl* focused_ = nullptr;         // the control whose enter handler last ran
  unsigned focus_serial_ = 0;
  std::vector<TWinControl*> exiting_;   // controls whose exit handler is running
  std::vector<TWinControl*> focusing_;  // controls whose enter handlers are running
  TMainMenu* menu_ = nullptr;
  bool modal_ = false;
  bool run_ended_ = false;
  TCloseAction close_action_ = caHide;
};

struct TForm::Access {
  static void CloseModal(TForm& form) { form.CloseModal(); }
  static void Activate(TForm& form) { form.Activate(); }
  static void Deactivate(TForm& form) { form.Deactivate(); }
  static void SetWindowFocus(TForm& form) { form.SetWindowFocus(); }
  static void HideQuietly(TForm& form) { form.HideQuietly(); }
};

// A container of non-visual components (datasets, the translation dispatcher). Its
// creation handler is handled like a form's.
class TDataModule : public TComponent {
 public:
  explicit TDataModule(TComponent* owner) : TComponent(owner) {}
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 protected:
  void AfterConstruction() override;
  void BeforeDestruction() override;
  bool RenamesOnClash() const override { return true; }
};

}  // namespace orv::ui
