// The text routines of format.h.
#include <string>
#include <string_view>

#include "platform/base/utf8.h"
#include "platform/rtl/format.h"

namespace orv::rtl {
namespace {

bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Case of the Latin letters of U+00C0..U+017F, the accented letters of Portuguese and its
// neighbours.
char32_t UpperOf(char32_t cp) {
  if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 0x20;
  if (cp == 0xFF) return 0x178;
  if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) return cp & ~char32_t{1};
  if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp % 2 == 0) ? cp - 1 : cp;
  return cp;
}

char32_t LowerOf(char32_t cp) {
  if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 0x20;
  if (cp == 0x178) return 0xFF;
  if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) return cp | char32_t{1};
  if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp % 2 == 1) ? cp + 1 : cp;
  return cp;
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Maps ASCII letters and the letters of U+00C0..U+017F; copies the rest.
template <typename Ascii, typename Latin>
std::string MapCase(std::string_view text, Ascii ascii, Latin latin) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Char c = base::utf8::At(text, i);
    if (c.length == 1 && c.valid) out += ascii(text[i]);
    else if (c.valid && c.code >= 0xC0 && c.code <= 0x17F) base::utf8::Append(out, latin(c.code));
    else out += text.substr(i, c.length);
    i += c.length;
  }
  return out;
}

int CompareBytes(const std::string& a, const std::string& b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsTrimmed(text[i])) ++i;
  return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsTrimmed(text[n - 1])) --n;
  return std::string(text.substr(0, n));
}

std::string UpperCase(std::string_view text) {
  return MapCase(text, AsciiUpper, [](char32_t cp) { return cp; });
}
std::string LowerCase(std::string_view text) {
  return MapCase(text, AsciiLower, [](char32_t cp) { return cp; });
}
std::string AnsiUpperCase(std::string_view text) { return MapCase(text, AsciiUpper, UpperOf); }
std::string AnsiLowerCase(std::string_view text) { return MapCase(text, AsciiLower, LowerOf); }

int CompareText(std::string_view a, std::string_view b) { return CompareBytes(UpperCase(a), UpperCase(b)); }
bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }
int AnsiCompareText(std::string_view a, std::string_view b) {
  return CompareBytes(AnsiUpperCase(a), AnsiUpperCase(b));
}
bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

std::string QuotedStr(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace orv::rtl
