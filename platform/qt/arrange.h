#pragma once
// Where the controls of one container go, from what the form model says of them.
//
// Docked controls (Align) take the container's client area in the form library's order: every
// alTop from the top down, every alBottom from the bottom up, then alLeft, alRight, and alClient
// takes what is left; a docked control's other side keeps its Height (top, bottom) or Width
// (left, right), or its natural size where that is 0, and never less than its content needs.
//
// The others: when a control of the container has a Left or Top of its own, the container is
// laid out as designed and each control sits at Left/Top with its Width/Height (its natural
// size where 0; a captioned control is never narrower than its caption). Otherwise (the screens that give no positions) they flow in the order they
// were put in, left to right from the top left, a gap apart, onto a new line when the next one
// does not fit; a label stays on the line of the control that follows it. The line is as high
// as its tallest control; the flow starts below nothing that is docked, in the area docking
// leaves.

#include <functional>
#include <vector>

#include <QRect>
#include <QSize>

#include "platform/ui/types.h"

namespace orv::qt {

struct ArrangeItem {
  ui::TAlign align = ui::alNone;
  bool visible = true;
  bool label = false;  // a caption that keeps to the control after it
  bool grows = false;  // a captioned control: never narrower than its caption needs
  QRect designed;      // Left, Top, Width, Height as the model holds them
  QSize natural;       // what the widget needs for its content
  int narrow = 0;      // a container's width at its narrowest readable flow (0: natural)
  // The height the item needs at a width (a container's docked and flowed content); null: natural.
  std::function<int(int width)> height_for;
};

inline constexpr int kGap = 6;
inline constexpr int kMargin = 4;

// The rectangles, one per item (hidden ones get an empty rectangle), inside client.
std::vector<QRect> Arrange(const QRect& client, const std::vector<ArrangeItem>& items);

// The height the items need at that client width (docked ones and the flow below them).
int NeededHeight(int width, const std::vector<ArrangeItem>& items);
// The width the items need: the flow on one line (narrow: as narrow as a label and its control
// allow), or the designed extent, beside the docked ones at their widths.
int NeededWidth(const std::vector<ArrangeItem>& items, bool narrow = false);

}  // namespace orv::qt
