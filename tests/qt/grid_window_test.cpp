// A grouped grid view in a window: its group footers are rows of the tree between the view's
// rows, as the view renders them, and the rows after them still reach their own records.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeView>

#include "platform/data/memory_dataset.h"
#include "platform/qt/front_end.h"
#include "tests/qt/na_janela.h"
#include "platform/qt/window.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/render.h"

namespace orv::qt {
namespace {

// Products grouped by family, the weight summed in each family's footer.
class TF_Familias : public ui::TForm {
 public:
  explicit TF_Familias(rtl::TComponent* owner) : ui::TForm(owner) {
    SetName("F_Familias");
    Width = 400;
    Height = 300;
    Q = ui::Create<data::TClientDataSet>(this, "Q");
    Q->FieldDefs().Add("ID", data::ftInteger);
    Q->FieldDefs().Add("FAMILIA", data::ftString, 20);
    Q->FieldDefs().Add("PRODUTO", data::ftString, 20);
    Q->FieldDefs().Add("PESO", data::ftFloat);
    DS = ui::Create<data::TDataSource>(this, "DS");
    DS->SetDataSet(Q);
    Grid = ui::Create<ui::TcxGrid>(this, "Grid", this);
    Grid->Align = ui::alClient;
    TV = Grid->CreateView<ui::TcxGridDBTableView>("TV");
    Grid->AddLevel(TV, "Level1");
    TV->DataController().KeyFieldNames = "ID";
    TV->OptionsView.GroupFooters = ui::gfVisibleWhenExpanded;
    auto column = [&](const char* field) {
      ui::TcxGridDBColumn* c = TV->CreateColumn(std::string("TV") + field);
      c->DataBinding.FieldName = field;
      c->Caption = field;
      return c;
    };
    column("FAMILIA")->SetGroupIndex(0);
    TV->Columns(0).Visible = false;
    column("PRODUTO");
    PESO = column("PESO");
    TV->DataController().Summary().AddGroupItem(ui::skSum, "PESO", PESO, ",0.000");
    TV->DataController().SetDataSource(DS);
    Q->CreateDataSet();
    Q->AppendRecord({1, "BOVINOS", "Picanha", 120.5});
    Q->AppendRecord({2, "BOVINOS", "Costela", 300});
    Q->AppendRecord({3, "SUINOS", "Lombo", 80});
    Q->First();
    TV->FullExpand();
  }
  data::TClientDataSet* Q;
  data::TDataSource* DS;
  ui::TcxGrid* Grid;
  ui::TcxGridDBTableView* TV;
  ui::TcxGridDBColumn* PESO;
};

TEST(GridWindow, GroupFootersAreRowsOfTheTreeAndTheRowsAfterThemKeepTheirRecords) {
  test::NaJanela<TF_Familias> na_janela;
  auto* form = na_janela.form;
  QtFrontEnd& janelas = na_janela.janelas;
  FormWindow* janela = janelas.WindowOf(*form);
  ASSERT_NE(janela, nullptr);
  QApplication::processEvents();
  auto* tree = janela->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  auto* model = tree->model();

  // The tree's rows, as the view renders them: a group, its products, its footer.
  std::vector<std::string> rows;
  for (int r = 0; r < model->rowCount(); ++r) {
    std::string row;
    for (int c = 0; c < model->columnCount(); ++c)
      row += "|" + model->index(r, c).data().toString().toStdString();
    rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_NE(rows[0].find("FAMILIA: BOVINOS (2)"), std::string::npos) << rows[0];
  EXPECT_EQ(rows[1], "|Picanha|120.5");
  EXPECT_EQ(rows[2], "|Costela|300");
  EXPECT_EQ(rows[3], "||420.500");
  EXPECT_NE(rows[4].find("FAMILIA: SUINOS (1)"), std::string::npos) << rows[4];
  EXPECT_EQ(rows[5], "|Lombo|80");
  EXPECT_EQ(rows[6], "||80.000");
  std::vector<std::string> lines;
  form->TV->RenderLines(lines, {});
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("= ") != std::string::npos; }),
            2);

  // A footer takes no click; the product after it is its own record.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(model->index(3, 1)).center());
  QApplication::processEvents();
  EXPECT_EQ(form->Q->FieldByName("PRODUTO").AsString(), "Picanha");
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(model->index(5, 1)).center());
  QApplication::processEvents();
  EXPECT_EQ(form->Q->FieldByName("PRODUTO").AsString(), "Lombo");
  EXPECT_EQ(tree->currentIndex().row(), 5);
}

}  // namespace
}  // namespace orv::qt
