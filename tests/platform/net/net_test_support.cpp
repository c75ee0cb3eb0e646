#include "tests/platform/net/net_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/net/xml.h"

namespace orv::net::testing {

namespace {

void Run(const std::string& command) {
  std::string quiet = command + " >/dev/null 2>&1";
  if (std::system(quiet.c_str()) != 0) throw std::runtime_error("test certificates: failed: " + command);
}

// Removes the folder when the test process ends.
struct TempFolder {
  std::filesystem::path path;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

TestCertificates Make(TempFolder& folder) {
  std::string templ = (std::filesystem::temp_directory_path() / "orv-test-ca-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("test certificates: no temporary folder");
  folder.path = templ;
  const std::string d = templ + "/";
  const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  const std::string ca_ext = "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign";
  Run("openssl req -x509 " + key + " -keyout " + d + "ca.key -out " + d + "ca.pem -days 2 -subj /CN=OrvTestCA " + ca_ext);
  Run("openssl req -x509 " + key + " -keyout " + d + "other.key -out " + d + "other.pem -days 2 -subj /CN=OrvOtherCA " +
      ca_ext);
  Run("openssl req " + key + " -keyout " + d + "server.key -out " + d + "server.csr -subj /CN=127.0.0.1");
  {
    std::ofstream ext(d + "server.ext");
    ext << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
           "extendedKeyUsage=serverAuth\n";
  }
  Run("openssl x509 -req -in " + d + "server.csr -CA " + d + "ca.pem -CAkey " + d + "ca.key -CAcreateserial -out " +
      d + "server.pem -days 2 -extfile " + d + "server.ext");
  return TestCertificates{d + "ca.pem", d + "server.pem", d + "server.key", d + "other.pem"};
}

}  // namespace

const TestCertificates& TestCertificates::Get() {
  static TempFolder folder;
  static const TestCertificates certificates = Make(folder);
  return certificates;
}

LoopbackServer::LoopbackServer(Options options) : options_(options) {
  if (options_.tls) {
    const TestCertificates& c = TestCertificates::Get();
    auto tls = std::make_unique<httplib::SSLServer>(c.server_cert.c_str(), c.server_key.c_str());
    if (!tls->is_valid()) throw std::runtime_error("loopback server: the test certificate does not load");
    server_ = std::move(tls);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->new_task_queue = [] { return new httplib::ThreadPool(4); };
  server_->set_keep_alive_max_count(1);
  server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response& res) {
    if (++requests_ > options_.max_requests) {
      res.status = 503;
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    released_ = true;
  }
  cv_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
  if (listener_.joinable()) listener_.join();
}

void LoopbackServer::Start() {
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server: no port");
  listener_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() before the loop runs would leave it running: wait until it does.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_->is_running()) {
    if (std::chrono::steady_clock::now() > give_up) throw std::runtime_error("loopback server: did not start");
    std::this_thread::yield();
  }
  watchdog_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, options_.lifetime, [this] { return stopping_; });
    released_ = true;
    lock.unlock();
    cv_.notify_all();
    server_->stop();
  });
}

std::string LoopbackServer::Url(std::string_view path) const {
  return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackServer::WaitForRelease(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  cv_.wait_for(lock, limit, [this] { return released_; });
}

void LoopbackServer::Release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  cv_.notify_all();
}

int UnusedLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("no port");
  }
  ::close(fd);  // bound but never listening: connections to it are refused
  return ntohs(addr.sin_port);
}

void FaultInjectingTransport::FailRequest(int nth, NetErrorKind kind) { faults_.push_back({count_ + nth, kind, {}}); }

void FaultInjectingTransport::RespondTo(int nth, HttpResponse response) {
  faults_.push_back({count_ + nth, std::nullopt, std::move(response)});
}

HttpResponse FaultInjectingTransport::Send(const HttpRequest& request) {
  ++count_;
  sent_.push_back(request);
  for (const Fault& f : faults_) {
    if (f.at != count_) continue;
    if (f.kind) throw ENetError(*f.kind, "Injected failure of request " + std::to_string(count_));
    return f.response;
  }
  return inner_.Send(request);
}

// ---- XmlDifference ----

namespace {

std::string_view Local(std::string_view q) {
  auto c = q.find(':');
  return c == std::string_view::npos ? q : q.substr(c + 1);
}
std::string_view Prefix(std::string_view q) {
  auto c = q.find(':');
  return c == std::string_view::npos ? std::string_view{} : q.substr(0, c);
}

std::string Ns(pugi::xml_node n, std::string_view prefix) {
  std::string attr = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
  for (; n && n.type() == pugi::node_element; n = n.parent())
    if (auto a = n.attribute(attr.c_str())) return a.value();
  return prefix.empty() ? "" : "(undeclared " + std::string(prefix) + ")";
}

std::string Expanded(pugi::xml_node n, std::string_view qname) {
  return "{" + Ns(n, Prefix(qname)) + "}" + std::string(Local(qname));
}

struct Attr {
  std::string name, value;
  bool operator==(const Attr&) const = default;
};

std::vector<Attr> Attributes(pugi::xml_node n) {
  std::vector<Attr> out;
  for (auto a = n.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name();
    if (name == "xmlns" || Prefix(name) == "xmlns") continue;
    std::string expanded = Prefix(name).empty() ? "{}" + std::string(name) : Expanded(n, name);
    std::string value = a.value();
    if (expanded == "{http://www.w3.org/2001/XMLSchema-instance}type" ||
        expanded == "{http://schemas.xmlsoap.org/soap/encoding/}arrayType")
      value = Expanded(n, value);
    out.push_back({expanded, value});
  }
  std::sort(out.begin(), out.end(), [](const Attr& x, const Attr& y) { return x.name < y.name; });
  return out;
}

std::string Text(pugi::xml_node n, bool& has_elements) {
  std::string text;
  has_elements = false;
  for (auto c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) has_elements = true;
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
  }
  return text;
}

std::string Compare(pugi::xml_node e, pugi::xml_node a, const std::string& path) {
  std::string en = Expanded(e, e.name()), an = Expanded(a, a.name());
  std::string here = path + "/" + std::string(Local(e.name()));
  if (en != an) return here + ": element " + an + " where " + en + " is expected";
  auto ea = Attributes(e), aa = Attributes(a);
  if (ea != aa) {
    std::string s = here + ": attributes differ; expected";
    for (auto& x : ea) s += " " + x.name + "=" + x.value;
    s += "; actual";
    for (auto& x : aa) s += " " + x.name + "=" + x.value;
    return s;
  }
  bool e_el = false, a_el = false;
  std::string et = Text(e, e_el), at = Text(a, a_el);
  auto blank = [](const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; };
  if (!(e_el && a_el && blank(et) && blank(at)) && et != at)
    return here + ": text '" + at + "' where '" + et + "' is expected";
  std::vector<pugi::xml_node> ec, ac;
  for (auto c = e.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) ec.push_back(c);
  for (auto c = a.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) ac.push_back(c);
  for (std::size_t i = 0; i < std::min(ec.size(), ac.size()); ++i)
    if (std::string d = Compare(ec[i], ac[i], here); !d.empty()) return d;
  if (ec.size() > ac.size()) return here + ": element " + Expanded(ec[ac.size()], ec[ac.size()].name()) + " is missing";
  if (ac.size() > ec.size()) return here + ": unexpected element " + Expanded(ac[ec.size()], ac[ec.size()].name());
  return {};
}

}  // namespace

std::string XmlDifference(std::string_view expected, std::string_view actual) {
  auto e = ParseXml(expected);
  std::unique_ptr<pugi::xml_document> a;
  try {
    a = ParseXml(actual);
  } catch (const EXmlError& x) {
    return std::string("actual text: ") + x.what();
  }
  return Compare(e->document_element(), a->document_element(), "");
}

}  // namespace orv::net::testing
