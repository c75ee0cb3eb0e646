// Calls through THTTPRIO to SOAP servers on loopback: the request as the server receives it
// (headers and envelope), the reply read back, and faults, error statuses, unreadable
// replies and transport failures as the caller sees them.

#include <gtest/gtest.h>

#include "platform/net/curl_transport.h"
#include "platform/soap/soap.h"
#include "tests/platform/net/net_test_support.h"
#include "tests/platform/soap/test_interfaces.h"

namespace orv::soap::testing {
namespace {

using net::testing::LoopbackServer;
using net::testing::TestCertificates;
using net::testing::XmlDifference;

constexpr const char* kPath = "/WS/Teste.dll/soap/ITestePostal";

const char* kExpectedConsulta = R"(
<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"
    xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
 <SOAP-ENV:Body>
  <p:Consulta xmlns:p="urn:teste-postal" SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">
   <chave xsi:type="xsd:string">h4sh</chave>
   <codigo xsi:type="xsd:string">12345678</codigo>
  </p:Consulta>
 </SOAP-ENV:Body>
</SOAP-ENV:Envelope>)";

const char* kReplyConsulta = R"(<?xml version="1.0" encoding="UTF-8"?>
<env:Envelope xmlns:env="http://schemas.xmlsoap.org/soap/envelope/"
    xmlns:enc="http://schemas.xmlsoap.org/soap/encoding/" xmlns:xsd="http://www.w3.org/2001/XMLSchema"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
 <env:Body>
  <n1:ConsultaResponse xmlns:n1="urn:teste-postal" env:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">
   <return xsi:type="enc:Array" enc:arrayType="n2:Endereco[1]" xmlns:n2="urn:teste-tipos">
    <item xsi:type="n2:Endereco">
     <codigo xsi:type="xsd:string">12345678</codigo>
     <logradouro xsi:type="xsd:string">Avenida São João</logradouro>
     <uf xsi:type="xsd:string">SP</uf>
    </item>
   </return>
  </n1:ConsultaResponse>
 </env:Body>
</env:Envelope>)";

const char* kFault = R"(<env:Envelope xmlns:env="http://schemas.xmlsoap.org/soap/envelope/"><env:Body>
<env:Fault><faultcode>env:Server</faultcode><faultstring>Chave de acesso inválida</faultstring></env:Fault>
</env:Body></env:Envelope>)";

// A postal service that checks what it receives and answers by the request's code.
class PostalServer {
 public:
  explicit PostalServer(LoopbackServer::Options options = {}) : server(options) {
    server.server().Post(kPath, [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex);
        soap_action = req.get_header_value("SOAPAction");
        content_type = req.get_header_value("Content-Type");
        authorization = req.get_header_value("Authorization");
        difference = XmlDifference(kExpectedConsulta, req.body);
      }
      if (req.body.find(">12345678<") != std::string::npos) {
        res.set_content(kReplyConsulta, "text/xml; charset=utf-8");
      } else if (req.body.find(">falha<") != std::string::npos) {
        res.status = 500;
        res.set_content(kFault, "text/xml; charset=utf-8");
      } else if (req.body.find(">html500<") != std::string::npos) {
        res.status = 500;
        res.set_content("<html><body>Internal Server Error</body></html>", "text/html");
      } else if (req.body.find(">html200<") != std::string::npos) {
        res.set_content("<html><body>Manutenção</body></html>", "text/html");
      } else if (req.body.find(">lento<") != std::string::npos) {
        server.WaitForRelease();
        res.set_content(kReplyConsulta, "text/xml");
      } else {
        res.set_content(kFault, "text/xml");  // a fault with status 200 is a fault all the same
      }
    });
    server.Start();
  }

  LoopbackServer server;
  std::mutex mutex;
  std::string soap_action, content_type, authorization, difference;
};

class SoapRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestInterfaces(); }
};

EnderecoArray Consulta(THTTPRIO& rio, const std::string& codigo) {
  std::string chave = "h4sh";
  EnderecoArray found;
  rio.Invoke("Consulta", {In(chave), In(codigo)}, Ref(found));
  return found;
}

TEST_F(SoapRoundTrip, ARequestReachesTheServerAsWrittenAndItsReplyComesBack) {
  PostalServer postal;
  THTTPRIO rio(ITestePostal);
  rio.URL = postal.server.Url(kPath);
  rio.UserName = "usuario";
  rio.Password = "senha";
  EnderecoArray found = Consulta(rio, "12345678");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->Fcodigo, "12345678");
  EXPECT_EQ(found[0]->Flogradouro, "Avenida São João");
  EXPECT_EQ(found[0]->Fuf, "SP");
  EXPECT_EQ(postal.soap_action, "\"urn:teste-postal#Consulta\"");
  EXPECT_EQ(postal.content_type, "text/xml; charset=utf-8");
  EXPECT_EQ(postal.authorization, "Basic dXN1YXJpbzpzZW5oYQ==");
  EXPECT_EQ(postal.difference, "");
}

TEST_F(SoapRoundTrip, OverHttpsTheServerIsVerifiedAgainstTheCaBundle) {
  const TestCertificates& certs = TestCertificates::Get();
  PostalServer postal(LoopbackServer::Options{.tls = true});
  THTTPRIO rio(ITestePostal, std::make_unique<net::CurlTransport>(net::CurlTransport::Options{.ca_bundle = certs.ca_file}));
  rio.URL = postal.server.Url(kPath);
  EXPECT_EQ(Consulta(rio, "12345678").size(), 1u);

  THTTPRIO wrong(ITestePostal,
                 std::make_unique<net::CurlTransport>(net::CurlTransport::Options{.ca_bundle = certs.other_ca_file}));
  wrong.URL = rio.URL;
  try {
    Consulta(wrong, "12345678");
    FAIL() << "no error";
  } catch (const net::ENetError& e) {
    EXPECT_EQ(e.Kind(), net::NetErrorKind::TlsVerification);
  }
}

TEST_F(SoapRoundTrip, FaultsErrorStatusesAndUnreadableRepliesReachTheCallerAsSuch) {
  PostalServer postal;
  THTTPRIO rio(ITestePostal);
  rio.URL = postal.server.Url(kPath);

  for (const char* code : {"falha", "fault200"}) {
    try {
      Consulta(rio, code);
      ADD_FAILURE() << code << ": no fault";
    } catch (const ESOAPFault& f) {
      EXPECT_EQ(f.Message(), "Chave de acesso inválida") << code;
      EXPECT_EQ(f.FaultCode(), "env:Server");
      EXPECT_EQ(f.HttpStatus(), std::string(code) == "falha" ? 500 : 200);
    }
  }
  try {
    Consulta(rio, "html500");
    FAIL() << "no error";
  } catch (const net::EHTTPStatusError& e) {
    EXPECT_EQ(e.Status(), 500);
    EXPECT_EQ(e.Message(), "HTTP 500 Internal Server Error: POST " + rio.URL +
                               ": <html><body>Internal Server Error</body></html>");
  }
  try {
    Consulta(rio, "html200");
    FAIL() << "no error";
  } catch (const ESOAPReplyError& e) {
    EXPECT_EQ(e.Message(), "SOAP reply: not a SOAP envelope (root element 'html')");
  }
}

TEST_F(SoapRoundTrip, NoResponseIsATransportFailure) {
  PostalServer postal;
  THTTPRIO slow(ITestePostal);
  slow.URL = postal.server.Url(kPath);
  slow.Timeout = std::chrono::milliseconds(300);
  try {
    Consulta(slow, "lento");
    FAIL() << "no timeout";
  } catch (const net::ENetError& e) {
    EXPECT_EQ(e.Kind(), net::NetErrorKind::Timeout);
  }
  postal.server.Release();

  THTTPRIO refused(ITestePostal);
  refused.URL = "http://127.0.0.1:" + std::to_string(net::testing::UnusedLoopbackPort()) + kPath;
  try {
    Consulta(refused, "12345678");
    FAIL() << "no error";
  } catch (const net::ENetError& e) {
    EXPECT_EQ(e.Kind(), net::NetErrorKind::ConnectionRefused);
  }
}

TEST_F(SoapRoundTrip, AnInjectedFailureOrReplyReachesTheCallerInPlaceOfTheServers) {
  PostalServer postal;
  net::CurlTransport http;
  net::testing::FaultInjectingTransport faulty(http);
  THTTPRIO rio(ITestePostal, faulty);
  rio.URL = postal.server.Url(kPath);
  faulty.FailRequest(1, net::NetErrorKind::Connection);
  faulty.RespondTo(2, net::HttpResponse{200, {{"Content-Type", "text/xml"}}, "<truncado"});
  EXPECT_THROW(Consulta(rio, "12345678"), net::ENetError);
  EXPECT_THROW(Consulta(rio, "12345678"), ESOAPReplyError);
  EXPECT_EQ(Consulta(rio, "12345678").size(), 1u);
  EXPECT_EQ(postal.server.requests(), 1);
  ASSERT_EQ(faulty.sent().size(), 3u);
  EXPECT_EQ(faulty.sent()[0].method, net::Method::Post);
}

}  // namespace
}  // namespace orv::soap::testing
