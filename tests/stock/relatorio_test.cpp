// The stock report "Relatório de Estoque de Vendas" from the stock screen: the products the
// product grid shows (a collapsed family left out), each once, by family and line with their
// totals; the header's warehouses, delivery date and day-production mark; the logo read once;
// the pages rendered to PDF and to page images.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "framework/U_Preview.h"
#include "platform/report/pdf.h"
#include "tests/platform/report/bitmap.h"
#include "tests/stock/fixture/tela_fixture.h"
#include "tests/platform/report/fit.h"

namespace orv::stock::test {
namespace {

namespace fs = std::filesystem;
using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

class RelatorioTest : public TelaFixture {
 protected:
  void SetUp() override {
    TelaFixture::SetUp();
    Abre();
  }
  // Prints from the screen and returns the report the viewer showed.
  report::Document Imprime() {
    report::Document doc;
    ScriptedUser user(app);
    user.ExpectForm("F_Preview", [&](FormUser& v) {
      doc = dynamic_cast<framework::TF_Preview&>(v.Form()).ppViewer1->Pages();
      v.Click("B_Sair");
    });
    user.On(*tela).Click("B_Imprimir");
    user.VerifyDone();
    return doc;
  }
  static std::vector<std::string> Linhas(const report::Document& doc) {
    std::vector<std::string> out;
    for (const report::Page& p : doc.Pages)
      for (const std::string& l : p.Lines()) out.push_back(l);
    return out;
  }
  static bool Tem(const std::vector<std::string>& linhas, const std::string& texto) {
    return std::any_of(linhas.begin(), linhas.end(), [&](const std::string& l) { return l.find(texto) != std::string::npos; });
  }
};

TEST_F(RelatorioTest, ProductsByFamilyAndLineWithTheirTotals) {
  tela->Memo1->SetText("1\r\n \r\n2");
  const report::Document doc = Imprime();
  ASSERT_EQ(doc.PageCount(), 1);
  EXPECT_EQ(doc.Width, 1123) << "A4 landscape";
  const report::Page& page = doc.Pages[0];
  EXPECT_EQ(page.Find("ppTitulo")->Text, "Relatório de Estoque de Vendas");
  EXPECT_TRUE(page.Find("ppTitulo")->Font.Bold);
  EXPECT_EQ(page.Find("ppTitulo")->Font.Size, 14);
  EXPECT_EQ(page.Find("ppLabelAlmoxarifado")->Text, "1,2");
  EXPECT_EQ(page.Find("ppLabelDataProgramada")->Text, "20/05/2026");
  EXPECT_EQ(page.Find("ppLabelDescontaProducao")->Text, "Descontar Produção Dia do Disponível");
  EXPECT_EQ(page.Find("ppPagina")->Text, "1");
  EXPECT_NE(page.Find("ppSistema"), nullptr);
  const std::vector<std::string> linhas = Linhas(doc);
  for (const char* t : {"Código | Produto | Volumes | Peso | Volumes | Peso", "Estoque | Pedido | Produção Dia | Disponível | Bloqueado",
                        "Família : | 1 - BOVINOS", "Linha : | 30 - CONGELADOS", "Linha : | 10 - RESFRIADOS",
                        "Família : | 2 - SUINOS", "Torva - Sistemas Corporativos | Emissão:"})
    EXPECT_TRUE(Tem(linhas, t)) << t;
  // Boxes as "000", weights as "#,0.000"; the available columns with the day's production.
  EXPECT_TRUE(Tem(linhas, "1001 | PICANHA BOVINA RESFRIADA | 100 | 120.000 | 014 | 16.300 | 010 | 12.000 | 081 | "
                          "97.700 | 005 | 6.000"));
  EXPECT_TRUE(Tem(linhas, "1006 | TOUCINHO SUINO | 000 | 0.000 | 002 | 20.000 | 000 | 0.000 | -002 | -20.000 | 000 | "
                          "0.000"));
  // Line and family totals: BOVINOS / RESFRIADOS holds the picanha of both companies.
  EXPECT_TRUE(Tem(linhas, "Total Linha | 120 | 144.000 | 019 | 22.300 | 010 | 12.000 | 096 | 115.700 | 005 | 6.000"));
  EXPECT_TRUE(Tem(linhas, "Total Família | 200 | 544.000 | 024 | 72.800 | 010 | 12.000 | 171 | 465.200 | 005 | "
                          "6.000"));
  EXPECT_TRUE(Tem(linhas, "Total Família | 040 | 60.000 | 008 | 32.000 | 000 | 0.000 | 032 | 28.000 | 000 | 0.000"));
  int picanhas = 0;
  for (const std::string& l : linhas) picanhas += l.rfind("1001 |", 0) == 0;
  EXPECT_EQ(picanhas, 2) << "one row per company, though the code is listed once";
  EXPECT_EQ(report::test::TextsWiderThanTheirBoxes(doc.Pages), std::vector<std::string>{});
  EXPECT_EQ(Chave(99), (std::vector<std::string>{"1001", "1002", "1003", "1004", "1006"}));
}

TEST_F(RelatorioTest, ACollapsedFamilyIsLeftOutAndTheBoxChoosesTheAvailableColumns) {
  ScriptedUser user(app);
  TcxGridDBBandedTableView& tv = *tela->DBTVConsulta;
  for (int i = 0; i < tv.RowCount(); ++i)
    if (tv.Rows(i).IsGroupRow && rtl::VarToStr(tv.Rows(i).GroupValue) == "SUINOS") tv.Collapse(i);
  user.On(*tela).Check("ckbProducao_Disponivel");
  const report::Document doc = Imprime();
  const std::vector<std::string> linhas = Linhas(doc);
  EXPECT_FALSE(Tem(linhas, "SUINOS"));
  EXPECT_FALSE(Tem(linhas, "LOMBO"));
  EXPECT_EQ(Chave(99), (std::vector<std::string>{"1001", "1002", "1003"}));
  EXPECT_TRUE(Tem(linhas, "1001 | PICANHA BOVINA RESFRIADA | 100 | 120.000 | 014 | 16.300 | 010 | 12.000 | 071 | "
                          "85.700"))
      << "the day's production taken off the available stock";
  // The check mark: a square with its X.
  int marcas = 0;
  for (const report::PageItem& item : doc.Pages[0].Items) marcas += item.Name == "chkDescProdDiaRel";
  EXPECT_EQ(marcas, 2);
}

TEST_F(RelatorioTest, TheLogoIsReadOnceAndThePagesRenderToPdfAndImages) {
  const std::string bitmap = report::test::Bitmap24(4, 2, std::vector<std::uint32_t>(8, 0x204080));
  db::Params logo{{"L", db::Value::Bytes(db::BlobData(bitmap.begin(), bitmap.end()))}};
  host->Execute("UPDATE TORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1", logo);
  host->SetTracing(true);
  const report::Document primeiro = Imprime();
  EXPECT_NE(primeiro.Pages[0].Find("ppLogotipo"), nullptr);
  Imprime();
  EXPECT_EQ(Enviados("LOGOTIPO"), 1) << "read for the first print only";
  const fs::path pasta = fs::temp_directory_path() / ("orv_estoque_relatorio_" + std::to_string(::getpid()));
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  const fs::path pdf = pasta / "estoque.pdf";
  report::SavePdf(primeiro, pdf.string());
  ASSERT_GT(fs::file_size(pdf), 1000u);
  const std::string comando = "pdftoppm -png -r 48 \"" + pdf.string() + "\" \"" + (pasta / "pagina").string() + "\"";
  ASSERT_EQ(std::system(comando.c_str()), 0) << comando;
  int imagens = 0;
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.path().extension() == ".png" && fs::file_size(e.path()) > 0) ++imagens;
  EXPECT_EQ(imagens, primeiro.PageCount());
  if (std::getenv("ORV_KEEP_PAGES") == nullptr) fs::remove_all(pasta);
}

}  // namespace
}  // namespace orv::stock::test
