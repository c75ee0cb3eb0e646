// The grid pack's views over an in-memory dataset on a small list form.
#include <gtest/gtest.h>

#include "platform/data/memory_dataset.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/input.h"
#include "platform/ui/render.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/platform/ui/sample_forms.h"

namespace orv::ui::test {
namespace {

// Items of orders: CODIGO (key), PEDIDO (grouped by in some tests), NOME, PESO (display
// format), SEL (the tick column, '1' / '0').
class TF_Lista : public TForm {
 public:
  explicit TF_Lista(TComponent* owner) : TForm(owner) {
    SetName("F_Lista");
    Q_Item = Create<data::TClientDataSet>(this, "Q_Item");
    Q_Item->FieldDefs().Add("CODIGO", data::ftInteger);
    Q_Item->FieldDefs().Add("PEDIDO", data::ftInteger);
    Q_Item->FieldDefs().Add("NOME", data::ftString, 20);
    Q_Item->FieldDefs().Add("PESO", data::ftFloat);
    Q_Item->FieldDefs().Add("SEL", data::ftString, 1);
    DS_Item = Create<data::TDataSource>(this, "DS_Item");
    DS_Item->SetDataSet(Q_Item);
    Edit1 = Create<TEdit>(this, "Edit1", this);
    cxGrid1 = Create<TcxGrid>(this, "cxGrid1", this);
    TV = cxGrid1->CreateView<TcxGridDBTableView>("cxGrid1DBTV");
    cxGrid1->AddLevel(TV, "cxGrid1Level1");
    TV->DataController().KeyFieldNames = "CODIGO";
    TV->OptionsView.Footer = true;
    SEL = Column("SEL", "");
    SEL->Properties.Kind = ekCheckBox;
    SEL->Properties.ValueChecked = "1";
    SEL->Properties.ValueUnchecked = "0";
    SEL->Properties.ImmediatePost = true;
    CODIGO = Column("CODIGO", "Código");
    PEDIDO = Column("PEDIDO", "Pedido");
    NOME = Column("NOME", "Descrição");
    PESO = Column("PESO", "Peso");
    Column("CODIGO", "Oculta")->Visible = false;
    TV->DataController().SetDataSource(DS_Item);
    Q_Item->CreateDataSet();
    Q_Item->FieldByName("PESO").SetDisplayFormat("###,##0.000");
    Q_Item->AppendRecord({1, 10, "Alcatra", 1250.5, "0"});
    Q_Item->AppendRecord({2, 20, "Picanha", 3.25, "1"});
    Q_Item->AppendRecord({3, 10, "Cupim", 2, "0"});
    Q_Item->AppendRecord({4, 20, "Maminha", rtl::Variant::Null(), "0"});
    Q_Item->First();
  }

  TcxGridDBColumn* Column(const char* field, const char* caption) {
    TcxGridDBColumn* c = TV->CreateColumn(std::string("cxGrid1DBTV") + field + std::to_string(TV->ColumnCount()));
    c->DataBinding.FieldName = field;
    c->Caption = caption;
    return c;
  }

  data::TClientDataSet* Q_Item;
  data::TDataSource* DS_Item;
  TEdit* Edit1;
  TcxGrid* cxGrid1;
  TcxGridDBTableView* TV;
  TcxGridDBColumn *SEL, *CODIGO, *PEDIDO, *NOME, *PESO;
};

class CxGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    errors.Install(app);
    form = Create<TF_Lista>(&app);
    form->Show();
  }
  std::string Text() const { return RenderText(*form); }
  TApplication app;
  ExceptionLog errors;
  TF_Lista* form = nullptr;
};

TEST_F(CxGridTest, RendersCaptionsVisibleColumnsFormattedCellsAndTheFooter) {
  TcxDataSummary& summary = form->TV->DataController().Summary();
  summary.AddFooterItem(skSum, "PESO", form->PESO, ",0.00");
  summary.AddFooterItem(skCount, "", form->NOME, "0 itens");
  summary.AddFooterItem(skCount, "PESO", nullptr);  // counted, not shown
  auto& pedidos = summary.AddFooterItem(skMax, "PEDIDO", form->PEDIDO);
  pedidos.OnGetText = [](TcxGridDBTableSummaryItem*, const rtl::Variant& value, bool footer, std::string& text) {
    if (footer && value.AsInteger() == 20) text = "vinte";
  };
  EXPECT_EQ(summary.FooterSummaryTexts(0), "1,255.75");
  EXPECT_EQ(summary.FooterSummaryValues(2).AsInteger(), 3) << "Null not counted";
  const std::string text = Text();
  EXPECT_NE(text.find("cxGrid1: TcxGrid = \"cxGrid1DBTV, record 0\""), std::string::npos) << text;
  EXPECT_NE(text.find("   |  | Código | Pedido | Descrição | Peso |\n"), std::string::npos) << text;
  EXPECT_NE(text.find(">  | [ ] | 1 | 10 | Alcatra | 1,250.500 |\n"), std::string::npos) << text;
  EXPECT_NE(text.find("   | [x] | 2 | 20 | Picanha | 3.250 |\n"), std::string::npos) << text;
  EXPECT_NE(text.find("   | [ ] | 4 | 20 | Maminha |  |\n"), std::string::npos) << text;
  EXPECT_NE(text.find("=  |  |  | vinte | 4 itens | 1,255.75 |"), std::string::npos) << text;
  EXPECT_EQ(text.find("Oculta"), std::string::npos);

  // Empty: sum and count 0, maximum Null (no text); a format-less sum takes the field's.
  form->Q_Item->EmptyDataSet();
  summary.FooterSummaryItems(0).Format.clear();
  EXPECT_EQ(summary.FooterSummaryTexts(0), "0.000");
  EXPECT_EQ(summary.FooterSummaryTexts(1), "0 itens");
  EXPECT_TRUE(summary.FooterSummaryValues(3).IsNull());
}

TEST_F(CxGridTest, TheFocusFollowsTheDatasetAndMovesIt) {
  std::vector<std::pair<int, int>> changes;
  form->TV->OnFocusedRecordChanged = [&](TcxCustomGridTableView*, int prev, int now, bool) {
    changes.push_back({prev, now});
  };
  form->Q_Item->Last();
  EXPECT_EQ(form->TV->FocusedRecordIndex(), 3);
  input::ClickCell(*form->TV, 1, form->NOME);
  EXPECT_EQ(form->Q_Item->FieldByName("NOME").AsString(), "Picanha");
  EXPECT_EQ(form->cxGrid1, form->ActiveControl());
  EXPECT_EQ(form->TV->FocusedColumn(), form->NOME);
  input::PressKey(*form, VK_DOWN);
  EXPECT_EQ(form->Q_Item->RecNo(), 3);
  ASSERT_TRUE(form->TV->DataController().LocateByKey(rtl::Variant(4)));
  EXPECT_EQ(form->Q_Item->FieldByName("NOME").AsString(), "Maminha");
  EXPECT_FALSE(form->TV->DataController().LocateByKey(rtl::Variant(99)));
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 3}, {3, 1}, {1, 2}, {2, 3}}));

  // Editing shows the record's buffer; the focus stays.
  form->Q_Item->Edit();
  form->Q_Item->FieldByName("NOME").SetAsString("Fraldinha");
  EXPECT_EQ(form->TV->DataController().DisplayTexts(3, *form->NOME), "Fraldinha");
  form->Q_Item->Post();
  EXPECT_EQ(form->TV->FocusedRecordIndex(), 3);

  int dbl = 0;
  form->TV->OnCellDblClick = [&](TcxCustomGridTableView*, const TcxGridTableDataCellViewInfo& cell, TShiftState,
                                 bool& handled) {
    EXPECT_EQ(cell.Text, "Cupim");
    ++dbl;
    handled = true;
  };
  form->TV->OnDblClick = [&](TObject*) { dbl += 10; };
  input::DoubleClickCell(*form->TV, 2, form->NOME);
  EXPECT_EQ(dbl, 1);
  EXPECT_THROW(input::ClickCell(*form->TV, 9), FrontEndError);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CxGridTest, MultiSelectByClicksAndKeys) {
  form->TV->OptionsSelection.MultiSelect = true;
  input::ClickCell(*form->TV, 0);
  input::ClickCell(*form->TV, 2, nullptr, {ssCtrl});
  EXPECT_EQ(form->TV->SelectedRecords(), (std::vector<int>{0, 2}));
  input::ClickCell(*form->TV, 0, nullptr, {ssCtrl});
  EXPECT_EQ(form->TV->SelectedRecords(), (std::vector<int>{2}));
  input::ClickCell(*form->TV, 1);
  input::ClickCell(*form->TV, 3, nullptr, {ssShift});
  EXPECT_EQ(form->TV->SelectedRecords(), (std::vector<int>{1, 2, 3}));
  form->Q_Item->First();  // the dataset moving keeps the selection
  EXPECT_EQ(form->TV->SelectedRecordCount(), 3);
  EXPECT_NE(Text().find(">  | [ ] | 1 |"), std::string::npos);
  EXPECT_NE(Text().find(" * | [x] | 2 |"), std::string::npos) << Text();
  input::PressKey(*form, VK_DOWN);
  EXPECT_EQ(form->TV->SelectedRecords(), (std::vector<int>{1}));
  input::PressKey(*form, VK_DOWN, {ssShift});
  EXPECT_EQ(form->TV->SelectedRecords(), (std::vector<int>{1, 2}));
  input::PressKey(*form, 'A', {ssCtrl});
  EXPECT_EQ(form->TV->SelectedRecordCount(), 4);

  form->TV->OptionsSelection.MultiSelect = false;  // single: the focused record
  EXPECT_EQ(form->TV->SelectedRecords(), (std::vector<int>{2}));
}

TEST_F(CxGridTest, TheViewFilterHidesRowsSummariesFollowAndTheFocusLeavesAHiddenRecord) {
  auto& sum = form->TV->DataController().Summary().AddFooterItem(skSum, "PESO", form->PESO, "0.00");
  (void)sum;
  form->Q_Item->Last();  // Maminha, filtered out below
  TcxDataFilterCriteria& filter = form->TV->DataController().Filter();
  filter.BeginUpdate();
  filter.Root().BoolOperator = fboOr;
  filter.Root().AddItem(*form->NOME, foLike, "%ca%");
  TcxFilterCriteriaItemList& both = filter.Root().AddItemList(fboAnd);
  both.AddItem("PEDIDO", foEqual, 10);
  both.AddItem("PESO", foLess, 10);
  filter.SetActive(true);
  EXPECT_EQ(form->TV->RowCount(), 4) << "not before EndUpdate";
  filter.EndUpdate();
  ASSERT_EQ(form->TV->RowCount(), 3);  // Alcatra, Picanha, Cupim
  EXPECT_EQ(form->TV->Rows(2).RecordIndex, 2);
  EXPECT_EQ(form->TV->DataController().Summary().FooterSummaryTexts(0), "1255.75");
  EXPECT_EQ(form->Q_Item->RecNo(), 1) << "the focus went to the first row";

  // A text against a number fails the condition, without an error.
  filter.Root().Clear();
  filter.Root().AddItem("CODIGO", foGreater, "x");
  filter.SetActive(true);
  EXPECT_EQ(form->TV->RowCount(), 0);
  filter.SetActive(false);
  EXPECT_EQ(form->TV->RowCount(), 4);
}

TEST_F(CxGridTest, GroupsExpandAndCollapseKeepAcrossEditsAndCloseOnReopen) {
  form->PEDIDO->SetGroupIndex(0);
  TcxGridDBTableView& tv = *form->TV;
  ASSERT_EQ(tv.RowCount(), 2);
  EXPECT_TRUE(tv.Rows(0).IsGroupRow);
  EXPECT_EQ(tv.Rows(1).GroupValue.AsInteger(), 20);
  EXPECT_EQ(tv.GroupRecordIndexes(1), (std::vector<int>{1, 3}));
  EXPECT_EQ(tv.FocusedRowIndex(), -1) << "the focused record is inside a collapsed group";
  tv.Expand(1);
  ASSERT_EQ(tv.RowCount(), 4);
  EXPECT_EQ(tv.Rows(3).RecordIndex, 3);
  EXPECT_EQ(tv.Rows(3).Level, 1);
  EXPECT_NE(Text().find("   - Pedido: 20 (2)\n"), std::string::npos) << Text();
  EXPECT_NE(Text().find("     | [ ] | 4 | 20 | Maminha |"), std::string::npos) << Text();

  form->Q_Item->Edit();  // a change of data keeps the expanded group
  form->Q_Item->FieldByName("NOME").SetAsString("Acém");
  form->Q_Item->Post();
  EXPECT_TRUE(tv.Rows(1).Expanded);
  input::ClickCell(tv, 1);  // a click on a group row toggles it
  EXPECT_EQ(tv.RowCount(), 2);
  tv.FullExpand();
  EXPECT_EQ(tv.RowCount(), 6);
  form->Q_Item->Close();
  form->Q_Item->CreateDataSet();
  EXPECT_EQ(tv.RowCount(), 0);
  form->Q_Item->AppendRecord({5, 30, "Paleta", 1.0, "0"});
  EXPECT_EQ(tv.RowCount(), 1);
  EXPECT_FALSE(tv.Rows(0).Expanded) << "reopening collapsed the groups";
}

TEST_F(CxGridTest, TheCheckBoxColumnTogglesAndPostsAtOnce) {
  int changed = 0;
  form->SEL->Properties.OnEditValueChanged = [&](TObject*) { ++changed; };
  input::ClickCell(*form->TV, 1, form->SEL);
  EXPECT_EQ(form->Q_Item->FieldByName("SEL").AsString(), "0");
  EXPECT_EQ(form->Q_Item->State(), data::dsBrowse);
  EXPECT_EQ(form->TV->CellText(1, *form->SEL), "[ ]");
  input::PressKey(*form, VK_SPACE);  // the focused column is the tick
  EXPECT_EQ(form->Q_Item->FieldByName("SEL").AsString(), "1");
  EXPECT_EQ(changed, 2);
  form->SEL->Options.Editing = false;
  EXPECT_FALSE(form->TV->ToggleCheckBox(*form->SEL));
}

TEST_F(CxGridTest, CustomDrawGivesColoursOnlyAndUpdatesWaitForEndUpdate) {
  form->TV->OnCustomDrawCell = [](TcxCustomGridTableView* view, TcxCanvas& canvas,
                                  const TcxGridTableDataCellViewInfo& cell, bool&) {
    if (view->DataController().Values(cell.RecordIndex, "SEL").AsString() == "1") canvas.Font.Color = clRed;
  };
  EXPECT_EQ(form->TV->CellColors(1, *form->NOME).Font.Color, clRed);
  EXPECT_NE(Text().find("| Picanha | 3.250 | {clRed on clWindow}"), std::string::npos) << Text();

  form->TV->BeginUpdate();
  form->Q_Item->AppendRecord({6, 30, "Paleta", 1.0, "0"});
  EXPECT_EQ(form->TV->RowCount(), 4);
  form->TV->EndUpdate();
  EXPECT_EQ(form->TV->RowCount(), 5);
  EXPECT_EQ(form->TV->FocusedRecordIndex(), 4);
}

TEST_F(CxGridTest, TheScriptedUserNamesViewsAndColumnsAndActsThroughTheGrid) {
  std::string failure;
  testing::ScriptedUser user(app, [&](const std::string& message) { failure = message; });
  testing::FormUser f = user.On(*form);
  int dbl = 0;
  form->TV->OnDblClick = [&](TObject*) { ++dbl; };
  f.ClickCell("cxGrid1DBTV", 2, "NOME");  // a column by its field
  EXPECT_EQ(form->TV->FocusedRecordIndex(), 2);
  EXPECT_EQ(form->TV->FocusedColumn(), form->NOME);
  f.DoubleClickCell("cxGrid1DBTV", 1, form->PESO->Name());  // by its name
  EXPECT_EQ(dbl, 1);
  f.CheckCell("cxGrid1DBTV", 1, "SEL");  // Picanha is ticked already: no click
  EXPECT_EQ(form->Q_Item->FieldByName("SEL").AsString(), "1");
  f.CheckCell("cxGrid1DBTV", 1, "SEL", false);
  EXPECT_EQ(form->Q_Item->FieldByName("SEL").AsString(), "0");

  form->PEDIDO->SetGroupIndex(0);
  f.Expand("cxGrid1DBTV", 1);
  EXPECT_TRUE(form->TV->Rows(1).Expanded);
  f.ExpandAll("cxGrid1DBTV");
  EXPECT_EQ(form->TV->RowCount(), 6);
  f.ExpandAll("cxGrid1DBTV", false);
  EXPECT_EQ(form->TV->RowCount(), 2);
  EXPECT_THROW(f.ClickCell("cxGrid1DBTV", 0, "NAO_EXISTE"), testing::ScriptFailure);
  EXPECT_NE(failure.find("cxGrid1DBTV has no column NAO_EXISTE"), std::string::npos) << failure;
  EXPECT_TRUE(errors.messages.empty());
}

// Records read their rows when shown: the record being edited shows its buffer, the one being
// inserted its own, and a column bound to another field finds that one.
TEST_F(CxGridTest, RecordsShowTheirRowsAsTheyAreNow) {
  TcxGridDataController& records = form->TV->DataController();
  ASSERT_EQ(records.DisplayTexts(1, *form->NOME), "Picanha");
  ASSERT_TRUE(form->Q_Item->Locate("CODIGO", rtl::Variant(2)));
  form->Q_Item->Edit();
  form->Q_Item->FieldByName("NOME").SetAsString("Picanha fatiada");
  EXPECT_EQ(records.DisplayTexts(1, *form->NOME), "Picanha fatiada");
  form->Q_Item->Cancel();
  EXPECT_EQ(records.DisplayTexts(1, *form->NOME), "Picanha");

  form->Q_Item->Insert();
  form->Q_Item->FieldByName("NOME").SetAsString("Fraldinha");
  ASSERT_EQ(records.RecordCount(), 5);
  EXPECT_EQ(records.DisplayTexts(records.FocusedRecordIndex(), *form->NOME), "Fraldinha");
  EXPECT_EQ(records.DisplayTexts(1, *form->NOME), "Picanha");
  form->Q_Item->Cancel();
  ASSERT_EQ(records.RecordCount(), 4);

  form->NOME->DataBinding.FieldName = "PEDIDO";
  EXPECT_EQ(records.DisplayTexts(1, *form->NOME), "20");
  form->NOME->DataBinding.FieldName = "NOME";
  EXPECT_EQ(records.DisplayTexts(3, *form->NOME), "Maminha");
}

TEST_F(CxGridTest, OddRowsTakeTheirStyleBeforeTheSelectionAndCustomDraw) {
  TcxGridDBTableView& tv = *form->TV;
  const TColor odd = RGB(244, 244, 244);
  tv.Styles.ContentOdd.Color = odd;
  EXPECT_EQ(tv.CellColors(1, *form->NOME).Brush.Color, odd);
  EXPECT_EQ(tv.CellColors(2, *form->NOME).Brush.Color, clWindow) << "even rows keep the default";
  EXPECT_EQ(tv.CellColors(0, *form->NOME).Brush.Color, clHighlight) << "the selection is drawn over the style";
  const std::string text = Text();
  EXPECT_NE(text.find("| Picanha | 3.250 | {clWindowText on " + ColorToString(odd) + "}"), std::string::npos) << text;
  EXPECT_NE(text.find("| Cupim | 2.000 |\n"), std::string::npos) << text;

  // Rows count, not records: with groups, record 2 shows in row 2 (under the group row 0).
  form->PEDIDO->SetGroupIndex(0);
  tv.Expand(0);
  ASSERT_EQ(tv.Rows(2).RecordIndex, 2);
  EXPECT_EQ(tv.CellColors(2, *form->NOME).Brush.Color, clWindow);
  TColor seen = clNone;
  tv.OnCustomDrawCell = [&](TcxCustomGridTableView*, TcxCanvas& canvas, const TcxGridTableDataCellViewInfo&, bool&) {
    seen = canvas.Brush.Color;
  };
  tv.CellColors(3, *form->NOME);  // in the collapsed group: its record index counts
  EXPECT_EQ(seen, odd);
}

TEST(CxBandedViewTest, BandsShowAboveTheirColumnsInFixedOrder) {
  TApplication app;
  auto* form = Create<TForm>(&app, "F_Rede");
  auto* ds = Create<data::TClientDataSet>(form, "Q");
  ds->FieldDefs().Add("ID", data::ftInteger);
  ds->FieldDefs().Add("VALOR", data::ftFloat);
  ds->FieldDefs().Add("USUARIO", data::ftString, 10);
  auto* source = Create<data::TDataSource>(form, "DS");
  source->SetDataSet(ds);
  auto* grid = Create<TcxGrid>(form, "grid", form);
  auto* bv = grid->CreateView<TcxGridDBBandedTableView>("bv");
  grid->AddLevel(bv);
  bv->AddBand("Aprovação");
  bv->AddBand("Solicitação").FixedKind = fkLeft;
  bv->AddBand("Oculta").Visible = false;
  const auto column = [&](const char* field, const char* caption, int band) {
    TcxGridDBBandedColumn* c = bv->CreateColumn({}, band);
    c->DataBinding.FieldName = field;
    c->Caption = caption;
    return c;
  };
  column("VALOR", "Valor", 0);
  column("USUARIO", "Usuário", 0);
  column("USUARIO", "Usuário", 1)->Position.ColIndex = 5;
  column("ID", "ID", 1)->Position.ColIndex = 0;
  column("ID", "Escondida", 2);
  bv->DataController().SetDataSource(source);
  ds->CreateDataSet();
  ds->AppendRecord({7, 10.5, "ANA"});
  form->Show();
  const std::string text = RenderText(*form);
  EXPECT_NE(text.find("   | Solicitação |  | Aprovação |  |\n"
                      "       | ID | Usuário | Valor | Usuário |\n"
                      "    >  | 7 | ANA | 10.5 | ANA |"),
            std::string::npos)
      << text;
  EXPECT_EQ(bv->VisibleColumns().size(), 4u);
}

}  // namespace
}  // namespace orv::ui::test

namespace orv::ui::test {
namespace {

// Typing into cells: the column's validation may change or refuse the typed value; read-only
// columns and views refuse it; a button column calls its handler; the new-item row appends.
TEST_F(CxGridTest, CellsTakeTypedValuesThroughTheirValidation) {
  TcxGridDBTableView& v = *form->TV;
  std::vector<std::string> validados;
  form->PESO->Properties.OnValidate = [&](TObject* s, rtl::Variant& valor, std::string& erro, bool& falha) {
    EXPECT_EQ(s, form->PESO);
    validados.push_back(rtl::VarToStr(valor));
    if (rtl::VarToStr(valor) == "-1") {
      falha = true;
      erro = "Peso inválido";
    } else if (rtl::VarToStr(valor) == "dobro") {
      valor = "8";
    }
  };
  int alterados = 0;
  form->PESO->Properties.OnEditValueChanged = [&](TObject*) { ++alterados; };
  input::TypeCell(v, 1, *form->PESO, "4.5");
  EXPECT_EQ(form->Q_Item->State(), data::dsEdit);
  EXPECT_DOUBLE_EQ(form->Q_Item->FieldByName("PESO").AsFloat(), 4.5);
  input::TypeCell(v, 1, *form->PESO, "dobro");
  EXPECT_DOUBLE_EQ(form->Q_Item->FieldByName("PESO").AsFloat(), 8);
  input::TypeCell(v, 1, *form->PESO, "-1");
  EXPECT_DOUBLE_EQ(form->Q_Item->FieldByName("PESO").AsFloat(), 8) << "refused: the field keeps its value";
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], "Peso inválido");
  EXPECT_EQ(validados, (std::vector<std::string>{"4.5", "dobro", "-1"}));
  EXPECT_EQ(alterados, 2);

  form->NOME->Options.Editing = false;
  EXPECT_THROW(input::TypeCell(v, 1, *form->NOME, "x"), FrontEndError);
  form->NOME->Options.Editing = true;
  v.OptionsData.Editing = false;
  EXPECT_FALSE(v.EditCell(*form->NOME, "x"));
  v.OptionsData.Editing = true;

  int botoes = 0;
  form->CODIGO->Properties.OnButtonClick = [&](TObject* s, int indice) {
    EXPECT_EQ(s, form->CODIGO);
    EXPECT_EQ(indice, 0);
    ++botoes;
  };
  EXPECT_THROW(input::ClickCellButton(v, 0, *form->CODIGO), FrontEndError) << "not a button edit";
  form->CODIGO->Properties.Kind = ekButtonEdit;
  input::ClickCellButton(v, 0, *form->CODIGO);
  EXPECT_EQ(botoes, 1);

  EXPECT_THROW(input::ClickNewItemRow(v), FrontEndError) << "the view shows no new-item row";
  v.OptionsView.NewItemRow = true;
  v.OptionsView.NewItemRowInfoText = "Clique aqui para incluir um novo registro";
  EXPECT_NE(Text().find(" * Clique aqui para incluir um novo registro"), std::string::npos) << Text();
  std::vector<std::pair<TcxGridDBColumn*, TcxGridDBColumn*>> focos;
  v.OnFocusedItemChanged = [&](TcxCustomGridTableView*, TcxGridDBColumn* antes, TcxGridDBColumn* agora) {
    focos.emplace_back(antes, agora);
  };
  input::ClickNewItemRow(v);
  EXPECT_EQ(form->Q_Item->State(), data::dsInsert);
  EXPECT_EQ(form->Q_Item->RecordCount(), 4) << "the row being inserted is not counted yet";
  EXPECT_EQ(v.FocusedColumn(), form->SEL);
  ASSERT_EQ(focos.size(), 1u);
  EXPECT_EQ(focos[0].second, form->SEL);
}

TEST_F(CxGridTest, AColumnsContentStyleColoursItsCellsUnderTheSelection) {
  TcxGridDBTableView& v = *form->TV;
  form->PESO->Styles.Content.Color = RGB(0, 128, 128);
  v.SetFocusedRecordIndex(0);
  EXPECT_EQ(v.CellColors(1, *form->PESO).Brush.Color, RGB(0, 128, 128));
  EXPECT_EQ(v.CellColors(1, *form->NOME).Brush.Color, clWindow);
  EXPECT_EQ(v.CellColors(0, *form->PESO).Brush.Color, clHighlight) << "the selection's highlight wins";
}

}  // namespace
}  // namespace orv::ui::test
