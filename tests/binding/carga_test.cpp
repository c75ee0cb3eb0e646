// A library whose load could not register everything: its error window says so once, as soon
// as the host installs the front end, and the library goes on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "binding/Exportacao.h"

namespace orv::binding::test {
namespace {

void Anota(const char* linha, void* contexto) { static_cast<std::vector<std::string>*>(contexto)->push_back(linha); }

std::string Junta(const std::vector<std::string>& linhas) {
  std::string r;
  for (const std::string& l : linhas) r += l + "\n";
  return r;
}

TEST(Carga, ARegistrationFailureShowsInTheErrorWindowOnceTheFrontEndIsThere) {
  const std::string texto = "Não foi possível registrar as portas do serviço de transporte: std::bad_alloc";
  const std::filesystem::path roteiro =
      std::filesystem::temp_directory_path() / ("carga_" + std::to_string(getpid()) + ".txt");
  std::ofstream(roteiro) << "form F_Erro\nclick SpeedButton1\n";
  CarregaBiblioteca(TBiblioteca::orvalis, texto);
  std::vector<std::string> transcricao;
  EXPECT_EQ(InstalaFrontEnd(roteiro.c_str(), Anota, &transcricao), 0) << UltimoErro();
  const std::string visto = Junta(transcricao);
  EXPECT_NE(visto.find("form F_Erro"), std::string::npos) << visto;
  EXPECT_NE(visto.find(texto), std::string::npos) << visto;
  // Said once: a front end installed again shows nothing.
  transcricao.clear();
  EXPECT_EQ(InstalaFrontEnd(nullptr, Anota, &transcricao), 0) << UltimoErro();
  EXPECT_EQ(Junta(transcricao).find("F_Erro"), std::string::npos);
  DescarregaBiblioteca();
  std::filesystem::remove(roteiro);
}

}  // namespace
}  // namespace orv::binding::test
