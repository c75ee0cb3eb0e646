#pragma once
// Pictures of the windows and the checks a person's eye makes of them:
// - controls: no visible control overlaps a visible sibling, none lies outside its parent;
// - texts (captions, labels, what edits, combo boxes, tabs and group titles show, the texts a
//   widget draws itself): each fits its control, none is cut by a parent, none overlaps
//   another;
// - grids: every column shows its title whole, no column cuts a cell's text to "..." while
//   the grid leaves room beside its columns, a band row and a footer are a text line high
//   (their texts checked as the others), and the rows get at least one row's room.
// A window is checked as laid out, shown or not.

#include <QRect>
#include <QString>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/front_end.h"

class QAbstractItemView;
class QHeaderView;
class QModelIndex;
class QWidget;

namespace orv::qt {

// A widget that draws texts of its own (a panel's caption, a grid's footer cells) tells them,
// each with the room it is drawn in (widget coordinates).
class DrawnTexts {
 public:
  virtual ~DrawnTexts() = default;
  struct Drawn {
    QString text;
    QRect room;
    bool right = false;  // drawn at the room's right edge (else its left)
  };
  virtual std::vector<Drawn> Texts() const = 0;
};

// The width a cell's text needs in its column (its check box and a tree's indentation
// included); 0 for a cell without text.
int CellNeed(QAbstractItemView& view, QHeaderView& header, const QModelIndex& cell);

// The window's faults, one line each ("B_OK: caption \"&OK\" does not fit (40 < 52 px)").
std::vector<std::string> CheckWindow(QWidget& window);

// Shows in turn every other tab page the window's visible page controls can show, those of
// page controls on another page included (the windows' own pages only: the model is not
// told), calling visit with the page's name once it is laid out; the page each control showed
// comes back after.
void ForEachOtherPage(QWidget& window, const std::function<void(const std::string& page)>& visit);

// Saves each window as it appears into a folder, as NAME.png (a name seen before is not taken
// again; boxes are box-1, box-2, ...), and keeps the faults CheckWindow finds in each.
class PictureTaker : public ShowObserver {
 public:
  explicit PictureTaker(std::string folder) : folder_(std::move(folder)) {}
  void Shown(QWidget& window, const std::string& name) override;
  // Saves the window as NAME.png whatever was taken before, and checks it.
  void Take(QWidget& window, const std::string& file);
  // Take, then each other tab page as NAME-PAGE.png.
  void TakePages(QWidget& window, const std::string& file);
  // "NAME: fault" lines, in the order found.
  const std::vector<std::string>& Faults() const { return faults_; }
  const std::vector<std::string>& Files() const { return files_; }

 private:
  std::string folder_;
  std::set<std::string> taken_;
  int boxes_ = 0;
  std::vector<std::string> faults_;
  std::vector<std::string> files_;
};

}  // namespace orv::qt
