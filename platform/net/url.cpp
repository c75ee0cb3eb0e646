#include "platform/net/url.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "platform/net/http.h"

namespace orv::net {

namespace {

struct UrlHandleDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

std::string Part(CURLU* u, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(u, part, &value, flags) != CURLUE_OK || value == nullptr) return {};
  std::string result(value);
  curl_free(value);
  return result;
}

// The parsed address, or null when it is no absolute http(s) address.
UrlHandle Parse(std::string_view url) {
  UrlHandle u(curl_url());
  if (!u) throw std::bad_alloc();
  std::string text(url);
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return nullptr;
  std::string scheme = Part(u.get(), CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return nullptr;
  if (Part(u.get(), CURLUPART_HOST).empty()) return nullptr;
  return u;
}

std::string StripBrackets(std::string host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

}  // namespace

UrlParts ParseUrl(std::string_view url) {
  UrlHandle u = Parse(url);
  if (!u) throw ENetError(NetErrorKind::InvalidUrl, "Not an http or https address: " + RedactUrl(url));
  UrlParts parts;
  parts.scheme = Part(u.get(), CURLUPART_SCHEME);
  parts.host = StripBrackets(Part(u.get(), CURLUPART_HOST));
  for (char& c : parts.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  parts.port = std::stoi(Part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT));
  parts.path = Part(u.get(), CURLUPART_PATH);
  if (parts.path.empty()) parts.path = "/";
  parts.query = Part(u.get(), CURLUPART_QUERY);
  return parts;
}

std::string UrlEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string BuildQuery(const QueryParams& params) {
  std::string out;
  for (const auto& [name, value] : params) {
    if (!out.empty()) out += '&';
    out += UrlEncode(name);
    out += '=';
    out += UrlEncode(value);
  }
  return out;
}

std::string AppendQuery(std::string_view url, const QueryParams& params) {
  std::string out(url);
  if (params.empty()) return out;
  out += out.find('?') == std::string::npos ? '?' : '&';
  out += BuildQuery(params);
  return out;
}

bool IsLoopbackHost(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::string lower;
  for (char c : host) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "localhost" || lower == "::1") return true;
  // 127.0.0.0/8 written as four decimal parts.
  if (lower.rfind("127.", 0) != 0) return false;
  int parts = 0;
  std::size_t i = 0;
  while (i <= lower.size()) {
    std::size_t j = lower.find('.', i);
    if (j == std::string::npos) j = lower.size();
    std::string_view part(lower.data() + i, j - i);
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++parts;
    i = j + 1;
  }
  return parts == 4;
}

std::string RedactUrl(std::string_view url) {
  UrlHandle u = Parse(url);
  if (!u) return "(invalid address)";
  std::string out = Part(u.get(), CURLUPART_SCHEME) + "://" + Part(u.get(), CURLUPART_HOST);
  std::string port = Part(u.get(), CURLUPART_PORT);
  if (!port.empty()) out += ":" + port;
  std::string path = Part(u.get(), CURLUPART_PATH);
  out += path.empty() ? "/" : path;
  return out;
}

}  // namespace orv::net
