#include "platform/report/pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/report/cairo_text.h"
#include "platform/report/picture.h"
#include "platform/rtl/exceptions.h"

namespace orv::report {

namespace {

constexpr double kPointsPerPixel = 72.0 / 96.0;

void SetColor(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void DrawText(cairo_t* cr, const PageItem& item) {
  detail::SelectFont(cr, item.Font);
  SetColor(cr, item.Font.Color);
  cairo_text_extents_t text;
  cairo_text_extents(cr, item.Text.c_str(), &text);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double stretch = item.Font.Stretch > 0 ? item.Font.Stretch : 1;
  const double advance = text.x_advance * stretch;
  double x = item.X;
  if (item.Align == TextAlign::Right) x = item.X + item.Width - advance;
  if (item.Align == TextAlign::Center) x = item.X + (item.Width - advance) / 2;
  cairo_save(cr);
  cairo_rectangle(cr, item.X, item.Y, item.Width, item.Height);
  cairo_clip(cr);
  cairo_translate(cr, x, item.Y + font.ascent);
  cairo_scale(cr, stretch, 1);
  cairo_move_to(cr, 0, 0);
  cairo_show_text(cr, item.Text.c_str());
  cairo_restore(cr);
  if (item.Font.Underline) {
    cairo_save(cr);
    cairo_set_line_width(cr, std::max(1.0, item.Font.Size / 12));
    cairo_move_to(cr, x, item.Y + font.ascent + 2);
    cairo_line_to(cr, x + advance, item.Y + font.ascent + 2);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

void DrawImage(cairo_t* cr, const PageItem& item) {
  const Picture& p = *item.Picture;
  if (p.Width <= 0 || p.Height <= 0) return;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.Width, p.Height);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < p.Height; ++y)
    std::copy_n(&p.Pixels[static_cast<size_t>(y) * static_cast<size_t>(p.Width)], p.Width,
                reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride)));
  cairo_surface_mark_dirty(image);
  cairo_save(cr);
  cairo_translate(cr, item.X, item.Y);
  cairo_scale(cr, item.Width / p.Width, item.Height / p.Height);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

// Fills the current path with the item's fill, then draws its outline; the path is consumed.
void FillAndStroke(cairo_t* cr, const PageItem& item) {
  if (item.Fill) {
    SetColor(cr, *item.Fill);
    cairo_fill_preserve(cr);
  }
  if (item.PenWidth > 0) {
    SetColor(cr, item.PenColor);
    cairo_set_line_width(cr, item.PenWidth);
    cairo_stroke(cr);
  } else {
    cairo_new_path(cr);
  }
}

void DrawPage(cairo_t* cr, const Page& page) {
  for (const PageItem& item : page.Items) {
    switch (item.Kind) {
      case ItemKind::Text:
        DrawText(cr, item);
        break;
      case ItemKind::Line:
        if (item.PenWidth <= 0) break;
        SetColor(cr, item.PenColor);
        cairo_set_line_width(cr, item.PenWidth);
        cairo_move_to(cr, item.X, item.Y);
        cairo_line_to(cr, item.X + item.Width, item.Y + item.Height);
        cairo_stroke(cr);
        break;
      case ItemKind::Rectangle:
        cairo_rectangle(cr, item.X, item.Y, item.Width, item.Height);
        FillAndStroke(cr, item);
        break;
      case ItemKind::Ellipse:
        cairo_save(cr);
        cairo_translate(cr, item.X + item.Width / 2, item.Y + item.Height / 2);
        cairo_scale(cr, item.Width / 2, item.Height / 2);
        cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
        cairo_restore(cr);
        FillAndStroke(cr, item);
        break;
      case ItemKind::Image:
        if (item.Picture) DrawImage(cr, item);
        break;
    }
  }
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string RenderPdf(const Document& document, int first, int last) {
  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&Append, &bytes, document.Width * kPointsPerPixel,
                                                                 document.Height * kPointsPerPixel);
  if (!document.Title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, document.Title.c_str());
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, kPointsPerPixel, kPointsPerPixel);
  for (const Page& page : document.Pages) {
    if ((first > 0 && page.Number < first) || (last > 0 && page.Number > last)) continue;
    const double w = page.Width > 0 ? page.Width : document.Width;
    const double h = page.Height > 0 ? page.Height : document.Height;
    cairo_pdf_surface_set_size(surface, w * kPointsPerPixel, h * kPointsPerPixel);
    DrawPage(cr, page);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(std::string("PDF: ") + cairo_status_to_string(status));
  return bytes;
}

PageImage RenderPageImage(const Document& document, int page, double scale) {
  PageImage image;
  if (page < 1 || page > document.PageCount() || scale <= 0) return image;
  const Page& p = document.Pages[static_cast<std::size_t>(page - 1)];
  const double w = p.Width > 0 ? p.Width : document.Width;
  const double h = p.Height > 0 ? p.Height : document.Height;
  image.Width = std::max(1, static_cast<int>(w * scale + 0.5));
  image.Height = std::max(1, static_cast<int>(h * scale + 0.5));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width, image.Height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  DrawPage(cr, p);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  image.Stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  image.Pixels.assign(data, data + static_cast<std::size_t>(image.Stride) * static_cast<std::size_t>(image.Height));
  cairo_surface_destroy(surface);
  return image;
}

void SavePdf(const Document& document, const std::string& path) {
  std::string bytes = RenderPdf(document);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw rtl::EFCreateError("Cannot create file \"" + path + "\"");
}

}  // namespace orv::report
