#pragma once
// Pictures of the windows and the checks a person's eye makes of them: no visible control
// overlaps a visible sibling, none lies outside its parent, every caption and label fits its
// control, every grid column shows its title whole.

#include <set>
#include <string>
#include <vector>

#include "platform/qt/front_end.h"

class QWidget;

namespace orv::qt {

// The window's faults, one line each ("B_OK: caption \"&OK\" does not fit (40 < 52 px)").
std::vector<std::string> CheckWindow(QWidget& window);

// Saves each window as it appears into a folder, as NAME.png (a name seen before is not taken
// again; boxes are box-1, box-2, ...), and keeps the faults CheckWindow finds in each.
class PictureTaker : public ShowObserver {
 public:
  explicit PictureTaker(std::string folder) : folder_(std::move(folder)) {}
  void Shown(QWidget& window, const std::string& name) override;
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
