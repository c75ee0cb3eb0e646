#include "platform/ui/menus.h"

#include <algorithm>

namespace orv::ui {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  if (parent_ != nullptr) {
    auto& siblings = parent_->items_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (TMenuItem* child : items_) child->parent_ = nullptr;
}

void TMenuItem::Click() {
  if (Enabled && OnClick) OnClick(this);
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item == nullptr) return;
  for (const TMenuItem* p = this; p != nullptr; p = p->parent_) {
    if (p == item) throw std::invalid_argument("a menu item cannot hold itself");
  }
  if (item->parent_ != nullptr) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) {
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return items_[static_cast<size_t>(index)];
}

int TMenuItem::MenuIndex() const {
  if (parent_ == nullptr) return -1;
  auto it = std::find(parent_->items_.begin(), parent_->items_.end(), this);
  return static_cast<int>(it - parent_->items_.begin());
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_ != nullptr) item = item->parent_;
  return item->menu_;
}

TMenuItem* TMenuItem::FindItem(TShortCut shortcut) const {
  if (shortcut.IsNone()) return nullptr;
  for (TMenuItem* child : items_) {
    if (child->ShortCut == shortcut) return child;
    if (TMenuItem* inner = child->FindItem(shortcut)) return inner;
  }
  return nullptr;
}

bool TMenuItem::SetTextProperty(std::string_view property, const std::string& value) {
  return SetTextField(property, value, {{"Caption", &Caption}, {"Hint", &Hint}});
}

void TMenuItem::Describe(TextView& view) const {
  view.caption = Caption;
  if (!ShortCut.IsNone()) view.flags.push_back(ShortCutToText(ShortCut));
  if (!Visible) view.flags.push_back("hidden");
  if (!Enabled) view.flags.push_back("disabled");
  if (Checked) view.flags.push_back("checked");
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(Create<TMenuItem>(this)) { items_->menu_ = this; }

bool TMenu::IsShortCut(TShortCut shortcut) {
  TMenuItem* item = items_->FindItem(shortcut);
  if (item == nullptr) return false;
  std::vector<TMenuItem*> chain;
  for (TMenuItem* i = item; i != nullptr && i != items_; i = i->Parent()) chain.push_back(i);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!(*it)->Enabled) break;
    (*it)->Click();
  }
  return true;
}

void TMenu::Describe(TextView&) const {}

void TPopupMenu::Popup(int, int) {
  if (OnPopup) OnPopup(this);
}

}  // namespace orv::ui
