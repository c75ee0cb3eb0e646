// The bindings of the standard controls: containers, labels, buttons, check and radio boxes,
// edits, memos, combo boxes, date pickers, page controls, navigators and the rest.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "platform/qt/arrange.h"
#include "platform/qt/front_end.h"
#include "platform/qt/glyphs.h"
#include "platform/qt/kinds.h"
#include "platform/qt/snapshot.h"
#include "platform/report/viewer.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/input.h"
#include "platform/ui/stdctrls.h"

namespace orv::qt {

namespace {

// Turns controls of the form model into Qt widgets and keeps the two in step. MakeBinding picks a
// Binding subclass by the control's type; its constructor builds the widget, and PullOwn copies
// the model's state into it. What the user does goes the other way, through Act into ui::input, so
// the model decides and a later pull shows the outcome. The signal handlers ignore what arrives
// while the window is pulling, or a pull would come back as user input. Natural, Least and Measure
// give the layout its sizes, and resizing a container arranges its children again.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Line breaks of the model's texts (CR LF) as Qt's (LF).
QString Lines(const std::string& s) {
  QString t = Q(s);
  // CR LF pairs go first, so that each becomes one break; the second step then turns only lone
  // CRs. "a\r\nb\rc" gives "a\nb\nc", while the reverse order would make two breaks of the pair.
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}

// A container: a frame whose resizing lays its children out, drawing its caption (a panel's).
class ContainerWidget : public QFrame {
 public:
  ContainerWidget(Binding& binding, QWidget* parent) : QFrame(parent), binding_(binding) {}
  // Filled by ContainerBinding::PullOwn for panels only, so other containers draw nothing here. It
  // is a plain field: whoever changes it must also call update().
  QString caption;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QFrame::resizeEvent(e);
    // The children's places depend on ClientRect, which reads the widget's present size, so every
    // resize lays them out afresh.
    binding_.ArrangeChildren();
  }
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    // A panel's caption shows where its controls leave it room: on a panel without any.
    if (caption.isEmpty() || !binding_.Children().empty()) return;
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextShowMnemonic, caption);
  }

 private:
  Binding& binding_;
};

// The group box counterpart of ContainerWidget. QGroupBox is not a QFrame, so the resize hook is
// needed a second time; the title is drawn by Qt itself.
class GroupWidget : public QGroupBox {
 public:
  GroupWidget(Binding& binding, QWidget* parent) : QGroupBox(parent), binding_(binding) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QGroupBox::resizeEvent(e);
    binding_.ArrangeChildren();
  }

 private:
  Binding& binding_;
};

// A check box or radio button that takes a click anywhere on its line, as the platform's
// do (Qt's take it on their mark and text only).
template <class Button>
class WholeButton : public Button {
 public:
  using Button::Button;

 protected:
  // Qt asks this before it takes a press. In a 200 pixel wide box with a short caption, a click at
  // x = 190 counts as well.
  bool hitButton(const QPoint& at) const override { return this->rect().contains(at); }
};

// Panels, group boxes, scroll boxes, tool bars, tab sheets, control grids and any windowed
// control without a kind of its own.
class ContainerBinding : public Binding {
 public:
  // Exactly one of group_ and frame_ is set here and the other stays null. The methods below test
  // group_ to know which kind of widget they have.
  ContainerBinding(ui::TWinControl& control, FormWindow& window, QWidget* parent) : Binding(control, window) {
    if (control.Is<ui::TGroupBox>()) {
      group_ = new GroupWidget(*this, parent);
      SetWidget(group_);
    } else {
      frame_ = new ContainerWidget(*this, parent);
      if (auto* panel = dynamic_cast<ui::TPanel*>(&control)) {
        // Only bvLowered gives a sunken edge and every other bevel a raised one; the shadow has no
        // effect for bvNone, which takes the frame away.
        const auto shadow = panel->BevelOuter == ui::bvLowered ? QFrame::Sunken : QFrame::Raised;
        frame_->setFrameStyle(panel->BevelOuter == ui::bvNone ? QFrame::NoFrame : (QFrame::Panel | shadow));
      }
      SetWidget(frame_);
    }
  }
  QWidget* ChildArea() override { return widget_; }
  // Gives the room for the children in the widget's own coordinates. For a 200 x 100 group box
  // with a font 16 high, the children get 192 x 78 starting at (4, 18), below the title. Other
  // containers lose only what their frame takes.
  QRect ClientRect() const override {
    if (group_ != nullptr) {
      const int title = group_->fontMetrics().height();
      return group_->rect().adjusted(kMargin, title + 2, -kMargin, -kMargin);
    }
    return widget_->contentsRect();
  }
  // A container without children has no content to measure and gets a fixed 100 x 41. Otherwise
  // ContentSize receives a lower bound, which for a group box grows with its title: a title 60
  // wide gives 90 x 40.
  QSize Natural() const override {
    const QSize least = group_ != nullptr ? QSize(group_->fontMetrics().horizontalAdvance(group_->title()) + 30, 40)
                                          : QSize(25, 25);
    return children_.empty() ? QSize(100, 41) : ContentSize(least);
  }
  // The title must stay readable, so a 60 wide title asks for 84. Zero means that the caption sets
  // no limit.
  int Least() const override {
    return group_ != nullptr && !group_->title().isEmpty() ? group_->fontMetrics().horizontalAdvance(group_->title()) + 24
                                                           : 0;
  }

 protected:
  // Texts are written only when they differ, so a pull that changes nothing causes no repaint. A
  // frame that is not a panel keeps its caption empty.
  void PullOwn() override {
    const QString caption = Caption(control_->Caption, false);
    if (group_ != nullptr) {
      if (group_->title() != caption) group_->setTitle(caption);
    } else if (control_->Is<ui::TPanel>() && frame_->caption != caption) {
      frame_->caption = caption;
      frame_->update();
    }
  }

 private:
  GroupWidget* group_ = nullptr;
  ContainerWidget* frame_ = nullptr;
};

// The form's client area.
class FormBinding : public ContainerBinding {
 public:
  using ContainerBinding::ContainerBinding;
  // The children get the whole widget, with no frame or title taken off.
  QRect ClientRect() const override { return widget_->rect(); }
};

class LabelBinding : public Binding {
 public:
  LabelBinding(ui::TLabel& label, FormWindow& window, QWidget* parent) : Binding(label, window) {
    label_ = new QLabel(parent);
    // Event turns mouse events on the label into clicks in the model, so they must reach the label
    // and not pass through to its parent.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    SetWidget(label_);
  }
  QSize Natural() const override {
    QSize s = label_->sizeHint();
    // The text comes from data and may be empty or short, so at least 64 pixels are kept for it.
    if (control_ != nullptr && control_->Is<ui::TDBText>()) s.setWidth(std::max(s.width(), 64));
    return s;
  }
  // A wrapping label can be made narrower by taking more lines, so it sets no limit; a label on
  // one line needs its full text width.
  int Least() const override { return label_->wordWrap() ? 0 : label_->sizeHint().width(); }
  // The click counts on release, and the second press of a double click goes to SecondClick. The
  // lambdas hold the control's pointer and not this binding. Other events are left to the label.
  bool Event(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      Act([c = control_] { ui::input::Click(*c); });
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      Act([c = control_] { ui::input::SecondClick(*c); });
      return true;
    }
    return false;
  }

 protected:
  void PullOwn() override {
    auto& l = static_cast<ui::TLabel&>(*control_);
    // A label that leads to another control keeps its '&': once a buddy is set, QLabel underlines
    // the letter after it and Alt with that letter focuses the buddy. TDBText is left out because
    // its text is data, where '&' is an ordinary character.
    const bool accel = l.FocusControl() != nullptr && !l.Is<ui::TDBText>();
    const QString text = accel ? Q(l.Caption) : Caption(l.Caption, false);
    if (label_->text() != text) label_->setText(text);
    // Plain text keeps Qt from reading a caption that holds tags as rich text.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(l.WordWrap);
    const Qt::Alignment h = l.Alignment == ui::taRightJustify ? Qt::AlignRight
                            : l.Alignment == ui::taCenter   ? Qt::AlignHCenter
                                                            : Qt::AlignLeft;
    label_->setAlignment(h | Qt::AlignVCenter);
    if (accel) label_->setBuddy(Window().WidgetOf(l.FocusControl()));
  }

 private:
  QLabel* label_;
};

class ButtonBinding : public Binding {
 public:
  // A TButton becomes a push button and the others become tool buttons. Those take no focus, so
  // clicking one leaves the focus where it was, for instance in an edit.
  ButtonBinding(ui::TControl& control, FormWindow& window, QWidget* parent) : Binding(control, window) {
    if (control.Is<ui::TButton>()) {
      button_ = new QPushButton(parent);
    } else {
      auto* tool = new QToolButton(parent);
      tool->setFocusPolicy(Qt::NoFocus);
      tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
      tool->setAutoRaise(true);
      button_ = tool;
    }
    SetWidget(button_);
    // Qt has already flipped a checkable button when this signal arrives. The click only goes to
    // the model, and the next PullOwn sets the button to what the model's Down says.
    QObject::connect(button_, &QAbstractButton::clicked, Context(), [this] {
      if (control_ != nullptr && !Window().Pulling()) Act([c = control_] { ui::input::Click(*c); });
    });
  }
  // Keeps small buttons usable: a size hint of 40 x 20 becomes 75 x 22 for a TButton and 40 x 22
  // for a tool button, whose width limit is 23.
  QSize Natural() const override {
    QSize s = button_->sizeHint();
    return {std::max(s.width(), control_ && control_->Is<ui::TButton>() ? 75 : 23), std::max(s.height(), 22)};
  }
  int Least() const override {
    QString text = button_->text();
    // Removes mnemonic marks before measuring. A doubled '&' stands for a real one and is parked
    // as \x01 while the single ones go: "R&&D &Plan" is measured as "R&D Plan".
    text.replace("&&", "\x01").remove('&').replace('\x01', '&');
    const int icon = button_->icon().isNull() ? 0 : button_->iconSize().width() + 4;
    // Text 50 wide with an icon 16 wide needs 50 + 20 + 12 = 82. Without text the answer is 0 even
    // when there is an icon.
    return text.isEmpty() ? 0 : button_->fontMetrics().horizontalAdvance(text) + icon + 12;
  }

 protected:
  void PullOwn() override {
    QString text = Caption(control_->Caption, true);
    if (auto* speed = dynamic_cast<ui::TSpeedButton*>(control_)) {
      // The picture is decoded only when the glyph data changes, as pulls may be frequent. An icon
      // alters both Natural and Least, hence the Relayout at the end of this block.
      if (speed->Glyph != glyph_) {
        glyph_ = speed->Glyph;
        const QPixmap picture = GlyphPicture(glyph_);
        button_->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
        // Each side is limited to 32 on its own: a 48 x 16 picture gets an icon size of 32 x 16.
        if (!picture.isNull()) button_->setIconSize(picture.size().boundedTo(QSize(32, 32)));
        if (auto* tool = qobject_cast<QToolButton*>(button_))
          tool->setToolButtonStyle(picture.isNull()       ? Qt::ToolButtonTextOnly
                                   : text.isEmpty()       ? Qt::ToolButtonIconOnly
                                   : speed->Layout == ui::blGlyphTop || speed->Layout == ui::blGlyphBottom
                                       ? Qt::ToolButtonTextUnderIcon
                                       : Qt::ToolButtonTextBesideIcon);
        Window().Relayout();
      }
      // Runs after the glyph step because it needs to know whether this pull left the button with
      // an icon. A button with neither caption nor picture gets a text made from its hint and
      // name.
      if (text.isEmpty() && button_->icon().isNull()) text = StandInCaption(speed->Hint, speed->Name());
    }
    if (button_->text() != text) button_->setText(text);
    if (auto* speed = dynamic_cast<ui::TSpeedButton*>(control_)) {
      // Checkable must be set before checked, since Qt ignores setChecked on a button that is not
      // checkable. With GroupIndex 0 the button therefore stays up whatever Down says.
      button_->setCheckable(speed->GroupIndex != 0);
      button_->setChecked(speed->Down());
    } else if (auto* tool = dynamic_cast<ui::TToolButton*>(control_)) {
      button_->setCheckable(tool->Style == ui::tbsCheck);
      button_->setChecked(tool->Down);
    } else if (auto* push = dynamic_cast<QPushButton*>(button_)) {
      // The cast holds because the constructor makes a QPushButton only for a TButton.
      push->setDefault(static_cast<ui::TButton*>(control_)->Default);
    }
  }

 private:
  QAbstractButton* button_;
  std::string glyph_;
};

class CheckBinding : public Binding {
 public:
  CheckBinding(ui::TWinControl& control, FormWindow& window, QWidget* parent) : Binding(control, window) {
    if (control.Is<ui::TRadioButton>()) {
      auto* radio = new WholeButton<QRadioButton>(parent);
      // Left on, Qt would clear the neighbouring radio buttons by itself and would refuse to
      // uncheck the checked one. The model alone decides which is checked, and PullOwn must be
      // able to clear it.
      radio->setAutoExclusive(false);
      button_ = radio;
    } else {
      // Check boxes and toggle switches share this widget. check_ stays null for radio buttons, so
      // only the TCheckBox branch of PullOwn may use it.
      check_ = new WholeButton<QCheckBox>(parent);
      button_ = check_;
    }
    SetWidget(button_);
    QObject::connect(button_, &QAbstractButton::clicked, Context(), [this] {
      if (control_ != nullptr && !Window().Pulling()) Act([c = control_] { ui::input::Click(*c); });
    });
  }
  int Least() const override { return button_->text().isEmpty() ? 0 : button_->sizeHint().width(); }

 protected:
  void PullOwn() override {
    QString text = Caption(control_->Caption, true);
    // A toggle switch shows the text of its present state in place of its caption, so the text
    // changes with each switch.
    if (auto* toggle = dynamic_cast<ui::TToggleSwitch*>(control_))
      text = Q(toggle->On() ? toggle->StateCaptionOn : toggle->StateCaptionOff);
    if (button_->text() != text) button_->setText(text);
    if (auto* box = dynamic_cast<ui::TCheckBox*>(control_)) {
      // The third state is also allowed while the model is grayed with AllowGrayed off, so that
      // the state can be shown. The next pull after the model leaves it turns the third state off
      // again.
      check_->setTristate(box->AllowGrayed || box->State() == ui::cbGrayed);
      check_->setCheckState(box->State() == ui::cbChecked   ? Qt::Checked
                            : box->State() == ui::cbGrayed ? Qt::PartiallyChecked
                                                           : Qt::Unchecked);
    } else if (auto* radio = dynamic_cast<ui::TRadioButton*>(control_)) {
      button_->setChecked(radio->Checked());
    } else if (auto* toggle = dynamic_cast<ui::TToggleSwitch*>(control_)) {
      button_->setChecked(toggle->On());
    }
  }

 private:
  QAbstractButton* button_;
  QCheckBox* check_ = nullptr;
};

class RadioGroupBinding : public Binding {
 public:
  RadioGroupBinding(ui::TRadioGroup& group, FormWindow& window, QWidget* parent) : Binding(group, window) {
    box_ = new QGroupBox(parent);
    grid_ = new QGridLayout(box_);
    grid_->setContentsMargins(8, 4, 8, 4);
    grid_->setVerticalSpacing(2);
    SetWidget(box_);
  }
  QSize Natural() const override { return box_->sizeHint(); }
  // The size hint covers the buttons and the title is measured separately, so that a long title
  // over short items is not cut.
  int Least() const override {
    return std::max(box_->sizeHint().width(), box_->fontMetrics().horizontalAdvance(box_->title()) + 24);
  }

 protected:
  void PullOwn() override {
    auto& g = static_cast<ui::TRadioGroup&>(*control_);
    const QString title = Caption(g.Caption, false);
    if (box_->title() != title) box_->setTitle(title);
    std::vector<std::string> items;
    for (int i = 0; i < g.Items.Count(); ++i) items.push_back(g.Items[i]);
    // The buttons are rebuilt only when the items or the column count change; a mere change of
    // choice goes straight to the last loop. columns_ keeps the model's raw number, so a count of
    // 0 does not cause a rebuild on each pull.
    if (items != items_ || g.Columns != columns_) {
      // Deleting a button also takes it out of the grid layout and drops its connections, so
      // nothing old can report an index of the new list.
      for (QRadioButton* b : buttons_) delete b;
      buttons_.clear();
      items_ = items;
      columns_ = g.Columns;
      const int cols = std::max(1, g.Columns);
      // Rounds up, so that 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
      const int rows = (static_cast<int>(items.size()) + cols - 1) / cols;
      for (std::size_t i = 0; i < items.size(); ++i) {
        auto* b = new WholeButton<QRadioButton>(Caption(items[i], true), box_);
        b->setAutoExclusive(false);
        const int index = static_cast<int>(i);
        // Items run down a column before the next one starts. With 3 rows, item 4 lands in row 1
        // of column 1 and item 6 in row 0 of column 2, both counted from 0.
        grid_->addWidget(b, rows > 0 ? index % rows : 0, rows > 0 ? index / rows : 0);
        QObject::connect(b, &QAbstractButton::clicked, Context(), [this, index] {
          if (control_ == nullptr || Window().Pulling()) return;
          Act([g = static_cast<ui::TRadioGroup*>(control_), index] { ui::input::SelectItem(*g, index); });
        });
        Window().Register(this, b);
        buttons_.push_back(b);
      }
      // New buttons change the box's size hint, which Natural and Least report, so the window has
      // to lay out again.
      Window().Relayout();
    }
    // Sets every button on each pull, which also undoes what Qt checked by itself on a click. An
    // ItemIndex outside the list leaves them all clear.
    for (std::size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(static_cast<int>(i) == g.ItemIndex());
  }

 private:
  QGroupBox* box_;
  QGridLayout* grid_;
  std::vector<QRadioButton*> buttons_;
  std::vector<std::string> items_;
  int columns_ = 1;
};

// Edits (the numeric, date, spin and data-aware ones too): the model edits the text, the line
// edit shows it with the caret and selection the model holds.
class EditBinding : public Binding {
 public:
  EditBinding(ui::TCustomEdit& edit, FormWindow& window, QWidget* parent) : Binding(edit, window) {
    line_ = new QLineEdit(parent);
    SetWidget(line_);
  }
  QSize Natural() const override { return {121, line_->sizeHint().height()}; }
  // The line edit must not move its caret, select or compose text by itself, as the model owns all
  // three. Left presses and double clicks go to the model, and releases, moves and input method
  // events are swallowed. Presses of other buttons still reach Qt.
  bool Event(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      Act([c = control_] { ui::input::Click(*c); });
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      Act([c = control_] { ui::input::SecondClick(*c); });
      return true;
    }
    return event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove ||
           event->type() == QEvent::InputMethod;
  }

 protected:
  void PullOwn() override {
    auto& e = static_cast<ui::TCustomEdit&>(*control_);
    const QString text = Q(e.DisplayText());
    // Setting the text moves Qt's caret to the end, so it comes before the selection and caret are
    // placed.
    if (line_->text() != text) line_->setText(text);
    line_->setReadOnly(e.ReadOnly);
    // The selection shows while the edit has the focus (or HideSelection is off).
    const int start = e.SelStart(), length = e.SelLength();
    // For a selection from 2 with length 3, a caret at 2 gives setSelection(5, -3), which leaves
    // Qt's cursor at 2. Otherwise setSelection(2, 3) leaves it at 5.
    if (length > 0 && (e.Focused() || !e.HideSelection)) {
      // The caret stands where the model has it: at the selection's start or its end.
      if (e.Caret() == start) line_->setSelection(start + length, -length);
      else line_->setSelection(start, length);
    } else {
      // Placing the cursor also clears a selection that an earlier pull showed.
      line_->setCursorPosition(e.Caret());
    }
  }

 private:
  QLineEdit* line_;
};

class MemoBinding : public Binding {
 public:
  MemoBinding(ui::TMemo& memo, FormWindow& window, QWidget* parent) : Binding(memo, window) {
    text_ = new QPlainTextEdit(parent);
    SetWidget(text_);
    // Qt delivers the mouse events of a scrolling text widget to its viewport, so the viewport
    // must be registered as well as the widget.
    Window().Register(this, text_->viewport());
  }
  QSize Natural() const override { return {241, 61}; }
  // A press becomes a click in the model whichever button it is. Releases and double clicks are
  // swallowed, so Qt does not finish a selection or select a word.
  bool Event(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      Act([c = control_] { ui::input::Click(*c); });
      return true;
    }
    return event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
  }

 protected:
  void PullOwn() override {
    auto& m = static_cast<ui::TMemo&>(*control_);
    const QString text = Lines(m.Text());
    // Both sides use LF here: toPlainText returns LF, so comparing with the raw CR LF text would
    // differ on every pull. Each setPlainText loses the caret and scroll position, so it must run
    // only on a real change.
    if (text_->toPlainText() != text) text_->setPlainText(text);
    text_->setReadOnly(m.ReadOnly);
    text_->setLineWrapMode(m.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  }

 private:
  QPlainTextEdit* text_;
};

class RichEditBinding : public Binding {
 public:
  RichEditBinding(ui::TRichEdit& rich, FormWindow& window, QWidget* parent) : Binding(rich, window) {
    text_ = new QTextEdit(parent);
    text_->setReadOnly(true);
    SetWidget(text_);
  }
  QSize Natural() const override { return {241, 81}; }

 protected:
  void PullOwn() override {
    auto& r = static_cast<ui::TRichEdit&>(*control_);
    QString html;
    for (const auto& linha : r.Lines()) {
      // Escaping comes before the tags are added, so "a<b" in the text shows as written and only
      // the tags made here act as markup.
      QString line = Q(linha.Texto).toHtmlEscaped();
      if (linha.Estilo.Contains(ui::fsBold)) line = "<b>" + line + "</b>";
      if (linha.Estilo.Contains(ui::fsItalic)) line = "<i>" + line + "</i>";
      const QColor color = ToQColor(linha.Cor);
      // Each model line is a block of its own, in its own colour, or black where the model's
      // colour gives no valid one.
      html += "<div style=\"color:" + (color.isValid() ? color.name() : QString("black")) + "\">" + line + "</div>";
    }
    // Compares with the markup last set and not with toHtml(), because Qt returns its own
    // rewritten form, which would never match.
    if (html != html_) {
      html_ = html;
      text_->setHtml(html);
    }
  }

 private:
  QTextEdit* text_;
  QString html_;
};

// Combo boxes and lookup combos: the list shows the model's items, a choice from it is the
// user's choice of that item.
class ComboBinding : public Binding {
 public:
  ComboBinding(ui::TWinControl& control, FormWindow& window, QWidget* parent) : Binding(control, window) {
    combo_ = new QComboBox(parent);
    SetWidget(combo_);
    // activated fires for the user's choices and not for index changes made by code, and it fires
    // even when the current item is picked again.
    QObject::connect(combo_, qOverload<int>(&QComboBox::activated), Context(), [this](int index) {
      if (control_ == nullptr || Window().Pulling()) return;
      if (auto* lookup = dynamic_cast<ui::TDBLookupComboBox*>(control_))
        Act([lookup, index] { ui::input::SelectItem(*lookup, index); });
      else
        Act([c = static_cast<ui::TComboBox*>(control_), index] { ui::input::SelectItem(*c, index); });
    });
  }
  QSize Natural() const override { return {std::max(combo_->sizeHint().width(), 121), combo_->sizeHint().height()}; }
  bool Event(QObject* target, QEvent* event) override {
    // Only a press in the inner line edit of an editable combo is taken as a click in the model. A
    // press on the combo itself goes on to Qt, which opens the list.
    if (event->type() == QEvent::MouseButtonPress && target != combo_) {
      Act([c = control_] { ui::input::Click(*c); });
      return true;
    }
    return false;
  }

 protected:
  // The order matters: editable or not, then the items, the index and last the text, since each
  // step can overwrite what the following ones set.
  void PullOwn() override {
    std::vector<std::string> items;
    int index = -1;
    QString text;
    bool editable = false;
    if (auto* lookup = dynamic_cast<ui::TDBLookupComboBox*>(control_)) {
      items = lookup->ListItems();
      index = lookup->IndexOfKey(lookup->KeyValue());
      text = Q(lookup->Text());
    } else {
      auto& c = static_cast<ui::TComboBox&>(*control_);
      for (int i = 0; i < c.Items.Count(); ++i) items.push_back(c.Items[i]);
      index = c.ItemIndex();
      text = Q(c.Text());
      editable = c.Style != ui::csDropDownList;
    }
    if (editable != combo_->isEditable()) {
      combo_->setEditable(editable);
      // Qt creates a new line edit each time a combo becomes editable and destroys it when that is
      // turned off, so each one has to be registered anew.
      if (editable) Window().Register(this, combo_->lineEdit());
    }
    if (items != items_) {
      items_ = items;
      combo_->clear();
      for (const std::string& i : items) combo_->addItem(Q(i));
    }
    // Filling an empty combo can make Qt select item 0 by itself, so the model's index is applied
    // after the items. An index of -1 shows no item.
    if (combo_->currentIndex() != index) combo_->setCurrentIndex(index);
    // Changing the index replaces the edit's text with the item's. Typed text that matches no item
    // must therefore be written last.
    if (editable && combo_->lineEdit()->text() != text) combo_->lineEdit()->setText(text);
  }

 private:
  QComboBox* combo_;
  std::vector<std::string> items_;
};

// The model's dates are days since 30/12/1899 with the time as the fraction.
QDateTime ToQDateTime(rtl::TDateTime value) {
  const QDate base(1899, 12, 30);
  // The whole part gives the day and the rest the time, rounded to milliseconds because a fraction
  // such as 0.1 is not exact in binary. 2.5 becomes 1 January 1900 at 12:00.
  const double days = std::floor(value);
  const auto ms = static_cast<qint64>(std::llround((value - days) * 86400000.0));
  return QDateTime(base.addDays(static_cast<qint64>(days)), QTime(0, 0).addMSecs(static_cast<int>(ms)));
}

// The inverse of ToQDateTime: 1 January 1900 at 06:00 gives 2.25.
rtl::TDateTime FromQDateTime(const QDateTime& value) {
  const QDate base(1899, 12, 30);
  return static_cast<double>(base.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

class PickerBinding : public Binding {
 public:
  PickerBinding(ui::TDateTimePicker& picker, FormWindow& window, QWidget* parent) : Binding(picker, window) {
    // Kind is read once for the choice of widget, which then stays for the life of the binding.
    if (picker.Kind == ui::dtkTime) {
      edit_ = new QTimeEdit(parent);
    } else {
      edit_ = new QDateEdit(parent);
      edit_->setCalendarPopup(true);
      edit_->setDisplayFormat("dd/MM/yyyy");
    }
    SetWidget(edit_);
    QObject::connect(edit_, &QDateTimeEdit::dateTimeChanged, Context(), [this](const QDateTime& value) {
      // Unlike a button's clicked, this signal also fires when PullOwn sets the value. Without the
      // Pulling test each pull would be reported as the user's change.
      if (control_ == nullptr || Window().Pulling()) return;
      auto* p = static_cast<ui::TDateTimePicker*>(control_);
      // Only the part the widget shows is replaced. With 100.25 in the model, choosing 18:00 in a
      // time picker gives 100.75, and choosing day 200 in a date picker gives 200.25.
      const rtl::TDateTime chosen = p->Kind == ui::dtkTime ? std::floor(p->DateTime()) + FromQDateTime(value) -
                                                                 std::floor(FromQDateTime(value))
                                                           : FromQDateTime(QDateTime(value.date(), QTime(0, 0))) +
                                                                 (p->DateTime() - std::floor(p->DateTime()));
      Act([p, chosen] { ui::input::ChangeDate(*p, chosen); });
    });
  }
  QSize Natural() const override { return {111, edit_->sizeHint().height()}; }

 protected:
  void PullOwn() override {
    const QDateTime value = ToQDateTime(static_cast<ui::TDateTimePicker&>(*control_).DateTime());
    if (edit_->dateTime() != value) edit_->setDateTime(value);
  }

 private:
  QDateTimeEdit* edit_;
};

class ProgressBinding : public Binding {
 public:
  ProgressBinding(ui::TProgressBar& bar, FormWindow& window, QWidget* parent) : Binding(bar, window) {
    bar_ = new QProgressBar(parent);
    SetWidget(bar_);
  }
  QSize Natural() const override { return {150, 17}; }

 protected:
  void PullOwn() override {
    auto& b = static_cast<ui::TProgressBar&>(*control_);
    // The range comes first, as QProgressBar ignores a value outside it. A Max below Min is raised
    // to Min, which std::clamp also needs for its bounds. With 0 to 100, a Position of 120 shows
    // as 100.
    bar_->setRange(b.Min, std::max(b.Min, b.Max));
    bar_->setValue(std::clamp(b.Position, b.Min, std::max(b.Min, b.Max)));
  }

 private:
  QProgressBar* bar_;
};

// A splitter: the bar a person drags; let go, the control it sizes takes its new size in the
// model (input::DragSplitter) and the layout follows.
class SplitterBinding : public Binding {
 public:
  SplitterBinding(ui::TSplitter& splitter, FormWindow& window, QWidget* parent) : Binding(splitter, window) {
    bar_ = new QFrame(parent);
    bar_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SetWidget(bar_);
  }
  QSize Natural() const override { return {5, 5}; }
  // A press notes the pointer and the present size of the neighbour, moves are swallowed without
  // resizing, and the release passes the new size to the model. So the layout changes once, when
  // the button is let go.
  bool Event(QObject* target, QEvent* event) override {
    if (target != bar_) return false;
    auto* splitter = static_cast<ui::TSplitter*>(control_);
    if (event->type() == QEvent::MouseButtonPress) {
      ui::TControl* sized = ui::input::SplitterSizes(*splitter);
      QWidget* w = sized != nullptr ? Window().WidgetOf(sized) : nullptr;
      from_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      // -1 means that no drag is under way, or that the control to size has no widget; the release
      // is then left alone.
      size_ = w == nullptr ? -1 : Vertical() ? w->height() : w->width();
      return true;
    }
    if (event->type() != QEvent::MouseButtonRelease || size_ < 0) return event->type() == QEvent::MouseMove;
    const QPoint moved = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - from_;
    // A control docked at the bottom or right grows as the pointer moves up or left. At alBottom
    // with size 100, dragging from y = 300 to 280 gives by = 20 and a new size of 120.
    const int by = splitter->Align == ui::alTop ? moved.y() : splitter->Align == ui::alBottom ? -moved.y()
                   : splitter->Align == ui::alLeft ? moved.x() : -moved.x();
    const int size = size_ + by;
    // The drag ends before the model is told, so a second release cannot apply it again.
    size_ = -1;
    if (by != 0) Act([splitter, size] { ui::input::DragSplitter(*splitter, size); });
    return true;
  }

 protected:
  // The cursor follows Align on each pull, because the docking side decides the direction of the
  // drag.
  void PullOwn() override { bar_->setCursor(Vertical() ? Qt::SplitVCursor : Qt::SplitHCursor); }

 private:
  bool Vertical() const { return control_->Align == ui::alTop || control_->Align == ui::alBottom; }
  QFrame* bar_;
  QPoint from_;
  int size_ = -1;
};

// Images and bevels: drawn, not worked.
class PictureBinding : public Binding {
 public:
  PictureBinding(ui::TControl& control, FormWindow& window, QWidget* parent) : Binding(control, window) {
    label_ = new QLabel(parent);
    label_->setAlignment(Qt::AlignCenter);
    if (control.Is<ui::TBevel>()) label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetWidget(label_);
  }
  QSize Natural() const override {
    if (control_ && control_->Is<ui::TBevel>()) return {50, 2};
    return {64, 64};
  }

 protected:
  void PullOwn() override {
    if (auto* image = dynamic_cast<ui::TDBImage*>(control_)) {
      // Avoids decoding the same image on each pull; bytes_ holds the data shown last.
      if (image->Picture() == bytes_) return;
      bytes_ = image->Picture();
      QPixmap pixmap;
      // When the data is empty or cannot be decoded, the pixmap stays null. Setting it then clears
      // the label, so the picture of the record before does not remain.
      pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes_.data()), static_cast<uint>(bytes_.size()));
      label_->setScaledContents(image->Stretch);
      label_->setPixmap(pixmap);
    } else if (auto* still = dynamic_cast<ui::TImage*>(control_)) {
      label_->setScaledContents(still->Stretch);
      // Here Picture is a file name for QPixmap, and bytes_ keeps that name. It is stored before
      // loading, so a file that fails to load is not tried again on every pull, and the label
      // keeps what it had.
      if (!still->Picture.empty() && still->Picture != bytes_) {
        bytes_ = still->Picture;
        QPixmap pixmap(Q(still->Picture));
        if (!pixmap.isNull()) label_->setPixmap(pixmap);
      }
    }
  }

 private:
  QLabel* label_;
  std::string bytes_;
};

// A page control: its tab sheets are the tabs; only the active one shows, the hidden tabs
// (TabVisible) are not offered, and a click on a tab is the user's choice of it.
class PageControlBinding : public Binding {
 public:
  PageControlBinding(ui::TPageControl& pages, FormWindow& window, QWidget* parent) : Binding(pages, window) {
    tabs_ = new QTabWidget(parent);
    SetWidget(tabs_);
    // Clicks on the tabs arrive at the tab bar and not at the tab widget, so Event needs the bar
    // registered.
    Window().Register(this, tabs_->tabBar());
  }
  QWidget* ChildArea() override { return tabs_; }
  QSize Natural() const override { return {400, 200}; }
  // The control is as tall as its tallest page, so changing tabs needs no new layout. With a tab
  // bar of 30 and pages of 100 and 180, the result is 30 + 180 + 8 = 218.
  int Measure(int width) const override {
    int pages = 0;
    for (const auto& child : children_) pages = std::max(pages, child->HeightFor(width - 8));
    return tabs_->tabBar()->sizeHint().height() + pages + 8;
  }
  bool Event(QObject* target, QEvent* event) override {
    if (target != tabs_->tabBar() || event->type() != QEvent::MouseButtonPress) return false;
    const int tab = tabs_->tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    auto& pages = static_cast<ui::TPageControl&>(*control_);
    // Tab i stands for children_[i]. tabAt gives -1 for a place beside the tabs, which chooses
    // nothing.
    if (tab >= 0 && tab < static_cast<int>(children_.size())) {
      auto* sheet = dynamic_cast<ui::TTabSheet*>(children_[static_cast<std::size_t>(tab)]->Control());
      if (sheet != nullptr) Act([&pages, sheet] { ui::input::SelectTab(pages, *sheet); });
    }
    // Every press on the bar is swallowed, so Qt never changes the page itself. The new tab
    // appears when PullOwn finds it as ActivePage, and if the model refuses the choice the old one
    // stays.
    return true;
  }
  // Appends a tab for the child. The calls must come in the order of children_, because Event and
  // PullOwn use one index for both. QTabWidget then takes over the page's parent, place and
  // visibility.
  void Added(Binding& child) {
    tabs_->addTab(child.Widget(), Caption(child.Control()->Caption, true));
  }

 protected:
  void PullOwn() override {
    auto& pages = static_cast<ui::TPageControl&>(*control_);
    for (std::size_t i = 0; i < children_.size(); ++i) {
      auto* sheet = dynamic_cast<ui::TTabSheet*>(children_[i]->Control());
      // A child that is not a sheet is passed over but still counts in the index, as it has a tab
      // too.
      if (sheet == nullptr) continue;
      const int index = static_cast<int>(i);
      const QString caption = Caption(sheet->Caption, true);
      if (tabs_->tabText(index) != caption) tabs_->setTabText(index, caption);
      // Visibility is set before the current index, since Qt moves to another tab when the current
      // one is hidden.
      if (tabs_->isTabVisible(index) != sheet->TabVisible) tabs_->setTabVisible(index, sheet->TabVisible);
      if (sheet == pages.ActivePage() && tabs_->currentIndex() != index) tabs_->setCurrentIndex(index);
    }
  }

 private:
  QTabWidget* tabs_;
};

// A control grid: RowCount panels one under another in its height. The current record's panel
// holds the template's live controls; each other panel shows its record's texts where the
// template's controls stand, and a click on it moves there (input::ClickPanel).
class CtrlGridBinding : public Binding {
 public:
  CtrlGridBinding(ui::TDBCtrlGrid& grid, FormWindow& window, QWidget* parent) : Binding(grid, window) {
    panels_ = new PanelsWidget(*this, parent);
    panels_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetWidget(panels_);
  }
  QWidget* ChildArea() override { return widget_; }
  // The current panel's room.
  QRect ClientRect() const override { return PanelRect(Current()); }
  QSize Natural() const override { return children_.empty() ? QSize(200, 41 * Rows()) : ContentSize(QSize(25, 25)); }
  // One panel's height at the width inside the frame, times the rows, plus the frame. Content 50
  // high in 3 rows with a frame 2 wide gives 50 * 3 + 4 = 154.
  int Measure(int width) const override {
    std::vector<ArrangeItem> items;
    for (const auto& child : children_) items.push_back(child->Item());
    const int frame = 2 * panels_->frameWidth();
    return NeededHeight(width - frame, items) * Rows() + frame;
  }
  bool Event(QObject* target, QEvent* event) override {
    if (target != panels_ || event->type() != QEvent::MouseButtonPress) return false;
    const int y = static_cast<int>(static_cast<QMouseEvent*>(event)->position().y()) - panels_->contentsRect().top();
    // With panels 50 high, a click at y = 120 falls in panel 2. A click in the current panel is
    // not taken here.
    const int panel = y / std::max(PanelHeight(), 1);
    if (panel == Current()) return false;
    Act([grid = static_cast<ui::TDBCtrlGrid*>(control_), panel] { ui::input::ClickPanel(*grid, panel); });
    return true;
  }

 protected:
  // The other panels' texts are gathered afresh while painting, so a repaint is enough to show new
  // data.
  void PullOwn() override { panels_->update(); }

 private:
  class PanelsWidget : public ContainerWidget, public DrawnTexts {
   public:
    PanelsWidget(CtrlGridBinding& binding, QWidget* parent) : ContainerWidget(binding, parent), binding_(binding) {}
    // Gives callers of DrawnTexts the same list that paintEvent draws, so the two cannot differ.
    std::vector<Drawn> Texts() const override { return binding_.OtherTexts(); }

   protected:
    void paintEvent(QPaintEvent* e) override {
      ContainerWidget::paintEvent(e);
      QPainter p(this);
      const int rows = binding_.Rows();
      p.setPen(palette().color(QPalette::Mid));
      // Starts at 1 because a line is drawn at the top of each panel but the first.
      for (int i = 1; i < rows; ++i) {
        const QRect r = binding_.PanelRect(i);
        p.drawLine(r.left(), r.top(), r.right(), r.top());
      }
      p.setPen(palette().color(QPalette::WindowText));
      for (const Drawn& d : binding_.OtherTexts())
        p.drawText(d.room, (d.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, d.text);
    }

   private:
    // Hides the base class's private reference of the same name; this one has the derived type,
    // which gives access to Rows, PanelRect and OtherTexts.
    CtrlGridBinding& binding_;
  };

  const ui::TDBCtrlGrid& Grid() const { return static_cast<const ui::TDBCtrlGrid&>(*control_); }
  int Rows() const { return control_ != nullptr ? std::max(1, Grid().RowCount) : 1; }
  // Whole pixels only: 200 pixels in 3 rows give 66 each, and the 2 left over stay below the last
  // panel. The lower limit of 1 keeps it usable as a divisor.
  int PanelHeight() const { return std::max(1, panels_->contentsRect().height() / Rows()); }
  // A negative PanelIndex counts as the first panel, so there is always a rectangle for the live
  // controls.
  int Current() const { return control_ != nullptr ? std::max(0, Grid().PanelIndex()) : 0; }
  QRect PanelRect(int panel) const {
    const QRect r = panels_->contentsRect();
    return {r.left(), r.top() + panel * PanelHeight(), r.width(), PanelHeight()};
  }
  // The other panels' texts, each where its template control stands in the current panel.
  std::vector<DrawnTexts::Drawn> OtherTexts() const {
    std::vector<DrawnTexts::Drawn> out;
    if (control_ == nullptr) return out;
    const std::vector<const ui::TControl*> controls = Grid().TemplateControls();
    const std::vector<ui::TDBCtrlGrid::Panel> panels = Grid().Panels();
    const int shift_base = PanelRect(Current()).top();
    for (std::size_t i = 0; i < panels.size(); ++i) {
      if (panels[i].Current) continue;
      // The distance from the current panel to this one, negative for panels above it. With panels
      // 50 high and panel 1 current, panel 3 lies 100 lower, so a control at y = 60 has its text
      // drawn at 160.
      const int dy = PanelRect(static_cast<int>(i)).top() - shift_base;
      for (std::size_t c = 0; c < controls.size() && c < panels[i].Texts.size(); ++c) {
        QWidget* w = Window().WidgetOf(controls[c]);
        // Texts are skipped where the template's control has no widget or is hidden within the
        // grid, so the other panels show what the current one does. isVisibleTo also works before
        // the grid itself is on screen.
        if (w == nullptr || !w->isVisibleTo(panels_) || panels[i].Texts[c].empty()) continue;
        // mapTo gives the place within the grid even for a control nested in a panel of the
        // template, where its own position would be relative to that panel.
        const QRect at(w->mapTo(panels_, QPoint(0, 0)), w->size());
        out.push_back({Q(panels[i].Texts[c]), at.translated(0, dy).adjusted(3, 0, -3, 0), false});
      }
    }
    return out;
  }

  PanelsWidget* panels_;
};

class NavigatorBinding : public Binding {
 public:
  NavigatorBinding(ui::TDBNavigator& nav, FormWindow& window, QWidget* parent) : Binding(nav, window) {
    auto* frame = new QFrame(parent);
    SetWidget(frame);
    // The order must match the values of TNavigateBtn, because the loops here and in PullOwn cast
    // the position 0 to 9 straight to it.
    static const char* const kGlyphs[] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "x", "\u21bb"};
    int x = 0;
    for (int b = 0; b < 10; ++b) {
      auto* button = new QToolButton(frame);
      button->setText(kGlyphs[b]);
      button->setFocusPolicy(Qt::NoFocus);
      button->setGeometry(x, 0, 25, 25);
      x += 25;
      const auto which = static_cast<ui::TNavigateBtn>(b);
      QObject::connect(button, &QAbstractButton::clicked, Context(), [this, which] {
        if (control_ == nullptr || Window().Pulling()) return;
        Act([n = static_cast<ui::TDBNavigator*>(control_), which] { ui::input::ClickButton(*n, which); });
      });
      buttons_.push_back(button);
    }
  }
  QSize Natural() const override { return {250, 25}; }

 protected:
  void PullOwn() override {
    auto& nav = static_cast<ui::TDBNavigator&>(*control_);
    int x = 0;
    for (int b = 0; b < 10; ++b) {
      const auto which = static_cast<ui::TNavigateBtn>(b);
      QToolButton* button = buttons_[static_cast<std::size_t>(b)];
      const bool shown = nav.VisibleButtons.Contains(which);
      button->setVisible(shown);
      button->setEnabled(nav.ButtonEnabled(which));
      // The shown buttons close up to the left: with the second one hidden, the third stands at x
      // = 25.
      if (shown) {
        button->setGeometry(x, 0, 25, 25);
        x += 25;
      }
    }
  }

 private:
  std::vector<QToolButton*> buttons_;
};

}  // namespace

// The first matching test wins, so a derived type must be tested before its base: TForm is a
// TWinControl and would otherwise get a plain container. Windowed controls that no earlier test
// takes become containers, and those without a window become pictures. The caller owns the result.
std::unique_ptr<Binding> MakeBinding(ui::TControl& control, FormWindow& window, QWidget* parent) {
  std::unique_ptr<Binding> b;
  if (auto* form = dynamic_cast<ui::TForm*>(&control)) b = std::make_unique<FormBinding>(*form, window, parent);
  else if (auto* label = dynamic_cast<ui::TLabel*>(&control)) b = std::make_unique<LabelBinding>(*label, window, parent);
  else if (control.Is<ui::TButton>() || control.Is<ui::TSpeedButton>() || control.Is<ui::TToolButton>())
    b = std::make_unique<ButtonBinding>(control, window, parent);
  else if (auto* radio = dynamic_cast<ui::TRadioGroup*>(&control))
    b = std::make_unique<RadioGroupBinding>(*radio, window, parent);
  else if (control.Is<ui::TCheckBox>() || control.Is<ui::TRadioButton>() || control.Is<ui::TToggleSwitch>())
    b = std::make_unique<CheckBinding>(static_cast<ui::TWinControl&>(control), window, parent);
  else if (auto* memo = dynamic_cast<ui::TMemo*>(&control)) b = std::make_unique<MemoBinding>(*memo, window, parent);
  else if (auto* edit = dynamic_cast<ui::TCustomEdit*>(&control)) b = std::make_unique<EditBinding>(*edit, window, parent);
  else if (auto* rich = dynamic_cast<ui::TRichEdit*>(&control)) b = std::make_unique<RichEditBinding>(*rich, window, parent);
  else if (control.Is<ui::TComboBox>() || control.Is<ui::TDBLookupComboBox>())
    b = std::make_unique<ComboBinding>(static_cast<ui::TWinControl&>(control), window, parent);
  else if (auto* picker = dynamic_cast<ui::TDateTimePicker*>(&control))
    b = std::make_unique<PickerBinding>(*picker, window, parent);
  else if (auto* bar = dynamic_cast<ui::TProgressBar*>(&control)) b = std::make_unique<ProgressBinding>(*bar, window, parent);
  else if (auto* pages = dynamic_cast<ui::TPageControl*>(&control))
    b = std::make_unique<PageControlBinding>(*pages, window, parent);
  else if (auto* nav = dynamic_cast<ui::TDBNavigator*>(&control)) b = std::make_unique<NavigatorBinding>(*nav, window, parent);
  else if (auto* grid = dynamic_cast<ui::TCustomGrid*>(&control)) b = MakeCellGridBinding(*grid, window, parent);
  else if (auto* cx = dynamic_cast<ui::TcxGrid*>(&control)) b = MakeViewGridBinding(*cx, window, parent);
  else if (auto* viewer = dynamic_cast<report::TViewer*>(&control)) b = MakeViewerBinding(*viewer, window, parent);
  else if (auto* splitter = dynamic_cast<ui::TSplitter*>(&control))
    b = std::make_unique<SplitterBinding>(*splitter, window, parent);
  else if (auto* panels = dynamic_cast<ui::TDBCtrlGrid*>(&control))
    b = std::make_unique<CtrlGridBinding>(*panels, window, parent);
  else if (auto* windowed = dynamic_cast<ui::TWinControl*>(&control))
    b = std::make_unique<ContainerBinding>(*windowed, window, parent);
  else
    b = std::make_unique<PictureBinding>(control, window, parent);
  return b;
}

// Does nothing except for page controls, where a child shows only once it has a tab.
void AddToParent(Binding& parent, Binding& child) {
  if (auto* pages = dynamic_cast<PageControlBinding*>(&parent)) pages->Added(child);
}

// False for page controls: QTabWidget itself shows the current page and hides the others, so
// showing the children from outside would interfere with it.
bool ParentShowsChildren(const Binding& parent) { return dynamic_cast<const PageControlBinding*>(&parent) == nullptr; }

}  // namespace orv::qt
