#include "platform/qt/arrange.h"

#include <algorithm>

namespace orv::qt {

namespace {

int WidthOf(const ArrangeItem& item) {
  const int designed = item.designed.width() > 0 ? item.designed.width() : item.natural.width();
  return item.grows ? std::max(designed, item.natural.width()) : designed;
}

int HeightOf(const ArrangeItem& item, int width) {
  int h = item.designed.height() > 0 ? item.designed.height() : item.natural.height();
  if (item.height_for) h = std::max(h, item.height_for(width));
  return h;
}

bool Docked(const ArrangeItem& item) { return item.align != ui::alNone; }

bool Designed(const std::vector<ArrangeItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const ArrangeItem& i) {
    return i.visible && !Docked(i) && (i.designed.x() != 0 || i.designed.y() != 0);
  });
}

// Lays the undocked items out in area (flowing or as designed); returns the bottom they reach.
int Place(const QRect& area, const std::vector<ArrangeItem>& items, std::vector<QRect>* out) {
  const bool designed = Designed(items);
  const int left = area.left() + kMargin;
  const int right = area.left() + std::max(area.width(), 2 * kMargin + 1) - kMargin;
  int x = left, y = area.top() + kMargin, line = 0, bottom = area.top();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ArrangeItem& item = items[i];
    if (!item.visible || Docked(item)) continue;
    if (designed) {
      const int w = WidthOf(item);
      const QRect r(area.left() + item.designed.x(), area.top() + item.designed.y(), w, HeightOf(item, w));
      if (out) (*out)[i] = r;
      bottom = std::max(bottom, r.bottom() + 1);
      continue;
    }
    const int w = std::min(WidthOf(item), right - left);
    int unit = w;
    if (item.label) {
      for (std::size_t j = i + 1; j < items.size(); ++j) {
        if (!items[j].visible || Docked(items[j])) continue;
        if (!items[j].label) unit += kGap + std::min(WidthOf(items[j]), right - left);
        break;
      }
    }
    if (x > left && x + unit > right) {
      x = left;
      y += line + kGap;
      line = 0;
    }
    const int h = HeightOf(item, w);
    if (out) (*out)[i] = QRect(x, y, w, h);
    x += w + kGap;
    line = std::max(line, h);
    bottom = std::max(bottom, y + line + kMargin);
  }
  return bottom;
}

}  // namespace

std::vector<QRect> Arrange(const QRect& client, const std::vector<ArrangeItem>& items) {
  std::vector<QRect> rects(items.size());
  QRect rest = client;
  const ui::TAlign order[] = {ui::alTop, ui::alBottom, ui::alLeft, ui::alRight};
  for (ui::TAlign align : order) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const ArrangeItem& item = items[i];
      if (!item.visible || item.align != align) continue;
      if (align == ui::alTop || align == ui::alBottom) {
        const int h = std::min(HeightOf(item, rest.width()), std::max(rest.height(), 0));
        rects[i] = align == ui::alTop ? QRect(rest.left(), rest.top(), rest.width(), h)
                                      : QRect(rest.left(), rest.bottom() + 1 - h, rest.width(), h);
        if (align == ui::alTop) rest.setTop(rest.top() + h);
        else rest.setBottom(rest.bottom() - h);
      } else {
        const int w = std::min(WidthOf(item), std::max(rest.width(), 0));
        rects[i] = align == ui::alLeft ? QRect(rest.left(), rest.top(), w, rest.height())
                                       : QRect(rest.right() + 1 - w, rest.top(), w, rest.height());
        if (align == ui::alLeft) rest.setLeft(rest.left() + w);
        else rest.setRight(rest.right() - w);
      }
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].visible && items[i].align == ui::alClient) rects[i] = rest;
  Place(rest, items, &rects);
  return rects;
}

int NeededHeight(int width, const std::vector<ArrangeItem>& items) {
  int docked = 0, rest_width = width, side = 0;
  for (const ArrangeItem& item : items) {
    if (!item.visible) continue;
    if (item.align == ui::alTop || item.align == ui::alBottom) docked += HeightOf(item, width);
  }
  for (const ArrangeItem& item : items) {
    if (!item.visible) continue;
    if (item.align == ui::alLeft || item.align == ui::alRight) {
      rest_width -= WidthOf(item);
      side = std::max(side, HeightOf(item, WidthOf(item)));
    }
  }
  for (const ArrangeItem& item : items)
    if (item.visible && item.align == ui::alClient) side = std::max(side, HeightOf(item, rest_width));
  const int flow = Place(QRect(0, 0, std::max(rest_width, 0), 0), items, nullptr);
  return docked + std::max(side, flow);
}

int NeededWidth(const std::vector<ArrangeItem>& items, bool narrow) {
  const bool designed = Designed(items);
  int docked = 0, flow = 0, first = true;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ArrangeItem& item = items[i];
    if (!item.visible) continue;
    if (item.align == ui::alLeft || item.align == ui::alRight) {
      docked += WidthOf(item);
    } else if (item.align == ui::alTop || item.align == ui::alBottom || item.align == ui::alClient) {
      flow = std::max(flow, narrow && item.narrow > 0 && item.designed.width() <= 0 ? item.narrow : WidthOf(item));
    } else if (designed) {
      flow = std::max(flow, item.designed.x() + WidthOf(item));
    } else if (narrow) {
      int unit = WidthOf(item);
      if (item.label && i + 1 < items.size() && items[i + 1].visible && items[i + 1].align == ui::alNone)
        unit += kGap + WidthOf(items[i + 1]);
      flow = std::max(flow, 2 * kMargin + unit);
    } else {
      flow += (first ? 2 * kMargin : kGap) + WidthOf(item);
      first = false;
    }
  }
  return docked + flow;
}

}  // namespace orv::qt
