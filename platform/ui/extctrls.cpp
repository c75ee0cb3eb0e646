#include "platform/ui/extctrls.h"

#include <algorithm>

#include "platform/rtl/format.h"
#include "platform/ui/keys.h"

namespace orv::ui {

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) { SetText("0"); }

int TSpinEdit::Value() const { return rtl::StrToIntDef(rtl::Trim(Text()), 0); }

int TSpinEdit::Clamp(int value) const {
  if (MinValue == 0 && MaxValue == 0) return value;
  return std::clamp(value, MinValue, MaxValue);
}

void TSpinEdit::SetValue(int value) { SetText(std::to_string(Clamp(value))); }

void TSpinEdit::DefaultKeyDown(Word key, TShiftState shift) {
  if (key == VK_UP) return SetValue(Value() + Increment);
  if (key == VK_DOWN) return SetValue(Value() - Increment);
  TCustomEdit::DefaultKeyDown(key, shift);
}

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { TabStop = false; }

void TProgressBar::StepBy(int delta) { Position = std::min(Max, Position + delta); }

void TProgressBar::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = std::to_string(Position) + "/" + std::to_string(Max);
}

TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner) {}

std::string TRichEdit::Text() const {
  std::string t;
  for (std::size_t i = 0; i < lines_.size(); ++i) t += (i ? "\r\n" : "") + lines_[i].Texto;
  return t;
}

void TRichEdit::SetText(const std::string& text) {
  lines_.clear();
  rtl::TStringList l;
  l.SetText(text);
  for (int i = 0; i < l.Count(); ++i) lines_.push_back({l[i], clBlack, {}});
}

void TRichEdit::AddLine(const std::string& text, TColor color, TFontStyles style) {
  lines_.push_back({text, color, style});
}

void TRichEdit::Describe(TextView& view) const {
  TWinControl::Describe(view);
  if (ReadOnly) view.flags.push_back("read-only");
  for (const Linha& l : lines_)
    view.lines.push_back(l.Cor == clBlack ? l.Texto : l.Texto + "  {" + ColorToString(l.Cor) + "}");
}

}  // namespace orv::ui
