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
#include "platform/ui/comctrls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
#include "platform/report/viewer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/timer.h"

namespace orv::binding::test {
namespace {

using namespace orv::ui;

// A check-box column of the view over field, ticked "1", not ticked "0".
TcxGridDBColumn* ColunaMarca(TcxGridDBTableView& view, const char* nome, const char* campo) {
  TcxGridDBColumn* c = view.CreateColumn(nome);
  c->DataBinding.FieldName = campo;
  c->Properties.Kind = ekCheckBox;
  c->Properties.ValueChecked = "1";
  c->Properties.ValueUnchecked = "0";
  return c;
}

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
    ColunaMarca(*view_Pedido, "view_PedidoSEL", "SEL")->Properties.ImmediatePost = true;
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


// Pages, a price grid typed into, a refresh timer and a modeless window: what the other verbs
// reach. The timer counts its firings; the button posts work, as a screen refreshing later.
class TF_Abas : public TForm {
 public:
  explicit TF_Abas(TComponent* owner) : TForm(owner) {
    SetName("F_Abas");
    Paginas = Create<TPageControl>(this, "Paginas", this);
    TabPrecos = Create<TTabSheet>(this, "TabPrecos", Paginas);
    TabPrecos->Caption = "Preços";
    TabOculta = Create<TTabSheet>(this, "TabOculta", Paginas);
    TabOculta->Caption = "Oculta";
    TabOculta->TabVisible = false;
    TabObs = Create<TTabSheet>(this, "TabObs", Paginas);
    TabObs->Caption = "Observação";
    Paginas->OnChange = [this](TObject*) { Log("aba " + Paginas->ActivePage()->Name()); };
    Obs = Create<TEdit>(this, "Obs", TabObs);

    Q_Preco = Create<data::TClientDataSet>(this, "Q_Preco");
    Q_Preco->FieldDefs().Add("PRODUTO", data::ftString, 20);
    Q_Preco->FieldDefs().Add("PRECO", data::ftFloat, 0);
    Q_Preco->FieldDefs().Add("SEL", data::ftString, 1);
    Q_Preco->CreateDataSet();
    Q_Preco->AppendRecord({"Picanha", 59.9, "0"});
    Q_Preco->AppendRecord({"Costela", 25.5, "0"});
    Q_Preco->First();
    Q_Preco->AfterPost = [this](data::TDataSet& d) { Log("grava " + d.FieldByName("PRECO").AsString()); };
    auto* fonte = Create<data::TDataSource>(this, "DS_Preco");
    fonte->SetDataSet(Q_Preco);
    grd = Create<TcxGrid>(this, "grd", TabPrecos);
    view_Preco = grd->CreateView<TcxGridDBTableView>("view_Preco");
    grd->AddLevel(view_Preco);
    view_Preco->DataController().SetDataSource(fonte);
    auto* produto = view_Preco->CreateColumn("view_PrecoPRODUTO");
    produto->DataBinding.FieldName = "PRODUTO";
    produto->Options.Editing = false;
    view_Preco->CreateColumn("view_PrecoPRECO")->DataBinding.FieldName = "PRECO";
    ColunaMarca(*view_Preco, "view_PrecoSEL", "SEL");
    DBGrid1 = Create<TDBGrid>(this, "DBGrid1", TabPrecos);
    DBGrid1->SetDataSource(fonte);

    Atualiza = Create<TTimer>(this, "Atualiza");
    Atualiza->SetInterval(45000);
    Atualiza->SetOnTimer([this](TObject*) { Log("timer"); });
    B_Depois = Create<TButton>(this, "B_Depois", this);
    B_Depois->OnClick = [this](TObject*) {
      Application().Post([this] { Log("depois"); });
      Log("clique");
    };
    B_Janela = Create<TButton>(this, "B_Janela", this);
    B_Janela->OnClick = [this](TObject*) {
      janela = Create<TForm>(this, "F_Janela");
      auto* ok = Create<TButton>(janela, "B_Ok", janela);
      ok->OnClick = [this](TObject*) {
        Log("ok na janela");
        janela->Close();
      };
      janela->Show();
    };
  }
  void Log(const std::string& line) { log += (log.empty() ? "" : "; ") + line; }

  TPageControl* Paginas;
  TTabSheet *TabPrecos, *TabOculta, *TabObs;
  TEdit* Obs;
  data::TClientDataSet* Q_Preco;
  TcxGrid* grd;
  TcxGridDBTableView* view_Preco;
  TDBGrid* DBGrid1;
  TTimer* Atualiza;
  TButton *B_Depois, *B_Janela;
  TForm* janela = nullptr;
  std::string log;
};

class VerbosTest : public ::testing::Test {
 protected:
  // Runs F_Abas modally under the script (its form line first); the first failure a handler
  // raised is kept in falha, the transcript returned.
  std::string Roda(const std::string& acoes) {
    std::string transcript;
    TFrontEndRoteiro front_end("form F_Abas\n" + acoes + "\n",
                               [&](const std::string& line) { transcript += line + "\n"; });
    app.SetModalRunner(&front_end);
    app.SetClock(front_end.Relogio());
    // The form was made before the front end: its timer starts again on the front end's clock.
    form->Atualiza->SetInterval(form->Atualiza->Interval());
    struct Restaura {
      TApplication& app;
      ~Restaura() {
        app.SetModalRunner(nullptr);
        app.SetClock(rtl::TheSystemClock());
      }
    } restaura{app};
    form->ShowModal();
    front_end.Conclui();
    return transcript;
  }
  std::string Erro(const std::string& acoes) {
    try {
      Roda(acoes);
    } catch (const FrontEndError& e) {
      return e.what();
    }
    return "<none>";
  }
  void SetUp() override {
    app.OnException = [this](TObject*, const std::exception& e) {
      if (falha.empty()) falha = e.what();
    };
  }
  TApplication app;
  TF_Abas* form = Create<TF_Abas>(&app);
  std::string falha;
};

TEST_F(VerbosTest, ATabIsClickedOnItsTabAndCtrlTabTurnsThePagesPastHiddenOnes) {
  const std::string t = Roda("click TabObs\nshow Paginas\nclick TabPrecos\ncell view_Preco 0\nkey Ctrl+Tab\n"
                             "show Paginas\nkey Ctrl+Tab\nkey Ctrl+Shift+Tab\nclose");
  EXPECT_EQ(form->log, "aba TabObs; aba TabPrecos; aba TabObs; aba TabPrecos; aba TabObs");
  // The user sees every page and which tab is hidden; Ctrl+Tab from the grid put the focus on
  // the new page's first control.
  EXPECT_NE(t.find("  Paginas: TPageControl = \"Observação\"\n    TabPrecos: TTabSheet \"Preços\" [hidden]\n"),
            std::string::npos) << t;
  EXPECT_NE(t.find("    TabOculta: TTabSheet \"Oculta\" [hidden, tab hidden]\n"), std::string::npos) << t;
  EXPECT_NE(t.find("      Obs: TEdit = \"\" [focused]"), std::string::npos) << t;
  EXPECT_EQ(falha, "");

  EXPECT_NE(Erro("click TabOculta").find("The user cannot choose the tab TabOculta of Paginas (TPageControl) on "
                                        "F_Abas: its tab is hidden"),
            std::string::npos);
  form->Paginas->SetEnabled(false);
  EXPECT_NE(Erro("click TabObs").find("The user cannot choose a tab of Paginas (TPageControl) on F_Abas: it is disabled"),
            std::string::npos);
}

TEST_F(VerbosTest, TypedCellsGoIntoTheFieldWhenTheFocusLeavesThem) {
  struct Caso {
    const char* acoes;
    const char* precos;  // PRECO of both rows after the script
    const char* log;
  };
  const Caso casos[] = {
      // Enter writes the value and the move to another row posts it.
      {"cell view_Preco 0 PRECO\ntype view_Preco 55.5\nkey Enter\nkey Down", "55.5 25.5", "grava 55.5"},
      // Backspace takes a character back; the post comes with the next row's click.
      {"cell view_Preco 1 PRECO\ntype view_Preco 24.99\nkey Backspace\ncell view_Preco 0", "59.9 24.9", "grava 24.9"},
      // Esc drops what was typed; once it is in the field, Esc takes the record's change back.
      {"cell view_Preco 0 PRECO\ntype view_Preco 1\nkey Esc\nkey Down", "59.9 25.5", ""},
      {"cell view_Preco 0 PRECO\ntype view_Preco 1\nkey Enter\nkey Esc\nkey Down", "59.9 25.5", ""},
      // The data-aware grid the same way.
      {"cell DBGrid1 1 PRECO\ntype DBGrid1 26\nkey Enter\nkey Up", "59.9 26", "grava 26"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.acoes);
    form->Free();
    form = Create<TF_Abas>(&app);
    falha.clear();
    Roda(std::string(c.acoes) + "\nclose");
    std::string precos;
    for (form->Q_Preco->First(); !form->Q_Preco->Eof(); form->Q_Preco->Next())
      precos += (precos.empty() ? "" : " ") + form->Q_Preco->FieldByName("PRECO").AsString();
    EXPECT_EQ(precos, c.precos);
    EXPECT_EQ(form->log, c.log);
    EXPECT_EQ(falha, "");
  }
  // Tab leaves the grid for the next control, and the value is in the field of the record in edit.
  form->Free();
  form = Create<TF_Abas>(&app);
  Roda("cell view_Preco 0 PRECO\ntype view_Preco 61\nkey Tab\nclose");
  EXPECT_TRUE(form->DBGrid1->Focused() || !form->grd->Focused());
  EXPECT_FALSE(form->view_Preco->Editing());
  EXPECT_EQ(form->Q_Preco->State(), data::dsEdit);
  EXPECT_EQ(form->Q_Preco->FieldByName("PRECO").AsString(), "61");
  EXPECT_NE(Erro("cell view_Preco 0 PRODUTO\ntype view_Preco Fraldinha").find(
                "script line 3 (type view_Preco): the focused cell of view_Preco (view_PrecoPRODUTO) cannot be edited"),
            std::string::npos);
  EXPECT_NE(Erro("cell view_Preco 0 SEL\ntype view_Preco 1").find("(view_PrecoSEL) cannot be edited"), std::string::npos);
}

TEST_F(VerbosTest, WaitFiresTheTimersAsOftenAsTheyFallDueAndPostedWorkRunsBetweenActions) {
  Roda("wait 44.999\nclick B_Depois\nwait 0.001\nwait 100\nclose");
  // Due at 45, then 90 and 135 within the next 100 seconds; the posted work ran before the
  // next action, not at the end.
  EXPECT_EQ(form->log, "clique; depois; timer; timer; timer");
  for (const char* s : {"wait 0", "wait 1,5", "wait 86401", "wait .5", "wait 2.0001"})
    EXPECT_NE(Erro(s).find("script line 2 (wait): expects SECONDS as a number above 0 and at most 86400"),
              std::string::npos)
        << s;
}

TEST_F(VerbosTest, AModelessFormIsReachedByItsNameAndNoActionIsLeftUnused) {
  const std::string t = Roda("click B_Janela\nform F_Janela\nshow\nclick B_Ok\nclick B_Depois\nclose");
  // Once the window closed, the actions went to the modal form again.
  EXPECT_EQ(form->log, "ok na janela; clique; depois");
  EXPECT_NE(t.find("form F_Janela (now)"), std::string::npos) << t;
  // Actions left after the modal run: played on a form still showing, else an error.
  form->Free();
  form = Create<TF_Abas>(&app);
  Roda("click B_Janela\nclose\nform F_Janela\nclick B_Ok");
  EXPECT_EQ(form->log, "ok na janela");
  const std::string e = Erro("close\nclick B_Depois");
  EXPECT_NE(e.find("script line 3 (click B_Depois) is left unused: no form is open"), std::string::npos) << e;
  const std::string f = Erro("close\nform F_Outra");
  EXPECT_NE(f.find("script line 3 expects form F_Outra, but no form is open"), std::string::npos) << f;
}

TEST_F(VerbosTest, AScriptThatEndsWhileSomethingWaitsNamesIt) {
  EXPECT_NE(Erro("").find("the script has ended, but form F_Abas is still open"), std::string::npos);
  form->B_Depois->OnClick = [](TObject*) { Application().MessageBox("Gravar?", "Pedido", MB_YESNO); };
  EXPECT_NE(Erro("click B_Depois").find("the script has ended, but a box appeared: "), std::string::npos);
  form->B_Depois->OnClick = [this](TObject*) { Create<TSaveDialog>(form, "SaveDialog1")->Execute(); };
  EXPECT_NE(Erro("click B_Depois").find("the script has ended, but dialog SaveDialog1 (TSaveDialog)"),
            std::string::npos);
}

}  // namespace
}  // namespace orv::binding::test
