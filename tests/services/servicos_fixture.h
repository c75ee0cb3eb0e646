#pragma once
// What the service clients' tests share: a reference database in a file (the integration
// module opens a connection of its own on it) with an account for the library's session, the
// data module whose "Data_Base" borrows the host's connection and carries the host's
// hand-over parameters, and a scripted HTTP server on loopback that records what it was sent.

#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/U_DataModule_Library.h"
#include "platform/db/session.h"
#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "platform/ui/application.h"
#include "tests/platform/net/net_test_support.h"

namespace orv::services::test {

// A request as the server saw it.
struct Visto {
  std::string metodo, caminho, consulta, autorizacao, tipo, corpo;
  std::map<std::string, std::string> cabecalhos;
};

struct Resposta {
  int status = 200;
  std::string corpo;
  std::string tipo = "application/json";
  std::string para;  // a redirect's address (Location)
};

// Answers each "METHOD /path" with its scripted reply (404 with an empty body when there is
// none) and records every request. A route may wait for the server's release (a timeout).
class ServidorScriptado {
 public:
  explicit ServidorScriptado(net::testing::LoopbackServer::Options opcoes = {}) : servidor(opcoes) {
    auto trata = [this](const httplib::Request& req, httplib::Response& res) {
      Visto v{req.method, req.path, {}, req.get_header_value("Authorization"), req.get_header_value("Content-Type"),
              req.body, {}};
      for (const auto& [k, val] : req.headers) v.cabecalhos[k] = val;
      std::string consulta;
      for (const auto& [k, val] : req.params) consulta += (consulta.empty() ? "" : "&") + k + "=" + val;
      v.consulta = consulta;
      Resposta r{404, "", "text/plain"};
      bool espera = false;
      {
        std::lock_guard lock(mutex);
        vistos.push_back(v);
        auto it = rotas.find(req.method + " " + req.path);
        if (it != rotas.end()) r = it->second;
        auto f = funcoes.find(req.method + " " + req.path);
        if (f != funcoes.end()) r = f->second(v);
        espera = esperas.count(req.method + " " + req.path) > 0;
      }
      if (espera) servidor.WaitForRelease();
      res.status = r.status;
      if (!r.corpo.empty()) res.set_content(r.corpo, r.tipo);
      if (!r.para.empty()) res.set_header("Location", r.para);
    };
    auto& s = servidor.server();
    s.Get(".*", trata);
    s.Post(".*", trata);
    s.Put(".*", trata);
    s.Patch(".*", trata);
    s.Delete(".*", trata);
    servidor.Start();
  }
  ~ServidorScriptado() { servidor.Release(); }

  void Rota(const std::string& rota, Resposta r) {
    std::lock_guard lock(mutex);
    rotas[rota] = std::move(r);
  }
  // A reply that depends on the request.
  void Rota(const std::string& rota, std::function<Resposta(const Visto&)> resposta) {
    std::lock_guard lock(mutex);
    funcoes[rota] = std::move(resposta);
  }
  void Espera(const std::string& rota) {
    std::lock_guard lock(mutex);
    esperas[rota] = true;
  }
  std::vector<Visto> Vistos() {
    std::lock_guard lock(mutex);
    return vistos;
  }
  std::string Url(const std::string& caminho = "") const { return servidor.Url("/") + caminho; }

  net::testing::LoopbackServer servidor;

 private:
  std::mutex mutex;
  std::map<std::string, Resposta> rotas;
  std::map<std::string, std::function<Resposta(const Visto&)>> funcoes;
  std::map<std::string, bool> esperas;
  std::vector<Visto> vistos;
};

// The application role's password of the test databases (a deployment setting): the library's
// own connections enable the role with it.
inline constexpr const char* kSenhaPapel = "PAPELSECRETO99";

// The reference database in a file of the test's own; the host's session is VENDAS1's.
class ServicosFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORV_TORVA_ROLE_PASSWORD", kSenhaPapel, 1);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    caminho = (std::filesystem::temp_directory_path() /
               (std::string("orv_serv_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(::getpid()) + ".db"))
                  .string();
    Remove();
    erp::InstallDatabaseSide();
    host = erp::CreateDatabase(caminho, false);
    // A light hash keeps the tests fast; the role's check is the same.
    erp::CreateRole(*host, "TORVA_USER", kSenhaPapel, 1000);
    erp::CreateAccount(*host, "VENDAS1", "vendas1", 1000);
    erp::SetSessionUser(*host, "VENDAS1");
    host->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    app.CreateForm(framework::DataModule_Library);
    data::TDatabase& db = *framework::DataModule_Library->Database1;
    db.SetParamValue("SERVER NAME", caminho);
    db.SetParamValue("USER NAME", "VENDAS1");
    db.SetParamValue("PASSWORD", "vendas1");
    db.SetHandle(host->handle());
  }
  void TearDown() override {
    if (framework::DataModule_Library != nullptr) std::exchange(framework::DataModule_Library, nullptr)->Free();
    host.reset();
    Remove();
    unsetenv("ORV_TORVA_ROLE_PASSWORD");
  }
  void Remove() {
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(caminho + s);
  }
  // The rows of a query, each as its cells joined by "|" (Null empty).
  std::vector<std::string> Linhas(const std::string& sql) {
    std::vector<std::string> r;
    auto cur = host->Query(sql);
    while (cur->Next()) {
      std::string l;
      for (int i = 0; i < cur->column_count(); ++i) l += (i ? "|" : "") + db::CellText(cur->Get(i));
      r.push_back(l);
    }
    return r;
  }
  std::string Valor(const std::string& sql) {
    auto v = host->QueryValue(sql);
    return v ? db::CellText(*v) : "<none>";
  }

  std::string caminho;
  std::unique_ptr<db::Session> host;
  ui::TApplication app;
};

}  // namespace orv::services::test
