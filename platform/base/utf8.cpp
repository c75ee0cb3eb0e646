#include "platform/base/utf8.h"

namespace orv::base::utf8 {

Char At(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  const Char stray{lead, 1, lead < 0x80};
  if (lead < 0x80) return stray;
  const std::size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (n == 0 || at + n > text.size()) return stray;
  char32_t code = lead & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return stray;
    code = (code << 6) | (byte(k) & 0x3F);
  }
  if ((n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (n == 4 && (code < 0x10000 || code > 0x10FFFF)))
    return stray;
  return {code, n, true};
}

int Length(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); i += At(text, i).length) ++n;
  return n;
}

std::size_t Offset(std::string_view text, int n) {
  std::size_t i = 0;
  for (; n > 0 && i < text.size(); --n) i += At(text, i).length;
  return i;
}

std::string_view Left(std::string_view text, int n) { return text.substr(0, Offset(text, n)); }

std::string_view Mid(std::string_view text, int start, int count) {
  if (count <= 0) return {};
  const std::string_view rest = text.substr(Offset(text, start));
  return Left(rest, count);
}

bool IsValid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Char c = At(text, i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Char c = At(text, i);
    out.push_back(c.valid ? c.code : U'\uFFFD');
    i += c.length;
  }
  return out;
}

void Append(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Encode(char32_t code) {
  std::string out;
  Append(out, code);
  return out;
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) Append(out, c);
  return out;
}

}  // namespace orv::base::utf8
