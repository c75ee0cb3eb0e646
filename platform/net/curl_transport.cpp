#include "platform/net/curl_transport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <cstdlib>
#include <new>

#include "platform/net/url.h"

namespace orv::net {

void KeepHttpLibraryLoaded() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&curl_easy_init), &info) == 0 || info.dli_fname == nullptr) return;
  // Marks the loaded libcurl (and so what it loaded) as never to be unloaded.
  if (void* h = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
}

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::bad_alloc();
  });
}

struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

void Append(Slist& list, const std::string& line) {
  curl_slist* next = curl_slist_append(list.get(), line.c_str());
  if (next == nullptr) throw std::bad_alloc();
  list.release();
  list.reset(next);
}

struct Exchange {
  HttpResponse response;
  std::size_t max_bytes = 0;
  bool too_large = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  size_t n = size * count;
  if (ex->response.body.size() + n > ex->max_bytes) {
    ex->too_large = true;
    return 0;  // aborts the transfer
  }
  ex->response.body.append(data, n);
  return n;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return std::string(s);
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    ex->response.headers.clear();  // a new response: a redirect's or a 100 Continue's is over
  } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
    ex->response.headers.push_back({Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
  }
  return n;
}

// curl reads 0 as "no limit": a request is never left without one.
long Bounded(std::chrono::milliseconds t, long fallback) { return t.count() > 0 ? static_cast<long>(t.count()) : fallback; }

template <typename T>
void Set(CURL* h, CURLoption option, T value) {
  if (curl_easy_setopt(h, option, value) != CURLE_OK) throw std::bad_alloc();
}

ENetError Failure(CURL* h, CURLcode code, const HttpRequest& request, const char* detail,
                       const Exchange& ex, std::size_t max_bytes) {
  std::string where = std::string(MethodName(request.method)) + " " + RedactUrl(request.url);
  std::string why = *detail ? detail : curl_easy_strerror(code);
  NetErrorKind kind;
  std::string text;
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      kind = NetErrorKind::Timeout;
      // curl's low-speed limit: the time without data, not the whole exchange's.
      if (request.read_timeout.count() > 0 && why.rfind("Operation too slow", 0) == 0)
        text = "No data for " + std::to_string(request.read_timeout.count()) + " ms";
      else
        text = "Timed out after " + std::to_string(Bounded(request.timeout, 60000)) + " ms";
      why.clear();
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
      kind = NetErrorKind::HostNotFound;
      text = "Host not found";
      break;
    case CURLE_COULDNT_CONNECT: {
      long os_errno = 0;
      curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &os_errno);
      if (os_errno == ECONNREFUSED) {
        kind = NetErrorKind::ConnectionRefused;
        text = "Connection refused";
      } else {
        kind = NetErrorKind::Connection;
        text = "Could not connect";
      }
      break;
    }
    case CURLE_PEER_FAILED_VERIFICATION:
      kind = NetErrorKind::TlsVerification;
      text = "TLS certificate verification failed";
      break;
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
      kind = NetErrorKind::Tls;
      text = "TLS handshake failed";
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      kind = NetErrorKind::InvalidUrl;
      text = "Not an http or https address";
      break;
    case CURLE_WRITE_ERROR:
      if (ex.too_large) {
        kind = NetErrorKind::TooLarge;
        text = "Response larger than " + std::to_string(max_bytes) + " bytes";
        why.clear();
        break;
      }
      [[fallthrough]];
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      kind = NetErrorKind::Connection;
      text = "Connection failed";
      break;
    default:
      kind = NetErrorKind::Other;
      text = "Request failed";
      break;
  }
  text += ": " + where;
  if (!why.empty()) text += " (" + why + ")";
  return ENetError(kind, std::move(text));
}

}  // namespace

std::string DefaultCaBundle() {
  const char* value = std::getenv("ORV_CA_BUNDLE");
  return value ? value : "";
}

CurlTransport::CurlTransport() : CurlTransport(Options{}) {}

CurlTransport::CurlTransport(Options options) : options_(std::move(options)) {
  GlobalInit();
  handle_ = curl_easy_init();
  if (handle_ == nullptr) throw std::bad_alloc();
}

CurlTransport::~CurlTransport() { curl_easy_cleanup(static_cast<CURL*>(handle_)); }

namespace {

bool RedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool SameAddress(const UrlParts& a, const UrlParts& b) {
  return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

void DropHeaders(std::vector<Header>& headers, std::initializer_list<std::string_view> names) {
  std::erase_if(headers, [&](const Header& h) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return SameHeaderName(h.name, n); });
  });
}

}  // namespace

HttpResponse CurlTransport::Send(const HttpRequest& request) {
  // Refuse what curl would otherwise try (file:, ftp:, ...) before anything is sent.
  UrlParts parts = ParseUrl(request.url);
  for (const Header& header : request.headers) {
    // A line break would let an outside value add headers or end the request's head.
    if ((header.name + header.value).find_first_of("\r\n") != std::string::npos || header.name.empty())
      throw ENetError(NetErrorKind::Other, "Invalid header \"" + header.name.substr(0, header.name.find_first_of("\r\n")) +
                                               "\": " + MethodName(request.method) + " " + RedactUrl(request.url));
  }

  std::lock_guard lock(mutex_);
  CURL* h = static_cast<CURL*>(handle_);
  // Reset on every way out: nothing of the request, its credentials above all, stays in the
  // handle once Send returns.
  struct ResetOnExit {
    CURL* h;
    ~ResetOnExit() { curl_easy_reset(h); }
  } reset_on_exit{h};

  // Redirects are followed here, one at a time, so that each is checked before anything goes
  // to its address: never from https to http, and the credentials and the body never to
  // another scheme, host or port.
  HttpRequest hop = request;
  for (int redirects = 0;; ++redirects) {
    curl_easy_reset(h);
    Exchange ex;
    ex.max_bytes = options_.max_response_bytes;
    char detail[CURL_ERROR_SIZE] = {};

    Set(h, CURLOPT_URL, hop.url.c_str());
    Set(h, CURLOPT_PROTOCOLS_STR, "http,https");
    Set(h, CURLOPT_NOSIGNAL, 1L);
    Set(h, CURLOPT_ERRORBUFFER, detail);
    Set(h, CURLOPT_WRITEFUNCTION, &OnBody);
    Set(h, CURLOPT_WRITEDATA, &ex);
    Set(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    Set(h, CURLOPT_HEADERDATA, &ex);
    Set(h, CURLOPT_TIMEOUT_MS, Bounded(hop.timeout, 60000));
    Set(h, CURLOPT_CONNECTTIMEOUT_MS, Bounded(hop.connect_timeout, 15000));
    if (hop.read_timeout.count() > 0) {
      // Time without data: less than a byte a second for that many seconds ends the exchange.
      Set(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
      Set(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((hop.read_timeout.count() + 999) / 1000));
    }
    Set(h, CURLOPT_FOLLOWLOCATION, 0L);
    Set(h, CURLOPT_SSL_VERIFYPEER, 1L);
    Set(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.ca_bundle.empty()) Set(h, CURLOPT_CAINFO, options_.ca_bundle.c_str());
    if (IsLoopbackHost(parts.host)) Set(h, CURLOPT_PROXY, "");  // a proxy never serves this machine

    switch (hop.method) {
      case Method::Get:
        Set(h, CURLOPT_HTTPGET, 1L);
        break;
      case Method::Delete:
        Set(h, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
      case Method::Post:
      case Method::Put:
      case Method::Patch:
        Set(h, CURLOPT_POSTFIELDS, hop.body.data());
        Set(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hop.body.size()));
        if (hop.method != Method::Post) Set(h, CURLOPT_CUSTOMREQUEST, MethodName(hop.method));
        break;
    }

    switch (hop.auth.kind) {
      case Auth::Kind::None:
        break;
      case Auth::Kind::Basic:
        Set(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        Set(h, CURLOPT_USERNAME, hop.auth.user.c_str());
        Set(h, CURLOPT_PASSWORD, hop.auth.secret.c_str());
        break;
      case Auth::Kind::Bearer:
        Set(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BEARER));
        Set(h, CURLOPT_XOAUTH2_BEARER, hop.auth.secret.c_str());
        break;
    }

    Slist headers;
    Append(headers, "Expect:");  // no 100-continue round trip before a body
    // "Name;" is curl's way of sending a header with an empty value ("Name:" would remove it).
    for (const Header& header : hop.headers)
      Append(headers, header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    Set(h, CURLOPT_HTTPHEADER, headers.get());

    CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) throw Failure(h, code, hop, detail, ex, options_.max_response_bytes);

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    ex.response.status = static_cast<int>(status);
    char* location = nullptr;
    if (request.redirects == Redirects::Never || !RedirectStatus(status) ||
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || location == nullptr)
      return std::move(ex.response);

    const std::string where = std::string(MethodName(request.method)) + " " + RedactUrl(request.url);
    if (redirects == 10) throw ENetError(NetErrorKind::Redirect, "Too many redirects: " + where);
    const std::string next = location;
    const UrlParts from = ParseUrl(hop.url);
    UrlParts to;
    try {
      to = ParseUrl(next);
    } catch (const ENetError&) {
      throw ENetError(NetErrorKind::Redirect, "Redirect to an address that is not http or https refused: " + where);
    }
    if (from.scheme == "https" && to.scheme == "http")
      throw ENetError(NetErrorKind::Redirect, "Redirect from https to http refused (it would travel unencrypted): " +
                                                  where + " -> " + RedactUrl(next));
    // 303, and 301 and 302 after a POST, go on as a GET without the body; 307 and 308 repeat it.
    if (status == 303 || ((status == 301 || status == 302) && hop.method == Method::Post)) {
      hop.method = Method::Get;
      hop.body.clear();
      DropHeaders(hop.headers, {"Content-Type"});
    }
    const bool with_body = hop.method == Method::Post || hop.method == Method::Put || hop.method == Method::Patch;
    if (!SameAddress(from, to)) {
      if (request.redirects == Redirects::FollowWithoutSecrets && !with_body) {
        hop.auth = Auth{};
        DropHeaders(hop.headers, {"Authorization", "Cookie"});
      } else if (with_body || hop.auth.kind != Auth::Kind::None) {
        throw ENetError(NetErrorKind::Redirect,
                        "Redirect to another address refused (the request's credentials or body would go there): " +
                            where + " -> " + RedactUrl(next));
      }
    }
    hop.url = next;
    parts = to;
  }
}

}  // namespace orv::net
