// The listing a list screen prints of its grid: positions, portrait to landscape, dropped
// columns, alignment by field kind and grid kind, and the list form's print button.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/C_EntryGrid5.h"
#include "framework/U_Listagem5.h"
#include "framework/U_Preview.h"
#include "platform/data/data_source.h"
#include "platform/data/memory_dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/platform/report/fit.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

struct Coluna {
  std::string titulo;
  int left;
  int width;
  report::TextAlign align;
};

// A list over an in-memory dataset with a text, an integer, a float and a date column, shown
// in a data-aware grid and in the grid pack's table and banded views.
class ListagemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = Create<TForm>(&app, "F_Lista");
    rows = Create<data::TClientDataSet>(form, "Q_Lista");
    rows->FieldDefs().Add("NOME", data::ftString, 30);
    rows->FieldDefs().Add("CODIGO", data::ftInteger);
    rows->FieldDefs().Add("PESO", data::ftFloat);
    rows->FieldDefs().Add("DATA", data::ftDateTime);
    rows->CreateDataSet();
    rows->AppendRecord({rtl::Variant("Alcatra"), rtl::Variant(1), rtl::Variant(2.5), rtl::Variant::Null()});
    source = Create<data::TDataSource>(form, "DS_Lista");
    source->SetDataSet(rows);
    grid = Create<TDBGrid>(form, "Grid", form);
    grid->SetDataSource(source);
    cxGrid = Create<TcxGrid>(form, "cxGrid1", form);
    tv = cxGrid->CreateView<TcxGridDBTableView>("cxGrid1DBTV");
    tv->DataController().SetDataSource(source);
    bv = cxGrid->CreateView<TcxGridDBBandedTableView>("cxGrid1DBBTV");
    bv->AddBand("Banda");
    bv->DataController().SetDataSource(source);
  }
  void GridColumn(const char* field, const char* title, int width) {
    TColumn& c = grid->Columns().Add();
    c.FieldName = field;
    c.Title.Caption = title;
    c.Width = width;
  }
  template <class View>
  TcxGridDBColumn* ViewColumn(View* view, const char* field, int width) {
    TcxGridDBColumn* c = view->CreateColumn();
    c->DataBinding.FieldName = field;
    c->Caption = field;
    c->Width = width;
    return c;
  }

  static std::vector<Coluna> Colunas(const TF_Listagem5& r) { return Colunas(*r.ColumnHeaderBand1, *r.DetailBand1); }
  // The header labels, each checked against its data text (same place, same alignment).
  static std::vector<Coluna> Colunas(const report::TBand& header, const report::TBand& detail) {
    std::vector<Coluna> out;
    const auto& labels = header.Items();
    const auto& fields = detail.Items();
    EXPECT_EQ(labels.size(), fields.size());
    for (std::size_t i = 0; i < labels.size() && i < fields.size(); ++i) {
      const auto* l = dynamic_cast<const report::TLabel*>(labels[i].get());
      const auto* f = dynamic_cast<const report::TDBText*>(fields[i].get());
      if (l == nullptr || f == nullptr) {
        ADD_FAILURE() << "column " << i;
        continue;
      }
      EXPECT_TRUE(l->Font.Bold && l->Transparent && !l->AutoSize && !f->AutoSize) << l->Caption;
      EXPECT_EQ(f->Left, l->Left) << l->Caption;
      EXPECT_EQ(f->Width, l->Width) << l->Caption;
      EXPECT_EQ(f->Alignment, l->Alignment) << l->Caption;
      out.push_back({l->Caption, l->Left, l->Width, l->Alignment});
    }
    return out;
  }

  TApplication app;
  TForm* form = nullptr;
  data::TClientDataSet* rows = nullptr;
  data::TDataSource* source = nullptr;
  TDBGrid* grid = nullptr;
  TcxGrid* cxGrid = nullptr;
  TcxGridDBTableView* tv = nullptr;
  TcxGridDBBandedTableView* bv = nullptr;
};

using report::Orientation;
constexpr auto L = report::TextAlign::Left;
constexpr auto R = report::TextAlign::Right;

bool operator==(const Coluna& a, const Coluna& b) {
  return a.titulo == b.titulo && a.left == b.left && a.width == b.width && a.align == b.align;
}
void PrintTo(const Coluna& c, std::ostream* os) {
  *os << "{" << c.titulo << " @" << c.left << " w" << c.width << (c.align == R ? " right}" : " left}");
}

TEST_F(ListagemTest, ColumnsThatFitStayPortraitTenPixelsApart) {
  GridColumn("NOME", "Descrição", 200);
  GridColumn("CODIGO", "Código", 60);
  GridColumn("PESO", "", 80);  // no title of its own: the grid shows the field name
  TF_Listagem5 r;
  r.CriaRelatorio(*grid);
  EXPECT_EQ(r.DataSet, rows);
  EXPECT_EQ(r.PageOrientation, Orientation::Portrait);
  EXPECT_EQ(Colunas(r), (std::vector<Coluna>{{"Descrição", 1, 200, L}, {"Código", 211, 60, R}, {"PESO", 281, 80, R}}));
  EXPECT_EQ(r.QRLabel5->Left, 400) << "the footer stays";
  const auto* field = dynamic_cast<const report::TDBText*>(r.DetailBand1->Items()[1].get());
  EXPECT_EQ(field->DataField, "CODIGO");
  EXPECT_EQ(field->DataSet, rows);
}

TEST_F(ListagemTest, OverflowTurnsLandscapeMovesTheFooterAndDropsWhatStillDoesNotFit) {
  // Portrait holds 718 pixels, landscape 1047.
  GridColumn("NOME", "A", 300);    // 1..301
  GridColumn("CODIGO", "B", 300);  // 311..611
  GridColumn("PESO", "C", 300);    // 621..921: landscape
  GridColumn("DATA", "D", 300);    // 931..1231: dropped
  GridColumn("NOME", "E", 100);    // 931..1031: still fits after the dropped one
  TF_Listagem5 r;
  const int emissao = r.QRLabel5->Left, data = r.QRSysData1->Left, pagina = r.QRLabel6->Left,
            numero = r.QRSysData2->Left, produto = r.QRLabel4->Left;
  r.CriaRelatorio(*grid);
  EXPECT_EQ(r.PageOrientation, Orientation::Landscape);
  EXPECT_EQ(Colunas(r), (std::vector<Coluna>{{"A", 1, 300, L}, {"B", 311, 300, R}, {"C", 621, 300, R}, {"E", 931, 100, L}}));
  EXPECT_EQ(r.QRLabel5->Left, emissao + 328);
  EXPECT_EQ(r.QRSysData1->Left, data + 328);
  EXPECT_EQ(r.QRLabel6->Left, pagina + 328);
  EXPECT_EQ(r.QRSysData2->Left, numero + 328);
  EXPECT_EQ(r.QRLabel4->Left, produto) << "the product line does not move";
  EXPECT_LE(r.QRSysData2->Right(), r.BandWidth());

  // Laid out, the page is landscape and the title keeps to the band's right edge.
  r.QRLabel1->Caption = "Listagem Clientes";
  const report::Document doc = r.Prepare();
  ASSERT_EQ(doc.PageCount(), 1);
  EXPECT_GT(doc.Width, doc.Height);
  EXPECT_EQ(r.QRLabel1->Right(), r.BandWidth());
  EXPECT_EQ(report::test::TextsWiderThanTheirBoxes(doc.Pages), std::vector<std::string>{});
}

TEST_F(ListagemTest, AlignmentByFieldKindAndGridKindAndWhichColumnsAreListed) {
  GridColumn("NOME", "NOME", 100);
  GridColumn("DATA", "DATA", 100);
  for (auto* view : {static_cast<TcxGridDBTableView*>(tv), static_cast<TcxGridDBTableView*>(bv)}) {
    ViewColumn(view, "NOME", 100);
    ViewColumn(view, "DATA", 100)->Visible = false;
    ViewColumn(view, "PESO", 100);
  }
  TF_Listagem5 daGrade;
  daGrade.CriaRelatorio(*grid);
  EXPECT_EQ(Colunas(daGrade), (std::vector<Coluna>{{"NOME", 1, 100, L}, {"DATA", 111, 100, L}}))
      << "the data-aware grid right-aligns numbers only";
  TF_Listagem5 daTabela;
  daTabela.CriaRelatorio(*tv);
  EXPECT_EQ(Colunas(daTabela),
            (std::vector<Coluna>{{"NOME", 1, 100, R}, {"DATA", 111, 100, R}, {"PESO", 221, 100, R}}))
      << "the table view right-aligns texts and dates too, and lists its hidden column";
  TF_Listagem5 daBandas;
  daBandas.CriaRelatorio(*bv);
  EXPECT_EQ(Colunas(daBandas), (std::vector<Coluna>{{"NOME", 1, 100, R}, {"PESO", 111, 100, R}}))
      << "the banded view lists only its visible columns";
}

TEST_F(ListagemTest, WithoutADatasetTheListingStaysEmpty) {
  GridColumn("NOME", "NOME", 100);
  grid->SetDataSource(nullptr);
  TF_Listagem5 r;
  r.CriaRelatorio(*grid);
  EXPECT_EQ(r.DataSet, nullptr);
  EXPECT_TRUE(r.ColumnHeaderBand1->Items().empty());
  EXPECT_TRUE(r.DetailBand1->Items().empty());
  EXPECT_FALSE(r.QRShape2->Enabled || r.ShapeRodape->Enabled) << "the listing has no lines";
}

TEST_F(ListagemTest, ThePrintButtonPreviewsTheListingOfTheListsGrid) {
  GridColumn("NOME", "Descrição", 200);
  auto* lista = Create<TF_EntryGrid5>(&app, "F_Clientes");
  lista->Caption = "Clientes";
  lista->Grid = grid;
  ScriptedUser user(app);
  user.ExpectForm("F_Preview", [](FormUser& f) {
    const report::TReport* listagem = dynamic_cast<TF_Preview&>(f.Form()).ppViewer1->Report();
    ASSERT_NE(listagem, nullptr);
    const report::TBand* header = listagem->FindBand("ColumnHeaderBand1");
    const report::TBand* detail = listagem->FindBand("DetailBand1");
    ASSERT_TRUE(header != nullptr && detail != nullptr);
    EXPECT_EQ(Colunas(*header, *detail), (std::vector<Coluna>{{"Descrição", 1, 200, L}}));
    std::string titulo;
    for (const auto& item : listagem->FindBand("QRBand2")->Items()) {
      if (item->Name == "QRLabel1") titulo = static_cast<const report::TLabel&>(*item).Caption;
    }
    EXPECT_EQ(titulo, "Listagem Clientes");
    f.Click("B_Sair");
  });
  lista->B_PrintClick(nullptr);
  EXPECT_EQ(app.FindComponent("F_Preview"), nullptr) << "the viewer is freed";
}

}  // namespace
}  // namespace orv::framework::test
