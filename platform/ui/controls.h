#pragma once
// Controls: components that sit on a form. A control has a parent (the container it is
// shown in) besides its owner (who frees it); the parent does not own its children. Only
// windowed controls (TWinControl) take the focus and keys.
//
// Focus: each form has at most one focused control (form.h). Focusing runs the exit handler
// of the control that loses the focus (and of its containers left) and then the enter
// handler of the one that gets it. A control refuses to lose the focus by returning false
// from DoExit (the numeric edit out of range); a handler that raises also keeps the focus
// where it was. Hiding or disabling the focused control takes the focus away from it, with
// its exit handler.
//
// Events are std::function members that the form description binds; assigning an empty
// function unbinds. Code calling Click() runs the handler directly; a user's click goes
// through input.h, which adds the checks and the application's exception handling.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/component.h"
#include "platform/ui/keys.h"
#include "platform/ui/types.h"

namespace orv::ui {

class TWinControl;
class TForm;
class TPopupMenu;
struct InputDispatch;

// An operation that controls do not allow ("Cannot focus a disabled or invisible window").
class EInvalidOperation : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  // Moves the control into parent (null: out of any), at the end of its children and of its
  // tab order. Throws EInvalidOperation when parent is the control itself or inside it.
  void SetParent(TWinControl* parent);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Visible itself and in every container up to its form, and the form shown.
  bool Showing() const;

  std::string Caption;
  std::string Hint;
  bool ShowHint = false;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  TAlign Align = alNone;
  TColor Color = clBtnFace;
  TFont Font;
  TCursor Cursor = crDefault;

  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* menu);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  // Runs OnClick, whatever the enabled state (code may click a disabled button; a user
  // cannot, see input.h). Buttons add their own effect.
  virtual void Click();
  virtual void DblClick();

  bool SetTextProperty(std::string_view property, const std::string& value) override;
  void Describe(TextView& view) const override;

 protected:
  // The user's left click, after the focus went to the control: a plain Click; check boxes
  // toggle, radio buttons check themselves.
  virtual void MouseClick();
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TWinControl;
  friend class TForm;
  friend struct InputDispatch;
  TWinControl* parent_ = nullptr;
  TPopupMenu* popup_menu_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
};

// The form the control sits on (the outermost container when it is a form), or null.
TForm* GetParentForm(const TControl* control);

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // Children in the order they were put in (graphic and windowed).
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;
  // The windowed children in tab order.
  const std::vector<TWinControl*>& TabList() const { return tab_list_; }
  // Every windowed control inside, in tab order, each container before what it holds.
  std::vector<TWinControl*> TabOrderList() const;

  // Position among the parent's windowed children; -1 without parent. Setting moves the
  // control there (clamped to the list).
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop = false;

  // Visible and enabled itself and in every container up to its form.
  bool CanFocus() const;
  bool Focused() const;
  // Moves the focus here (exit and enter handlers run). Throws EInvalidOperation when the
  // control cannot take the focus or its form is not visible.
  void SetFocus();
  bool ContainsControl(const TControl* control) const;

  // The next control in tab order after current (wrapping) that can take the focus and, with
  // checkTabStop, has TabStop; focuses it. Nothing when there is none.
  void SelectNext(TWinControl* current, bool forward, bool checkTabStop);
  TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  // The focus arrived: runs OnEnter. Overrides add their own effect (edits select their text).
  virtual void DoEnter();
  // The focus came back to this control, which held it when a box took it (a handler
  // focused it again after the box): nothing runs; an edit selects its text again.
  virtual void FocusReturned() {}
  // The focus is leaving: runs OnExit and returns true. An override that returns false
  // refuses the exit and keeps the focus (OnExit then does not run).
  virtual bool DoExit();
  // Run OnKeyDown / OnKeyUp / OnKeyPress; a handler swallows the key by setting it to 0.
  virtual void KeyDown(Word& key, TShiftState shift);
  virtual void KeyUp(Word& key, TShiftState shift);
  virtual void KeyPress(char32_t& key);
  // The control's own handling of a key that no handler swallowed (caret movement in an
  // edit, the arrows in a grid). The base moves the focus on Tab.
  virtual void DefaultKeyDown(Word key, TShiftState shift);
  // The control's own handling of a character (an edit types it).
  virtual void DefaultKeyPress(char32_t key);
  // Whether the control takes Enter itself, so that Enter clicks no button (a memo).
  virtual bool WantsReturn() const { return false; }
  // Whether a click on the control gives it the focus (containers do not take it).
  virtual bool FocusOnClick() const { return true; }
  // A child was put in or taken out (page controls keep their pages so).
  virtual void ChildAdded(TControl* child) {}
  virtual void ChildRemoved(TControl* child) {}

 private:
  friend class TControl;
  friend class TForm;
  friend struct InputDispatch;
  void AddChild(TControl* child);
  void RemoveChild(TControl* child);

  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tab_list_;
};

// A control without a window of its own: it takes neither focus nor keys (labels, speed
// buttons, bevels, images).
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

// Makes a T owned by owner, named, and shown inside parent.
template <class T>
T* Create(TComponent* owner, std::string_view name, TWinControl* parent) {
  T* control = Create<T>(owner, name);
  control->SetParent(parent);
  return control;
}

}  // namespace orv::ui
