#include "platform/ui/controls.h"

#include <algorithm>

#include "platform/ui/form.h"
#include "platform/ui/menus.h"

namespace orv::ui {

namespace {
const char* const kCannotFocus = "Cannot focus a disabled or invisible window";
}

// --- TControl ----------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (parent_ != nullptr) parent_->RemoveChild(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  for (TWinControl* p = parent; p != nullptr; p = p->parent_) {
    if (p == this) throw EInvalidOperation("A control cannot have itself or a control inside it as parent");
  }
  if (parent_ != nullptr) parent_->RemoveChild(this);
  if (parent != nullptr) parent->AddChild(this);
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (!visible) {
    if (TForm* form = GetParentForm(this); form != nullptr && form != this) form->Defocus(this, false);
  }
}

void TControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) {
    if (TForm* form = GetParentForm(this); form != nullptr && form != this) form->Defocus(this, false);
  }
}

bool TControl::Showing() const {
  const TControl* c = this;
  for (; c->parent_ != nullptr; c = c->parent_) {
    if (!c->visible_) return false;
  }
  // c is the outermost container: shown only when it is a visible form.
  return c->visible_ && c->Is<TForm>();
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (popup_menu_ == menu) return;
  if (popup_menu_ != nullptr) RemoveFreeNotification(popup_menu_);
  popup_menu_ = menu;
  if (menu != nullptr) FreeNotification(menu);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseClick() { Click(); }

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == popup_menu_) popup_menu_ = nullptr;
}

bool TControl::SetTextProperty(std::string_view property, const std::string& value) {
  return SetTextField(property, value, {{"Caption", &Caption}, {"Hint", &Hint}});
}

void TControl::Describe(TextView& view) const {
  view.caption = Caption;
  if (!visible_) view.flags.push_back("hidden");
  if (!enabled_) view.flags.push_back("disabled");
}

TForm* GetParentForm(const TControl* control) {
  if (control == nullptr) return nullptr;
  const TControl* c = control;
  while (c->Parent() != nullptr) c = c->Parent();
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

// --- TWinControl -------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  if (TForm* form = GetParentForm(this); form != nullptr && form != this) form->Defocus(this, true);
  for (TControl* child : controls_) child->parent_ = nullptr;
  controls_.clear();
  tab_list_.clear();
}

void TWinControl::AddChild(TControl* child) {
  child->parent_ = this;
  controls_.push_back(child);
  if (auto* windowed = dynamic_cast<TWinControl*>(child)) tab_list_.push_back(windowed);
  ChildAdded(child);
}

void TWinControl::RemoveChild(TControl* child) {
  if (TForm* form = GetParentForm(this); form != nullptr) form->Defocus(child, true);
  controls_.erase(std::remove(controls_.begin(), controls_.end(), child), controls_.end());
  tab_list_.erase(std::remove(tab_list_.begin(), tab_list_.end(), child), tab_list_.end());
  child->parent_ = nullptr;
  if (!Destroying()) ChildRemoved(child);
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) {
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return controls_[static_cast<size_t>(index)];
}

std::vector<TWinControl*> TWinControl::TabOrderList() const {
  std::vector<TWinControl*> list;
  for (TWinControl* child : tab_list_) {
    list.push_back(child);
    std::vector<TWinControl*> inner = child->TabOrderList();
    list.insert(list.end(), inner.begin(), inner.end());
  }
  return list;
}

int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto& list = Parent()->tab_list_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (Parent() == nullptr) return;
  auto& list = Parent()->tab_list_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const {
  TForm* form = GetParentForm(this);
  if (form == nullptr) return false;
  for (const TControl* c = this; c != form; c = c->Parent()) {
    if (!(c->Visible() && c->Enabled())) return false;
  }
  return true;
}

bool TWinControl::Focused() const {
  TForm* form = GetParentForm(this);
  return form != nullptr && form->Visible() && form->focused_ == this && form != this;
}

void TWinControl::SetFocus() {
  TForm* form = GetParentForm(this);
  if (form == nullptr) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  if (form == this) {
    if (!Visible() || !Enabled()) throw EInvalidOperation(kCannotFocus);
    return;
  }
  if (!CanFocus() || !form->Visible() || !form->Enabled()) throw EInvalidOperation(kCannotFocus);
  form->FocusTo(this);
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c != nullptr; c = c->Parent()) {
    if (c == this) return true;
  }
  return false;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
  std::vector<TWinControl*> list = TabOrderList();
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), current);
  int start = found == list.end() ? (forward ? count - 1 : 0) : static_cast<int>(found - list.begin());
  int i = start;
  do {
    i = forward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* candidate = list[static_cast<size_t>(i)];
    if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop)) return candidate;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  TWinControl* next = FindNextControl(current, forward, checkTabStop);
  if (next != nullptr && next != current) next->SetFocus();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

bool TWinControl::DoExit() {
  if (OnExit) OnExit(this);
  return true;
}

void TWinControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(Word& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char32_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::DefaultKeyDown(Word key, TShiftState shift) {
  if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    if (TForm* form = GetParentForm(this)) {
      form->SelectNext(form == this ? nullptr : this, !shift.Contains(ssShift), true);
    }
  }
}

void TWinControl::DefaultKeyPress(char32_t) {}

}  // namespace orv::ui
