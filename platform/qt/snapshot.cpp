#include "platform/qt/snapshot.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTableView>
#include <QTreeView>

#include "platform/qt/kinds.h"
#include "platform/qt/window.h"

namespace orv::qt {

namespace {

std::string NameOf(const Binding& b) {
  if (b.Control() == nullptr) return "?";
  return b.Control()->Name().empty() ? b.Control()->ClassName() : b.Control()->Name();
}

std::string Px(int have, int need) { return " (" + std::to_string(have) + " < " + std::to_string(need) + " px)"; }

// Whether the widget's text fits it; the text's width it needs otherwise.
int TextNeed(QWidget& w) {
  if (auto* label = qobject_cast<QLabel*>(&w)) {
    if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) return 0;
    const int need = label->fontMetrics().horizontalAdvance(label->text().remove('&')) + 2 * label->margin() +
                     2 * label->frameWidth();
    return need > label->contentsRect().width() + 2 * label->frameWidth() ? need : 0;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
    if (button->text().isEmpty()) return 0;
    const int need = button->fontMetrics().horizontalAdvance(button->text().remove('&')) +
                     (qobject_cast<QCheckBox*>(&w) != nullptr ? 20 : 6);
    return need > button->width() ? need : 0;
  }
  if (auto* group = qobject_cast<QGroupBox*>(&w)) {
    if (group->title().isEmpty()) return 0;
    const int need = group->fontMetrics().horizontalAdvance(group->title().remove('&')) + 16;
    return need > group->width() ? need : 0;
  }
  return 0;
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

std::vector<std::string> CheckWindow(QWidget& window) {
  std::vector<std::string> out;
  auto* form = dynamic_cast<FormWindow*>(&window);
  if (form == nullptr) {
    for (QWidget* w : window.findChildren<QWidget*>())
      if (w->isVisible())
        if (const int need = TextNeed(*w))
          out.push_back(w->objectName().toStdString() + ": text does not fit" + Px(w->width(), need));
    return out;
  }
  for (Binding* b : form->Bindings()) {
    if (b->Control() == nullptr || b->Widget() == nullptr || !b->Widget()->isVisible()) continue;
    const std::string who = NameOf(*b);
    if (const int need = TextNeed(*b->Widget()))
      out.push_back(who + ": caption \"" + b->Control()->Caption + "\" does not fit" + Px(b->Widget()->width(), need));
    if (b->ChildArea() == nullptr)
      for (QHeaderView* header : b->Widget()->findChildren<QHeaderView*>())
        if (header->orientation() == Qt::Horizontal) CheckTitles(*header, who, out);
    if (b->ChildArea() == nullptr || !ParentShowsChildren(*b)) continue;
    const QRect inside = b->ChildArea()->rect();
    std::vector<Binding*> shown;
    for (const auto& child : b->Children())
      if (child->Control() != nullptr && child->Widget() != nullptr && child->Widget()->isVisible() &&
          !child->Widget()->geometry().isEmpty())
        shown.push_back(child.get());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const QRect r = shown[i]->Widget()->geometry();
      if (!inside.contains(r))
        out.push_back(NameOf(*shown[i]) + ": lies outside " + who);
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        if (r.intersects(shown[j]->Widget()->geometry()))
          out.push_back(NameOf(*shown[i]) + ": overlaps " + NameOf(*shown[j]));
    }
  }
  return out;
}

void PictureTaker::Shown(QWidget& window, const std::string& name) {
  std::string file = name;
  if (name == "box") file = "box-" + std::to_string(++boxes_);
  if (!taken_.insert(file).second) return;
  const std::string path = folder_ + "/" + file + ".png";
  window.grab().save(QString::fromStdString(path), "PNG");
  files_.push_back(path);
  for (const std::string& fault : CheckWindow(window)) faults_.push_back(file + ": " + fault);
}

}  // namespace orv::qt
