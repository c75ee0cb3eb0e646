#pragma once
// Where the controls of one container go, from what the form model says of them.
//
// Docked controls (Align) take the container's client area in the form library's order: every
// alTop from the top down, every alBottom from the bottom up, then alLeft, alRight, and alClient
// takes what is left; a docked control's other side keeps its Height (top, bottom) or Width
// (left, right), or its natural size where that is 0, and never less than its content needs.
//
// The others are laid out as designed when the container's controls give positions (some
// Left or Top, and no two of them left at the top left corner): each at its Left/Top from the
// client's corner, kept to the room docking leaves, with its Width/Height (natural where 0; a
// captioned control never narrower than its caption; a container without a height reaches the
// bottom of the room); one that would cover a control placed before it (its caption grew) moves
// right, beside it.
//
// A memo, grid or page control that is the only one and has no size of its own takes the room
// docking leaves. Otherwise (the screens that give no positions, or only a few) they form fields in the order
// they were put in: a label and the controls after it up to the next label or box (a
// container, a tall control) are one field, the label at its left; a caption ending in ':'
// takes the label after it as its value; labels that follow one another without a control
// are headings, on a line of their own, except a label that ends a field's line: one after a
// field's search button (the name the code looks up) or a unit after its edit ("%"), with no
// control of its own; other controls one after another are a field. A strip (a
// container whose own height holds at most two lines, or one whose fields are mostly boxes)
// flows its fields left to right, onto a new line when the next does not fit; any other container sets them down in columns, one
// field a row, the labels of a column at its left and their controls side by side at one edge
// (a column holds what fits the container's height, or up to kRows fields where the height is
// free), as many columns as the width takes. Short controls are centred on the line of the
// edits beside them, tall ones start at its top.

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
  bool colon = false;  // a label whose caption ends in ':' (takes a label after it as its value)
  bool button = false;  // a button (a search button beside an edit)
  int least = 0;       // a captioned control is never narrower than its caption needs this
  bool box = false;    // a container or a tall control: a field of its own
  bool fills = false;  // a memo, grid or page control: alone (and unsized) it takes the whole room
  QRect designed;      // Left, Top, Width, Height as the model holds them
  QSize natural;       // what the widget needs for its content
  int narrow = 0;      // a container's width at its narrowest readable layout (0: natural)
  // The height the item needs at a width (a container's docked and laid out content); null: natural.
  std::function<int(int width)> height_for;
};

inline constexpr int kGap = 6;
inline constexpr int kMargin = 4;
// The fields a column holds where the container's height is free.
inline constexpr int kRows = 8;
// A container whose own height is at most this is a strip.
inline constexpr int kStrip = 2 * 26 + kGap + 2 * kMargin;

// The rectangles, one per item (hidden ones get an empty rectangle), inside client. height:
// the container's own height as designed (0: free).
std::vector<QRect> Arrange(const QRect& client, const std::vector<ArrangeItem>& items, int height = 0);

// The height the items need at that client width (docked ones and the rest beside or below them).
int NeededHeight(int width, const std::vector<ArrangeItem>& items, int height = 0);
// The width the items need: laid out as wide as they like (narrow: in one column of fields,
// as narrow as a field allows), or the designed extent, beside the docked ones at their widths.
int NeededWidth(const std::vector<ArrangeItem>& items, bool narrow = false, int height = 0);

}  // namespace orv::qt
