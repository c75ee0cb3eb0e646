#pragma once
// What the SOAP runtime knows of a program's types: static descriptors (TypeInfo and its
// kinds) that code, hand-written or generated, declares once as constant tables, the base
// class of every data object (TRemotable), the decimal and date-time holders, and the typed
// references (ValueRef) through which the runtime reads and writes a caller's storage.
//
// A descriptor says what a type is (a class with its fields in wire order, an enumeration
// with its values, an array with its element type, a simple type); where it lives on the wire
// (namespace, XML name) is what the registries add (registry.h).
//
// Storage each kind of type uses, in a field, a parameter or an array element:
//   String, Xml     std::string (UTF-8; Xml holds markup that is written and read as is)
//   Boolean         bool
//   Byte, Short     std::uint8_t, std::int16_t
//   Int, Long       std::int32_t, std::int64_t
//   Double          double
//   Decimal         std::unique_ptr<TXSDecimal>
//   DateTime        std::unique_ptr<TXSDateTime>
//   Base64          std::vector<std::uint8_t>
//   AnyType         rtl::Variant
//   Enum            any C++ enumeration whose values are the ordinals of the descriptor's values
//   Class           std::unique_ptr<C> for a class C derived from TRemotable
//   Array           std::vector<E> with E the storage of the element type
// An object owns what its fields hold (the unique_ptr members and the vectors of them).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

namespace orv::soap {

// Element flags of a field or parameter, as bits.
inline constexpr std::uint32_t kOptional = 1;      // may be left out (minOccurs 0)
inline constexpr std::uint32_t kUnbounded = 2;     // an array whose items repeat in place, unwrapped
inline constexpr std::uint32_t kNillable = 4;      // may be sent as a nil element
inline constexpr std::uint32_t kUnqualified = 8;   // written without namespace
inline constexpr std::uint32_t kAttribute = 16;    // not supported: rejected when written or read
inline constexpr std::uint32_t kText = 32;         // not supported: rejected when written or read
inline constexpr std::uint32_t kAny = 64;          // not supported: rejected when written or read
inline constexpr std::uint32_t kReference = 128;   // an element referenced from another schema
inline constexpr std::uint32_t kQualified = 256;   // written in its namespace (the default in
                                                   // document style)

enum class TypeKind : std::uint8_t {
  String, Boolean, Byte, Short, Int, Long, Double, Decimal, DateTime, Base64, AnyType, Xml,
  Enum, Array, Class,
};

// Every descriptor starts with this. A built-in type is one of XML Schema's (namespace
// kXsdNamespace, name its XML name) and needs no registration; any other descriptor is the
// program's own type, `name` its program name, and gets its namespace and XML name from the
// remotable-type registry. A simple type of the program's own (a named text type, say) is a
// TypeInfo of a simple kind that is not built in.
struct TypeInfo {
  TypeKind kind;
  std::string_view name;
  bool builtin = false;
};

inline constexpr std::string_view kXsdNamespace = "http://www.w3.org/2001/XMLSchema";

inline constexpr TypeInfo xsString{TypeKind::String, "string", true};
inline constexpr TypeInfo xsBoolean{TypeKind::Boolean, "boolean", true};
inline constexpr TypeInfo xsUnsignedByte{TypeKind::Byte, "unsignedByte", true};
inline constexpr TypeInfo xsShort{TypeKind::Short, "short", true};
inline constexpr TypeInfo xsInt{TypeKind::Int, "int", true};
inline constexpr TypeInfo xsLong{TypeKind::Long, "long", true};
inline constexpr TypeInfo xsDouble{TypeKind::Double, "double", true};
inline constexpr TypeInfo xsDecimal{TypeKind::Decimal, "decimal", true};
inline constexpr TypeInfo xsDateTime{TypeKind::DateTime, "dateTime", true};
inline constexpr TypeInfo xsBase64Binary{TypeKind::Base64, "base64Binary", true};
inline constexpr TypeInfo xsAnyType{TypeKind::AnyType, "anyType", true};

// An enumeration: its values' wire texts, the first one ordinal 0.
struct EnumInfo : TypeInfo {
  std::span<const std::string_view> values;
  constexpr EnumInfo(std::string_view type_name, std::span<const std::string_view> value_names)
      : TypeInfo{TypeKind::Enum, type_name}, values(value_names) {}
};

// An array type: a list of elements of one type.
struct ArrayInfo : TypeInfo {
  const TypeInfo* element;
  constexpr ArrayInfo(std::string_view type_name, const TypeInfo& element_type)
      : TypeInfo{TypeKind::Array, type_name}, element(&element_type) {}
};

class TRemotable;
struct ValueRef;
struct ClassInfo;

// A field of a class, in wire order. `name` is the property's name, which is the element's
// name unless the registry gives it an external one. `presence` reaches the field's presence
// flag; a field with the kOptional bit is written only when its flag is set, and reading a
// field sets it. Build entries with Field<>() below.
struct FieldInfo {
  std::string_view name;
  const TypeInfo* type;
  std::uint32_t flags;
  ValueRef (*slot)(TRemotable&);
  bool* (*presence)(TRemotable&);  // null: the field has no presence flag and is always written
};

// A class: its fields (after those of its base), and how to make an empty object of it.
// An element subclass that adds nothing has an empty field list and its data class as base.
struct ClassInfo : TypeInfo {
  const ClassInfo* base;
  std::span<const FieldInfo> fields;
  std::unique_ptr<TRemotable> (*create)();
  constexpr ClassInfo(std::string_view class_name, const ClassInfo* base_class,
                      std::span<const FieldInfo> class_fields, std::unique_ptr<TRemotable> (*creator)())
      : TypeInfo{TypeKind::Class, class_name}, base(base_class), fields(class_fields), create(creator) {}
};

// The base class of every data object that travels in a SOAP message. A derived class
// returns its own descriptor; objects are not copied.
class TRemotable {
 public:
  TRemotable() = default;
  virtual ~TRemotable() = default;
  TRemotable(const TRemotable&) = delete;
  TRemotable& operator=(const TRemotable&) = delete;
  virtual const ClassInfo& GetClassInfo() const = 0;
};

// An xsd:decimal, held as its text (sign, digits, optional fraction), so that no digit is
// lost to floating point. Locale-independent.
class TXSDecimal {
 public:
  TXSDecimal() = default;  // 0
  // Throws rtl::EConvertError when the text is no decimal ("12", "-0.50", ".5", "+3.").
  explicit TXSDecimal(std::string_view text);
  // The shortest text that reads back as the same double. Throws rtl::EConvertError for
  // infinity and NaN.
  static TXSDecimal FromDouble(double value);
  const std::string& Text() const { return text_; }
  double AsDouble() const;
  friend bool operator==(const TXSDecimal&, const TXSDecimal&) = default;

 private:
  std::string text_ = "0";
};

// An xsd:dateTime: date, time to the millisecond, and the zone offset when the text had one.
class TXSDateTime {
 public:
  TXSDateTime() = default;  // 0001-01-01T00:00:00
  // "YYYY-MM-DDThh:mm:ss[.f...][Z|+hh:mm|-hh:mm]"; digits past the millisecond are dropped.
  // Throws rtl::EConvertError for any other text or a date or time that does not exist.
  static TXSDateTime Parse(std::string_view text);
  // The moment as the system counts it, without zone.
  static TXSDateTime FromDateTime(rtl::TDateTime value);
  // The moment as written, its zone left aside.
  rtl::TDateTime AsDateTime() const;
  // The moment in UTC: as written less the offset; as written when there is no offset.
  rtl::TDateTime AsUTCDateTime() const;
  // The text: milliseconds only when not 0, "Z" for a zero offset.
  std::string Text() const;
  std::optional<int> OffsetMinutes() const { return offset_minutes_; }
  void SetOffsetMinutes(std::optional<int> minutes) { offset_minutes_ = minutes; }
  friend bool operator==(const TXSDateTime&, const TXSDateTime&) = default;

 private:
  int year_ = 1, month_ = 1, day_ = 1, hour_ = 0, minute_ = 0, second_ = 0, millisecond_ = 0;
  std::optional<int> offset_minutes_;
};

// Typed references to storage, one alternative per storage kind (table above).
struct EnumRef {
  void* p;
  std::int32_t (*get)(const void*);
  void (*set)(void*, std::int32_t);
};

struct ObjectRef {
  void* p;
  TRemotable* (*get)(const void*);
  // Puts a new empty object of the slot's class in the slot (freeing what it held) and
  // returns it.
  TRemotable* (*create)(void*);
  void (*clear)(void*);
};

struct ArrayRef {
  void* p;
  std::size_t (*size)(const void*);
  void (*clear)(void*);
  ValueRef (*at)(void*, std::size_t);
  ValueRef (*append)(void*);  // a new default element at the end
};

struct ValueRef {
  std::variant<std::monostate, std::string*, bool*, std::uint8_t*, std::int16_t*, std::int32_t*,
               std::int64_t*, double*, std::unique_ptr<TXSDecimal>*, std::unique_ptr<TXSDateTime>*,
               std::vector<std::uint8_t>*, rtl::Variant*, EnumRef, ObjectRef, ArrayRef>
      v;
  bool empty() const { return std::holds_alternative<std::monostate>(v); }
};

// Ref(x): the reference to a caller's storage x, for a parameter, a result or a field slot.
inline ValueRef Ref(std::string& x) { return {&x}; }
inline ValueRef Ref(bool& x) { return {&x}; }
inline ValueRef Ref(std::uint8_t& x) { return {&x}; }
inline ValueRef Ref(std::int16_t& x) { return {&x}; }
inline ValueRef Ref(std::int32_t& x) { return {&x}; }
inline ValueRef Ref(std::int64_t& x) { return {&x}; }
inline ValueRef Ref(double& x) { return {&x}; }
inline ValueRef Ref(std::unique_ptr<TXSDecimal>& x) { return {&x}; }
inline ValueRef Ref(std::unique_ptr<TXSDateTime>& x) { return {&x}; }
inline ValueRef Ref(std::vector<std::uint8_t>& x) { return {&x}; }
inline ValueRef Ref(rtl::Variant& x) { return {&x}; }

// The references to enumerations, objects and arrays come from class templates of static
// functions and are built in place (emplace): GCC instantiates those far faster than lambdas
// in a braced initialiser of the variant, which counts when a contract has hundreds of types.
namespace detail {
template <typename T>
ValueRef Holding(const T& ref) {
  ValueRef r;
  r.v.template emplace<T>(ref);
  return r;
}

template <typename E>
struct EnumSlot {
  static std::int32_t Get(const void* p) { return static_cast<std::int32_t>(*static_cast<const E*>(p)); }
  static void Set(void* p, std::int32_t v) { *static_cast<E*>(p) = static_cast<E>(v); }
};

template <typename C>
struct ObjectSlot {
  using Slot = std::unique_ptr<C>;
  static TRemotable* Get(const void* p) { return static_cast<const Slot*>(p)->get(); }
  static TRemotable* Make(void* p) {
    auto& slot = *static_cast<Slot*>(p);
    slot.reset(new C());  // not make_unique: see Create
    return slot.get();
  }
  static void Clear(void* p) { static_cast<Slot*>(p)->reset(); }
};

template <typename E>
struct ArraySlot;
}  // namespace detail

template <typename E>
  requires std::is_enum_v<E>
ValueRef Ref(E& x) {
  return detail::Holding(EnumRef{&x, &detail::EnumSlot<E>::Get, &detail::EnumSlot<E>::Set});
}

template <typename C>
  requires std::derived_from<C, TRemotable>
ValueRef Ref(std::unique_ptr<C>& x) {
  using Ops = detail::ObjectSlot<C>;
  return detail::Holding(ObjectRef{&x, &Ops::Get, &Ops::Make, &Ops::Clear});
}

template <typename E>
  requires(!std::is_same_v<E, std::uint8_t>)
ValueRef Ref(std::vector<E>& x) {
  using Ops = detail::ArraySlot<E>;
  return detail::Holding(ArrayRef{&x, &Ops::Size, &Ops::Clear, &Ops::At, &Ops::Append});
}

namespace detail {
template <typename E>
struct ArraySlot {
  using Vec = std::vector<E>;
  static std::size_t Size(const void* p) { return static_cast<const Vec*>(p)->size(); }
  static void Clear(void* p) { static_cast<Vec*>(p)->clear(); }
  static ValueRef At(void* p, std::size_t i) { return Ref((*static_cast<Vec*>(p))[i]); }
  static ValueRef Append(void* p) { return Ref(static_cast<Vec*>(p)->emplace_back()); }
};
}  // namespace detail

// An input argument: the runtime only reads through it.
template <typename T>
ValueRef In(const T& x) {
  return Ref(const_cast<T&>(x));
}

namespace detail {
template <typename>
struct MemberOf;
template <typename C, typename T>
struct MemberOf<T C::*> {
  using Class = C;
};

template <auto Member>
ValueRef Slot(TRemotable& object) {
  using C = typename MemberOf<decltype(Member)>::Class;
  return Ref(static_cast<C&>(object).*Member);
}

template <auto Flag>
bool* Presence(TRemotable& object) {
  using C = typename MemberOf<decltype(Flag)>::Class;
  return &(static_cast<C&>(object).*Flag);
}
}  // namespace detail

// A field entry from the data member that stores it and, for an optional field, the bool
// member that is its presence flag:
//   soap::Field<&CepStruct::Fcep>("cep", soap::xsString, 0)
//   soap::Field<&Carga2::FChave, &Carga2::FChave_Specified>("Chave", soap::xsString,
//                                                           soap::kOptional | soap::kNillable)
template <auto Member, auto Flag = nullptr>
constexpr FieldInfo Field(std::string_view name, const TypeInfo& type, std::uint32_t flags) {
  if constexpr (std::is_same_v<decltype(Flag), std::nullptr_t>)
    return FieldInfo{name, &type, flags, &detail::Slot<Member>, nullptr};
  else
    return FieldInfo{name, &type, flags, &detail::Slot<Member>, &detail::Presence<Flag>};
}

// The `create` entry of a class descriptor. The same object as std::make_unique<C>() makes;
// written with new because GCC takes some 50 ms per class to instantiate make_unique and the
// conversion of its unique_ptr<C>, which adds up in a contract of hundreds of classes.
template <typename C>
std::unique_ptr<TRemotable> Create() {
  return std::unique_ptr<TRemotable>(new C());
}

}  // namespace orv::soap
