#include "platform/report/picture.h"

#include <cairo.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <string>

namespace orv::report {

namespace {

std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  // Premultiplied, as cairo keeps pixels.
  r = r * a / 255;
  g = g * a / 255;
  b = b * a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

struct PngReader {
  std::string_view bytes;
  size_t at = 0;
  static cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
    auto* self = static_cast<PngReader*>(closure);
    if (self->bytes.size() - self->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, self->bytes.data() + self->at, length);
    self->at += length;
    return CAIRO_STATUS_SUCCESS;
  }
};

std::shared_ptr<const Picture> LoadPng(std::string_view bytes) {
  PngReader reader{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&PngReader::Read, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw std::runtime_error("Invalid PNG picture");
  }
  auto picture = std::make_shared<Picture>();
  cairo_surface_t* argb = surface;
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  cairo_surface_flush(argb);
  picture->Width = cairo_image_surface_get_width(argb);
  picture->Height = cairo_image_surface_get_height(argb);
  const int stride = cairo_image_surface_get_stride(argb);
  const unsigned char* data = cairo_image_surface_get_data(argb);
  picture->Pixels.resize(static_cast<size_t>(picture->Width) * static_cast<size_t>(picture->Height));
  for (int y = 0; y < picture->Height; ++y)
    std::memcpy(&picture->Pixels[static_cast<size_t>(y) * static_cast<size_t>(picture->Width)],
                data + static_cast<size_t>(y) * static_cast<size_t>(stride), static_cast<size_t>(picture->Width) * 4);
  if (argb != surface) cairo_surface_destroy(argb);
  cairo_surface_destroy(surface);
  return picture;
}

std::uint32_t Le(std::string_view b, size_t at, int size) {
  if (at + static_cast<size_t>(size) > b.size()) throw std::runtime_error("Invalid bitmap picture");
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

std::shared_ptr<const Picture> LoadBmp(std::string_view b) {
  const std::uint32_t offset = Le(b, 10, 4);
  const auto width = static_cast<std::int32_t>(Le(b, 18, 4));
  const auto height = static_cast<std::int32_t>(Le(b, 22, 4));
  const std::uint32_t bits = Le(b, 28, 2);
  const std::uint32_t compression = Le(b, 30, 4);
  if ((bits != 24 && bits != 32) || (compression != 0 && compression != 3) || width <= 0 || height == 0 ||
      width > 20000 || height > 20000 || height < -20000)
    throw std::runtime_error("Unsupported bitmap picture");
  const bool bottom_up = height > 0;
  const int h = bottom_up ? height : -height;
  const size_t row = (static_cast<size_t>(width) * bits / 8 + 3) / 4 * 4;
  if (offset + row * static_cast<size_t>(h) > b.size()) throw std::runtime_error("Invalid bitmap picture");
  auto picture = std::make_shared<Picture>();
  picture->Width = width;
  picture->Height = h;
  picture->Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const size_t src = offset + row * static_cast<size_t>(bottom_up ? h - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(b.data() + src + static_cast<size_t>(x) * bits / 8);
      picture->Pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          Argb(255, p[2], p[1], p[0]);
    }
  }
  return picture;
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

std::shared_ptr<const Picture> LoadJpeg(std::string_view bytes) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = [](j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
  };
  auto picture = std::make_shared<Picture>();
  std::vector<unsigned char> line;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    throw std::runtime_error(std::string("Invalid JPEG picture: ") + error.message);
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  picture->Width = static_cast<int>(info.output_width);
  picture->Height = static_cast<int>(info.output_height);
  picture->Pixels.resize(static_cast<size_t>(info.output_width) * info.output_height);
  line.resize(static_cast<size_t>(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    const size_t y = info.output_scanline;
    unsigned char* rows[1] = {line.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (size_t x = 0; x < info.output_width; ++x)
      picture->Pixels[y * info.output_width + x] = Argb(255, line[x * 3], line[x * 3 + 1], line[x * 3 + 2]);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return picture;
}

}  // namespace

std::shared_ptr<const Picture> LoadPicture(std::string_view bytes) {
  if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return LoadPng(bytes);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "BM") return LoadBmp(bytes);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3)) return LoadJpeg(bytes);
  throw std::runtime_error("Unsupported picture format");
}

}  // namespace orv::report
