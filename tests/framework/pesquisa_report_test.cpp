// The multi-selection search dialog: what comes back for ticks, double clicks, a single row and
// a cancel; the search line with its bind, case options, operators and active filter; colours.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal5Report.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/framework/search_fixture.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// Warehouses, two of them inactive, on "Data_Base".
class SearchReportTest : public SearchDatabase {
 protected:
  void SetUp() override {
    SearchDatabase::SetUp();
    Table("ALMOX", "CODIGO NUMBER(4), NOME VARCHAR2(40), ATIVO NUMBER(1)",
          {"1, 'Central', 1", "2, 'Câmara Fria', 1", "3, 'Copo d''água', 1", "4, 'Antigo', 0", "5, 'Reserva Central', 1",
           "6, 'Velho', 0"});
    dialog = Create<TF_PesquisaGlobal5Report>(&app, "F_PesquisaGlobal5Report");
    dialog->Session = &session;
  }
  void TearDown() override {
    dialog->Free();
    SearchDatabase::TearDown();
  }

  // The warehouse statement of the stock screen, in multiple-selection mode.
  void Multipla(const std::string& where = "") {
    dialog->parametrosPesquisa.Sql =
        "SELECT * FROM (SELECT 0 sel, CODIGO \"Código\", NOME \"Descrição\", ATIVO FROM ALMOX" + where +
        ") ORDER BY \"Código\"";
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
  }
  // The codes of the rows on screen, in display order.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    auto& view = *dialog->cxGrid1DBTableView1;
    for (int i = 0; i < view.RowCount(); ++i)
      out.push_back(view.DataController().DisplayTexts(view.Rows(i).RecordIndex, view.Columns(1)));
    return out;
  }
  std::vector<std::string> Run() {
    auto list = dialog->Open();
    returned = list != nullptr;
    return list ? Lines(*list) : std::vector<std::string>{};
  }

  TF_PesquisaGlobal5Report* dialog = nullptr;
  bool returned = false;
};

using S = std::vector<std::string>;

TEST_F(SearchReportTest, TickedRowsComeBackInDisplayOrderAndTheLayoutLeavesTheFlagsOut) {
  Multipla();
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5Report", [this](FormUser& f) {
    auto& view = *dialog->cxGrid1DBTableView1;
    EXPECT_TRUE(dialog->Word_Search->Focused());
    EXPECT_TRUE(dialog->pnlAtivo->Visible());
    EXPECT_TRUE(dialog->pnlMultiplasSelecao->Visible());
    EXPECT_EQ(Lines(dialog->ComboBox1->Items), (S{"Código", "Descrição"}));
    EXPECT_EQ(dialog->ComboBox1->Text(), "Descrição");
    EXPECT_EQ(dialog->ComboBox2->Text(), "Contendo");
    EXPECT_TRUE(dialog->grdColunSelecionado->Visible);
    EXPECT_EQ(dialog->grdColunSelecionado->Caption, "");
    EXPECT_EQ(view.Columns(2).DataBinding.FieldName, "Descrição");
    EXPECT_FALSE(view.Columns(3).Visible) << "the active flag, last, is hidden";
    EXPECT_EQ(dialog->grdAtivo->DataBinding.FieldName, "ATIVO");
    EXPECT_TRUE(view.OptionsView.ColumnAutoWidth);
    EXPECT_EQ(Shown(), (S{"1", "2", "3", "5"})) << "active rows only at first";
    f.CheckCell("cxGrid1DBTableView1", 3, "grdColunSelecionado").CheckCell("cxGrid1DBTableView1", 0, "grdColunSelecionado");
    f.Click("B_OK");
  });
  EXPECT_EQ(Run(), (S{"1", "5"}));
  EXPECT_FALSE(dialog->Query->Active());
  EXPECT_TRUE(dialog->parametrosPesquisa.Sql.empty());
  EXPECT_FALSE(dialog->parametrosPesquisa.utilizaMultiplasSelecao);
}

TEST_F(SearchReportTest, SelectionToolsAndDoubleClick) {
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5Report", [this](FormUser& f) {
        f.ClickCell("cxGrid1DBTableView1", 2, "cxGrid1DBTableView1Column3");
        f.Click("b_SelecionarTodos");
        EXPECT_EQ(dialog->Query->FieldByName("Código").AsString(), "3") << "the current row stays";
        f.CheckCell("cxGrid1DBTableView1", 1, "grdColunSelecionado", false).Click("b_InverterSelecao");
        f.Click("B_OK");
      })
      .ExpectForm("F_PesquisaGlobal5Report", [](FormUser& f) {
        f.Click("b_SelecionarTodos").Click("b_DesmarcarTodos").Click("B_OK");
      })
      .ExpectForm("F_PesquisaGlobal5Report", [](FormUser& f) {
        f.CheckCell("cxGrid1DBTableView1", 0, "grdColunSelecionado");
        f.DoubleClickCell("cxGrid1DBTableView1", 2, "cxGrid1DBTableView1Column3");
      });
  Multipla();
  EXPECT_EQ(Run(), (S{"2"})) << "all ticked, one unticked, inverted";
  Multipla();
  EXPECT_EQ(Run(), S{});
  EXPECT_TRUE(returned) << "OK with nothing ticked is an empty list, not a cancel";
  Multipla();
  EXPECT_EQ(Run(), (S{"1", "3"})) << "the double-clicked row is ticked too";
}

TEST_F(SearchReportTest, SingleModeGivesTheCurrentRowsColumn) {
  dialog->parametrosPesquisa.Sql = "SELECT CODIGO, NOME FROM ALMOX ORDER BY CODIGO";
  dialog->parametrosPesquisa.ResultField = rtl::Variant(2);
  dialog->parametrosPesquisa.DefaultField = rtl::Variant(1);
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5Report", [this](FormUser& f) {
        auto& view = *dialog->cxGrid1DBTableView1;
        EXPECT_FALSE(dialog->pnlAtivo->Visible()) << "no ATIVO in the statement";
        EXPECT_FALSE(dialog->pnlMultiplasSelecao->Visible());
        EXPECT_FALSE(dialog->grdColunSelecionado->Visible);
        EXPECT_EQ(view.Columns(1).DataBinding.FieldName, "CODIGO");
        EXPECT_TRUE(view.Columns(2).Visible);
        EXPECT_FALSE(view.Columns(3).Visible);
        EXPECT_EQ(Shown(), (S{"1", "2", "3", "4", "5", "6"})) << "no active filter";
        EXPECT_EQ(Lines(dialog->Query->SQL()).back(), "/* Clausula ORDER BY */");
        EXPECT_EQ(dialog->cxGrid1DBTableView1->CellColors(3, view.Columns(1)).Font.Color, clBlack);
        f.ClickCell("cxGrid1DBTableView1", 1).Press(VK_RETURN);
      })
      .ExpectForm("F_PesquisaGlobal5Report", [this](FormUser& f) {
        auto& view = *dialog->cxGrid1DBTableView1;
        EXPECT_FALSE(view.OptionsView.ColumnAutoWidth) << "four columns are fitted to their content";
        EXPECT_GT(view.Columns(2).Width, view.Columns(1).Width);
        EXPECT_TRUE(view.Columns(4).Visible);
        f.DoubleClickCell("cxGrid1DBTableView1", 3);
      });
  EXPECT_EQ(Run(), (S{"Câmara Fria"}));
  dialog->parametrosPesquisa.Sql = "SELECT CODIGO, NOME, CODIGO * 10 DEZ, NOME N2 FROM ALMOX ORDER BY CODIGO";
  EXPECT_EQ(Run(), (S{"4"})) << "parameters were reset: result column 1";
}

TEST_F(SearchReportTest, CancelGivesNoListAndResetsTheParameters) {
  Multipla();
  dialog->parametrosPesquisa.DefaultOperator = rtl::Variant(1);
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5Report", [](FormUser& f) {
        f.CheckCell("cxGrid1DBTableView1", 0, "grdColunSelecionado").Press(VK_ESCAPE);
      })
      .ExpectForm("F_PesquisaGlobal5Report", [](FormUser& f) { f.CloseWindow(); });
  EXPECT_EQ(Run(), S{});
  EXPECT_FALSE(returned);
  const TParametrosPesquisa& p = dialog->parametrosPesquisa;
  EXPECT_TRUE(p.Sql.empty() && p.nomeCampoAtivo.empty() && !p.utilizaMultiplasSelecao);
  EXPECT_EQ(p.DefaultOperator.AsInteger(), 3);
  Multipla();
  Run();
  EXPECT_FALSE(returned);
}

TEST_F(SearchReportTest, OneRowAtOpeningReturnsItWithoutShowing) {
  Multipla(" WHERE CODIGO = 5");
  ScriptedUser user(app);  // nothing to answer: the dialog never waits
  EXPECT_EQ(Run(), (S{"5"}));
  EXPECT_TRUE(user.Log().empty());
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(dialog->parametrosPesquisa.Sql.empty());
}

TEST_F(SearchReportTest, AQuoteInTheSearchTextIsBoundAndFindsItsRow) {
  Multipla();
  std::vector<std::string> sql;
  std::string bound;
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5Report", [&](FormUser& f) {
    f.Type("Word_Search", "copo d'água ").Press(VK_RETURN);  // one row: OK at once
    sql = Lines(dialog->Query->SQL());
    bound = dialog->Query->ParamByName("Valor_Pesquisa").AsString();
  });
  EXPECT_EQ(Run(), (S{"3"})) << "the single row found comes back unticked";
  EXPECT_EQ(sql, (S{"SELECT T.*  FROM (", dialog->Query->SQL()[1], ") T ", "/* Clausula WHERE */",
                    "WHERE Upper(\"Descrição\") LIKE :Valor_Pesquisa", "/* Clausula ORDER BY */", " AND ATIVO = 1 "}));
  EXPECT_EQ(bound, "%COPO D'ÁGUA%");
}

TEST_F(SearchReportTest, CaseOptionsOperatorsAndTheActiveFilter) {
  struct Case {
    const char* radio;
    const char* column;
    const char* op;
    const char* text;
    bool ativos, inativos;
    S shown;
  } cases[] = {
      {"RadioMaiuscula", "Descrição", "Contendo", "central", true, false, {"1", "5"}},
      {"RadioMinuscula", "Descrição", "Iniciado", "C", true, false, {"1", "2", "3"}},
      {"RadioIdentico", "Descrição", "Finalizado", "al", true, false, {"1", "5"}},
      {"RadioIdentico", "Descrição", "Contendo", "CENTRAL", true, false, {}},
      {"RadioMaiuscula", "Descrição", "Contendo", "", false, true, {"4", "6"}},
      {"RadioMaiuscula", "Descrição", "<>", "antigo", true, true, {"1", "2", "3", "5", "6"}},
      {"RadioIdentico", "Código", ">=", "3", true, true, {"3", "4", "5", "6"}},
      {"RadioIdentico", "Código", "<", "3", true, false, {"1", "2"}},
  };
  Multipla();
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5Report", [&](FormUser& f) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.radio) + " " + c.op + " " + c.text);
      // Checking one box first keeps the filter from passing through "neither".
      f.Check("chkAtivos", true).Check("chkInativos", c.inativos).Check("chkAtivos", c.ativos);
      f.Check(c.radio).Select("ComboBox1", c.column).Select("ComboBox2", c.op);
      if (*c.text) f.Type("Word_Search", c.text);
      else f.Type("Word_Search", "x").Press(VK_BACK);  // typing nothing over the text keeps it
      f.Press(VK_RETURN);
      EXPECT_EQ(Shown(), c.shown);
    }
    // Neither box: the information box, and the previous result stays.
    f.Check("chkAtivos", false);
    EXPECT_EQ(Shown(), (S{"1", "2"}));
    f.Check("chkInativos", true).Check("chkAtivos", true).Press(VK_ESCAPE);
  });
  user.ExpectBox(BoxMatch{.text = "Informe uma das situações, \"Ativo\" ou \"Inativo\" !", .kind = mtInformation},
                 mrOk);
  Run();
}

TEST_F(SearchReportTest, SelectedRowIsWhiteOnBlueAndInactiveRowsRed) {
  Multipla();
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5Report", [this](FormUser& f) {
    f.Check("chkInativos");
    auto& view = *dialog->cxGrid1DBTableView1;
    ASSERT_EQ(Shown(), (S{"1", "2", "3", "4", "5", "6"}));
    f.ClickCell("cxGrid1DBTableView1", 1, "cxGrid1DBTableView1Column3");
    std::vector<std::pair<TColor, TColor>> colours;
    for (int r = 0; r < 4; ++r) {
      const TcxCanvas c = view.CellColors(view.Rows(r).RecordIndex, view.Columns(2));
      colours.emplace_back(c.Font.Color, c.Brush.Color);
    }
    EXPECT_EQ(colours, (std::vector<std::pair<TColor, TColor>>{
                           {clBlack, clWindow}, {clWhite, RGB(10, 36, 106)}, {clBlack, clWindow}, {clRed, clWindow}}));
    f.Press(VK_ESCAPE);
  });
  Run();
}

TEST_F(SearchReportTest, AFailureShowsTheErrorAndGivesNoList) {
  dialog->parametrosPesquisa.Sql = "SELECT NADA FROM ALMOX";
  dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
  ScriptedUser user(app);
  user.ExpectBox(BoxMatch{.text = "NADA", .contains = true, .kind = mtError}, mrOk);
  Run();
  EXPECT_FALSE(returned);
  EXPECT_FALSE(dialog->parametrosPesquisa.utilizaMultiplasSelecao);
}

}  // namespace
}  // namespace orv::framework::test
