#pragma once
// HTTP for the service clients: a request, its response, the transport that carries one to
// the other, and the errors a caller can tell apart.
//
// How a caller uses it
//   A service holds a transport (HttpTransport&, normally a CurlTransport; tests hand it a
//   fault-injecting one) and sends requests through it:
//
//     orv::net::CurlTransport http;                  // verifies TLS against DefaultCaBundle()
//     orv::net::HttpRequest req;
//     req.method = orv::net::Method::Get;
//     req.url = orv::net::AppendQuery(base + "/ManagerAPIWeb/nfe/conscad",
//                                     {{"grupo", grupo}, {"cnpj", cnpj}});  // each value encoded
//     req.headers = {{"encode", "true"}, {"cnpj", cnpj}};
//     req.auth = orv::net::Auth::Basic(user, password);      // sent with the first request
//     req.timeout = std::chrono::milliseconds(12000);
//     orv::net::HttpResponse resp = http.Send(req);          // any status comes back
//     orv::net::CheckStatus(req, resp);                      // throws EHTTPStatusError unless 2xx
//
//   Send() returns every response the server gave, whatever its status; a request that got
//   no response throws ENetError with its Kind(): a timeout, a refused connection, a host
//   that does not resolve, a certificate that does not verify, and so on. Messages name the
//   method and the address without its query and user part, and never a credential.
//
//   JSON (json.h, nlohmann-json with member order kept), XML (xml.h, pugixml) and URL query
//   encoding (url.h) sit beside this header.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace orv::net {

enum class Method { Get, Post, Put, Patch, Delete };

// "GET", "POST", ...
const char* MethodName(Method method);

struct Header {
  std::string name;
  std::string value;
};

// Header names compare without regard to case.
bool SameHeaderName(std::string_view a, std::string_view b);

// How a request proves who sends it. The secret is only handed to the transport: it is
// never part of an error message.
struct Auth {
  enum class Kind { None, Basic, Bearer };
  Kind kind = Kind::None;
  std::string user;
  std::string secret;  // the Basic password or the Bearer token

  static Auth Basic(std::string user, std::string password) {
    return Auth{Kind::Basic, std::move(user), std::move(password)};
  }
  static Auth Bearer(std::string token) { return Auth{Kind::Bearer, {}, std::move(token)}; }
};

// How a request meets a redirect. Followed ones go on up to ten times; a redirect from https to
// http is always refused (NetErrorKind::Redirect, before anything goes there). 303, and 301 and
// 302 after a POST, go on as a GET without the body (and its Content-Type); 307 and 308 repeat
// the request.
enum class Redirects {
  Never,   // none is followed: the redirect is the response
  Follow,  // followed; one that would take the credentials of auth or the body (a POST, PUT or PATCH)
           // to another scheme, host or port is refused
  // Followed; to another scheme, host or port without the credentials (auth, and an
  // Authorization or Cookie header) and without the body. A 307 or 308 that would have to
  // repeat a body there is refused.
  FollowWithoutSecrets,
};

struct HttpRequest {
  Method method = Method::Get;
  std::string url;
  // Sent in this order, after the transport's own (Host, Accept); one with an empty value is
  // sent with an empty value.
  std::vector<Header> headers;
  // Sent with POST, PUT and PATCH (also when empty); never with GET and DELETE. Set the
  // Content-Type header yourself.
  std::string body;
  Auth auth;
  // The whole exchange, and the part until the connection stands. Both always bounded: 0 or
  // less stands for the defaults below.
  std::chrono::milliseconds timeout{60000};
  std::chrono::milliseconds connect_timeout{15000};
  // Time without data: the exchange fails (Timeout) once no byte arrives for this long, in
  // whole seconds; 0 or less: only the whole exchange's limit.
  std::chrono::milliseconds read_timeout{0};
  // What a redirect does (see Redirects).
  Redirects redirects = Redirects::Follow;
};

struct HttpResponse {
  int status = 0;
  std::vector<Header> headers;  // of the last response when redirects were followed
  std::string body;

  // The value of the first header of that name (case-insensitive), or "" when there is none.
  std::string HeaderValue(std::string_view name) const;
};

// What kept a request from getting a response.
enum class NetErrorKind {
  InvalidUrl,         // not an http or https address
  HostNotFound,       // the name does not resolve
  ConnectionRefused,  // nothing listens at the address
  Timeout,            // no complete response within the request's time
  TlsVerification,    // the server's certificate or name does not verify against the CA bundle
  Tls,                // any other failure of the TLS handshake
  Connection,         // the connection failed or broke off otherwise
  TooLarge,           // the response is larger than the transport accepts
  Redirect,           // a redirect refused (see Redirects), or too many
  Status,             // a response with an error status (EHTTPStatusError)
  Other,
};

class ENetError : public rtl::Exception {
 public:
  ENetError(NetErrorKind kind, std::string message) : rtl::Exception(std::move(message)), kind_(kind) {}
  NetErrorKind Kind() const { return kind_; }

 private:
  NetErrorKind kind_;
};

// A response whose status is not 2xx. The message holds the status, the request's method
// and address and the start of the body; Body() the whole body.
class EHTTPStatusError : public ENetError {
 public:
  EHTTPStatusError(std::string message, int status, std::string body)
      : ENetError(NetErrorKind::Status, std::move(message)), status_(status), body_(std::move(body)) {}
  int Status() const { return status_; }
  const std::string& Body() const { return body_; }

 private:
  int status_;
  std::string body_;
};

// Carries one request to its server and brings back the response.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // The server's response, whatever its status. Throws ENetError when there is none.
  virtual HttpResponse Send(const HttpRequest& request) = 0;
};

// Throws EHTTPStatusError unless the response's status is 2xx.
void CheckStatus(const HttpRequest& request, const HttpResponse& response);

// The standard reason phrase of a status ("Not Found"), or "" for an unknown one.
const char* StatusText(int status);

}  // namespace orv::net
