#include "platform/ui/types.h"

#include <array>
#include <cstdio>
#include <utility>

namespace orv::ui {

std::string ColorToString(TColor color) {
  static constexpr std::array<std::pair<TColor, const char*>, 27> kNames{{
      {clMenu, "clMenu"},
      {clWindow, "clWindow"},
      {clWindowText, "clWindowText"},
      {clHighlight, "clHighlight"},
      {clHighlightText, "clHighlightText"},
      {clBtnFace, "clBtnFace"},
      {clGrayText, "clGrayText"},
      {clInfoBk, "clInfoBk"},
      {clBlack, "clBlack"},
      {clMaroon, "clMaroon"},
      {clGreen, "clGreen"},
      {clOlive, "clOlive"},
      {clNavy, "clNavy"},
      {clPurple, "clPurple"},
      {clTeal, "clTeal"},
      {clGray, "clGray"},
      {clSilver, "clSilver"},
      {clRed, "clRed"},
      {clLime, "clLime"},
      {clYellow, "clYellow"},
      {clBlue, "clBlue"},
      {clFuchsia, "clFuchsia"},
      {clAqua, "clAqua"},
      {clWhite, "clWhite"},
      {clNone, "clNone"},
      {clDefault, "clDefault"},
      {clSystemColor, "clScrollBar"},
  }};
  for (const auto& [value, name] : kNames) {
    if (value == color) return name;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(color));
  return buf;
}

std::string ModalResultName(TModalResult result) {
  static constexpr std::array<const char*, 11> kNames{"None", "OK", "Cancel", "Abort",   "Retry",   "Ignore",
                                                      "Yes",  "No", "All",    "NoToAll", "YesToAll"};
  if (result >= 0 && result < static_cast<int>(kNames.size())) return kNames[static_cast<size_t>(result)];
  return std::to_string(result);
}

}  // namespace orv::ui
