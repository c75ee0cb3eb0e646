#include "platform/office/xls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <unordered_map>

#include "platform/base/utf8.h"
#include "platform/office/cells.h"
#include "platform/rtl/exceptions.h"

namespace orv::office {

namespace {

using Bytes = std::string;

void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutDouble(Bytes& b, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  Put32(b, static_cast<std::uint32_t>(bits));
  Put32(b, static_cast<std::uint32_t>(bits >> 32));
}
void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// UTF-8 to UTF-16 code units; a malformed byte becomes U+FFFD.
std::u16string Utf16(std::string_view s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const base::utf8::Char c = base::utf8::At(s, i);
    i += c.length;
    char32_t cp = c.valid ? c.code : U'\uFFFD';
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  if (out.size() > detail::kMaxCellChars) out.resize(detail::kMaxCellChars);
  return out;
}

// --- BIFF8 records

constexpr std::size_t kMaxRecordData = 8224;

void Record(Bytes& out, std::uint16_t id, const Bytes& data) {
  Put16(out, id);
  Put16(out, static_cast<std::uint32_t>(data.size()));
  out += data;
}

Bytes Bof(std::uint16_t type) {
  Bytes d;
  Put16(d, 0x0600);  // BIFF8
  Put16(d, type);
  Put16(d, 0x0DBB);  // build
  Put16(d, 0x07CC);  // year
  Put32(d, 0);
  Put32(d, 0x06);  // lowest version that may read the file
  return d;
}

// Unicode string with a 16-bit length, always uncompressed UTF-16.
Bytes UnicodeString16(const std::u16string& s) {
  Bytes d;
  Put16(d, static_cast<std::uint32_t>(s.size()));
  d.push_back(0x01);
  for (char16_t c : s) Put16(d, c);
  return d;
}

Bytes Xf(std::uint16_t format, bool style, std::uint16_t font = 0) {
  Bytes d;
  Put16(d, font);
  Put16(d, format);                    // number format
  Put16(d, style ? 0xFFF5 : 0x0001);   // locked; style XFs have no parent, cells have XF 0
  d.push_back(0x20);                   // bottom aligned
  d.push_back(0);
  d.push_back(0);
  // A cell XF's own number format and font.
  d.push_back(static_cast<char>(style ? 0x00 : (format != 0 ? 0x04 : 0x00) | (font != 0 ? 0x08 : 0x00)));
  Put32(d, 0);                         // no borders
  Put32(d, 0);
  Put16(d, 0x20C0);                    // default pattern colours
  return d;
}

// The shared string table, split over CONTINUE records: a string's length and flags stay
// in one record, and its characters continue after a flags byte of their own.
void SharedStrings(Bytes& out, const std::vector<std::u16string>& strings, std::uint32_t total) {
  std::vector<Bytes> parts(1);
  Put32(parts[0], total);
  Put32(parts[0], static_cast<std::uint32_t>(strings.size()));
  for (const std::u16string& s : strings) {
    if (kMaxRecordData - parts.back().size() < 5) parts.emplace_back();
    Put16(parts.back(), static_cast<std::uint32_t>(s.size()));
    parts.back().push_back(0x01);
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (kMaxRecordData - parts.back().size() < 2) {
        parts.emplace_back();
        parts.back().push_back(0x01);
      }
      Put16(parts.back(), s[i]);
    }
  }
  for (std::size_t i = 0; i < parts.size(); ++i) Record(out, i == 0 ? 0x00FC : 0x003C, parts[i]);
}

// The number format and weight of a cell XF.
using XfKey = std::pair<std::string, bool>;
constexpr std::uint16_t kBoldFont = 5;  // the fifth FONT record (index 4 is never used)

Bytes WorkbookStream(const Sheet& sheet) {
  // Number formats: one FORMAT per distinct code, from index 164; cell XFs from 16, one per
  // format and weight (XF 15 is the default cell XF).
  std::map<std::string, std::uint16_t> format_index;
  std::map<XfKey, std::uint16_t> xf_index;
  auto xf_of = [&](const Cell& cell) -> std::uint16_t {
    const std::string code = detail::CellFormat(cell);
    if (code.empty() && !cell.bold) return 15;
    if (!code.empty()) format_index.try_emplace(code, static_cast<std::uint16_t>(164 + format_index.size()));
    auto [it, added] = xf_index.try_emplace({code, cell.bold}, static_cast<std::uint16_t>(16 + xf_index.size()));
    return it->second;
  };

  // Cells first, so that the string table is known.
  std::vector<std::u16string> strings;
  std::unordered_map<std::u16string, std::uint32_t> string_index;
  std::uint32_t string_cells = 0;
  Bytes cells;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r)
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
      const Cell& cell = sheet.rows[r][c];
      if (rtl::VarIsNullOrEmpty(cell.value)) continue;
      Bytes d;
      Put16(d, static_cast<std::uint32_t>(r));
      Put16(d, static_cast<std::uint32_t>(c));
      Put16(d, xf_of(cell));
      if (cell.kind == CellKind::Text) {
        std::u16string text = Utf16(rtl::VarToStr(cell.value));
        auto [it, added] = string_index.try_emplace(text, static_cast<std::uint32_t>(strings.size()));
        if (added) strings.push_back(text);
        ++string_cells;
        Put32(d, it->second);
        Record(cells, 0x00FD, d);
      } else {
        PutDouble(d, detail::CellNumber(cell));
        Record(cells, 0x0203, d);
      }
    }
  // MERGEDCELLS: at most 1027 ranges a record.
  for (std::size_t at = 0; at < sheet.merges.size(); at += 1027) {
    const std::size_t n = std::min<std::size_t>(1027, sheet.merges.size() - at);
    Bytes d;
    Put16(d, static_cast<std::uint32_t>(n));
    for (std::size_t i = at; i < at + n; ++i) {
      const Merge& m = sheet.merges[i];
      Put16(d, static_cast<std::uint32_t>(m.row));
      Put16(d, static_cast<std::uint32_t>(m.row));
      Put16(d, static_cast<std::uint32_t>(m.first_column));
      Put16(d, static_cast<std::uint32_t>(m.last_column));
    }
    Record(cells, 0x00E5, d);
  }

  Bytes out;
  Record(out, 0x0809, Bof(0x0005));
  Record(out, 0x0042, Bytes{'\xB0', '\x04'});  // CODEPAGE 1200: UTF-16
  {
    Bytes d;  // WINDOW1
    for (std::uint32_t v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u}) Put16(d, v);
    Record(out, 0x003D, d);
  }
  Record(out, 0x0022, Bytes{'\0', '\0'});  // DATEMODE: 1900
  for (int i = 0; i < 5; ++i) {           // fonts 0-3 and 5 (index 4 is never used); 5 bold
    Bytes d;
    Put16(d, 200);               // 10 pt
    Put16(d, i == 4 ? 0x0001 : 0);  // bold, as older readers take it
    Put16(d, 0x7FFF);            // window text colour
    Put16(d, i == 4 ? 700 : 400);   // weight
    Put16(d, 0);
    d.push_back(0);
    d.push_back(0);
    d.push_back(0);
    d.push_back(0);
    std::u16string name = u"Arial";
    d.push_back(static_cast<char>(name.size()));
    d.push_back(0x01);
    for (char16_t ch : name) Put16(d, ch);
    Record(out, 0x0031, d);
  }
  for (const auto& [code, index] : format_index) {
    Bytes d;
    Put16(d, index);
    d += UnicodeString16(Utf16(code));
    Record(out, 0x041E, d);
  }
  for (int i = 0; i < 15; ++i) Record(out, 0x00E0, Xf(0, true));
  Record(out, 0x00E0, Xf(0, false));
  std::vector<XfKey> by_xf(xf_index.size());
  for (const auto& [key, index] : xf_index) by_xf[index - 16u] = key;
  for (const auto& [code, bold] : by_xf)
    Record(out, 0x00E0, Xf(code.empty() ? 0 : format_index.at(code), false, bold ? kBoldFont : 0));
  Record(out, 0x0293, Bytes{'\x00', '\x80', '\x00', '\xFF'});  // STYLE "Normal" on XF 0

  std::u16string name = Utf16(sheet.name);
  if (name.size() > 31) name.resize(31);
  Bytes sheet_data;
  Put32(sheet_data, 0);  // position of the sheet's BOF, set below
  Put16(sheet_data, 0);  // visible worksheet
  sheet_data.push_back(static_cast<char>(name.size()));
  sheet_data.push_back(0x01);
  for (char16_t ch : name) Put16(sheet_data, ch);
  const std::size_t boundsheet_at = out.size() + 4;
  Record(out, 0x0085, sheet_data);
  SharedStrings(out, strings, string_cells);
  Record(out, 0x000A, {});

  Set32(out, boundsheet_at, static_cast<std::uint32_t>(out.size()));
  Record(out, 0x0809, Bof(0x0010));
  {
    Bytes d;  // DIMENSIONS: first row, last row + 1, first column, last column + 1
    Put32(d, 0);
    Put32(d, static_cast<std::uint32_t>(sheet.rows.size()));
    Put16(d, 0);
    Put16(d, static_cast<std::uint32_t>(sheet.ColumnCount()));
    Put16(d, 0);
    Record(out, 0x0200, d);
  }
  {
    Bytes d;  // WINDOW2: grid lines, headers, zeros shown; the sheet selected
    Put16(d, 0x06B6);
    Put16(d, 0);
    Put16(d, 0);
    Put32(d, 64);
    Put32(d, 0);  // zoom: default
    Put32(d, 0);
    Record(out, 0x023E, d);
  }
  out += cells;
  Record(out, 0x000A, {});
  return out;
}

// --- OLE2 compound file

constexpr std::size_t kSector = 512;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                        kDifSect = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;

Bytes DirectoryEntry(std::u16string_view name, std::uint8_t type, std::uint32_t child, std::uint32_t start,
                     std::uint32_t size) {
  Bytes d;
  for (char16_t c : name) Put16(d, c);
  d.resize(64, '\0');
  Put16(d, name.empty() ? 0 : static_cast<std::uint32_t>((name.size() + 1) * 2));
  d.push_back(static_cast<char>(type));
  d.push_back(0x01);  // black
  Put32(d, kNoStream);
  Put32(d, kNoStream);
  Put32(d, child);
  d.resize(d.size() + 16 + 4 + 16, '\0');  // class id, state bits, times
  Put32(d, start);
  Put32(d, size);
  Put32(d, 0);
  return d;
}

Bytes CompoundFile(Bytes stream) {
  if (stream.size() < 4096) stream.resize(4096, '\0');
  const std::size_t stream_size = stream.size();
  stream.resize((stream_size + kSector - 1) / kSector * kSector, '\0');
  const std::size_t n = stream.size() / kSector;

  // Sectors: the stream, the FAT, the DIFAT beyond the header's 109 entries, the directory.
  std::size_t fat = 1, difat = 0;
  for (;;) {
    std::size_t total = n + fat + difat + 1;
    std::size_t need_fat = (total + 127) / 128;
    std::size_t need_difat = need_fat > 109 ? (need_fat - 109 + 126) / 127 : 0;
    if (need_fat == fat && need_difat == difat) break;
    fat = need_fat;
    difat = need_difat;
  }
  const auto fat_start = static_cast<std::uint32_t>(n);
  const auto difat_start = static_cast<std::uint32_t>(n + fat);
  const auto dir_sector = static_cast<std::uint32_t>(n + fat + difat);

  std::vector<std::uint32_t> table(fat * 128, kFreeSect);
  for (std::size_t i = 0; i < n; ++i) table[i] = i + 1 < n ? static_cast<std::uint32_t>(i + 1) : kEndOfChain;
  for (std::size_t i = 0; i < fat; ++i) table[fat_start + i] = kFatSect;
  for (std::size_t i = 0; i < difat; ++i) table[difat_start + i] = kDifSect;
  table[dir_sector] = kEndOfChain;

  Bytes out;
  out += "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  out.resize(24, '\0');  // class id
  Put16(out, 0x003E);
  Put16(out, 0x0003);
  Put16(out, 0xFFFE);  // little-endian
  Put16(out, 9);       // 512-byte sectors
  Put16(out, 6);       // 64-byte mini sectors
  out.resize(out.size() + 6, '\0');
  Put32(out, 0);  // directory sectors (version 3: 0)
  Put32(out, static_cast<std::uint32_t>(fat));
  Put32(out, dir_sector);
  Put32(out, 0);
  Put32(out, 4096);  // mini stream cutoff
  Put32(out, kEndOfChain);
  Put32(out, 0);
  Put32(out, difat ? difat_start : kEndOfChain);
  Put32(out, static_cast<std::uint32_t>(difat));
  for (std::size_t i = 0; i < 109; ++i) Put32(out, i < fat ? fat_start + static_cast<std::uint32_t>(i) : kFreeSect);

  out += stream;
  for (std::uint32_t v : table) Put32(out, v);
  for (std::size_t d = 0; d < difat; ++d) {
    for (std::size_t k = 0; k < 127; ++k) {
      std::size_t i = 109 + d * 127 + k;
      Put32(out, i < fat ? fat_start + static_cast<std::uint32_t>(i) : kFreeSect);
    }
    Put32(out, d + 1 < difat ? difat_start + static_cast<std::uint32_t>(d + 1) : kEndOfChain);
  }
  out += DirectoryEntry(u"Root Entry", 5, 1, kEndOfChain, 0);
  out += DirectoryEntry(u"Workbook", 2, kNoStream, 0, static_cast<std::uint32_t>(stream_size));
  out += DirectoryEntry(u"", 0, kNoStream, 0, 0);
  out += DirectoryEntry(u"", 0, kNoStream, 0, 0);
  return out;
}

}  // namespace

void WriteXls(const std::string& path, const Table& table) {
  if (table.rows.size() + 1 > 65536)
    throw rtl::Exception("Too many rows for an .xls sheet (" + std::to_string(table.rows.size()) + ").");
  if (table.columns.size() > 256)
    throw rtl::Exception("Too many columns for an .xls sheet (" + std::to_string(table.columns.size()) + ").");
  WriteXls(path, SheetOf(table));
}

void WriteXls(const std::string& path, const Sheet& sheet) {
  if (sheet.rows.size() > 65536)
    throw rtl::Exception("Too many rows for an .xls sheet (" + std::to_string(sheet.rows.size()) + ").");
  if (sheet.ColumnCount() > 256)
    throw rtl::Exception("Too many columns for an .xls sheet (" + std::to_string(sheet.ColumnCount()) + ").");
  const Bytes file = CompoundFile(WorkbookStream(sheet));
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f.write(file.data(), static_cast<std::streamsize>(file.size()));
  if (f) f.close();
  if (!f) throw rtl::EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(errno));
}

}  // namespace orv::office
