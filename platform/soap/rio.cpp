/*
 * Carries one SOAP call over HTTP: the envelope encodes the arguments, the transport posts them,
 * and the envelope decodes the reply into the caller's storage.
 */
#include "platform/soap/rio.h"

#include "platform/net/curl_transport.h"

namespace orv::soap {

THTTPRIO::THTTPRIO(const InterfaceInfo& iface) : THTTPRIO(iface, std::make_unique<net::CurlTransport>()) {}

// transport_ is read from owned_, so owned_ must stay declared before it in the class.
THTTPRIO::THTTPRIO(const InterfaceInfo& iface, std::unique_ptr<net::HttpTransport> transport)
    : iface_(iface), owned_(std::move(transport)), transport_(owned_.get()) {}

// owned_ stays null here, so destruction leaves the caller's transport alone.
THTTPRIO::THTTPRIO(const InterfaceInfo& iface, net::HttpTransport& transport)
    : iface_(iface), transport_(&transport) {}

THTTPRIO::~THTTPRIO() = default;

void THTTPRIO::Invoke(std::string_view method, std::span<const ValueRef> args, const ValueRef& result) {
  SoapRequest call = envelope_.BuildRequest(iface_, method, args);

  net::HttpRequest request;
  request.method = net::Method::Post;
  request.url = URL;
  // The quotes are part of the header value, so an empty action is sent as "".
  request.headers = {{"Content-Type", call.content_type}, {"SOAPAction", "\"" + call.soap_action + "\""}};
  request.body = std::move(call.body);
  request.timeout = Timeout;
  request.connect_timeout = ConnectTimeout;
  if (!UserName.empty()) request.auth = net::Auth::Basic(UserName, Password);

  net::HttpResponse response = transport_->Send(request);
  std::string content_type = response.HeaderValue("Content-Type");
  // A 302 lands here too. The fault check runs first, or CheckStatus would hide the server's
  // fault.
  if (response.status < 200 || response.status > 299) {
    // A fault travels with status 500; any other error status is the HTTP layer's.
    SoapEnvelope::ThrowIfFault(response.body, content_type, response.status);
    net::CheckStatus(request, response);
  }
  envelope_.ReadResponse(iface_, method, response.body, args, result, content_type, response.status);
}

}  // namespace orv::soap
