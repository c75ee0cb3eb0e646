#pragma once
// A form as a window: one widget per control of the form model, kept showing what the model
// holds, and the person's events on them turned into the user's actions of platform/ui/input.h
// (so every handler runs as it does under a script). Nothing here writes the model otherwise.
//
// Binding: each control has a Binding that made its widget and pulls the control's state into
// it (Pull). A container's binding keeps one child binding per child control and rebuilds
// them when the model's children change; it lays them out by arrange.h. The window pulls
// everything after every event it turned into an action (the front end does so for all its
// windows), so the widgets show what the model now holds.
//
// Keys: every key typed in the window goes to the model (input::PressKey for keys without a
// character, input::TypeText for characters); the widgets never edit text themselves. Mouse
// clicks, tab clicks, list choices, menu choices and the close button go through the matching
// input.h action. Actions the model refuses (ui::FrontEndError: a disabled control, a form
// behind a modal one) do nothing but beep.

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/arrange.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"

class QMenu;
class QMenuBar;

namespace orv::qt {

class FormWindow;
class QtFrontEnd;

class Binding {
 public:
  Binding(ui::TControl& control, FormWindow& window);
  virtual ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  // The control, or null once it was freed.
  ui::TControl* Control() const { return control_; }
  QWidget* Widget() const { return widget_; }
  FormWindow& Window() const { return window_; }

  // The widget shows the control's state: the common properties, then the kind's own (PullOwn).
  void Pull();
  // What the widget needs for its content.
  virtual QSize Natural() const;
  // A captioned control's narrowest width that shows its caption whole (0: not captioned).
  virtual int Least() const;
  // A container's natural size: its children's, at least least.
  QSize ContentSize(QSize least) const;
  // A container's width at its narrowest readable layout, a grid's at its narrowest that
  // scrolls; 0 for other controls.
  virtual int NarrowWidth() const;
  // The height the control needs at a width (containers: their content; others: natural),
  // measured once a pull.
  int HeightFor(int width) const;
  virtual int Measure(int width) const;
  // The container's own height as the model designs it (0: free, as for docked sides and the
  // client; a strip's for a bar docked at the top or bottom without one): what decides how its
  // loose controls are laid out (arrange.h).
  int OwnHeight() const;
  // The person's event on the widget: true when it was turned into an action (or swallowed).
  virtual bool Event(QObject* target, QEvent* event);
  // A control inside whose widget the child controls go (containers), else null.
  virtual QWidget* ChildArea() { return nullptr; }
  // Where the children go inside ChildArea.
  virtual QRect ClientRect() const;
  // Lays the children out in ClientRect.
  void ArrangeChildren();
  // The item arrange.h places for this control.
  ArrangeItem Item() const;
  const std::vector<std::unique_ptr<Binding>>& Children() const { return children_; }
  // This binding and every one inside, depth first.
  void Collect(std::vector<Binding*>& out);
  // The control is gone (its free notification).
  void Forget() { control_ = nullptr; }
  // A component this binding watched was freed (a grid's view or column).
  virtual void Dropped(rtl::TComponent* component) {}

 protected:
  void SetWidget(QWidget* widget);
  // The context of the widgets' signal connections: they end with the binding.
  QObject* Context() { return &context_; }
  // The kind's own state; the base does nothing.
  virtual void PullOwn() {}
  // The children the model holds now, rebuilt when they differ from the bindings.
  void PullChildren();
  // Runs an action of the person on the model (refusals beep), then refreshes every window.
  void Act(const std::function<void()>& action);

  ui::TControl* control_;
  FormWindow& window_;
  QObject context_;
  // HeightFor's last answer, valid while the window pulled nothing new.
  mutable int memo_pass_ = -1;
  mutable int memo_width_ = 0;
  mutable int memo_height_ = 0;
  mutable int memo_natural_pass_ = -1;
  mutable QSize memo_natural_;
  mutable int memo_narrow_ = 0;
  QWidget* widget_ = nullptr;
  std::vector<std::unique_ptr<Binding>> children_;
};

// Makes the binding (and widget, inside parent) that fits the control's class.
std::unique_ptr<Binding> MakeBinding(ui::TControl& control, FormWindow& window, QWidget* parent);

class FormWindow : public QWidget {
 public:
  FormWindow(ui::TForm& form, QtFrontEnd& front_end, QWidget* parent);
  ~FormWindow() override;

  ui::TForm* Form() const { return form_; }
  QtFrontEnd& FrontEnd() const { return front_end_; }
  void Forget() { form_ = nullptr; }

  // Every widget shows what the model holds now (structure, properties, geometry, focus).
  void Pull();
  // The binding of a control of this form, or null.
  Binding* BindingOf(const ui::TControl* control) const;
  // The widget of a control of this form, or null.
  QWidget* WidgetOf(const ui::TControl* control) const;
  // Every binding, depth first from the form's.
  std::vector<Binding*> Bindings() const;

  // Seams of the bindings.
  void Register(Binding* binding, QWidget* widget);
  void Unregister(Binding* binding);
  void Watch(ui::TComponent* component);
  void Relayout() { relayout_ = true; }
  bool Pulling() const { return pulling_ > 0; }
  // A key event for a widget of this window that no binding watches (the window itself, a
  // widget's own part that took the focus): the model gets it as from any other widget.
  bool StrayKey(QWidget* receiver, QEvent* event);
  // Counts the pulls: what a binding measured holds until the next.
  int Pass() const { return pass_; }
  QMenuBar* MenuBar() const { return menu_bar_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Watcher;
  // A watched component was freed: the form (the window is done) or a control.
  void Dropped(rtl::TComponent* component);
  void PullMenu();
  // The ring that shows which control has the focus, around the model's active control.
  void PlaceRing();
  bool Key(QKeyEvent* event);
  // The window has a size the form does not: the form takes it (input::ResizeWindow).
  void Resized();

  ui::TForm* form_;
  QtFrontEnd& front_end_;
  std::unique_ptr<Binding> root_;
  QMenuBar* menu_bar_ = nullptr;
  QWidget* ring_ = nullptr;
  bool ring_pending_ = false;
  std::string menu_signature_;
  QHash<QObject*, Binding*> by_widget_;
  std::unique_ptr<Watcher> watcher_;
  int pulling_ = 0;
  int pass_ = 0;
  bool relayout_ = true;
  bool sized_ = false;
};

// The items below parent as actions of menu, each chosen through input::ChooseMenuItem.
void FillMenu(QMenu& menu, ui::TMenuItem& parent, QtFrontEnd& front_end, QObject* context);

// A Qt key as the model's virtual key and shift state; key 0 for keys the model has none for.
ui::TShortCut VirtualKey(int qt_key, Qt::KeyboardModifiers modifiers);
// The model's colour as a Qt colour; invalid for clDefault and clNone.
QColor ToQColor(ui::TColor color);
// A caption's text for a Qt widget that shows & accelerators; without: "&&" becomes "&" and a
// lone '&' goes.
QString Caption(const std::string& caption, bool accelerator);

}  // namespace orv::qt
