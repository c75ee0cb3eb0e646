// The stand-in of the outside services, as the libraries' clients call it: a card link paid
// and voided, the taxpayer registry's three answers, the postal codes by code and by address.

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "erp/servicos/servicos.h"

namespace orv::erp::servicos::test {
namespace {

class ServicosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(servicos.Inicia(0));
    cliente = std::make_unique<httplib::Client>("127.0.0.1", servicos.Porta());
  }
  // The reply's status and body.
  std::pair<int, std::string> Envia(const std::string& metodo, const std::string& caminho, const std::string& corpo = "",
                                    const httplib::Headers& cabecalhos = {}) {
    httplib::Result r = metodo == "GET"      ? cliente->Get(caminho.c_str(), cabecalhos)
                        : metodo == "POST"   ? cliente->Post(caminho.c_str(), cabecalhos, corpo, "application/json")
                        : metodo == "PUT"    ? cliente->Put(caminho.c_str(), cabecalhos, corpo, "application/json")
                                             : cliente->Delete(caminho.c_str(), cabecalhos);
    if (!r) return {-1, ""};
    return {r->status, r->body};
  }
  TServicos servicos;
  std::unique_ptr<httplib::Client> cliente;
  const httplib::Headers token{{"Authorization", "Bearer tok-servicos"}};
};

TEST_F(ServicosTest, ACardLinkIsPaidAtOnceThenVoided) {
  EXPECT_EQ(Envia("POST", "/token", "{}").first, 401);
  const auto [status, corpo] = Envia("POST", "/token", "{}", {{"Authorization", "Basic YTpi"}});
  EXPECT_EQ(status, 200);
  EXPECT_EQ(nlohmann::json::parse(corpo).at("access_token"), "tok-servicos");
  EXPECT_EQ(Envia("POST", "/links", R"({"price":"120.50"})").first, 401);

  const nlohmann::json link = nlohmann::json::parse(Envia("POST", "/links", R"({"price":"120.50"})", token).second);
  const std::string id = link.at("id");
  EXPECT_EQ(link.at("price"), 12050);
  const nlohmann::json pago = nlohmann::json::parse(Envia("GET", "/links/" + id + "/payments", "", token).second);
  const std::string pedido = pago.at("orders").at(0).at("orderNumber");
  EXPECT_EQ(pago.at("orders").at(0).at("payment").at("status"), "AUTHORIZED");
  EXPECT_EQ(Envia("PUT", "/orders/" + pedido + "/void", "{}", token).second, R"({"status":5})");
  EXPECT_EQ(nlohmann::json::parse(Envia("GET", "/orders/" + pedido, "", token).second).at("payment").at("status"),
            "VOIDED");
  EXPECT_EQ(Envia("DELETE", "/links/" + id, "", token).first, 204);
  EXPECT_EQ(Envia("GET", "/links/" + id, "", token).first, 404);
  // The demo's open link of order 1003.
  EXPECT_EQ(nlohmann::json::parse(Envia("GET", "/links/lnk-1003", "", token).second).at("price"), 45520);
}

TEST_F(ServicosTest, TheRegistryAnswersByTheCnpj) {
  const httplib::Headers basico{{"Authorization", "Basic ZWRvYzpz"}};
  const struct {
    const char* cnpj;
    const char* achado;
  } casos[] = {{"22.333.444/0001-05", "<cSit>1</cSit>"},
               {"44.444.444/0001-72", "<cSit>0</cSit>"},
               {"55.555.555/0001-82", "<EXCEPTION>EspdManNFeException"}};
  for (const auto& c : casos) {
    const auto [status, xml] =
        Envia("GET", "/ManagerAPIWeb/nfe/conscad?CNPJConsCad=" + httplib::detail::encode_query_param(c.cnpj) + "&UF=SP", "", basico);
    EXPECT_EQ(status, 200) << c.cnpj;
    EXPECT_NE(xml.find(c.achado), std::string::npos) << xml;
  }
  EXPECT_EQ(Envia("GET", "/ManagerAPIWeb/nfe/conscad?CNPJConsCad=1&UF=SP").first, 401);
}

TEST_F(ServicosTest, PostalCodesByCodeAndByAddress) {
  const std::string rota = "/WS/ConsultaCepWS.dll/soap/ISDMCep";
  std::string xml = Envia("POST", rota, "<n1:ConsultaCep><cep xsi:type=\"xsd:string\">01310-100</cep></n1:ConsultaCep>").second;
  EXPECT_NE(xml.find("CepStruct[1]"), std::string::npos) << xml;
  EXPECT_NE(xml.find(">AVENIDA PAULISTA<"), std::string::npos) << xml;
  EXPECT_NE(Envia("POST", rota, "<n1:ConsultaCep><cep>99999999</cep></n1:ConsultaCep>").second.find("CepStruct[0]"),
            std::string::npos);
  xml = Envia("POST", rota,
              "<n1:ConsultaEndereco><endereco>paulista</endereco><bairro></bairro><nome_munic>sao paulo</nome_munic>"
              "<uf>SP</uf></n1:ConsultaEndereco>")
            .second;
  EXPECT_NE(xml.find("ConsultaEnderecoResponse"), std::string::npos) << xml;
  EXPECT_NE(xml.find(">01310100<"), std::string::npos) << xml;
}

}  // namespace
}  // namespace orv::erp::servicos::test
