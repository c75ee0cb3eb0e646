#include "platform/qt/snapshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

#include "platform/qt/kinds.h"
#include "platform/qt/window.h"

namespace orv::qt {

namespace {

std::string NameOf(const Binding& b) {
  if (b.Control() == nullptr) return "?";
  return b.Control()->Name().empty() ? b.Control()->ClassName() : b.Control()->Name();
}

std::string Px(int have, int need) { return " (" + std::to_string(have) + " < " + std::to_string(need) + " px)"; }

std::string Quoted(const QString& text) {
  QString t = text;
  t.replace('\n', ' ');
  if (t.size() > 40) t = t.left(37) + "...";
  return "\"" + t.toStdString() + "\"";
}

// The widget's name as a person would point at it: its own object name, else its nearest
// named ancestor's (Qt's own parts are named "qt_...").
std::string Who(const QWidget* w, const QWidget& window) {
  for (const QWidget* p = w; p != nullptr && p != &window; p = p->parentWidget()) {
    const QString name = p->objectName();
    if (!name.isEmpty() && !name.startsWith("qt_")) return name.toStdString();
  }
  return w->metaObject()->className();
}

// A text as the window shows it: where it is drawn and the room its control gives it (window
// coordinates).
struct Text {
  const QWidget* widget;
  QString text;
  QRect rect;
  QRect room;
};

QRect InWindow(const QWidget& w, const QRect& r, const QWidget& window) {
  return QRect(w.mapTo(&window, r.topLeft()), r.size());
}

// Where a text of one line is drawn in room with that alignment.
QRect Placed(const QFontMetrics& fm, const QRect& room, const QString& text, Qt::Alignment align, bool mnemonic) {
  QString shown = text;
  if (mnemonic) shown.replace("&&", "\x01").remove('&').replace('\x01', '&');
  const int w = fm.horizontalAdvance(shown), h = fm.height();
  int x = room.left();
  if (align & Qt::AlignRight) x = room.right() + 1 - w;
  else if (align & Qt::AlignHCenter) x = room.left() + (room.width() - w) / 2;
  int y = room.top() + (room.height() - h) / 2;
  if (align & Qt::AlignTop) y = room.top();
  else if (align & Qt::AlignBottom) y = room.bottom() + 1 - h;
  return {x, y, w, h};
}

// Inside an item view or a scrolled area's content: the view scrolls it, it is not cut.
bool Scrolled(const QWidget* w, const QWidget& window) {
  for (const QWidget* p = w->parentWidget(); p != nullptr && p != &window; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractItemView*>(p) != nullptr) return true;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
      return true;
  }
  return false;
}

void TextsOf(const QWidget& w, const QWidget& window, std::vector<Text>& out) {
  auto add = [&](const QString& text, const QRect& rect, const QRect& room) {
    if (!text.trimmed().isEmpty()) out.push_back({&w, text, InWindow(w, rect, window), InWindow(w, room, window)});
  };
  const QFontMetrics fm = w.fontMetrics();
  if (auto* label = qobject_cast<const QLabel*>(&w)) {
    if (!label->pixmap().isNull() || label->text().isEmpty()) return;
    const int m = label->margin();
    const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
    const bool mnemonic = label->buddy() != nullptr;
    if (label->wordWrap()) {
      const int flags = int(label->alignment()) | Qt::TextWordWrap | (mnemonic ? Qt::TextShowMnemonic : 0);
      add(label->text(), fm.boundingRect(room, flags, label->text()), room);
    } else {
      add(label->text(), Placed(fm, room, label->text(), label->alignment(), mnemonic), room);
    }
  } else if (auto* button = qobject_cast<const QAbstractButton*>(&w)) {
    QRect room = w.rect().adjusted(3, 2, -3, -2);
    Qt::Alignment align = Qt::AlignCenter;
    if (qobject_cast<const QCheckBox*>(&w) != nullptr || qobject_cast<const QRadioButton*>(&w) != nullptr) {
      const bool radio = qobject_cast<const QRadioButton*>(&w) != nullptr;
      const int indicator =
          w.style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, &w) +
          w.style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, &w);
      room = w.rect().adjusted(indicator, 0, 0, 0);
      align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (!button->icon().isNull()) {
      auto* tool = qobject_cast<const QToolButton*>(&w);
      if (tool == nullptr || tool->toolButtonStyle() != Qt::ToolButtonIconOnly) room.setLeft(room.left() + button->iconSize().width() + 4);
      else return;
    }
    add(button->text(), Placed(fm, room, button->text(), align, true), room);
  } else if (auto* group = qobject_cast<const QGroupBox*>(&w)) {
    if (group->title().isEmpty()) return;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect title = w.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &w);
    add(group->title(), Placed(fm, title, group->title(), Qt::AlignLeft | Qt::AlignVCenter, true), w.rect());
  } else if (auto* tabs = qobject_cast<const QTabBar*>(&w)) {
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->isTabVisible(i)) add(tabs->tabText(i), tabs->tabRect(i).adjusted(4, 0, -4, 0), QRect(QPoint(0, 0), w.size()));
  } else if (auto* edit = qobject_cast<const QLineEdit*>(&w)) {
    const QRect room = w.rect().adjusted(3, 1, -3, -1);
    add(edit->displayText(), Placed(fm, room, edit->displayText(), edit->alignment(), false), room);
  } else if (auto* combo = qobject_cast<const QComboBox*>(&w)) {
    if (combo->isEditable()) return;
    const QRect room = w.rect().adjusted(4, 1, -22, -1);
    add(combo->currentText(), Placed(fm, room, combo->currentText(), Qt::AlignLeft | Qt::AlignVCenter, false), room);
  }
  if (auto* drawn = dynamic_cast<const DrawnTexts*>(&w)) {
    for (const DrawnTexts::Drawn& d : drawn->Texts())
      add(d.text, Placed(fm, d.room, d.text, (d.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, false), d.room);
  }
}

// The part of the window the widget's ancestors leave it (window coordinates).
QRect Clip(const QWidget& w, const QWidget& window) {
  QRect clip = window.rect();
  for (const QWidget* p = w.parentWidget(); p != nullptr && p != &window; p = p->parentWidget())
    clip &= InWindow(*p, p->rect(), window);
  return clip;
}

void CheckTitles(QHeaderView& header, const std::string& who, std::vector<std::string>& out) {
  if (header.isHidden()) return;
  for (int s = 0; s < header.count(); ++s) {
    if (header.isSectionHidden(s)) continue;
    const QString title = header.model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
    const int need = header.fontMetrics().horizontalAdvance(title) + 8;
    if (!title.isEmpty() && header.sectionSize(s) < need)
      out.push_back(who + ": column " + std::to_string(s) + " title \"" + title.toStdString() + "\" does not show" +
                    Px(header.sectionSize(s), need));
  }
}

}  // namespace

int CellNeed(QAbstractItemView& view, QHeaderView& header, const QModelIndex& cell) {
  const QString text = cell.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return 0;
  const QVariant font = cell.data(Qt::FontRole);
  const QFontMetrics fm = font.isValid() ? QFontMetrics(font.value<QFont>()) : view.fontMetrics();
  int need = fm.horizontalAdvance(text) + 8;
  if (cell.data(Qt::CheckStateRole).isValid()) need += view.style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
  if (auto* tree = qobject_cast<QTreeView*>(&view); tree != nullptr && header.visualIndex(cell.column()) == 0) {
    int depth = 0;
    for (QModelIndex p = cell.parent(); p.isValid(); p = p.parent()) ++depth;
    need += tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
  }
  return need;
}

namespace {

// The rows the view shows now, top to bottom.
std::vector<QModelIndex> ShownRows(QAbstractItemView& view) {
  std::vector<QModelIndex> rows;
  const int height = view.viewport()->height();
  if (auto* tree = qobject_cast<QTreeView*>(&view)) {
    for (QModelIndex i = tree->indexAt(QPoint(1, 1)); i.isValid() && tree->visualRect(i).top() < height;
         i = tree->indexBelow(i))
      rows.push_back(i);
  } else if (auto* table = qobject_cast<QTableView*>(&view)) {
    const int first = table->rowAt(0);
    int last = table->rowAt(height - 1);
    if (last < 0) last = table->model()->rowCount() - 1;
    for (int r = std::max(first, 0); first >= 0 && r <= last; ++r) rows.push_back(table->model()->index(r, 0));
  }
  return rows;
}

// A column that cuts a cell's text while the grid leaves room beside its columns.
void CheckCells(QAbstractItemView& view, QHeaderView& header, const std::string& who, std::vector<std::string>& out) {
  auto* tree = qobject_cast<QTreeView*>(&view);
  const int left = std::max(0, view.viewport()->width() - header.length());
  std::vector<bool> told(static_cast<std::size_t>(header.count()), false);
  for (const QModelIndex& row : ShownRows(view)) {
    const QModelIndex parent = row.parent();
    if (tree != nullptr && tree->isFirstColumnSpanned(row.row(), parent)) continue;
    for (int c = 0; c < header.count(); ++c) {
      if (header.isSectionHidden(c) || told[static_cast<std::size_t>(c)]) continue;
      const QModelIndex cell = view.model()->index(row.row(), c, parent);
      const int need = CellNeed(view, header, cell);
      if (need == 0) continue;
      const QString text = cell.data(Qt::DisplayRole).toString();
      const int width = header.sectionSize(c);
      if (need <= width || left < need - width) continue;
      told[static_cast<std::size_t>(c)] = true;
      const QString title = view.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      out.push_back(who + ": column \"" + title.toStdString() + "\" cuts " + Quoted(text) + Px(width, need) +
                    " while " + std::to_string(left) + " px are left");
    }
  }
}

// The texts: each fits its control, none is cut by a parent, none overlaps another.
void CheckTexts(QWidget& window, std::vector<std::string>& out) {
  std::vector<Text> texts;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window) || w->isWindow() || qobject_cast<QMenu*>(w) != nullptr) continue;
    if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) == nullptr && qobject_cast<QAbstractSpinBox*>(w) != nullptr)
      continue;
    bool in_view = false;
    for (QWidget* p = w->parentWidget(); p != nullptr && p != &window && !in_view; p = p->parentWidget())
      in_view = qobject_cast<QAbstractItemView*>(p) != nullptr;
    if (!in_view) TextsOf(*w, window, texts);
  }
  std::vector<QRect> shown;
  for (const Text& t : texts) {
    const std::string who = Who(t.widget, window);
    if (t.rect.width() > t.room.width() + 1 || t.rect.height() > t.room.height() + 1)
      out.push_back(who + ": text " + Quoted(t.text) + " does not fit" +
                    (t.rect.width() > t.room.width() + 1 ? Px(t.room.width(), t.rect.width())
                                                        : Px(t.room.height(), t.rect.height()) + " high"));
    QRect drawn = t.rect & t.room;
    if (!Scrolled(t.widget, window)) {
      const QRect clip = Clip(*t.widget, window);
      if (!drawn.isEmpty() && !clip.contains(drawn.adjusted(1, 1, -1, -1)))
        out.push_back(who + ": text " + Quoted(t.text) + " is cut by " + Who(t.widget->parentWidget(), window));
      drawn &= clip;
    }
    shown.push_back(drawn);
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      if (texts[i].widget == texts[j].widget && qobject_cast<const QTabBar*>(texts[i].widget) == nullptr) continue;
      if (shown[i].isEmpty() || shown[j].isEmpty() || !shown[i].intersects(shown[j])) continue;
      out.push_back(Who(texts[i].widget, window) + ": text " + Quoted(texts[i].text) + " overlaps " +
                    Quoted(texts[j].text) + " of " + Who(texts[j].widget, window));
    }
}

// A grid's band row and footer are a text line high, and its rows get at least one row's room.
void CheckRoom(QAbstractItemView& view, const std::string& who, std::vector<std::string>& out) {
  QWidget* frame = view.parentWidget();
  if (frame == nullptr) return;
  for (const auto& [name, what] : {std::pair{"qt_grid_bands", "band row"}, std::pair{"qt_grid_footer", "footer"}}) {
    auto* strip = frame->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    if (strip == nullptr || !strip->isVisibleTo(frame)) continue;
    const int need = strip->fontMetrics().height() + 2;
    if (strip->height() < need) out.push_back(who + ": " + what + " is" + Px(strip->height(), need) + " high");
  }
  const int row = view.model()->rowCount() > 0 ? std::max(view.sizeHintForRow(0), 1) : view.fontMetrics().height();
  if (view.viewport()->height() < row) out.push_back(who + ": rows get" + Px(view.viewport()->height(), row) + " of room");
}

void CheckGrids(QWidget& window, std::vector<std::string>& out) {
  for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
    if (!view->isVisibleTo(&window) || view->model() == nullptr) continue;
    QHeaderView* header = nullptr;
    if (auto* tree = qobject_cast<QTreeView*>(view)) header = tree->header();
    else if (auto* table = qobject_cast<QTableView*>(view)) header = table->horizontalHeader();
    if (header == nullptr) continue;
    const std::string who = Who(view, window);
    CheckTitles(*header, who, out);
    CheckCells(*view, *header, who, out);
    CheckRoom(*view, who, out);
  }
}

// The controls of each container: none overlaps a sibling, none lies outside its parent.
void CheckControls(FormWindow& form, std::vector<std::string>& out) {
  for (Binding* b : form.Bindings()) {
    if (b->Control() == nullptr || b->Widget() == nullptr || !b->Widget()->isVisibleTo(&form)) continue;
    if (b->ChildArea() == nullptr || !ParentShowsChildren(*b)) continue;
    const std::string who = NameOf(*b);
    const QRect inside = b->ChildArea()->rect();
    std::vector<Binding*> shown;
    for (const auto& child : b->Children())
      if (child->Control() != nullptr && child->Widget() != nullptr && child->Widget()->isVisibleTo(&form) &&
          !child->Widget()->geometry().isEmpty())
        shown.push_back(child.get());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const QRect r = shown[i]->Widget()->geometry();
      if (!inside.contains(r)) out.push_back(NameOf(*shown[i]) + ": lies outside " + who);
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        if (r.intersects(shown[j]->Widget()->geometry()))
          out.push_back(NameOf(*shown[i]) + ": overlaps " + NameOf(*shown[j]));
    }
  }
}

}  // namespace

std::vector<std::string> CheckWindow(QWidget& window) {
  std::vector<std::string> out;
  if (auto* form = dynamic_cast<FormWindow*>(&window)) CheckControls(*form, out);
  CheckTexts(window, out);
  CheckGrids(window, out);
  return out;
}

namespace {

// The page controls within scope that no other page control of scope holds.
std::vector<QTabWidget*> OuterTabs(QWidget& scope) {
  std::vector<QTabWidget*> out;
  for (QTabWidget* tabs : scope.findChildren<QTabWidget*>()) {
    bool inner = false;
    for (QWidget* p = tabs->parentWidget(); p != nullptr && p != &scope && !inner; p = p->parentWidget())
      inner = qobject_cast<QTabWidget*>(p) != nullptr;
    if (!inner) out.push_back(tabs);
  }
  return out;
}

// The pages of the page controls in scope, and of those on each of their pages.
void Pages(QWidget& window, QWidget& scope, const std::function<void(const std::string& page)>& visit) {
  for (QTabWidget* tabs : OuterTabs(scope)) {
    if (!tabs->isVisibleTo(&window)) continue;
    const int shown = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      if (i != shown) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        visit(tabs->widget(i)->objectName().toStdString());
      }
      Pages(window, *tabs->widget(i), visit);
    }
    tabs->setCurrentIndex(shown);
  }
}

}  // namespace

void ForEachOtherPage(QWidget& window, const std::function<void(const std::string& page)>& visit) {
  Pages(window, window, visit);
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PictureTaker::TakePages(QWidget& window, const std::string& file) {
  Take(window, file);
  ForEachOtherPage(window, [&](const std::string& page) { Take(window, file + "-" + page); });
}

void PictureTaker::Take(QWidget& window, const std::string& file) {
  const std::string path = folder_ + "/" + file + ".png";
  window.grab().save(QString::fromStdString(path), "PNG");
  files_.push_back(path);
  for (const std::string& fault : CheckWindow(window)) faults_.push_back(file + ": " + fault);
}

void PictureTaker::Shown(QWidget& window, const std::string& name) {
  std::string file = name;
  if (name == "box") file = "box-" + std::to_string(++boxes_);
  if (!taken_.insert(file).second) return;
  Take(window, file);
}

}  // namespace orv::qt
