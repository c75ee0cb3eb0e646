// The grids' state kept by key value across a re-query (TcxGridStatus) on the stock screen's
// views: groups on two levels, focus inside a collapsed group, a product that disappeared, the
// selected columns, the top row, drawing back on after a failure, and a search keeping both
// grids where the user was.

#include <gtest/gtest.h>

#include "tests/stock/fixture/tela_fixture.h"

namespace orv::stock::test {
namespace {

using namespace orv::ui;
using ui::testing::ScriptedUser;

class StatusTest : public TelaFixture {
 protected:
  void SetUp() override {
    TelaFixture::SetUp();
    Abre();
  }
  TcxGridDBBandedTableView& tv() { return *tela->DBTVConsulta; }
  // The row of a group by its level and value (the first such), or -1.
  int Grupo(int level, const std::string& valor) {
    for (int i = 0; i < tv().RowCount(); ++i) {
      const TcxGridRowInfo r = tv().Rows(i);
      if (r.IsGroupRow && r.Level == level && rtl::VarToStr(r.GroupValue) == valor) return i;
    }
    return -1;
  }
  // "-" / "+" and the value of every group row, indented by level; "*" for the focused row.
  std::vector<std::string> Arvore() {
    std::vector<std::string> out;
    for (int i = 0; i < tv().RowCount(); ++i) {
      const TcxGridRowInfo r = tv().Rows(i);
      const std::string indent(static_cast<std::size_t>(2 * r.Level), ' ');
      if (r.IsGroupRow) out.push_back(indent + (r.Expanded ? "- " : "+ ") + rtl::VarToStr(r.GroupValue));
      else
        out.push_back(indent + (r.Focused ? "* " : "  ") +
                      rtl::VarToStr(tv().DataController().Values(r.RecordIndex, "CODIGO_PRODUTO")) + "/" +
                      rtl::VarToStr(tv().DataController().Values(r.RecordIndex, "CODIGO_EMPRESA")));
    }
    return out;
  }
  void Reabre() {
    tela->Q_Consulta->Close();
    tela->Q_Consulta->Open();
  }
};

TEST_F(StatusTest, GroupsOnTwoLevelsFocusAndTopRowComeBack) {
  tv().FullCollapse();
  tv().Expand(Grupo(0, "BOVINOS"));
  tv().Expand(Grupo(1, "RESFRIADOS"));
  tv().Expand(Grupo(0, "SUINOS"));
  tv().SetFocusedRowIndex(LinhaProduto(1001, 2));
  tv().SetTopRowIndex(Grupo(1, "RESFRIADOS"));
  const std::vector<std::string> antes = Arvore();
  TcxGridStatus estado(tv());
  EXPECT_EQ(estado.SelStartItem, -1) << "no column selected";
  EXPECT_EQ(estado.SelEndItem, -1);
  EXPECT_EQ(estado.GroupRecords.Count(), 3);
  Reabre();
  EXPECT_EQ(Arvore(), (std::vector<std::string>{"+ BOVINOS", "+ SUINOS"})) << "reopening collapsed everything";
  estado.Restore(tv());
  EXPECT_EQ(Arvore(), antes);
  EXPECT_EQ(Arvore(), (std::vector<std::string>{"- BOVINOS", "  + CONGELADOS", "  + INDUSTRIALIZADOS", "  - RESFRIADOS",
                                                "      1001/1", "    * 1001/2", "- SUINOS", "  + RESFRIADOS"}));
  EXPECT_EQ(tv().TopRowIndex(), 3);
  EXPECT_TRUE(tv().SelectedColumns().empty());
  EXPECT_EQ(tela->grdFamiliaGrupo->UpdateLockCount(), 0);
  EXPECT_GE(tela->grdFamiliaGrupo->RedrawCount(), 1);
}

TEST_F(StatusTest, AFocusedRowInsideCollapsedGroupsIsOpenedOnTheWay) {
  tv().SetFocusedRecordIndex(tv().Rows(LinhaProduto(1004, 1)).RecordIndex);
  tv().FullCollapse();
  TcxGridStatus estado(tv());
  EXPECT_EQ(estado.AFocusedRow->ALevel, 2) << "a data row's level";
  EXPECT_TRUE(estado.GroupRecords.Count() == 0);
  Reabre();
  estado.Restore(tv());
  EXPECT_EQ(Arvore(), (std::vector<std::string>{"+ BOVINOS", "- SUINOS", "  - RESFRIADOS", "    * 1004/1",
                                                "      1006/1"}));
}

TEST_F(StatusTest, AProductThatDisappearedIsSkipped) {
  // SUINOS is kept by its first product, the loin, which then goes.
  tv().SetFocusedRowIndex(LinhaProduto(1004, 1));
  tv().FullCollapse();
  tv().Expand(Grupo(0, "SUINOS"));
  tv().Expand(Grupo(0, "BOVINOS"));
  TcxGridStatus estado(tv());
  host->Execute("DELETE FROM TORVA_VEN.ESTOQUE_RESERVADO WHERE SEQUENCIAL_PRODUTO_PRINCIPAL = 4");
  host->Execute("DELETE FROM TORVA_MAT.SALDO_ESTOQUE_VENDAS WHERE CODIGO_MATERIAL = 14");
  Reabre();
  tv().SetFocusedRecordIndex(0);
  estado.Restore(tv());
  const std::vector<std::string> arvore = Arvore();
  EXPECT_EQ(arvore.front(), "- BOVINOS") << "the others are re-applied";
  EXPECT_EQ(arvore.back(), "+ SUINOS") << "the group kept by the loin stays collapsed";
  EXPECT_EQ(std::count(arvore.begin(), arvore.end(), "    * 1004/1"), 0);
}

TEST_F(StatusTest, SelectedColumnsComeBack) {
  TcxGridDBBandedTableView& td = *tela->DBTVConsultaDetalhe;
  td.SelectColumns(2, 4);
  td.SetFocusedRecordIndex(1);
  TcxGridStatus estado(td);
  EXPECT_EQ(estado.SelStartItem, 2);
  EXPECT_EQ(estado.SelEndItem, 4);
  tela->Q_ConsultaDetalhe->Close();
  tela->Q_ConsultaDetalhe->Open();
  td.ClearSelection();
  estado.Restore(td);
  ASSERT_EQ(td.SelectedColumns().size(), 3u);
  EXPECT_EQ(td.SelectedColumns().front(), td.VisibleColumns()[2]);
  EXPECT_EQ(tela->Q_ConsultaDetalhe->FieldByName("NUMERO_PEDIDO").AsString(), "9001");
}

TEST_F(StatusTest, DrawingIsBackOnWhenTheRestoreFails) {
  TcxGridStatus estado(tv());
  tv().OnCanFocusRecord = [](TcxCustomGridTableView*, int, bool&) { throw std::runtime_error("falha"); };
  tv().SetFocusedRecordIndex(-1);
  Reabre();
  const int redesenhos = tela->grdFamiliaGrupo->RedrawCount();
  tela->Q_Consulta->Last();
  EXPECT_THROW(estado.Restore(tv()), std::runtime_error);
  EXPECT_EQ(tela->grdFamiliaGrupo->UpdateLockCount(), 0);
  EXPECT_EQ(tela->grdFamiliaGrupo->RedrawCount(), redesenhos + 1);
}

TEST_F(StatusTest, ASearchKeepsBothGridsWhereTheUserWas) {
  ScriptedUser user(app);
  user.On(*tela).ClickCell("DBTVConsulta", LinhaProduto(1004, 1));
  user.On(*tela).ClickCell("DBTVConsultaDetalhe", 1);
  ASSERT_EQ(tela->Q_ConsultaDetalhe->FieldByName("NUMERO_PEDIDO").AsString(), "9005");
  host->Execute("UPDATE TORVA_MAT.SALDO_ESTOQUE_VENDAS SET PESO_ESTOQUE = 61 WHERE CODIGO_MATERIAL = 14");
  user.On(*tela).Click("B_Localiza");
  EXPECT_EQ(tela->Q_Consulta->FieldByName("CODIGO_PRODUTO").AsString(), "1004");
  EXPECT_EQ(tela->Q_Consulta->FieldByName("ESTOQUE_PESO").AsString(), "61") << "read again";
  EXPECT_EQ(tela->Q_ConsultaDetalhe->FieldByName("NUMERO_PEDIDO").AsString(), "9005");
  EXPECT_FALSE(tela->LayoutConsulta) << "the kept states are freed after the search";
  EXPECT_FALSE(tela->LayoutDetalhe);
}

}  // namespace
}  // namespace orv::stock::test
