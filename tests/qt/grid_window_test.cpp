// Grids in windows: a grouped grid view's group footers are rows of the tree between the view's
// rows, as the view renders them, and the rows after them still reach their own records; a
// control grid's panels each show their record.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <cmath>

#include "platform/data/memory_dataset.h"
#include "platform/qt/front_end.h"
#include "platform/qt/snapshot.h"
#include "tests/qt/na_janela.h"
#include "platform/qt/window.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/render.h"

namespace orv::qt {
namespace {

// Products grouped by family, the weight summed in each family's footer.
class TF_Familias : public test::FormaDeTeste {
 public:
  explicit TF_Familias(rtl::TComponent* owner) : FormaDeTeste(owner, "F_Familias", 400, 300) {
    Tabela({{"ID", data::ftInteger}, {"FAMILIA", data::ftString, 20}, {"PRODUTO", data::ftString, 20},
            {"PESO", data::ftFloat}});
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

// A month's orders in a banded view: the order count and the weight summed in the footer,
// under columns the screen drew narrower than their sums.
class TF_Mes : public test::FormaDeTeste {
 public:
  explicit TF_Mes(rtl::TComponent* owner) : FormaDeTeste(owner, "F_Mes", 500, 300) {
    Tabela({{"NUMERO_PEDIDO", data::ftInteger}, {"PESO", data::ftFloat}});
    Grid = ui::Create<ui::TcxGrid>(this, "Grid", this);
    Grid->Align = ui::alClient;
    TV = Grid->CreateView<ui::TcxGridDBBandedTableView>("TV");
    Grid->AddLevel(TV, "Level1");
    TV->AddBand("Pedido de venda com um título mais largo que as suas colunas");
    TV->OptionsView.Footer = true;
    for (const char* field : {"NUMERO_PEDIDO", "PESO"}) {
      ui::TcxGridDBBandedColumn* c = TV->CreateColumn(std::string("TV") + field, 0);
      c->DataBinding.FieldName = field;
      c->Caption = field[0] == 'N' ? "Nº" : "Peso";
      c->Width = 30;
    }
    auto& soma = TV->DataController().Summary();
    soma.AddFooterItem(ui::skCount, "NUMERO_PEDIDO", &TV->Columns(0), "0 Pedidos");
    soma.AddFooterItem(ui::skSum, "PESO", &TV->Columns(1), ",0.000");
    TV->DataController().SetDataSource(DS);
    Q->CreateDataSet();
    Q->AppendRecord({1, 101815570.0});
    Q->AppendRecord({2, 0.5});
    Q->First();
  }
  ui::TcxGrid* Grid;
  ui::TcxGridDBBandedTableView* TV;
};

TEST(GridWindow, FooterSumsShowWholeAndABandCaptionTooLongEndsInAnEllipsis) {
  test::NaJanela<TF_Mes> na_janela;
  QWidget* grade = na_janela.De(na_janela.form->Grid);
  ASSERT_NE(grade, nullptr);
  // The person widens the window, then narrows it again: the footer keeps its sums whole.
  FormWindow& janela = *na_janela.janela;
  for (const QSize tamanho : {QSize(900, 300), QSize(260, 300)}) {
    janela.resize(tamanho);
    QTest::qWait(1);
    QApplication::processEvents();
    std::vector<std::string> textos;
    for (QWidget* w : grade->findChildren<QWidget*>()) {
      auto* faixa = dynamic_cast<DrawnTexts*>(w);
      if (faixa == nullptr) continue;
      for (const DrawnTexts::Drawn& d : faixa->Texts()) {
        textos.push_back(d.text.toStdString());
        const int largura = w->fontMetrics().horizontalAdvance(d.text);
        EXPECT_LE(largura, d.room.width()) << d.text.toStdString();
        EXPECT_GE(d.room.height(), w->fontMetrics().height()) << d.text.toStdString();
      }
    }
    ASSERT_EQ(textos.size(), 3u);
    EXPECT_EQ(textos[0].substr(0, 6), "Pedido");
    EXPECT_EQ(textos[0].substr(textos[0].size() - 3), "\u2026") << textos[0];
    EXPECT_EQ(textos[1], "2 Pedidos");
    EXPECT_EQ(textos[2], "101,815,570.500");
    for (const std::string& falta : CheckWindow(janela)) ADD_FAILURE() << falta;
  }
}

// An order's items drawn as the order screen draws them: the focused row white on navy, an
// item priced below its minimum in red.
class TF_Itens : public test::FormaDeTeste {
 public:
  explicit TF_Itens(rtl::TComponent* owner) : FormaDeTeste(owner, "F_Itens", 400, 200) {
    Tabela({{"PRODUTO", data::ftInteger}, {"UNITARIO", data::ftFloat}, {"MINIMO", data::ftFloat}});
    Grid = ui::Create<ui::TcxGrid>(this, "Grid", this);
    Grid->Align = ui::alClient;
    TV = Grid->CreateView<ui::TcxGridDBTableView>("TV");
    Grid->AddLevel(TV, "Level1");
    for (const char* field : {"PRODUTO", "UNITARIO", "MINIMO"}) {
      ui::TcxGridDBColumn* c = TV->CreateColumn(std::string("TV") + field);
      c->DataBinding.FieldName = field;
      c->Caption = field;
    }
    TV->OnCustomDrawCell = [this](ui::TcxCustomGridTableView*, ui::TcxCanvas& canvas,
                                  const ui::TcxGridTableDataCellViewInfo& info, bool& done) {
      canvas.Font.Color = ui::clBlack;
      if (info.Focused) {
        canvas.Font.Color = ui::clWhite;
        canvas.Brush.Color = 0x6A240A;
      }
      auto& dados = TV->DataController();
      if (dados.Values(info.RecordIndex, "UNITARIO").AsDouble() < dados.Values(info.RecordIndex, "MINIMO").AsDouble())
        canvas.Font.Color = ui::clRed;
      done = false;
    };
    TV->DataController().SetDataSource(DS);
    Q->CreateDataSet();
    Q->AppendRecord({1001, 61.0, 59.9});
    Q->AppendRecord({1002, 10.0, 59.9});
    Q->First();
  }
  ui::TcxGrid* Grid;
  ui::TcxGridDBTableView* TV;
};

TEST(GridWindow, ARowBelowItsMinimumStaysRedAndReadableOnTheFocusedRowsBar) {
  test::NaJanela<TF_Itens> na_janela;
  auto* tree = na_janela.De(na_janela.form->Grid)->findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  auto cor = [&](int row, int role) { return tree->model()->index(row, 1).data(role).value<QColor>(); };
  // Not focused: red on the grid's white, as the screen draws it.
  EXPECT_EQ(cor(1, Qt::ForegroundRole), QColor(Qt::red));
  // The clerk clicks the row: the navy bar, its text still red and now light enough to read.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(1, 1)).center());
  QApplication::processEvents();
  ASSERT_EQ(na_janela.form->Q->FieldByName("PRODUTO").AsInteger(), 1002);
  const QColor fundo = cor(1, Qt::BackgroundRole), texto = cor(1, Qt::ForegroundRole);
  EXPECT_EQ(fundo, QColor(10, 36, 106));
  EXPECT_EQ(texto.red(), 255);
  EXPECT_EQ(texto.green(), texto.blue());
  EXPECT_LT(texto.green(), 128) << "still red";
  // Its contrast with the bar, as the readability of a text is measured: at least 4.5.
  auto luz = [](const QColor& c) {
    auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
  };
  EXPECT_GE((luz(texto) + 0.05) / (luz(fundo) + 0.05), 4.5);
  // A row at its price on the bar keeps the bar's white; the row left is red on white again.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(0, 1)).center());
  QApplication::processEvents();
  EXPECT_EQ(cor(0, Qt::ForegroundRole), QColor(Qt::white));
  EXPECT_EQ(cor(1, Qt::ForegroundRole), QColor(Qt::red));
}

// Three criteria in a control grid of three panels, the code and the text of each.
class TF_Criterios : public test::FormaDeTeste {
 public:
  explicit TF_Criterios(rtl::TComponent* owner) : FormaDeTeste(owner, "F_Criterios", 300, 200) {
    Tabela({{"CODIGO", data::ftInteger}, {"VALOR", data::ftString, 20}});
    Grid = ui::Create<ui::TDBCtrlGrid>(this, "DBCtrlGrid1", this);
    Grid->Align = ui::alClient;
    Grid->RowCount = 3;
    Grid->SetDataSource(DS);
    for (const char* field : {"CODIGO", "VALOR"}) {
      auto* edit = ui::Create<ui::TDBEdit>(this, std::string("Edit") + field, Grid);
      edit->SetDataSource(DS);
      edit->SetDataField(field);
    }
    Q->CreateDataSet();
    Q->AppendRecord({1, "Picanha"});
    Q->AppendRecord({2, "Costela"});
    Q->AppendRecord({3, "Cupim"});
    Q->First();
  }
  ui::TDBCtrlGrid* Grid;
};

TEST(GridWindow, AControlGridShowsEachPanelsRecordAndAClickOnAPanelMovesThere) {
  test::NaJanela<TF_Criterios> na_janela;
  auto* form = na_janela.form;
  QWidget* painel = na_janela.De(form->Grid);
  QWidget* valor = na_janela.De(dynamic_cast<ui::TControl*>(form->FindComponent("EditVALOR")));
  ASSERT_NE(painel, nullptr);
  ASSERT_NE(valor, nullptr);
  auto textos = [&] {
    std::string out;
    for (const DrawnTexts::Drawn& d : dynamic_cast<DrawnTexts&>(*painel).Texts()) out += d.text.toStdString() + ";";
    return out;
  };
  // The first record's panel holds the edits; the two below show their records.
  EXPECT_EQ(textos(), "2;Costela;3;Cupim;");
  const int altura = painel->contentsRect().height() / 3;
  EXPECT_LT(valor->geometry().bottom(), painel->contentsRect().top() + altura);

  // A click on the third panel: the third record, its panel now the edits'.
  QTest::mouseClick(painel, Qt::LeftButton, {}, QPoint(painel->width() - 4, painel->contentsRect().top() + 2 * altura + altura / 2));
  QApplication::processEvents();
  EXPECT_EQ(form->Q->FieldByName("VALOR").AsString(), "Cupim");
  EXPECT_EQ(textos(), "1;Picanha;2;Costela;");
  EXPECT_GE(valor->geometry().top(), painel->contentsRect().top() + 2 * altura);
}

}  // namespace
}  // namespace orv::qt
