// The libcurl transport against real servers on loopback: methods, headers, credentials,
// redirects, the CA bundle, and each failure a caller must tell apart.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/net/curl_transport.h"
#include "platform/net/url.h"
#include "tests/platform/net/net_test_support.h"

namespace orv::net {
namespace {

using testing::LoopbackServer;
using testing::TestCertificates;

// What a request looked like to the server.
struct Seen {
  std::string method, body, content_type, authorization, custom, cookie;
  std::map<std::string, std::string> params;
};

// A server whose every route records the request and answers 200 "ok".
class EchoServer {
 public:
  explicit EchoServer(LoopbackServer::Options options = {}) : server(options) {
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      Seen s{req.method, req.body, req.get_header_value("Content-Type"), req.get_header_value("Authorization"),
             req.get_header_value("X-Custom"), req.get_header_value("Cookie"), {}};
      for (const auto& [k, v] : req.params) s.params[k] = v;
      seen.push_back(s);
      res.set_content("ok", "text/plain");
    };
    auto& s = server.server();
    s.Get("/echo", record);
    s.Post("/echo", record);
    s.Put("/echo", record);
    s.Patch("/echo", record);
    s.Delete("/echo", record);
    server.Start();
  }
  Seen Last() {
    std::lock_guard lock(mutex);
    return seen.back();
  }

  LoopbackServer server;
  std::mutex mutex;
  std::vector<Seen> seen;
};

TEST(CurlTransport, EveryMethodReachesTheServerWithItsBodyOnlyWhereItHasOne) {
  EchoServer echo;
  CurlTransport http;
  struct Case {
    Method method;
    const char* name;
    bool body;
  };
  for (const Case& c : {Case{Method::Get, "GET", false}, Case{Method::Post, "POST", true},
                        Case{Method::Put, "PUT", true}, Case{Method::Patch, "PATCH", true},
                        Case{Method::Delete, "DELETE", false}}) {
    HttpRequest req;
    req.method = c.method;
    req.url = echo.server.Url("/echo");
    req.body = "{\"pedido\":1}";
    req.headers = {{"Content-Type", "application/json"}, {"X-Custom", "valor"}};
    HttpResponse resp = http.Send(req);
    EXPECT_EQ(resp.status, 200) << c.name;
    EXPECT_EQ(resp.body, "ok") << c.name;
    EXPECT_EQ(resp.HeaderValue("content-type"), "text/plain") << c.name;
    Seen s = echo.Last();
    EXPECT_EQ(s.method, c.name);
    EXPECT_EQ(s.custom, "valor") << c.name;
    EXPECT_EQ(s.body, c.body ? "{\"pedido\":1}" : "") << c.name;
  }
}

TEST(CurlTransport, BasicAndBearerCredentialsGoWithTheFirstRequest) {
  EchoServer echo;
  CurlTransport http;
  HttpRequest req;
  req.url = echo.server.Url("/echo");
  req.auth = Auth::Basic("gerente", "s3nh@:x");
  http.Send(req);
  EXPECT_EQ(echo.Last().authorization, "Basic Z2VyZW50ZTpzM25oQDp4");  // base64("gerente:s3nh@:x")
  req.auth = Auth::Bearer("tok-123");
  http.Send(req);
  EXPECT_EQ(echo.Last().authorization, "Bearer tok-123");
  EXPECT_EQ(echo.seen.size(), 2u) << "no challenge round trip";
}

TEST(CurlTransport, QueryValuesArriveAsGivenWhateverTheyHold) {
  EchoServer echo;
  CurlTransport http;
  HttpRequest req;
  QueryParams params = {{"grupo", "A&B=1"}, {"cnpj", "12.345/0001 #9"}, {"UF", "São Paulo"}};
  req.url = AppendQuery(echo.server.Url("/echo"), params);
  http.Send(req);
  Seen s = echo.Last();
  ASSERT_EQ(s.params.size(), 3u);
  for (const auto& [k, v] : params) EXPECT_EQ(s.params[k], v) << k;
}

TEST(CurlTransport, AnErrorStatusComesBackAndCheckStatusReportsItWithTheBody) {
  LoopbackServer server;
  server.server().Get("/falta", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("{\"erro\":\"Pedido inexistente\"}", "application/json");
  });
  server.Start();
  CurlTransport http;
  HttpRequest req;
  req.url = server.Url("/falta?token=segredo");
  HttpResponse resp = http.Send(req);
  EXPECT_EQ(resp.status, 404);
  try {
    CheckStatus(req, resp);
    FAIL() << "no error";
  } catch (const EHTTPStatusError& e) {
    EXPECT_EQ(e.Status(), 404);
    EXPECT_EQ(e.Body(), "{\"erro\":\"Pedido inexistente\"}");
    EXPECT_EQ(e.Message(), "HTTP 404 Not Found: GET " + server.Url("/falta") + ": {\"erro\":\"Pedido inexistente\"}");
  }
  resp.status = 204;
  EXPECT_NO_THROW(CheckStatus(req, resp));
}

TEST(CurlTransport, ATimeoutIsReportedAsSuchWithoutTheQueryOrCredentials) {
  LoopbackServer server;
  server.server().Get("/lento", [&](const httplib::Request&, httplib::Response& res) {
    server.WaitForRelease();
    res.set_content("tarde", "text/plain");
  });
  server.Start();
  CurlTransport http;
  HttpRequest req;
  req.url = server.Url("/lento?cnpj=123");
  req.auth = Auth::Basic("gerente", "segredo");
  req.timeout = std::chrono::milliseconds(300);
  try {
    http.Send(req);
    FAIL() << "no timeout";
  } catch (const ENetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Timeout);
    EXPECT_EQ(e.Message(), "Timed out after 300 ms: GET " + server.Url("/lento"));
  }
  server.Release();
}

TEST(CurlTransport, FailuresWithoutAResponseAreToldApart) {
  CurlTransport http;
  struct Case {
    std::string url;
    NetErrorKind kind;
    const char* starts;
  };
  std::string refused = "http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()) + "/x";
  for (const Case& c : {Case{refused, NetErrorKind::ConnectionRefused, "Connection refused: GET "},
                        Case{"ftp://127.0.0.1/x", NetErrorKind::InvalidUrl, "Not an http or https address"},
                        Case{"file:///etc/passwd", NetErrorKind::InvalidUrl, "Not an http or https address"}}) {
    HttpRequest req;
    req.url = c.url;
    try {
      http.Send(req);
      ADD_FAILURE() << c.url << ": no error";
    } catch (const ENetError& e) {
      EXPECT_EQ(e.Kind(), c.kind) << c.url << ": " << e.Message();
      EXPECT_EQ(e.Message().rfind(c.starts, 0), 0u) << e.Message();
    }
  }
}

TEST(CurlTransport, HttpsVerifiesTheServerAgainstTheCaBundle) {
  const TestCertificates& certs = TestCertificates::Get();
  EchoServer echo(LoopbackServer::Options{.tls = true});
  HttpRequest req;
  req.url = echo.server.Url("/echo");

  CurlTransport trusting(CurlTransport::Options{.ca_bundle = certs.ca_file});
  EXPECT_EQ(trusting.Send(req).body, "ok");

  struct Case {
    std::string what, ca, url;
  };
  // The certificate names 127.0.0.1 only, so "localhost" does not match it.
  std::string by_name = "https://localhost:" + std::to_string(echo.server.port()) + "/echo";
  for (const Case& c : {Case{"another CA", certs.other_ca_file, req.url},
                        Case{"the system's roots", "", req.url}, Case{"another name", certs.ca_file, by_name}}) {
    CurlTransport http(CurlTransport::Options{.ca_bundle = c.ca});
    HttpRequest r = req;
    r.url = c.url;
    try {
      http.Send(r);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ENetError& e) {
      EXPECT_EQ(e.Kind(), NetErrorKind::TlsVerification) << c.what << ": " << e.Message();
      EXPECT_EQ(e.Message().rfind("TLS certificate verification failed: GET https://", 0), 0u) << e.Message();
    }
  }
  EXPECT_EQ(echo.seen.size(), 1u) << "no request reached the server over an unverified connection";
}

// A redirect goes on where nothing of the request's secrets travels farther than its address:
// without credentials or body anywhere (but never from https to http); with them only at the
// same scheme, host and port. A refused one says why, and nothing reaches its address.
TEST(CurlTransport, RedirectsNeverTakeCredentialsOrABodyElsewhereNorHttpsToHttp) {
  EchoServer target;
  LoopbackServer origin;
  const std::string to = target.server.Url("/echo");
  origin.server().Get("/antigo", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(to); });
  origin.server().Post("/antigo", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(to, 307); });
  origin.server().Get("/aqui", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
  origin.server().Get("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Authorization"), "text/plain");
  });
  origin.Start();
  CurlTransport http;
  HttpRequest req;
  req.url = origin.Url("/antigo");
  EXPECT_EQ(http.Send(req).body, "ok") << "nothing to carry: followed";
  req.url = origin.Url("/aqui");
  req.auth = Auth::Bearer("tok-123");
  EXPECT_EQ(http.Send(req).body, "Bearer tok-123") << "the same address keeps the credentials";
  struct Caso {
    const char* nome;
    Method metodo;
    Auth auth;
  };
  for (const Caso& c : {Caso{"credentials", Method::Get, Auth::Basic("gerente", "segredo")},
                        Caso{"a body", Method::Post, Auth{}}}) {
    SCOPED_TRACE(c.nome);
    HttpRequest r;
    r.method = c.metodo;
    r.url = origin.Url("/antigo");
    r.auth = c.auth;
    r.body = "<cep><senha>segredo</senha></cep>";
    const std::size_t vistos = target.seen.size();
    try {
      http.Send(r);
      ADD_FAILURE() << "followed";
    } catch (const ENetError& e) {
      EXPECT_EQ(e.Kind(), NetErrorKind::Redirect);
      EXPECT_EQ(e.Message(), std::string("Redirect to another address refused (the request's credentials or body would go "
                                         "there): ") + MethodName(c.metodo) + " " + origin.Url("/antigo") + " -> " + to);
    }
    EXPECT_EQ(target.seen.size(), vistos);
  }
  req.redirects = Redirects::Never;
  req.url = origin.Url("/antigo");
  EXPECT_EQ(http.Send(req).status, 302);

  // From https to http, whatever the request carries.
  LoopbackServer seguro(LoopbackServer::Options{.tls = true});
  seguro.server().Get("/cep", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(to, 307); });
  seguro.Start();
  CurlTransport verificado(CurlTransport::Options{.ca_bundle = TestCertificates::Get().ca_file});
  HttpRequest cep;
  cep.url = seguro.Url("/cep");
  const std::size_t vistos = target.seen.size();
  try {
    verificado.Send(cep);
    ADD_FAILURE() << "followed";
  } catch (const ENetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Redirect);
    EXPECT_EQ(e.Message(), "Redirect from https to http refused (it would travel unencrypted): GET " + seguro.Url("/cep") +
                               " -> " + to);
  }
  EXPECT_EQ(target.seen.size(), vistos);
}

// Without secrets, a redirect goes to another address too, bare: no credentials, no
// Authorization or Cookie header, no body (a POST moved by 302 or 303 goes on as a GET); the
// same address keeps them. A 307 that must repeat a body elsewhere, and https to http, are
// refused, and nothing reaches the other address.
TEST(CurlTransport, RedirectsWithoutSecretsGoElsewhereBareButNeverHttpsToHttp) {
  EchoServer target;
  LoopbackServer origin;
  const std::string to = target.server.Url("/echo");
  for (const char* path : {"/302", "/303", "/307"}) {
    const int status = std::atoi(path + 1);
    auto move = [to, status](const httplib::Request&, httplib::Response& res) { res.set_redirect(to, status); };
    origin.server().Get(path, move);
    origin.server().Post(path, move);
    origin.server().Delete(path, move);
  }
  origin.server().Get("/aqui", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("/eco"); });
  origin.server().Get("/eco", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Authorization"), "text/plain");
  });
  origin.Start();
  CurlTransport http;
  auto request = [&](Method method, const char* path) {
    HttpRequest r;
    r.method = method;
    r.url = origin.Url(path);
    r.redirects = Redirects::FollowWithoutSecrets;
    r.auth = Auth::Bearer("tok-123");
    r.headers = {{"Cookie", "sessao=1"}, {"X-Custom", "fica"}};
    if (method == Method::Post) {
      r.body = R"({"cartao":"4111"})";
      r.headers.push_back({"Content-Type", "application/json"});
    }
    return r;
  };
  EXPECT_EQ(http.Send(request(Method::Get, "/aqui")).body, "Bearer tok-123") << "the same address keeps them";

  struct Caso {
    Method metodo;
    const char* caminho;
    const char* chega;  // the method that reaches the other address
  };
  for (const Caso& c : {Caso{Method::Get, "/302", "GET"}, Caso{Method::Post, "/302", "GET"},
                        Caso{Method::Post, "/303", "GET"}, Caso{Method::Get, "/307", "GET"},
                        Caso{Method::Delete, "/307", "DELETE"}}) {
    SCOPED_TRACE(std::string(MethodName(c.metodo)) + " " + c.caminho);
    const HttpResponse r = http.Send(request(c.metodo, c.caminho));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "ok");
    const Seen s = target.Last();
    EXPECT_EQ(s.method, c.chega);
    EXPECT_EQ(s.authorization, "");
    EXPECT_EQ(s.body, "");
    EXPECT_EQ(s.content_type, "");
    EXPECT_EQ(s.cookie, "");
    EXPECT_EQ(s.custom, "fica");
  }
  const std::size_t vistos = target.seen.size();
  try {
    http.Send(request(Method::Post, "/307"));
    ADD_FAILURE() << "followed";
  } catch (const ENetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Redirect);
    EXPECT_EQ(e.Message(), "Redirect to another address refused (the request's credentials or body would go there): "
                           "POST " + origin.Url("/307") + " -> " + to);
  }
  EXPECT_EQ(target.seen.size(), vistos);

  LoopbackServer seguro(LoopbackServer::Options{.tls = true});
  seguro.server().Get("/cep", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(to, 302); });
  seguro.Start();
  CurlTransport verificado(CurlTransport::Options{.ca_bundle = TestCertificates::Get().ca_file});
  HttpRequest cep = request(Method::Get, "/cep");
  cep.url = seguro.Url("/cep");
  try {
    verificado.Send(cep);
    ADD_FAILURE() << "followed";
  } catch (const ENetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Redirect);
    EXPECT_EQ(e.Message().rfind("Redirect from https to http refused", 0), 0u) << e.Message();
  }
  EXPECT_EQ(target.seen.size(), vistos);
}

// A header given with an empty value is sent with an empty value, not left out (as the
// request's head shows on the wire: the test server reads it raw).
TEST(CurlTransport, AHeaderWithAnEmptyValueIsSentEmpty) {
  const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(escuta, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
  socklen_t tamanho = sizeof endereco;
  ASSERT_EQ(::getsockname(escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho), 0);
  ASSERT_EQ(::listen(escuta, 1), 0);
  std::string cabeca;
  std::thread servidor([&] {
    const int c = ::accept(escuta, nullptr, nullptr);
    if (c < 0) return;
    char buffer[4096];
    while (cabeca.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      cabeca.append(buffer, static_cast<std::size_t>(n));
    }
    const char resposta[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    ::send(c, resposta, sizeof resposta - 1, 0);
    ::close(c);
  });
  CurlTransport http;
  HttpRequest req;
  req.url = "http://127.0.0.1:" + std::to_string(ntohs(endereco.sin_port)) + "/h";
  req.headers = {{"encode", "true"}, {"cnpj", "11222333000144"}, {"grupo", ""}};
  EXPECT_EQ(http.Send(req).body, "ok");
  servidor.join();
  ::close(escuta);
  EXPECT_NE(cabeca.find("\r\nencode: true\r\ncnpj: 11222333000144\r\ngrupo:\r\n"), std::string::npos) << cabeca;
}

// The read time-out is time without data: a reply that keeps coming for longer than it goes
// through (the whole exchange has its own limit); one that stops coming fails saying so.
TEST(CurlTransport, AReadTimeOutIsTimeWithoutData) {
  LoopbackServer server;
  server.server().Get("/pingando", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [n = 0](size_t, httplib::DataSink& sink) mutable {
      if (n++ == 6) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      sink.write("x", 1);
      return true;
    });
  });
  server.server().Get("/mudo", [&](const httplib::Request&, httplib::Response& res) {
    server.WaitForRelease(std::chrono::milliseconds(5000));
    res.set_content("tarde", "text/plain");
  });
  server.Start();
  CurlTransport http;
  HttpRequest req;
  req.url = server.Url("/pingando");
  req.read_timeout = std::chrono::milliseconds(1000);
  req.timeout = std::chrono::milliseconds(20000);
  EXPECT_EQ(http.Send(req).body, "xxxxxx") << "2.4 s of data with at most 0.4 s between";
  req.url = server.Url("/mudo");
  try {
    http.Send(req);
    ADD_FAILURE() << "no time-out";
  } catch (const ENetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::Timeout);
    EXPECT_EQ(e.Message(), "No data for 1000 ms: GET " + server.Url("/mudo"));
  }
  server.Release();
}

TEST(CurlTransport, AResponseLargerThanAllowedFails) {
  LoopbackServer server;
  server.server().Get("/grande", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(100000, 'x'), "text/plain");
  });
  server.Start();
  CurlTransport http(CurlTransport::Options{.ca_bundle = "", .max_response_bytes = 1000});
  HttpRequest req;
  req.url = server.Url("/grande");
  try {
    http.Send(req);
    FAIL() << "no error";
  } catch (const ENetError& e) {
    EXPECT_EQ(e.Kind(), NetErrorKind::TooLarge) << e.Message();
  }
}

TEST(CurlTransport, AHeaderWithALineBreakIsRefusedBeforeAnythingIsSent) {
  EchoServer echo;
  CurlTransport http;
  HttpRequest req;
  req.url = echo.server.Url("/echo");
  req.headers = {{"cnpj", "1\r\nX-Injected: sim"}};
  EXPECT_THROW(http.Send(req), ENetError);
  EXPECT_TRUE(echo.seen.empty());
}

TEST(FaultInjectingTransport, FailsOrAnswersTheChosenRequestAndPassesTheOthersOn) {
  EchoServer echo;
  CurlTransport http;
  testing::FaultInjectingTransport faulty(http);
  HttpRequest req;
  req.url = echo.server.Url("/echo");
  faulty.FailRequest(2, NetErrorKind::ConnectionRefused);
  faulty.RespondTo(3, HttpResponse{500, {}, "falha"});
  EXPECT_EQ(faulty.Send(req).body, "ok");
  EXPECT_THROW(faulty.Send(req), ENetError);
  EXPECT_EQ(faulty.Send(req).status, 500);
  EXPECT_EQ(faulty.Send(req).body, "ok");
  EXPECT_EQ(echo.seen.size(), 2u);
  EXPECT_EQ(faulty.sent().size(), 4u);
}

TEST(LoopbackServer, AnswersABoundedNumberOfRequestsAndStopsByItself) {
  LoopbackServer server(LoopbackServer::Options{.tls = false, .lifetime = std::chrono::milliseconds(60000), .max_requests = 2});
  server.server().Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server.Start();
  CurlTransport http;
  HttpRequest req;
  req.url = server.Url("/x");
  EXPECT_EQ(http.Send(req).status, 200);
  EXPECT_EQ(http.Send(req).status, 200);
  EXPECT_EQ(http.Send(req).status, 503);
}

}  // namespace
}  // namespace orv::net
