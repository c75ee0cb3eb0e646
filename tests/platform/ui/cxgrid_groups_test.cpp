// The grid pack's views grouped on two levels: group summaries and footers, content styles
// (by rule and for the selection), the focus guard, key releases, link cells and the grid
// control's drawing lock.
#include <gtest/gtest.h>

#include "platform/data/memory_dataset.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/input.h"
#include "platform/ui/render.h"
#include "tests/platform/ui/sample_forms.h"

namespace orv::ui::test {
namespace {

// Products grouped by family (level 0) and line (level 1): ID (key), FAMILIA, LINHA, PRODUTO,
// PESO.
class TF_Grupos : public TForm {
 public:
  explicit TF_Grupos(TComponent* owner) : TForm(owner) {
    SetName("F_Grupos");
    Q = Create<data::TClientDataSet>(this, "Q");
    Q->FieldDefs().Add("ID", data::ftInteger);
    Q->FieldDefs().Add("FAMILIA", data::ftString, 20);
    Q->FieldDefs().Add("LINHA", data::ftString, 20);
    Q->FieldDefs().Add("PRODUTO", data::ftString, 20);
    Q->FieldDefs().Add("PESO", data::ftFloat);
    DS = Create<data::TDataSource>(this, "DS");
    DS->SetDataSet(Q);
    Edit1 = Create<TEdit>(this, "Edit1", this);
    Grid = Create<TcxGrid>(this, "Grid", this);
    TV = Grid->CreateView<TcxGridDBTableView>("TV");
    Grid->AddLevel(TV, "Level1");
    TV->DataController().KeyFieldNames = "ID";
    TV->OptionsView.GroupFooters = gfAlwaysVisible;
    auto column = [&](const char* field) {
      TcxGridDBColumn* c = TV->CreateColumn(std::string("TV") + field);
      c->DataBinding.FieldName = field;
      c->Caption = field;
      return c;
    };
    FAMILIA = column("FAMILIA");
    LINHA = column("LINHA");
    PRODUTO = column("PRODUTO");
    PESO = column("PESO");
    FAMILIA->SetGroupIndex(0);
    LINHA->SetGroupIndex(1);
    FAMILIA->Visible = LINHA->Visible = false;
    TV->DataController().Summary().AddGroupItem(skSum, "PESO", PESO, ",0.000");
    TV->DataController().Summary().AddGroupItem(skCount, "", PRODUTO, "0");
    TV->DataController().SetDataSource(DS);
    Q->CreateDataSet();
    Q->AppendRecord({1, "BOVINOS", "RESFRIADOS", "Picanha", 120.5});
    Q->AppendRecord({2, "BOVINOS", "CONGELADOS", "Costela", 300});
    Q->AppendRecord({3, "BOVINOS", "RESFRIADOS", "Alcatra", -4});
    Q->AppendRecord({4, "SUINOS", "RESFRIADOS", "Lombo", rtl::Variant::Null()});
    Q->First();
  }
  data::TClientDataSet* Q;
  data::TDataSource* DS;
  TEdit* Edit1;
  TcxGrid* Grid;
  TcxGridDBTableView* TV;
  TcxGridDBColumn *FAMILIA, *LINHA, *PRODUTO, *PESO;
};

class CxGridGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    errors.Install(app);
    form = Create<TF_Grupos>(&app);
    form->Show();
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    form->TV->RenderLines(lines, {});
    return lines;
  }
  TApplication app;
  ExceptionLog errors;
  TF_Grupos* form = nullptr;
};

TEST_F(CxGridGroupsTest, GroupSummariesPerLevel) {
  TcxCustomGridTableView& tv = *form->TV;
  const TcxDataSummary& summary = tv.DataController().Summary();
  ASSERT_EQ(tv.RowCount(), 2);  // collapsed families, in value order
  EXPECT_EQ(summary.GroupSummaryTexts(tv.GroupRecordIndexes(0), 0), "416.500");
  EXPECT_EQ(summary.GroupSummaryTexts(tv.GroupRecordIndexes(0), 1), "3");
  // Nulls are skipped: no weight is a sum of 0, and the count counts nothing.
  EXPECT_EQ(summary.GroupSummaryValues(tv.GroupRecordIndexes(1), 0).AsDouble(), 0);
  tv.Expand(0);
  ASSERT_EQ(tv.RowCount(), 4);  // BOVINOS, CONGELADOS, RESFRIADOS, SUINOS
  EXPECT_EQ(summary.GroupSummaryTexts(tv.GroupRecordIndexes(2), 0), "116.500");
  EXPECT_EQ(tv.GroupFooterCells(2), (std::vector<std::string>{"2", "116.500"}));
  EXPECT_TRUE(tv.GroupFooterCells(9).empty());
}

TEST_F(CxGridGroupsTest, FootersCloseEachGroupAfterItsRows) {
  form->TV->FullExpand();
  // (the process's number format: '.' for decimals, ',' for thousands)
  EXPECT_EQ(Lines(), (std::vector<std::string>{"       | PRODUTO | PESO |",
                                               "   - FAMILIA: BOVINOS (3)",
                                               "     - LINHA: CONGELADOS (1)",
                                               "       | Costela | 300 |",
                                               "     = | 1 | 300.000 |",
                                               "     - LINHA: RESFRIADOS (2)",
                                               ">      | Picanha | 120.5 |",
                                               "       | Alcatra | -4 |",
                                               "     = | 2 | 116.500 |",
                                               "   = | 3 | 416.500 |",
                                               "   - FAMILIA: SUINOS (1)",
                                               "     - LINHA: RESFRIADOS (1)",
                                               "       | Lombo |  |",
                                               "     = | 1 | 0.000 |",
                                               "   = | 1 | 0.000 |"}));
  // Collapsed: with "always" the footer follows the group row; "when expanded" drops it.
  form->TV->Collapse(0);
  EXPECT_EQ(Lines()[1], "   + FAMILIA: BOVINOS (3)");
  EXPECT_EQ(Lines()[2], "   = | 3 | 416.500 |");
  form->TV->OptionsView.GroupFooters = gfVisibleWhenExpanded;
  EXPECT_EQ(Lines()[2], "   - FAMILIA: SUINOS (1)");
}

TEST_F(CxGridGroupsTest, ContentStylesByRuleThenTheSelection) {
  TcxCustomGridTableView& tv = *form->TV;
  const TcxStyle fundo{"fundo", RGB(196, 196, 255), clBlack};
  const TcxStyle vermelho{"vermelho", RGB(196, 196, 255), clRed};
  const TcxStyle selecao{"selecao", RGB(49, 106, 197), clWhite, true};
  const TcxStyle inativa{"inativa", RGB(196, 196, 255), clBlack};
  tv.Styles.Content = &fundo;
  tv.Styles.Selection = &selecao;
  tv.Styles.Inactive = &inativa;
  tv.Styles.OnGetContentStyle = [&](TcxCustomGridTableView* view, int record, TcxGridDBColumn* item,
                                    const TcxStyle*& style) {
    const rtl::Variant v = view->DataController().Values(record, *item);
    if (item == form->PESO && !v.IsNull() && v.AsDouble() < 0) style = &vermelho;
  };
  tv.FullExpand();
  const int alcatra = 2;  // record of ID 3
  EXPECT_EQ(tv.ContentStyle(alcatra, form->PESO), &vermelho);
  EXPECT_EQ(tv.ContentStyle(alcatra, form->PRODUTO), nullptr);
  EXPECT_EQ(tv.CellColors(alcatra, *form->PESO).Font.Color, clRed);
  EXPECT_EQ(tv.CellColors(alcatra, *form->PRODUTO).Brush.Color, RGB(196, 196, 255));
  // The focused (selected) row takes the selection style while the grid has the focus, the
  // inactive style once it lost it.
  input::ClickCell(tv, tv.RowIndexOfRecord(alcatra), form->PRODUTO);
  TcxCanvas focused = tv.CellColors(alcatra, *form->PRODUTO);
  EXPECT_EQ(focused.Brush.Color, RGB(49, 106, 197));
  EXPECT_TRUE(focused.Font.Style.Contains(fsBold));
  input::Click(*form->Edit1);
  EXPECT_EQ(tv.CellColors(alcatra, *form->PRODUTO).Brush.Color, RGB(196, 196, 255));
  // The rendering marks the cells that differ from the content style (Alcatra's, once another
  // row is the focused one).
  input::ClickCell(tv, tv.RowIndexOfRecord(0), form->PRODUTO);
  input::Click(*form->Edit1);
  const std::vector<std::string> linhas = Lines();
  EXPECT_NE(std::find(linhas.begin(), linhas.end(), "       | Alcatra | -4 | {clRed on $00FFC4C4}"), linhas.end());
}

TEST_F(CxGridGroupsTest, FocusGuardKeyReleaseAndLinkCells) {
  TcxCustomGridTableView& tv = *form->TV;
  tv.FullExpand();
  std::vector<int> asked;
  bool allow = false;
  tv.OnCanFocusRecord = [&](TcxCustomGridTableView*, int record, bool& a) {
    asked.push_back(record);
    a = allow;
  };
  const int costela = 1;
  input::ClickCell(tv, tv.RowIndexOfRecord(costela), form->PRODUTO);
  EXPECT_EQ(asked, std::vector<int>{costela});
  EXPECT_EQ(tv.FocusedRecordIndex(), 0);  // refused: still the first record
  allow = true;
  tv.SetFocusedRecordIndex(costela);
  EXPECT_EQ(tv.FocusedRecordIndex(), costela);
  EXPECT_EQ(form->Q->FieldByName("ID").AsInteger(), 2);
  // Moving the dataset itself asks nothing.
  asked.clear();
  form->Q->First();
  EXPECT_TRUE(asked.empty());

  std::vector<Word> released;
  tv.OnKeyUp = [&](TObject*, Word& key, TShiftState) { released.push_back(key); };
  form->Grid->SetFocus();
  input::PressKey(*form, VK_DOWN);
  EXPECT_EQ(released, std::vector<Word>{VK_DOWN});

  int opened = 0;
  form->PRODUTO->Properties.Kind = ekHyperLink;
  form->PRODUTO->Properties.OnStartClick = [&](TObject*) {
    EXPECT_EQ(form->Q->FieldByName("ID").AsInteger(), 4);
    ++opened;
  };
  input::ClickCell(tv, tv.RowIndexOfRecord(3), form->PESO);
  EXPECT_EQ(opened, 0);
  input::ClickCell(tv, tv.RowIndexOfRecord(3), form->PRODUTO);
  EXPECT_EQ(opened, 1);
}

TEST_F(CxGridGroupsTest, DrawingLockIsCounted) {
  TcxGrid& grid = *form->Grid;
  grid.BeginUpdate();
  grid.BeginUpdate();
  EXPECT_EQ(grid.UpdateLockCount(), 2);
  grid.EndUpdate();
  grid.EndUpdate();
  grid.EndUpdate();  // unbalanced ends stop at 0
  EXPECT_EQ(grid.UpdateLockCount(), 0);
  grid.Redraw(true, true);
  EXPECT_EQ(grid.RedrawCount(), 1);
}

}  // namespace
}  // namespace orv::ui::test
