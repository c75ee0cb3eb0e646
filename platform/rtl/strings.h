#pragma once
// TStringList: an ordered list of text lines, with the "name=value" view the system uses
// for parameter lists and the CR LF text form it stores and passes around.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::rtl {

class TStringList {
 public:
  TStringList() = default;
  // Copies take the lines and the case rule, never the change handler (it belongs to the
  // owner of the original list). Assigning a list replaces the lines and fires this
  // list's own handler.
  TStringList(const TStringList& other) : lines_(other.lines_), case_sensitive_(other.case_sensitive_) {}
  TStringList& operator=(const TStringList& other);
  TStringList(TStringList&& other) noexcept
      : lines_(std::move(other.lines_)), case_sensitive_(other.case_sensitive_) {}
  TStringList& operator=(TStringList&& other);

  int Count() const { return static_cast<int>(lines_.size()); }
  bool IsEmpty() const { return lines_.empty(); }

  // Line i, 0-based. An index outside 0..Count()-1 throws EListError
  // "List index out of bounds (<i>)".
  const std::string& operator[](int index) const;
  const std::string& Strings(int index) const { return (*this)[index]; }
  void SetStrings(int index, std::string line);
  // Replaces count bytes of line index from byte pos with text, in place (a memo's typing
  // costs what it types); pos and count are clamped to the line.
  void ReplaceInString(int index, std::size_t pos, std::size_t count, std::string_view text);

  // Adds a line at the end and returns its index.
  int Add(std::string line);
  // Inserts before line index (0..Count()).
  void Insert(int index, std::string line);
  void Delete(int index);
  void Clear();
  // Adds every line of the other list.
  void AddStrings(const TStringList& other);

  // The first line equal to the text (without regard to case unless CaseSensitive), or -1.
  int IndexOf(std::string_view line) const;

  // Every line followed by CR LF.
  std::string Text() const;
  // Replaces the lines with those of the text, split at CR LF, LF or CR; a final line
  // break adds no empty line.
  void SetText(std::string_view text);

  // The name=value view. A line's name is the text before its first '=' (no '=': no name).
  // Names are compared without regard to case unless CaseSensitive.
  int IndexOfName(std::string_view name) const;
  // The text after the first '=' of the first line named so; "" when there is none.
  std::string Values(std::string_view name) const;
  // Replaces the first line named so with name=value, or adds it; an empty value deletes
  // that line instead.
  void SetValue(std::string_view name, std::string_view value);
  // Name and value of line i ("" when the line has no '=').
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;

  // Sorts the lines, without regard to case unless CaseSensitive (stable).
  void Sort();

  bool CaseSensitive() const { return case_sensitive_; }
  void SetCaseSensitive(bool value) { case_sensitive_ = value; }

  // Called after every change of the lines (the owner of a statement's text closes the
  // statement when its text changes).
  void SetOnChange(std::function<void()> handler) { on_change_ = std::move(handler); }

  std::vector<std::string>::const_iterator begin() const { return lines_.begin(); }
  std::vector<std::string>::const_iterator end() const { return lines_.end(); }
  const std::vector<std::string>& Lines() const { return lines_; }

  friend bool operator==(const TStringList& a, const TStringList& b) { return a.lines_ == b.lines_; }

 private:
  void CheckIndex(int index, int limit) const;
  bool Same(std::string_view a, std::string_view b) const;
  void Changed();

  std::vector<std::string> lines_;
  bool case_sensitive_ = false;
  std::function<void()> on_change_;
};

}  // namespace orv::rtl
