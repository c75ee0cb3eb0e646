#include "platform/rtl/strings.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace orv::rtl {

TStringList& TStringList::operator=(const TStringList& other) {
  if (this != &other) {
    lines_ = other.lines_;
    case_sensitive_ = other.case_sensitive_;
    Changed();
  }
  return *this;
}

TStringList& TStringList::operator=(TStringList&& other) {
  if (this != &other) {
    lines_ = std::move(other.lines_);
    case_sensitive_ = other.case_sensitive_;
    Changed();
  }
  return *this;
}

void TStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit)
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

bool TStringList::Same(std::string_view a, std::string_view b) const {
  return case_sensitive_ ? a == b : AnsiSameText(a, b);
}

void TStringList::Changed() {
  if (on_change_) on_change_();
}

const std::string& TStringList::operator[](int index) const {
  CheckIndex(index, Count());
  return lines_[index];
}

void TStringList::SetStrings(int index, std::string line) {
  CheckIndex(index, Count());
  lines_[index] = std::move(line);
  Changed();
}

void TStringList::ReplaceInString(int index, std::size_t pos, std::size_t count, std::string_view text) {
  CheckIndex(index, Count());
  std::string& line = lines_[static_cast<std::size_t>(index)];
  pos = std::min(pos, line.size());
  line.replace(pos, std::min(count, line.size() - pos), text);
  Changed();
}

int TStringList::Add(std::string line) {
  lines_.push_back(std::move(line));
  Changed();
  return Count() - 1;
}

void TStringList::Insert(int index, std::string line) {
  CheckIndex(index, Count() + 1);
  lines_.insert(lines_.begin() + index, std::move(line));
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  lines_.erase(lines_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (lines_.empty()) return;
  lines_.clear();
  Changed();
}

void TStringList::AddStrings(const TStringList& other) {
  std::vector<std::string> copy = other.lines_;  // other may be this list
  lines_.insert(lines_.end(), copy.begin(), copy.end());
  Changed();
}

int TStringList::IndexOf(std::string_view line) const {
  for (int i = 0; i < Count(); ++i) {
    if (Same(lines_[i], line)) return i;
  }
  return -1;
}

std::string TStringList::Text() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

void TStringList::SetText(std::string_view text) {
  lines_.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines_.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines_.emplace_back(text.substr(start));
  Changed();
}

int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    std::size_t eq = lines_[i].find('=');
    if (eq != std::string::npos && Same(std::string_view(lines_[i]).substr(0, eq), name)) return i;
  }
  return -1;
}

std::string TStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + "=" + std::string(value);
  if (i >= 0) {
    SetStrings(i, std::move(line));
  } else {
    Add(std::move(line));
  }
}

std::string TStringList::Names(int index) const {
  const std::string& line = (*this)[index];
  std::size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& line = (*this)[index];
  std::size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

void TStringList::Sort() {
  std::stable_sort(lines_.begin(), lines_.end(), [this](const std::string& a, const std::string& b) {
    return case_sensitive_ ? a < b : AnsiCompareText(a, b) < 0;
  });
  Changed();
}

}  // namespace orv::rtl
