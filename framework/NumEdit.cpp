#include "framework/NumEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/utf8.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"

namespace orv::framework {

namespace utf8 = base::utf8;

namespace {

constexpr char32_t kCtrlC = 3;
constexpr char32_t kBackspace = 8;
constexpr char32_t kCtrlV = 22;
constexpr char32_t kCtrlX = 24;

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

TNumEdit::TNumEdit(ui::TComponent* owner) : ui::TCustomEdit(owner), settings_(&rtl::ProcessFormatSettings()) {}

std::string TNumEdit::Fixed(double value) const {
  return rtl::FloatToStrF(value, rtl::ffFixed, 15, decimals_, *settings_);
}

double TNumEdit::TextoParaValor(std::string_view text) const {
  std::u32string chars = utf8::Decode(text);
  std::string collected = "0";
  bool separator = false;
  for (char32_t c : chars) {
    if (IsDigit(c)) {
      collected += static_cast<char>(c);
    } else if (c == D() && !separator) {
      collected += settings_->DecimalSeparator;
      separator = true;
    }
  }
  if (separator && collected.back() == settings_->DecimalSeparator) collected += '0';
  // Digits beyond what a double holds read as infinity, which no exit lets through.
  double value = std::numeric_limits<double>::infinity();
  rtl::TryStrToFloat(collected, value, *settings_);
  if (collected != "0" && !chars.empty() && chars.front() == U'-') value = -value;
  return value;
}

double TNumEdit::Value() const {
  if (!Name().empty() && Text() == Name()) return 0;
  return TextoParaValor(Text());
}

void TNumEdit::SetValue(double value) {
  if (!std::isfinite(value)) throw rtl::EConvertError("'" + rtl::FloatToStr(value) + "' is not a valid number");
  SetText(Fixed(value));
  if (Focused()) SelectAll();
}

void TNumEdit::SetDecimals(int decimals) {
  double value = Value();
  decimals_ = std::clamp(decimals, 0, 18);
  SetValue(value);
}

void TNumEdit::SetAlignment(ui::TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  if (Focused()) SelectAll();
}

std::string TNumEdit::DisplayText() const {
  if (Focused()) return TCustomEdit::DisplayText();
  return rtl::FloatToStrF(Value(), ShowSeparator ? rtl::ffNumber : rtl::ffFixed, 15, decimals_, *settings_);
}

int TNumEdit::TextLeft(int text_width, int left_margin) const {
  switch (alignment_) {
    case ui::taRightJustify:
      return Width - text_width - left_margin - 1;
    case ui::taCenter:
      return (Width - text_width) / 2;
    case ui::taLeftJustify:
      break;
  }
  return left_margin;
}

void TNumEdit::DoEnter() {
  SetText(Fixed(Value()));
  TCustomEdit::DoEnter();
  SelectAll();
}

bool TNumEdit::DoExit() {
  const bool ranged = MinValue != 0 || MaxValue != 0;
  const double value = Value();
  // A value too large for a number is out of every range, the empty one included.
  if (std::isfinite(value) && (!ranged || (MinValue <= value && value <= MaxValue))) return TCustomEdit::DoExit();
  if (OnOutOfRange) {
    OnOutOfRange(this);
  } else {
    ui::Beep();
  }
  SelectAll();
  return false;
}

void TNumEdit::KeyPress(char32_t& key) {
  TCustomEdit::KeyPress(key);
  if (key == 0 || ReadOnly) return;

  std::u32string text = utf8::Decode(Text());
  const int length = static_cast<int>(text.size());
  const int caret = SelStart();
  const int selection = SelLength();
  const bool all_selected = selection == length;
  const double value = Value();
  auto refuse = [&] {
    ui::Beep();
    key = 0;
  };

  // 1. Only what can form a number.
  if (key == U',' || key == U'.') key = D();
  const bool accepted = key == kCtrlC || key == kBackspace || key == kCtrlV || key == kCtrlX || IsDigit(key) ||
                        key == U'-' || key == D();
  if (!accepted || (value < 0 && caret == 0 && selection == 0 && key != U'-') || (key == D() && decimals_ == 0)) {
    refuse();
    return;
  }

  // 2. The minus sign toggles the sign, the caret keeping its place among the digits.
  if (key == U'-') {
    if (all_selected) return;  // typed over the selection
    key = 0;
    if (value > 0) {
      text.insert(text.begin(), U'-');
      UserSetText(text, caret + 1);
    } else if (value < 0) {
      text.erase(text.begin());
      UserSetText(text, std::max(caret - 1, 0));
    }
    return;
  }

  const size_t separator = text.find(D());
  // 3. A second separator moves the caret past the first; a new one cuts what would exceed
  //    Decimals after it.
  if (key == D()) {
    if (separator != std::u32string::npos && !all_selected) {
      SetSelStart(static_cast<int>(separator) + 1);
      key = 0;
      return;
    }
    if (!all_selected && length - caret > decimals_) {
      text.resize(static_cast<size_t>(caret + decimals_));
      UserSetText(text, caret);
    }
    return;
  }

  // 4. The decimal part is full: a key typed inside it pushes out its last digit; at its end
  //    only backspace acts.
  if (separator != std::u32string::npos && caret > static_cast<int>(separator) && selection == 0 &&
      length - static_cast<int>(separator) - 1 >= decimals_) {
    if (caret < length) {
      text.pop_back();
      UserSetText(text, caret);
    } else if (key != kBackspace) {
      refuse();
    }
  }
}

}  // namespace orv::framework
