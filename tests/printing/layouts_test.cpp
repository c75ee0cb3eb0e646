// The certificate and guide layouts end to end, as data (tests/printing/casos/*.test, format
// in casos.h): for each case a fresh reference database with its rows, "erp-host print"
// calling the layout's export of the built library as the host's certificate screen would, and
// the output checked against the case's probes, then its expected page. ORV_UPDATE_GOLDEN=1
// rewrites the expected pages whose probes hold. Also: the driver refusing to rewrite a page
// whose probe fails, a certificate page as the printer's ESC/P stream and as a PDF page image.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/print/leitor_escp.h"
#include "tests/printing/banco_caso.h"
#include "tests/printing/casos.h"

namespace orv::printing::teste {
namespace {

namespace fs = std::filesystem;


std::string Le(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The plants' SIF numbers every case prints unless it sets them otherwise.
const std::pair<const char*, const char*> kAmbiente[] = {{"ORV_SIF_RUVENDA", "2231"}, {"ORV_SIF_TREVANO", "4127"}};

// Prints the case through its export on a fresh reference database: the output. extra: more
// arguments of erp-host print.
std::string Imprime(const TCaso& caso, const std::vector<std::string>& extra = {}) {
  for (const auto& [nome, valor] : kAmbiente) ::setenv(nome, valor, 1);
  ::unsetenv("ORV_PRINTER");
  for (const auto& [nome, valor] : caso.Ambiente) ::setenv(nome.c_str(), valor.c_str(), 1);
  const BancoDoCaso banco("caso_" + caso.Nome);
  if (!banco.Pronto()) return "init failed";
  if (!caso.Sql.empty()) {
    std::vector<std::string> comando{ORV_ERP_HOST, "sql", banco.Uri()};
    comando.insert(comando.end(), caso.Sql.begin(), caso.Sql.end());
    const auto r = Executa(comando);
    if (r.second != 0) return "sql failed: " + r.first;
  }
  std::vector<std::string> print{ORV_ERP_HOST, "print", banco.Uri(), "--library", ORV_LIB_ORVALIS,
                                 "--export",   caso.Exportacao};
  if (!caso.Pedidos.empty()) print.insert(print.end(), {"--orders", caso.Pedidos});
  for (const std::string& s : caso.Sets) print.insert(print.end(), {"--set", s});
  for (const auto& [nome, valor] : caso.Mostrados) print.insert(print.end(), {"--show", nome});
  print.insert(print.end(), extra.begin(), extra.end());
  std::string saida = Executa(print).first;
  for (const auto& [nome, valor] : caso.Ambiente) ::unsetenv(nome.c_str());
  ::unsetenv("ORV_PRINTER");
  return saida;
}

bool Atualiza() { return std::getenv("ORV_UPDATE_GOLDEN") != nullptr; }

void Confere(const TCaso& caso, const std::string& saida) {
  const TResultado r = Verifica(caso, saida, Atualiza());
  for (const std::string& f : r.Falhas) ADD_FAILURE() << f;
  if (!Atualiza() && caso.Pagina && *caso.Pagina != saida) {
    EXPECT_EQ(*caso.Pagina, saida);
  }
}

std::vector<TCaso> Casos() { return LeCasosDaPasta(ORV_CASES_DIR); }

const TCaso& Caso(const std::string& nome) {
  static const std::vector<TCaso> casos = Casos();
  for (const TCaso& c : casos)
    if (c.Nome == nome) return c;
  throw std::runtime_error("no case " + nome);
}

class LayoutTest : public ::testing::TestWithParam<TCaso> {};

TEST_P(LayoutTest, PrintsWhatTheLayoutsTableSays) {
  const TCaso& caso = GetParam();
  const std::string saida = Imprime(caso);
  if (std::getenv("ORV_SHOW_OUTPUT") != nullptr) std::cout << saida;  // to write a case's probes
  Confere(caso, saida);
}

INSTANTIATE_TEST_SUITE_P(Casos, LayoutTest, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<TCaso>& p) { return p.param.Nome; });

// A probe moved by one column fails, and the expected page stays as it is even when the run
// asks for the pages to be rewritten.
TEST(DriverTest, AProbeThatFailsKeepsTheExpectedPage) {
  const TCaso& original = Caso("lorquin_13_linhas");
  ASSERT_FALSE(original.Sondas.empty());
  // A copy of the case's file, with the statement files it loads, in a folder of its own.
  const fs::path pasta = fs::temp_directory_path() / ("sonda_" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  for (const auto& e : fs::directory_iterator(original.Arquivo.parent_path()))
    if (e.path().extension() == ".sql") fs::copy_file(e.path(), pasta / e.path().filename(), fs::copy_options::overwrite_existing);
  const fs::path arquivo = pasta / original.Arquivo.filename();
  fs::copy_file(original.Arquivo, arquivo, fs::copy_options::overwrite_existing);
  const std::string antes = Le(arquivo);
  TCaso caso;
  for (TCaso& c : LeCasos(arquivo))
    if (c.Nome == original.Nome) caso = c;
  ASSERT_EQ(caso.Nome, original.Nome);
  caso.Sondas[0].Sondas[0].Coluna += 1;
  const std::string saida = Imprime(caso);
  const TResultado r = Verifica(caso, saida, true);
  ASSERT_GE(r.Falhas.size(), 2u);
  EXPECT_NE(r.Falhas[0].find("holds"), std::string::npos) << r.Falhas[0];
  EXPECT_NE(r.Falhas.back().find("the expected page is left as it is"), std::string::npos);
  EXPECT_FALSE(r.Reescrito);
  EXPECT_EQ(Le(arquivo), antes);
  // With the probe back in place the same page is the expected one.
  caso.Sondas[0].Sondas[0].Coluna -= 1;
  const TResultado certo = Verifica(caso, saida, false);
  EXPECT_TRUE(certo.Falhas.empty()) << ::testing::PrintToString(certo.Falhas);
  fs::remove_all(pasta);
}

// The job as the printer gets it: a certificate printed to the deployment's device is the
// ESC/P stream of its text page, which read back gives the same page, fonts included.
TEST(PrinterTest, ACertificatesEscPStreamReadsBackAsItsTextPage) {
  const TCaso& caso = Caso("belquin_guia_12_linhas_memo");
  const fs::path porta = fs::temp_directory_path() / ("lp_" + std::to_string(::getpid()));
  std::ofstream(porta).close();
  TCaso com_impressora = caso;
  com_impressora.Ambiente.push_back({"ORV_PRINTER", "device:" + porta.string()});
  const std::string saida = Imprime(com_impressora);
  const std::string escp = Le(porta);
  fs::remove(porta);
  ASSERT_EQ(escp.substr(0, 2), "\x1B@");
  const std::vector<print::teste::TPaginaLida> lidas = print::teste::LeEscP(escp, 120.0 / 7);

  // The text pages of the output (each as many lines as its heading says; these fit their
  // page): each line's cells and the font of each of its characters.
  std::istringstream in(saida);
  std::vector<std::vector<std::string>> paginas;
  std::string linha;
  std::size_t faltam = 0;
  while (std::getline(in, linha)) {
    if (linha.rfind("--- RDprint1 page ", 0) == 0) {
      faltam = std::stoul(linha.substr(linha.find('(') + 1));
      paginas.emplace_back();
    } else if (faltam > 0) {
      paginas.back().push_back(linha);
      --faltam;
    }
  }
  ASSERT_EQ(lidas.size(), paginas.size()) << saida;
  ASSERT_EQ(paginas.size(), 2u);
  for (std::size_t p = 0; p < paginas.size(); ++p) {
    EXPECT_EQ(lidas[p].Linhas, 44);
    EXPECT_EQ(lidas[p].Lpi, 6);
    for (std::size_t l = 0; l < paginas[p].size(); ++l) {
      const std::string& texto = paginas[p][l];
      const std::size_t marca = texto.rfind("  {");
      const std::string celulas = marca == std::string::npos ? texto : texto.substr(0, texto.find_last_not_of(' ', marca) + 1);
      const std::string fontes =
          marca == std::string::npos ? "" : texto.substr(marca + 3, texto.find_first_of(";}", marca) - marca - 3);
      std::string lido;
      const std::vector<print::teste::TMarca> vazia;
      const auto& marcas = l < lidas[p].Celulas.size() ? lidas[p].Celulas[l] : vazia;
      for (const print::teste::TMarca& m : marcas) lido += m.Caractere;
      EXPECT_EQ(lido, celulas) << "page " << p + 1 << " line " << l + 1;
      // Every run of the marker: the character struck at its column is in its font.
      std::istringstream runs(fontes);
      for (std::string run; std::getline(runs, run, ',');) {
        std::istringstream r(run);
        std::size_t coluna = 0;
        std::string nome;
        if (!(r >> coluna >> nome)) continue;
        ASSERT_LE(coluna, marcas.size());
        print::teste::TMarca esperado = print::teste::MarcaDaFonte(nome);
        esperado.Caractere = marcas[coluna - 1].Caractere;
        EXPECT_EQ(marcas[coluna - 1], esperado) << "page " << p + 1 << " line " << l + 1 << " column " << coluna;
      }
    }
  }
}

// The host's preview: the certificate's pages drawn as the printer sets them, as a PDF, turned
// into an image: the page's size at the printer's geometry, ink where the text page has
// characters and none where it has none.
TEST(PrinterTest, ACertificatePageAsAPdfPageImage) {
  const TCaso& caso = Caso("pintok_certificado_10_linhas");
  const fs::path pasta = fs::temp_directory_path() / ("pdf_" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  const fs::path pdf = pasta / "previa.pdf";
  Imprime(caso, {"--pdf", pdf.string()});
  ASSERT_EQ(Le(pdf).substr(0, 5), "%PDF-");
  const int dpi = 60;
  const auto [saida, status] =
      Executa({"pdftoppm", "-r", std::to_string(dpi), "-gray", "-f", "1", "-l", "1", pdf.string(), (pasta / "p").string()});
  ASSERT_EQ(status, 0) << saida;
  fs::path pgm;
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.path().extension() == ".pgm") pgm = e.path();
  ASSERT_FALSE(pgm.empty());
  std::ifstream in(pgm, std::ios::binary);
  std::string magia;
  int largura = 0, altura = 0, maximo = 0;
  in >> magia >> largura >> altura >> maximo;
  in.get();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(largura) * static_cast<std::size_t>(altura));
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  ASSERT_EQ(magia, "P5");
  // 136 columns of 17 characters per inch by 44 lines of six per inch.
  EXPECT_NEAR(largura, 136 * 7.0 / 120 * dpi, 1.5);
  EXPECT_NEAR(altura, 44.0 / 6 * dpi, 1.5);
  // Ink in a cell box (line, first and last column of the page's grid).
  auto tinta = [&](int linha, int de, int ate) {
    const double coluna = 7.0 / 120 * dpi, altura_linha = dpi / 6.0;
    int escuros = 0;
    for (int y = static_cast<int>((linha - 1) * altura_linha); y < static_cast<int>(linha * altura_linha); ++y)
      for (int x = static_cast<int>((de - 1) * coluna); x < static_cast<int>(ate * coluna); ++x)
        escuros += pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(largura) + static_cast<std::size_t>(x)] < 128;
    return escuros;
  };
  EXPECT_GT(tinta(15, 4, 13), 20);   // the first item's description, "CORTE 10-1"
  EXPECT_GT(tinta(25, 22, 25), 5);   // the invoice number "7010"
  EXPECT_EQ(tinta(8, 1, 136), 0);    // a line above the band holds nothing
  EXPECT_EQ(tinta(15, 30, 70), 0);   // between the description and the weight
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace orv::printing::teste
