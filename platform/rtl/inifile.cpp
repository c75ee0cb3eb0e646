#include "platform/rtl/inifile.h"

#include <filesystem>

#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"
#include "platform/rtl/streams.h"

namespace orv::rtl {

TMemIniFile::TMemIniFile(std::string file_name) : file_name_(std::move(file_name)) {
  std::error_code ec;
  if (!std::filesystem::exists(file_name_, ec)) return;
  TMemoryStream data;
  data.LoadFromFile(file_name_);
  SetText(TextFromFileBytes(data.Bytes()));
}

int TMemIniFile::IndexOfSection(std::string_view section) const {
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (AnsiSameText(sections_[i].name, section)) return static_cast<int>(i);
  }
  return -1;
}

const TMemIniFile::Section* TMemIniFile::Find(std::string_view section) const {
  int i = IndexOfSection(section);
  return i < 0 ? nullptr : &sections_[i];
}

TMemIniFile::Section* TMemIniFile::Find(std::string_view section) {
  int i = IndexOfSection(section);
  return i < 0 ? nullptr : &sections_[i];
}

TMemIniFile::Section& TMemIniFile::FindOrAdd(std::string_view section) {
  if (Section* s = Find(section)) return *s;
  sections_.push_back(Section{std::string(section), {}});
  return sections_.back();
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view ident,
                                    std::string_view default_value) const {
  const Section* s = Find(section);
  if (s != nullptr) {
    int i = s->entries.IndexOfName(ident);
    if (i >= 0) return s->entries.ValueFromIndex(i);
  }
  return std::string(default_value);
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view ident, int default_value) const {
  return StrToIntDef(ReadString(section, ident, ""), default_value);
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view ident, bool default_value) const {
  std::string text = ReadString(section, ident, "");
  int number;
  if (TryStrToInt(text, number)) return number != 0;
  if (SameText(text, "True")) return true;
  if (SameText(text, "False")) return false;
  return default_value;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  TStringList& entries = FindOrAdd(section).entries;
  std::string line = std::string(ident) + "=" + std::string(value);
  int i = entries.IndexOfName(ident);
  if (i >= 0) {
    entries.SetStrings(i, std::move(line));
  } else {
    entries.Add(std::move(line));
  }
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

bool TMemIniFile::SectionExists(std::string_view section) const { return Find(section) != nullptr; }

bool TMemIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  const Section* s = Find(section);
  return s != nullptr && s->entries.IndexOfName(ident) >= 0;
}

void TMemIniFile::ReadSections(TStringList& sections) const {
  TStringList out;
  for (const Section& s : sections_) out.Add(s.name);
  sections = out;
}

void TMemIniFile::ReadSection(std::string_view section, TStringList& idents) const {
  TStringList out;
  if (const Section* s = Find(section)) {
    for (int i = 0; i < s->entries.Count(); ++i) out.Add(s->entries.Names(i));
  }
  idents = out;
}

void TMemIniFile::ReadSectionValues(std::string_view section, TStringList& values) const {
  TStringList out;
  if (const Section* s = Find(section)) out = s->entries;
  values = out;
}

void TMemIniFile::EraseSection(std::string_view section) {
  int i = IndexOfSection(section);
  if (i >= 0) sections_.erase(sections_.begin() + i);
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  if (Section* found = Find(section)) {
    int i = found->entries.IndexOfName(ident);
    if (i >= 0) found->entries.Delete(i);
  }
}

void TMemIniFile::Clear() { sections_.clear(); }

std::string TMemIniFile::GetText() const {
  TStringList lines;
  for (const Section& s : sections_) {
    lines.Add("[" + s.name + "]");
    lines.AddStrings(s.entries);
    lines.Add("");
  }
  return lines.Text();
}

void TMemIniFile::SetText(std::string_view text) {
  sections_.clear();
  TStringList lines;
  lines.SetText(text);
  int current = -1;
  for (const std::string& raw : lines) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      FindOrAdd(Trim(std::string_view(line).substr(1, line.size() - 2)));
      current = IndexOfSection(Trim(std::string_view(line).substr(1, line.size() - 2)));
      continue;
    }
    if (current < 0) continue;
    TStringList& entries = sections_[current].entries;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      entries.Add(line);
    } else {
      entries.Add(Trim(std::string_view(line).substr(0, eq)) + "=" +
                  Trim(std::string_view(line).substr(eq + 1)));
    }
  }
}

void TMemIniFile::UpdateFile() const {
  if (file_name_.empty()) return;
  TMemoryStream data;
  data.LoadFromString(GetText());
  data.SaveToFile(file_name_);
}

}  // namespace orv::rtl
