#include "platform/net/http.h"

#include <algorithm>
#include <cctype>

#include "platform/net/url.h"

namespace orv::net {

const char* MethodName(Method method) {
  switch (method) {
    case Method::Get: return "GET";
    case Method::Post: return "POST";
    case Method::Put: return "PUT";
    case Method::Patch: return "PATCH";
    case Method::Delete: return "DELETE";
  }
  return "GET";
}

bool SameHeaderName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

namespace {

// Enough of the body to tell what went wrong, without flooding a message box.
constexpr std::size_t kBodyInMessage = 500;

}  // namespace

std::string HttpResponse::HeaderValue(std::string_view name) const {
  for (const Header& h : headers)
    if (SameHeaderName(h.name, name)) return h.value;
  return {};
}

const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

void CheckStatus(const HttpRequest& request, const HttpResponse& response) {
  if (response.status >= 200 && response.status < 300) return;
  std::string message = "HTTP " + std::to_string(response.status);
  if (const char* text = StatusText(response.status); *text) message += std::string(" ") + text;
  message += std::string(": ") + MethodName(request.method) + " " + RedactUrl(request.url);
  if (!response.body.empty()) {
    message += ": ";
    if (response.body.size() > kBodyInMessage)
      message += response.body.substr(0, kBodyInMessage) + "...";
    else
      message += response.body;
  }
  throw EHTTPStatusError(std::move(message), response.status, response.body);
}

}  // namespace orv::net
