#pragma once
// What the tests of the network layer and of its users share: HTTP and HTTPS servers on
// loopback that stop by themselves, certificates made for the test run with the openssl
// command line, a transport that injects failures, and a comparison of XML documents by
// their namespaces and names rather than their prefixes.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/net/http.h"

namespace orv::net::testing {

// Certificates of this test process, made on first use in a temporary folder that is
// removed at exit: a CA, a server certificate and key for 127.0.0.1 signed by it, and a
// second CA that signed nothing. No key is ever committed.
struct TestCertificates {
  std::string ca_file;        // PEM of the CA
  std::string server_cert;    // PEM, subject alternative name IP:127.0.0.1 only
  std::string server_key;
  std::string other_ca_file;  // a CA the server's certificate does not chain to

  static const TestCertificates& Get();
};

// An HTTP (or HTTPS) server on 127.0.0.1 and a free port. Add handlers to server() before
// Start(). It answers at most `max_requests` requests (then 503), stops by itself after
// `lifetime`, and stops when destroyed. Connections are closed after each response.
class LoopbackServer {
 public:
  struct Options {
    bool tls = false;
    std::chrono::milliseconds lifetime{60000};
    int max_requests = 200;
  };

  LoopbackServer() : LoopbackServer(Options{}) {}
  explicit LoopbackServer(Options options);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& server() { return *server_; }
  void Start();
  int port() const { return port_; }
  // "http://127.0.0.1:<port><path>" (https with tls).
  std::string Url(std::string_view path = "/") const;
  int requests() const { return requests_.load(); }

  // For a handler that must not answer in time: waits until Release() or the server's end,
  // at most `limit`.
  void WaitForRelease(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
  void Release();

 private:
  Options options_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::thread listener_;
  std::thread watchdog_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
  bool stopping_ = false;
};

// A loopback port where nothing listens.
int UnusedLoopbackPort();

// A transport that passes requests on to another one, except those it is told to fail:
// the nth request from now (1 the next) gets an ENetError of a kind, or a given response,
// without reaching the inner transport. Keeps every request it was handed.
class FaultInjectingTransport : public HttpTransport {
 public:
  explicit FaultInjectingTransport(HttpTransport& inner) : inner_(inner) {}
  void FailRequest(int nth, NetErrorKind kind);
  void RespondTo(int nth, HttpResponse response);
  HttpResponse Send(const HttpRequest& request) override;
  const std::vector<HttpRequest>& sent() const { return sent_; }

 private:
  struct Fault {
    int at;
    std::optional<NetErrorKind> kind;
    HttpResponse response;
  };
  HttpTransport& inner_;
  std::vector<Fault> faults_;
  std::vector<HttpRequest> sent_;
  int count_ = 0;
};

// Where two XML texts differ, "" when they are the same document: elements by namespace and
// local name in order, attributes by namespace and name (namespace declarations aside;
// xsi:type and SOAP-ENC:arrayType values compared by the namespace their prefix stands for),
// text by value (text of blanks between elements aside).
std::string XmlDifference(std::string_view expected, std::string_view actual);

}  // namespace orv::net::testing
