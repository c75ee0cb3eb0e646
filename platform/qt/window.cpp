/*
 * Shows a model form as a Qt window and sends what the user does there back to the model. A tree
 * of bindings ties controls to widgets: FormWindow::Pull copies captions, colours, visibility and
 * menus from the model, rebuilds child widgets when the list of controls changed, then measures
 * and arranges them. Input takes the other way, from the window's event filter through
 * QtFrontEnd::Act into the ui::input functions. The pass number ties remembered measurements to
 * one stage of a Pull, and pulling_ tells focus changes made by a Pull from a person's. When a
 * model component is freed, the watcher makes the bindings drop their pointers to it.
 */
#include "platform/qt/window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/qt/front_end.h"
#include "platform/qt/kinds.h"
#include "platform/report/viewer.h"
#include "platform/rtl/format.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/input.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::qt {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The room a window takes at most when it sizes itself.
constexpr int kScreenWidth = 1016;
constexpr int kScreenHeight = 740;

// The first part of a hint ("short|long").
QString ShortHint(const std::string& hint) { return Q(hint.substr(0, hint.find('|'))); }

struct KeyName {
  int qt;
  ui::Word vk;
};
// Searched from the top by VirtualKey. Letters, digits and F1 to F12 are not listed, as it
// computes those. Two Qt keys may share one virtual key, as Return and Enter do.
constexpr KeyName kKeys[] = {
    {Qt::Key_Return, ui::VK_RETURN}, {Qt::Key_Enter, ui::VK_RETURN},   {Qt::Key_Escape, ui::VK_ESCAPE},
    {Qt::Key_Tab, ui::VK_TAB},       {Qt::Key_Backtab, ui::VK_TAB},    {Qt::Key_Space, ui::VK_SPACE},
    {Qt::Key_Backspace, ui::VK_BACK}, {Qt::Key_Delete, ui::VK_DELETE}, {Qt::Key_Insert, ui::VK_INSERT},
    {Qt::Key_Home, ui::VK_HOME},     {Qt::Key_End, ui::VK_END},        {Qt::Key_PageUp, ui::VK_PRIOR},
    {Qt::Key_PageDown, ui::VK_NEXT}, {Qt::Key_Left, ui::VK_LEFT},      {Qt::Key_Right, ui::VK_RIGHT},
    {Qt::Key_Up, ui::VK_UP},         {Qt::Key_Down, ui::VK_DOWN},      {Qt::Key_Plus, ui::VK_OEM_PLUS},
    {Qt::Key_Comma, ui::VK_OEM_COMMA}, {Qt::Key_Minus, ui::VK_OEM_MINUS}, {Qt::Key_Period, ui::VK_OEM_PERIOD},
};

// A ring in the highlight colour around the control that has the focus: what a clerk looks
// for before typing. Clicks go through it.
class FocusRing : public QWidget {
 public:
  explicit FocusRing(QWidget* window) : QWidget(window) {
    setObjectName("qt_focus_ring");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }
  // The ring lies outside the control, so it covers none of it: a target at 10,10 of 100 by 20
  // gives a ring at 8,8 of 104 by 24. The geometry is set before the mask, because rect() must
  // already have the new size when the middle is cut out.
  void Around(const QRect& target) {
    const QRect outer = target.adjusted(-kWidth, -kWidth, kWidth, kWidth);
    if (geometry() != outer) {
      setGeometry(outer);
      setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth))));
    }
    // Widgets made since the last call would otherwise lie above the ring.
    raise();
    show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The Active group is named so that the ring keeps its colour while the window is inactive.
    p.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
  }

 private:
  static constexpr int kWidth = 2;
};

}  // namespace

// Key keeps its initial value when the Qt key has no counterpart; FormWindow::Key sends nothing
// for a Key of 0.
ui::TShortCut VirtualKey(int qt_key, Qt::KeyboardModifiers modifiers) {
  ui::TShortCut r;
  if (modifiers & Qt::ShiftModifier) r.Shift.Include(ui::ssShift);
  if (modifiers & Qt::ControlModifier) r.Shift.Include(ui::ssCtrl);
  if (modifiers & Qt::AltModifier) r.Shift.Include(ui::ssAlt);
  // Qt reports Shift+Tab as a key of its own. The table turns it into VK_TAB, so Shift must be
  // added here for the model to tell it from a plain Tab.
  if (qt_key == Qt::Key_Backtab) r.Shift.Include(ui::ssShift);
  for (const KeyName& k : kKeys)
    if (k.qt == qt_key) {
      r.Key = k.vk;
      return r;
    }
  // Qt's codes for letters and digits are their ASCII codes, which the virtual keys share, so they
  // pass unchanged. Function keys go by their distance from F1: F5 becomes VK_F1 + 4.
  if ((qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) || (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9))
    r.Key = static_cast<ui::Word>(qt_key);
  else if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12)
    r.Key = static_cast<ui::Word>(ui::VK_F1 + (qt_key - Qt::Key_F1));
  return r;
}

// An invalid QColor means that there is no colour to set, which Pull tests with isValid(). System
// colours come from the application's palette as it is now, and one without a case of its own gets
// the button colour.
QColor ToQColor(ui::TColor color) {
  if (color == ui::clNone || color == ui::clDefault) return {};
  if ((color & ui::clSystemColor) != 0) {
    const QPalette p = QApplication::palette();
    switch (color) {
      case ui::clWindow: return p.color(QPalette::Base);
      case ui::clWindowText: return p.color(QPalette::Text);
      case ui::clHighlight: return p.color(QPalette::Highlight);
      case ui::clHighlightText: return p.color(QPalette::HighlightedText);
      case ui::clGrayText: return p.color(QPalette::PlaceholderText);
      case ui::clInfoBk: return p.color(QPalette::ToolTipBase);
      case ui::clMenu: return p.color(QPalette::Window);
      default: return p.color(QPalette::Button);
    }
  }
  // Red is in the lowest byte, the reverse of the usual RRGGBB: 0x0000FF is red and 0xFF0000 is
  // blue.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// With an accelerator the text goes to Qt as it is, since Qt reads '&' the same way. Without one
// the marks are taken out: "Save && &Exit" becomes "Save & Exit".
QString Caption(const std::string& caption, bool accelerator) {
  if (accelerator) return Q(caption);
  QString out;
  const QString in = Q(caption);
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      // The extra step passes the second '&' of a pair, which would otherwise be read as a mark of
      // its own.
      if (i + 1 < in.size() && in[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += in[i];
  }
  return out;
}

// --- Binding ----------------------------------------------------------------------------

Binding::Binding(ui::TControl& control, FormWindow& window) : control_(&control), window_(window) {
  // Asks for word of the control's end, so that Dropped can clear control_ before anything uses a
  // dead pointer.
  window.Watch(&control);
}

// Needs a living window_, because the binding and its children take themselves out of the window's
// map here. The widget is not deleted; whoever drops the binding sees to that.
Binding::~Binding() {
  children_.clear();
  window_.Unregister(this);
}

void Binding::SetWidget(QWidget* widget) {
  widget_ = widget;
  // Named as the control: what a test or an accessibility tool finds it by.
  if (control_ != nullptr && !control_->Is<ui::TForm>()) widget->setObjectName(QString::fromStdString(control_->Name()));
  window_.Register(this, widget);
}

QSize Binding::Natural() const { return widget_->sizeHint(); }

// Measures the children on one line, adds what the widget's frame takes, then asks for the height
// at that width. A widget 200 wide with a client area of 190 adds 10. The answer holds until the
// pass number changes.
QSize Binding::ContentSize(QSize least) const {
  if (memo_natural_pass_ == window_.Pass()) return memo_natural_;
  std::vector<ArrangeItem> items;
  for (const auto& child : children_) items.push_back(child->Item());
  const QRect client = ClientRect();
  const int inset_w = std::max(widget_->width() - client.width(), 0);
  const bool narrow = control_ != nullptr && (control_->Align == ui::alLeft || control_->Align == ui::alRight);
  const int w = std::max(least.width(), NeededWidth(items, narrow, OwnHeight()) + inset_w);
  memo_natural_pass_ = window_.Pass();
  // Worked out along with the natural width, so that NarrowWidth can read it from the same pass.
  memo_narrow_ = std::max(least.width(), NeededWidth(items, true, OwnHeight()) + inset_w);
  memo_natural_ = QSize(w, std::max(least.height(), HeightFor(w)));
  return memo_natural_;
}

// A binding without children or without an area for them has no narrow width and gives 0.
// Otherwise ContentSize is called just to bring memo_narrow_ up to this pass, and its result is
// dropped.
int Binding::NarrowWidth() const {
  if (children_.empty() || const_cast<Binding*>(this)->ChildArea() == nullptr) return 0;
  ContentSize({0, 0});
  return memo_narrow_;
}

// Remembers one width per pass: asking for 400, then 300, then 400 again measures three times.
int Binding::HeightFor(int width) const {
  if (memo_pass_ == window_.Pass() && memo_width_ == width) return memo_height_;
  memo_pass_ = window_.Pass();
  memo_width_ = width;
  memo_height_ = Measure(width);
  return memo_height_;
}

// A leaf has its natural height whatever the width. A container takes the side insets off the
// width, lets its children flow in the rest and adds the top and bottom insets: with insets of 10,
// a width of 300 leaves 290 for the children.
int Binding::Measure(int width) const {
  if (children_.empty() || const_cast<Binding*>(this)->ChildArea() == nullptr) return Natural().height();
  std::vector<ArrangeItem> items;
  for (const auto& child : children_) items.push_back(child->Item());
  const QRect client = ClientRect();
  const int insets = widget_->height() - client.height();
  const int inset_w = widget_->width() - client.width();
  return NeededHeight(width - std::max(inset_w, 0), items, OwnHeight()) + std::max(insets, 0);
}

// The height the model gives, or 0 where it gives none that counts: a control aligned to the
// client area or to a side gets its height from its parent. Forms are tested first, so their
// alignment plays no part.
int Binding::OwnHeight() const {
  if (control_ == nullptr) return 0;
  if (auto* form = dynamic_cast<const ui::TForm*>(control_)) return form->ClientHeight > 0 ? form->ClientHeight : form->Height;
  if (control_->Align == ui::alClient || control_->Align == ui::alLeft || control_->Align == ui::alRight) return 0;
  // A bar docked at the top or bottom without a height of its own is a strip.
  if ((control_->Align == ui::alTop || control_->Align == ui::alBottom) && control_->Height <= 0) return kStrip;
  return std::max(control_->Height, 0);
}

QRect Binding::ClientRect() const { return widget_->rect(); }

int Binding::Least() const { return 0; }

ArrangeItem Binding::Item() const {
  ArrangeItem item;
  if (control_ == nullptr) {
    // The item of a freed control stays in the list as an invisible one, so that items, rectangles
    // and children_ keep the same indexes in ArrangeChildren.
    item.visible = false;
    return item;
  }
  item.align = control_->Align;
  item.visible = control_->Visible();
  item.label = control_->Is<ui::TLabel>() && !control_->Is<ui::TDBText>();
  item.button = control_->Is<ui::TSpeedButton>() || control_->Is<ui::TButton>();
  if (item.label) {
    // Trimmed first, so that a caption such as "Name: " still counts as ending in a colon.
    const std::string caption = rtl::Trim(control_->Caption);
    item.colon = !caption.empty() && caption.back() == ':';
  }
  item.least = Least();
  item.designed = QRect(control_->Left, control_->Top, control_->Width, control_->Height);
  item.natural = Natural();
  item.narrow = NarrowWidth();
  item.box = !children_.empty() || item.natural.height() > 30;
  item.fills = control_->Is<ui::TMemo>() || control_->Is<ui::TRichEdit>() || control_->Is<ui::TCustomGrid>() ||
               control_->Is<ui::TcxGrid>() || control_->Is<ui::TDBCtrlGrid>() || control_->Is<ui::TPageControl>() ||
               control_->Is<report::TViewer>();
  // The function holds this binding's address, so an item must not outlive the binding it came
  // from.
  if (!children_.empty()) item.height_for = [this](int width) { return HeightFor(width); };
  return item;
}

// Works from the widget's present size, so the parent must have been placed before its children
// are. FormWindow::Pull gets that order from Collect.
void Binding::ArrangeChildren() {
  if (children_.empty() || ChildArea() == nullptr || !ParentShowsChildren(*this)) return;
  std::vector<ArrangeItem> items;
  for (const auto& child : children_) items.push_back(child->Item());
  const std::vector<QRect> rects = Arrange(ClientRect(), items, OwnHeight());
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (!items[i].visible) continue;
    if (children_[i]->Widget()->geometry() != rects[i]) children_[i]->Widget()->setGeometry(rects[i]);
  }
}

// Lists a parent before its children; arranging from the outside inwards rests on this order.
void Binding::Collect(std::vector<Binding*>& out) {
  out.push_back(this);
  for (const auto& child : children_) child->Collect(out);
}

// Does nothing once the control has been freed; a widget can outlive its control until the next
// rebuild.
void Binding::Act(const std::function<void()>& action) {
  if (control_ == nullptr) return;
  window_.FrontEnd().Act(action);
}

bool Binding::Event(QObject*, QEvent*) { return false; }

// Copies the model's state to the widget, then goes down into the children. Values are compared
// before they are set, so that a Pull that changes nothing causes no needless repaints or change
// events.
void Binding::Pull() {
  if (control_ == nullptr || widget_ == nullptr) return;
  ui::TControl& c = *control_;
  if (widget_->isEnabled() != c.Enabled()) widget_->setEnabled(c.Enabled());
  const QString tip = ShortHint(c.Hint);
  if (widget_->toolTip() != tip) widget_->setToolTip(tip);
  QFont font = widget_->font();
  font.setBold(c.Font.Style.Contains(ui::fsBold));
  font.setItalic(c.Font.Style.Contains(ui::fsItalic));
  font.setUnderline(c.Font.Style.Contains(ui::fsUnderline));
  if (font != widget_->font()) widget_->setFont(font);
  // The model's colours go to the enabled groups only: a disabled control is drawn as the
  // style draws one (greyed text), whatever its own font colour.
  QPalette palette = QApplication::palette(widget_);
  // The palette starts from the application's, not the widget's present one, so a colour the model
  // has dropped goes away. The default text colour becomes an invalid QColor, which leaves the
  // style's own in place.
  const QColor text = c.Font.Color == ui::clWindowText ? QColor() : ToQColor(c.Font.Color);
  // True for a plain RGB colour; system colours are left to the style, apart from the menu colour
  // handled next.
  const bool own = (c.Color & ui::clSystemColor) == 0 && c.Color != ui::clNone && c.Color != ui::clDefault;
  // The menu colour on an edit means a grey field: its Base, which is what edits paint with, takes
  // the window colour.
  const bool grey_edit = c.Color == ui::clMenu;
  const QColor back = own ? ToQColor(c.Color) : QColor();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    if (text.isValid())
      for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(group, role, text);
    if (own) palette.setColor(group, QPalette::Window, back);
    palette.setColor(group, QPalette::Base, own ? back : grey_edit ? palette.color(group, QPalette::Window)
                                                                   : palette.color(group, QPalette::Base));
  }
  // A coloured panel keeps its colour when disabled.
  if (own) palette.setColor(QPalette::Disabled, QPalette::Window, back);
  if (palette != widget_->palette()) widget_->setPalette(palette);
  const bool fill = own && !c.Is<ui::TForm>();
  if (widget_->autoFillBackground() != fill) widget_->setAutoFillBackground(fill);
  PullOwn();
  PullChildren();
}

// The children are compared by identity and order. One control added, removed or moved makes the
// whole list be built anew, which spares matching old widgets to new places.
void Binding::PullChildren() {
  QWidget* area = ChildArea();
  auto* container = dynamic_cast<ui::TWinControl*>(control_);
  if (area == nullptr || container == nullptr) return;
  bool same = static_cast<int>(children_.size()) == container->ControlCount();
  for (int i = 0; same && i < container->ControlCount(); ++i)
    same = children_[static_cast<std::size_t>(i)]->Control() == container->Controls(i);
  if (!same) {
    for (auto& child : children_) {
      // Fetched before the reset, because the binding that knows the widget is gone afterwards.
      // The widget is hidden at once but deleted later, since this may run inside one of its own
      // events.
      QWidget* w = child->Widget();
      child.reset();
      if (w != nullptr) {
        w->hide();
        w->deleteLater();
      }
    }
    children_.clear();
    for (int i = 0; i < container->ControlCount(); ++i) {
      auto child = MakeBinding(*container->Controls(i), window_, area);
      AddToParent(*this, *child);
      children_.push_back(std::move(child));
    }
    window_.Relayout();
  }
  const bool shows = ParentShowsChildren(*this);
  for (auto& child : children_) {
    if (child->Control() == nullptr) continue;
    // Equal values mean disagreement here: isHidden() true with Visible() true is a widget that
    // must be shown. isHidden() is the widget's own flag, so a hidden ancestor does not disturb
    // the test. Where the parent does not show its children, their visibility is left alone.
    if (shows && child->Widget()->isHidden() == child->Control()->Visible()) {
      child->Widget()->setVisible(child->Control()->Visible());
      window_.Relayout();
    }
    child->Pull();
  }
}

// --- FormWindow -------------------------------------------------------------------------

class FormWindow::Watcher : public rtl::TComponent {
 public:
  explicit Watcher(rtl::TComponent* owner) : rtl::TComponent(owner) {}
  FormWindow* window = nullptr;

 protected:
  // opRemove arrives while a watched component is being destroyed. The window pointer is cleared
  // first in FormWindow's destructor, so nothing reaches a window that is half gone.
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override {
    rtl::TComponent::Notification(component, operation);
    if (operation == rtl::opRemove && window != nullptr) window->Dropped(component);
  }
};

FormWindow::FormWindow(ui::TForm& form, QtFrontEnd& front_end, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(&form), front_end_(front_end) {
  setObjectName(QString::fromStdString(form.Name()));
  // Must exist before MakeBinding runs, because a binding's constructor calls Watch, which uses
  // it.
  watcher_ = std::unique_ptr<Watcher>(new Watcher(nullptr));
  watcher_->window = this;
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The screens were drawn for an 8-point face: the same size keeps their captions in their room.
  QFont font = QApplication::font();
  font.setPointSize(8);
  setFont(font);
  if (form.Menu() != nullptr) {
    menu_bar_ = new QMenuBar(this);
    // The bar stays inside the window even where the platform has a global one; Pull and
    // resizeEvent count its height as part of the window.
    menu_bar_->setNativeMenuBar(false);
  }
  root_ = MakeBinding(form, *this, this);
  // Made after the root widget, so that it starts above it in the stacking order.
  ring_ = new FocusRing(this);
}

FormWindow::~FormWindow() {
  watcher_->window = nullptr;
  // Done by hand while by_widget_ and the watcher still exist, since the bindings' destructors
  // call Unregister.
  root_.reset();
  watcher_.reset();
}

// Bindings to the component lose their control, and the others are told as well, as they may refer
// to it in another way. Widgets are left in place here; PullChildren replaces them when it finds
// the lists differ.
void FormWindow::Dropped(rtl::TComponent* component) {
  if (component == form_) {
    form_ = nullptr;
    front_end_.Forget(component);
  }
  for (Binding* b : Bindings()) {
    if (b->Control() == component) b->Forget();
    b->Dropped(component);
  }
}

void FormWindow::Watch(ui::TComponent* component) { watcher_->FreeNotification(component); }

void FormWindow::Register(Binding* binding, QWidget* widget) {
  by_widget_.insert(widget, binding);
  widget->installEventFilter(this);
}

// The map is keyed by widget and a binding may have registered several, so the search goes by
// value and runs to the end.
void FormWindow::Unregister(Binding* binding) {
  for (auto it = by_widget_.begin(); it != by_widget_.end();) {
    if (it.value() == binding) it = by_widget_.erase(it);
    else ++it;
  }
}

std::vector<Binding*> FormWindow::Bindings() const {
  std::vector<Binding*> out;
  if (root_) root_->Collect(out);
  return out;
}

Binding* FormWindow::BindingOf(const ui::TControl* control) const {
  // Without this test a null control would match a binding whose control has been freed.
  if (control == nullptr) return nullptr;
  for (Binding* b : Bindings())
    if (b->Control() == control) return b;
  return nullptr;
}

QWidget* FormWindow::WidgetOf(const ui::TControl* control) const {
  Binding* b = BindingOf(control);
  return b != nullptr ? b->Widget() : nullptr;
}

// The order matters: widgets must exist before they are measured, the window must have its size
// before they are arranged, and the ring comes last because it needs the final places.
void FormWindow::Pull() {
  if (form_ == nullptr || !root_) return;
  ++pulling_;
  // Makes measurements from earlier pulls stale. It is raised again below, because the resize
  // changes the sizes they were taken from.
  ++pass_;
  const QString title = Q(form_->Caption);
  if (windowTitle() != title) setWindowTitle(title);
  PullMenu();
  root_->Pull();
  // Done on the first pull alone, so that later ones do not undo a size the user has chosen.
  if (!sized_) {
    sized_ = true;
    // The form's size, grown to what its content needs (our faces are wider than the ones the
    // screens were drawn with), within a screen of 1024 by 768; a form that gives no size: as
    // wide as its content on one line.
    int w = form_->ClientWidth > 0 ? form_->ClientWidth : form_->Width;
    // Without a width, content of 300 gives 480 and content of 1200 gives 1016. With one, the
    // narrow width can raise it but not above 1016: 600 with a need of 800 becomes 800, while a
    // form given 1100 keeps its 1100.
    if (w <= 0) w = std::clamp(root_->Natural().width(), 480, kScreenWidth);
    else w = std::max(w, std::min(root_->NarrowWidth(), kScreenWidth));
    int h = form_->ClientHeight > 0 ? form_->ClientHeight : form_->Height;
    if (h <= 0) h = std::clamp(root_->HeightFor(w), 120, kScreenHeight);
    else h = std::max(h, std::min(root_->HeightFor(w), kScreenHeight));
    // A list gets the room to show its rows.
    const bool lista = std::any_of(root_->Children().begin(), root_->Children().end(), [](const auto& b) {
      return b->Control() != nullptr && b->Control()->Align == ui::alClient && b->ChildArea() == nullptr;
    });
    if (lista && form_->ClientHeight <= 0 && form_->Height <= 0) h = std::max(h, 560);
    // The model's height leaves out the menu bar, so it is added here and taken off again in
    // Resized.
    if (menu_bar_ != nullptr) h += menu_bar_->sizeHint().height();
    resize(w, h);
  }
  ++pass_;
  for (Binding* b : Bindings())
    if (b->ChildArea() != nullptr) b->ArrangeChildren();
  relayout_ = false;
  // An inactive window is left alone; changeEvent sets the focus when it becomes active.
  if (QWidget* focus = WidgetOf(form_->ActiveControl()); focus != nullptr && focus != QApplication::focusWidget() &&
                                                         isActiveWindow())
    focus->setFocus(Qt::OtherFocusReason);
  else if (form_->ActiveControl() == nullptr && isActiveWindow() && QApplication::focusWidget() != nullptr &&
           QApplication::focusWidget() != this && QApplication::focusWidget()->window() == this)
    setFocus(Qt::OtherFocusReason);  // the form itself has the focus: no control shows it
  PlaceRing();
  --pulling_;
}

void FormWindow::PlaceRing() {
  // The control the model says has the focus (the active control, or the focused one when
  // the screen cleared its active control and the focus stayed).
  ui::TWinControl* active = form_ != nullptr && form_->Visible() ? form_->ActiveControl() : nullptr;
  // The form itself is passed over in the search, as a ring around the whole window would point at
  // no control.
  if (form_ != nullptr && form_->Visible() && (active == nullptr || !active->Focused())) {
    for (Binding* b : Bindings()) {
      auto* w = dynamic_cast<ui::TWinControl*>(b->Control());
      if (w != nullptr && w != form_ && w->Focused()) active = w;
    }
  }
  QWidget* focus = WidgetOf(active);
  // Asks whether the widget would show if the window did, so one on a hidden page gets no ring.
  if (focus == nullptr || !focus->isVisibleTo(this) || focus->size().isEmpty()) {
    ring_->hide();
    return;
  }
  static_cast<FocusRing*>(ring_)->Around(QRect(focus->mapTo(this, QPoint(0, 0)), focus->size()));
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int top = menu_bar_ != nullptr ? menu_bar_->sizeHint().height() : 0;
  if (menu_bar_ != nullptr) menu_bar_->setGeometry(0, 0, width(), top);
  if (root_ && root_->Widget() != nullptr) root_->Widget()->setGeometry(0, top, width(), height() - top);
  // The form takes the window's size once the event that sized it is done.
  if (!isHidden()) QTimer::singleShot(0, this, [this] { Resized(); });
}

// Runs after the resize event, so the form may have gone or been hidden meanwhile. A size that
// equals the model's came from the model and is not sent back: 800 by 620 with a bar of 20 matches
// a form of 800 by 600.
void FormWindow::Resized() {
  if (form_ == nullptr || isHidden() || !form_->Visible()) return;
  const int w = width();
  const int h = height() - (menu_bar_ != nullptr ? menu_bar_->sizeHint().height() : 0);
  const int mw = form_->ClientWidth > 0 ? form_->ClientWidth : form_->Width;
  const int mh = form_->ClientHeight > 0 ? form_->ClientHeight : form_->Height;
  if (w == mw && h == mh) return;
  ui::TForm* form = form_;
  front_end_.Act([form, w, h] { ui::input::ResizeWindow(*form, w, h); });
}

void FormWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && form_ != nullptr && !pulling_) {
    if (QWidget* focus = WidgetOf(form_->ActiveControl())) focus->setFocus(Qt::OtherFocusReason);
  }
}

namespace {

// Puts what a menu shows into one string, so that PullMenu can see a change by comparing. The
// braces keep the nesting apart: an item with a child reads differently from two items side by
// side.
void MenuSignature(const ui::TMenuItem& item, std::string& out) {
  out += item.Caption + (item.Enabled ? "+" : "-") + (item.Visible ? "v" : "h") + (item.Checked ? "x" : "o") +
         ui::ShortCutToText(item.ShortCut) + "{";
  for (int i = 0; i < item.Count(); ++i) MenuSignature(*item.Items(i), out);
  out += "}";
}

}  // namespace

// Items with children become submenus by recursion; the others run their action when triggered.
// The connections end with context, but they hold the item's pointer and a reference to front_end,
// so both must live as long as the menu can be used.
void FillMenu(QMenu& menu, ui::TMenuItem& parent, QtFrontEnd& front_end, QObject* context) {
  for (int i = 0; i < parent.Count(); ++i) {
    ui::TMenuItem* item = parent.Items(i);
    if (!item->Visible) continue;
    if (item->IsLine()) {
      menu.addSeparator();
      continue;
    }
    QString text = Q(item->Caption);
    // Qt draws what follows the tab in the shortcut column. The action gets no shortcut of its
    // own, since keys reach the model through Key.
    if (!item->ShortCut.IsNone()) text += "\t" + Q(ui::ShortCutToText(item->ShortCut));
    if (item->Count() > 0) {
      QMenu* sub = menu.addMenu(text);
      sub->setEnabled(item->Enabled);
      sub->menuAction()->setData(QVariant::fromValue(static_cast<void*>(item)));
      FillMenu(*sub, *item, front_end, context);
      continue;
    }
    QAction* action = menu.addAction(text);
    action->setData(QVariant::fromValue(static_cast<void*>(item)));
    action->setEnabled(item->Enabled);
    // Must come before setChecked, which Qt ignores on an action that is not checkable.
    action->setCheckable(item->Checked);
    action->setChecked(item->Checked);
    action->setToolTip(Q(item->Hint));
    QObject::connect(action, &QAction::triggered, context, [item, &front_end] {
      front_end.Act([item] { ui::input::ChooseOpenedMenuItem(*item); });
    });
  }
}

void FormWindow::PullMenu() {
  if (menu_bar_ == nullptr || form_->Menu() == nullptr) return;
  std::string signature;
  MenuSignature(*form_->Menu()->Items(), signature);
  // An unchanged menu is kept, as clearing it would destroy the QMenu objects, even one that is
  // open.
  if (signature == menu_signature_) return;
  menu_signature_ = signature;
  menu_bar_->clear();
  ui::TMenuItem& root = *form_->Menu()->Items();
  for (int i = 0; i < root.Count(); ++i) {
    ui::TMenuItem* top = root.Items(i);
    if (!top->Visible) continue;
    QMenu* menu = menu_bar_->addMenu(Q(top->Caption));
    menu->menuAction()->setData(QVariant::fromValue(static_cast<void*>(top)));
    menu->setEnabled(top->Enabled);
    FillMenu(*menu, *top, front_end_, this);
    Watch(top);
  }
}

// Returns true on every path, so the widget does not handle the key itself and the text changes
// through the model.
bool FormWindow::Key(QKeyEvent* event) {
  if (form_ == nullptr) return true;
  const int key = event->key();
  if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta) return true;
  // Keys of the number pad count as the same keys elsewhere on the keyboard.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const QString text = event->text();
  ui::TForm* form = form_;
  // Printable text is typed, so a space goes this way and not as VK_SPACE. Enter brings a control
  // character, and Ctrl or Alt rules typing out; those go on as key presses.
  if (!text.isEmpty() && text[0].isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
    const std::string typed = text.toStdString();
    front_end_.Act([form, typed] { ui::input::TypeText(*form, typed); });
    return true;
  }
  const ui::TShortCut sc = VirtualKey(key, mods);
  if (sc.Key != 0) front_end_.Act([form, sc] { ui::input::PressKey(*form, sc.Key, sc.Shift); });
  return true;
}

// Handles keys sent to widgets without a binding. Registered ones already pass through the event
// filter, and taking them here too would deliver the key twice.
bool FormWindow::StrayKey(QWidget* receiver, QEvent* event) {
  if (by_widget_.contains(receiver)) return false;
  // An editor a grid opened in a cell edits its text itself.
  for (QWidget* p = receiver->parentWidget(); p != nullptr && p != this; p = p->parentWidget())
    if (qobject_cast<QAbstractItemView*>(p) != nullptr) return false;
  return eventFilter(receiver, event);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      // The layout moved a control: the ring follows once it is done.
      if (!ring_pending_) {
        // Arranging moves many widgets in a row; the flag lets one delayed call serve them all.
        ring_pending_ = true;
        QTimer::singleShot(0, this, [this] {
          ring_pending_ = false;
          PlaceRing();
        });
      }
      break;
    case QEvent::ShortcutOverride: {
      // Keys go to the model; only Alt+letter is left to the accelerators of the widgets.
      auto* key = static_cast<QKeyEvent*>(event);
      // Accepting this event makes Qt deliver the key as a normal press instead of looking for a
      // shortcut.
      if (!(key->modifiers() & Qt::AltModifier)) event->accept();
      return false;
    }
    case QEvent::KeyPress:
      return Key(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
      return true;
    case QEvent::ContextMenu: {
      Binding* b = by_widget_.value(watched, nullptr);
      if (b == nullptr || b->Control() == nullptr) return false;
      // The nearest control with a popup menu wins, going from the clicked one up through its
      // parents.
      for (ui::TControl* c = b->Control(); c != nullptr; c = c->Parent()) {
        ui::TPopupMenu* popup = c->PopupMenu();
        if (popup == nullptr) continue;
        // The menu opens in the model first (OnPopup may change its items), then shows.
        bool opened = false;
        front_end_.Act([popup, c, &opened] {
          ui::input::OpenPopupMenu(*popup, *c);
          opened = true;
        });
        // Still false when the action did not run to its end; no menu is shown then.
        if (!opened) return true;
        QMenu menu;
        menu.setObjectName(Q(popup->Name()));
        FillMenu(menu, *popup->Items(), front_end_, &menu);
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
      }
      return false;
    }
    case QEvent::FocusIn: {
      auto* focus = static_cast<QFocusEvent*>(event);
      Binding* b = by_widget_.value(watched, nullptr);
      // Reports focus moved by an Alt+letter accelerator, which Qt does on its own. Focus set in
      // this file uses another reason, so it does not come back to the model as a user's act.
      if (b != nullptr && b->Control() != nullptr && !pulling_ && focus->reason() == Qt::ShortcutFocusReason) {
        if (auto* w = dynamic_cast<ui::TWinControl*>(b->Control()))
          front_end_.Act([w] { ui::input::Focus(*w); });
      }
      return false;
    }
    default:
      break;
  }
  Binding* b = by_widget_.value(watched, nullptr);
  if (b == nullptr || b->Control() == nullptr) return false;
  return b->Event(watched, event);
}

// The event is refused so that Qt does not hide the window by itself; the request goes to the
// model, which decides whether the form closes.
void FormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (form_ == nullptr) return;
  ui::TForm* form = form_;
  front_end_.Act([form] { ui::input::CloseWindow(*form); });
}

}  // namespace orv::qt
