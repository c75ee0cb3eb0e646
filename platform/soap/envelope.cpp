#include "platform/soap/envelope.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/net/xml.h"
#include "platform/rtl/encoding.h"
#include "platform/soap/errors.h"
#include "platform/soap/xsd.h"

namespace orv::soap {

namespace {

// Deeper nesting is refused both ways: a reply cannot make the reader (or the objects it
// builds) recurse without bound.
constexpr int kMaxDepth = 64;

constexpr std::string_view kSoap12EnvelopeNamespace = "http://www.w3.org/2003/05/soap-envelope";

std::string_view LocalName(std::string_view qname) {
  std::size_t colon = qname.find(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

std::string_view PrefixOf(std::string_view qname) {
  std::size_t colon = qname.find(':');
  return colon == std::string_view::npos ? std::string_view{} : qname.substr(0, colon);
}

std::string Lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const char* KindName(TypeKind kind) {
  switch (kind) {
    case TypeKind::String: return "string";
    case TypeKind::Boolean: return "boolean";
    case TypeKind::Byte: return "unsignedByte";
    case TypeKind::Short: return "short";
    case TypeKind::Int: return "int";
    case TypeKind::Long: return "long";
    case TypeKind::Double: return "double";
    case TypeKind::Decimal: return "decimal";
    case TypeKind::DateTime: return "dateTime";
    case TypeKind::Base64: return "base64Binary";
    case TypeKind::AnyType: return "anyType";
    case TypeKind::Xml: return "XML";
    case TypeKind::Enum: return "enumeration";
    case TypeKind::Array: return "array";
    case TypeKind::Class: return "class";
  }
  return "?";
}

template <typename T>
T& Need(const ValueRef& ref, const TypeInfo& type, const std::string& where) {
  if (auto* p = std::get_if<T>(&const_cast<ValueRef&>(ref).v)) return *p;
  throw ESOAPError(where + ": the storage does not fit type " + std::string(type.name) + " (" +
                   KindName(type.kind) + ")");
}

template <typename T>
T& NeedPtr(const ValueRef& ref, const TypeInfo& type, const std::string& where) {
  return *Need<T*>(ref, type, where);
}

struct Style {
  bool literal = false;   // no SOAP encoding: no xsi:type, qualified fields
  bool document = false;  // parameters qualified in the interface's namespace
};

Style StyleOf(const InterfaceRegistration& reg) {
  Style style;
  style.document = (reg.invoke_options & ioDocument) != 0;
  style.literal = style.document || (reg.invoke_options & ioLiteral) != 0;
  return style;
}

const InterfaceRegistration& RegistrationOf(const InvokableRegistry& invocation, const InterfaceInfo& iface) {
  const InterfaceRegistration* reg = invocation.Find(iface);
  if (!reg || !reg->registered)
    throw ESOAPError("Interface " + std::string(iface.name) + " not registered");
  return *reg;
}

const MethodInfo& MethodOf(const InterfaceInfo& iface, std::string_view method, std::size_t args) {
  const MethodInfo* m = iface.FindMethod(method);
  if (!m) throw ESOAPError("Interface " + std::string(iface.name) + " has no method " + std::string(method));
  if (args != m->params.size())
    throw ESOAPError(std::string(iface.name) + "." + std::string(method) + " takes " +
                     std::to_string(m->params.size()) + " arguments, " + std::to_string(args) + " given");
  return *m;
}

std::string MethodXmlName(const InterfaceRegistration& reg, const MethodInfo& method) {
  const MethodRegistration* m = reg.FindMethod(method.name);
  if (m && !m->error.empty()) throw ESOAPError(std::string(method.name) + ": " + m->error);
  return m && !m->external_name.empty() ? m->external_name : std::string(method.name);
}

const ParamRegistration* ParamOf(const InterfaceRegistration& reg, std::string_view method, std::string_view param) {
  const ParamRegistration* p = reg.FindParam(method, param);
  if (p && !p->error.empty()) throw ESOAPError(std::string(method) + "." + std::string(param) + ": " + p->error);
  return p;
}

// The classes of an object from the root down to its own.
std::vector<const ClassInfo*> Chain(const ClassInfo& cls) {
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = &cls; c; c = c->base) chain.push_back(c);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// How the items of an array are named, from the property's or parameter's registration.
struct Items {
  std::string name;
  std::string ns;
  bool ns_given = false;
};

// One field of an object as it stands on the wire.
struct WireField {
  const ClassInfo* owner;
  const FieldInfo* field;
  std::string local;
  std::string ns;
  Items items;
};

class Description {
 public:
  Description(const RemotableTypeRegistry& types, Style style) : types_(types), style_(style) {}

  // The XML name of a type and its namespace.
  std::pair<std::string, std::string> XmlName(const TypeInfo& type) const {
    if (type.builtin) return {std::string(kXsdNamespace), std::string(type.name)};
    const TypeRegistration& reg = types_.Get(type);
    return {reg.ns, reg.XmlName()};
  }

  // The fields of an object's class in wire order, with their element names and namespaces.
  const std::vector<WireField>& Fields(const ClassInfo& cls) const {
    auto cached = fields_.find(&cls);
    if (cached != fields_.end()) return cached->second;
    types_.Get(cls);  // an object of an unregistered class never travels
    std::vector<WireField> out;
    for (const ClassInfo* c : Chain(cls)) {
      for (const FieldInfo& f : c->fields) {
        WireField w{c, &f, std::string(f.name), {}, {}};
        const PropRegistration* prop = types_.FindProp(*c, f.name);
        if (!prop && c != &cls) prop = types_.FindProp(cls, f.name);
        if (prop) {
          if (!prop->error.empty())
            throw ESOAPError(std::string(cls.name) + "." + std::string(f.name) + ": " + prop->error);
          if (!prop->external_name.empty()) w.local = prop->external_name;
          w.items.name = prop->array_item_name;
        }
        // Items that repeat in place go by the item name.
        if ((f.flags & kUnbounded) && !w.items.name.empty()) w.local = w.items.name;
        if (style_.literal && !(f.flags & kUnqualified)) w.ns = FieldNamespace(*c, cls);
        out.push_back(std::move(w));
      }
    }
    return fields_.emplace(&cls, std::move(out)).first->second;
  }

  // The items' element name and namespace of an array.
  std::pair<std::string, std::string> ItemName(const ArrayInfo& array, const Items& items) const {
    if (!style_.literal) return {items.name.empty() ? "item" : items.name, {}};
    std::string name = items.name.empty() ? XmlName(*array.element).second : items.name;
    std::string ns;
    if (items.ns_given) {
      ns = items.ns;
    } else if (const TypeRegistration* reg = types_.Find(array)) {
      ns = reg->ns;
    }
    return {name, ns};
  }

  const RemotableTypeRegistry& types() const { return types_; }
  Style style() const { return style_; }

 private:
  // Fields stand in the namespace of the class that declares them; an element subclass
  // registered without its data class lends its own.
  std::string FieldNamespace(const ClassInfo& owner, const ClassInfo& cls) const {
    if (const TypeRegistration* reg = types_.Find(owner)) return reg->ns;
    return types_.Get(cls).ns;
  }

  const RemotableTypeRegistry& types_;
  Style style_;
  mutable std::map<const ClassInfo*, std::vector<WireField>> fields_;
};

// ---------------------------------------------------------------- writing

class Writer {
 public:
  Writer(const Description& description) : d_(description) {}

  pugi::xml_document doc;
  pugi::xml_node envelope;

  std::string QName(std::string_view ns, std::string_view local) {
    if (ns.empty()) return std::string(local);
    return Prefix(ns) + ":" + std::string(local);
  }

  void DeclareNamespaces() {
    for (const auto& [ns, prefix] : order_) envelope.append_attribute(("xmlns:" + prefix).c_str()) = ns.c_str();
  }

  void WriteValue(pugi::xml_node parent, const std::string& ns, const std::string& local, const TypeInfo& type,
                  const ValueRef& ref, std::uint32_t flags, const Items& items, int depth, const std::string& where) {
    if (depth > kMaxDepth) throw ESOAPError(where + ": objects nested deeper than " + std::to_string(kMaxDepth));
    if (flags & (kAttribute | kText | kAny))
      throw ESOAPError(where + ": attribute, text and any elements are not supported");
    switch (type.kind) {
      case TypeKind::Class: {
        ObjectRef& o = Need<ObjectRef>(ref, type, where);
        TRemotable* object = o.get(o.p);
        if (!object) return WriteNothing(parent, ns, local, flags, where);
        pugi::xml_node node = parent.append_child(QName(ns, local).c_str());
        if (!d_.style().literal) SetType(node, object->GetClassInfo());
        WriteObject(node, *object, depth + 1, where);
        return;
      }
      case TypeKind::Array: {
        const auto& array = static_cast<const ArrayInfo&>(type);
        ArrayRef& a = Need<ArrayRef>(ref, type, where);
        std::size_t n = a.size(a.p);
        if (flags & kUnbounded) {  // the items stand in place of the array element
          for (std::size_t i = 0; i < n; ++i)
            WriteValue(parent, ns, local, *array.element, a.at(a.p, i), kNillable, {}, depth + 1,
                       where + "[" + std::to_string(i) + "]");
          return;
        }
        pugi::xml_node node = parent.append_child(QName(ns, local).c_str());
        if (!d_.style().literal) {
          node.append_attribute(QName(kXsiNamespace, "type").c_str()) = QName(kSoapEncodingNamespace, "Array").c_str();
          auto [elem_ns, elem_name] = d_.XmlName(*array.element);
          std::string array_type = QName(elem_ns, elem_name) + "[" + std::to_string(n) + "]";
          node.append_attribute(QName(kSoapEncodingNamespace, "arrayType").c_str()) = array_type.c_str();
        }
        auto [item_local, item_ns] = d_.ItemName(array, items);
        for (std::size_t i = 0; i < n; ++i)
          WriteValue(node, item_ns, item_local, *array.element, a.at(a.p, i), kNillable, {}, depth + 1,
                     where + "[" + std::to_string(i) + "]");
        return;
      }
      case TypeKind::Decimal: {
        auto& value = NeedPtr<std::unique_ptr<TXSDecimal>>(ref, type, where);
        if (!value) return WriteNothing(parent, ns, local, flags, where);
        return WriteText(parent, ns, local, type, value->Text());
      }
      case TypeKind::DateTime: {
        auto& value = NeedPtr<std::unique_ptr<TXSDateTime>>(ref, type, where);
        if (!value) return WriteNothing(parent, ns, local, flags, where);
        return WriteText(parent, ns, local, type, value->Text());
      }
      case TypeKind::AnyType: return WriteVariant(parent, ns, local, NeedPtr<rtl::Variant>(ref, type, where), where);
      case TypeKind::Xml: {
        const std::string& markup = NeedPtr<std::string>(ref, type, where);
        CheckText(markup, where);
        pugi::xml_node node = parent.append_child(QName(ns, local).c_str());
        if (!markup.empty() && !node.append_buffer(markup.data(), markup.size(), pugi::parse_default,
                                                   pugi::encoding_utf8))
          throw ESOAPError(where + ": the markup is not well-formed XML");
        return;
      }
      case TypeKind::Enum: {
        const auto& e = static_cast<const EnumInfo&>(type);
        EnumRef& r = Need<EnumRef>(ref, type, where);
        std::int32_t ordinal = r.get(r.p);
        if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= e.values.size())
          throw ESOAPError(where + ": " + std::to_string(ordinal) + " is not a value of enumeration " +
                           std::string(type.name));
        return WriteText(parent, ns, local, type, std::string(e.values[static_cast<std::size_t>(ordinal)]));
      }
      default: {
        std::string text = SimpleText(type, ref, where);
        if (type.kind == TypeKind::String) CheckText(text, where);
        return WriteText(parent, ns, local, type, text);
      }
    }
  }

  void WriteObject(pugi::xml_node node, TRemotable& object, int depth, const std::string& where) {
    const ClassInfo& cls = object.GetClassInfo();
    std::string here = where.empty() ? std::string(cls.name) : where;
    for (const WireField& w : d_.Fields(cls)) {
      const FieldInfo& f = *w.field;
      if ((f.flags & kOptional) && f.presence && !*f.presence(object)) continue;
      WriteValue(node, w.ns, w.local, *f.type, f.slot(object), f.flags, w.items, depth,
                 here + "." + std::string(f.name));
    }
  }

 private:
  std::string Prefix(std::string_view ns) {
    auto it = prefixes_.find(std::string(ns));
    if (it != prefixes_.end()) return it->second;
    std::string prefix;
    if (ns == kSoapEnvelopeNamespace) prefix = "SOAP-ENV";
    else if (ns == kSoapEncodingNamespace) prefix = "SOAP-ENC";
    else if (ns == kXsdNamespace) prefix = "xsd";
    else if (ns == kXsiNamespace) prefix = "xsi";
    else prefix = "ns" + std::to_string(++counter_);
    prefixes_.emplace(std::string(ns), prefix);
    order_.emplace_back(std::string(ns), prefix);
    return prefix;
  }

  void SetType(pugi::xml_node node, const TypeInfo& type) {
    auto [ns, name] = d_.XmlName(type);
    node.append_attribute(QName(kXsiNamespace, "type").c_str()) = QName(ns, name).c_str();
  }

  void WriteNothing(pugi::xml_node parent, const std::string& ns, const std::string& local, std::uint32_t flags,
                    const std::string& where) {
    if (flags & kNillable) {
      pugi::xml_node node = parent.append_child(QName(ns, local).c_str());
      node.append_attribute(QName(kXsiNamespace, "nil").c_str()) = "true";
    } else if (!(flags & kOptional)) {
      throw ESOAPError(where + ": a required element has no value");
    }
  }

  void WriteText(pugi::xml_node parent, const std::string& ns, const std::string& local, const TypeInfo& type,
                 const std::string& text) {
    pugi::xml_node node = parent.append_child(QName(ns, local).c_str());
    if (!d_.style().literal) SetType(node, type);
    if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(text.c_str());
  }

  void WriteVariant(pugi::xml_node parent, const std::string& ns, const std::string& local,
                    const rtl::Variant& value, const std::string& where) {
    pugi::xml_node node = parent.append_child(QName(ns, local).c_str());
    if (value.IsNull() || value.IsEmpty()) {
      node.append_attribute(QName(kXsiNamespace, "nil").c_str()) = "true";
      return;
    }
    const TypeInfo* type = &xsString;
    std::string text;
    switch (value.Type()) {
      case rtl::varBoolean:
        type = &xsBoolean;
        text = xsd::FormatBoolean(value.AsBoolean());
        break;
      case rtl::varSmallInt:
      case rtl::varInteger:
      case rtl::varShortInt:
      case rtl::varByte:
      case rtl::varWord:
        type = &xsInt;
        text = xsd::FormatInteger(value.AsInt64());
        break;
      case rtl::varLongWord:
      case rtl::varInt64:
        type = &xsLong;
        text = xsd::FormatInteger(value.AsInt64());
        break;
      case rtl::varSingle:
      case rtl::varDouble:
        type = &xsDouble;
        text = xsd::FormatDouble(value.AsDouble());
        break;
      case rtl::varCurrency:
        type = &xsDecimal;
        text = TXSDecimal::FromDouble(value.AsDouble()).Text();
        break;
      case rtl::varDate:
        type = &xsDateTime;
        text = TXSDateTime::FromDateTime(value.AsDateTime()).Text();
        break;
      default:
        text = value.StringRef();
        CheckText(text, where);
        break;
    }
    SetType(node, *type);  // an anyType says what it holds in both styles
    if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(text.c_str());
  }

  static std::string SimpleText(const TypeInfo& type, const ValueRef& ref, const std::string& where) {
    switch (type.kind) {
      case TypeKind::String: return NeedPtr<std::string>(ref, type, where);
      case TypeKind::Boolean: return xsd::FormatBoolean(NeedPtr<bool>(ref, type, where));
      case TypeKind::Byte: return xsd::FormatInteger(NeedPtr<std::uint8_t>(ref, type, where));
      case TypeKind::Short: return xsd::FormatInteger(NeedPtr<std::int16_t>(ref, type, where));
      case TypeKind::Int: return xsd::FormatInteger(NeedPtr<std::int32_t>(ref, type, where));
      case TypeKind::Long: return xsd::FormatInteger(NeedPtr<std::int64_t>(ref, type, where));
      case TypeKind::Double: return xsd::FormatDouble(NeedPtr<double>(ref, type, where));
      case TypeKind::Base64: return xsd::EncodeBase64(NeedPtr<std::vector<std::uint8_t>>(ref, type, where));
      default: throw ESOAPError(where + ": no text form for " + std::string(type.name));
    }
  }

  // XML 1.0 carries neither malformed UTF-8 nor control characters other than tab, line
  // feed and carriage return, nor U+FFFE and U+FFFF, not even as character references.
  static void CheckText(const std::string& text, const std::string& where) {
    if (!rtl::IsValidUtf8(text)) throw ESOAPError(where + ": the text is not valid UTF-8");
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
        throw ESOAPError(where + ": the text holds a control character that XML cannot carry");
      if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
          (static_cast<unsigned char>(text[i + 2]) == 0xBE || static_cast<unsigned char>(text[i + 2]) == 0xBF))
        throw ESOAPError(where + ": the text holds U+FFFE or U+FFFF, which XML cannot carry");
    }
  }

  const Description& d_;
  std::map<std::string, std::string> prefixes_;
  std::vector<std::pair<std::string, std::string>> order_;
  int counter_ = 0;
};

// ---------------------------------------------------------------- reading

std::unique_ptr<pugi::xml_document> ParseReply(std::string_view body, std::string_view content_type) {
  pugi::xml_encoding encoding = pugi::encoding_auto;
  std::string type = Lower(content_type);
  if (std::size_t at = type.find("charset="); at != std::string::npos) {
    std::string charset = type.substr(at + 8);
    charset.erase(std::remove(charset.begin(), charset.end(), '"'), charset.end());
    charset = charset.substr(0, charset.find(';'));
    // A declaration in the body says the same or better; only its absence needs the header.
    bool declared = body.substr(0, 5) == "<?xml" && body.substr(0, body.find("?>")).find("encoding") != std::string_view::npos;
    if (!declared && (charset == "iso-8859-1" || charset == "latin1" || charset == "iso8859-1"))
      encoding = pugi::encoding_latin1;
  }
  try {
    return net::ParseXml(body, encoding);
  } catch (const net::EXmlError& e) {
    throw ESOAPReplyError("SOAP reply is not XML: " + e.Message());
  }
}

std::string_view LookupNamespace(pugi::xml_node node, std::string_view prefix, bool& bound) {
  bound = true;
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  std::string attr = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
    if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
  bound = prefix.empty();
  return {};
}

class Reader {
 public:
  explicit Reader(const Description& description) : d_(description) {}

  [[noreturn]] void Fail(const std::string& what) const {
    std::string at;
    for (const std::string& p : path_) at += (at.empty() ? "" : "/") + p;
    throw ESOAPReplyError("SOAP reply: " + what + (at.empty() ? "" : " (at " + at + ")"));
  }

  struct Enter {
    Reader& r;
    Enter(Reader& reader, std::string name) : r(reader) { r.path_.push_back(std::move(name)); }
    ~Enter() { r.path_.pop_back(); }
  };

  std::string_view NamespaceOf(pugi::xml_node e) const {
    bool bound = true;
    std::string_view prefix = PrefixOf(e.name());
    std::string_view ns = LookupNamespace(e, prefix, bound);
    if (!bound) Fail("namespace prefix '" + std::string(prefix) + "' is not declared");
    return ns;
  }

  // The value of an attribute of the XML Schema instance namespace ("nil", "type").
  pugi::xml_attribute XsiAttribute(pugi::xml_node e, std::string_view local) const {
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
      std::string_view name = a.name();
      std::string_view prefix = PrefixOf(name);
      if (prefix.empty() || prefix == "xmlns" || LocalName(name) != local) continue;
      bool bound = true;
      if (LookupNamespace(e, prefix, bound) == kXsiNamespace) return a;
    }
    return {};
  }

  bool IsNil(pugi::xml_node e) const {
    pugi::xml_attribute nil = XsiAttribute(e, "nil");
    if (!nil) return false;
    std::string_view v = xsd::TrimBlanks(nil.value());
    return v == "true" || v == "1";
  }

  // Text and CDATA directly under an element that must hold a value and no elements.
  std::string TextOf(pugi::xml_node e) const {
    std::string text;
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element)
        Fail("element '" + std::string(LocalName(c.name())) + "' where a value is expected");
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
    }
    return text;
  }

  // Elements under an element that holds elements; text other than blanks is refused.
  std::vector<pugi::xml_node> ElementsOf(pugi::xml_node e, std::string_view what) const {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element) {
        out.push_back(c);
      } else if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) &&
                 !xsd::TrimBlanks(c.value()).empty()) {
        Fail("text where the elements of " + std::string(what) + " are expected");
      }
    }
    return out;
  }

  void ReadValue(pugi::xml_node e, std::string path_name, const TypeInfo& type, const ValueRef& ref,
                 const Items& items, int depth) {
    Enter enter(*this, std::move(path_name));
    if (depth > kMaxDepth) Fail("elements nested deeper than " + std::to_string(kMaxDepth));
    if (e.attribute("href")) Fail("multi-reference values (href) are not supported");
    if (IsNil(e)) return Clear(type, ref);
    const std::string where = std::string(type.name);
    switch (type.kind) {
      case TypeKind::Class: {
        ObjectRef& o = Need<ObjectRef>(ref, type, where);
        TRemotable* object = o.create(o.p);
        ReadObject(e, *object, depth + 1);
        return;
      }
      case TypeKind::Array: {
        const auto& array = static_cast<const ArrayInfo&>(type);
        ArrayRef& a = Need<ArrayRef>(ref, type, where);
        a.clear(a.p);
        std::string item_name = d_.style().literal ? d_.ItemName(array, items).first : std::string();
        std::size_t i = 0;
        for (pugi::xml_node item : ElementsOf(e, "array " + std::string(type.name))) {
          std::string_view local = LocalName(item.name());
          if (d_.style().literal && local != item_name)
            Fail("unknown element '" + std::string(local) + "' in array " + std::string(type.name) +
                 " (its items are '" + item_name + "')");
          ReadValue(item, std::string(local) + "[" + std::to_string(++i) + "]", *array.element, a.append(a.p), {},
                    depth + 1);
        }
        return;
      }
      case TypeKind::Enum: {
        const auto& en = static_cast<const EnumInfo&>(type);
        EnumRef& r = Need<EnumRef>(ref, type, where);
        std::string text = TextOf(e);
        std::string_view v = xsd::TrimBlanks(text);
        for (std::size_t i = 0; i < en.values.size(); ++i)
          if (en.values[i] == v) return r.set(r.p, static_cast<std::int32_t>(i));
        Fail("'" + std::string(v) + "' is not a value of enumeration " + std::string(type.name));
      }
      case TypeKind::AnyType: return ReadVariant(e, NeedPtr<rtl::Variant>(ref, type, where));
      case TypeKind::Xml: {
        std::string markup;
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) markup += net::XmlToString(c);
        NeedPtr<std::string>(ref, type, where) = std::move(markup);
        return;
      }
      default: return ReadSimple(type, ref, TextOf(e), where);
    }
  }

  void ReadObject(pugi::xml_node e, TRemotable& object, int depth) {
    const ClassInfo& cls = object.GetClassInfo();
    const std::vector<WireField>& fields = d_.Fields(cls);
    std::vector<bool> seen(fields.size(), false);
    for (pugi::xml_node child : ElementsOf(e, std::string(cls.name))) {
      std::string_view local = LocalName(child.name());
      std::size_t k = 0;
      while (k < fields.size() && fields[k].local != local) ++k;
      if (k == fields.size()) Fail("unknown element '" + std::string(local) + "' in " + std::string(cls.name));
      const WireField& w = fields[k];
      const FieldInfo& f = *w.field;
      if (d_.style().literal) {
        std::string_view ns = NamespaceOf(child);
        if (ns != w.ns)
          Fail("element '" + std::string(local) + "' of " + std::string(cls.name) + " in namespace '" +
               std::string(ns) + "', expected '" + w.ns + "'");
      }
      if ((f.flags & kUnbounded) && f.type->kind == TypeKind::Array) {
        // Each element is one item of the array that stands in place.
        ValueRef slot = f.slot(object);
        ArrayRef& a = Need<ArrayRef>(slot, *f.type, std::string(cls.name) + "." + std::string(f.name));
        if (!seen[k]) a.clear(a.p);
        ReadValue(child, std::string(local), *static_cast<const ArrayInfo*>(f.type)->element, a.append(a.p), {},
                  depth);
      } else {
        if (seen[k]) Fail("element '" + std::string(local) + "' repeated in " + std::string(cls.name));
        if (f.flags & (kAttribute | kText | kAny))
          Fail(std::string(cls.name) + "." + std::string(f.name) + ": attribute, text and any elements are not supported");
        ReadValue(child, std::string(local), *f.type, f.slot(object), w.items, depth);
      }
      seen[k] = true;
      if (f.presence) *f.presence(object) = true;
    }
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const FieldInfo& f = *fields[k].field;
      if (!seen[k] && !(f.flags & (kOptional | kUnbounded)))
        Fail("missing required element '" + fields[k].local + "' in " + std::string(cls.name));
    }
  }

 private:
  void Clear(const TypeInfo& type, const ValueRef& ref) {
    std::visit(
        [](auto& r) {
          using R = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<R, std::monostate>) {
          } else if constexpr (std::is_same_v<R, EnumRef>) {
            r.set(r.p, 0);
          } else if constexpr (std::is_same_v<R, ObjectRef> || std::is_same_v<R, ArrayRef>) {
            r.clear(r.p);
          } else if constexpr (std::is_same_v<R, rtl::Variant*>) {
            *r = rtl::Variant::Null();
          } else {
            *r = {};
          }
        },
        const_cast<ValueRef&>(ref).v);
    (void)type;
  }

  void ReadSimple(const TypeInfo& type, const ValueRef& ref, const std::string& text, const std::string& where) {
    auto bad = [&]() { Fail("'" + text + "' is not a valid " + KindName(type.kind)); };
    std::int64_t n = 0;
    switch (type.kind) {
      case TypeKind::String: NeedPtr<std::string>(ref, type, where) = text; return;
      case TypeKind::Boolean:
        if (!xsd::ParseBoolean(text, NeedPtr<bool>(ref, type, where))) bad();
        return;
      case TypeKind::Byte:
        if (!xsd::ParseInteger(text, 0, 255, n)) bad();
        NeedPtr<std::uint8_t>(ref, type, where) = static_cast<std::uint8_t>(n);
        return;
      case TypeKind::Short:
        if (!xsd::ParseInteger(text, INT16_MIN, INT16_MAX, n)) bad();
        NeedPtr<std::int16_t>(ref, type, where) = static_cast<std::int16_t>(n);
        return;
      case TypeKind::Int:
        if (!xsd::ParseInteger(text, INT32_MIN, INT32_MAX, n)) bad();
        NeedPtr<std::int32_t>(ref, type, where) = static_cast<std::int32_t>(n);
        return;
      case TypeKind::Long:
        if (!xsd::ParseInteger(text, INT64_MIN, INT64_MAX, n)) bad();
        NeedPtr<std::int64_t>(ref, type, where) = n;
        return;
      case TypeKind::Double:
        if (!xsd::ParseDouble(text, NeedPtr<double>(ref, type, where))) bad();
        return;
      case TypeKind::Decimal:
        if (!xsd::IsDecimal(text)) bad();
        NeedPtr<std::unique_ptr<TXSDecimal>>(ref, type, where) = std::make_unique<TXSDecimal>(text);
        return;
      case TypeKind::DateTime: {
        auto& slot = NeedPtr<std::unique_ptr<TXSDateTime>>(ref, type, where);
        try {
          slot = std::make_unique<TXSDateTime>(TXSDateTime::Parse(text));
        } catch (const rtl::EConvertError&) {
          bad();
        }
        return;
      }
      case TypeKind::Base64:
        if (!xsd::DecodeBase64(text, NeedPtr<std::vector<std::uint8_t>>(ref, type, where))) bad();
        return;
      default: Fail("no text form for " + std::string(type.name));
    }
  }

  // An anyType value by the xsi:type it carries; text without one.
  void ReadVariant(pugi::xml_node e, rtl::Variant& value) {
    std::string text = TextOf(e);
    std::string type_name;
    if (pugi::xml_attribute t = XsiAttribute(e, "type")) {
      std::string_view qname = t.value();
      bool bound = true;
      std::string_view ns = LookupNamespace(e, PrefixOf(qname), bound);
      if (ns == kXsdNamespace) type_name = std::string(LocalName(qname));
    }
    auto bad = [&]() { Fail("'" + text + "' is not a valid " + type_name); };
    std::int64_t n = 0;
    if (type_name == "boolean") {
      bool b = false;
      if (!xsd::ParseBoolean(text, b)) bad();
      value = rtl::Variant(b);
    } else if (type_name == "int" || type_name == "short" || type_name == "byte" || type_name == "unsignedByte" ||
               type_name == "unsignedShort") {
      if (!xsd::ParseInteger(text, INT32_MIN, INT32_MAX, n)) bad();
      value = rtl::Variant(static_cast<int>(n));
    } else if (type_name == "long" || type_name == "integer" || type_name == "unsignedInt") {
      if (!xsd::ParseInteger(text, INT64_MIN, INT64_MAX, n)) bad();
      value = rtl::Variant(static_cast<std::int64_t>(n));
    } else if (type_name == "double" || type_name == "float" || type_name == "decimal") {
      double d = 0;
      if (!xsd::ParseDouble(text, d)) bad();
      value = rtl::Variant(d);
    } else if (type_name == "dateTime") {
      try {
        value = rtl::Variant::FromDateTime(TXSDateTime::Parse(text).AsDateTime());
      } catch (const rtl::EConvertError&) {
        bad();
      }
    } else {
      value = rtl::Variant(text);
    }
  }

  const Description& d_;
  std::vector<std::string> path_;
};

pugi::xml_node FirstElement(pugi::xml_node parent) {
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return c;
  return {};
}

// The Body of an envelope, or null when the document is no SOAP 1.1 envelope (with `why`).
pugi::xml_node BodyOf(const Reader& reader, const pugi::xml_document& doc, std::string& why) {
  pugi::xml_node root = doc.document_element();
  std::string_view ns = reader.NamespaceOf(root);
  if (LocalName(root.name()) != "Envelope" || ns != kSoapEnvelopeNamespace) {
    why = ns == kSoap12EnvelopeNamespace ? "a SOAP 1.2 envelope where SOAP 1.1 is expected"
                                         : "not a SOAP envelope (root element '" + std::string(LocalName(root.name())) + "')";
    return {};
  }
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == "Body" && reader.NamespaceOf(c) == kSoapEnvelopeNamespace)
      return c;
  why = "the envelope has no Body";
  return {};
}

bool IsFault(const Reader& reader, pugi::xml_node e) {
  return e && LocalName(e.name()) == "Fault" && reader.NamespaceOf(e) == kSoapEnvelopeNamespace;
}

[[noreturn]] void ThrowFault(pugi::xml_node fault, int http_status) {
  std::string code, text, actor, detail;
  for (pugi::xml_node c = fault.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view local = LocalName(c.name());
    if (local == "faultcode") code = std::string(xsd::TrimBlanks(net::XmlText(c)));
    else if (local == "faultstring") text = net::XmlText(c);
    else if (local == "faultactor") actor = net::XmlText(c);
    else if (local == "detail")
      for (pugi::xml_node d = c.first_child(); d; d = d.next_sibling()) detail += net::XmlToString(d);
  }
  throw ESOAPFault(std::move(code), std::move(text), std::move(actor), std::move(detail), http_status);
}

// A reader turns every carriage return of the markup into a line feed; only the reference
// "&#13;" reaches it as itself. The raw envelope holds carriage returns nowhere but in text
// (attributes have them escaped, and parsed markup has its line ends normalised already).
std::string CarriageReturnsAsReferences(std::string envelope) {
  std::string out;
  out.reserve(envelope.size());
  for (char c : envelope) {
    if (c == '\r') out += "&#13;";
    else out += c;
  }
  return out;
}

pugi::xml_encoding RequestEncoding(const InterfaceRegistration& reg, std::string& declared) {
  std::string e = Lower(reg.encoding);
  if (e.empty() || e == "utf-8" || e == "utf8") {
    declared = reg.encoding.empty() ? "utf-8" : reg.encoding;
    return pugi::encoding_utf8;
  }
  if (e == "iso-8859-1" || e == "latin1" || e == "iso8859-1") {
    declared = reg.encoding;
    return pugi::encoding_latin1;
  }
  throw ESOAPError(std::string(reg.info->name) + ": encoding " + reg.encoding + " is not supported");
}

}  // namespace

SoapRequest SoapEnvelope::BuildRequest(const InterfaceInfo& iface, std::string_view method,
                                       std::span<const ValueRef> args) const {
  const InterfaceRegistration& reg = RegistrationOf(invocation_, iface);
  const MethodInfo& m = MethodOf(iface, method, args.size());
  Style style = StyleOf(reg);
  Description description(types_, style);
  Writer w(description);
  std::string declared;
  pugi::xml_encoding encoding = RequestEncoding(reg, declared);
  std::string op_name = MethodXmlName(reg, m);

  w.envelope = w.doc.append_child(w.QName(kSoapEnvelopeNamespace, "Envelope").c_str());
  pugi::xml_node body = w.envelope.append_child(w.QName(kSoapEnvelopeNamespace, "Body").c_str());
  pugi::xml_node op = body.append_child(w.QName(reg.ns, op_name).c_str());
  if (!style.literal)
    op.append_attribute(w.QName(kSoapEnvelopeNamespace, "encodingStyle").c_str()) =
        std::string(kSoapEncodingNamespace).c_str();
  // xsi and xsd are declared even when unused, as SOAP stacks commonly do.
  w.QName(kXsiNamespace, "type");
  w.QName(kXsdNamespace, "string");

  for (std::size_t i = 0; i < m.params.size(); ++i) {
    const ParamInfo& p = m.params[i];
    if (p.dir == ParamDir::Out) continue;
    const ParamRegistration* preg = ParamOf(reg, m.name, p.name);
    std::string local = preg && !preg->external_name.empty() ? preg->external_name : std::string(p.name);
    std::uint32_t flags = preg ? preg->flags : 0;
    std::string ns = style.document && !(flags & kUnqualified) ? reg.ns : std::string();
    Items items;
    if (preg) items = {preg->array_item_name, preg->ns, !preg->ns.empty()};
    w.WriteValue(op, ns, local, *p.type, args[i], flags, items, 0,
                 std::string(iface.name) + "." + std::string(m.name) + "." + std::string(p.name));
  }
  w.DeclareNamespaces();

  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"" << declared << "\"?>";
  w.doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, encoding);
  return SoapRequest{reg.SoapActionFor(op_name), "text/xml; charset=" + declared, CarriageReturnsAsReferences(out.str())};
}

void SoapEnvelope::ReadResponse(const InterfaceInfo& iface, std::string_view method, std::string_view body,
                                std::span<const ValueRef> args, const ValueRef& result,
                                std::string_view content_type, int http_status) const {
  const InterfaceRegistration& reg = RegistrationOf(invocation_, iface);
  const MethodInfo& m = MethodOf(iface, method, args.size());
  Style style = StyleOf(reg);
  Description description(types_, style);
  Reader r(description);
  std::string op_name = MethodXmlName(reg, m);
  bool wants_out = std::any_of(m.params.begin(), m.params.end(), [](const ParamInfo& p) { return p.dir != ParamDir::In; });
  if (xsd::TrimBlanks(body).empty() && !m.result && !wants_out) return;  // a one-way answer

  auto doc = ParseReply(body, content_type);
  std::string why;
  pugi::xml_node soap_body = BodyOf(r, *doc, why);
  if (!soap_body) r.Fail(why);
  pugi::xml_node response = FirstElement(soap_body);
  if (IsFault(r, response)) ThrowFault(response, http_status);
  std::string expected = op_name + "Response";
  if (!response) {
    if (!m.result && !wants_out) return;
    r.Fail("the SOAP Body is empty where '" + expected + "' is expected");
  }
  if (LocalName(response.name()) != expected)
    r.Fail("unexpected element '" + std::string(LocalName(response.name())) + "' in the SOAP Body, expected '" +
           expected + "'");

  Reader::Enter enter(r, expected);
  std::vector<pugi::xml_node> children = r.ElementsOf(response, expected);
  std::vector<bool> used(children.size(), false);
  auto find = [&](std::string_view local) -> std::size_t {
    for (std::size_t i = 0; i < children.size(); ++i)
      if (!used[i] && LocalName(children[i].name()) == local) return i;
    return children.size();
  };

  // Out parameters by name; the result is the child the method's ReturnName names, else the
  // first one that is no out parameter.
  std::vector<std::pair<std::size_t, std::size_t>> outs;  // (param, child)
  for (std::size_t i = 0; i < m.params.size(); ++i) {
    const ParamInfo& p = m.params[i];
    if (p.dir == ParamDir::In) continue;
    const ParamRegistration* preg = ParamOf(reg, m.name, p.name);
    std::string local = preg && !preg->external_name.empty() ? preg->external_name : std::string(p.name);
    std::size_t k = find(local);
    if (k == children.size()) r.Fail("missing element '" + local + "' of out parameter " + std::string(p.name));
    used[k] = true;
    outs.emplace_back(i, k);
  }
  if (m.result) {
    const MethodRegistration* mreg = reg.FindMethod(m.name);
    std::string return_name = mreg ? mreg->return_name : std::string();
    std::size_t k = children.size();
    if (!return_name.empty()) {
      k = find(return_name);
    } else {
      for (std::size_t i = 0; i < children.size(); ++i)
        if (!used[i]) {
          k = i;
          break;
        }
    }
    if (k == children.size()) {
      if (!mreg || !(mreg->flags & kOptional))
        r.Fail("missing element '" + (return_name.empty() ? std::string("return") : return_name) + "' of the result");
    } else {
      used[k] = true;
      if (!result.empty()) {
        const ParamRegistration* rreg = ParamOf(reg, m.name, return_name.empty() ? "return" : return_name);
        Items items;
        if (rreg) items = {rreg->array_item_name, rreg->ns, !rreg->ns.empty()};
        r.ReadValue(children[k], std::string(LocalName(children[k].name())), *m.result, result, items, 0);
      }
    }
  }
  for (std::size_t i = 0; i < children.size(); ++i)
    if (!used[i]) r.Fail("unknown element '" + std::string(LocalName(children[i].name())) + "' in " + expected);
  for (auto [param, child] : outs) {
    const ParamRegistration* preg = ParamOf(reg, m.name, m.params[param].name);
    Items items;
    if (preg) items = {preg->array_item_name, preg->ns, !preg->ns.empty()};
    r.ReadValue(children[child], std::string(LocalName(children[child].name())), *m.params[param].type, args[param],
                items, 0);
  }
}

void SoapEnvelope::ThrowIfFault(std::string_view body, std::string_view content_type, int http_status) {
  std::unique_ptr<pugi::xml_document> doc;
  try {
    doc = ParseReply(body, content_type);
  } catch (const ESOAPReplyError&) {
    return;
  }
  RemotableTypeRegistry none;
  Description description(none, Style{});
  Reader r(description);
  try {
    std::string why;
    pugi::xml_node soap_body = BodyOf(r, *doc, why);
    if (!soap_body) return;
    pugi::xml_node first = FirstElement(soap_body);
    if (!IsFault(r, first)) return;
    ThrowFault(first, http_status);
  } catch (const ESOAPReplyError&) {
    return;  // an undeclared prefix: no fault we could read
  }
}

}  // namespace orv::soap
