#include "platform/report/pages.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/report/cairo_text.h"

namespace orv::report {

const PageItem* Page::Find(std::string_view name) const {
  for (const PageItem& item : Items)
    if (item.Name == name) return &item;
  return nullptr;
}

std::vector<std::string> Page::Texts() const {
  std::vector<std::string> texts;
  for (const PageItem& item : Items)
    if (item.Kind == ItemKind::Text) texts.push_back(item.Text);
  return texts;
}

std::vector<std::string> Page::Lines() const {
  std::vector<const PageItem*> texts;
  for (const PageItem& item : Items)
    if (item.Kind == ItemKind::Text) texts.push_back(&item);
  auto row = [](const PageItem* item) { return std::lround(item->Y); };
  std::stable_sort(texts.begin(), texts.end(), [&](const PageItem* a, const PageItem* b) {
    return row(a) != row(b) ? row(a) < row(b) : a->X < b->X;
  });
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i == 0 || row(texts[i]) != row(texts[i - 1])) lines.emplace_back();
    else lines.back() += " | ";
    lines.back() += texts[i]->Text;
  }
  return lines;
}

namespace detail {

void SelectFont(cairo_t* cr, const Font& font) {
  cairo_select_font_face(cr, font.Name.c_str(), font.Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, font.Size * 96.0 / 72.0);
  // Unhinted metrics on every surface: a text measured for the layout takes on the page (PDF,
  // preview picture) exactly the width it was given.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_get_font_options(cr, options);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace detail

namespace {

// A scratch context for measuring.
struct Measure {
  Measure() {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cr = cairo_create(surface);
  }
  ~Measure() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
};

}  // namespace

double TextWidth(const Font& font, std::string_view text) {
  Measure m;
  detail::SelectFont(m.cr, font);
  std::string s(text);
  cairo_text_extents_t extents;
  cairo_text_extents(m.cr, s.c_str(), &extents);
  return extents.x_advance * font.Stretch;
}

double LineHeight(const Font& font) {
  Measure m;
  detail::SelectFont(m.cr, font);
  cairo_font_extents_t extents;
  cairo_font_extents(m.cr, &extents);
  return extents.height;
}

}  // namespace orv::report
