#pragma once
// erp-host as the tests drive it: a shell command's output, and a test group with a demo
// database of its own per test (copied from one made once per process), a script file, and
// the calls the host makes with the built libraries.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/erp/reference_db.h"

namespace orv::libraries::test {

// The command's standard output and error; status gets its exit status (-1 when it did not
// exit).
inline std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return "<popen failed>";
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  const int rc = pclose(p);
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// A single-quoted shell word.
inline std::string Palavra(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// Builds the demo database at the URI with erp-host init, as a server template is built, with
// the role's password of the test server's databases (or `papel`).
inline void IniciaDemoComPapel(const std::string& uri, const std::string& papel) {
  int status = 0;
  const std::string out = Shell("ORV_TORVA_ROLE_PASSWORD=" + Palavra(papel) + " " + ORV_ERP_HOST + " init " +
                                    Palavra(uri) + " --demo --shared-accounts",
                                &status);
  if (status != 0) throw std::runtime_error("erp-host init: " + out);  // no template kept
}
inline void IniciaDemo(const std::string& uri) { IniciaDemoComPapel(uri, erp::test::kPapelNoServidor); }

// The tests' second round (--orv-gui on the command line, or ORV_RUN_GUI set): the runs of the
// screens are played in windows too.
inline bool EmJanelas() {
  for (const std::string& a : ::testing::internal::GetArgvs())
    if (a == "--orv-gui") return true;
  return std::getenv("ORV_RUN_GUI") != nullptr;
}

// A transcript with the clock's minutes blanked (the two runs need not share a minute) and
// without the leak checker's count of suppressed reports.
inline std::string SemDatas(const std::string& s) {
  static const std::regex hora(R"(\d\d/\d\d/\d\d\d\d \d\d:\d\d(:\d\d)?)");
  static const std::regex supressoes(R"(-{20,}\nSuppressions used:\n[\s\S]*?-{20,}\n)");
  return std::regex_replace(std::regex_replace(s, supressoes, ""), hora, "DD/MM/YYYY HH:MM");
}

// The command with --gui, drawn offscreen unless the tests were told a platform.
inline std::string EmJanela(const std::string& comando) {
  const char* plataforma = std::getenv("QT_QPA_PLATFORM");
  // Exported: the command may be a pipeline.
  return std::string("export QT_QPA_PLATFORM=") + (plataforma != nullptr ? plataforma : "offscreen") + "; " + comando +
         " --gui";
}

// The command run in folder dir; in the second round (EmJanelas) run again in windows on the
// folder as it was before (database, files the run writes), the folder left as the first run
// left it, and the two transcripts and statuses must agree. janela runs the windows' command
// (default: through the shell).
inline std::string EmDuasRodadas(
    const std::filesystem::path& dir, const std::string& comando, int& status,
    const std::function<std::string(const std::string&, int&)>& janela = [](const std::string& c, int& s) {
      return Shell(c, &s);
    }) {
  if (!EmJanelas()) return Shell(comando, &status);
  namespace fs = std::filesystem;
  const fs::path antes = dir.string() + ".antes", depois = dir.string() + ".depois";
  fs::remove_all(antes);
  fs::remove_all(depois);
  fs::copy(dir, antes, fs::copy_options::recursive);
  const std::string out = Shell(comando, &status);
  fs::rename(dir, depois);
  fs::rename(antes, dir);
  int gui_status = 0;
  const std::string gui = janela(EmJanela(comando), gui_status);
  fs::remove_all(dir);
  fs::rename(depois, dir);
  EXPECT_EQ(SemDatas(out), SemDatas(gui)) << "the windows' transcript differs from the headless one";
  EXPECT_EQ(status, gui_status);
  return out;
}

// A setting of the process for the test's life.
class Ambiente {
 public:
  Ambiente(const char* nome, const std::string& valor) : nome_(nome) {
    if (const char* antes = std::getenv(nome)) antes_ = antes;
    setenv(nome, valor.c_str(), 1);
  }
  ~Ambiente() {
    if (antes_) setenv(nome_, antes_->c_str(), 1);
    else unsetenv(nome_);
  }
  Ambiente(const Ambiente&) = delete;
  Ambiente& operator=(const Ambiente&) = delete;

 private:
  const char* nome_;
  std::optional<std::string> antes_;
};

class ErpHostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("orv_run_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // On a test server the demo database is a copy of one built once per cluster, and the
    // desk is VENDAS1's own logon: the demo's password and the role's, as a deployment sets them.
    if (db::OnServer()) {
      db = erp::test::BancoNoServidor(true, IniciaDemo);
      senha = std::make_unique<Ambiente>("PGPASSWORD", "vendas1-demo");
      papel = std::make_unique<Ambiente>("ORV_TORVA_ROLE_PASSWORD", erp::test::kPapelNoServidor);
      return;
    }
    db = (dir / "erp.db").string();
    std::filesystem::copy_file(Demo(), db);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The demo database of this process, made by "erp-host init --demo" the first time and
  // removed when the process ends.
  static const std::string& Demo() {
    struct Banco {
      std::string path =
          (std::filesystem::temp_directory_path() / ("orv_demo_" + std::to_string(getpid()) + ".db")).string();
      Banco() {
        std::filesystem::remove(path);
        int status = 0;
        const std::string out = Shell(std::string(ORV_ERP_HOST) + " init " + path + " --demo", &status);
        if (status != 0) ADD_FAILURE() << out;
      }
      ~Banco() { std::filesystem::remove(path); }
    };
    static const Banco banco;
    return banco.path;
  }

  std::string Script(const std::string& text) {
    const std::string path = (dir / "script.txt").string();
    std::ofstream(path) << text;
    return path;
  }
  // The order list of orvalis run modally as VENDAS1 under the script, with the further flags.
  // In the second round the same run is played again in windows (--gui) on a copy of the
  // database as it was, and the two transcripts and statuses must be the same.
  std::string RunLista(const std::string& script, int& status, const std::string& flags = "") {
    const std::string comando = std::string(ORV_ERP_HOST) + " run " + Palavra(db) + " --library " + ORV_LIB_ORVALIS +
                                " --user VENDAS1 --call Ex_F_DigitacaoPedido --modal --script " + Script(script) + " " +
                                flags;
    // A server's database is not in the folder: the windows' round is the embedded engine's.
    if (db::OnServer()) return Shell(comando, &status);
    return EmDuasRodadas(dir, comando, status);
  }
  // erp-host print on the demo database with the arguments.
  // On a test server the clerk VENDAS1 prints, on his own logon.
  std::string Print(const std::string& args, int& status) {
    return Shell(std::string(ORV_ERP_HOST) + " print " + Palavra(db) + (db::OnServer() ? " --user VENDAS1" : "") +
                     " --library " + ORV_LIB_ORVALIS + " " + args,
                 &status);
  }
  // The first column of the first row of a query on the database, as erp-host sql prints it.
  std::string Um(const std::string& sql) {
    const std::string out = Shell(std::string(ORV_ERP_HOST) + " sql " + Palavra(db) + " " + Palavra(sql));
    const std::size_t linha = out.find('\n');
    if (linha == std::string::npos) return "<" + out + ">";
    const std::size_t fim = out.find('\n', linha + 1);
    return out.substr(linha + 1, fim == std::string::npos ? std::string::npos : fim - linha - 1);
  }
  // The order list of orvalis run by VENDAS1 through the script; it ends without a failure.
  std::string RunOrderList(const std::string& script) {
    int status = 0;
    const std::string out = RunLista(script, status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("failure"), std::string::npos) << out;
    return out;
  }
  // The form's successive renderings ("show"), each from its heading on.
  static std::vector<std::string> Vistas(const std::string& out, const std::string& form) {
    const std::string cabeca = "form " + form + " (now)";
    std::vector<std::string> vistas;
    for (std::size_t at = out.find(cabeca); at != std::string::npos; at = out.find(cabeca, at + 1))
      vistas.push_back(out.substr(at, out.find("\nform ", at + 1) - at));
    return vistas;
  }
  // Both texts are in the rendering, a before b.
  static bool Antes(const std::string& texto, const std::string& a, const std::string& b) {
    const std::size_t i = texto.find(a), j = texto.find(b);
    return i != std::string::npos && j != std::string::npos && i < j;
  }
  // What follows the first occurrence of marca in out (empty when it is not there).
  static std::string Depois(const std::string& out, const std::string& marca) {
    const std::size_t at = out.find(marca);
    return at == std::string::npos ? std::string() : out.substr(at);
  }

  std::filesystem::path dir;
  std::string db;
  std::unique_ptr<Ambiente> senha, papel;
};

}  // namespace orv::libraries::test
