// Oracle's character functions. Texts are UTF-8 and every length and position counts characters;
// bytes that are not valid UTF-8 count as one character each and pass through unchanged. Numbers
// given where a text is expected are converted as Oracle does (ORV_AS_TEXT), and a result that
// would be '' is Null.

#include <algorithm>
#include <vector>

#include "platform/base/utf8.h"
#include "platform/db/oracle_functions_internal.h"

namespace orv::db::fn {
namespace {

// Longest text a padding function builds (Oracle's PL/SQL VARCHAR2 limit).
constexpr std::int64_t kMaxPad = 32767;

// Length in bytes of the UTF-8 character at s[i], 1 for an invalid byte; sets cp to its code point
// (the byte's value for an invalid one).
std::size_t CharAt(std::string_view s, std::size_t i, char32_t& cp) {
  const base::utf8::Char c = base::utf8::At(s, i);
  cp = c.code;
  return c.length;
}

using base::utf8::Append;

// Character boundaries of a text: offset(k) is the byte where character k starts, offset(count())
// the text's end.
class Chars {
 public:
  explicit Chars(std::string_view s) : s_(s) {
    ascii_ = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii_) return;
    char32_t cp;
    for (std::size_t i = 0; i < s.size(); i += CharAt(s, i, cp)) starts_.push_back(i);
    starts_.push_back(s.size());
  }
  std::int64_t count() const {
    return static_cast<std::int64_t>(ascii_ ? s_.size() : starts_.size() - 1);
  }
  std::size_t offset(std::int64_t k) const {
    return ascii_ ? static_cast<std::size_t>(k) : starts_[static_cast<std::size_t>(k)];
  }
  // The character index at byte b, or -1 when b is inside a character.
  std::int64_t index_of(std::size_t b) const {
    if (ascii_) return static_cast<std::int64_t>(b);
    auto it = std::lower_bound(starts_.begin(), starts_.end(), b);
    return it != starts_.end() && *it == b ? it - starts_.begin() : -1;
  }
  std::string_view slice(std::int64_t from, std::int64_t to) const {
    return s_.substr(offset(from), offset(to) - offset(from));
  }

 private:
  std::string_view s_;
  bool ascii_ = true;
  std::vector<std::size_t> starts_;
};

// Case pairs of ASCII, Latin-1 (Portuguese accents: á à â ã é ê í ó ô õ ú ü ç) and Latin
// Extended-A. Other characters have no case here.
char32_t Upper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0xE0) return c;
  if (c <= 0xFE) return c == 0xF7 ? c : c - 32;
  if (c == 0xFF) return 0x178;
  if ((c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131) || (c >= 0x14A && c <= 0x177)) return c & ~1u;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 0 ? c - 1 : c;
  return c;
}

char32_t Lower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
  if (c == 0x178) return 0xFF;
  if ((c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131) || (c >= 0x14A && c <= 0x177)) return c | 1u;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1 ? c + 1 : c;
  return c;
}

bool IsWordChar(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  return c != 0xD7 && c != 0xF7;
}

enum class CaseMode { Upper, Lower, Initcap };

std::string MapCase(std::string_view s, CaseMode mode) {
  std::string out;
  out.reserve(s.size());
  bool word_start = true;
  char32_t cp;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = CharAt(s, i, cp);
    const bool valid = len > 1 || static_cast<unsigned char>(s[i]) < 0x80;
    if (!valid) {
      out += s[i];
      word_start = true;
      ++i;
      continue;
    }
    switch (mode) {
      case CaseMode::Upper: Append(out, Upper(cp)); break;
      case CaseMode::Lower: Append(out, Lower(cp)); break;
      case CaseMode::Initcap:
        Append(out, word_start ? Upper(cp) : Lower(cp));
        word_start = !IsWordChar(cp);
        break;
    }
    i += len;
  }
  return out;
}

// UPPER / LOWER / INITCAP(s): Null for Null. INITCAP capitalizes the first letter of each word
// (words end at any character that is not a letter or digit) and lowers the rest.
void UpperFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, MapCase(Text(ctx, argv[0]), CaseMode::Upper));
}
void LowerFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, MapCase(Text(ctx, argv[0]), CaseMode::Lower));
}
void InitcapFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, MapCase(Text(ctx, argv[0]), CaseMode::Initcap));
}

// LENGTH(s): characters; Null for Null (so never 0). A number counts the characters of its text.
void LengthFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
  const std::string s = Text(ctx, argv[0]);
  sqlite3_result_int64(ctx, Chars(s).count());
}

// SUBSTR(s, pos [, len]): Null when any argument is Null. pos 0 counts as 1; a negative pos counts
// from the end (-1 is the last character); a pos beyond either end gives Null; len < 1 gives Null.
// Fractional pos and len are truncated.
void SubstrFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 2 || argc > 3) return Error(ctx, "ORA-00909: invalid number of arguments");
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::string s = Text(ctx, argv[0]);
  const auto pos_arg = Whole(ctx, argv[1]);
  if (!pos_arg) return;
  std::int64_t len = kMaxPad * 1024 * 1024;
  if (argc == 3) {
    const auto l = Whole(ctx, argv[2]);
    if (!l) return;
    len = *l;
  }
  if (len < 1) return sqlite3_result_null(ctx);
  const Chars chars(s);
  const std::int64_t n = chars.count();
  std::int64_t pos = *pos_arg == 0 ? 1 : *pos_arg;
  if (pos < 0) pos = n + pos + 1;
  if (pos < 1 || pos > n) return sqlite3_result_null(ctx);
  const std::int64_t end = len >= n - pos + 1 ? n : pos - 1 + len;
  ResultText(ctx, chars.slice(pos - 1, end));
}

// INSTR(s, sub [, pos [, occurrence]]): the character position of the occurrence-th match of sub,
// 0 when there is none. Null when any argument is Null. pos 0 gives 0; a negative pos searches
// backwards from that many characters before the end. Matches may overlap. occurrence < 1 is
// ORA-01428.
void InstrFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 2 || argc > 4) return Error(ctx, "ORA-00909: invalid number of arguments");
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  std::int64_t pos = 1, occurrence = 1;
  if (argc >= 3) {
    const auto p = Whole(ctx, argv[2]);
    if (!p) return;
    pos = *p;
  }
  if (argc == 4) {
    const auto o = Whole(ctx, argv[3]);
    if (!o) return;
    occurrence = *o;
    if (occurrence < 1)
      return Error(ctx, "ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
  }
  if (pos == 0) return sqlite3_result_int(ctx, 0);
  const std::string s = Text(ctx, argv[0]), sub = Text(ctx, argv[1]);
  if (sub.empty()) return sqlite3_result_null(ctx);  // an empty BLOB
  const Chars chars(s);
  const std::int64_t n = chars.count();
  std::int64_t found = 0;
  if (pos > 0) {
    if (pos > n) return sqlite3_result_int(ctx, 0);
    std::size_t from = chars.offset(pos - 1);
    for (;;) {
      const std::size_t b = s.find(sub, from);
      if (b == std::string::npos) break;
      from = b + 1;
      const std::int64_t k = chars.index_of(b);
      if (k >= 0 && ++found == occurrence) return sqlite3_result_int64(ctx, k + 1);
    }
  } else {
    const std::int64_t start = n + pos;  // 0-based character where the last candidate starts
    if (start < 0) return sqlite3_result_int(ctx, 0);
    std::size_t from = chars.offset(start);
    for (;;) {
      const std::size_t b = s.rfind(sub, from);
      if (b == std::string::npos) break;
      const std::int64_t k = chars.index_of(b);
      if (k >= 0 && ++found == occurrence) return sqlite3_result_int64(ctx, k + 1);
      if (b == 0) break;
      from = b - 1;
    }
  }
  sqlite3_result_int(ctx, 0);
}

// The characters of `set`, as byte strings.
std::vector<std::string_view> CharList(std::string_view set) {
  std::vector<std::string_view> out;
  char32_t cp;
  for (std::size_t i = 0; i < set.size();) {
    const std::size_t len = CharAt(set, i, cp);
    out.push_back(set.substr(i, len));
    i += len;
  }
  return out;
}

// Removes characters of `set` from the left and/or the right of s.
std::string_view TrimSet(std::string_view s, std::string_view set, bool left, bool right) {
  const auto list = CharList(set);
  auto starts_with_any = [&](std::string_view t) -> std::size_t {
    for (std::string_view c : list)
      if (t.substr(0, c.size()) == c) return c.size();
    return 0;
  };
  auto ends_with_any = [&](std::string_view t) -> std::size_t {
    for (std::string_view c : list)
      if (t.size() >= c.size() && t.substr(t.size() - c.size()) == c) return c.size();
    return 0;
  };
  while (left && !s.empty()) {
    const std::size_t n = starts_with_any(s);
    if (!n) break;
    s.remove_prefix(n);
  }
  while (right && !s.empty()) {
    const std::size_t n = ends_with_any(s);
    if (!n) break;
    s.remove_suffix(n);
  }
  return s;
}

// TRIM(s): blanks off both ends; Null for Null and for a text of blanks. (The translator turns
// TRIM(LEADING|TRAILING|BOTH c FROM s) into ORV_TRIM.) A second argument is a set of characters
// to trim, as LTRIM/RTRIM take it.
void TrimFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 1 || argc > 2) return Error(ctx, "ORA-00909: invalid number of arguments");
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::string s = Text(ctx, argv[0]);
  const std::string set = argc == 2 ? Text(ctx, argv[1]) : " ";
  ResultText(ctx, TrimSet(s, set, true, true));
}

// LTRIM / RTRIM(s [, set]): characters of set (default a blank) off the left or right end; Null
// when s or set is Null or nothing remains.
void SideTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
  if (argc < 1 || argc > 2) return Error(ctx, "ORA-00909: invalid number of arguments");
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::string s = Text(ctx, argv[0]);
  const std::string set = argc == 2 ? Text(ctx, argv[1]) : " ";
  ResultText(ctx, TrimSet(s, set, left, !left));
}
void LtrimFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) { SideTrim(ctx, argc, argv, true); }
void RtrimFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) { SideTrim(ctx, argc, argv, false); }

// ORV_TRIM(mode, c, s): TRIM(LEADING 'L' | TRAILING 'T' | BOTH 'B' c FROM s). Null when c or s is
// Null; c must be one character (ORA-30001).
void OrvTrimFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[1]) || IsNull(argv[2])) return sqlite3_result_null(ctx);
  const std::string c = Text(ctx, argv[1]);
  if (CharList(c).size() != 1) return Error(ctx, "ORA-30001: trim set should have only one character");
  const std::string mode = Text(ctx, argv[0]);
  const char m = mode.empty() ? 'B' : mode[0];
  const std::string s = Text(ctx, argv[2]);
  ResultText(ctx, TrimSet(s, c, m == 'L' || m == 'B', m == 'T' || m == 'B'));
}

// LPAD / RPAD(s, n [, pad]): s filled on the left or right with repetitions of pad (default a
// blank) to n characters, or cut to its first n characters when longer. Null when any argument is
// Null or n < 1. n is truncated and capped at 32767.
void Pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
  if (argc < 2 || argc > 3) return Error(ctx, "ORA-00909: invalid number of arguments");
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const auto width = Whole(ctx, argv[1]);
  if (!width) return;
  const std::int64_t n = std::min(*width, kMaxPad);
  if (n < 1) return sqlite3_result_null(ctx);
  const std::string s = Text(ctx, argv[0]);
  const std::string pad = argc == 3 ? Text(ctx, argv[2]) : " ";
  const Chars chars(s);
  if (chars.count() >= n) return ResultText(ctx, chars.slice(0, n));
  const auto pad_chars = CharList(pad);
  if (pad_chars.empty()) return sqlite3_result_null(ctx);
  std::string fill;
  for (std::int64_t k = 0; k < n - chars.count(); ++k) fill += pad_chars[static_cast<std::size_t>(k) % pad_chars.size()];
  ResultText(ctx, left ? fill + s : s + fill);
}
void LpadFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Pad(ctx, argc, argv, true); }
void RpadFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Pad(ctx, argc, argv, false); }

// REPLACE(s, search [, replacement]): every search in s replaced; without a replacement (or with a
// Null one) the matches are removed. Null s gives Null; a Null search gives s unchanged.
void ReplaceFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 2 || argc > 3) return Error(ctx, "ORA-00909: invalid number of arguments");
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const std::string s = Text(ctx, argv[0]);
  if (IsNull(argv[1])) return ResultText(ctx, s);
  const std::string search = Text(ctx, argv[1]);
  if (search.empty()) return ResultText(ctx, s);  // an empty BLOB
  const std::string with = argc == 3 ? Text(ctx, argv[2]) : std::string();
  const auto limit =
      static_cast<std::size_t>(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t b = s.find(search, from);
    if (b == std::string::npos) break;
    out.append(s, from, b - from);
    out += with;
    from = b + search.size();
    if (out.size() > limit) return sqlite3_result_error_toobig(ctx);
  }
  out.append(s, from, std::string::npos);
  ResultText(ctx, out);
}

// TRANSLATE(s, from, to): each character of s found in `from` becomes the character at the same
// place in `to`, or goes when `to` is shorter; Null when any argument is Null (an empty text is).
void TranslateFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (AnyNull(3, argv)) return sqlite3_result_null(ctx);
  const std::u32string s = base::utf8::Decode(Text(ctx, argv[0]));
  const std::u32string from = base::utf8::Decode(Text(ctx, argv[1]));
  const std::u32string to = base::utf8::Decode(Text(ctx, argv[2]));
  std::u32string out;
  for (char32_t c : s) {
    const std::size_t at = from.find(c);
    if (at == std::u32string::npos) out += c;
    else if (at < to.size()) out += to[at];
  }
  ResultText(ctx, base::utf8::Encode(out));
}

// CHR(n): the character with code n in the database character set, read as Latin-1 for 0..255
// (CHR(13) is a carriage return, CHR(231) 'ç'); above, n is taken as the UTF-8 bytes of one
// character (CHR(50087) is 'ç'). Null for Null and for codes that are no character.
void ChrFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const auto n = Whole(ctx, argv[0]);
  if (!n) return;
  if (*n < 0 || *n > 0xFFFFFFFF) return sqlite3_result_null(ctx);
  std::string out;
  if (*n < 256) {
    Append(out, static_cast<char32_t>(*n));
  } else {
    for (int shift = 24; shift >= 0; shift -= 8)
      if (const auto byte = static_cast<char>((*n >> shift) & 0xFF); byte || !out.empty()) out += byte;
    char32_t cp;
    if (CharAt(out, 0, cp) != out.size()) return sqlite3_result_null(ctx);
  }
  sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// ASCII(s): the code of the first character, the inverse of CHR. Null for Null.
void AsciiFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const std::string s = Text(ctx, argv[0]);
  if (s.empty()) return sqlite3_result_null(ctx);
  char32_t cp;
  const std::size_t len = CharAt(s, 0, cp);
  if (len == 1 || cp < 256) return sqlite3_result_int64(ctx, len == 1 ? static_cast<unsigned char>(s[0]) : cp);
  std::int64_t v = 0;
  for (std::size_t k = 0; k < len; ++k) v = v * 256 + static_cast<unsigned char>(s[k]);
  sqlite3_result_int64(ctx, v);
}

// HEXTORAW(s): the bytes the hexadecimal text s spells (a script's way to hold a picture).
// Null for Null; ORA-01465 for a character that is not a hex digit or an odd count of them.
void HextorawFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const std::string s = Text(ctx, argv[0]);
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (s.size() % 2 != 0) return Error(ctx, "ORA-01465: invalid hex number");
  std::string bytes(s.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int hi = digit(s[2 * i]), lo = digit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return Error(ctx, "ORA-01465: invalid hex number");
    bytes[i] = static_cast<char>(hi * 16 + lo);
  }
  if (bytes.empty()) return sqlite3_result_null(ctx);
  sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

}  // namespace

void RegisterTextFunctions(sqlite3* db, ConnectionState* state) {
  static const Def kDefs[] = {
      {"UPPER", 1, Safe<UpperFn>, false},      {"LOWER", 1, Safe<LowerFn>, false},
      {"INITCAP", 1, Safe<InitcapFn>, false},  {"LENGTH", 1, Safe<LengthFn>, false},
      {"SUBSTR", -1, Safe<SubstrFn>, false},   {"INSTR", -1, Safe<InstrFn>, false},
      {"TRIM", -1, Safe<TrimFn>, false},       {"LTRIM", -1, Safe<LtrimFn>, false},
      {"RTRIM", -1, Safe<RtrimFn>, false},     {"ORV_TRIM", 3, Safe<OrvTrimFn>, false},
      {"LPAD", -1, Safe<LpadFn>, false},       {"RPAD", -1, Safe<RpadFn>, false},
      {"REPLACE", -1, Safe<ReplaceFn>, false}, {"CHR", 1, Safe<ChrFn>, false},
      {"ASCII", 1, Safe<AsciiFn>, true},       {"HEXTORAW", 1, Safe<HextorawFn>, false},
      {"TRANSLATE", 3, Safe<TranslateFn>, false},
  };
  Define(db, state, kDefs);
}

}  // namespace orv::db::fn
