#pragma once
// Further controls of the service screens: a spin edit (a whole number typed or stepped), a
// progress bar, and a rich edit whose lines keep their own colour and style.

#include <string>
#include <vector>

#include "platform/ui/edits.h"

namespace orv::ui {

// An edit of a whole number; Up and Down step it by Increment. MinValue = MaxValue = 0 means
// no bounds.
class TSpinEdit : public TCustomEdit {
 public:
  explicit TSpinEdit(TComponent* owner);
  // The number the text holds; 0 when it holds none.
  int Value() const;
  void SetValue(int value);
  int Increment = 1;
  int MinValue = 0;
  int MaxValue = 0;

 protected:
  void DefaultKeyDown(Word key, TShiftState shift) override;

 private:
  int Clamp(int value) const;
};

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* owner);
  int Min = 0;
  int Max = 100;
  int Position = 0;
  int Step = 10;
  // Position moves on by delta, never past Max.
  void StepBy(int delta);
  void Describe(TextView& view) const override;
};

// A read-only text of lines, each with its colour and style (the rendering writes a colour
// other than black after the line).
class TRichEdit : public TWinControl {
 public:
  struct Linha {
    std::string Texto;
    TColor Cor = clBlack;
    TFontStyles Estilo;
  };
  explicit TRichEdit(TComponent* owner);
  bool ReadOnly = false;
  TScrollStyle ScrollBars = TScrollStyle::ssNone;
  std::string FontName;
  const std::vector<Linha>& Lines() const { return lines_; }
  // The whole text, lines joined by CR LF.
  std::string Text() const;
  // Replaces every line by the text's lines, in black.
  void SetText(const std::string& text);
  void Clear() { lines_.clear(); }
  // Appends a line in that colour and style (at the caret, which stays at the end).
  void AddLine(const std::string& text, TColor color, TFontStyles style = {});
  void Describe(TextView& view) const override;

 private:
  std::vector<Linha> lines_;
};

}  // namespace orv::ui
