// The shared screen routines: control state by kind, the order category boxes, the check-box
// preferences through the database, the export's save dialog and the export itself.

#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/U_RotinasGerais_Tela.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "tests/framework/forms_fixture.h"
#include "tests/platform/office/sample.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::ScriptedUser;

class TelasTest : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    form = Create<TForm>(&app, "F_Preferencias");
    painel = Create<TPanel>(form, "Painel", form);
    c1 = Create<TCheckBox>(form, "C1", form);
    c2 = Create<TCheckBox>(form, "C2", painel);  // nested
  }
  TForm* form;
  TPanel* painel;
  TCheckBox* c1;
  TCheckBox* c2;
};

TEST_F(TelasTest, HabilitaControlesByKindThroughNestedContainers) {
  auto* edit = Create<TEdit>(form, "E1", painel);
  auto* memo = Create<TMemo>(form, "M1", painel);
  auto* button = Create<TSpeedButton>(form, "B1", painel);
  auto* grid = Create<TStringGrid>(form, "G1", form);
  auto* combo = Create<TComboBox>(form, "CB1", painel);
  auto* label = Create<TLabel>(form, "L1", painel);
  auto* db_edit = Create<TDBEdit>(form, "DE1", painel);
  auto* lookup = Create<TDBLookupComboBox>(form, "LK1", painel);
  HabilitaControles(*form, false);
  EXPECT_TRUE(edit->ReadOnly);
  EXPECT_TRUE(edit->Enabled());
  EXPECT_TRUE(db_edit->ReadOnly);
  EXPECT_TRUE(db_edit->Enabled());
  EXPECT_FALSE(lookup->Enabled());
  for (TControl* c : {static_cast<TControl*>(memo), static_cast<TControl*>(button), static_cast<TControl*>(grid),
                      static_cast<TControl*>(c1), static_cast<TControl*>(c2)})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_TRUE(combo->Enabled());
  EXPECT_TRUE(label->Enabled());
  EXPECT_TRUE(painel->Enabled());
  HabilitaControles(*form, true);
  EXPECT_FALSE(edit->ReadOnly);
  EXPECT_FALSE(db_edit->ReadOnly);
  EXPECT_TRUE(memo->Enabled() && button->Enabled() && c2->Enabled() && lookup->Enabled());
}

TEST_F(TelasTest, CategoriaPedidoAtivaShowsItsBoxes) {
  host->Execute("INSERT INTO TORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA) VALUES (1, 1)");
  host->Execute("INSERT INTO TORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA) VALUES (2, 0)");
  ScriptedUser user(app);
  EXPECT_TRUE(CategoriaPedidoAtiva(nullptr, 0));  // no query: no session needed
  EXPECT_TRUE(CategoriaPedidoAtiva(&session, 1));
  user.ExpectBox(BoxMatch{.text = "Atenção! Esta categoria está desativada!", .kind = mtError, .caption = "Atenção"},
                 mrOk);
  EXPECT_FALSE(CategoriaPedidoAtiva(&session, 2));
  user.ExpectBox(BoxMatch{.text = "Categoria não cadastrada!", .kind = mtWarning, .caption = "Atenção"}, mrOk);
  EXPECT_FALSE(CategoriaPedidoAtiva(&session, 3));
}

TEST_F(TelasTest, PreferencesRoundTripThroughTheDatabase) {
  // No stored row: every box stays as it was.
  c1->SetChecked(true);
  CarregaPreferencias(&session, "F_Preferencias", *form);
  EXPECT_TRUE(c1->Checked());
  EXPECT_FALSE(c2->Checked());

  c2->SetChecked(true);
  c1->SetChecked(false);
  GravaPreferencias(&session, "F_Preferencias", *form);
  GravaPreferencias(&session, "F_Preferencias", *form);  // the second save updates the row
  data::TQuery q(&session);
  q.DatabaseName = "Data_Base";
  q.SQL().Add("SELECT USERNAME, PREFERENCIA FROM TORVA.PREFERENCIA_USUARIO WHERE FORM = 'F_Preferencias'");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  // In walk order: the panel (created first) with C2, then C1.
  EXPECT_EQ(q.Fields(1).AsString(), "[C2]\r\nChecked=True\r\n\r\n[C1]\r\nChecked=False\r\n\r\n");

  c1->SetChecked(true);
  c2->SetChecked(false);
  CarregaPreferencias(&session, "F_Preferencias", *form);
  EXPECT_FALSE(c1->Checked());
  EXPECT_TRUE(c2->Checked());

  // A value that is no Boolean leaves its box alone; the others still load.
  host->Execute("UPDATE TORVA.PREFERENCIA_USUARIO SET PREFERENCIA = '[C1]' || CHR(13) || CHR(10) || 'Checked=talvez' "
                "|| CHR(13) || CHR(10) || '[C2]' || CHR(13) || CHR(10) || 'Checked=False'");
  c1->SetChecked(true);
  CarregaPreferencias(&session, "F_Preferencias", *form);
  EXPECT_TRUE(c1->Checked());
  EXPECT_FALSE(c2->Checked());
}

TEST_F(TelasTest, EscolheArquivoExcelAsksBeforeReplacing) {
  const std::string existing = (std::filesystem::temp_directory_path() / ("orv_forms_existing_" + std::to_string(::getpid()) + ".xlsx")).string();
  std::ofstream(existing) << "x";
  ScriptedUser user(app);
  user.ExpectFileDialog(std::nullopt);
  EXPECT_EQ(EscolheArquivoExcel(), "");
  user.ExpectFileDialog(existing).ExpectBox("Arquivo já existe. Deseja substituí-lo?", mrNo);
  EXPECT_EQ(EscolheArquivoExcel(), "");
  user.ExpectFileDialog(existing).ExpectBox("Arquivo já existe. Deseja substituí-lo?", mrYes);
  EXPECT_EQ(EscolheArquivoExcel(), existing);
  std::filesystem::remove(existing);
}

// The export writes what the grid shows: its visible columns in order, with their captions.
TEST_F(TelasTest, TabelaDoGridTakesTheVisibleColumnsWithTheirCaptions) {
  auto* form = rtl::Create<ui::TForm>(&app, "F_Grade");
  auto* ds = rtl::Create<data::TClientDataSet>(form, "Q_Lista");
  ds->FieldDefs().Add("CODIGO", data::ftInteger);
  ds->FieldDefs().Add("NOME", data::ftString, 20);
  ds->CreateDataSet();
  ds->AppendRecord({1, "Alcatra"});
  ds->AppendRecord({2, "Picanha"});
  auto* source = rtl::Create<data::TDataSource>(form, "DS_Lista");
  source->SetDataSet(ds);
  auto* grid = ui::Create<ui::TcxGrid>(form, "cxGrid1", form);
  auto* view = grid->CreateView<ui::TcxGridDBTableView>("cxGridTV");
  grid->AddLevel(view, "cxGrid1Level1");
  auto column = [&](const char* field, const char* caption, bool visible) {
    ui::TcxGridDBColumn* c = view->CreateColumn(std::string("cxGridTV") + field);
    c->DataBinding.FieldName = field;
    c->Caption = caption;
    c->Visible = visible;
  };
  column("NOME", "Descrição", true);
  column("CODIGO", "Código", false);
  view->DataController().SetDataSource(source);
  const office::Table t = TabelaDoGrid(*view);
  ASSERT_EQ(t.columns.size(), 1u);
  EXPECT_EQ(t.columns[0].caption, "Descrição");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(rtl::VarToStr(t.rows[1][0]), "Picanha");
}

TEST_F(TelasTest, ExportaGridExcelWritesTheChosenFormatOrRefusesTheName) {
  data::TClientDataSet ds;
  office::test::FillSample(ds);
  const auto dir = std::filesystem::temp_directory_path() / ("orv_forms_export_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto head = [](const std::filesystem::path& p) {
    std::string bytes(4, '\0');
    std::ifstream(p, std::ios::binary).read(bytes.data(), 4);
    return bytes;
  };
  ScriptedUser user(app);

  user.ExpectFileDialog(std::nullopt);  // cancelled: no box, no file
  ExportaGridExcel(ds, office::test::SampleColumns());

  const auto csv = dir / "lista.csv";
  user.ExpectFileDialog(csv.string());
  try {
    ExportaGridExcel(ds, office::test::SampleColumns());
    ADD_FAILURE() << "no error for .csv";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Extensão de arquivo não suportada!");
  }
  EXPECT_FALSE(std::filesystem::exists(csv));

  const auto xls = dir / "LISTA.XLS";  // the extension in any case
  const auto xlsx = dir / "lista.xlsx";
  std::filesystem::remove(xls);
  std::filesystem::remove(xlsx);
  user.ExpectFileDialog(xls.string()).ExpectBox("Exportação do grid concluída.", mrOk);
  ExportaGridExcel(ds, office::test::SampleColumns());
  EXPECT_EQ(head(xls), "\xD0\xCF\x11\xE0");  // a compound file
  user.ExpectFileDialog(xlsx.string()).ExpectBox("Exportação do grid concluída.", mrOk);
  ExportaGridExcel(ds, office::test::SampleColumns());
  EXPECT_EQ(head(xlsx), "PK\x03\x04");  // a zip package
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orv::framework::test
