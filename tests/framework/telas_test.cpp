// The shared screen routines: control state by kind, the order category boxes, the check-box
// preferences through the database, the export's save dialog and the export itself.

#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/U_RotinasGerais_Tela.h"
#include "platform/rtl/format.h"
#include "platform/ui/cxgrid.h"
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

// The export writes what the grid shows, cell by cell: the band captions over their columns,
// the visible columns' titles, each row in the columns' display formats as number formats
// (dates as dates, a date editor's text as its moment), under an expanded master its items
// one column in with their own titles and footer, and the footer under its columns.
TEST_F(TelasTest, PlanilhaDoGridWritesTheGridAsItShowsIt) {
  auto* tela = rtl::Create<ui::TForm>(&app, "F_Grade");
  auto* pedidos = rtl::Create<data::TClientDataSet>(tela, "Q_Pedidos");
  pedidos->FieldDefs().Add("PEDIDO", data::ftInteger);
  pedidos->FieldDefs().Add("CLIENTE", data::ftString, 20);
  pedidos->FieldDefs().Add("VALOR", data::ftFloat);
  pedidos->FieldDefs().Add("ENTREGA", data::ftDateTime);
  pedidos->FieldDefs().Add("CRIACAO", data::ftString, 20);
  pedidos->FieldDefs().Add("OCULTO", data::ftInteger);
  pedidos->CreateDataSet();
  const auto dia = [](int d, int h = 0, int n = 0) { return rtl::EncodeDate(2026, 12, d) + (h * 60 + n) / 1440.0; };
  pedidos->AppendRecord({1006, "Bom Preco", 910.875, rtl::Variant::FromDateTime(dia(19)), "18/12/2026 14:30:05", 7});
  pedidos->AppendRecord({1005, "Boa Compra", 1234.5, rtl::Variant::Null(), rtl::Variant::Null(), 8});
  pedidos->First();
  auto* itens = rtl::Create<data::TClientDataSet>(tela, "Q_Itens");
  itens->FieldDefs().Add("PEDIDO", data::ftInteger);
  itens->FieldDefs().Add("PRODUTO", data::ftString, 20);
  itens->FieldDefs().Add("QTDE", data::ftFloat);
  itens->CreateDataSet();
  itens->AppendRecord({1006, "Picanha", 12.5});
  itens->AppendRecord({1006, "Costela", 2});
  itens->AppendRecord({1005, "Alcatra", 1});
  auto fonte = [&](data::TDataSet* ds, const char* nome) {
    auto* f = rtl::Create<data::TDataSource>(tela, nome);
    f->SetDataSet(ds);
    return f;
  };
  auto* grade = ui::Create<ui::TcxGrid>(tela, "cxGrid1", tela);
  auto* view = grade->CreateView<ui::TcxGridDBBandedTableView>("cxGridBandTV");
  view->DataController().SetDataSource(fonte(pedidos, "DS_Pedidos"));
  view->DataController().KeyFieldNames = "PEDIDO";
  view->OptionsView.Footer = true;
  view->AddBand("");
  view->AddBand("Pedido");
  view->AddBand("Oculta").Visible = false;
  auto coluna = [&](int faixa, const char* campo, const char* titulo, const char* formato) {
    ui::TcxGridDBBandedColumn* c = view->CreateColumn(std::string("cxGridBandTV") + campo, faixa);
    c->DataBinding.FieldName = campo;
    c->Caption = titulo;
    c->Properties.DisplayFormat = formato;
    return c;
  };
  ui::TcxGridDBColumn* numero = coluna(0, "PEDIDO", "Nº Pedido", "");
  coluna(1, "CLIENTE", "Cliente", "");
  ui::TcxGridDBColumn* valor = coluna(1, "VALOR", "Valor Total", ",0.00");
  coluna(1, "ENTREGA", "Entrega", "dd/mm/yyyy");
  coluna(1, "CRIACAO", "Criação", "dd/mm/yyyy hh:nn")->Properties.Kind = ui::ekDateEdit;
  coluna(2, "OCULTO", "Oculto", "");
  auto& soma = view->DataController().Summary();
  soma.AddFooterItem(ui::skCount, "PEDIDO", numero, ",0").OnGetText =
      [](ui::TcxGridDBTableSummaryItem*, const rtl::Variant&, bool, std::string& texto) { texto += " Pedidos"; };
  soma.AddFooterItem(ui::skSum, "VALOR", valor, ",0.00");
  ui::TcxGridLevel& nivel = grade->AddLevel(view, "cxGrid1Level1");
  auto* detalhe = grade->CreateView<ui::TcxGridDBTableView>("cxGridItens");
  detalhe->DataController().SetDataSource(fonte(itens, "DS_Itens"));
  detalhe->DataController().MasterKeyFieldNames = "PEDIDO";
  detalhe->DataController().DetailKeyFieldNames = "PEDIDO";
  detalhe->OptionsView.Footer = true;
  auto item = [&](const char* campo, const char* titulo, const char* formato) {
    ui::TcxGridDBColumn* c = detalhe->CreateColumn(std::string("cxGridItens") + campo);
    c->DataBinding.FieldName = campo;
    c->Caption = titulo;
    c->Properties.DisplayFormat = formato;
    return c;
  };
  item("PRODUTO", "Produto", "");
  ui::TcxGridDBColumn* qtde = item("QTDE", "Quantidade", ",0.000;(,0.000)");
  detalhe->DataController().Summary().AddFooterItem(ui::skSum, "QTDE", qtde, ",0.000");
  grade->AddLevel(detalhe, "cxGrid1Level2", &nivel);
  view->Expand(0);  // order 1006 shows its items; 1005 does not

  const office::Sheet s = PlanilhaDoGrid(*view);
  // Each cell as "value" (text), "value|format" (number or date) or "-" (none); bold marked "*".
  auto celula = [](const office::Cell& c) -> std::string {
    if (rtl::VarIsNullOrEmpty(c.value)) return "-";
    std::string t = c.kind == office::CellKind::Text       ? rtl::VarToStr(c.value)
                    : c.kind == office::CellKind::DateTime ? rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", c.value.AsDateTime()) +
                                                                 "|" + c.format
                                                           : rtl::FloatToStr(c.value.AsDouble()) + "|" + c.format;
    return c.bold ? "*" + t : t;
  };
  std::vector<std::vector<std::string>> linhas;
  for (const auto& linha : s.rows) {
    auto& l = linhas.emplace_back();
    for (const office::Cell& c : linha) l.push_back(celula(c));
    while (!l.empty() && l.back() == "-") l.pop_back();
  }
  using L = std::vector<std::string>;
  const std::vector<L> esperadas = {
      {"-", "*Pedido"},
      {"*Nº Pedido", "*Cliente", "*Valor Total", "*Entrega", "*Criação"},
      {"1006|0", "Bom Preco", "910.875|#,##0.00", "19/12/2026 00:00:00|dd/mm/yyyy", "18/12/2026 14:30:05|dd/mm/yyyy hh:mm"},
      {"-", "*Produto", "*Quantidade"},
      {"-", "Picanha", "12.5|#,##0.000;(#,##0.000)"},
      {"-", "Costela", "2|#,##0.000;(#,##0.000)"},
      {"-", "-", "*14.5|#,##0.000"},
      {"1005|0", "Boa Compra", "1234.5|#,##0.00"},
      {"*2 Pedidos", "-", "*2145.375|#,##0.00"},
  };
  EXPECT_EQ(linhas, esperadas);
  ASSERT_EQ(s.merges.size(), 1u);
  EXPECT_EQ((std::vector<std::size_t>{s.merges[0].row, s.merges[0].first_column, s.merges[0].last_column}),
            (std::vector<std::size_t>{0, 1, 4}));
  pedidos->Close();
  EXPECT_THROW(PlanilhaDoGrid(*view), rtl::EDatabaseError);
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
