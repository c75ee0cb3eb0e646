// The search dialogs created at start-up besides TF_PesquisaGlobal5: the oldest one with its
// WordSearch bind and toggled title sort, and the one over the second data-access layer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/data/database.h"
#include "platform/data/fd_connection.h"
#include "platform/db/session.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/framework/search_fixture.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// Clicks the title of the grid's shown column of that field.
void ClicaTitulo(TDBGrid& grid, const std::string& field) {
  for (TColumn* c : grid.VisibleColumns())
    if (c->FieldName == field) return grid.TitleClick(*c);
  ADD_FAILURE() << "no column " << field;
}

std::vector<std::string> Colunas(const TDBGrid& grid) {
  std::vector<std::string> out;
  for (const TColumn* c : grid.VisibleColumns()) out.push_back(c->FieldName);
  return out;
}

class VariantsTest : public SearchDatabase {
 protected:
  void SetUp() override {
    SearchDatabase::SetUp();
    Table("LISTA", "CODIGO NUMBER(6), NOME VARCHAR2(40)", {"1, 'Ana Maria'", "2, 'Mariana'", "3, 'Bruno'", "4, 'Carlos'"});
  }
};

TEST(OrdemAlternada, ReplacesTheOrderAfterTheFirstWhereAndTogglesOnTheSameColumn) {
  struct Case {
    const char* sql;
    const char* field;
    const char* expected;
  } cases[] = {
      {"select * from t", "NOME", "select * from t order by \"NOME\" ASC /* ORDER ASC */"},
      {"select * from t where a = :WordSearch\r\nORDER  BY codigo\r\n", "NOME",
       "select * from t where a = :WordSearch order by \"NOME\" ASC /* ORDER ASC */"},
      {"select * from t Where a = 1 order by \"NOME\" ASC /* ORDER ASC */", "NOME",
       "select * from t Where a = 1 order by \"NOME\" DESC /* ORDER DESC */"},
      {"select * from t order by \"NOME\" DESC /* ORDER DESC */", "NOME",
       "select * from t order by \"NOME\" ASC /* ORDER ASC */"},
      {"select * from t order by \"NOME\" ASC /* ORDER ASC */", "CODIGO",
       "select * from t order by \"CODIGO\" ASC /* ORDER ASC */"},
      // An ordering before the WHERE (an analytic function) is not the statement's.
      {"select row_number() over (order by x) n, recorder_by from t where a = 1", "N",
       "select row_number() over (order by x) n, recorder_by from t where a = 1 order by \"N\" ASC /* ORDER ASC */"},
  };
  for (const auto& c : cases) EXPECT_EQ(pesquisa::OrdemAlternada(c.sql, c.field), c.expected) << c.sql;
}

class OldestTest : public VariantsTest {
 protected:
  void SetUp() override {
    VariantsTest::SetUp();
    dialog = Create<TF_PesquisaGlobal>(&app, "F_PesquisaGlobal");
    dialog->Session = &session;
    dialog->Query->SQL().SetText("SELECT CODIGO, NOME FROM LISTA WHERE UPPER(NOME) LIKE :WordSearch ORDER BY CODIGO");
    dialog->ResultField = 1;
    dialog->WordSearch = true;
  }
  void TearDown() override {
    dialog->Free();
    VariantsTest::TearDown();
  }
  TF_PesquisaGlobal* dialog = nullptr;
};

TEST_F(OldestTest, TheTypedTextIsBoundUpperCasedByTheOptionAndTheChosenRowGivesEveryColumn) {
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal", [this](FormUser& f) {
    EXPECT_TRUE(dialog->Word_Search->Focused());
    EXPECT_EQ(dialog->Query->ParamByName("WordSearch").AsString(), "%%");
    EXPECT_EQ(dialog->Query->RecordCount(), 4);
    f.Type("Word_Search", " ana ");
    EXPECT_EQ(dialog->Query->ParamByName("WordSearch").AsString(), "%ANA%");
    EXPECT_EQ(dialog->Query->RecordCount(), 2);
    f.Select("RadioGroup1", "Iniciado por");
    EXPECT_EQ(dialog->Query->ParamByName("WordSearch").AsString(), "ANA%");
    EXPECT_EQ(dialog->Query->RecordCount(), 1);
    f.Select("RadioGroup1", "Terminado por").Type("Word_Search", "NA");
    EXPECT_EQ(dialog->Query->ParamByName("WordSearch").AsString(), "%NA");
    EXPECT_EQ(dialog->Query->FieldByName("NOME").AsString(), "Mariana");
    f.Press(VK_RETURN);
  });
  EXPECT_EQ(dialog->Open().AsInteger(), 2);
  EXPECT_EQ(dialog->GetResults(2).AsString(), "Mariana");
  EXPECT_TRUE(dialog->GetResults(3).IsNull());
  EXPECT_FALSE(dialog->Query->Active());

  // The next Open starts from the empty text again; cancel leaves no chosen row.
  user.ExpectForm("F_PesquisaGlobal", [this](FormUser& f) {
    EXPECT_EQ(dialog->Word_Search->Text(), "");
    EXPECT_EQ(dialog->Query->ParamByName("WordSearch").AsString(), "%");
    f.Press(VK_ESCAPE);
  });
  EXPECT_TRUE(dialog->Open().IsNull());
  EXPECT_TRUE(dialog->GetResults(1).IsNull());
}

TEST_F(OldestTest, TitleSortTogglesKeepsTheBindAndAFailureRestoresTheList) {
  const std::string original = dialog->Query->SQL().Text();
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal", [&](FormUser& f) {
        f.Type("Word_Search", "a");
        ClicaTitulo(*dialog->DBGrid1, "NOME");
        EXPECT_EQ(dialog->Query->FieldByName("NOME").AsString(), "Ana Maria");
        ClicaTitulo(*dialog->DBGrid1, "NOME");
        EXPECT_EQ(dialog->Query->FieldByName("NOME").AsString(), "Mariana");
        EXPECT_EQ(dialog->Query->ParamByName("WordSearch").AsString(), "%A%");
        const std::string sorted = dialog->Query->SQL().Text();
        dialog->DBGrid1TitleClick("NADA");  // no such column: the box below
        EXPECT_EQ(dialog->Query->SQL().Text(), sorted);
        EXPECT_TRUE(dialog->Query->Active());
        EXPECT_EQ(dialog->Query->RecordCount(), 3);
        EXPECT_EQ(dialog->Query->FieldByName("NOME").AsString(), "Mariana");
        f.Click("B_OK");
      })
      .ExpectBox(BoxMatch{.text = "Erro no filtro!", .kind = mtError}, mrOk);
  EXPECT_EQ(dialog->Open().AsInteger(), 2);
  EXPECT_NE(dialog->Query->SQL().Text(), original);
}

TEST_F(OldestTest, WithoutWordSearchTheStatementRunsAsWrittenAndAFailureRaises) {
  dialog->WordSearch = false;
  dialog->Query->SQL().SetText("SELECT CODIGO, NOME FROM LISTA ORDER BY NOME");
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal", [this](FormUser& f) {
    EXPECT_FALSE(dialog->Panel1->Visible());
    EXPECT_TRUE(dialog->DBGrid1->Focused());
    dialog->Query->Last();
    f.DoubleClick("DBGrid1");
  });
  EXPECT_EQ(dialog->Open().AsInteger(), 2) << "Mariana is last by name";
  dialog->Query->SQL().SetText("SELECT NADA FROM LISTA");
  EXPECT_THROW(dialog->Open(), rtl::EDatabaseError);
}

TEST_F(VariantsTest, TheMainDialogsGridShowsTheRowsWithoutRowIdAndSortsByTheClickedTitle) {
  auto* dialog = Create<TF_PesquisaGlobal5>(&app, "F_PesquisaGlobal5");
  dialog->Session = &session;
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5", [dialog](FormUser& f) {
    EXPECT_EQ(Colunas(*dialog->DBGrid1), (std::vector<std::string>{"CODIGO", "NOME"}));
    EXPECT_TRUE(dialog->DBGrid1->ReadOnly);
    ClicaTitulo(*dialog->DBGrid1, "NOME");
    EXPECT_EQ(dialog->Query->SQL()[dialog->Query->SQL().Count() - 1], "ORDER BY \"NOME\"");
    EXPECT_EQ(Colunas(*dialog->DBGrid1), (std::vector<std::string>{"CODIGO", "NOME"})) << "after reopening too";
    f.SelectCell("DBGrid1", 1, 2);  // the second row: Bruno
    f.DoubleClick("DBGrid1");
  });
  EXPECT_EQ(dialog->Open("SELECT 'x' ROWID, CODIGO, NOME FROM LISTA", 3, 1, 1, pgSingle, "").AsString(), "Bruno");
  dialog->Free();
}

class XETest : public VariantsTest {
 protected:
  void SetUp() override {
    VariantsTest::SetUp();
    dialog = Create<TF_PesquisaGlobalXE>(&app, "F_PesquisaGlobalXE");
    dialog->Session = &session;
  }
  void TearDown() override {
    dialog->Free();
    VariantsTest::TearDown();
  }
  TF_PesquisaGlobalXE* dialog = nullptr;
};

TEST_F(XETest, WithoutAConnectionOpenFailsBeforeShowingAnything) {
  ScriptedUser user(app);  // no form may appear
  try {
    dialog->Open("SELECT CODIGO, NOME FROM LISTA", 1, 2, 3, pgWordSearch, "");
    FAIL() << "Open without a connection";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Connection"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(dialog->Query->Active());
}

TEST_F(XETest, OnItsConnectionItSearchesAndChoosesLikeTheMainDialog) {
  data::TFDConnection connection;
  connection.SetHandle(host->handle());
  dialog->Connection = &connection;
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobalXE", [&](FormUser& f) {
    EXPECT_EQ(dialog->FDQuery->Connection(), &connection);
    EXPECT_EQ(dialog->DataSource1->DataSet(), dialog->FDQuery);
    EXPECT_FALSE(dialog->Query->FieldByName("ROWID").Visible);
    f.Type("Word_Search", "bru").Press(VK_RETURN);  // one row: chosen at once
  });
  const auto value = dialog->Open("SELECT 'x' ROWID, CODIGO, NOME FROM LISTA", 2, 3, 3, pgWordSearch, "CODIGO");
  EXPECT_EQ(value.AsInteger(), 3);
  connection.Close();
}

}  // namespace
}  // namespace orv::framework::test
