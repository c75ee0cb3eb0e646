// The text-mode print component: recorded calls, pages rendered as text, geometry changes,
// jobs handed to their sink.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/print/rdprint.h"

namespace orv::print {
namespace {

class FalhaSaida : public ISaidaImpressao {
 public:
  void Entrega(const TTrabalhoTexto&) override { throw std::runtime_error("printer offline"); }
};

TEST(RDprintTest, WritesInAnyOrderOverlapAndBeyondThePage) {
  SaidaMemoria saida;
  TRDprint p("RDprint1");
  p.SetTamanhoQteLinhas(4);
  p.SetTamanhoQteColunas(10);
  p.SetSaida(&saida);
  p.Abrir();
  p.ImpF(3, 1, "CONTINUA", {TFonte::comp17});
  p.ImpF(1, 3, "abcdef", {TFonte::normal});
  p.Imp(1, 5, "XY");              // covers "cd"
  p.ImpF(2, 9, "longer", {});     // runs past column 10
  p.ImpF(6, 2, "below", {});      // past line 4
  p.ImpF(2, 1, "", {TFonte::comp17});  // recorded, prints nothing
  p.ImpF(3, 4, "é", {});          // one cell for one UTF-8 character
  p.Fechar();
  ASSERT_EQ(saida.Trabalhos.size(), 1u);
  const TPaginaTexto& pagina = saida.Trabalhos[0].Paginas.at(0);
  EXPECT_EQ(pagina.Operacoes.size(), 7u);
  EXPECT_EQ(pagina.Operacoes[2].Chamada, TOperacao::Via::Imp);
  EXPECT_TRUE(pagina.Operacoes[0].Fontes.Contem(TFonte::comp17));
  const std::vector<std::string> esperado{"  abXYef", "        longer", "CONéINUA", "", "", " below"};
  EXPECT_EQ(pagina.Linhas(), esperado);
}

TEST(RDprintTest, GeometryChangesApplyToTheCurrentPageAndLaterOnes) {
  SaidaMemoria saida;
  TRDprint p("RDprint2");
  p.SetSaida(&saida);
  p.SetTamanhoQteLinhas(2);
  p.Abrir();
  p.Imp(1, 1, "a");
  p.Novapagina();
  p.SetTamanhoQteLinhas(3);
  p.SetFonteTamanhoPadrao(TFonteTamanho::S17cpp);
  p.Imp(1, 1, "b");
  p.Novapagina();
  p.Fechar();
  const auto& paginas = saida.Trabalhos.at(0).Paginas;
  ASSERT_EQ(paginas.size(), 3u);
  EXPECT_EQ(paginas[0].Linhas().size(), 2u);
  EXPECT_EQ(paginas[1].Linhas().size(), 3u);
  EXPECT_EQ(paginas[1].Operacoes[0].Tamanho, TFonteTamanho::S17cpp);
  EXPECT_EQ(paginas[2].Geometria.Linhas, 3);
  EXPECT_EQ(TextoDoTrabalho(saida.Trabalhos[0]).substr(0, 44), "--- RDprint2 page 1/3 (2 lines x 80 columns)");
}

TEST(RDprintTest, TwoComponentsKeepTheirOwnJobs) {
  SaidaMemoria saida;
  TRDprint p1("RDprint1"), p2("RDprint2");
  p1.SetSaida(&saida);
  p2.SetSaida(&saida);
  p1.Abrir();
  p2.Abrir();
  p1.Imp(1, 1, "one");
  p2.Novapagina();
  p2.Imp(1, 1, "two");
  p2.Fechar();
  p1.Fechar();
  ASSERT_EQ(saida.Trabalhos.size(), 2u);
  EXPECT_EQ(saida.Trabalhos[0].Componente, "RDprint2");
  EXPECT_EQ(saida.Trabalhos[0].Paginas.size(), 2u);
  EXPECT_EQ(saida.Trabalhos[1].Paginas.at(0).Linhas().at(0), "one");
}

TEST(RDprintTest, PrintingWithoutAnOpenJobThrowsAndAFailingSinkStillClosesTheJob) {
  TRDprint p("RDprint1");
  EXPECT_THROW(p.ImpF(1, 1, "x", {}), std::runtime_error);
  EXPECT_THROW(p.Novapagina(), std::runtime_error);
  EXPECT_THROW(p.Fechar(), std::runtime_error);
  FalhaSaida falha;
  p.SetSaida(&falha);
  p.Abrir();
  EXPECT_THROW(p.Abrir(), std::runtime_error);
  EXPECT_THROW(p.Fechar(), std::runtime_error);
  EXPECT_FALSE(p.Aberto());
  p.Abrir();  // a new job can start
  EXPECT_TRUE(p.Trabalho().Paginas.at(0).Operacoes.empty());
}

TEST(RDprintTest, SpoolFolderNumbersJobsPastTheFilesThere) {
  namespace fs = std::filesystem;
  const fs::path pasta = fs::temp_directory_path() / ("print_spool_" + std::to_string(::getpid()));
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  std::ofstream(pasta / "7-old.txt") << "x";
  SaidaPastaSpool spool(pasta.string());
  TRDprint p("RD print/1");
  p.SetSaida(&spool);
  p.Abrir();
  p.Imp(2, 2, "ok");
  p.Fechar();
  EXPECT_EQ(fs::path(spool.UltimoArquivo()).filename(), "8-RD_print_1.txt");
  std::ifstream in(spool.UltimoArquivo());
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("\n ok\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(spool.UltimoArquivo() + ".tmp"));
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace orv::print
