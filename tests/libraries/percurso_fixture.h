#pragma once
// A demo database of one test, made on the day the demo tour's scripts were written for,
// pointed at the stand-in of the outside services the test runs; erp-host runs on it as a
// demo user with the demo's password, and its rows read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "erp/servicos/servicos.h"
#include "tests/libraries/erp_host_fixture.h"

namespace orv::libraries::test {

// The day the tour's scripts were written for (the dates they type and expect).
inline constexpr const char* kDiaDoPercurso = "2026-12-19";
// The role's password of the tour's databases.
inline constexpr const char* kPapelDoPercurso = "papel-do-percurso";

class PercursoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string nome = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(nome.begin(), nome.end(), '/', '_');
    dir = std::filesystem::temp_directory_path() / ("orv_percurso_" + nome + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int status = 0;
    if (db::OnServer()) {
      // A template of its own: the role's password is the tour's.
      db = db::FreshServerDatabase(erp::test::Modelo(true) + "_percurso",
                                   [](const std::string& uri) { IniciaDemoComPapel(uri, kPapelDoPercurso); });
    } else {
      db = (dir / "tour.db").string();
      const std::string out = Shell(std::string(ORV_ERP_HOST) + " init " + Palavra(db) + " --demo", &status);
      ASSERT_EQ(status, 0) << out;
    }
    ASSERT_TRUE(servicos.Inicia(0));
    const std::string sql = Aponta(servicos.Porta(), status);
    ASSERT_EQ(status, 0) << sql;
  }
  // The database and the postal-code client pointed at the stand-in listening on porta.
  std::string Aponta(int porta, int& status) {
    const std::string p = std::to_string(porta);
    cep.reset();  // the setting as it was before the test, then this one
    cep = std::make_unique<Ambiente>("ORV_CEP_HOST", "http://127.0.0.1:" + p);
    return Shell(std::string(ORV_ERP_HOST) + " sql " + Palavra(db) + " " +
                     Palavra("UPDATE TORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = '" + p + "'") + " " +
                     Palavra("UPDATE TORVA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:" + p + "'"),
                 &status);
  }
  // The command run; in the tests' second round (EmJanelas) played again in windows on the
  // folder as it was, against a stand-in of the services as fresh as the first run's was
  // (the card links it holds change), and the two transcripts and statuses must agree.
  std::string Joga(const std::string& comando, int& status) {
    // A server's database is not in the folder: the windows' round is the embedded engine's.
    if (db::OnServer()) return Shell(comando, &status);
    return EmDuasRodadas(dir, comando, status, [this](const std::string& janela, int& gui_status) {
      erp::servicos::TServicos outros;
      if (!outros.Inicia(0)) {
        ADD_FAILURE() << "a second stand-in of the services did not start";
        return std::string();
      }
      const std::string sql = Aponta(outros.Porta(), gui_status);
      EXPECT_EQ(gui_status, 0) << sql;
      const std::string gui = Shell(janela, &gui_status);
      outros.Para();
      cep.reset();
      cep = std::make_unique<Ambiente>("ORV_CEP_HOST", "http://127.0.0.1:" + std::to_string(servicos.Porta()));
      return gui;
    });
  }
  void TearDown() override {
    servicos.Para();
    std::filesystem::remove_all(dir);
  }

  // erp-host run of a screen export as the demo user, logged on with the demo's password
  // (its name in lower case and "-demo"); the script is a file or, when it holds a line
  // break, the script's text.
  std::string Roda(const std::string& roteiro, int& status, const std::string& biblioteca = ORV_LIB_ORVALIS,
                   const std::string& exporta = "Ex_F_DigitacaoPedido", bool modal = true,
                   const std::string& usuario = "VENDAS1") {
    std::string arquivo = roteiro;
    if (roteiro.find('\n') != std::string::npos) {
      arquivo = (dir / "script.txt").string();
      std::ofstream(arquivo) << roteiro;
    }
    std::string senha = usuario + "-demo";
    for (char& c : senha) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Joga("printf '%s\\n' " + Palavra(senha) + " | " + ORV_ERP_HOST + " run " + Palavra(db) + " --library " + biblioteca +
                    " --user " + usuario + " --password-stdin --call " + exporta + (modal ? " --modal" : "") +
                    " --script " + arquivo,
                status);
  }
  // The rows of a query as erp-host sql prints them, without the header.
  std::string Linhas(const std::string& sql) {
    const std::string out = Shell(std::string(ORV_ERP_HOST) + " sql " + Palavra(db) + " " + Palavra(sql));
    const std::size_t cabeca = out.find('\n');
    return cabeca == std::string::npos ? "<" + out + ">" : out.substr(cabeca + 1);
  }
  static std::string Tour(const std::string& nome) { return std::string(ORV_DEMO_SCRIPTS) + "/" + nome + ".txt"; }
  // A tour script with its lines changed: troca gets each line and the script so far, and
  // gives what goes in its place (lines joined by line breaks; empty: none).
  static std::string TourMudado(const std::string& nome,
                                const std::function<std::string(const std::string&, const std::string&)>& troca) {
    std::string roteiro;
    std::ifstream in(Tour(nome));
    for (std::string l; std::getline(in, l);)
      if (const std::string novo = troca(l, roteiro); !novo.empty()) roteiro += novo + "\n";
    return roteiro;
  }
  // The tour script run as its "#> run" line says for the order list (the tests' scripts are
  // those of VENDAS1 in orvalis); it ends well.
  std::string RodaTour(const std::string& nome) {
    int status = 0;
    const std::string out = Roda(Tour(nome), status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  // What follows the first occurrence of marca in out (empty when it is not there).
  static std::string Depois(const std::string& out, const std::string& marca) {
    const std::size_t at = out.find(marca);
    return at == std::string::npos ? std::string() : out.substr(at);
  }

  Ambiente dia{"ORV_TODAY", kDiaDoPercurso};
  Ambiente papel{"ORV_TORVA_ROLE_PASSWORD", kPapelDoPercurso};
  std::unique_ptr<Ambiente> cep;
  erp::servicos::TServicos servicos;
  std::filesystem::path dir;
  std::string db;
};

}  // namespace orv::libraries::test
