#pragma once
// TMemIniFile: an INI text held in memory, read and changed by section and key, and
// written back as text or to its file. Sections and keys are matched without regard to
// case and keep the order in which they first appeared.
//
// Reading text: blank lines and lines starting with ';' are dropped, so are lines before the
// first "[section]"; blanks around section names, keys and values are trimmed. Writing
// text: each section as "[name]", its "key=value" lines, then an empty line; every line
// ends with CR LF.

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/strings.h"

namespace orv::rtl {

class TMemIniFile {
 public:
  // An empty INI not tied to a file.
  TMemIniFile() = default;
  // The INI of a file; a missing file gives an empty INI. UpdateFile writes it back. A file
  // that is not UTF-8 is read as Windows-1252.
  explicit TMemIniFile(std::string file_name);

  const std::string& FileName() const { return file_name_; }

  // The value of the key, or the default when the section or key is missing (a key present
  // with an empty value gives "").
  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view default_value) const;
  // The value as an integer (decimal, or hexadecimal after "0x" or "$"); the default when
  // missing or not a number.
  int ReadInteger(std::string_view section, std::string_view ident, int default_value) const;
  // The value as a Boolean: a number (not 0 is true) or "True"/"False" in any case; the
  // default when missing or neither.
  bool ReadBool(std::string_view section, std::string_view ident, bool default_value) const;
  // Adds the section and key as needed, replaces the value otherwise.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  // Writes "1" or "0".
  void WriteBool(std::string_view section, std::string_view ident, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // Replace the list's lines with: the section names / the keys of a section / its
  // "key=value" lines (nothing for a missing section).
  void ReadSections(TStringList& sections) const;
  void ReadSection(std::string_view section, TStringList& idents) const;
  void ReadSectionValues(std::string_view section, TStringList& values) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);
  void Clear();

  // The whole INI as text, and replacing it from text (see the file comment).
  std::string GetText() const;
  void SetText(std::string_view text);
  // Writes GetText() to the file (UTF-8). Throws EFCreateError when it cannot; does
  // nothing for an INI not tied to a file.
  void UpdateFile() const;

 private:
  struct Section {
    std::string name;
    TStringList entries;  // "key=value"
  };
  // Index of the section, or -1.
  int IndexOfSection(std::string_view section) const;
  const Section* Find(std::string_view section) const;
  Section* Find(std::string_view section);
  Section& FindOrAdd(std::string_view section);

  std::string file_name_;
  std::vector<Section> sections_;
};

}  // namespace orv::rtl
