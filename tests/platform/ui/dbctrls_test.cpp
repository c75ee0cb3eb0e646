// Data-aware controls on a small record form over in-memory datasets.
#include <gtest/gtest.h>

#include "platform/data/memory_dataset.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/input.h"
#include "platform/ui/render.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/platform/ui/sample_forms.h"

namespace orv::ui::test {
namespace {

// A form owning its datasets: the items (CODIGO, NOME, UNIDADE) and the units (SIGLA,
// DESCRICAO) the lookup chooses from; key preview with the Enter rule.
class TF_Itens : public TForm {
 public:
  explicit TF_Itens(TComponent* owner) : TForm(owner) {
    SetName("F_Itens");
    KeyPreview = true;
    MainTable = Create<data::TClientDataSet>(this, "MainTable");
    MainTable->FieldDefs().Add("CODIGO", data::ftInteger);
    MainTable->FieldDefs().Add("NOME", data::ftString, 20);
    MainTable->FieldDefs().Add("UNIDADE", data::ftString, 2);
    DS_MainTable = Create<data::TDataSource>(this, "DS_MainTable");
    DS_MainTable->SetDataSet(MainTable);
    Q_Unidade = Create<data::TClientDataSet>(this, "Q_Unidade");
    Q_Unidade->FieldDefs().Add("SIGLA", data::ftString, 2);
    Q_Unidade->FieldDefs().Add("DESCRICAO", data::ftString, 20);
    DS_Unidade = Create<data::TDataSource>(this, "DS_Unidade");
    DS_Unidade->SetDataSet(Q_Unidade);

    DBEdit1 = Create<TDBEdit>(this, "DBEdit1", this);
    DBEdit1->SetDataSource(DS_MainTable);
    DBEdit1->SetDataField("NOME");
    DBLookupComboBox1 = Create<TDBLookupComboBox>(this, "DBLookupComboBox1", this);
    DBLookupComboBox1->KeyField = "SIGLA";
    DBLookupComboBox1->ListField = "DESCRICAO";
    DBLookupComboBox1->SetListSource(DS_Unidade);
    DBLookupComboBox1->SetDataSource(DS_MainTable);
    DBLookupComboBox1->SetDataField("UNIDADE");
    DBComboBox1 = Create<TDBComboBox>(this, "DBComboBox1", this);
    DBComboBox1->Items.Add("KG");
    DBComboBox1->Items.Add("CX");
    DBComboBox1->SetDataSource(DS_MainTable);
    DBComboBox1->SetDataField("UNIDADE");
    DBGrid1 = Create<TDBGrid>(this, "DBGrid1", this);
    DBGrid1->SetDataSource(DS_MainTable);
    DBNavigator1 = Create<TDBNavigator>(this, "DBNavigator1", this);
    DBNavigator1->SetDataSource(DS_MainTable);
    DBNavigator1->VisibleButtons = {nbInsert, nbDelete};
    DBNavigator1->ConfirmDelete = false;
    OnKeyPress = [this](TObject*, char32_t& key) {
      if (key != U'\r') return;
      if (auto* grid = dynamic_cast<TCustomGrid*>(ActiveControl())) {
        grid->SetCol(grid->Col() + 1 < grid->ColCount() ? grid->Col() + 1 : grid->FixedCols());
        return;
      }
      key = 0;
      SelectNext(ActiveControl(), true, true);
    };

    Q_Unidade->CreateDataSet();
    Q_Unidade->AppendRecord({"KG", "Quilo"});
    Q_Unidade->AppendRecord({"CX", "Caixa"});
    MainTable->CreateDataSet();
    MainTable->AppendRecord({1, "Alcatra", "KG"});
    MainTable->AppendRecord({2, "Picanha", "KG"});
    MainTable->First();
  }

  data::TClientDataSet* MainTable;
  data::TDataSource* DS_MainTable;
  data::TClientDataSet* Q_Unidade;
  data::TDataSource* DS_Unidade;
  TDBEdit* DBEdit1;
  TDBLookupComboBox* DBLookupComboBox1;
  TDBComboBox* DBComboBox1;
  TDBGrid* DBGrid1;
  TDBNavigator* DBNavigator1;
};

class DBControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    errors.Install(app);
    form = Create<TF_Itens>(&app);
    form->Show();
  }
  TApplication app;
  ExceptionLog errors;
  TF_Itens* form = nullptr;
};

TEST_F(DBControlsTest, AnEditShowsItsFieldAndWritesWhatWasTypedWhenItLeaves) {
  EXPECT_EQ(form->DBEdit1->Text(), "Alcatra");
  input::Focus(*form->DBEdit1);
  form->DBEdit1->SelectAll();
  input::TypeText(*form, "Fraldinha");
  EXPECT_EQ(form->MainTable->State(), data::dsEdit);
  EXPECT_EQ(form->MainTable->FieldByName("NOME").AsString(), "Alcatra") << "written only on leaving";
  input::PressKey(*form, VK_RETURN);
  EXPECT_NE(form->ActiveControl(), form->DBEdit1);
  EXPECT_EQ(form->MainTable->FieldByName("NOME").AsString(), "Fraldinha");
  form->MainTable->Post();
  form->MainTable->Next();
  EXPECT_EQ(form->DBEdit1->Text(), "Picanha") << "follows the record";

  // Typed text is also written when the dataset posts while the edit has the focus.
  input::Focus(*form->DBEdit1);
  form->DBEdit1->SelectAll();
  input::TypeText(*form, "Maminha");
  form->MainTable->Post();
  EXPECT_EQ(form->MainTable->FieldByName("NOME").AsString(), "Maminha");
  EXPECT_TRUE(errors.messages.empty());
}

// A format set once the controls show the field (an after-open handler's) reaches them at
// once: the label, the edit and the grid's cell.
TEST(DBControlsFormat, AFormatSetAfterOpeningRefreshesTheControlsThatShowTheField) {
  TApplication app;
  TForm form(&app);
  auto* q = Create<data::TClientDataSet>(&form, "Q_Credito");
  q->FieldDefs().Add("VALOR", data::ftFloat);
  auto* ds = Create<data::TDataSource>(&form, "DS_Credito");
  ds->SetDataSet(q);
  auto* texto = Create<TDBText>(&form, "dbLimite", &form);
  texto->SetDataSource(ds);
  texto->SetDataField("VALOR");
  auto* edit = Create<TDBEdit>(&form, "DBEdit1", &form);
  edit->SetDataSource(ds);
  edit->SetDataField("VALOR");
  auto* grade = Create<TDBGrid>(&form, "DBGrid1", &form);
  grade->SetDataSource(ds);
  q->CreateDataSet();
  q->AppendRecord({8000.0});
  q->AppendRecord({5090.13});
  q->First();
  ASSERT_EQ(texto->Caption, "8000");

  q->FieldByName("VALOR").SetDisplayFormat("#,###,###,##0.00");
  EXPECT_EQ(texto->Caption, "8,000.00");
  EXPECT_EQ(edit->Text(), "8,000.00");
  EXPECT_NE(RenderComponent(*grade).find("5,090.13"), std::string::npos) << RenderComponent(*grade);
  form.Show();
  input::Focus(*edit);
  q->FieldByName("VALOR").SetEditFormat("0.000");
  EXPECT_EQ(edit->Text(), "8000.000") << "the focused edit shows the edit format";
  EXPECT_EQ(texto->Caption, "8,000.00");
}

// Multi-select: a click selects one row, Ctrl+click adds or takes out, Shift extends; the
// arrows without Shift clear; reopening the dataset empties the selection; the rows come in
// the dataset's order whatever the order they were picked in.
TEST_F(DBControlsTest, AMultiSelectGridKeepsTheRowsTheUserPicks) {
  form->MainTable->AppendRecord({3, "Cupim", "KG"});
  form->MainTable->AppendRecord({4, "Fraldinha", "KG"});
  TDBGrid& grid = *form->DBGrid1;
  grid.Options.Include(dgMultiSelect);
  auto selecionados = [&] {
    std::vector<int> codigos;
    const data::TBookmark atual = form->MainTable->GetBookmark();
    for (int i = 0; i < grid.SelectedRows().Count(); ++i) {
      form->MainTable->GotoBookmark(grid.SelectedRows()[i]);
      codigos.push_back(form->MainTable->FieldByName("CODIGO").AsInteger());
    }
    form->MainTable->GotoBookmark(atual);
    return codigos;
  };
  testing::ScriptedUser user(app);
  user.On(*form).ClickRecord("DBGrid1", 2);
  EXPECT_EQ(selecionados(), (std::vector<int>{3}));
  EXPECT_EQ(form->MainTable->FieldByName("CODIGO").AsInteger(), 3);
  user.On(*form).ClickRecord("DBGrid1", 0, TShiftState{ssCtrl}).ClickRecord("DBGrid1", 3, TShiftState{ssCtrl});
  EXPECT_EQ(selecionados(), (std::vector<int>{1, 3, 4}));
  user.On(*form).ClickRecord("DBGrid1", 2, TShiftState{ssCtrl});
  EXPECT_EQ(selecionados(), (std::vector<int>{1, 4}));
  EXPECT_FALSE(grid.SelectedRows().CurrentRowSelected());
  user.On(*form).ClickRecord("DBGrid1", 0).Press(VK_DOWN, TShiftState{ssShift}).Press(VK_DOWN, TShiftState{ssShift});
  EXPECT_EQ(selecionados(), (std::vector<int>{1, 2, 3}));
  user.On(*form).ClickRecord("DBGrid1", 3, TShiftState{ssShift});
  EXPECT_EQ(selecionados(), (std::vector<int>{1, 2, 3, 4}));
  user.On(*form).Press(VK_UP);
  EXPECT_TRUE(selecionados().empty());
  EXPECT_EQ(form->MainTable->FieldByName("CODIGO").AsInteger(), 3);
  user.On(*form).ClickRecord("DBGrid1", 1);
  form->MainTable->Close();
  form->MainTable->CreateDataSet();
  for (const char* nome : {"Alcatra", "Picanha", "Cupim"}) form->MainTable->AppendRecord({1, nome, "KG"});
  form->MainTable->First();
  EXPECT_EQ(grid.SelectedRows().Count(), 0);
  EXPECT_FALSE(grid.SelectedRows().CurrentRowSelected());
  EXPECT_THROW(input::ClickRecord(grid, 3), FrontEndError);

  int duplos = 0;
  grid.OnDblClick = [&](TObject*) { ++duplos; };
  user.On(*form).DoubleClickRecord("DBGrid1", 1);
  EXPECT_EQ(duplos, 1);
  EXPECT_EQ(grid.SelectedRows().Count(), 1);
  EXPECT_EQ(form->MainTable->FieldByName("NOME").AsString(), "Picanha");
}

TEST_F(DBControlsTest, AnEditOverADatasetThatCannotChangeRefusesTyping) {
  form->MainTable->FieldByName("NOME").ReadOnly = true;
  input::Focus(*form->DBEdit1);
  input::TypeText(*form, "x");
  EXPECT_EQ(form->DBEdit1->Text(), "Alcatra");
  EXPECT_EQ(form->MainTable->State(), data::dsBrowse);
}

TEST_F(DBControlsTest, EnterInTheGridMovesToTheNextColumnAndWrapsOnTheSameRecord) {
  input::Focus(*form->DBGrid1);
  form->MainTable->Next();
  EXPECT_EQ(form->DBGrid1->SelectedIndex(), 0);
  for (int expected : {1, 2, 0}) {
    input::PressKey(*form, VK_RETURN);
    EXPECT_EQ(form->DBGrid1->SelectedIndex(), expected);
  }
  EXPECT_EQ(form->MainTable->RecNo(), 2);
  EXPECT_EQ(form->ActiveControl(), form->DBGrid1);
}

TEST_F(DBControlsTest, TypingInAGridCellWritesTheFieldAndTheTitleClickNamesTheColumn) {
  input::Focus(*form->DBGrid1);
  form->DBGrid1->SetSelectedIndex(1);
  input::TypeText(*form, "Cupim\r");
  EXPECT_EQ(form->MainTable->FieldByName("NOME").AsString(), "Cupim");
  EXPECT_EQ(form->DBGrid1->SelectedIndex(), 2) << "Enter wrote the cell and moved on";
  input::PressKey(*form, VK_DOWN);
  EXPECT_EQ(form->MainTable->RecNo(), 2) << "leaving the row posted it";
  EXPECT_EQ(form->MainTable->State(), data::dsBrowse);

  std::string clicked;
  form->DBGrid1->OnTitleClick = [&](TColumn* column) { clicked = column->FieldName; };
  testing::ScriptedUser user(app);
  user.On(*form).ClickTitle("DBGrid1", "nome");
  EXPECT_EQ(clicked, "NOME");

  form->DBGrid1->ReadOnly = true;
  input::TypeText(*form, "z");
  EXPECT_EQ(form->MainTable->State(), data::dsBrowse);
  const std::string text = RenderText(*form);
  EXPECT_NE(text.find("| > | 2 | Picanha | [KG] |"), std::string::npos) << text;
}

TEST_F(DBControlsTest, TheGridWritesItsTitleAndOneRowPerRecordOrOnlyTheColumnsAskedFor) {
  auto linhas = [&](std::vector<std::string> columns) {
    TextView view;
    view.columns = std::move(columns);
    form->DBGrid1->Describe(view);
    return view.lines;
  };
  EXPECT_EQ(linhas({}), (std::vector<std::string>{"|  | CODIGO | NOME | UNIDADE |", "| > | [1] | Alcatra | KG |",
                                                  "|  | 2 | Picanha | KG |"}));
  EXPECT_EQ(linhas({"UNIDADE", "NOME"}),
            (std::vector<std::string>{"|  | UNIDADE | NOME |", "| > | KG | Alcatra |", "|  | KG | Picanha |"}));
  EXPECT_THROW(linhas({"PRECO"}), FrontEndError);
  // An empty dataset shows no row of data, only the titles.
  form->MainTable->EmptyDataSet();
  EXPECT_EQ(linhas({}), (std::vector<std::string>{"|  | CODIGO | NOME | UNIDADE |"}));
}

TEST_F(DBControlsTest, TheLookupComboShowsTheListTextAndChoosingWritesTheKey) {
  EXPECT_EQ(form->DBLookupComboBox1->KeyValue().AsString(), "KG");
  EXPECT_EQ(form->DBLookupComboBox1->Text(), "Quilo");
  EXPECT_EQ(form->DBLookupComboBox1->ListItems(), (std::vector<std::string>{"Quilo", "Caixa"}));
  form->DBLookupComboBox1->UserSelect(1);
  EXPECT_EQ(form->MainTable->FieldByName("UNIDADE").AsString(), "CX");
  EXPECT_EQ(form->DBLookupComboBox1->Text(), "Caixa");
  form->DBLookupComboBox1->UserSelect(7);  // outside the list: nothing
  EXPECT_EQ(form->DBLookupComboBox1->KeyValue().AsString(), "CX");
}

// On a record in browse state the choice puts it into edit, and the field takes what was
// chosen, not the value it showed before; on a record already in edit the same.
TEST_F(DBControlsTest, AComboChoiceOnARecordInBrowseWritesTheChosenItem) {
  ASSERT_EQ(form->MainTable->State(), data::dsBrowse);
  EXPECT_EQ(form->DBComboBox1->Text(), "KG");
  input::SelectText(*form->DBComboBox1, "CX");
  EXPECT_EQ(form->MainTable->State(), data::dsEdit);
  EXPECT_EQ(form->MainTable->FieldByName("UNIDADE").AsString(), "CX");
  EXPECT_EQ(form->DBComboBox1->Text(), "CX");
  input::SelectText(*form->DBComboBox1, "KG");
  EXPECT_EQ(form->MainTable->FieldByName("UNIDADE").AsString(), "KG");
  form->MainTable->Post();
  form->MainTable->Next();
  input::SelectItem(*form->DBComboBox1, 1);
  form->MainTable->Post();
  EXPECT_EQ(form->MainTable->FieldByName("UNIDADE").AsString(), "CX");
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(DBControlsTest, TheUserChoosesALookupRowByTextOrKeyAndTheListDatasetFollows) {
  std::vector<std::string> events;
  TDBLookupComboBox& combo = *form->DBLookupComboBox1;
  const auto sigla = [&] { return form->Q_Unidade->FieldByName("SIGLA").AsString(); };
  combo.OnClick = [&](TObject*) { events.push_back("click " + sigla()); };
  combo.OnCloseUp = [&](TObject*) { events.push_back("closeup"); };
  std::string failure;
  testing::ScriptedUser user(app, [&](const std::string& message) { failure = message; });
  testing::FormUser f = user.On(*form);
  f.Select("DBLookupComboBox1", "caixa");
  EXPECT_EQ(form->MainTable->FieldByName("UNIDADE").AsString(), "CX");
  EXPECT_EQ(events, (std::vector<std::string>{"click CX", "closeup"})) << "the chosen row is the list's current";
  EXPECT_EQ(form->ActiveControl(), &combo);
  f.SelectKey("DBLookupComboBox1", "KG");
  EXPECT_EQ(sigla(), "KG");
  combo.SetKeyValue(rtl::Variant("CX"));  // by code: the list follows, no handler runs
  EXPECT_EQ(sigla(), "CX");
  EXPECT_EQ(events.size(), 4u);
  EXPECT_THROW(f.Select("DBLookupComboBox1", "Litro"), testing::ScriptFailure);
  EXPECT_NE(failure.find("no such item"), std::string::npos) << failure;
}

TEST_F(DBControlsTest, TheNavigatorActsOnlyThroughItsVisibleEnabledButtons) {
  EXPECT_FALSE(form->DBNavigator1->ButtonEnabled(nbPost));
  form->DBNavigator1->BtnClick(nbNext);  // hidden
  EXPECT_EQ(form->MainTable->RecNo(), 1);
  form->DBNavigator1->BtnClick(nbInsert);
  EXPECT_EQ(form->MainTable->State(), data::dsInsert);
  EXPECT_TRUE(form->DBNavigator1->ButtonEnabled(nbPost));
  form->MainTable->Cancel();
  form->DBNavigator1->BtnClick(nbDelete);  // no confirmation asked
  EXPECT_EQ(form->MainTable->RecordCount(), 1);
  EXPECT_EQ(form->DBEdit1->Text(), "Picanha");

  // The user's press: refused for a hidden button; the focus stays in the edit, whose typed
  // text the post writes.
  EXPECT_THROW(input::ClickButton(*form->DBNavigator1, nbPost), FrontEndError);
  form->DBNavigator1->VisibleButtons = {nbPost, nbInsert};
  input::Focus(*form->DBEdit1);
  form->DBEdit1->SelectAll();
  input::TypeText(*form, "Cupim");
  testing::ScriptedUser user(app);
  user.On(*form).Navigate("DBNavigator1", nbPost);
  EXPECT_EQ(form->ActiveControl(), form->DBEdit1);
  EXPECT_EQ(form->MainTable->FieldByName("NOME").AsString(), "Cupim");
  EXPECT_EQ(form->MainTable->State(), data::dsBrowse);
  EXPECT_EQ(NavigateBtnByName("refresh"), nbRefresh);
  EXPECT_FALSE(NavigateBtnByName("Pular"));
}

TEST_F(DBControlsTest, TheControlGridRepeatsItsControlsPerRecordAndTheCurrentPanelEdits) {
  form->MainTable->AppendRecord({3, "Cupim", "CX"});
  auto* grid = Create<TDBCtrlGrid>(form, "DBCtrlGrid1", form);
  grid->RowCount = 2;
  grid->SetDataSource(form->DS_MainTable);
  for (const char* field : {"CODIGO", "NOME"}) {
    auto* edit = Create<TDBEdit>(form, std::string("Grid") + field, grid);
    edit->SetDataSource(form->DS_MainTable);
    edit->SetDataField(field);
  }
  const auto panels = [&] {
    TextView view;
    grid->Describe(view);
    std::string out;
    for (const std::string& l : view.lines) out += l + "\n";
    return out;
  };
  EXPECT_EQ(grid->PanelIndex(), 1) << "the appended record is current";
  EXPECT_EQ(panels(), "  | 2 | Picanha |\n> | 3 | Cupim |\n");
  form->MainTable->First();
  EXPECT_EQ(grid->TopRecord(), 0);
  EXPECT_EQ(panels(), "> | 1 | Alcatra |\n  | 2 | Picanha |\n");

  // The current panel's edit: what is typed shows there, and leaving for another panel writes
  // and posts it.
  testing::ScriptedUser user(app);
  user.On(*form).Type("GridNOME", "Acém");
  EXPECT_EQ(panels(), "> | 1 | Acém |\n  | 2 | Picanha |\n");
  user.On(*form).ClickPanel("DBCtrlGrid1", 1);
  EXPECT_EQ(form->MainTable->RecNo(), 2);
  EXPECT_EQ(form->ActiveControl(), grid);
  EXPECT_EQ(form->MainTable->State(), data::dsBrowse);
  EXPECT_EQ(panels(), "  | 1 | Acém |\n> | 2 | Picanha |\n");
  input::PressKey(*form, VK_DOWN);
  EXPECT_EQ(grid->TopRecord(), 1) << "scrolled one panel";
  EXPECT_EQ(grid->PanelIndex(), 1);
  input::PressKey(*form, VK_PRIOR);
  EXPECT_EQ(form->MainTable->RecNo(), 1);

  form->MainTable->Last();
  form->MainTable->Append();  // the new record takes the panel after the last
  EXPECT_EQ(panels(), "  | 3 | Cupim |\n> |  |  |\n");
  form->MainTable->Cancel();
  EXPECT_THROW(input::ClickPanel(*grid, 2), FrontEndError);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(DBControlsTest, TheFormOwnsItsDatasetsAndItsControlsOutliveAFreedSource) {
  EXPECT_EQ(form->FindComponent("MainTable"), form->MainTable);
  int datasets = 0;
  for (TComponent* c : form->ComponentList()) datasets += c->Is<data::TDataSet>();
  EXPECT_EQ(datasets, 2);
  form->DS_MainTable->Free();
  EXPECT_EQ(form->DBEdit1->DataSource(), nullptr);
  EXPECT_EQ(form->DBGrid1->DataSource(), nullptr);
  RenderText(*form);  // nothing left pointing at the source
  auto* kept = Create<data::TDataSource>(&app, "DS_Fora");
  kept->SetDataSet(form->MainTable);
  form->Free();
  EXPECT_EQ(kept->DataSet(), nullptr);
}

}  // namespace
}  // namespace orv::ui::test
