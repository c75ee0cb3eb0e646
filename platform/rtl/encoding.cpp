#include "platform/rtl/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "platform/base/utf8.h"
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
  const base::utf8::Char c = base::utf8::At(s, 0);
  return c.valid ? c.length : 0;
}

// Unassigned bytes of Windows-1252, which iconv refuses.
bool Unassigned1252(unsigned char b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

}  // namespace

bool IsValidUtf8(std::string_view bytes) { return base::utf8::IsValid(bytes); }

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
