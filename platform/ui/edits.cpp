#include "platform/ui/edits.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/utf8.h"

namespace orv::ui {

namespace {

// The typed text in the edit's letter case.
std::u32string WithCase(std::u32string text, TEditCharCase char_case) {
  if (char_case == ecNormal) return text;
  std::string encoded = utf8::Encode(text);
  return utf8::Decode(char_case == ecUpperCase ? rtl::AnsiUpperCase(encoded) : rtl::AnsiLowerCase(encoded));
}

}  // namespace

// --- TCustomEdit -------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Color = clWindow;
}

void TCustomEdit::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  length_ = utf8::Length(text_);
  anchor_ = caret_ = 0;
  mark_char_ = 0;
  mark_byte_ = 0;
  Modified = false;
  Changed({});
}

void TCustomEdit::Changed(const TEdicao& edicao) {
  edicao_ = edicao;
  TextChanged();
  Change();
}

std::size_t TCustomEdit::ByteAt(int index) const {
  index = std::clamp(index, 0, length_);
  if (static_cast<std::size_t>(length_) == text_.size()) return static_cast<std::size_t>(index);  // one byte each
  if (index < mark_char_) {
    mark_char_ = 0;
    mark_byte_ = 0;
  }
  while (mark_char_ < index) {
    mark_byte_ += utf8::At(text_, mark_byte_).length;
    ++mark_char_;
  }
  return mark_byte_;
}

int TCustomEdit::SelStart() const { return std::min(anchor_, caret_); }
int TCustomEdit::SelLength() const { return std::abs(caret_ - anchor_); }

void TCustomEdit::SetSelStart(int start) { anchor_ = caret_ = std::clamp(start, 0, length_); }

void TCustomEdit::SetSelLength(int length) {
  int start = SelStart();
  anchor_ = start;
  caret_ = start + std::clamp(length, 0, length_ - start);
}

std::string TCustomEdit::SelText() const {
  const std::size_t from = ByteAt(SelStart());
  return text_.substr(from, ByteAt(SelStart() + SelLength()) - from);
}

void TCustomEdit::SetSelText(const std::string& text) { Replace(utf8::Decode(text), false); }

void TCustomEdit::SelectAll() {
  anchor_ = 0;
  caret_ = length_;
}

void TCustomEdit::ClearSelection() {
  if (SelLength() > 0) Replace(U"", false);
}

void TCustomEdit::CopyToClipboard() {
  if (PasswordChar != 0 || SelLength() == 0) return;
  Clipboard().AsText = SelText();
}

void TCustomEdit::CutToClipboard() {
  CopyToClipboard();
  if (PasswordChar == 0) ClearSelection();
}

void TCustomEdit::PasteFromClipboard() { Replace(utf8::Decode(Clipboard().AsText), false); }

void TCustomEdit::Replace(const std::u32string& text, bool as_user) {
  const int start = SelStart();
  const int removed = SelLength();
  const std::size_t from = ByteAt(start);
  const std::size_t to = ByteAt(start + removed);
  const std::string encoded = utf8::Encode(text);
  anchor_ = caret_ = start + static_cast<int>(text.size());
  if (text_.compare(from, to - from, encoded) == 0) return;
  const auto quebra = [](std::string_view t) { return t.find_first_of("\r\n") != std::string_view::npos; };
  const bool removed_breaks = quebra(std::string_view(text_).substr(from, to - from));
  text_.replace(from, to - from, encoded);
  length_ += static_cast<int>(text.size()) - removed;
  // The caret's byte is known now: the next keystroke starts from it.
  mark_char_ = caret_;
  mark_byte_ = from + encoded.size();
  if (as_user) Modified = true;
  Changed({from, to - from, encoded.size(), false, removed_breaks, quebra(encoded)});
}

bool TCustomEdit::UserInsert(std::u32string text) {
  if (ReadOnly || !EditCanModify()) return false;
  text = WithCase(std::move(text), CharCase);
  if (MaxLength > 0) {
    int room = MaxLength - (length_ - SelLength());
    if (room <= 0) return false;
    if (static_cast<int>(text.size()) > room) text.resize(static_cast<size_t>(room));
  }
  Replace(text, true);
  return true;
}

void TCustomEdit::UserSetText(std::u32string text, int caret) {
  std::string encoded = utf8::Encode(text);
  anchor_ = caret_ = std::clamp(caret, 0, static_cast<int>(text.size()));
  if (encoded == text_) return;
  text_ = std::move(encoded);
  length_ = static_cast<int>(text.size());
  mark_char_ = 0;
  mark_byte_ = 0;
  Modified = true;
  Changed({});
}

void TCustomEdit::DoEnter() {
  if (AutoSelect) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::FocusReturned() {
  if (AutoSelect) SelectAll();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::DefaultKeyDown(Word key, TShiftState shift) {
  const int length = length_;
  const bool extend = shift.Contains(ssShift);
  auto move_to = [&](int position) {
    caret_ = std::clamp(position, 0, length);
    if (!extend) anchor_ = caret_;
  };
  switch (key) {
    case VK_LEFT:
      if (!extend && SelLength() > 0) {
        move_to(SelStart());
      } else {
        move_to(caret_ - 1);
      }
      break;
    case VK_RIGHT:
      if (!extend && SelLength() > 0) {
        move_to(SelStart() + SelLength());
      } else {
        move_to(caret_ + 1);
      }
      break;
    case VK_HOME:
      move_to(0);
      break;
    case VK_END:
      move_to(length);
      break;
    case VK_DELETE:
      if (ReadOnly || !EditCanModify()) break;
      if (extend) {
        CopyToClipboard();
        if (SelLength() > 0) Replace(U"", true);
      } else if (SelLength() > 0) {
        Replace(U"", true);
      } else if (caret_ < length) {
        anchor_ = caret_ + 1;
        Replace(U"", true);
      }
      break;
    default:
      TWinControl::DefaultKeyDown(key, shift);
      break;
  }
}

void TCustomEdit::DefaultKeyPress(char32_t key) {
  switch (key) {
    case 1:  // Ctrl+A
      SelectAll();
      return;
    case 3:
      CopyToClipboard();
      return;
    case 22:
      UserInsert(utf8::Decode(Clipboard().AsText));
      return;
    case 24:
      if (ReadOnly || PasswordChar != 0 || SelLength() == 0 || !EditCanModify()) return;
      CopyToClipboard();
      Replace(U"", true);
      return;
    case 8:
      if (ReadOnly || !EditCanModify()) return;
      if (SelLength() == 0) {
        if (caret_ == 0) return;
        anchor_ = caret_ - 1;
      }
      Replace(U"", true);
      return;
    default:
      break;
  }
  if (key < 32 || key == 127) return;
  UserInsert(std::u32string(1, key));
}

std::string TCustomEdit::DisplayText() const {
  if (PasswordChar == 0) return text_;
  return utf8::Encode(std::u32string(static_cast<size_t>(length_), PasswordChar));
}

bool TCustomEdit::SetTextProperty(std::string_view property, const std::string& value) {
  if (rtl::SameText(property, "Text")) {
    SetText(value);
    return true;
  }
  return TWinControl::SetTextProperty(property, value);
}

void TCustomEdit::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = DisplayText();
  if (ReadOnly) view.flags.push_back("read-only");
  if (Color != clWindow) view.flags.push_back(ColorToString(Color));
}

// --- Memo word wrap ------------------------------------------------------------------------

namespace {

// The wrapped lines of text[begin, end), a line of the text without its break.
void WrapParagraph(std::string_view text, std::size_t begin, std::size_t end, int width,
                   std::vector<TWrappedLine>& lines) {
  // Byte offset of each character, and of the paragraph's end.
  std::vector<std::size_t> at;
  const std::string_view paragraph = text.substr(0, end);
  for (std::size_t i = begin; i < end; i += utf8::At(paragraph, i).length) at.push_back(i);
  const std::size_t count = at.size();
  at.push_back(end);
  auto blank = [&](std::size_t k) { return text[at[k]] == ' '; };
  std::size_t s = 0;
  if (width >= 1) {
    const auto w = static_cast<std::size_t>(width);
    while (count - s > w) {
      std::size_t e = s + w;  // no blank to break at: after width characters
      for (std::size_t k = s + w; k > s; --k) {
        if (!blank(k)) continue;
        e = k + 1;
        while (e < count && blank(e)) ++e;
        break;
      }
      lines.push_back({at[s], at[e] - at[s]});
      s = e;
    }
  }
  if (s < count || count == 0) lines.push_back({at[s], at[count] - at[s]});
}

}  // namespace

std::vector<TWrappedLine> WrapMemoText(std::string_view text, int width) {
  std::vector<TWrappedLine> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    WrapParagraph(text, i, end, width, lines);
    if (end == text.size()) break;
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// --- TMemo ---------------------------------------------------------------------------------

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) {
  AutoSelect = false;
  Lines.SetOnChange([this] {
    if (syncing_) return;
    std::string text = Lines.Text();
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    syncing_ = true;
    try {
      SetText(text);
    } catch (...) {
      syncing_ = false;
      throw;
    }
    syncing_ = false;
  });
}

void TMemo::TextChanged() {
  if (syncing_) {  // the lines set the text: the line known before may be gone
    line_ = -1;
    return;
  }
  syncing_ = true;
  struct Fim {
    bool& syncing;
    ~Fim() { syncing = false; }
  } fim{syncing_};
  const TEdicao& e = UltimaEdicao();
  const std::string& text = Text();
  const std::string_view t(text);
  auto quebra = [](char c) { return c == '\r' || c == '\n'; };
  const std::size_t after = e.Start + e.Inserted;
  // An edit that removed a line break, or sits between the CR and the LF of one, changes the
  // lines around it: those are read again from the whole text.
  const bool local = !e.Whole && !e.RemovedBreaks &&
                     !(e.Start > 0 && text[e.Start - 1] == '\r' && after < text.size() && text[after] == '\n');
  // No LF typed after a CR joins that CR's break.
  const bool junta = e.Start > 0 && text[e.Start - 1] == '\r' && e.Inserted > 0 && text[e.Start] == '\n';
  // Within the line of the last edit, without breaks: that line is edited in place.
  // (A last line emptied after a final break goes instead: below.)
  if (local && !e.InsertedBreaks && !junta && line_ >= 0 && line_ < Lines.Count() && line_start_ <= e.Start &&
      e.Start + e.Removed <= line_start_ + Lines[line_].size() &&
      !(line_ > 0 && line_ == Lines.Count() - 1 && Lines[line_].size() + e.Inserted == e.Removed)) {
    Lines.ReplaceInString(line_, e.Start - line_start_, e.Removed, t.substr(e.Start, e.Inserted));
    return;
  }
  if (local) {
    // The line the edit starts on: the one of the last edit when no break lies between.
    if (line_ < 0 || junta || e.Start < line_start_ ||
        t.substr(line_start_, e.Start - line_start_).find_first_of("\r\n") != std::string_view::npos) {
      line_ = 0;
      line_start_ = 0;
      for (std::size_t i = 0; i < e.Start; ++i) {
        if (!quebra(text[i])) continue;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++line_;
        line_start_ = i + 1;
      }
    }
    const std::size_t end = std::min(text.find_first_of("\r\n", after), text.size());
    const std::string_view segmento = t.substr(line_start_, end - line_start_);
    rtl::TStringList partes;
    partes.SetText(segmento);
    // A break that the text goes on after does open a line (an empty one up to the next break),
    // unless it is a CR the next break's LF makes one break with.
    if (end < text.size() && (segmento.empty() || quebra(segmento.back())) &&
        !(!segmento.empty() && segmento.back() == '\r' && text[end] == '\n'))
      partes.Add("");
    const int count = Lines.Count();
    bool feito = true;
    if (line_ < count && partes.Count() > 0) {
      Lines.SetStrings(line_, partes[0]);
      for (int k = 1; k < partes.Count(); ++k) Lines.Insert(line_ + k, partes[k]);
    } else if (line_ == count && partes.Count() > 0 && end == text.size()) {
      for (const std::string& parte : partes) Lines.Add(parte);  // after a final line break
    } else if (line_ > 0 && line_ == count - 1 && partes.Count() == 0 && end == text.size()) {
      Lines.Delete(line_);  // the last line emptied after a final line break goes
    } else {
      feito = false;
    }
    if (feito) {
      // The line the edit ends on, for the next one.
      for (std::size_t i = line_start_; i < after; ++i) {
        if (!quebra(text[i])) continue;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++line_;
        line_start_ = i + 1;
      }
      return;
    }
  }
  line_ = -1;
  Lines.SetText(text);
}

void TMemo::DefaultKeyDown(Word key, TShiftState shift) {
  if (key == VK_TAB && WantTabs && shift.Empty()) {
    UserInsert(U"\t");
    return;
  }
  TCustomEdit::DefaultKeyDown(key, shift);
}

void TMemo::DefaultKeyPress(char32_t key) {
  if (key == U'\r') {
    if (WantReturns) UserInsert(U"\r\n");
    return;
  }
  TCustomEdit::DefaultKeyPress(key);
}

// --- TComboBox -----------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Color = clWindow;
  Items.SetOnChange([this] {
    if (item_index_ >= Items.Count()) {
      item_index_ = -1;
      if (Style == csDropDownList) text_.clear();
    }
  });
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= Items.Count()) index = -1;
  item_index_ = index;
  text_ = index >= 0 ? Items[index] : std::string();
}

void TComboBox::SetText(const std::string& text) {
  if (Style == csDropDownList) {
    SetItemIndex(Items.IndexOf(text));
    return;
  }
  text_ = text;
  auto it = std::find(Items.begin(), Items.end(), text);
  item_index_ = it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
}

void TComboBox::UserSelect(int index) {
  if (index < 0 || index >= Items.Count())
    throw std::out_of_range("no item " + std::to_string(index) + " in " + Name());
  if (OnDropDown) OnDropDown(this);
  item_index_ = index;
  text_ = Items[index];
  Click();
  Select();
  if (OnCloseUp) OnCloseUp(this);
}

void TComboBox::KeySelect(int index) {
  if (index < 0 || index >= Items.Count() || index == item_index_) return;
  item_index_ = index;
  text_ = Items[index];
  Click();
  Select();
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TComboBox::Select() {
  if (OnSelect) {
    OnSelect(this);
  } else {
    Change();
  }
}

void TComboBox::DefaultKeyDown(Word key, TShiftState shift) {
  if (key == VK_DOWN) {
    KeySelect(item_index_ + 1);
  } else if (key == VK_UP) {
    KeySelect(item_index_ < 0 ? 0 : item_index_ - 1);
  } else {
    TWinControl::DefaultKeyDown(key, shift);
  }
}

void TComboBox::DefaultKeyPress(char32_t key) {
  if (Style == csDropDownList) {
    if (key < 32) return;
    // The next item, after the chosen one, that starts with the typed letter.
    std::string letter = rtl::AnsiUpperCase(utf8::Encode(key));
    const int count = Items.Count();
    for (int step = 1; step <= count; ++step) {
      int i = (item_index_ + step + count) % count;
      std::string item = rtl::AnsiUpperCase(Items[i]);
      if (item.compare(0, letter.size(), letter) == 0) {
        KeySelect(i);
        return;
      }
    }
    return;
  }
  // Typing goes on at the end of the text; it costs what it types.
  if (key == 8) {
    if (text_.empty()) return;
    text_.resize(utf8::Offset(text_, utf8::Length(text_) - 1));
  } else if (key >= 32 && key != 127) {
    if (MaxLength > 0 && utf8::Length(text_) >= MaxLength) return;
    text_ += utf8::Encode(WithCase(std::u32string(1, key), CharCase));
  } else {
    return;
  }
  auto it = std::find(Items.begin(), Items.end(), text_);
  item_index_ = it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
  Change();
}

bool TComboBox::SetTextProperty(std::string_view property, const std::string& value) {
  if (rtl::SameText(property, "Text")) {
    SetText(value);
    return true;
  }
  return TWinControl::SetTextProperty(property, value);
}

void TComboBox::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = text_;
}

// --- Date edits -------------------------------------------------------------------------

rtl::TDateTime TDateEdit::Date() const {
  std::string text = rtl::Trim(Text());
  if (text.empty()) return 0;
  return rtl::StrToDate(text);
}

void TDateEdit::SetDate(rtl::TDateTime date) { SetText(date == 0 ? std::string() : rtl::DateToStr(date)); }

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Color = clWindow;
}

rtl::TDateTime TDateTimePicker::Date() const { return rtl::DateOf(date_time_); }

void TDateTimePicker::SetDate(rtl::TDateTime date) {
  date_time_ = rtl::DateOf(date) + rtl::TimeOf(date_time_);
}

void TDateTimePicker::UserChange(rtl::TDateTime value) {
  date_time_ = value;
  if (OnChange) OnChange(this);
}

void TDateTimePicker::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = Kind == dtkDate ? rtl::DateToStr(date_time_) : rtl::TimeToStr(date_time_);
  if (ShowCheckbox) view.flags.push_back(Checked ? "checked" : "unchecked");
}

}  // namespace orv::ui
