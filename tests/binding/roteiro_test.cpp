// The host's script-driven front end: each verb of the script once, on a small order screen
// over in-memory datasets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/FrontEndRoteiro.h"
#include "platform/data/memory_dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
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
        Caso{"title DBGrid1 NUMERO", "title NUMERO | periodo -1, empresa , todas 0, pedido 100 sel 0, linhas --"}));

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
}

}  // namespace
}  // namespace orv::binding::test
