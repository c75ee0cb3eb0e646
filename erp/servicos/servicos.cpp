#include "erp/servicos/servicos.h"

#include <httplib.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/base/calendar.h"
#include "platform/base/wall_clock.h"

namespace orv::erp::servicos {

namespace {

using Json = nlohmann::json;

constexpr const char* kToken = "tok-servicos";

// The local time (the pinned day when the deployment pins one), days later, as the card
// service writes its dates.
std::string DataHora(int dias = 0) {
  const base::LocalInstant agora = base::LocalNow();
  const base::CivilDate d = base::CivilFromDayNumber(agora.day + dias);
  const long s = static_cast<long>(agora.ms / 1000);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02ld:%02ld:%02ld.000Z", d.year, d.month, d.day, s / 3600,
                s / 60 % 60, s % 60);
  return buf;
}

std::string Digitos(const std::string& texto) {
  std::string d;
  for (char c : texto)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

// The text of the first <tag ...>...</tag> of a SOAP body; empty when there is none.
std::string Elemento(const std::string& xml, const std::string& tag) {
  for (std::size_t at = xml.find("<" + tag); at != std::string::npos; at = xml.find("<" + tag, at + 1)) {
    const char depois = at + tag.size() + 1 < xml.size() ? xml[at + tag.size() + 1] : '\0';
    if (depois != '>' && depois != ' ' && depois != '/') continue;
    const std::size_t abre = xml.find('>', at);
    if (abre == std::string::npos || xml[abre - 1] == '/') return {};
    const std::size_t fecha = xml.find("</" + tag, abre);
    return fecha == std::string::npos ? std::string() : xml.substr(abre + 1, fecha - abre - 1);
  }
  return {};
}

bool Contem(const std::string& texto, const std::string& parte) {
  auto maiuscula = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  return maiuscula(texto).find(maiuscula(parte)) != std::string::npos;
}

struct Cep {
  const char* cod_munic;
  const char* cep;
  const char* endereco;
  const char* uf;
  const char* nome_munic;
  const char* bairro;
};

// The demo's postal codes (erp/database/demo): its clients' and its representative's.
constexpr Cep kCeps[] = {
    {"3550308", "01001000", "PRACA DA SE", "SP", "SAO PAULO", "SE"},
    {"3550308", "01310100", "AVENIDA PAULISTA", "SP", "SAO PAULO", "BELA VISTA"},
    {"3509502", "13010000", "RUA BARAO DE JAGUARA", "SP", "CAMPINAS", "CENTRO"},
    {"3106200", "30110000", "AVENIDA AFONSO PENA", "MG", "BELO HORIZONTE", "CENTRO"},
    {"1302603", "69005000", "AVENIDA EDUARDO RIBEIRO", "AM", "MANAUS", "CENTRO"},
};

std::string RespostaCep(const std::string& operacao, const std::vector<const Cep*>& ceps) {
  std::string itens;
  for (const Cep* c : ceps)
    itens += std::string("<item xsi:type=\"n2:CepStruct\"><cod_munic xsi:type=\"xsd:string\">") + c->cod_munic +
             "</cod_munic><cep xsi:type=\"xsd:string\">" + c->cep + "</cep><endereco xsi:type=\"xsd:string\">" +
             c->endereco + "</endereco><uf xsi:type=\"xsd:string\">" + c->uf +
             "</uf><nome_munic xsi:type=\"xsd:string\">" + c->nome_munic +
             "</nome_munic><bairro xsi:type=\"xsd:string\">" + c->bairro + "</bairro></item>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\""
         " xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><env:Body><n1:" +
         operacao +
         "Response xmlns:n1=\"urn:U_ZOZ-ISDMCep\" env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
         "<return xsi:type=\"enc:Array\" enc:arrayType=\"n2:CepStruct[" +
         std::to_string(ceps.size()) + "]\" xmlns:n2=\"urn:ActionWebService\">" + itens + "</return></n1:" +
         operacao + "Response></env:Body></env:Envelope>";
}

// The registry's answer for a CNPJ of a state.
std::string Cadastro(const std::string& cnpj, const std::string& uf) {
  const std::string d = Digitos(cnpj);
  if (d.rfind("55555555", 0) == 0)
    return "<retConsCad><EXCEPTION>EspdManNFeException: a SEFAZ de " + uf +
           " nao respondeu a consulta</EXCEPTION></retConsCad>";
  const std::string situacao = d.rfind("44444444", 0) == 0 ? "0" : "1";
  return "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo>"
         "<UF>" + uf + "</UF></infCons><infCad><IE>" + d.substr(0, 9) + "</IE><CNPJ>" + d + "</CNPJ><UF>" + uf +
         "</UF><cSit>" + situacao + "</cSit><xNome>CONTRIBUINTE " + d +
         "</xNome><xRegApur>NORMAL</xRegApur><CNAE>4711302</CNAE><ender><xLgr>RUA DO CADASTRO</xLgr><nro>1</nro>"
         "<xBairro>CENTRO</xBairro><xMun>SAO PAULO</xMun><CEP>01001000</CEP></ender></infCad></retConsCad>";
}

}  // namespace

struct TServicos::Estado {
  httplib::Server servidor;
  std::thread fio;
  int porta = 0;
  std::mutex mutex;
  struct Link {
    long preco = 0;
    std::string situacao = "AUTHORIZED";  // of its order's payment
  };
  std::map<std::string, Link> links{{"lnk-1003", Link{45520}}};
  int proximo = 1;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(porta); }

  Json LinkJson(const std::string& id, const Link& l) const {
    return Json{{"id", id}, {"shortUrl", Url() + "/pagar/" + id}, {"price", l.preco},
                {"expirationDate", DataHora(30)}};
  }
  static long Preco(const std::string& corpo) {
    const Json j = Json::parse(corpo, nullptr, false);
    if (!j.is_object() || !j.contains("price")) return 0;
    const Json& p = j.at("price");
    if (p.is_number()) return p.get<long>();
    if (p.is_string()) {
      const double v = std::atof(p.get<std::string>().c_str());
      return static_cast<long>(v * 100 + 0.5);
    }
    return 0;
  }
  // The link of an order number "ON-<link>".
  std::map<std::string, Link>::iterator PorPedido(const std::string& pedido) {
    return pedido.rfind("ON-", 0) == 0 ? links.find(pedido.substr(3)) : links.end();
  }

  void Rotas() {
    auto json = [](httplib::Response& res, int status, const Json& j) {
      res.status = status;
      res.set_content(j.dump(), "application/json");
    };
    auto autorizado = [](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Authorization") == std::string("Bearer ") + kToken) return true;
      res.status = 401;
      res.set_content(R"({"message":"token invalido"})", "application/json");
      return false;
    };
    servidor.Post("/token", [=](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Authorization").rfind("Basic ", 0) != 0) return json(res, 401, {{"message", "sem credenciais"}});
      json(res, 200, {{"access_token", kToken}, {"expires_in", "3600"}});
    });
    servidor.Post("/links", [=, this](const httplib::Request& req, httplib::Response& res) {
      if (!autorizado(req, res)) return;
      std::lock_guard lock(mutex);
      const std::string id = "lnk-" + std::to_string(proximo++);
      links[id] = Link{Preco(req.body)};
      json(res, 201, LinkJson(id, links[id]));
    });
    auto link = [=, this](const httplib::Request& req, httplib::Response& res) {
      if (!autorizado(req, res)) return;
      std::lock_guard lock(mutex);
      const std::string id = req.matches[1];
      auto it = links.find(id);
      if (it == links.end()) return json(res, 404, {{"message", "link nao encontrado"}});
      if (req.method == "DELETE") {
        links.erase(it);
        res.status = 204;
        return;
      }
      if (req.method == "PUT") it->second.preco = Preco(req.body);
      json(res, 200, LinkJson(id, it->second));
    };
    servidor.Get(R"(/links/([^/]+))", link);
    servidor.Put(R"(/links/([^/]+))", link);
    servidor.Delete(R"(/links/([^/]+))", link);
    servidor.Get(R"(/links/([^/]+)/payments)", [=, this](const httplib::Request& req, httplib::Response& res) {
      if (!autorizado(req, res)) return;
      std::lock_guard lock(mutex);
      const std::string id = req.matches[1];
      auto it = links.find(id);
      if (it == links.end()) return json(res, 404, {{"message", "link nao encontrado"}});
      json(res, 200,
           {{"productId", "p-" + id},
            {"orders", Json::array({{{"orderNumber", "ON-" + id},
                                     {"payment",
                                      {{"createdDate", DataHora()},
                                       {"status", it->second.situacao},
                                       {"price", it->second.preco}}}}})}});
    });
    servidor.Get(R"(/orders/([^/]+))", [=, this](const httplib::Request& req, httplib::Response& res) {
      if (!autorizado(req, res)) return;
      std::lock_guard lock(mutex);
      auto it = PorPedido(req.matches[1]);
      if (it == links.end()) return json(res, 404, {{"message", "pedido nao encontrado"}});
      json(res, 200,
           {{"cart", {{"items", Json::array({{{"unitPrice", std::to_string(it->second.preco)}}})}}},
            {"payment",
             {{"createdDate", DataHora()},
              {"finishedDate", DataHora()},
              {"status", it->second.situacao},
              {"authorizationCode", "A" + it->first.substr(4)},
              {"brand", "Visa"}}}});
    });
    servidor.Put(R"(/orders/([^/]+)/(capture|void))", [=, this](const httplib::Request& req, httplib::Response& res) {
      if (!autorizado(req, res)) return;
      std::lock_guard lock(mutex);
      auto it = PorPedido(req.matches[1]);
      if (it == links.end()) return json(res, 404, {{"message", "pedido nao encontrado"}});
      const bool captura = req.matches[2] == "capture";
      it->second.situacao = captura ? "PAID" : "VOIDED";
      json(res, 200, {{"status", captura ? 2 : 5}});
    });

    servidor.Get("/ManagerAPIWeb/nfe/conscad", [](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Authorization").rfind("Basic ", 0) != 0) {
        res.status = 401;
        return;
      }
      res.set_content(Cadastro(req.get_param_value("CNPJConsCad"), req.get_param_value("UF")), "text/xml");
    });

    servidor.Post("/WS/ConsultaCepWS.dll/soap/ISDMCep", [](const httplib::Request& req, httplib::Response& res) {
      std::vector<const Cep*> achados;
      const bool por_cep = req.body.find("ConsultaCep") != std::string::npos &&
                           req.body.find("ConsultaEndereco") == std::string::npos;
      for (const Cep& c : kCeps) {
        if (por_cep ? Digitos(Elemento(req.body, "cep")) == c.cep
                    : Contem(c.uf, Elemento(req.body, "uf")) && Contem(c.nome_munic, Elemento(req.body, "nome_munic")) &&
                          Contem(c.endereco, Elemento(req.body, "endereco")))
          achados.push_back(&c);
      }
      res.set_content(RespostaCep(por_cep ? "ConsultaCep" : "ConsultaEndereco", achados), "text/xml");
    });
  }
};

TServicos::TServicos() : estado_(std::make_unique<Estado>()) { estado_->Rotas(); }

TServicos::~TServicos() { Para(); }

bool TServicos::Inicia(int porta) {
  Estado& e = *estado_;
  e.porta = porta == 0 ? e.servidor.bind_to_any_port("127.0.0.1") : (e.servidor.bind_to_port("127.0.0.1", porta) ? porta : -1);
  if (e.porta <= 0) return false;
  e.fio = std::thread([&e] { e.servidor.listen_after_bind(); });
  return true;
}

int TServicos::Porta() const { return estado_->porta; }

void TServicos::Para() {
  if (!estado_->fio.joinable()) return;
  estado_->servidor.stop();
  estado_->fio.join();
}

}  // namespace orv::erp::servicos
