#include "platform/ui/stdctrls.h"

#include <algorithm>

#include "platform/ui/form.h"

namespace orv::ui {

void TLabel::SetFocusControl(TWinControl* control) {
  if (focus_control_ == control) return;
  if (focus_control_ != nullptr) RemoveFreeNotification(focus_control_);
  focus_control_ = control;
  if (control != nullptr) FreeNotification(control);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == focus_control_) focus_control_ = nullptr;
}

void TImage::Describe(TextView& view) const {
  TGraphicControl::Describe(view);
  if (!Picture.empty()) view.value = Picture;
}

void TSpeedButton::SetDown(bool down) {
  if (down_ == down) return;
  if (!down && GroupIndex != 0 && !AllowAllUp) return;  // one of the group stays down
  down_ = down;
  if (down && GroupIndex != 0 && Parent() != nullptr) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
      if (other != nullptr && other != this && other->GroupIndex == GroupIndex) other->down_ = false;
    }
  }
}

void TSpeedButton::MouseClick() {
  if (GroupIndex != 0) {
    if (down_ && AllowAllUp) {
      down_ = false;
    } else {
      SetDown(true);
    }
  }
  Click();
}

void TSpeedButton::Describe(TextView& view) const {
  TGraphicControl::Describe(view);
  if (down_) view.flags.push_back("down");
}

TButton::TButton(TComponent* owner) : TWinControl(owner) { TabStop = true; }

void TButton::Click() {
  if (TForm* form = GetParentForm(this)) form->ModalResult = ModalResult;
  TWinControl::Click();
}

void TButton::DefaultKeyPress(char32_t key) {
  if (key == U' ') Click();
}

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) { TabStop = true; }

void TCheckBox::SetState(TCheckBoxState state) {
  if (state_ == state) return;
  state_ = state;
  Click();
}

void TCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked:
      SetState(AllowGrayed ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbChecked);
      break;
  }
}

void TCheckBox::MouseClick() { Toggle(); }

void TCheckBox::DefaultKeyPress(char32_t key) {
  if (key == U' ') Toggle();
}

void TCheckBox::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.flags.insert(view.flags.begin(), state_ == cbChecked  ? "checked"
                                        : state_ == cbGrayed ? "grayed"
                                                             : "unchecked");
}

TToggleSwitch::TToggleSwitch(TComponent* owner) : TWinControl(owner) { TabStop = true; }

void TToggleSwitch::MouseClick() {
  on_ = !on_;
  Click();
}

void TToggleSwitch::DefaultKeyPress(char32_t key) {
  if (key == U' ') MouseClick();
}

void TToggleSwitch::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.flags.insert(view.flags.begin(), on_ ? StateCaptionOn : StateCaptionOff);
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) { TabStop = false; }

void TRadioButton::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  TabStop = checked;
  if (!checked) return;
  if (Parent() != nullptr) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
      if (other != nullptr && other != this) {
        other->checked_ = false;
        other->TabStop = false;
      }
    }
  }
  Click();
}

void TRadioButton::MouseClick() { SetChecked(true); }

void TRadioButton::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.flags.insert(view.flags.begin(), checked_ ? "checked" : "unchecked");
}

TRadioGroup::TRadioGroup(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Items.SetOnChange([this] {
    if (item_index_ >= Items.Count()) item_index_ = -1;
  });
}

void TRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, Items.Count() - 1);
  if (index == item_index_) return;
  item_index_ = index;
  Click();
}

void TRadioGroup::DefaultKeyDown(Word key, TShiftState shift) {
  if (key == VK_DOWN || key == VK_RIGHT) {
    if (item_index_ + 1 < Items.Count()) SetItemIndex(item_index_ + 1);
  } else if (key == VK_UP || key == VK_LEFT) {
    if (item_index_ > 0) SetItemIndex(item_index_ - 1);
  } else {
    TWinControl::DefaultKeyDown(key, shift);
  }
}

void TRadioGroup::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = item_index_ >= 0 ? Items[item_index_] : std::string();
}

}  // namespace orv::ui
