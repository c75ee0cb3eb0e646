#pragma once
// SOAP 1.1 envelopes of a call, from the registered descriptions: the request of a method
// with its arguments, and the reading of the reply into the caller's storage.
//
// Wire form by the interface's invoke options:
//   ioDefault (RPC, SOAP encoding): the body's element is the method in the interface's
//     namespace, with SOAP-ENV:encodingStyle; each parameter an unqualified element with its
//     xsi:type; arrays SOAP-ENC:Array with SOAP-ENC:arrayType and "item" elements; fields of
//     objects unqualified.
//   ioDocument (literal): the body's element is the method in the interface's namespace, each
//     parameter an element of that namespace; an object's fields stand in the namespace of
//     the class that declares them (kUnqualified: in none); an array's items are named by the
//     ArrayItemName registered for the property or parameter (else the element type's XML
//     name) in the array type's namespace (or the parameter's Namespace option).
//   ioLiteral (RPC, literal): as ioDocument with unqualified parameter elements.
// The reply's element is the method's XML name followed by "Response"; the result is its
// child named by the ReturnName option (else its first child); out parameters are the
// children named as the parameters.
//
// Writing an object: its fields in declaration order; a field with kOptional only when its
// presence flag is set; an object, decimal or date-time that holds nothing as a nil element
// when nillable, left out when optional, else an ESOAPError. Reading an object: every element
// is stored through its field, which sets the presence flag; an element the class does not
// have, a second one for the same field, a required field without element, a value of the
// wrong form or an enumeration text that is none of the values is an ESOAPReplyError.

#include <span>
#include <string>
#include <string_view>

#include "platform/soap/registry.h"
#include "platform/soap/types.h"

namespace orv::soap {

inline constexpr std::string_view kSoapEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view kSoapEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// The request of one call, ready for the transport.
struct SoapRequest {
  std::string soap_action;   // unquoted
  std::string content_type;  // "text/xml; charset=utf-8"
  std::string body;
};

class SoapEnvelope {
 public:
  SoapEnvelope() : SoapEnvelope(InvRegistry(), RemClassRegistry()) {}
  SoapEnvelope(const InvokableRegistry& invocation, const RemotableTypeRegistry& types)
      : invocation_(invocation), types_(types) {}

  // The request of a call. `args` holds one reference per parameter of the method, in order
  // (out parameters too; they are not written). Throws ESOAPError when the interface, method
  // or a type is not registered, the arguments do not fit, or a value cannot be written.
  SoapRequest BuildRequest(const InterfaceInfo& iface, std::string_view method,
                           std::span<const ValueRef> args) const;

  // Reads a reply into `result` and the out parameters of `args`. The content type, when
  // given, tells the character set of a reply without XML declaration. Throws ESOAPFault for
  // a fault (`http_status` goes into it) and ESOAPReplyError for a reply that cannot be read;
  // never anything else for any text of `body`.
  void ReadResponse(const InterfaceInfo& iface, std::string_view method, std::string_view body,
                    std::span<const ValueRef> args, const ValueRef& result, std::string_view content_type = {},
                    int http_status = 0) const;

  // Throws the ESOAPFault that a body holds; returns when it holds none (or is no envelope).
  static void ThrowIfFault(std::string_view body, std::string_view content_type, int http_status);

 private:
  const InvokableRegistry& invocation_;
  const RemotableTypeRegistry& types_;
};

}  // namespace orv::soap
