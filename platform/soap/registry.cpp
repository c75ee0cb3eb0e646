/*
 * Keeps two mutex-guarded catalogues, one of remotable types and their properties, one of
 * invokable interfaces with their methods and parameters. Type and interface entries are found
 * through the address of their description, so a description must outlive its registry and an
 * equal copy counts as something else. Registering the same thing again overwrites its entry in
 * place, which keeps its index valid. Option texts are parsed at registration and a parse failure
 * is stored in the entry instead of thrown. Lookups return null or an empty string for what is
 * unknown; RemotableTypeRegistry::Get throws instead.
 */
#include "platform/soap/registry.h"

#include <cctype>

#include "platform/soap/errors.h"

namespace orv::soap {

// Names are compared exactly, case included. The first match wins, so methods sharing a name
// cannot be told apart here.
const MethodInfo* InterfaceInfo::FindMethod(std::string_view method) const {
  for (const MethodInfo& m : methods)
    if (m.name == method) return &m;
  return nullptr;
}

// ---- Option texts ----

OptionText OptionText::Parse(std::string_view text) {
  // Grammar: an optional bracketed list of key="value" pairs separated by commas, with blanks
  // allowed between the parts. Only the space character counts as a blank; a tab or line break is
  // an error. Errors are reported through the error member, not by an exception.
  OptionText result;
  auto fail = [&](std::string why) {
    // Pairs read before the error are dropped, so a text that fails halfway yields no options at
    // all.
    result.entries.clear();
    result.error = "invalid option text '" + std::string(text) + "': " + why;
    return result;
  };
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip_blanks();
  if (i == text.size()) return result;  // no options
  if (text[i] != '[') return fail("it does not start with '['");
  ++i;
  skip_blanks();
  // Empty brackets are accepted and give no entries.
  if (i < text.size() && text[i] == ']') {
    ++i;
  } else {
    for (;;) {
      skip_blanks();
      // A key is a run of letters, digits and underscores. The cast to unsigned char is needed
      // because std::isalnum is undefined for negative values, which plain char can hold for
      // non-ASCII bytes.
      std::size_t key_start = i;
      while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
      if (i == key_start) return fail("a key is missing");
      std::string key(text.substr(key_start, i - key_start));
      skip_blanks();
      if (i >= text.size() || text[i] != '=') return fail("'=' is missing after " + key);
      ++i;
      skip_blanks();
      if (i >= text.size() || text[i] != '"') return fail("the value of " + key + " is not in double quotes");
      // There is no escape for a quote: the value ends at the next one. Commas, brackets and
      // blanks inside the quotes are plain text.
      std::size_t value_end = text.find('"', i + 1);
      if (value_end == std::string_view::npos) return fail("the value of " + key + " has no closing quote");
      // For [ReturnName="out"] the opening quote is at 12 and the closing one at 16, so the value
      // is the 16 - 12 - 1 = 3 characters from 13. An empty value is kept as an entry.
      result.entries.emplace_back(std::move(key), std::string(text.substr(i + 1, value_end - i - 1)));
      i = value_end + 1;
      skip_blanks();
      if (i < text.size() && text[i] == ',') {
        ++i;
        // After a comma the loop demands another key, so a trailing comma before the closing
        // bracket ends in "a key is missing".
        continue;
      }
      if (i < text.size() && text[i] == ']') {
        ++i;
        break;
      }
      return fail("',' or ']' expected");
    }
  }
  skip_blanks();
  if (i != text.size()) return fail("text follows the closing ']'");
  return result;
}

// With a repeated key the first entry wins. An absent key and a key with an empty value both give
// an empty string.
std::string OptionText::Get(std::string_view key) const {
  for (const auto& [k, v] : entries)
    if (k == key) return v;
  return {};
}

// ---- Remotable-type registry ----

namespace {

// Adds an entry or replaces the one of the same type, keeping both indexes in step with the deque.
// The callers hold the registry's mutex. Entries are never removed here and a deque's push_back
// leaves existing elements where they are, so indexes and pointers handed out earlier stay valid.
void Store(std::deque<TypeRegistration>& types, std::unordered_map<const TypeInfo*, std::size_t>& by_type,
           std::multimap<std::pair<std::string, std::string>, std::size_t>& by_xml_name, TypeRegistration entry) {
  if (auto it = by_type.find(entry.type); it != by_type.end()) {
    TypeRegistration& old = types[it->second];
    // The old XML name must leave the index before the entry is overwritten, since the key is
    // computed from the old contents. Several types may share one XML name, so only the pair that
    // carries this entry's index is erased.
    for (auto x = by_xml_name.lower_bound({old.ns, old.XmlName()}); x != by_xml_name.end(); ++x) {
      if (x->first != std::pair(old.ns, old.XmlName())) break;
      if (x->second == it->second) {
        by_xml_name.erase(x);
        break;
      }
    }
    old = std::move(entry);
    by_xml_name.emplace(std::pair(old.ns, old.XmlName()), it->second);
    return;
  }
  std::size_t index = types.size();
  // Both index insertions read from the entry, so they come before it is moved into the deque.
  by_type.emplace(entry.type, index);
  by_xml_name.emplace(std::pair(entry.ns, entry.XmlName()), index);
  types.push_back(std::move(entry));
}

}  // namespace

void RemotableTypeRegistry::RegisterXSClass(const ClassInfo& cls, std::string_view ns, std::string_view name,
                                            std::string_view external_name, bool scalar, MultiRef multiref) {
  TypeRegistration entry{&cls,
                         std::string(ns),
                         std::string(name.empty() ? cls.name : name),
                         std::string(external_name),
                         scalar,
                         multiref};
  // An external name equal to the name is stored as none, so both ways of registering give the
  // same entry.
  if (entry.external_name == entry.name) entry.external_name.clear();
  std::lock_guard lock(mutex_);
  Store(types_, by_type_, by_xml_name_, std::move(entry));
}

void RemotableTypeRegistry::RegisterXSInfo(const TypeInfo& type, std::string_view ns, std::string_view name,
                                           std::string_view external_name) {
  if (type.builtin) return;  // XML Schema's own types live in its namespace under their names
  TypeRegistration entry{&type, std::string(ns), std::string(name.empty() ? type.name : name),
                         std::string(external_name), false, MultiRef::Default};
  if (entry.external_name == entry.name) entry.external_name.clear();
  std::lock_guard lock(mutex_);
  Store(types_, by_type_, by_xml_name_, std::move(entry));
}

void RemotableTypeRegistry::RegisterExternalPropName(const TypeInfo& cls, std::string_view property,
                                                     std::string_view text) {
  PropRegistration entry;
  entry.type = &cls;
  entry.property = property;
  entry.text = text;
  // The trimmed view only decides which form the text has: with a bracket as first non-blank
  // character it is an option list, otherwise the whole text, leading blanks included, is the
  // external name.
  std::string_view trimmed = text;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  if (!trimmed.empty() && trimmed.front() == '[') {
    OptionText options = OptionText::Parse(text);
    // A malformed option text is still registered, with empty names; the error waits here until
    // Validate reports it.
    entry.error = options.error;
    entry.array_item_name = options.Get("ArrayItemName");
    entry.external_name = options.Get("ExternalName");
  } else {
    entry.external_name = std::string(text);
  }
  std::lock_guard lock(mutex_);
  // The pair copies the property name, so the key stays usable after the entry has been moved.
  auto key = std::pair(&cls, entry.property);
  if (auto it = by_prop_.find(key); it != by_prop_.end()) {
    props_[it->second] = std::move(entry);
    return;
  }
  by_prop_.emplace(std::move(key), props_.size());
  props_.push_back(std::move(entry));
}

const TypeRegistration* RemotableTypeRegistry::Find(const TypeInfo& type) const {
  std::lock_guard lock(mutex_);
  auto it = by_type_.find(&type);
  return it == by_type_.end() ? nullptr : &types_[it->second];
}

// For callers that cannot go on without the registration; use Find where a missing type is
// acceptable.
const TypeRegistration& RemotableTypeRegistry::Get(const TypeInfo& type) const {
  if (const TypeRegistration* r = Find(type)) return *r;
  throw ESOAPError("Remotable Type " + std::string(type.name) + " not registered");
}

const TypeInfo* RemotableTypeRegistry::FindByXmlName(std::string_view ns, std::string_view xml_name) const {
  std::lock_guard lock(mutex_);
  auto range = by_xml_name_.equal_range({std::string(ns), std::string(xml_name)});
  if (range.first == range.second) return nullptr;
  std::size_t first = range.first->second;
  // When types share an XML name, the one registered first wins, which is the lowest index. The
  // map's order will not do: if types 0 and 1 share a name and type 0 is registered again, its
  // pair is reinserted behind that of type 1, yet the minimum still picks 0.
  for (auto it = range.first; it != range.second; ++it) first = std::min(first, it->second);
  return types_[first].type;
}

const PropRegistration* RemotableTypeRegistry::FindProp(const TypeInfo& cls, std::string_view property) const {
  std::lock_guard lock(mutex_);
  auto it = by_prop_.find({&cls, std::string(property)});
  return it == by_prop_.end() ? nullptr : &props_[it->second];
}

// A snapshot of pointers into the registry: types added later are missing from it, while a
// repeated registration shows through the pointers already handed out.
std::vector<const TypeRegistration*> RemotableTypeRegistry::Types() const {
  std::lock_guard lock(mutex_);
  std::vector<const TypeRegistration*> out;
  for (const TypeRegistration& t : types_) out.push_back(&t);
  return out;
}

std::vector<const PropRegistration*> RemotableTypeRegistry::Props() const {
  std::lock_guard lock(mutex_);
  std::vector<const PropRegistration*> out;
  for (const PropRegistration& p : props_) out.push_back(&p);
  return out;
}

namespace {

// Whether a reference can hold a value of the kind.
bool Fits(TypeKind kind, const ValueRef& ref) {
  // Only the kind of storage is compared, not which enumeration, class or element type lies behind
  // it. String and Xml share std::string.
  switch (kind) {
    case TypeKind::String:
    case TypeKind::Xml: return std::holds_alternative<std::string*>(ref.v);
    case TypeKind::Boolean: return std::holds_alternative<bool*>(ref.v);
    case TypeKind::Byte: return std::holds_alternative<std::uint8_t*>(ref.v);
    case TypeKind::Short: return std::holds_alternative<std::int16_t*>(ref.v);
    case TypeKind::Int: return std::holds_alternative<std::int32_t*>(ref.v);
    case TypeKind::Long: return std::holds_alternative<std::int64_t*>(ref.v);
    case TypeKind::Double: return std::holds_alternative<double*>(ref.v);
    case TypeKind::Decimal: return std::holds_alternative<std::unique_ptr<TXSDecimal>*>(ref.v);
    case TypeKind::DateTime: return std::holds_alternative<std::unique_ptr<TXSDateTime>*>(ref.v);
    case TypeKind::Base64: return std::holds_alternative<std::vector<std::uint8_t>*>(ref.v);
    case TypeKind::AnyType: return std::holds_alternative<rtl::Variant*>(ref.v);
    case TypeKind::Enum: return std::holds_alternative<EnumRef>(ref.v);
    case TypeKind::Class: return std::holds_alternative<ObjectRef>(ref.v);
    case TypeKind::Array: return std::holds_alternative<ArrayRef>(ref.v);
  }
  return false;
}

}  // namespace

std::vector<std::string> RemotableTypeRegistry::Validate() const {
  // Collects every problem found instead of stopping at the first. No lock is taken here because
  // Types, Find and FindProp each lock for themselves.
  std::vector<std::string> problems;
  auto need = [&](const TypeInfo& type, const std::string& where) {
    // Built-in types are exempt, as RegisterXSInfo never stores them.
    if (!type.builtin && !Find(type))
      problems.push_back(where + ": Remotable Type " + std::string(type.name) + " not registered");
  };
  for (const TypeRegistration* reg : Types()) {
    const TypeInfo& type = *reg->type;
    std::string what = std::string(type.name);
    if (type.kind == TypeKind::Array) {
      need(*static_cast<const ArrayInfo&>(type).element, what);
      continue;
    }
    if (type.kind != TypeKind::Class) continue;
    const auto& cls = static_cast<const ClassInfo&>(type);
    // Slots can only be examined on a live object, so one is created for each registered class and
    // dropped after its checks.
    std::unique_ptr<TRemotable> object = cls.create ? cls.create() : nullptr;
    if (!object) {
      problems.push_back(what + ": no way to create an object");
      continue;
    }
    // Compared by address: a derived class that does not override GetClassInfo would show up here.
    if (&object->GetClassInfo() != &cls) problems.push_back(what + ": its objects describe another class");
    // Walks from the class up through its bases. Inherited fields are reported under the name of
    // the registered class, not of the base that declares them.
    for (const ClassInfo* c = &cls; c; c = c->base) {
      for (const FieldInfo& f : c->fields) {
        std::string where = what + "." + std::string(f.name);
        ValueRef slot = f.slot(*object);
        if (!Fits(f.type->kind, slot)) problems.push_back(where + ": storage does not fit " + std::string(f.type->name));
        if (f.type->kind == TypeKind::Array) {
          const TypeInfo& element = *static_cast<const ArrayInfo*>(f.type)->element;
          // Null when the storage is no array, which the check above has already reported.
          // Otherwise one item is appended to obtain a reference to element storage, and the array
          // is emptied again afterwards.
          if (const auto* array = std::get_if<ArrayRef>(&slot.v)) {
            ValueRef item = array->append(array->p);
            if (!Fits(element.kind, item))
              problems.push_back(where + ": element storage does not fit " + std::string(element.name));
            array->clear(array->p);
          }
          need(element, where);
        }
        if ((f.flags & kOptional) && !f.presence) problems.push_back(where + ": optional without presence flag");
        if (f.flags & (kAttribute | kText | kAny)) problems.push_back(where + ": attribute, text and any fields are not supported");
        need(*f.type, where);
        // Looked up with the declaring class, so options for an inherited property count only when
        // registered for the base that declares it.
        if (const PropRegistration* p = FindProp(*c, f.name); p && !p->error.empty())
          problems.push_back(where + ": " + p->error);
      }
    }
  }
  return problems;
}

// ---- Invocation registry ----

const MethodRegistration* InterfaceRegistration::FindMethod(std::string_view method) const {
  for (const MethodRegistration& m : methods)
    if (m.method == method) return &m;
  return nullptr;
}

const ParamRegistration* InterfaceRegistration::FindParam(std::string_view method, std::string_view param) const {
  for (const ParamRegistration& p : params)
    if (p.method == method && p.param == param) return &p;
  return nullptr;
}

std::string InterfaceRegistration::SoapActionFor(std::string_view method_xml_name) const {
  // No registered action and an action registered as empty text both give an empty string;
  // has_soap_action tells them apart.
  if (!has_soap_action) return {};
  static constexpr std::string_view kPlaceholder = "%operationName%";
  std::string action = soap_action;
  // The search resumes behind the inserted name, so a name containing the placeholder cannot make
  // the loop endless. With "urn:svc#%operationName%" and GetRate, the placeholder at 8 is replaced
  // by 7 characters and the search goes on at 15.
  for (std::size_t at = action.find(kPlaceholder); at != std::string::npos;
       at = action.find(kPlaceholder, at + method_xml_name.size()))
    action.replace(at, kPlaceholder.size(), method_xml_name);
  return action;
}

// Finds the interface's record or creates an empty one; the caller must hold the mutex. Because
// each Register method goes through here, actions, options, methods and parameters may be
// registered before the interface itself.
InterfaceRegistration& InvokableRegistry::Entry(const InterfaceInfo& iface) {
  if (auto it = by_info_.find(&iface); it != by_info_.end()) return interfaces_[it->second];
  by_info_.emplace(&iface, interfaces_.size());
  InterfaceRegistration& entry = interfaces_.emplace_back();
  entry.info = &iface;
  return entry;
}

void InvokableRegistry::RegisterInterface(const InterfaceInfo& iface, std::string_view ns, std::string_view encoding,
                                          std::string_view documentation, std::string_view external_name) {
  std::lock_guard lock(mutex_);
  InterfaceRegistration& entry = Entry(iface);
  // Set only here. A record created by another Register method is also returned by Find, so a
  // non-null result alone does not prove that the interface was registered.
  entry.registered = true;
  entry.ns = ns;
  entry.encoding = encoding;
  entry.documentation = documentation;
  entry.external_name = external_name;
}

void InvokableRegistry::RegisterDefaultSOAPAction(const InterfaceInfo& iface, std::string_view action) {
  std::lock_guard lock(mutex_);
  InterfaceRegistration& entry = Entry(iface);
  entry.has_soap_action = true;
  entry.soap_action = action;
}

void InvokableRegistry::RegisterInvokeOptions(const InterfaceInfo& iface, unsigned options) {
  std::lock_guard lock(mutex_);
  Entry(iface).invoke_options = options;
}

void InvokableRegistry::RegisterMethodInfo(const InterfaceInfo& iface, std::string_view method,
                                           std::string_view external_name, std::string_view options,
                                           std::uint32_t flags) {
  // Parsed before the lock is taken, since parsing touches no shared state.
  OptionText parsed = OptionText::Parse(options);
  MethodRegistration entry{std::string(method), std::string(external_name), std::string(options),
                           parsed.Get("ReturnName"), parsed.error, flags};
  std::lock_guard lock(mutex_);
  InterfaceRegistration& reg = Entry(iface);
  for (MethodRegistration& m : reg.methods)
    if (m.method == method) {
      // Registering a method again replaces its whole record; nothing from the earlier call is
      // merged in.
      m = std::move(entry);
      return;
    }
  reg.methods.push_back(std::move(entry));
}

void InvokableRegistry::RegisterParamInfo(const InterfaceInfo& iface, std::string_view method, std::string_view param,
                                          std::string_view external_name, std::string_view options,
                                          std::uint32_t flags) {
  OptionText parsed = OptionText::Parse(options);
  ParamRegistration entry{std::string(method),       std::string(param),
                          std::string(external_name), std::string(options),
                          parsed.Get("Namespace"),    parsed.Get("ArrayItemName"),
                          parsed.error,               flags};
  std::lock_guard lock(mutex_);
  InterfaceRegistration& reg = Entry(iface);
  // A parameter is identified by method and parameter name together, so equal parameter names in
  // different methods keep separate records.
  for (ParamRegistration& p : reg.params)
    if (p.method == method && p.param == param) {
      p = std::move(entry);
      return;
    }
  reg.params.push_back(std::move(entry));
}

const InterfaceRegistration* InvokableRegistry::Find(const InterfaceInfo& iface) const {
  std::lock_guard lock(mutex_);
  auto it = by_info_.find(&iface);
  return it == by_info_.end() ? nullptr : &interfaces_[it->second];
}

const InterfaceRegistration* InvokableRegistry::FindByName(std::string_view name) const {
  std::lock_guard lock(mutex_);
  // A linear search by the description's name. If two interfaces share a name, the one whose
  // record was created first is returned.
  for (const InterfaceRegistration& r : interfaces_)
    if (r.info->name == name) return &r;
  return nullptr;
}

std::vector<const InterfaceRegistration*> InvokableRegistry::Interfaces() const {
  std::lock_guard lock(mutex_);
  std::vector<const InterfaceRegistration*> out;
  for (const InterfaceRegistration& r : interfaces_) out.push_back(&r);
  return out;
}

InvokableRegistry& InvRegistry() {
  // A function-local static is built on first use, so registrations running in static initializers
  // of other source files find it ready whatever their order.
  static InvokableRegistry registry;
  return registry;
}

RemotableTypeRegistry& RemClassRegistry() {
  static RemotableTypeRegistry registry;
  return registry;
}

}  // namespace orv::soap
