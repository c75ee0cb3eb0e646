#include "platform/i18n/silang.h"

#include <algorithm>
#include <stdexcept>

#include "platform/rtl/format.h"

namespace orv::i18n {

namespace {

void CheckLanguage(int language) {
  if (language < 1) throw std::out_of_range("language " + std::to_string(language) + " does not exist");
}

}  // namespace

// --- TsiLangDispatcher -----------------------------------------------------------------

TsiLangDispatcher::TsiLangDispatcher(ui::TComponent* owner) : ui::TComponent(owner) {}

TsiLangDispatcher::~TsiLangDispatcher() {
  for (TsiLang* lang : std::vector<TsiLang*>(links_)) lang->SetLangDispatcher(nullptr);
}

void TsiLangDispatcher::SetActiveLanguage(int language) {
  CheckLanguage(language);
  active_language_ = language;
  for (TsiLang* lang : std::vector<TsiLang*>(links_)) lang->SetActiveLanguage(language);
}

void TsiLangDispatcher::Link(TsiLang* lang) {
  if (std::find(links_.begin(), links_.end(), lang) == links_.end()) links_.push_back(lang);
}

void TsiLangDispatcher::Unlink(TsiLang* lang) { std::erase(links_, lang); }

void TsiLangDispatcher::Notification(ui::TComponent* component, ui::TOperation operation) {
  ui::TComponent::Notification(component, operation);
  if (operation == ui::opRemove) std::erase_if(links_, [component](TsiLang* l) { return l == component; });
}

// --- TsiLang -------------------------------------------------------------------------------

TsiLang::TsiLang(ui::TComponent* owner) : ui::TComponent(owner) {}

TsiLang::~TsiLang() {
  if (dispatcher_ != nullptr) dispatcher_->Unlink(this);
  for (const auto& [id, texts] : resource_strings_) rtl::SetResText(id, {});
}

void TsiLang::AddProperty(std::string component, std::string property, std::vector<std::string> texts) {
  properties_.push_back({std::move(component), std::move(property), std::move(texts)});
}

void TsiLang::AddString(std::string id, std::vector<std::string> texts) {
  strings_[std::move(id)] = std::move(texts);
}

void TsiLang::AddResourceString(rtl::ResString id, std::vector<std::string> texts) {
  rtl::SetResText(id, TextIn(texts));
  resource_strings_.emplace_back(id, std::move(texts));
}

std::string TsiLang::TextIn(const std::vector<std::string>& texts) const {
  size_t index = static_cast<size_t>(active_language_ - 1);
  if (index < texts.size() && !texts[index].empty()) return texts[index];
  return texts.empty() ? std::string() : texts.front();
}

std::string TsiLang::GetTextOrDefault(std::string_view id) const {
  auto it = strings_.find(id);
  if (it == strings_.end()) throw std::invalid_argument(Name() + " holds no text " + std::string(id));
  return TextIn(it->second);
}

void TsiLang::SetActiveLanguage(int language) {
  CheckLanguage(language);
  active_language_ = language;
  for (const auto& [id, texts] : resource_strings_) rtl::SetResText(id, TextIn(texts));
  ui::TComponent* owner = Owner();
  if (owner == nullptr) return;
  for (const PropertyTexts& p : properties_) {
    ui::TComponent* target = p.component.empty() || rtl::SameText(p.component, owner->Name())
                                 ? owner
                                 : owner->FindComponent(p.component);
    if (target == nullptr)
      throw std::invalid_argument(Name() + ": " + owner->Name() + " has no component " + p.component);
    if (!target->SetTextProperty(p.property, TextIn(p.texts))) {
      throw std::invalid_argument(Name() + ": " + target->Name() + " has no text property " + p.property);
    }
  }
}

void TsiLang::SetLangDispatcher(TsiLangDispatcher* dispatcher) {
  if (dispatcher == dispatcher_) return;
  if (dispatcher_ != nullptr) {
    dispatcher_->Unlink(this);
    RemoveFreeNotification(dispatcher_);
  }
  dispatcher_ = dispatcher;
  if (dispatcher == nullptr) return;
  FreeNotification(dispatcher);
  dispatcher->Link(this);
  SetActiveLanguage(dispatcher->ActiveLanguage());
}

void TsiLang::Notification(ui::TComponent* component, ui::TOperation operation) {
  ui::TComponent::Notification(component, operation);
  if (operation == ui::opRemove && component == dispatcher_) dispatcher_ = nullptr;
}

}  // namespace orv::i18n
