#pragma once
// The database a print runs on in these tests: a fresh reference database without demo rows,
// as "erp-host init" makes it. A file of its own, removed with the object; or, when the tests
// run on a server (ORV_TEST_SERVER), a copy there of one built once per cluster.

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/erp/reference_db.h"
#include "tests/printing/casos.h"

namespace orv::printing::teste {

class BancoDoCaso {
 public:
  explicit BancoDoCaso(const std::string& nome) {
    if (db::OnServer()) {
      uri_ = db::FreshServerDatabase(erp::test::Modelo(false) + "_impressao", [](const std::string& uri) {
        const auto [saida, status] = Executa({ORV_ERP_HOST, "init", uri});
        if (status != 0) throw std::runtime_error("erp-host init: " + saida);  // no template kept
      });
      pronto_ = true;
      return;
    }
    arquivo_ = std::filesystem::temp_directory_path() / (nome + "_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(arquivo_);
    uri_ = arquivo_.string();
    pronto_ = Executa({ORV_ERP_HOST, "init", uri_}).second == 0;
  }
  ~BancoDoCaso() {
    if (!arquivo_.empty()) std::filesystem::remove(arquivo_);
  }
  BancoDoCaso(const BancoDoCaso&) = delete;
  BancoDoCaso& operator=(const BancoDoCaso&) = delete;

  // What the host's commands take: the file's path or the server database's URI.
  const std::string& Uri() const { return uri_; }
  bool Pronto() const { return pronto_; }

 private:
  std::filesystem::path arquivo_;
  std::string uri_;
  bool pronto_ = false;
};

}  // namespace orv::printing::teste
