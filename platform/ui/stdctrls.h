#pragma once
// The standard controls that are not edits: labels, bevels, images, buttons, check boxes,
// radio buttons and groups, and the containers (panels, group boxes, tool bars).

#include <string>

#include "platform/rtl/strings.h"
#include "platform/ui/controls.h"

namespace orv::ui {

class TLabel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  bool AutoSize = true;
  bool Transparent = false;
  bool WordWrap = false;
  TAlignment Alignment = taLeftJustify;
  // The control the label's accelerator focuses.
  TWinControl* FocusControl() const { return focus_control_; }
  void SetFocusControl(TWinControl* control);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TWinControl* focus_control_ = nullptr;
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
using enum TBevelShape;
enum class TBevelStyle { bsLowered, bsRaised };
using enum TBevelStyle;

class TBevel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  TBevelShape Shape = bsBox;
  TBevelStyle Style = bsLowered;
};

class TImage : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // What the picture shows (a resource or file name); empty for none. Pixels are not kept.
  std::string Picture;
  bool Stretch = false;
  bool Center = false;
  bool Transparent = false;
  void Describe(TextView& view) const override;
};

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using enum TButtonLayout;

// A button without focus: clicking it leaves the focus (and so no exit handler runs) where
// it was.
class TSpeedButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // Buttons of one parent with the same GroupIndex (not 0) stay down one at a time.
  int GroupIndex = 0;
  bool AllowAllUp = false;
  bool Down() const { return down_; }
  void SetDown(bool down);
  bool Flat = false;
  TButtonLayout Layout = blGlyphLeft;
  std::string Glyph;
  void Describe(TextView& view) const override;

 protected:
  void MouseClick() override;

 private:
  bool down_ = false;
};

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
using enum TToolButtonStyle;

class TToolButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  TToolButtonStyle Style = tbsButton;
  bool Down = false;
};

enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
using enum TPanelBevel;

class TPanel : public TWinControl {
 public:
  using TWinControl::TWinControl;
  bool FocusOnClick() const override { return false; }
  TAlignment Alignment = taCenter;
  TPanelBevel BevelInner = bvNone;
  TPanelBevel BevelOuter = bvRaised;
  int BevelWidth = 1;
};

class TGroupBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  bool FocusOnClick() const override { return false; }
};

class TScrollBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  bool FocusOnClick() const override { return false; }
};

class TToolBar : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int ButtonWidth = 23;
  int ButtonHeight = 22;
  bool Flat = false;
  bool ShowCaptions = false;
  bool FocusOnClick() const override { return false; }
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  // Clicking sets the form's ModalResult to this before OnClick runs.
  TModalResult ModalResult = mrNone;
  // Enter (when the focused control does not take it) clicks the default button; Esc the
  // cancel button.
  bool Default = false;
  bool Cancel = false;
  void Click() override;

 protected:
  void DefaultKeyPress(char32_t key) override;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  // A change of state runs OnClick (as the user's click does).
  void SetState(TCheckBoxState state);
  bool AllowGrayed = false;
  TAlignment Alignment = taRightJustify;
  void Describe(TextView& view) const override;

 protected:
  // The user's click or Space: unchecked -> checked (grayed first when AllowGrayed),
  // checked -> unchecked, grayed -> checked.
  virtual void Toggle();
  void MouseClick() override;
  void DefaultKeyPress(char32_t key) override;

 private:
  TCheckBoxState state_ = cbUnchecked;
};

// An on/off switch. The user's click (or Space) turns it over and runs OnClick; SetOn by code
// runs nothing.
class TToggleSwitch : public TWinControl {
 public:
  explicit TToggleSwitch(TComponent* owner);
  bool On() const { return on_; }
  void SetOn(bool on) { on_ = on; }
  std::string StateCaptionOn = "On";
  std::string StateCaptionOff = "Off";
  void Describe(TextView& view) const override;

 protected:
  void MouseClick() override;
  void DefaultKeyPress(char32_t key) override;

 private:
  bool on_ = false;
};

// The bar between two aligned controls that the user drags to share the room; it keeps no
// state of its own here.
class TSplitter : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
};

// Radio buttons of one parent exclude each other. Only the checked one is a tab stop.
class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* owner);
  bool Checked() const { return checked_; }
  // Checking unchecks the other radio buttons of the parent and runs OnClick.
  void SetChecked(bool checked);
  void Describe(TextView& view) const override;

 protected:
  void MouseClick() override;

 private:
  bool checked_ = false;
};

// A group of exclusive choices, one per line of Items; ItemIndex -1 for none.
class TRadioGroup : public TWinControl {
 public:
  explicit TRadioGroup(TComponent* owner);
  rtl::TStringList Items;
  int ItemIndex() const { return item_index_; }
  // Clamped to -1 .. Items.Count()-1; a change runs OnClick.
  void SetItemIndex(int index);
  int Columns = 1;
  void Describe(TextView& view) const override;

 protected:
  void DefaultKeyDown(Word key, TShiftState shift) override;

 private:
  int item_index_ = -1;
};

}  // namespace orv::ui
