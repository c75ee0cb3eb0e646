#pragma once
// TNumEdit: the numeric edit box of the screens. It holds a number as plain text (digits,
// at most one decimal separator, a leading minus; never thousands separators), shows it
// formatted (thousands separators, Decimals decimals) while it does not have the focus, lets
// the user type only what can form a number, keeps the decimal part within Decimals digits,
// and refuses to lose the focus while its value is outside MinValue .. MaxValue or more digits
// than a number holds.
//
// The decimal separator (D) is that of the format settings the control reads: the
// process-wide ones unless a test sets its own.

#include <string>
#include <string_view>

#include "platform/rtl/format_settings.h"
#include "platform/ui/edits.h"

namespace orv::framework {

class TNumEdit : public ui::TCustomEdit {
 public:
  explicit TNumEdit(ui::TComponent* owner);

  // Reading parses the text (TextoParaValor; 0 when the text is the control's name, the
  // design-time placeholder). Writing sets the text to the value in fixed format with
  // Decimals decimals (no thousands separators) and selects all when focused; a value that is
  // not a finite number throws rtl::EConvertError and changes nothing.
  double Value() const;
  void SetValue(double value);

  int Decimals() const { return decimals_; }
  // Stores (0 .. 18) and reformats the current value.
  void SetDecimals(int decimals);

  ui::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(ui::TAlignment alignment);

  bool ShowSeparator = true;
  // No range while both are 0; otherwise the value must lie in MinValue .. MaxValue (both
  // included) for the focus to leave. A text of more digits than a number holds never leaves.
  double MinValue = 0;
  double MaxValue = 0;
  // Called (instead of the beep) when the focus is refused for a value out of range.
  ui::TNotifyEvent OnOutOfRange;

  // "0" followed by every digit of text and its first D (other characters skipped),
  // converted; negated when text starts with "-" and a digit was collected. Infinity when the
  // digits are more than a number holds.
  double TextoParaValor(std::string_view text) const;

  // While focused: the text as typed. Otherwise the value with thousands separators (when
  // ShowSeparator) and Decimals decimals.
  std::string DisplayText() const override;
  // Left edge of the unfocused text of width text_width, by Alignment, within the control's
  // width and the given left margin.
  int TextLeft(int text_width, int left_margin) const;

  // The settings D and the thousands separator come from; not owned, must outlive the control.
  void SetFormatSettings(const rtl::FormatSettings& settings) { settings_ = &settings; }
  const rtl::FormatSettings& FormatSettings() const { return *settings_; }

 protected:
  // Focus gained: the text becomes the fixed format, OnEnter runs, all is selected.
  void DoEnter() override;
  // Focus lost: refused (OnOutOfRange or a beep, all selected) when out of range.
  bool DoExit() override;
  // OnKeyPress sees the raw key; then the numeric filter and editing rules apply.
  void KeyPress(char32_t& key) override;

 private:
  std::string Fixed(double value) const;
  char32_t D() const { return static_cast<char32_t>(settings_->DecimalSeparator); }

  const rtl::FormatSettings* settings_;
  ui::TAlignment alignment_ = ui::taRightJustify;
  int decimals_ = 2;
};

}  // namespace orv::framework
