#include "platform/rtl/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "platform/rtl/exceptions.h"

namespace orv::rtl {
namespace {

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvCloser>;

Converter Open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw EConvertError(std::string("No conversion from ") + from + " to " + to);
  return Converter(cd);
}

// Length of the UTF-8 sequence that starts at s[0] when it is well formed, else 0.
std::size_t SequenceLength(std::string_view s) {
  unsigned char b0 = static_cast<unsigned char>(s[0]);
  std::size_t n;
  char32_t cp;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
    return 0;
  }
  return n;
}

// Unassigned bytes of Windows-1252, which iconv refuses.
bool Unassigned1252(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t n = SequenceLength(bytes.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string AnsiToUtf8(std::string_view ansi) {
  Converter cd = Open("UTF-8", "WINDOWS-1252");
  std::string out;
  for (char c : ansi) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x80 || Unassigned1252(b)) {
      if (b < 0x80) {
        out += c;
      } else {
        out += static_cast<char>(0xC2);
        out += c;
      }
      continue;
    }
    char in_byte = c;
    char buf[8];
    char* in_ptr = &in_byte;
    char* out_ptr = buf;
    std::size_t in_left = 1, out_left = sizeof buf;
    if (iconv(static_cast<iconv_t>(cd.get()), &in_ptr, &in_left, &out_ptr, &out_left) ==
        static_cast<std::size_t>(-1)) {
      out += '?';
    } else {
      out.append(buf, out_ptr - buf);
    }
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  Converter cd = Open("WINDOWS-1252", "UTF-8");
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = SequenceLength(utf8.substr(i));
    if (n == 0) {
      out += '?';
      ++i;
      continue;
    }
    if (n == 1) {
      out += utf8[i++];
      continue;
    }
    std::string seq(utf8.substr(i, n));
    i += n;
    char buf[8];
    char* in_ptr = seq.data();
    char* out_ptr = buf;
    std::size_t in_left = seq.size(), out_left = sizeof buf;
    if (iconv(static_cast<iconv_t>(cd.get()), &in_ptr, &in_left, &out_ptr, &out_left) ==
        static_cast<std::size_t>(-1)) {
      // U+0081 and the like: the unassigned bytes stand for themselves.
      unsigned char low = static_cast<unsigned char>(seq[1]);
      out += (n == 2 && static_cast<unsigned char>(seq[0]) == 0xC2 && Unassigned1252(low)) ? seq[1] : '?';
    } else {
      out.append(buf, out_ptr - buf);
    }
  }
  return out;
}

std::string TextFromFileBytes(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return AnsiToUtf8(bytes);
}

}  // namespace orv::rtl
