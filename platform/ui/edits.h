#pragma once
// Text controls: the edit (and the base the numeric edit and the data-aware edits build on),
// the memo, the combo box and the date edits.
//
// Text is UTF-8; the caret and the selection count characters. Code that sets Text runs
// OnChange when the text differs and puts the caret at the start; the user's typing goes
// through the key handling (input.h) and, character by character, through KeyPress (where
// handlers may change or swallow the key) and then DefaultKeyPress, which edits the text.
//
// Hooks for the controls built on the edit (the numeric edit, the data-aware edits):
// DoEnter / DoExit (write the field when leaving, refuse to leave), EditCanModify (put the
// dataset into edit before the user changes the text; false refuses the change), Change
// (mark the field modified), KeyPress, and DisplayText (what the control shows when that
// differs from Text).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/strings.h"
#include "platform/rtl/types.h"
#include "platform/ui/controls.h"

namespace orv::ui {

// Color starts as clWindow (the colour of a control that may be typed in; clMenu marks one
// that may not).
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner);

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  // The user may not change the text (code still may).
  bool ReadOnly = false;
  // Most characters the user can type or paste; 0 for no limit.
  int MaxLength = 0;
  // Typed letters are turned to upper or lower case (text set by code is kept as it is).
  TEditCharCase CharCase = ecNormal;
  // Shown in place of every character when not 0.
  char32_t PasswordChar = 0;
  // Entering the control selects its whole text.
  bool AutoSelect = true;
  bool HideSelection = true;
  // The user changed the text since code last set it.
  bool Modified = false;

  int SelStart() const;
  // Puts the caret at start (clamped), without selection.
  void SetSelStart(int start);
  int SelLength() const;
  // Where the caret stands: the selection's moving end (Shift+arrows move it).
  int Caret() const { return caret_; }
  // Selects length characters from SelStart (clamped).
  void SetSelLength(int length);
  std::string SelText() const;
  // Replaces the selection by text, as typing would (no ReadOnly or MaxLength check).
  void SetSelText(const std::string& text);
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(""); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;

  // What the control shows: the text, or PasswordChar once per character.
  virtual std::string DisplayText() const;

  bool SetTextProperty(std::string_view property, const std::string& value) override;
  void Describe(TextView& view) const override;

 protected:
  void DoEnter() override;
  void FocusReturned() override;
  // Runs OnChange (the text changed, by code or by the user).
  virtual void Change();
  // Asked before the user changes the text; false refuses the change.
  virtual bool EditCanModify() { return true; }
  // The text changed (before Change): the memo keeps its Lines from it.
  virtual void TextChanged() {}
  void DefaultKeyDown(Word key, TShiftState shift) override;
  void DefaultKeyPress(char32_t key) override;

  // Inserts typed text at the selection with the user's checks (ReadOnly, EditCanModify,
  // MaxLength, CharCase); false when nothing could be inserted.
  bool UserInsert(std::u32string text);
  // Sets the text as the user's change (Modified, then Change).
  void UserSetText(std::u32string text, int caret);

  // The last change of the text, for TextChanged: bytes from Start, Removed of the old text
  // replaced by Inserted of the new; Whole when the whole text was set.
  struct TEdicao {
    std::size_t Start = 0;
    std::size_t Removed = 0;
    std::size_t Inserted = 0;
    bool Whole = true;
    bool RemovedBreaks = true;   // the text removed held a line break
    bool InsertedBreaks = true;  // the text inserted holds one
  };
  const TEdicao& UltimaEdicao() const { return edicao_; }

 private:
  // The byte where character index starts. Typing works at the caret, so the last position
  // asked for is kept and the next one is found from there: a keystroke costs what it
  // inserts, not the length of the text.
  std::size_t ByteAt(int index) const;
  void Replace(const std::u32string& text, bool as_user);
  void Changed(const TEdicao& edicao);
  std::string text_;
  int length_ = 0;  // characters of text_
  int anchor_ = 0;
  int caret_ = 0;
  mutable int mark_char_ = 0;
  mutable std::size_t mark_byte_ = 0;
  TEdicao edicao_;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// One line that a word-wrapping memo shows: where it starts in the memo's text and how long it
// is, in bytes, without the line break that may end it.
struct TWrappedLine {
  std::size_t Start = 0;
  std::size_t Size = 0;
};

// The lines a word-wrapping memo shows for text when one line holds width characters (the
// memo's width in its font). Each line of the text (ended by CR LF, CR or LF; a break at the
// very end of the text opens no line, so an empty text has none) is broken while it is longer
// than width: after the last blank among its first width + 1 characters that is not its first
// character, the blanks that follow staying at the end of that line (they hang in the margin);
// where no blank allows it, after width characters. The lines of one text line, concatenated,
// give it back unchanged. Characters are UTF-8 code points; width < 1 breaks nothing.
std::vector<TWrappedLine> WrapMemoText(std::string_view text, int width);

// A multi-line edit: Text holds the lines joined with CR LF, Lines the same as a list, each
// kept in step with the other.
class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* owner);
  rtl::TStringList Lines;
  // Enter breaks the line (unless a handler swallowed it).
  bool WantReturns = true;
  bool WantTabs = false;
  bool WordWrap = true;
  TScrollStyle ScrollBars = TScrollStyle::ssNone;
  TAlignment Alignment = taLeftJustify;

 protected:
  // Lines follows the text: the one line an edit without line breaks touched, else all.
  void TextChanged() override;
  bool WantsReturn() const override { return WantReturns; }
  void DefaultKeyDown(Word key, TShiftState shift) override;
  void DefaultKeyPress(char32_t key) override;

 private:
  bool syncing_ = false;
  // The line the last edit was on and the byte it starts at (line_ -1: not known).
  int line_ = -1;
  std::size_t line_start_ = 0;
};

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList };
using enum TComboBoxStyle;

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  rtl::TStringList Items;
  TComboBoxStyle Style = csDropDown;
  int DropDownCount = 8;
  bool Sorted = false;
  int MaxLength = 0;
  TEditCharCase CharCase = ecNormal;

  // -1 for none. Setting (by code) changes Text and runs no handler.
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  // The shown text. In a drop-down list it is always the chosen item's; setting it chooses
  // the item with that text (or none).
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

  // The user picks item index from the list: OnDropDown, then (ItemIndex and Text set)
  // OnClick, OnSelect (or OnChange when no OnSelect), and OnCloseUp.
  void UserSelect(int index);

  bool SetTextProperty(std::string_view property, const std::string& value) override;
  void Describe(TextView& view) const override;

 protected:
  virtual void Change();
  virtual void Select();
  void DefaultKeyDown(Word key, TShiftState shift) override;
  void DefaultKeyPress(char32_t key) override;

 private:
  void KeySelect(int index);
  int item_index_ = -1;
  std::string text_;
};

// An edit for a date typed in the short date format ("dd/mm/yyyy").
class TDateEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
  // 0 when the text is empty; throws rtl::EConvertError when it is no date.
  rtl::TDateTime Date() const;
  // 0 empties the text.
  void SetDate(rtl::TDateTime date);
};

enum class TDateTimeKind { dtkDate, dtkTime };
using enum TDateTimeKind;

// A date or time chosen from a calendar or spin box: the value is set, not typed.
class TDateTimePicker : public TWinControl {
 public:
  explicit TDateTimePicker(TComponent* owner);
  TDateTimeKind Kind = dtkDate;
  bool ShowCheckbox = false;
  bool Checked = true;
  rtl::TDateTime DateTime() const { return date_time_; }
  // By code: no handler runs.
  void SetDateTime(rtl::TDateTime value) { date_time_ = value; }
  rtl::TDateTime Date() const;
  void SetDate(rtl::TDateTime date);
  TNotifyEvent OnChange;
  // The user picks a value: it is set and OnChange runs.
  void UserChange(rtl::TDateTime value);
  void Describe(TextView& view) const override;

 private:
  rtl::TDateTime date_time_ = 0;
};

}  // namespace orv::ui
