#pragma once
// The two registries of the SOAP runtime, one of each per library build, filled when the
// library loads and read by every call afterwards:
//   - the invocation registry: invokable interfaces (InterfaceInfo) with their namespace,
//     encoding, default SOAPAction, invoke options, and per method and parameter the extra
//     information (external names, option texts, flags);
//   - the remotable-type registry: the namespace and XML name of every class, enumeration,
//     array and named simple type (the descriptors of types.h), and external property names.
//
// Registration never throws (it runs at load, where an exception would end the host): a
// malformed option text is kept and reported as ESOAPError by the first call that needs it.
// Registering the same thing again replaces the earlier entry in place; registering it with
// the same values is a no-op. Once the library has loaded, the registries may be read from
// several threads; registering while other threads read is not supported.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/soap/types.h"

namespace orv::soap {

// ---- Descriptors of invokable interfaces (static tables, like those of types.h) ----

enum class ParamDir : std::uint8_t { In, Out, InOut };

struct ParamInfo {
  std::string_view name;
  const TypeInfo* type;
  ParamDir dir = ParamDir::In;
};

// A method; `result` null for one that returns nothing.
struct MethodInfo {
  std::string_view name;
  std::span<const ParamInfo> params;
  const TypeInfo* result = nullptr;
};

struct InterfaceInfo {
  std::string_view name;
  std::string_view guid;
  std::span<const MethodInfo> methods;

  const MethodInfo* FindMethod(std::string_view method) const;
};

// ---- Option texts: [Key="Value", Key2="Value2"] ----

struct OptionText {
  std::vector<std::pair<std::string, std::string>> entries;
  std::string error;  // why the text did not parse; empty when it did

  static OptionText Parse(std::string_view text);
  // The value of a key, or "" when the text has none.
  std::string Get(std::string_view key) const;
};

// ---- Remotable-type registry ----

enum class MultiRef { Default, Yes, No };

struct TypeRegistration {
  const TypeInfo* type = nullptr;
  std::string ns;
  std::string name;           // the registered name (the program's type name unless given)
  std::string external_name;  // the XML name when it differs from `name`
  bool scalar = false;
  MultiRef multiref = MultiRef::Default;

  // The name on the wire.
  const std::string& XmlName() const { return external_name.empty() ? name : external_name; }
};

struct PropRegistration {
  const TypeInfo* type = nullptr;  // the class whose property it is
  std::string property;
  std::string text;           // as registered: an external name, or an option text in brackets
  std::string external_name;  // the element's name when it differs from the property's
  std::string array_item_name;
  std::string error;  // a malformed option text
};

class RemotableTypeRegistry {
 public:
  // A class: its namespace, the registered name (default the class's name) and the XML name
  // where it differs.
  void RegisterXSClass(const ClassInfo& cls, std::string_view ns, std::string_view name = {},
                       std::string_view external_name = {}, bool scalar = false,
                       MultiRef multiref = MultiRef::Default);
  // An enumeration, an array or a named simple type, in the same way.
  void RegisterXSInfo(const TypeInfo& type, std::string_view ns, std::string_view name = {},
                      std::string_view external_name = {});
  // A property's element name, or the option text [ArrayItemName="X"] naming the item
  // elements of an array property.
  void RegisterExternalPropName(const TypeInfo& cls, std::string_view property, std::string_view text);

  // The registration of a type, or null. Built-in types have none.
  const TypeRegistration* Find(const TypeInfo& type) const;
  // The registration of a type; throws ESOAPError "Remotable Type <name> not registered".
  const TypeRegistration& Get(const TypeInfo& type) const;
  // The first type registered under this namespace and XML name, or null.
  const TypeInfo* FindByXmlName(std::string_view ns, std::string_view xml_name) const;
  // The external name registration of a property of a class, or null.
  const PropRegistration* FindProp(const TypeInfo& cls, std::string_view property) const;

  // Everything registered, in registration order.
  std::vector<const TypeRegistration*> Types() const;
  std::vector<const PropRegistration*> Props() const;

  // What keeps the registered types from being written or read, one line each: a field whose
  // storage does not fit its type, an optional field without presence flag, a type used by a
  // field or array that is not registered, a malformed option text. Empty when all is well.
  std::vector<std::string> Validate() const;

 private:
  mutable std::mutex mutex_;
  std::deque<TypeRegistration> types_;
  std::unordered_map<const TypeInfo*, std::size_t> by_type_;
  std::multimap<std::pair<std::string, std::string>, std::size_t> by_xml_name_;
  std::deque<PropRegistration> props_;
  std::map<std::pair<const TypeInfo*, std::string>, std::size_t> by_prop_;
};

// ---- Invocation registry ----

enum InvokeOption : unsigned {
  ioDefault = 0,   // RPC style, SOAP encoding
  ioDocument = 1,  // document style, literal
  ioLiteral = 2,   // RPC style, literal
};

struct MethodRegistration {
  std::string method;
  std::string external_name;
  std::string options;      // as registered
  std::string return_name;  // ReturnName of the option text
  std::string error;        // a malformed option text
  std::uint32_t flags = 0;
};

struct ParamRegistration {
  std::string method;
  std::string param;  // a parameter's name, or the method's return name for its result
  std::string external_name;
  std::string options;
  std::string ns;               // Namespace of the option text
  std::string array_item_name;  // ArrayItemName of the option text
  std::string error;
  std::uint32_t flags = 0;
};

struct InterfaceRegistration {
  const InterfaceInfo* info = nullptr;
  bool registered = false;  // RegisterInterface was called (the other calls may come first)
  std::string ns;
  std::string encoding;
  std::string documentation;
  std::string external_name;
  bool has_soap_action = false;
  std::string soap_action;  // the pattern, "%operationName%" standing for the method's name
  unsigned invoke_options = ioDefault;
  std::vector<MethodRegistration> methods;  // in registration order
  std::vector<ParamRegistration> params;    // in registration order

  const MethodRegistration* FindMethod(std::string_view method) const;
  const ParamRegistration* FindParam(std::string_view method, std::string_view param) const;
  // The SOAPAction of a call of the method: the pattern with the method's XML name in place
  // of "%operationName%", "" when the interface has none.
  std::string SoapActionFor(std::string_view method_xml_name) const;
};

class InvokableRegistry {
 public:
  void RegisterInterface(const InterfaceInfo& iface, std::string_view ns, std::string_view encoding = {},
                         std::string_view documentation = {}, std::string_view external_name = {});
  void RegisterDefaultSOAPAction(const InterfaceInfo& iface, std::string_view action);
  void RegisterInvokeOptions(const InterfaceInfo& iface, unsigned options);
  // Option text keys: ReturnName (the result's element name).
  void RegisterMethodInfo(const InterfaceInfo& iface, std::string_view method, std::string_view external_name,
                          std::string_view options, std::uint32_t flags = 0);
  // A parameter, or the result under the method's return name. Option text keys: Namespace
  // (of the content), ArrayItemName (of an array's items).
  void RegisterParamInfo(const InterfaceInfo& iface, std::string_view method, std::string_view param,
                         std::string_view external_name, std::string_view options, std::uint32_t flags = 0);

  // The registration of an interface, or null.
  const InterfaceRegistration* Find(const InterfaceInfo& iface) const;
  const InterfaceRegistration* FindByName(std::string_view name) const;
  // Every interface, in the order of its first registration call.
  std::vector<const InterfaceRegistration*> Interfaces() const;

 private:
  InterfaceRegistration& Entry(const InterfaceInfo& iface);

  mutable std::mutex mutex_;
  std::deque<InterfaceRegistration> interfaces_;
  std::unordered_map<const InterfaceInfo*, std::size_t> by_info_;
};

// The library's registries.
InvokableRegistry& InvRegistry();
RemotableTypeRegistry& RemClassRegistry();

}  // namespace orv::soap
