#pragma once
// THTTPRIO: calls the methods of a registered interface over HTTP, one POST per call.

#include <chrono>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/net/http.h"
#include "platform/soap/envelope.h"

namespace orv::soap {

class THTTPRIO {
 public:
  // Calls over its own CurlTransport (the deployment's CA bundle, net::DefaultCaBundle()).
  explicit THTTPRIO(const InterfaceInfo& iface);
  // Calls over the given transport (a test's fault-injecting one, say).
  THTTPRIO(const InterfaceInfo& iface, std::unique_ptr<net::HttpTransport> transport);
  // Calls over a transport that outlives this object.
  THTTPRIO(const InterfaceInfo& iface, net::HttpTransport& transport);
  ~THTTPRIO();

  std::string URL;       // the service's SOAP address
  std::string UserName;  // with Password: HTTP Basic authentication on every call
  std::string Password;
  std::chrono::milliseconds Timeout{60000};
  std::chrono::milliseconds ConnectTimeout{15000};

  const InterfaceInfo& Interface() const { return iface_; }

  // One call: the request from `args` (one reference per parameter, in order; out
  // parameters receive their values), the reply read into `result` (empty for a method
  // without result, or when the caller does not want it).
  // Throws ESOAPError when the call cannot be made as asked, net::ENetError when no response
  // came, ESOAPFault for the server's fault (also with an error status), net::EHTTPStatusError
  // for any other error status, ESOAPReplyError for a reply that cannot be read.
  void Invoke(std::string_view method, std::span<const ValueRef> args, const ValueRef& result = {});
  void Invoke(std::string_view method, std::initializer_list<ValueRef> args, const ValueRef& result = {}) {
    Invoke(method, std::span<const ValueRef>(args.begin(), args.size()), result);
  }

 private:
  const InterfaceInfo& iface_;
  std::unique_ptr<net::HttpTransport> owned_;
  net::HttpTransport* transport_;
  SoapEnvelope envelope_;
};

}  // namespace orv::soap
