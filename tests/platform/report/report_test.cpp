// Banded reports laid out into pages, rendered to PDF and handed to the printer's sink.

#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/data/memory_dataset.h"
#include "platform/report/pdf.h"
#include "platform/report/picture.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/rtl/variant.h"
#include "tests/platform/report/bitmap.h"

namespace orv::report::test {
namespace {

namespace fs = std::filesystem;
using rtl::Variant;

// Sales by region: 2 rows of "NORTE", 30 of "SUL".
class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows.FieldDefs().Add("REGIAO", data::ftString, 10);
    rows.FieldDefs().Add("NOME", data::ftString, 30);
    rows.FieldDefs().Add("VALOR", data::ftFloat);
    rows.CreateDataSet();
    for (int i = 0; i < 32; ++i)
      rows.AppendRecord({Variant(i < 2 ? "NORTE" : "SUL"), Variant("Cliente " + std::to_string(i)), Variant(1000.5 * i)});

    report.Title = "Vendas";
    report.DataSet = &rows;
    report.Settings = &brazil;
    report.PrintDateTime = rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(14, 30, 0, 0);
    auto* header = report.AddBand(BandType::PageHeader, "Header");
    header->Height = 40;
    header->Add<TLabel>("Titulo")->Caption = "Relatório de Vendas";
    auto* footer = report.AddBand(BandType::PageFooter, "Footer");
    footer->Height = 30;
    auto* pagina = footer->Add<TSysData>("Pagina");
    pagina->Data = SysDataKind::PageNofM;
    pagina->Text = "Página: ";
    auto* emissao = footer->Add<TSysData>("Emissao");
    emissao->Left = 300;
    emissao->Text = "Emissão: ";
    grupo = report.AddBand(BandType::GroupHeader, "Grupo");
    grupo->GroupField = "REGIAO";
    grupo->Height = 25;
    grupo->Add<TDBText>("Regiao")->DataField = "REGIAO";
    auto* detail = report.AddBand(BandType::Detail, "Detail");
    detail->Height = 30;
    detail->Add<TDBText>("Nome")->DataField = "NOME";
    auto* valor = detail->Add<TDBText>("Valor");
    valor->DataField = "VALOR";
    valor->DisplayFormat = "#,##0.00";
    valor->Left = 400;
    valor->Alignment = TextAlign::Right;
    auto* rodape = report.AddBand(BandType::GroupFooter, "RodapeGrupo");
    rodape->Height = 20;
    rodape->Add<TLabel>("FimGrupo")->Caption = "fim do grupo";
    grupo->Footer = rodape;
    report.AddBand(BandType::Summary, "Resumo")->Add<TLabel>("Total")->Caption = "Total geral";
  }

  static int Count(const Page& page, std::string_view name) {
    int n = 0;
    for (const PageItem& item : page.Items) n += item.Name == name;
    return n;
  }

  rtl::FormatSettings brazil = rtl::FormatSettings::Brazilian();
  data::TClientDataSet rows;
  TReport report;
  TBand* grupo = nullptr;
};

TEST_F(ReportTest, BandsFlowIntoPagesWithGroupsFootersAndSystemValues) {
  int after_detail = 0;
  report.FindBand("Detail")->AfterPrint = [&](TBand&) { ++after_detail; };
  Document doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(after_detail, 32);

  const double footer_top = 1123 - 38 - 30;
  int details = 0;
  for (const Page& page : doc.Pages) {
    SCOPED_TRACE("page " + std::to_string(page.Number));
    ASSERT_NE(page.Find("Titulo"), nullptr);
    EXPECT_EQ(page.Find("Titulo")->Y, 38);
    EXPECT_EQ(page.Find("Pagina")->Text, "Página: " + std::to_string(page.Number) + " / 2");
    EXPECT_EQ(page.Find("Pagina")->Y, footer_top);
    EXPECT_EQ(page.Find("Emissao")->Text, "Emissão: 05/03/2024 14:30:00");
    for (const PageItem& item : page.Items)
      if (item.Name == "Nome") {
        EXPECT_LE(item.Y + 30, footer_top) << "no detail runs into the page footer";
        ++details;
      }
  }
  EXPECT_EQ(details, 32);
  const Page& first = doc.Pages[0];
  EXPECT_EQ(first.Find("Regiao")->Text, "NORTE");
  EXPECT_EQ(first.Find("Regiao")->Y, 78) << "the group header follows the page header";
  EXPECT_EQ(first.Find("Nome")->Y, 103);
  EXPECT_EQ(Count(first, "FimGrupo"), 1) << "NORTE's footer before SUL's header";
  EXPECT_EQ(first.Texts()[3], "0,00");
  ASSERT_NE(doc.Pages[1].Find("Total"), nullptr);
  EXPECT_LT(doc.Pages[1].Find("Total")->Y, footer_top);
  EXPECT_GT(doc.Pages[1].Find("Total")->Y, doc.Pages[1].Find("FimGrupo")->Y);
  const PageItem* valor = nullptr;
  for (const PageItem& item : doc.Pages[1].Items)
    if (item.Name == "Valor") valor = &item;
  EXPECT_EQ(valor->Text, "31.015,50");
  EXPECT_EQ(valor->Align, TextAlign::Right);
  EXPECT_EQ(valor->X, 38 + 400);
}

TEST_F(ReportTest, GroupSumsRestartAtTheirGroupAndCheckBoxesMark) {
  auto* rodape = report.FindBand("RodapeGrupo");
  auto* soma = AddText<TDBCalc>(*rodape, "SomaGrupo", 400, 0, 100);
  soma->DataField = "VALOR";
  soma->DisplayFormat = "#,##0.00";
  soma->ResetGroup = grupo;
  auto* geral = AddText<TDBCalc>(*report.FindBand("Resumo"), "SomaGeral", 400, 0, 100);
  geral->DataField = "VALOR";
  auto* marca = report.FindBand("Header")->Add<TCheckBoxItem>("Marca");
  marca->Left = 700;
  marca->Height = 10;
  marca->Checked = true;
  auto* vazia = report.FindBand("Header")->Add<TCheckBoxItem>("Vazia");
  Document doc = report.Prepare();
  // NORTE: rows 0 and 1; SUL: rows 2 to 31 (1000.5 x (2 + ... + 31) = 495 247.5).
  std::vector<std::string> somas;
  for (const Page& page : doc.Pages)
    for (const PageItem& item : page.Items)
      if (item.Name == "SomaGrupo") somas.push_back(item.Text);
  EXPECT_EQ(somas, (std::vector<std::string>{"1.000,50", "495.247,50"}));
  EXPECT_EQ(doc.Pages[1].Find("SomaGeral")->Text, "496248") << "the whole report (1000.5 x 496), mask 0.##";
  EXPECT_EQ(Count(doc.Pages[0], "Marca"), 2) << "the square and its X";
  EXPECT_EQ(Count(doc.Pages[0], "Vazia"), 1);
  // A second run starts from 0 again.
  EXPECT_EQ(report.Prepare().Pages[1].Find("SomaGeral")->Text, "496248");
}

TEST_F(ReportTest, NewPageGroupsSkippedBandsSubReportsAndEmptyData) {
  grupo->NewPage = true;
  report.FindBand("Detail")->BeforePrint = [this](TBand&, bool& print) {
    print = rows.FieldByName("VALOR").AsFloat() < 5000;  // rows 0 .. 4
  };
  data::TClientDataSet itens;
  itens.FieldDefs().Add("ITEM", data::ftString, 10);
  itens.CreateDataSet();
  itens.AppendRecord({Variant("a")});
  itens.AppendRecord({Variant("b")});
  auto sub = std::make_unique<TReport>();
  sub->DataSet = &itens;
  auto* sub_detail = sub->AddBand(BandType::Detail);
  sub_detail->Height = 15;
  sub_detail->Add<TDBText>("Item")->DataField = "ITEM";
  report.FindBand("Detail")->SubReports.push_back(std::move(sub));

  Document doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 2) << "SUL starts a page of its own";
  EXPECT_EQ(doc.Pages[1].Find("Regiao")->Text, "SUL");
  EXPECT_EQ(doc.Pages[1].Find("Regiao")->Y, 78);
  EXPECT_EQ(Count(doc.Pages[0], "Nome"), 2);
  EXPECT_EQ(Count(doc.Pages[1], "Nome"), 3);
  EXPECT_EQ(Count(doc.Pages[0], "Item"), 4) << "the sub-report after each printed detail";
  const Page& first = doc.Pages[0];
  std::vector<std::string> texts = first.Texts();
  std::vector<std::string> want = {"Relatório de Vendas", "NORTE", "Cliente 0", "0,00", "a", "b", "Cliente 1"};
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 7), want);

  rows.EmptyDataSet();
  EXPECT_EQ(report.Prepare().PageCount(), 1) << "printed when empty: header, summary, footer";
  report.PrintIfEmpty = false;
  EXPECT_EQ(report.Prepare().PageCount(), 0);
}

// Three groups whose footers print a field: each footer reads its own group's last record,
// not the first record of the group that follows.
TEST(GroupFooterTest, AFooterReadsTheLastRecordOfItsGroup) {
  data::TClientDataSet rows;
  rows.FieldDefs().Add("PEDIDO", data::ftInteger);
  rows.FieldDefs().Add("OBS", data::ftString, 30);
  rows.CreateDataSet();
  rows.AppendRecord({Variant(9101), Variant("")});
  rows.AppendRecord({Variant(9101), Variant("Primeiro pedido")});
  rows.AppendRecord({Variant(9102), Variant("Segundo pedido")});
  rows.AppendRecord({Variant(9103), Variant("Terceiro pedido")});
  TReport report;
  report.DataSet = &rows;
  TBand* header = report.AddBand(BandType::GroupHeader, "Grupo");
  header->GroupField = "PEDIDO";
  header->Add<TDBText>("Numero")->DataField = "PEDIDO";
  report.AddBand(BandType::Detail, "Detalhe")->Height = 10;
  TBand* footer = report.AddBand(BandType::GroupFooter, "Rodape");
  header->Footer = footer;
  footer->Add<TDBText>("FimPedido")->DataField = "PEDIDO";
  auto* obs = footer->Add<TDBText>("Obs");
  obs->DataField = "OBS";
  obs->Left = 100;
  obs->Width = 200;
  const Document doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 1);
  std::vector<std::string> fins;
  for (const PageItem& item : doc.Pages[0].Items)
    if (item.Name == "FimPedido" || item.Name == "Obs") fins.push_back(item.Text);
  EXPECT_EQ(fins, (std::vector<std::string>{"9101", "Primeiro pedido", "9102", "Segundo pedido", "9103",
                                            "Terceiro pedido"}));
}

// A memo holding more lines than its box stretches its band: what lies below it moves down
// by its growth, what lies beside it stays, the band grows by as much, the next band follows,
// and a band taller than what is left of the page goes to the next one; one taller than a
// whole page goes on there line by line.
class StretchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows.FieldDefs().Add("OBS", data::ftString, 4000);
    rows.CreateDataSet();
    report.DataSet = &rows;
    band = report.AddBand(BandType::Detail, "Detalhe");
    band->Height = 56;
    AddLabel(*band, "Titulo", "Observações", 0, 4, 100);
    AddLabel(*band, "AoLado", "ao lado", 600, 38, 100);
    memo = AddText<TMemo>(*band, "Memo", 0, 20, 500, 8);
    memo->DataField = "OBS";
    AddLabel(*band, "Aviso", "* Divergência", 0, 38, 500, 8);
    auto* after = report.AddBand(BandType::Summary, "Resumo");
    AddLabel(*after, "Fim", "fim", 0, 0, 100);
  }
  static std::string Obs(int lines) {
    std::string t;
    for (int i = 1; i <= lines; ++i) t += (i > 1 ? "\r" : "") + std::string("linha ") + std::to_string(i);
    return t;
  }
  static std::vector<const PageItem*> Named(const Page& page, std::string_view name) {
    std::vector<const PageItem*> found;
    for (const PageItem& item : page.Items)
      if (item.Name == name) found.push_back(&item);
    return found;
  }
  data::TClientDataSet rows;
  TReport report;
  TBand* band = nullptr;
  TMemo* memo = nullptr;
};

TEST_F(StretchTest, WhatFollowsAMemoMovesDownByItsGrowth) {
  rows.AppendRecord({Variant("PEDIDO: Cliente novo\r\rEXPEDIÇÃO: Entregar pela manhã\r\rFATURAMENTO: Nota única")});
  rows.AppendRecord({Variant("uma linha")});
  const Document doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 1);
  const Page& page = doc.Pages[0];
  const double line = LineHeight(memo->Font);
  const std::vector<const PageItem*> lines = Named(page, "Memo");
  ASSERT_EQ(lines.size(), 6u);  // five lines, then the second record's one
  const double top = 38 + 20;    // the top margin and the memo's place
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(lines[static_cast<size_t>(i)]->Y, top + i * line, 1e-6) << i;
  const double growth = std::ceil(5 * line) - 17;  // over the memo's own height, in whole pixels
  const std::vector<const PageItem*> avisos = Named(page, "Aviso");
  ASSERT_EQ(avisos.size(), 2u);
  EXPECT_NEAR(avisos[0]->Y, 38 + 38 + growth, 1e-6) << "below the last line, not over it";
  EXPECT_GE(avisos[0]->Y, lines[4]->Y + line - 1e-6);
  EXPECT_NEAR(Named(page, "AoLado")[0]->Y, 38 + 38, 1e-6) << "beside the memo: not moved";
  // The band grew by the memo's growth; one line fits the box, so the second band did not.
  EXPECT_NEAR(Named(page, "Titulo")[1]->Y, 38 + 56 + growth + 4, 1e-6);
  EXPECT_NEAR(avisos[1]->Y, 38 + 56 + growth + 38, 1e-6);
  EXPECT_NEAR(page.Find("Fim")->Y, 38 + 2 * 56 + growth, 1e-6);
}

TEST_F(StretchTest, AStretchedBandBreaksThePage) {
  const double line = LineHeight(memo->Font);
  const double content = 1123 - 2 * 38;
  // Enough bands of one line to leave less than the next band's height on the first page.
  const int fill = static_cast<int>(content / 56) - 1;
  for (int i = 0; i < fill; ++i) rows.AppendRecord({Variant("curta")});
  rows.AppendRecord({Variant(Obs(8))});
  Document doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(Named(doc.Pages[0], "Titulo").size(), static_cast<size_t>(fill));
  ASSERT_EQ(Named(doc.Pages[1], "Memo").size(), 8u) << "the stretched band whole on the next page";
  EXPECT_NEAR(Named(doc.Pages[1], "Titulo")[0]->Y, 38 + 4, 1e-6);

  // Longer than a page: its lines go on over the next page, the notice after the last one.
  rows.EmptyDataSet();
  const int many = static_cast<int>(content / line) + 10;
  rows.AppendRecord({Variant(Obs(many))});
  doc = report.Prepare();
  ASSERT_EQ(doc.PageCount(), 2);
  std::vector<const PageItem*> first = Named(doc.Pages[0], "Memo"), second = Named(doc.Pages[1], "Memo");
  EXPECT_EQ(first.size() + second.size(), static_cast<size_t>(many));
  for (const PageItem* l : first) EXPECT_LE(l->Y + line, 1123 - 38 + 1e-6) << l->Text;
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second[0]->Text, "linha " + std::to_string(first.size() + 1));
  EXPECT_NEAR(second[0]->Y, 38, 1e-6);
  EXPECT_TRUE(Named(doc.Pages[0], "Aviso").empty());
  ASSERT_EQ(Named(doc.Pages[1], "Aviso").size(), 1u);
  EXPECT_GE(Named(doc.Pages[1], "Aviso")[0]->Y, second.back()->Y + line - 1e-6);
  EXPECT_GT(doc.Pages[1].Find("Fim")->Y, Named(doc.Pages[1], "Aviso")[0]->Y);
}

TEST(PageTest, LinesReadTheTextsRowByRowLeftToRight) {
  auto text = [](double x, double y, std::string t) {
    PageItem item;
    item.X = x;
    item.Y = y;
    item.Text = std::move(t);
    return item;
  };
  PageItem line;
  line.Kind = ItemKind::Line;
  line.Y = 10;
  Page page;
  page.Items = {text(200, 40, "b2"), text(0, 10.2, "titulo"), line, text(100, 40, ""),
                text(0, 39.6, "a2"), text(0, 60, "c")};
  EXPECT_EQ(page.Lines(), (std::vector<std::string>{"titulo", "a2 |  | b2", "c"}))
      << "same pixel row, x order, an empty text keeps its place, shapes are no text";
}

TEST_F(ReportTest, LandscapeSwapsThePageAndNarrowsNothingButTheHeight) {
  EXPECT_EQ(report.BandWidth(), 794 - 76);
  report.PageOrientation = Orientation::Landscape;
  EXPECT_EQ(report.PageWidth(), 1123);
  EXPECT_EQ(report.BandWidth(), 1123 - 76);
  Document doc = report.Prepare();
  EXPECT_EQ(doc.Width, 1123);
  EXPECT_EQ(doc.PageCount(), 2);
  EXPECT_EQ(doc.Pages[0].Find("Pagina")->Y, 794 - 38 - 30);
}

// A 2 x 2 bitmap: red, green / blue, white.
std::string SmallBitmap() { return Bitmap24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}); }

TEST(PictureTest, BitmapsDecodeAndUnknownDataIsRefused) {
  auto picture = LoadPicture(SmallBitmap());
  ASSERT_EQ(picture->Width, 2);
  ASSERT_EQ(picture->Height, 2);
  EXPECT_EQ(picture->Pixels[0], 0xFFFF0000u) << "top left red";
  EXPECT_EQ(picture->Pixels[1], 0xFF00FF00u);
  EXPECT_EQ(picture->Pixels[2], 0xFF0000FFu);
  EXPECT_EQ(picture->Pixels[3], 0xFFFFFFFFu);
  EXPECT_THROW(LoadPicture("GIF89a"), std::runtime_error);
  EXPECT_THROW(LoadPicture(SmallBitmap().substr(0, 60)), std::runtime_error);
}

class OutputTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    folder = fs::temp_directory_path() /
             ("orv_report_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto* logo = report.FindBand("Header")->Add<TImage>("Logo");
    logo->Picture = LoadPicture(SmallBitmap());
    logo->Left = 600;
    logo->Width = 40;
    logo->Height = 30;
    logo->Stretch = true;
    auto* line = report.FindBand("Header")->Add<TShape>("Linha");
    line->Shape = ShapeKind::HorizontalLine;
    line->Top = 34;
    line->Width = report.BandWidth();
    line->Height = 4;
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(OutputTest, APdfPageBecomesAnImageThroughPdftoppm) {
  const fs::path pdf = folder / "vendas.pdf";
  SavePdf(report.Prepare(), pdf.string());
  const fs::path prefix = folder / "pagina";
  const std::string command = "pdftoppm -png -r 48 \"" + pdf.string() + "\" \"" + prefix.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  int images = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".png") continue;
    ++images;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string head(24, '\0');
    in.read(head.data(), 24);
    auto be = [&](size_t at) {
      return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) |
             (static_cast<unsigned char>(head[at + 2]) << 8) | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(head.substr(1, 3), "PNG");
    EXPECT_EQ(be(16), 397u) << "A4 width at 48 dpi";
    EXPECT_EQ(be(20), 562u);
    EXPECT_GT(fs::file_size(entry.path()), 1000u) << "the page is not blank";
  }
  EXPECT_EQ(images, 2);
}

// A background shape: filled, no outline; a plain rectangle keeps only its outline.
TEST_F(OutputTest, ShapesAreFilledWithTheirBrushAndOutlinedWithTheirPen) {
  TShape fundo;
  fundo.Width = 200;
  fundo.Height = 40;
  fundo.PenWidth = 0;
  fundo.BrushColor = 0xDBDBDB;
  TShape moldura;
  moldura.Width = 200;
  moldura.Height = 40;
  moldura.PenWidth = 4;
  moldura.PenColor = 0xFF0000;
  Document doc;
  doc.Pages.emplace_back();
  fundo.Place(report, doc.Pages[0], 100, 100);
  moldura.Place(report, doc.Pages[0], 100, 300);
  ASSERT_EQ(doc.Pages[0].Items.size(), 2u);
  EXPECT_EQ(doc.Pages[0].Items[1].Fill, std::nullopt);
  const fs::path pdf = folder / "fundo.pdf";
  SavePdf(doc, pdf.string());
  const fs::path prefix = folder / "fundo";
  const std::string command =
      "pdftoppm -png -r 96 -singlefile \"" + pdf.string() + "\" \"" + prefix.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(prefix.string() + ".png", std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto picture = LoadPicture(png);
  auto at = [&](int x, int y) { return picture->Pixels.at(static_cast<size_t>(y * picture->Width + x)); };
  EXPECT_EQ(at(200, 120), 0xFFDBDBDBu) << "inside the background";
  EXPECT_EQ(at(101, 101), 0xFFDBDBDBu) << "no outline at its edge";
  EXPECT_EQ(at(200, 320), 0xFFFFFFFFu) << "an unfilled rectangle";
  EXPECT_EQ(at(200, 300), 0xFFFF0000u) << "its outline in the pen's colour";
}

TEST_F(OutputTest, PrintJobsGoWholeToTheSpoolFolderInTurn) {
  Document doc = report.Prepare();
  SpoolFolderSink spool((folder / "spool").string());
  PrintDocument(doc, spool);
  EXPECT_EQ(fs::path(spool.LastFile()).filename(), "1-Vendas.pdf");
  struct Capture : PrintSink {
    PrintJob job;
    void Submit(const PrintJob& j) override { job = j; }
  } capture;
  PrintDocument(doc, capture, 2, 2, 2);
  EXPECT_EQ(capture.job.PageCount, 1);
  ASSERT_EQ(capture.job.Pages.size(), 1u);
  EXPECT_EQ(capture.job.Pages[0].Number, 2) << "the chosen page as laid out";
  EXPECT_EQ(capture.job.Copies, 2);
  EXPECT_EQ(capture.job.Pdf.substr(0, 5), "%PDF-");
  PrintDocument(doc, spool);
  EXPECT_EQ(fs::path(spool.LastFile()).filename(), "2-Vendas.pdf");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder / "spool")) {
    EXPECT_EQ(entry.path().extension(), ".pdf") << "no partial file left";
    ++files;
  }
  EXPECT_EQ(files, 2);
  FileSink broken((folder / "missing" / "x.pdf").string());
  EXPECT_ANY_THROW(PrintDocument(doc, broken));
}

}  // namespace
}  // namespace orv::report::test
