#pragma once
// Windows bitmaps for the tests of pictures and logos.

#include <cstdint>
#include <string>
#include <vector>

namespace orv::report::test {

// An uncompressed 24-bit bitmap of width x height; rgb holds the pixels (0xRRGGBB) from the
// top row down, each row left to right.
inline std::string Bitmap24(int width, int height, const std::vector<std::uint32_t>& rgb) {
  std::string b(54, '\0');
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
      b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  // Rows bottom-up, blue-green-red, each padded to four bytes.
  for (int y = height - 1; y >= 0; --y) {
    std::size_t row = 0;
    for (int x = 0; x < width; ++x, row += 3) {
      const std::uint32_t c = rgb.at(static_cast<std::size_t>(y * width + x));
      b += {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
            static_cast<char>((c >> 16) & 0xFF)};
    }
    for (; row % 4 != 0; ++row) b += '\0';
  }
  put(2, static_cast<std::uint32_t>(b.size()), 4);
  return b;
}

}  // namespace orv::report::test
