#pragma once
// Components: the named parts that forms and data modules are made of.
//
// Ownership: a component has at most one owner, which holds it and frees it, together with
// everything else it owns, when the owner itself is freed (in reverse creation order, the
// last created first). Components are made only through Create (owned) or CreateUnowned
// (held by the caller's Unowned pointer); both run the component's AfterConstruction once it
// is whole, which is where forms and data modules run their creation handler. Every other
// pointer between components is an observer: links that can outlive their target (a
// control's popup menu, a translation component's dispatcher) register with
// FreeNotification and are cleared when the target goes.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace orv::rtl {

class TComponent;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The name of the object's class without namespaces, as the system's code compares it
  // ("TSpeedButton", "TMenuItem", "TF_Erro").
  std::string ClassName() const;
  // Kind test: whether the object is a T or derives from it.
  template <class T>
  bool Is() const {
    return dynamic_cast<const T*>(this) != nullptr;
  }
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A duplicate or invalid component name.
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};

enum class TOperation { opInsert, opRemove };
using enum TOperation;

// Frees a component the way its owner would: destroy handlers first, then the components it
// owns, then the object.
struct ComponentDeleter {
  void operator()(TComponent* component) const;
};
template <class T>
using Unowned = std::unique_ptr<T, ComponentDeleter>;

// What a component shows of itself in the text rendering of its form (ui/render.h).
struct TextView {
  std::string caption;               // quoted after the class name when not empty
  std::optional<std::string> value;  // written as = "value"
  std::vector<std::string> flags;    // written in brackets: disabled, hidden, focused, ...
  std::vector<std::string> lines;    // further lines below the component (grid rows)
  // Set by the caller before Describe: the columns a grid writes, by name, field or caption,
  // in this order; empty for every column it shows.
  std::vector<std::string> columns;
};

class TComponent : public TObject {
 public:
  // Records the owner; the factory (Create) then hands the component to it.
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  // A name is empty or an identifier (a letter or '_', then letters, digits, '_'), unique
  // among the owner's components without regard to case (ASCII letters, SameText). Throws
  // EComponentError otherwise; forms and data modules instead take the first free name with the suffix "_1",
  // "_2", ...
  void SetName(std::string_view name);

  // The owned components in creation order. Components throws EListError for an index
  // out of range.
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  std::vector<TComponent*> ComponentList() const;
  // Position in the owner's list; -1 for an unowned component.
  int ComponentIndex() const;
  // The owned component of that name (compared without regard to case), or null.
  TComponent* FindComponent(std::string_view name) const;

  // Frees the component now (and what it owns). Only for owned components: an unowned one is
  // freed by resetting its Unowned pointer. The caller must not use it afterwards.
  void Free();

  int Tag = 0;

  // Asks to be told (Notification with opRemove) when component is freed; mutual, so either
  // side's end clears the link.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // True from the start of the component's freeing.
  bool Destroying() const { return destroying_; }

  // Sets a text property by its name ("Caption", "Hint", ...), as the translation components
  // do; false when the component has no such property.
  virtual bool SetTextProperty(std::string_view property, const std::string& value);
  // Fills what the text rendering shows of the component.
  virtual void Describe(TextView& view) const;

  // Implementation seam of the factories (Create, CreateUnowned); not for other callers.
  struct Factory;

 protected:
  // A component this one registered with FreeNotification is being freed. Implementations
  // only clear their references; they must not call the freed component.
  virtual void Notification(TComponent* component, TOperation operation);
  // Runs once the object is whole and held by its owner.
  virtual void AfterConstruction() {}
  // Runs before any destructor, while the whole object still exists. Must not throw.
  virtual void BeforeDestruction() {}
  // Forms and data modules rename themselves on a name clash instead of failing.
  virtual bool RenamesOnClash() const { return false; }
  // Frees the owned components, the last created first. Owners whose destructor needs more
  // than the component base (the application) call it first thing.
  void DestroyComponents();

 private:
  friend struct ComponentDeleter;
  using Holder = std::unique_ptr<TComponent, ComponentDeleter>;

  void InsertComponent(Holder component);
  Holder RemoveComponent(TComponent* component);
  bool NameTaken(std::string_view name) const;
  std::string UniqueName(std::string_view name) const;

  TComponent* owner_;
  std::string name_;
  std::vector<Holder> components_;
  std::vector<TComponent*> free_notifies_;
  bool destroying_ = false;
};

struct TComponent::Factory {
  static void Insert(TComponent* owner, Holder component) { owner->InsertComponent(std::move(component)); }
  static void Construct(TComponent* component) { component->AfterConstruction(); }
};

// Makes a T owned by owner (which must not be null) and returns it; the owner frees it. T's
// constructor takes the owner. A failure of the constructor propagates and leaves nothing
// behind; a failure of a form's or data module's creation handler goes to the application's
// exception handling instead (ui/form.h).
template <class T>
T* Create(TComponent* owner, std::string_view name = {}) {
  static_assert(std::is_base_of_v<TComponent, T>);
  if (owner == nullptr) throw std::invalid_argument("Create needs an owner; use CreateUnowned");
  std::unique_ptr<TComponent, ComponentDeleter> holder(new T(owner));
  T* component = static_cast<T*>(holder.get());
  if (!name.empty()) component->SetName(name);
  TComponent::Factory::Insert(owner, std::move(holder));
  TComponent::Factory::Construct(component);
  return component;
}

// Makes a T without owner; the returned pointer frees it.
template <class T>
Unowned<T> CreateUnowned() {
  static_assert(std::is_base_of_v<TComponent, T>);
  Unowned<T> component(new T(static_cast<TComponent*>(nullptr)));
  TComponent::Factory::Construct(component.get());
  return component;
}

// Sets the field named property (compared without regard to case) among fields to value;
// false when none is named so. The text-property setters of components use it.
bool SetTextField(std::string_view property, const std::string& value,
                  std::initializer_list<std::pair<std::string_view, std::string*>> fields);

}  // namespace orv::rtl
