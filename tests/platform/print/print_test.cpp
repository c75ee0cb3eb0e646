// The text-mode print component: recorded calls, the page as an impact printer prints it, the
// text page with its font markers and flags, the ESC/P stream read back into the same page,
// the drawn pages, and the job handed to its sink.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/print/escp.h"
#include "platform/print/impressao.h"
#include "platform/print/rdprint.h"
#include "platform/print/texto.h"
#include "platform/report/printer.h"
#include "tests/platform/print/leitor_escp.h"

namespace orv::print {
namespace {

namespace fs = std::filesystem;

class Guarda : public report::PrintSink {
 public:
  void Submit(const report::PrintJob& job) override { trabalhos.push_back(job); }
  std::vector<report::PrintJob> trabalhos;
};

class Falha : public report::PrintSink {
 public:
  void Submit(const report::PrintJob&) override { throw std::runtime_error("printer offline"); }
};

// A job of one page with the geometry given, written by escreve.
template <typename F>
TTrabalhoTexto Trabalho(int linhas, int colunas, F escreve, TLPP lpp = TLPP::Seis,
                        TFonteTamanho padrao = TFonteTamanho::S10cpp) {
  TRDprint p("RDprint1");
  p.SetTamanhoQteLinhas(linhas);
  p.SetTamanhoQteColunas(colunas);
  p.SetTamanhoQteLPP(lpp);
  p.SetFonteTamanhoPadrao(padrao);
  p.Abrir();
  escreve(p);
  TTrabalhoTexto t = p.Trabalho();
  p.Fechar();
  return t;
}

std::string Le(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RDprintTest, RecordsEveryCallAndKeepsWritesAtTheirPlace) {
  const TTrabalhoTexto t = Trabalho(4, 10, [](TRDprint& p) {
    p.ImpF(3, 1, "CONTINUA", {TFonte::comp17});
    p.ImpF(1, 3, "abcdef", {TFonte::normal});
    p.Imp(1, 5, "XY");                   // over "cd": the later characters show
    p.ImpF(2, 9, "longer", {});          // runs past column 10
    p.ImpF(6, 2, "below", {});           // past line 4
    p.ImpF(2, 1, "", {TFonte::comp17});  // recorded, prints nothing
    p.ImpF(3, 4, "é", {});               // one cell for one UTF-8 character
  });
  const TPaginaTexto& pagina = t.Paginas.at(0);
  EXPECT_EQ(pagina.Operacoes.size(), 7u);
  EXPECT_EQ(pagina.Operacoes[2].Chamada, TOperacao::Via::Imp);
  EXPECT_TRUE(pagina.Operacoes[0].Fontes.Contem(TFonte::comp17));
  const std::vector<std::string> esperado{"  abXYef", "        longer", "CONéINUA", "", "", " below"};
  EXPECT_EQ(pagina.Linhas(), esperado);
}

// An impact printer cannot erase: a label followed by blanks and a text at the same column
// keeps the label; a number written one column into a label's last dot keeps the dot.
TEST(RDprintTest, ABlankNeverErasesWhatIsUnderIt) {
  const TTrabalhoTexto t = Trabalho(3, 80, [](TRDprint& p) {
    p.ImpF(1, 6, "OBS : ", {TFonte::normal});
    p.ImpF(1, 6, "      carga lacrada", {TFonte::normal});
    p.ImpF(2, 45, "S.I.F.", {TFonte::comp17});
    p.ImpF(2, 50, " 1234", {TFonte::comp17});
    p.ImpF(3, 9, "OBS:", {TFonte::normal});
    p.ImpF(3, 9, " X X", {TFonte::normal});
  });
  const std::vector<std::string> linhas = t.Paginas.at(0).Linhas();
  EXPECT_EQ(linhas.at(0), "     OBS : carga lacrada");
  EXPECT_EQ(linhas.at(1), std::string(44, ' ') + "S.I.F.1234");
  EXPECT_EQ(linhas.at(2), "        OXSX");
}

TEST(RDprintTest, GeometryChangesApplyToTheCurrentPageAndLaterOnes) {
  TRDprint p("RDprint2");
  p.SetTamanhoQteLinhas(2);
  p.Abrir();
  p.Imp(1, 1, "a");
  p.Novapagina();
  p.SetTamanhoQteLinhas(3);
  p.SetFonteTamanhoPadrao(TFonteTamanho::S17cpp);
  p.Imp(1, 1, "b");
  p.Novapagina();
  const auto paginas = p.Trabalho().Paginas;
  p.Fechar();
  ASSERT_EQ(paginas.size(), 3u);
  EXPECT_EQ(paginas[0].Linhas().size(), 2u);
  EXPECT_EQ(paginas[1].Linhas().size(), 3u);
  EXPECT_EQ(paginas[1].Operacoes[0].Tamanho, TFonteTamanho::S17cpp);
  EXPECT_EQ(paginas[2].Geometria.Linhas, 3);
}

TEST(RDprintTest, TwoComponentsKeepTheirOwnJobsAndAFailingSinkStillClosesTheJob) {
  Guarda guarda;
  TRDprint p1("RDprint1"), p2("RDprint2");
  p1.SetSaida(&guarda);
  p2.SetSaida(&guarda);
  p1.Abrir();
  p2.Abrir();
  p1.Imp(1, 1, "one");
  p2.Novapagina();
  p2.Imp(1, 1, "two");
  p2.Fechar();
  p1.Fechar();
  ASSERT_EQ(guarda.trabalhos.size(), 2u);
  EXPECT_EQ(guarda.trabalhos[0].PageCount, 2);
  EXPECT_NE(guarda.trabalhos[1].Text.find("\none"), std::string::npos);

  TRDprint p("RDprint1");
  EXPECT_THROW(p.ImpF(1, 1, "x", {}), std::runtime_error);
  EXPECT_THROW(p.Novapagina(), std::runtime_error);
  EXPECT_THROW(p.Fechar(), std::runtime_error);
  Falha falha;
  p.SetSaida(&falha);
  p.Abrir();
  EXPECT_THROW(p.Abrir(), std::runtime_error);
  EXPECT_THROW(p.Fechar(), std::runtime_error);
  EXPECT_FALSE(p.Aberto());
  p.Abrir();  // a new job can start
  EXPECT_TRUE(p.Trabalho().Paginas.at(0).Operacoes.empty());
}

// The text page: its heading, each line's fonts after it, what falls off the sheet's right
// edge (by the characters' own pitch) and what lies below the page.
TEST(TextoTest, MarksFontsAndFlagsTextPastTheWidthOrLength) {
  const TTrabalhoTexto t = Trabalho(
      3, 20,
      [](TRDprint& p) {
        p.ImpF(1, 1, "ab", {TFonte::comp17});
        p.ImpF(1, 5, "cd", {TFonte::negrito, TFonte::expandido});
        p.Imp(1, 9, "e");
        // 20 columns of 17 cpi: twenty comp17 characters fit, eleven pica ones do not.
        p.ImpF(2, 1, std::string(20, 'x'), {TFonte::comp17});
        p.ImpF(3, 10, "12345678901", {TFonte::normal});
        p.ImpF(5, 1, "data", {TFonte::comp17});
      },
      TLPP::Oito, TFonteTamanho::S17cpp);
  const std::string esperado =
      "--- RDprint1 page 1/1 (3 lines x 20 columns, 8 lpi, 17 cpi) ---\n"
      "ab  cd  e             {1 comp17, 5 negrito+expandido, 9 S17cpp}\n"
      "xxxxxxxxxxxxxxxxxxxx  {1 comp17}\n"
      "         12345678901  {10 normal; past width from 16}\n"
      "\n"
      "data                  {1 comp17; past length: on line 3}\n";
  EXPECT_EQ(TextoDoTrabalho(t), esperado);
  const std::string sem_fontes =
      "--- RDprint1 page 1/1 (3 lines x 20 columns, 8 lpi, 17 cpi) ---\n"
      "ab  cd  e\n"
      "xxxxxxxxxxxxxxxxxxxx\n"
      "         12345678901  {past width from 16}\n"
      "\n"
      "data                  {past length: on line 3}\n";
  EXPECT_EQ(TextoDoTrabalho(t, {.Fontes = false}), sem_fontes);
}

// The printer's stream read back gives the page the sheet takes, fonts included: pitches and
// styles, two writes on one line overprinted in two passes, a line below the page on its last
// line, the characters past the right edge left out, accents in PC 850, a control character
// never sent as one.
TEST(EscPTest, TheStreamReadBackIsTheSheetsPage) {
  TRDprint p("RDprint1");
  p.SetTamanhoQteLinhas(6);
  p.SetTamanhoQteColunas(40);
  p.SetFonteTamanhoPadrao(TFonteTamanho::S17cpp);
  p.Abrir();
  p.ImpF(1, 1, "Março", {TFonte::comp17});
  p.ImpF(1, 10, "NEGRITO", {TFonte::normal, TFonte::negrito});
  p.ImpF(2, 3, "OBS : ", {TFonte::normal});
  p.ImpF(2, 3, "      linha", {TFonte::normal});
  p.ImpF(3, 1, "doze", {TFonte::comp12, TFonte::italico});
  p.ImpF(3, 8, "quinze", {TFonte::comp15, TFonte::sublinhado});
  p.ImpF(3, 16, "vinte", {TFonte::comp20});
  p.ImpF(4, 30, "largo", {TFonte::expandido, TFonte::normal});  // ten pica columns from 30
  p.Imp(5, 1, std::string("tab\tesc\x1B"));
  p.ImpF(9, 2, "data", {TFonte::comp17});  // below the 6 lines
  p.Novapagina();
  p.SetTamanhoQteLPP(TLPP::Oito);
  p.Imp(2, 2, "segunda");
  const TTrabalhoTexto t = p.Trabalho();
  p.Fechar();

  const std::string escp = EscPDoTrabalho(t);
  EXPECT_EQ(escp.find('\t'), std::string::npos);
  const std::vector<teste::TPaginaLida> lidas = teste::LeEscP(escp, 120.0 / 7);
  ASSERT_EQ(lidas.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(lidas[i].Linhas, 6) << i;
    auto esperadas = teste::MarcasEsperadas(t.Paginas[i]);
    for (auto& l : esperadas)
      for (teste::TMarca& m : l)
        if (m.Caractere == "\t" || m.Caractere == "\x1B") m.Caractere = "?";
    EXPECT_EQ(lidas[i].Celulas, esperadas) << i;
  }
  EXPECT_EQ(lidas[0].Lpi, 6);
  EXPECT_EQ(lidas[1].Lpi, 8);
  const auto texto = [&](int linha) {
    std::string s;
    for (const teste::TMarca& m : lidas[0].Celulas.at(static_cast<std::size_t>(linha - 1))) s += m.Caractere;
    return s;
  };
  EXPECT_EQ(texto(1), "Março    NEGRITO");
  EXPECT_EQ(texto(2), "  OBS : linha");
  EXPECT_EQ(texto(4), std::string(29, ' ') + "lar");  // the rest is past the edge
  EXPECT_EQ(texto(6), " data");                      // on the page's last line
  EXPECT_EQ(lidas[0].Celulas[0][9].Cpi, 10);
  EXPECT_TRUE(lidas[0].Celulas[0][9].Negrito);
  EXPECT_TRUE(lidas[0].Celulas[2][0].Italico);
  EXPECT_TRUE(lidas[0].Celulas[2][7].Sublinhado);
  EXPECT_EQ(lidas[0].Celulas[2][15].Cpi, 20);
  // Each page ends with a form feed, and the pages are as long as their length.
  EXPECT_EQ(escp.back(), '\f');
}

TEST(EscPTest, AJobThatTransliteratesSendsPlainLetters) {
  TTrabalhoTexto t = Trabalho(2, 80, [](TRDprint& p) { p.Imp(1, 1, "DESCRIÇÃO São"); });
  t.TransliteraAcentos = true;
  const std::string escp = EscPDoTrabalho(t);
  EXPECT_NE(escp.find("DESCRICAO Sao"), std::string::npos);
  EXPECT_EQ(escp.find("\x1B(t"), std::string::npos);  // no character table chosen
}

// The drawn page: the sheet's size, each write at its line and column in its pitch.
TEST(ImpressaoTest, DrawsThePagesAsThePrinterSetsThem) {
  const TTrabalhoTexto t = Trabalho(
      48, 136,
      [](TRDprint& p) {
        p.ImpF(17, 1, "CORTE 10-1", {TFonte::comp17});
        p.ImpF(49, 40, "data", {TFonte::normal, TFonte::sublinhado});
      },
      TLPP::Oito, TFonteTamanho::S17cpp);
  const report::Document d = PaginasDoTrabalho(t);
  ASSERT_EQ(d.PageCount(), 1);
  const report::Page& pagina = d.Pages[0];
  EXPECT_NEAR(pagina.Width, 136 * 7.0 / 120 * 96, 1e-6);
  EXPECT_NEAR(pagina.Height, 48.0 / 8 * 96, 1e-6);
  ASSERT_EQ(pagina.Items.size(), 13u);  // one a character, the blank left out
  const double coluna = 96 * 7.0 / 120;
  EXPECT_EQ(pagina.Items[0].Text, "C");
  EXPECT_NEAR(pagina.Items[0].Y, 16 * 12.0, 1e-6);
  EXPECT_EQ(pagina.Items[7].Text, "-");
  EXPECT_NEAR(pagina.Items[7].X, 8 * coluna, 1e-6);
  EXPECT_NEAR(report::TextWidth(pagina.Items[0].Font, "C"), coluna, 0.05);
  const report::PageItem& data = pagina.Items[9];
  EXPECT_EQ(data.Text, "d");
  EXPECT_NEAR(data.Y, 47 * 12.0, 1e-6);  // line 49 on the last line
  EXPECT_NEAR(data.X, 39 * coluna, 1e-6);
  EXPECT_NEAR(pagina.Items[12].X, 39 * coluna + 3 * 9.6, 1e-6);  // pica
  EXPECT_TRUE(data.Font.Underline);

  const report::PrintJob job = ImpressaoDoTrabalho(t);
  EXPECT_EQ(job.PageCount, 1);
  EXPECT_EQ(job.Pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(job.PrinterBytes(), job.Raw);  // Epson mode: the printer takes ESC/P
  TTrabalhoTexto hp = t;
  hp.Modo = TModoImpressora::HP;
  const report::PrintJob pdf = ImpressaoDoTrabalho(hp);  // one job: a PDF carries the second it was made
  EXPECT_EQ(pdf.PrinterBytes(), pdf.Pdf);
  EXPECT_TRUE(pdf.Raw.empty());
}

// Where jobs go: a device file that must exist, a print command run without a shell (its
// failure is the job's), and the deployment's choice between them.
TEST(DestinoTest, DeviceFilesAndPrintCommands) {
  const fs::path pasta = fs::temp_directory_path() / ("print_destino_" + std::to_string(::getpid()));
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  report::PrintJob job;
  job.Raw = "\x1B@abc\f";
  job.Pdf = "%PDF-";

  const fs::path porta = pasta / "lp0";
  EXPECT_THROW(report::DeviceSink(porta.string()).Submit(job), std::runtime_error);
  std::ofstream(porta).close();
  report::DeviceSink(porta.string()).Submit(job);
  report::DeviceSink(porta.string()).Submit(job);
  EXPECT_EQ(Le(porta), job.Raw + job.Raw);

  // A word with the shell's characters is one argument, never a command.
  const fs::path fila = pasta / "fila;touch injetado";
  report::CommandSink({"dd", "of=" + fila.string(), "status=none"}).Submit(job);
  EXPECT_EQ(Le(fila), job.Raw);
  EXPECT_FALSE(fs::exists(pasta / "injetado"));
  try {
    report::CommandSink({"sh", "-c", "echo fila parada >&2; exit 3"}).Submit(job);
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the print command sh failed (status 3): fila parada");
  }
  EXPECT_THROW(report::CommandSink({"no-such-spooler-here"}).Submit(job), std::runtime_error);

  ::setenv("ORV_PRINTER", ("device:" + porta.string()).c_str(), 1);
  EXPECT_NE(dynamic_cast<report::DeviceSink*>(report::DeploymentPrinter().get()), nullptr);
  ::setenv("ORV_PRINTER", "command:lp -d balcao -o raw", 1);
  const auto comando = report::DeploymentPrinter();
  ASSERT_NE(dynamic_cast<report::CommandSink*>(comando.get()), nullptr);
  EXPECT_EQ(dynamic_cast<report::CommandSink&>(*comando).Argv(),
            (std::vector<std::string>{"lp", "-d", "balcao", "-o", "raw"}));
  ::setenv("ORV_PRINTER", "lpt1", 1);
  EXPECT_THROW(report::DeploymentPrinter(), std::invalid_argument);
  ::setenv("ORV_PRINTER", "  ", 1);
  EXPECT_EQ(report::DeploymentPrinter(), nullptr);
  ::unsetenv("ORV_PRINTER");
  EXPECT_EQ(report::DeploymentPrinter(), nullptr);
  fs::remove_all(pasta);
}

TEST(DestinoTest, SpoolFolderNumbersJobsPastTheFilesThere) {
  const fs::path pasta = fs::temp_directory_path() / ("print_spool_" + std::to_string(::getpid()));
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  std::ofstream(pasta / "7-old.pdf") << "x";
  report::SpoolFolderSink spool(pasta.string());
  TRDprint p("RDprint1");
  p.Titulo = "RD print/1";
  p.SetSaida(&spool);
  p.Abrir();
  p.Imp(2, 2, "ok");
  p.Fechar();
  EXPECT_EQ(fs::path(spool.LastFile()).filename(), "8-RD_print_1.prn");
  EXPECT_EQ(Le(spool.LastFile()).substr(0, 2), "\x1B@");
  EXPECT_FALSE(fs::exists(spool.LastFile() + ".part"));
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace orv::print
