#pragma once
// The HTTP transport on libcurl: HTTP and HTTPS, the server's certificate and name always
// verified (against the CA bundle setting, else the system's trusted roots).

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "platform/net/http.h"

namespace orv::net {

// libcurl and the TLS libraries under it (GnuTLS, p11-kit) do not survive being unloaded while
// the process goes on. A shared library that carries this layer calls this once at load, so
// that they stay mapped when the host unloads it (the library itself still unloads). Never
// throws; does nothing when the dynamic loader cannot tell where libcurl is.
void KeepHttpLibraryLoaded();

// The CA bundle of the deployment: the file named by the setting ORV_CA_BUNDLE, or "" (the
// system's trusted roots) when it is not set.
std::string DefaultCaBundle();

class CurlTransport : public HttpTransport {
 public:
  struct Options {
    // PEM file of the certificate authorities that HTTPS servers must chain to; "" for the
    // system's trusted roots.
    std::string ca_bundle = DefaultCaBundle();
    // Larger responses fail with TooLarge instead of filling memory.
    std::size_t max_response_bytes = 64u << 20;
  };

  CurlTransport();
  explicit CurlTransport(Options options);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  // Safe to call from several threads; requests through one transport run one at a time.
  HttpResponse Send(const HttpRequest& request) override;

 private:
  Options options_;
  std::mutex mutex_;
  void* handle_ = nullptr;  // CURL*, kept so that connections are reused
};

}  // namespace orv::net
