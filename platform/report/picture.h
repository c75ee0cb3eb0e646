#pragma once
// Pictures of reports (logos, photos): decoded pixels that images print.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orv::report {

struct Picture {
  int Width = 0;
  int Height = 0;
  // Premultiplied ARGB, one 32-bit value per pixel, rows top to bottom.
  std::vector<std::uint32_t> Pixels;
};

// Decodes a PNG (through cairo), a Windows bitmap (BMP: 24 or 32 bits, uncompressed) or a
// JPEG (through libjpeg), recognised by their first bytes. Throws std::runtime_error
// "Unsupported picture format" or the decoder's error for damaged data.
std::shared_ptr<const Picture> LoadPicture(std::string_view bytes);

}  // namespace orv::report
