// The host's script-driven front end: each verb of the script once, on a small order screen
// over in-memory datasets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "binding/FrontEndRoteiro.h"
#include "platform/data/memory_dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
#include "platform/report/viewer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

namespace orv::binding::test {
namespace {

using namespace orv::ui;

// A period combo, a company lookup, a check box, orders (NUMERO, SEL) with their items in a
// grid view, a navigator and a data-aware grid over the orders. What the handlers see goes to
// log.
class TF_Roteiro : public TForm {
 public:
  explicit TF_Roteiro(TComponent* owner) : TForm(owner) {
    SetName("F_Roteiro");
    Q_Empresa = Data("Q_Empresa", {{"CODIGO", data::ftInteger}, {"NOME", data::ftString}});
    Q_Pedido = Data("Q_Pedido", {{"SEQ", data::ftInteger}, {"NUMERO", data::ftInteger}, {"SEL", data::ftString}});
    Q_Item = Data("Q_Item", {{"SEQ", data::ftInteger}, {"PRODUTO", data::ftString}});
    Q_Empresa->AppendRecord({1, "Alfa"});
    Q_Empresa->AppendRecord({2, "Beta"});
    Q_Pedido->AppendRecord({1, 100, "0"});
    Q_Pedido->AppendRecord({2, 200, "0"});
    Q_Pedido->First();
    Q_Item->AppendRecord({1, "Alcatra"});
    Q_Item->AppendRecord({2, "Cupim"});

    ComboPeriodo = Create<TComboBox>(this, "ComboPeriodo", this);
    ComboPeriodo->Style = csDropDownList;
    ComboPeriodo->Items.Add("Hoje");
    ComboPeriodo->Items.Add("Ontem");
    ComboPeriodo->OnCloseUp = [this](TObject*) { Log("closeup " + std::to_string(ComboPeriodo->ItemIndex())); };
    ComboEmpresa = Create<TDBLookupComboBox>(this, "ComboEmpresa", this);
    ComboEmpresa->KeyField = "CODIGO";
    ComboEmpresa->ListField = "NOME";
    ComboEmpresa->SetListSource(Source(Q_Empresa));
    ComboEmpresa->OnCloseUp = [this](TObject*) {
      Log("empresa " + Q_Empresa->FieldByName("CODIGO").AsString());  // the chosen row is current
    };
    cbTodas = Create<TCheckBox>(this, "cbTodas", this);
    cbTodas->OnClick = [this](TObject*) { Log(cbTodas->Checked() ? "todas" : "nem todas"); };

    grd_Pedido = Create<TcxGrid>(this, "grd_Pedido", this);
    view_Pedido = grd_Pedido->CreateView<TcxGridDBTableView>("view_Pedido");
    view_Item = grd_Pedido->CreateView<TcxGridDBTableView>("view_Item");
    grd_Pedido->AddLevel(view_Item, "lvl_Item", &grd_Pedido->AddLevel(view_Pedido, "lvl_Pedido"));
    view_Pedido->CreateColumn("view_PedidoNUMERO")->DataBinding.FieldName = "NUMERO";
    TcxGridDBColumn* sel = view_Pedido->CreateColumn("view_PedidoSEL");
    sel->DataBinding.FieldName = "SEL";
    sel->Properties.Kind = ekCheckBox;
    sel->Properties.ValueChecked = "1";
    sel->Properties.ValueUnchecked = "0";
    sel->Properties.ImmediatePost = true;
    view_Pedido->OnCellDblClick = [this](TcxCustomGridTableView*, const TcxGridTableDataCellViewInfo& cell,
                                         TShiftState, bool&) { Log("dbl " + cell.Text); };
    view_Item->CreateColumn("view_ItemPRODUTO")->DataBinding.FieldName = "PRODUTO";
    view_Item->DataController().MasterKeyFieldNames = "SEQ";
    view_Item->DataController().DetailKeyFieldNames = "SEQ";
    view_Pedido->DataController().SetDataSource(Source(Q_Pedido));
    view_Item->DataController().SetDataSource(Source(Q_Item));

    DBNavigator1 = Create<TDBNavigator>(this, "DBNavigator1", this);
    DBNavigator1->SetDataSource(view_Pedido->DataController().DataSource());
    DBGrid1 = Create<TDBGrid>(this, "DBGrid1", this);
    DBGrid1->SetDataSource(view_Pedido->DataController().DataSource());
    DBGrid1->OnTitleClick = [this](TColumn* c) { Log("title " + c->FieldName); };
    DBGrid1->OnDblClick = [this](TObject*) { Log("dbl grid " + Q_Pedido->FieldByName("NUMERO").AsString()); };

    // The dialogs a screen may run, one after the other, and what the user chose in them.
    SaveDialog1 = Create<TSaveDialog>(this, "SaveDialog1");
    SaveDialog1->Title = "Exportar";
    SaveDialog1->DefaultExt = "xlsx";
    PrintDialog1 = Create<TPrintDialog>(this, "PrintDialog1");
    PrinterSetupDialog1 = Create<TPrinterSetupDialog>(this, "PrinterSetupDialog1");
    B_Dialogos = Create<TButton>(this, "B_Dialogos", this);
    B_Dialogos->OnClick = [this](TObject*) {
      Log(SaveDialog1->Execute() ? "arquivo " + SaveDialog1->FileName : "sem arquivo");
      Log(PrintDialog1->Execute() ? "copias " + std::to_string(PrintDialog1->Copies) : "sem impressao");
      Log(PrinterSetupDialog1->Execute() ? "impressora" : "sem impressora");
    };
    B_Copia = Create<TButton>(this, "B_Copia", this);
    B_Copia->OnClick = [](TObject*) { Clipboard().AsText = "primeira\r\nsegunda"; };
    // A preview of two pages, laid out.
    ppViewer1 = Create<report::TViewer>(this, "ppViewer1", this);
    report::PrintJob job;
    for (int n = 1; n <= 2; ++n) {
      report::Page page;
      page.Number = n;
      for (const char* texto : {"Titulo", "Linha"}) {
        report::PageItem item;
        item.Text = std::string(texto) + " " + std::to_string(n);
        item.Y = texto[0] == 'T' ? 10 : 40;
        page.Items.push_back(item);
      }
      job.Pages.push_back(page);
    }
    ppViewer1->SetJob(job, nullptr);
    ppViewer1->Generate();
  }

  void Log(const std::string& line) { log += (log.empty() ? "" : "; ") + line; }

  data::TClientDataSet* Data(const char* name, std::vector<std::pair<const char*, data::TFieldType>> fields) {
    auto* ds = Create<data::TClientDataSet>(this, name);
    for (auto [field, type] : fields) ds->FieldDefs().Add(field, type, type == data::ftString ? 20 : 0);
    ds->CreateDataSet();
    return ds;
  }
  data::TDataSource* Source(data::TDataSet* ds) {
    auto* source = Create<data::TDataSource>(this, std::string("DS_") + ds->Name());
    source->SetDataSet(ds);
    return source;
  }

  data::TClientDataSet *Q_Empresa, *Q_Pedido, *Q_Item;
  TComboBox* ComboPeriodo;
  TDBLookupComboBox* ComboEmpresa;
  TCheckBox* cbTodas;
  TcxGrid* grd_Pedido;
  TcxGridDBTableView *view_Pedido, *view_Item;
  TDBNavigator* DBNavigator1;
  TDBGrid* DBGrid1;
  TSaveDialog* SaveDialog1;
  TPrintDialog* PrintDialog1;
  TPrinterSetupDialog* PrinterSetupDialog1;
  TButton* B_Dialogos;
  TButton* B_Copia;
  report::TViewer* ppViewer1;
  std::string log;
};

// The screen's state after a script: the log, then what the verbs change.
std::string Estado(TF_Roteiro& f) {
  std::string expanded;
  for (int i = 0; i < f.view_Pedido->RowCount(); ++i) expanded += f.view_Pedido->Rows(i).Expanded ? "+" : "-";
  return f.log + " | periodo " + std::to_string(f.ComboPeriodo->ItemIndex()) + ", empresa " +
         rtl::VarToStr(f.ComboEmpresa->KeyValue()) + ", todas " + (f.cbTodas->Checked() ? "1" : "0") + ", pedido " +
         f.Q_Pedido->FieldByName("NUMERO").AsString() + " sel " + f.Q_Pedido->FieldByName("SEL").AsString() +
         ", linhas " + expanded;
}

struct Caso {
  const char* acoes;
  const char* estado;
};
void PrintTo(const Caso& c, std::ostream* os) {
  std::string acoes = c.acoes;
  std::replace(acoes.begin(), acoes.end(), '\n', '/');
  *os << acoes;
}

class RoteiroTest : public ::testing::TestWithParam<Caso> {
 protected:
  // Runs the screen modally under the script (form line, the actions, close); returns the
  // transcript.
  std::vector<std::string> Roda(const std::string& acoes) {
    std::vector<std::string> transcript;
    TFrontEndRoteiro front_end("form F_Roteiro\n" + acoes + "\nclose\n",
                               [&](const std::string& line) { transcript.push_back(line); });
    struct Instala {
      TApplication& app;
      ModalRunner* antes = app.InstalledRunner();
      ~Instala() { app.SetModalRunner(antes); }
    } instala{app};
    app.SetModalRunner(&front_end);
    form->ShowModal();
    return transcript;
  }
  TApplication app;
  TF_Roteiro* form = Create<TF_Roteiro>(&app);
};

TEST_P(RoteiroTest, TheVerbActsAsTheUser) {
  std::string failure;
  app.OnException = [&](TObject*, const std::exception& e) { failure = e.what(); };
  Roda(GetParam().acoes);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(Estado(*form), GetParam().estado) << GetParam().acoes;
}

INSTANTIATE_TEST_SUITE_P(
    Verbos, RoteiroTest,
    ::testing::Values(
        Caso{"select ComboPeriodo ontem", "closeup 1 | periodo 1, empresa , todas 0, pedido 100 sel 0, linhas --"},
        Caso{"select ComboEmpresa Beta", "empresa 2 | periodo -1, empresa 2, todas 0, pedido 100 sel 0, linhas --"},
        Caso{"check cbTodas\ncheck cbTodas", "todas | periodo -1, empresa , todas 1, pedido 100 sel 0, linhas --"},
        Caso{"check cbTodas\nuncheck cbTodas\nuncheck cbTodas",
             "todas; nem todas | periodo -1, empresa , todas 0, pedido 100 sel 0, linhas --"},
        Caso{"cell view_Pedido 1 SEL", " | periodo -1, empresa , todas 0, pedido 200 sel 1, linhas --"},
        Caso{"cell view_Pedido 1", " | periodo -1, empresa , todas 0, pedido 200 sel 0, linhas --"},
        Caso{"dblcell view_Pedido 1 view_PedidoNUMERO",
             "dbl 200 | periodo -1, empresa , todas 0, pedido 200 sel 0, linhas --"},
        Caso{"expand view_Pedido 1", " | periodo -1, empresa , todas 0, pedido 100 sel 0, linhas -+"},
        Caso{"expand view_Pedido all\ncollapse view_Pedido 0",
             " | periodo -1, empresa , todas 0, pedido 100 sel 0, linhas -+"},
        Caso{"expand view_Pedido all\ncollapse view_Pedido all",
             " | periodo -1, empresa , todas 0, pedido 100 sel 0, linhas --"},
        Caso{"nav DBNavigator1 Last", " | periodo -1, empresa , todas 0, pedido 200 sel 0, linhas --"},
        Caso{"title DBGrid1 NUMERO", "title NUMERO | periodo -1, empresa , todas 0, pedido 100 sel 0, linhas --"},
        Caso{"cell DBGrid1 1", " | periodo -1, empresa , todas 0, pedido 200 sel 0, linhas --"},
        Caso{"dblcell DBGrid1 1 NUMERO", "dbl grid 200 | periodo -1, empresa , todas 0, pedido 200 sel 0, linhas --"},
        Caso{"click B_Dialogos\nfile /tmp/lista\nprint 3\nsetup",
             "arquivo /tmp/lista.xlsx; copias 3; impressora | periodo -1, empresa , todas 0, pedido 100 sel 0, linhas --"},
        Caso{"click B_Dialogos\ncancel\ncancel\ncancel",
             "sem arquivo; sem impressao; sem impressora | periodo -1, empresa , todas 0, pedido 100 sel 0, linhas --"}));

TEST_F(RoteiroTest, ShowWritesTheScreenAsItIsNow) {
  const std::vector<std::string> t = Roda("expand view_Pedido 0\nshow");
  auto now = std::find(t.begin(), t.end(), "form F_Roteiro (now)");
  ASSERT_NE(now, t.end());
  ASSERT_LT(now + 1, t.end());
  EXPECT_EQ(now[1].rfind("  F_Roteiro: TF_Roteiro", 0), 0u) << now[1];
  std::string rest;
  for (auto l = now; l != t.end(); ++l) rest += *l + "\n";
  EXPECT_NE(rest.find("| Alcatra |"), std::string::npos) << rest;
  EXPECT_EQ(t.front(), "form F_Roteiro (modal)");
}

// One control, a grid's chosen columns, a view's rows, the preview's pages, the dialogs and
// the clipboard, as the transcript writes them.
TEST_F(RoteiroTest, TheTranscriptShowsWhatTheScriptAsks) {
  const std::string pdf = (std::filesystem::temp_directory_path() / ("roteiro_" + std::to_string(getpid()) + ".pdf")).string();
  const std::vector<std::string> t =
      Roda("show cbTodas\nshow DBGrid1 NUMERO\nshow view_Pedido SEL,NUMERO\npages\npdf " + pdf +
           "\nclick B_Dialogos\nfile /tmp/lista.xls\ncancel\nsetup\nclick B_Copia");
  std::string texto;
  for (const std::string& l : t) texto += l + "\n";
  for (const char* visto : {"form F_Roteiro (now) cbTodas\n  cbTodas: TCheckBox [unchecked]\n",
                            "form F_Roteiro (now) DBGrid1\n  DBGrid1: TDBGrid = \"column 0, record 1\"\n"
                            "    |  | NUMERO |\n    | > | 100 |\n    |  | 200 |\n",
                            "form F_Roteiro (now) view_Pedido\n  view_Pedido: TcxGridDBTableView\n",
                            "| [ ] | 100 |", "| [ ] | 200 |",
                            "preview ppViewer1 page 1 of 2\n    Titulo 1\n    Linha 1\npreview ppViewer1 page 2 of 2\n"
                            "    Titulo 2\n    Linha 2\n",
                            "dialog SaveDialog1 (TSaveDialog) \"Exportar\" -> file /tmp/lista.xls\n",
                            "dialog PrintDialog1 (TPrintDialog) \"\" -> cancel\n",
                            "dialog PrinterSetupDialog1 (TPrinterSetupDialog) \"\" -> setup\n",
                            "clipboard\n  primeira\n  segunda\n"})
    EXPECT_NE(texto.find(visto), std::string::npos) << visto << "\n" << texto;
  EXPECT_NE(texto.find("preview ppViewer1 -> " + pdf + " (2 pages)"), std::string::npos) << texto;
  std::ifstream in(pdf, std::ios::binary);
  std::string inicio(5, '\0');
  in.read(inicio.data(), 5);
  EXPECT_EQ(inicio, "%PDF-");
  std::filesystem::remove(pdf);
}

// A print dialog's "to PATH" sends the job it starts to that file, as the printer takes it.
TEST(FrontEndRoteiro, APrintGoesToTheFileItsDialogNamed) {
  TApplication app;
  const std::string arquivo =
      (std::filesystem::temp_directory_path() / ("roteiro_" + std::to_string(getpid()) + ".prn")).string();
  std::vector<std::string> t;
  TFrontEndRoteiro front_end("print 2 to " + arquivo + "\n", [&](const std::string& l) { t.push_back(l); });
  auto dialog = CreateUnowned<TPrintDialog>();
  ASSERT_TRUE(front_end.ExecuteDialog(*dialog));
  EXPECT_EQ(dialog->Copies, 2);
  report::PrintJob job;
  job.Raw = "\x1b@ PEDIDO 1001";
  job.Text = "--- RDprint1 page 1/1 (33 lines x 80 columns, 6 lpi, 10 cpi) ---\n PEDIDO 1001";
  front_end.Submit(job);
  front_end.Submit(job);  // the next job goes to the transcript only
  std::ifstream in(arquivo, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), job.Raw);
  EXPECT_EQ(t, (std::vector<std::string>{"dialog TPrintDialog (TPrintDialog) \"\" -> print 2 to " + arquivo,
                                         "print -> " + arquivo,
                                         "    --- RDprint1 page 1/1 (33 lines x 80 columns, 6 lpi, 10 cpi) ---",
                                         "     PEDIDO 1001", "print",
                                         "    --- RDprint1 page 1/1 (33 lines x 80 columns, 6 lpi, 10 cpi) ---",
                                         "     PEDIDO 1001"}));
  std::filesystem::remove(arquivo);
}

TEST_F(RoteiroTest, WrongArgumentsFailWithTheirLineOrAsTheUserCouldNot) {
  const auto erro = [&](const std::string& acoes) {
    form->Free();
    form = Create<TF_Roteiro>(&app);
    try {
      Roda(acoes);
    } catch (const FrontEndError& e) {
      return std::string(e.what());
    }
    return std::string("<none>");
  };
  EXPECT_NE(erro("cell view_Pedido um").find("script line 2 (cell): expects ROW [COLUMN]"), std::string::npos);
  EXPECT_NE(erro("expand view_Pedido 1 2").find("script line 2 (expand): expects ROW or all"), std::string::npos);
  EXPECT_NE(erro("nav DBNavigator1 Pular").find("script line 2 (nav): expects a navigator button (First, Prior"),
            std::string::npos);
  EXPECT_NE(erro("select ComboPeriodo Amanhã").find("no such item"), std::string::npos);
  EXPECT_NE(erro("cell view_Pedido 0 NAO").find("view_Pedido has no column NAO"), std::string::npos);
  EXPECT_NE(erro("nav DBNavigator1 Prior").find("the button is disabled"), std::string::npos);
  EXPECT_NE(erro("uncheck ComboPeriodo").find("ComboPeriodo cannot be unchecked"), std::string::npos);
  EXPECT_NE(erro("show DBGrid1 PRECO").find("script line 2 (show DBGrid1): DBGrid1 shows no column PRECO"),
            std::string::npos);
  EXPECT_NE(erro("click B_Dialogos\nprint").find("script line 3 expects print, but dialog SaveDialog1 (TSaveDialog)"),
            std::string::npos);
}

}  // namespace
}  // namespace orv::binding::test
