#include "platform/qt/arrange.h"

#include <algorithm>
#include <climits>

namespace orv::qt {

namespace {

// A control this high or less is centred on the line of its neighbours.
constexpr int kShort = 30;
constexpr int kWide = INT_MAX / 4;
// A label no wider than this after a field's control is its unit ("%").
constexpr int kUnitWidth = 24;
// A label wider than this is a sentence: it does not set the width of its column's labels.
constexpr int kLongLabel = 180;

int WidthOf(const ArrangeItem& item) {
  const int designed = item.designed.width() > 0 ? item.designed.width() : item.natural.width();
  return std::max(designed, item.least);
}

int HeightOf(const ArrangeItem& item, int width) {
  int h = item.designed.height() > 0 ? item.designed.height() : item.natural.height();
  if (item.height_for) h = std::max(h, item.height_for(width));
  return h;
}

bool Loose(const ArrangeItem& item) { return item.visible && item.align == ui::alNone; }

bool Designed(const std::vector<ArrangeItem>& items) {
  int at_corner = 0;
  bool placed = false;
  for (const ArrangeItem& i : items) {
    if (!Loose(i)) continue;
    if (i.designed.x() == 0 && i.designed.y() == 0) ++at_corner;
    else placed = true;
  }
  return placed && at_corner <= 1;
}

// ---- as designed -------------------------------------------------------------------------------

// The items at their positions from the client's corner, kept to rest (the room docking left);
// returns the bottom they reach.
int PlaceDesigned(const QRect& client, const QRect& rest, const std::vector<ArrangeItem>& items, std::vector<QRect>* out) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (Loose(items[i])) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const QRect& ra = items[a].designed;
    const QRect& rb = items[b].designed;
    return ra.y() != rb.y() ? ra.y() < rb.y() : ra.x() < rb.x();
  });
  std::vector<QRect> placed;
  int bottom = rest.top();
  for (std::size_t i : order) {
    const ArrangeItem& item = items[i];
    const int w = WidthOf(item);
    const int x = std::max(client.left() + item.designed.x(), rest.left());
    const int y = std::max(client.top() + item.designed.y(), rest.top());
    int h = HeightOf(item, w);
    // A container placed without a height of its own reaches the bottom of the room.
    if (item.designed.height() <= 0 && item.height_for && out != nullptr) h = std::max(h, rest.bottom() + 1 - y);
    QRect r(x, y, w, h);
    for (int guard = 0; guard < 64; ++guard) {
      const auto hit = std::find_if(placed.begin(), placed.end(), [&](const QRect& p) { return p.intersects(r); });
      if (hit == placed.end()) break;
      r.moveLeft(hit->right() + 1 + kGap);
    }
    placed.push_back(r);
    if (out) (*out)[i] = r;
    bottom = std::max(bottom, r.bottom() + 1);
  }
  return bottom;
}

// ---- fields ------------------------------------------------------------------------------------

struct Field {
  int label = -1;          // the label at the field's left, or -1
  std::vector<int> parts;  // the controls after it, left to right (a heading: its labels)
  bool heading = false;
};

std::vector<Field> Fields(const std::vector<ArrangeItem>& items) {
  std::vector<int> loose;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (Loose(items[i])) loose.push_back(static_cast<int>(i));
  const auto at = [&](std::size_t k) -> const ArrangeItem& { return items[static_cast<std::size_t>(loose[k])]; };
  const std::size_t n = loose.size();
  std::vector<Field> out;
  std::size_t k = 0;
  while (k < n) {
    if (!at(k).label) {
      Field f;
      f.parts.push_back(loose[k++]);
      if (!at(k - 1).box)
        while (k < n && !at(k).label && !at(k).box) f.parts.push_back(loose[k++]);
      out.push_back(std::move(f));
      continue;
    }
    if (at(k).colon && k + 1 < n && at(k + 1).label) {
      Field f;
      f.label = loose[k];
      f.parts.push_back(loose[k + 1]);
      k += 2;
      while (k < n && !at(k).label && !at(k).box) f.parts.push_back(loose[k++]);
      out.push_back(std::move(f));
      continue;
    }
    // Labels one after another: headings, the last one keeping to a control right after it.
    std::size_t e = k + 1;
    while (e < n && at(e).label && !at(e - 1).colon) ++e;
    std::size_t own = e - 1;
    if (e - k >= 2 && !(e < n && !at(e).box)) own = e;
    if (own - k >= 2) {
      Field heading;
      heading.heading = true;
      for (std::size_t j = k; j < own; ++j) heading.parts.push_back(loose[j]);
      out.push_back(std::move(heading));
      k = own;
      continue;
    }
    Field f;
    f.label = loose[k++];
    if (k < n && at(k).box) {
      f.parts.push_back(loose[k++]);
    } else {
      while (k < n && !at(k).label && !at(k).box) f.parts.push_back(loose[k++]);
      // A label that ends the line: after the field's search button, or a unit after its
      // control, with no control of its own after it.
      if (!f.parts.empty() && k < n && at(k).label && !at(k).colon && (k + 1 == n || at(k + 1).label || at(k + 1).box)) {
        const ArrangeItem& last = items[static_cast<std::size_t>(f.parts.back())];
        if (last.button || at(k).natural.width() <= kUnitWidth) f.parts.push_back(loose[k++]);
      }
    }
    out.push_back(std::move(f));
  }
  return out;
}

int LabelWidth(const std::vector<ArrangeItem>& items, const Field& f) {
  return f.label >= 0 ? WidthOf(items[static_cast<std::size_t>(f.label)]) : 0;
}

// The room a field's label takes in a column whose labels are column wide: the column's, or its
// own where it is a sentence too long for the column (the controls after it follow it).
int ColumnLabel(const std::vector<ArrangeItem>& items, const Field& f, int column) {
  if (f.label < 0) return 0;
  const int own = LabelWidth(items, f);
  return own > kLongLabel ? own : column;
}

// The height its short controls are centred on.
int Band(const std::vector<ArrangeItem>& items, const Field& f) {
  int band = 0;
  auto take = [&](int i) {
    const ArrangeItem& item = items[static_cast<std::size_t>(i)];
    const int h = HeightOf(item, WidthOf(item));
    if (h <= kShort) band = std::max(band, h);
  };
  if (f.label >= 0) take(f.label);
  for (int p : f.parts) take(p);
  return band;
}

// The widths of a field's controls on a line room wide: their own; boxes that do not fit side by
// side that way give up room down to their narrow widths, each in proportion to what it can.
std::vector<int> RowWidths(const std::vector<ArrangeItem>& items, const Field& f, int room) {
  std::vector<int> w, narrow;
  int total = 0, least = 0;
  bool boxes = f.label < 0 && !f.heading;
  for (int p : f.parts) {
    const ArrangeItem& item = items[static_cast<std::size_t>(p)];
    w.push_back(WidthOf(item));
    narrow.push_back(item.narrow > 0 && item.designed.width() <= 0 ? std::min(item.narrow, w.back()) : w.back());
    total += w.back();
    least += narrow.back();
    boxes = boxes && item.box;
  }
  const int gaps = kGap * static_cast<int>(f.parts.size() > 0 ? f.parts.size() - 1 : 0);
  if (!boxes || f.parts.size() < 2 || total + gaps <= room || least + gaps > room) return w;
  const int spare = room - gaps - least, give = total - least;
  for (std::size_t k = 0; k < w.size(); ++k)
    w[k] = narrow[k] + (give > 0 ? static_cast<int>(static_cast<long long>(spare) * (w[k] - narrow[k]) / give) : 0);
  return w;
}

struct Extent {
  int width = 0;
  int height = 0;
};

// Lays a field out from (x, y): its label in a column label_width wide, its controls after it,
// onto a new line at their edge when the next would pass right; short ones centred on band.
Extent PlaceField(const std::vector<ArrangeItem>& items, const Field& f, int x, int y, int label_width, int right,
                  int band, std::vector<QRect>* out) {
  if (band <= 0) band = Band(items, f);
  auto put = [&](int i, int px, int py, int w) {
    const ArrangeItem& item = items[static_cast<std::size_t>(i)];
    const int h = HeightOf(item, w);
    const int top = h <= band ? py + (band - h) / 2 : py;
    if (out) (*out)[static_cast<std::size_t>(i)] = QRect(px, top, w, h);
    return std::max(top + h - py, h <= band ? band : h);
  };
  Extent e;
  int line = 0;
  if (f.label >= 0) {
    line = put(f.label, x, y, WidthOf(items[static_cast<std::size_t>(f.label)]));
    e.width = label_width;
  }
  const int edge = f.label >= 0 ? x + label_width + kGap : x;
  const std::vector<int> widths = RowWidths(items, f, right - edge);
  int px = edge, py = y;
  for (std::size_t k = 0; k < f.parts.size(); ++k) {
    const int p = f.parts[k];
    const int w = std::min(widths[k], std::max(right - edge, 1));
    if (px > edge && px + w > right) {
      py += line + kGap;
      px = edge;
      line = 0;
    }
    line = std::max(line, put(p, px, py, w));
    e.width = std::max(e.width, px + w - x);
    px += w + kGap;
  }
  e.height = py - y + line;
  return e;
}

// A strip: the fields left to right, onto a new line when the next does not fit.
int PlaceStrip(const QRect& area, const std::vector<ArrangeItem>& items, const std::vector<Field>& fields,
               std::vector<QRect>* out, int* width) {
  const int left = area.left() + kMargin;
  const int right = area.width() >= kWide ? kWide : area.left() + std::max(area.width(), 2 * kMargin + 1) - kMargin;
  int y = area.top() + kMargin, bottom = area.top();
  std::size_t i = 0;
  while (i < fields.size()) {
    // The fields of this line, and the band they share.
    std::size_t j = i;
    int x = left, band = 0;
    std::vector<int> xs;
    while (j < fields.size()) {
      const Extent e = PlaceField(items, fields[j], x, y, LabelWidth(items, fields[j]), kWide, 0, nullptr);
      if (j > i && x + e.width > right) break;
      xs.push_back(x);
      band = std::max(band, Band(items, fields[j]));
      x += e.width + kGap;
      ++j;
    }
    int line = 0;
    for (std::size_t k = i; k < j; ++k) {
      const Extent e = PlaceField(items, fields[k], xs[k - i], y, LabelWidth(items, fields[k]), right, band, out);
      line = std::max(line, e.height);
      if (width) *width = std::max(*width, xs[k - i] + e.width - area.left() + kMargin);
    }
    bottom = y + line + kMargin;
    y += line + kGap;
    i = j;
  }
  return bottom;
}

// Boxes one after another are one row, side by side (onto a new line when they do not fit).
std::vector<Field> BoxRows(const std::vector<ArrangeItem>& items, const std::vector<Field>& fields) {
  auto boxes = [&](const Field& f) {
    return f.label < 0 && !f.heading &&
           std::all_of(f.parts.begin(), f.parts.end(), [&](int p) { return items[static_cast<std::size_t>(p)].box; });
  };
  std::vector<Field> out;
  for (const Field& f : fields) {
    if (boxes(f) && !out.empty() && boxes(out.back()))
      out.back().parts.insert(out.back().parts.end(), f.parts.begin(), f.parts.end());
    else
      out.push_back(f);
  }
  return out;
}

// Columns of fields, one a row; each column's labels share its left. height: the room's
// (0: free).
int PlaceColumns(const QRect& area, const std::vector<ArrangeItem>& items, const std::vector<Field>& given, int height,
                 std::vector<QRect>* out, int* width) {
  const std::vector<Field> fields = BoxRows(items, given);
  const int n = static_cast<int>(fields.size());
  const int top = area.top() + kMargin;
  const int avail = area.width() >= kWide ? kWide : std::max(area.width() - 2 * kMargin, 1);
  using Columns = std::vector<std::pair<int, int>>;
  auto by_count = [&](int k) {
    Columns cols;
    const int rows = (n + k - 1) / k;
    for (int f = 0; f < n; f += rows) cols.emplace_back(f, std::min(n, f + rows));
    return cols;
  };
  auto by_height = [&] {
    Columns cols;
    int first = 0, y = top;
    for (int f = 0; f < n; ++f) {
      const Field& field = fields[static_cast<std::size_t>(f)];
      const Extent e = PlaceField(items, field, 0, 0, LabelWidth(items, field), kWide, 0, nullptr);
      if (f > first && y + e.height > area.top() + height - kMargin) {
        cols.emplace_back(first, f);
        first = f;
        y = top;
      }
      y += e.height + kGap;
    }
    cols.emplace_back(first, n);
    return cols;
  };
  std::vector<int> labels, col_w;
  auto measure = [&](const Columns& cols) {
    labels.clear();
    col_w.clear();
    int total = 0;
    for (auto [a, b] : cols) {
      int label = 0, col = 0;
      for (int f = a; f < b; ++f) {
        const int w = LabelWidth(items, fields[static_cast<std::size_t>(f)]);
        if (w <= kLongLabel) label = std::max(label, w);
      }
      for (int f = a; f < b; ++f) {
        const Field& field = fields[static_cast<std::size_t>(f)];
        col = std::max(col, PlaceField(items, field, 0, 0, ColumnLabel(items, field, label), kWide, 0, nullptr).width);
      }
      labels.push_back(label);
      col_w.push_back(col);
      total += col + (total > 0 ? 2 * kGap : 0);
    }
    return total;
  };
  Columns cols = height > 0 ? by_height() : by_count(std::max(1, (n + kRows - 1) / kRows));
  // Columns that pass the width: fewer, taller ones.
  for (int k = static_cast<int>(cols.size()) - 1; measure(cols) > avail && k >= 1; --k) cols = by_count(k);
  int x = area.left() + kMargin, bottom = area.top();
  for (std::size_t c = 0; c < cols.size(); ++c) {
    const int right = cols.size() == 1 ? area.left() + kMargin + avail : x + col_w[c];
    int y = top;
    for (int f = cols[c].first; f < cols[c].second; ++f) {
      const Field& field = fields[static_cast<std::size_t>(f)];
      const Extent e = PlaceField(items, field, x, y, ColumnLabel(items, field, labels[c]), right, 0, out);
      y += e.height + kGap;
      if (width) *width = std::max(*width, x + e.width - area.left() + kMargin);
    }
    bottom = std::max(bottom, y - kGap + kMargin);
    x += col_w[c] + 2 * kGap;
  }
  return bottom;
}

// Lays the undocked items out: as designed, or as fields in rest; returns the bottom they
// reach (and the width they take, when asked).
int Place(const QRect& client, const QRect& rest, const std::vector<ArrangeItem>& items, int height,
          std::vector<QRect>* out, int* width = nullptr) {
  if (Designed(items)) {
    int right = 0;
    for (const ArrangeItem& i : items)
      if (Loose(i)) right = std::max(right, i.designed.x() + WidthOf(i));
    if (width) *width = right;
    return PlaceDesigned(client, rest, items, out);
  }
  const std::vector<Field> fields = Fields(items);
  if (fields.empty()) return rest.top();
  // A strip, or a row of boxes: left to right.
  const auto boxes = std::count_if(fields.begin(), fields.end(), [&](const Field& f) {
    return f.label < 0 && !f.heading && items[static_cast<std::size_t>(f.parts.front())].box;
  });
  if ((height > 0 && height <= kStrip) || 2 * boxes > static_cast<long>(fields.size()))
    return PlaceStrip(rest, items, fields, out, width);
  return PlaceColumns(rest, items, fields, height > 0 ? height - (rest.top() - client.top()) : 0, out, width);
}

}  // namespace

std::vector<QRect> Arrange(const QRect& client, const std::vector<ArrangeItem>& items, int height) {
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
  // The one loose control that fills: the room.
  const auto loose = std::count_if(items.begin(), items.end(), Loose);
  const auto lone = std::find_if(items.begin(), items.end(), Loose);
  if (loose == 1 && lone->fills && lone->designed.width() <= 0 && lone->designed.height() <= 0 &&
      std::none_of(items.begin(), items.end(), [](const ArrangeItem& i) { return i.visible && i.align == ui::alClient; })) {
    rects[static_cast<std::size_t>(lone - items.begin())] = rest;
    return rects;
  }
  // Loose controls beside a client-aligned one take the top of the room, the client the rest.
  const bool fills = std::any_of(items.begin(), items.end(), [](const ArrangeItem& i) { return i.visible && i.align == ui::alClient; });
  QRect room = rest;
  if (fills && !Designed(items) && std::any_of(items.begin(), items.end(), Loose)) {
    const int bottom = Place(client, QRect(rest.left(), rest.top(), rest.width(), 0), items, 0, &rects);
    room.setTop(std::min(bottom, rest.bottom() + 1));
  } else {
    Place(client, rest, items, height, &rects);
  }
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].visible && items[i].align == ui::alClient) rects[i] = room;
  return rects;
}

int NeededHeight(int width, const std::vector<ArrangeItem>& items, int height) {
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
  int client = 0;
  for (const ArrangeItem& item : items)
    if (item.visible && item.align == ui::alClient) client = std::max(client, HeightOf(item, rest_width));
  const QRect rest(0, docked, std::max(rest_width, 0), 0);
  const int loose = Place(QRect(0, 0, std::max(width, 0), 0), rest, items, client > 0 ? 0 : height, nullptr) - docked;
  // Loose controls stand above a client-aligned one (as designed: over it).
  if (client > 0 && !Designed(items) && loose > 0) return docked + std::max(side, loose + client);
  return docked + std::max({side, client, loose});
}

int NeededWidth(const std::vector<ArrangeItem>& items, bool narrow, int height) {
  int docked = 0, stacked = 0;
  for (const ArrangeItem& item : items) {
    if (!item.visible) continue;
    if (item.align == ui::alLeft || item.align == ui::alRight) {
      docked += WidthOf(item);
    } else if (item.align == ui::alTop || item.align == ui::alBottom || item.align == ui::alClient) {
      stacked = std::max(stacked, narrow && item.narrow > 0 && item.designed.width() <= 0 ? item.narrow : WidthOf(item));
    }
  }
  int loose = 0;
  if (narrow && !Designed(items)) {
    // One column of fields, each as narrow as its label and its widest control.
    const std::vector<Field> fields = Fields(items);
    int label = 0, part = 0;
    for (const Field& f : fields) {
      label = std::max(label, LabelWidth(items, f));
      for (int p : f.parts) {
        const ArrangeItem& item = items[static_cast<std::size_t>(p)];
        part = std::max(part, item.narrow > 0 && item.designed.width() <= 0 ? item.narrow : WidthOf(item));
      }
    }
    if (!fields.empty()) loose = 2 * kMargin + (label > 0 ? label + kGap : 0) + part;
  } else {
    Place(QRect(0, 0, kWide, 0), QRect(0, 0, kWide, 0), items, height, nullptr, &loose);
  }
  return docked + std::max(stacked, loose);
}

}  // namespace orv::qt
