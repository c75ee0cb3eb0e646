#include "platform/qt/widget_acts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QMenu>
#include <QTimer>
#include <QContextMenuEvent>
#include <QTest>
#include <QTreeView>
#include <cstdlib>
#include <fstream>

#include "platform/qt/dialogs.h"
#include "platform/qt/kinds.h"
#include "platform/qt/snapshot.h"
#include "platform/qt/window.h"
#include "platform/rtl/format.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::qt {

namespace {

// The model's virtual key as a Qt key.
int QtKey(ui::Word vk, ui::TShiftState shift) {
  switch (vk) {
    case ui::VK_RETURN: return Qt::Key_Return;
    case ui::VK_ESCAPE: return Qt::Key_Escape;
    case ui::VK_TAB: return shift.Contains(ui::ssShift) ? Qt::Key_Backtab : Qt::Key_Tab;
    case ui::VK_SPACE: return Qt::Key_Space;
    case ui::VK_BACK: return Qt::Key_Backspace;
    case ui::VK_DELETE: return Qt::Key_Delete;
    case ui::VK_INSERT: return Qt::Key_Insert;
    case ui::VK_HOME: return Qt::Key_Home;
    case ui::VK_END: return Qt::Key_End;
    case ui::VK_PRIOR: return Qt::Key_PageUp;
    case ui::VK_NEXT: return Qt::Key_PageDown;
    case ui::VK_LEFT: return Qt::Key_Left;
    case ui::VK_RIGHT: return Qt::Key_Right;
    case ui::VK_UP: return Qt::Key_Up;
    case ui::VK_DOWN: return Qt::Key_Down;
    default: break;
  }
  if (vk >= ui::VK_F1 && vk <= ui::VK_F12) return Qt::Key_F1 + (vk - ui::VK_F1);
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  return 0;
}

Qt::KeyboardModifiers Modifiers(ui::TShiftState shift) {
  Qt::KeyboardModifiers m;
  if (shift.Contains(ui::ssShift)) m |= Qt::ShiftModifier;
  if (shift.Contains(ui::ssCtrl)) m |= Qt::ControlModifier;
  if (shift.Contains(ui::ssAlt)) m |= Qt::AltModifier;
  return m;
}

void SendDoubleClick(QWidget* target, QPoint at) {
  QMouseEvent event(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
  QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

template <class Control>
int ItemOf(const Control& control, std::string_view text) {
  for (int i = 0; i < control.Items.Count(); ++i)
    if (rtl::AnsiSameText(control.Items[i], text)) return i;
  return -1;
}

}  // namespace

WidgetActs::WidgetActs(QtFrontEnd& front_end) : front_end_(front_end) {
  front_end_.SetAnswerer(this);
  front_end_.KeepFailures(true);
}

WidgetActs::~WidgetActs() {
  front_end_.SetAnswerer(nullptr);
  front_end_.KeepFailures(false);
}

QWidget* WidgetActs::Reachable(const ui::TControl& control) const {
  ui::TForm* form = ui::GetParentForm(&control);
  if (form == nullptr) return nullptr;
  front_end_.Pull();
  FormWindow* window = front_end_.WindowOf(*form);
  if (window == nullptr || window->isHidden()) return nullptr;
  QWidget* w = window->WidgetOf(&control);
  if (w == nullptr || !w->isVisible() || !w->isEnabled() || !control.Showing()) return nullptr;
  // A form behind the modal one takes no events: the model says why.
  const auto& modal = ui::Application().ModalForms();
  if (!modal.empty() && modal.back() != form && QApplication::activeModalWidget() != nullptr &&
      QApplication::activeModalWidget() != window)
    return nullptr;
  return w;
}

void WidgetActs::Done() {
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  front_end_.Pull();
  if (std::exception_ptr f = front_end_.TakeFailure()) std::rethrow_exception(f);
}

void WidgetActs::Click(ui::TControl& control) {
  QWidget* w = Reachable(control);
  if (w == nullptr) return ui::UserActs::Click(control);
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
  }
  Done();
}

void WidgetActs::DoubleClick(ui::TControl& control) {
  QWidget* w = Reachable(control);
  if (w == nullptr || qobject_cast<QAbstractButton*>(w) != nullptr) return ui::UserActs::DoubleClick(control);
  QTest::mousePress(w, Qt::LeftButton);
  QTest::mouseRelease(w, Qt::LeftButton);
  Done();
  SendDoubleClick(w, w->rect().center());
  Done();
}

void WidgetActs::Focus(ui::TWinControl& control) {
  QWidget* w = Reachable(control);
  if (w != nullptr && !control.Focused()) {
    const long before = front_end_.Acts();
    w->setFocus(Qt::ShortcutFocusReason);
    Done();
    // The widget's focus reached the model: where the handlers sent the focus from there is
    // where it stays, as under the script front end (a second try would run the exits again).
    if (front_end_.Acts() != before) return;
  }
  if (!control.Focused()) ui::UserActs::Focus(control);
}

void WidgetActs::PressKey(ui::TForm& form, ui::Word key, ui::TShiftState shift) {
  front_end_.Pull();
  FormWindow* window = front_end_.WindowOf(form);
  const int qt_key = QtKey(key, shift);
  if (window == nullptr || window->isHidden() || qt_key == 0) return ui::UserActs::PressKey(form, key, shift);
  QTest::keyClick(KeyTarget(*window), static_cast<Qt::Key>(qt_key), Modifiers(shift));
  Done();
}

QWidget* WidgetActs::KeyTarget(FormWindow& window) const {
  // A key goes where the keyboard's would: to the widget with Qt's focus, or to the window
  // itself when none in it has the focus. A window that has not been activated yet (it takes
  // a moment offscreen) would have its active control's widget get it.
  if (window.isActiveWindow()) {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && focus->window() == &window ? focus : &window;
  }
  ui::TForm* form = window.Form();
  QWidget* active = form != nullptr ? window.WidgetOf(form->ActiveControl()) : nullptr;
  return active != nullptr ? active : &window;
}

void WidgetActs::TypeText(ui::TForm& form, std::string_view text) {
  front_end_.Pull();
  FormWindow* window = front_end_.WindowOf(form);
  if (window == nullptr || window->isHidden()) return ui::UserActs::TypeText(form, text);
  for (QChar c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
    QTest::keyClicks(KeyTarget(*window), QString(c));
    Done();
  }
}

namespace {

// The action of a model's menu item in an open menu, or null.
QAction* ActionOf(QMenu& menu, const ui::TMenuItem& item) {
  for (QAction* a : menu.actions())
    if (a->data().value<void*>() == &item) return a;
  return nullptr;
}

// Clicks, in the menu that pops up, the items of path from k on (a submenu's item is opened
// with the arrow key: the next item is looked for once the submenu is there); a step that cannot be clicked (the item
// not shown, disabled) closes the menus and leaves missed set.
void ClickPath(const std::vector<ui::TMenuItem*>& path, std::size_t k, bool& missed, int tries = 0) {
  QTimer::singleShot(tries == 0 ? 0 : 10, [path, k, &missed, tries] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* action = menu != nullptr ? ActionOf(*menu, *path[k]) : nullptr;
    // The submenu pops up a moment after its item's click (a guard, not a timing: it comes).
    if (action == nullptr && k > 0 && tries < 100) return ClickPath(path, k, missed, tries + 1);
    if (action == nullptr || !action->isEnabled() || !action->isVisible()) {
      missed = true;
      while (QWidget* open = QApplication::activePopupWidget()) open->close();
      return;
    }
    if (k + 1 < path.size()) {
      // A submenu opens as the pointer rests on its item, or with the arrow key on it.
      ClickPath(path, k + 1, missed);
      menu->setActiveAction(action);
      QTest::keyClick(menu, Qt::Key_Right);
      return;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  });
}

}  // namespace

void WidgetActs::ChooseMenuItem(ui::TMenuItem& item) {
  // The menu as the person opens it: a right click on the control it is attached to (or a
  // click on the window's menu bar), then a click on each item of the way to the item.
  ui::TMenu* menu = item.GetParentMenu();
  ui::TControl* host = menu != nullptr ? ui::input::MenuHost(item) : nullptr;
  QWidget* w = host != nullptr ? Reachable(*host) : nullptr;
  FormWindow* window = host != nullptr ? front_end_.WindowOf(*ui::GetParentForm(host)) : nullptr;
  auto* popup = dynamic_cast<ui::TPopupMenu*>(menu);
  const bool bar = popup == nullptr && window != nullptr && window->MenuBar() != nullptr;
  if (w == nullptr || (popup == nullptr && !bar) || (popup != nullptr && !popup->AutoPopup))
    return ui::UserActs::ChooseMenuItem(item);
  std::vector<ui::TMenuItem*> path;
  for (ui::TMenuItem* i = &item; i != nullptr && i->Parent() != nullptr; i = i->Parent()) path.insert(path.begin(), i);
  bool missed = false;
  if (popup != nullptr) {
    ClickPath(path, 0, missed);
    const QPoint at = w->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
  } else {
    QAction* top = nullptr;
    for (QAction* a : window->MenuBar()->actions())
      if (a->data().value<void*>() == path.front()) top = a;
    if (top == nullptr || !top->isEnabled()) {
      missed = true;
    } else {
      if (path.size() > 1) ClickPath(path, 1, missed);
      QTest::mouseClick(window->MenuBar(), Qt::LeftButton, {}, window->MenuBar()->actionGeometry(top).center());
      // The bar's menu pops up without a loop of its own: its clicks come here.
      for (int i = 0; i < 100 && QApplication::activePopupWidget() != nullptr; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }
  Done();
  // The item the open menu did not offer: the model says why (it is hidden or disabled).
  if (missed) ui::input::ChooseOpenedMenuItem(item);
}

void WidgetActs::CloseWindow(ui::TForm& form) {
  FormWindow* window = front_end_.WindowOf(form);
  if (window == nullptr || window->isHidden() || Reachable(form) == nullptr) return ui::UserActs::CloseWindow(form);
  window->close();
  Done();
}

void WidgetActs::SelectText(ui::TComboBox& combo, std::string_view text) {
  auto* box = qobject_cast<QComboBox*>(Reachable(combo));
  const int index = ItemOf(combo, text);
  if (box == nullptr || index < 0 || index >= box->count()) return ui::UserActs::SelectText(combo, text);
  box->setCurrentIndex(index);
  box->activated(index);
  Done();
}

void WidgetActs::SelectText(ui::TRadioGroup& group, std::string_view text) {
  QWidget* w = Reachable(group);
  const int index = ItemOf(group, text);
  const QList<QRadioButton*> buttons = w != nullptr ? w->findChildren<QRadioButton*>() : QList<QRadioButton*>{};
  if (index < 0 || index >= buttons.size()) return ui::UserActs::SelectText(group, text);
  QTest::mouseClick(buttons[index], Qt::LeftButton);
  Done();
}

void WidgetActs::SelectText(ui::TDBLookupComboBox& combo, std::string_view text) {
  auto* box = qobject_cast<QComboBox*>(Reachable(combo));
  const std::vector<std::string> items = combo.ListItems();
  int index = -1;
  for (std::size_t i = 0; i < items.size() && index < 0; ++i)
    if (rtl::AnsiSameText(items[i], text)) index = static_cast<int>(i);
  if (box == nullptr || index < 0 || index >= box->count()) return ui::UserActs::SelectText(combo, text);
  box->setCurrentIndex(index);
  box->activated(index);
  Done();
}

void WidgetActs::SelectTab(ui::TPageControl& control, ui::TTabSheet& page) {
  auto* tabs = qobject_cast<QTabWidget*>(Reachable(control));
  const int index = page.PageIndex();
  if (tabs == nullptr || page.PageControl() != &control || !page.TabVisible || index < 0)
    return ui::UserActs::SelectTab(control, page);
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
  Done();
}

void WidgetActs::SelectCell(ui::TCustomGrid& grid, int col, int row) {
  if (auto* db = dynamic_cast<ui::TDBGrid*>(&grid); db != nullptr && Reachable(grid) != nullptr) {
    // The row's click that follows lands in that column.
    pending_grid_ = db;
    pending_col_ = col;
    pending_row_ = row;
    return;
  }
  auto* table = qobject_cast<QTableView*>(Reachable(grid));
  if (table == nullptr || col < grid.FixedCols() || row < grid.FixedRows() || col >= grid.ColCount() ||
      row >= grid.RowCount())
    return ui::UserActs::SelectCell(grid, col, row);
  const QModelIndex index = table->model()->index(row - grid.FixedRows(), col - grid.FixedCols());
  table->scrollTo(index);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
  Done();
}

void WidgetActs::ClickRecord(ui::TDBGrid& grid, int record) {
  auto* table = qobject_cast<QTableView*>(Reachable(grid));
  const int col = pending_grid_ == &grid ? pending_col_ : grid.Col();
  pending_grid_ = nullptr;
  if (table == nullptr || record < 0 || record >= grid.RecordsShown()) return ui::UserActs::ClickRecord(grid, record);
  auto* model = table->model();
  while (record >= model->rowCount() && model->canFetchMore({})) model->fetchMore({});
  const QModelIndex index = model->index(record, std::max(col - grid.FixedCols(), 0));
  table->scrollTo(index);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
  Done();
}

void WidgetActs::DoubleClickRecord(ui::TDBGrid& grid, int record) {
  ClickRecord(grid, record);
  auto* table = qobject_cast<QTableView*>(Reachable(grid));
  if (table == nullptr) {
    if (grid.Showing()) ui::input::SecondClick(grid);
    return;
  }
  const QModelIndex index = table->currentIndex();
  SendDoubleClick(table->viewport(), table->visualRect(index).center());
  Done();
}

void WidgetActs::ClickTitle(ui::TDBGrid& grid, ui::TColumn& column) {
  auto* table = qobject_cast<QTableView*>(Reachable(grid));
  const auto columns = grid.VisibleColumns();
  const auto at = std::find(columns.begin(), columns.end(), &column);
  if (table == nullptr || at == columns.end() || table->horizontalHeader()->isHidden())
    return ui::UserActs::ClickTitle(grid, column);
  const int section = static_cast<int>(at - columns.begin());
  QHeaderView* header = table->horizontalHeader();
  table->scrollTo(table->model()->index(0, section));
  const QPoint p(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, p);
  Done();
}

namespace {

// The tree of a view's grid and the point of a row's cell in it (column null: the row's left
// edge); false when the row cannot be clicked there.
bool CellPoint(QTreeView& tree, ui::TcxCustomGridTableView& view, int row, ui::TcxGridDBColumn* column, QPoint& at) {
  if (row < 0 || row >= view.RowCount()) return false;
  const auto columns = view.VisibleColumns();
  int c = 0;
  if (column != nullptr) {
    const auto it = std::find(columns.begin(), columns.end(), column);
    if (it == columns.end()) return false;
    c = static_cast<int>(it - columns.begin());
  }
  const QModelIndex index = ViewRowIndex(*tree.model(), row, c);
  if (!index.isValid()) return false;
  tree.scrollTo(index);
  const QRect r = tree.visualRect(index);
  const bool group = view.Rows(row).IsGroupRow;
  if (column == nullptr) {
    if (tree.rootIsDecorated() || group) return false;
    at = QPoint(r.left() + 1, r.center().y());
  } else {
    at = group ? QPoint(r.right() - 2, r.center().y()) : r.center();
  }
  return true;
}

}  // namespace

void WidgetActs::ClickCell(ui::TcxCustomGridTableView& view, int row, ui::TcxGridDBColumn* column) {
  QWidget* w = view.Control() != nullptr ? Reachable(*view.Control()) : nullptr;
  QTreeView* tree = w != nullptr ? w->findChild<QTreeView*>() : nullptr;
  QPoint at;
  if (tree == nullptr || view.Control()->FocusedView() != &view || !CellPoint(*tree, view, row, column, at))
    return ui::UserActs::ClickCell(view, row, column);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  Done();
}

void WidgetActs::DoubleClickCell(ui::TcxCustomGridTableView& view, int row, ui::TcxGridDBColumn* column) {
  QWidget* w = view.Control() != nullptr ? Reachable(*view.Control()) : nullptr;
  QTreeView* tree = w != nullptr ? w->findChild<QTreeView*>() : nullptr;
  QPoint at;
  const bool editable = column != nullptr && view.CanEditColumn(*column) && column->Properties.Kind != ui::ekCheckBox;
  if (tree == nullptr || editable || view.Control()->FocusedView() != &view || !CellPoint(*tree, view, row, column, at))
    return ui::UserActs::DoubleClickCell(view, row, column);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  Done();
  SendDoubleClick(tree->viewport(), at);
  Done();
}

void WidgetActs::ExpandRow(ui::TcxCustomGridTableView& view, int row, bool expanded) {
  QWidget* w = view.Control() != nullptr ? Reachable(*view.Control()) : nullptr;
  QTreeView* tree = w != nullptr ? w->findChild<QTreeView*>() : nullptr;
  if (tree == nullptr || view.Control()->FocusedView() != &view || row < 0 || row >= view.RowCount() ||
      view.Rows(row).Expanded == expanded)
    return ui::UserActs::ExpandRow(view, row, expanded);
  const QModelIndex index = ViewRowIndex(*tree->model(), row, 0);
  tree->scrollTo(index);
  const QRect r = tree->visualRect(index);
  if (view.Rows(row).IsGroupRow) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
  } else {
    tree->setExpanded(index, expanded);
  }
  Done();
}

void WidgetActs::ClickButton(ui::TDBNavigator& navigator, ui::TNavigateBtn button) {
  QWidget* w = Reachable(navigator);
  const QList<QAbstractButton*> buttons = w != nullptr ? w->findChildren<QAbstractButton*>() : QList<QAbstractButton*>{};
  const int index = static_cast<int>(button);
  if (index >= buttons.size() || !buttons[index]->isVisible() || !buttons[index]->isEnabled())
    return ui::UserActs::ClickButton(navigator, button);
  QTest::mouseClick(buttons[index], Qt::LeftButton);
  Done();
}

void WidgetActs::FormOpened(ui::TForm& form) {
  front_end_.Pull();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WidgetActs::Looked(ui::TForm& form) {
  const char* folder = std::getenv("ORV_PICTURES");
  FormWindow* window = front_end_.WindowOf(form);
  if (folder == nullptr || *folder == 0 || window == nullptr) return;
  const int n = ++looks_[form.Name()];
  const std::string name = form.Name() + (n > 1 ? "-" + std::to_string(n) : "");
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The window and each other page of its page controls, with what the checks of the pictures
  // find, for the one who looks at them.
  std::ofstream faults;
  auto take = [&](const std::string& file) {
    window->grab().save(QString::fromStdString(std::string(folder) + "/" + file + ".png"), "PNG");
    for (const std::string& f : CheckWindow(*window)) {
      if (!faults.is_open()) faults.open(std::string(folder) + "/faults.txt", std::ios::app);
      faults << file << ": " << f << "\n";
    }
  };
  take(name);
  ForEachOtherPage(*window, [&](const std::string& page) { take(name + "-" + page); });
}

void WidgetActs::Settle() {
  if (pending_grid_ != nullptr) {
    ui::TCustomGrid* grid = pending_grid_;
    pending_grid_ = nullptr;
    ui::UserActs::SelectCell(*grid, pending_col_, pending_row_);
  }
  // The model may have moved without the windows (a timer the script's wait ran): they catch
  // up before they paint.
  front_end_.Pull();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  front_end_.Pull();
}

ui::TModalResult WidgetActs::AnswerBox(const ui::MessageBoxInfo& box, ui::TModalResult answer, bool escape) {
  auto shown = MakeBox(box, front_end_.DialogParent());
  answer_ = [answer, escape](QWidget& dialog) {
    auto& b = static_cast<QMessageBox&>(dialog);
    if (escape) QTest::keyClick(&b, Qt::Key_Escape);
    else if (QAbstractButton* button = BoxButton(b, answer)) QTest::mouseClick(button, Qt::LeftButton);
    return true;
  };
  front_end_.RunDialog(*shown, "box");
  const ui::TModalResult given = BoxResult(*shown, box);
  if (given != answer)
    throw ui::FrontEndError("The box's window gave " + ui::ModalResultName(given) + " for the answer " +
                            ui::ModalResultName(answer) + ": " + ui::RenderText(box));
  return answer;
}

std::string WidgetActs::ChooseFile(ui::TOpenDialog& dialog, const std::string& path) {
  std::unique_ptr<QDialog> shown = MakeDialog(dialog, front_end_.DialogParent());
  // The name is typed into the dialog's name box and confirmed; the dialog's own questions
  // (a file that exists) are the screen's to ask, so the name typed is the one chosen.
  answer_ = [path](QWidget& d) {
    auto& f = static_cast<QFileDialog&>(d);
    if (auto* name = f.findChild<QLineEdit*>("fileNameEdit")) {
      name->clear();
      QTest::keyClicks(name, QString::fromStdString(path));
    }
    static_cast<QDialog&>(f).done(QDialog::Accepted);
    return true;
  };
  front_end_.RunDialog(*shown, dialog.ClassName());
  return path;
}

void WidgetActs::AnswerDialog(ui::TCommonDialog& dialog, bool confirm) {
  std::unique_ptr<QDialog> shown = MakeDialog(dialog, front_end_.DialogParent());
  if (!shown) return;
  answer_ = [confirm](QWidget& d) {
    auto* button = d.findChild<QAbstractButton*>(confirm ? "OK" : "Cancel");
    if (button != nullptr) QTest::mouseClick(button, Qt::LeftButton);
    return true;
  };
  front_end_.RunDialog(*shown, dialog.ClassName());
}

bool WidgetActs::Answer(QWidget& dialog) {
  if (!answer_) return false;
  std::function<bool(QWidget&)> answer = std::move(answer_);
  answer_ = nullptr;
  return answer(dialog);
}

}  // namespace orv::qt
