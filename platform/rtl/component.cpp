#include "platform/rtl/component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <typeinfo>

#include "platform/rtl/format.h"

namespace orv::rtl {

std::string TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  // Drop the namespaces (and "(anonymous namespace)::"), not what stands in template arguments.
  size_t end = name.find('<');
  size_t colon = name.rfind("::", end == std::string::npos ? std::string::npos : end);
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

bool SetTextField(std::string_view property, const std::string& value,
                  std::initializer_list<std::pair<std::string_view, std::string*>> fields) {
  for (const auto& [name, field] : fields) {
    if (SameText(property, name)) {
      *field = value;
      return true;
    }
  }
  return false;
}

namespace {

bool IsIdentifier(std::string_view name) {
  if (name.empty()) return false;
  auto first = static_cast<unsigned char>(name[0]);
  if (!(std::isalpha(first) || first == '_')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || u == '_';
  });
}

}  // namespace

void ComponentDeleter::operator()(TComponent* component) const {
  if (component == nullptr) return;
  component->destroying_ = true;
  component->BeforeDestruction();
  component->DestroyComponents();
  delete component;
}

TComponent::TComponent(TComponent* owner) : owner_(owner) {}

TComponent::~TComponent() {
  destroying_ = true;
  // Reached directly only when a constructor failed; the deleter has emptied the list otherwise.
  DestroyComponents();
  for (TComponent* other : free_notifies_) {
    auto& theirs = other->free_notifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notification(this, opRemove);
  }
}

void TComponent::SetName(std::string_view name) {
  if (name == name_) return;
  if (!name.empty() && !IsIdentifier(name)) {
    throw EComponentError("\"" + std::string(name) + "\" is not a valid component name");
  }
  std::string chosen(name);
  if (!name.empty() && owner_ != nullptr && owner_->NameTaken(name) && !SameText(name, name_)) {
    if (!RenamesOnClash())
      throw EComponentError("A component named " + std::string(name) + " already exists");
    chosen = owner_->UniqueName(name);
  }
  name_ = std::move(chosen);
}

bool TComponent::NameTaken(std::string_view name) const { return FindComponent(name) != nullptr; }

std::string TComponent::UniqueName(std::string_view name) const {
  for (int i = 1;; ++i) {
    std::string candidate = std::string(name) + "_" + std::to_string(i);
    if (!NameTaken(candidate)) return candidate;
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return components_[static_cast<size_t>(index)].get();
}

std::vector<TComponent*> TComponent::ComponentList() const {
  std::vector<TComponent*> list;
  list.reserve(components_.size());
  for (const Holder& c : components_) list.push_back(c.get());
  return list;
}

int TComponent::ComponentIndex() const {
  if (owner_ == nullptr) return -1;
  const auto& list = owner_->components_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (const Holder& c : components_) {
    if (SameText(c->name_, name)) return c.get();
  }
  return nullptr;
}

void TComponent::Free() {
  if (owner_ == nullptr) throw std::logic_error("Free of an unowned component; reset its holder instead");
  Holder self = owner_->RemoveComponent(this);
  self.reset();
}

void TComponent::FreeNotification(TComponent* component) {
  if (component == nullptr || component == this) return;
  if (std::find(free_notifies_.begin(), free_notifies_.end(), component) == free_notifies_.end()) {
    free_notifies_.push_back(component);
    component->free_notifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (component == nullptr) return;
  free_notifies_.erase(std::remove(free_notifies_.begin(), free_notifies_.end(), component),
                       free_notifies_.end());
  auto& theirs = component->free_notifies_;
  theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

bool TComponent::SetTextProperty(std::string_view, const std::string&) { return false; }

void TComponent::Describe(TextView&) const {}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::InsertComponent(Holder component) {
  if (!component->name_.empty() && NameTaken(component->name_)) {
    if (!component->RenamesOnClash()) {
      throw EComponentError("A component named " + component->name_ + " already exists");
    }
    component->name_ = UniqueName(component->name_);
  }
  component->owner_ = this;
  components_.push_back(std::move(component));
}

TComponent::Holder TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [component](const Holder& c) { return c.get() == component; });
  if (it == components_.end()) throw std::logic_error("component is not owned here");
  Holder held = std::move(*it);
  components_.erase(it);
  held->owner_ = nullptr;
  return held;
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    Holder last = std::move(components_.back());
    components_.pop_back();
    last->owner_ = nullptr;
    last.reset();
  }
}

}  // namespace orv::rtl
