// The search dialogs and the criteria filter: the statement lines they build, the binds, and
// what the user sees and gets back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/U_FiltroGlobal2.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/db/session.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/framework/search_fixture.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// A list table of four rows on "Data_Base".
class SearchTest : public SearchDatabase {
 protected:
  void SetUp() override {
    SearchDatabase::SetUp();
    Table("LISTA", "CODIGO NUMBER(6), NOME VARCHAR2(40), DATA DATE, VALOR NUMBER(12,2)",
          {"1, 'Ana Maria', TO_DATE('2024-01-05', 'YYYY-MM-DD'), 10", "2, 'Mariana', TO_DATE('2024-01-31', 'YYYY-MM-DD'), 20",
           "3, 'Bruno', TO_DATE('2024-02-01', 'YYYY-MM-DD'), 30", "4, 'Carlos', NULL, 40"});
    dialog = Create<TF_PesquisaGlobal5>(&app, "F_PesquisaGlobal5");
    dialog->Session = &session;
  }
  void TearDown() override {
    if (dialog != nullptr) dialog->Free();
    SearchDatabase::TearDown();
  }

  TF_PesquisaGlobal5* dialog = nullptr;
};

const char* const kLista = "SELECT CODIGO, NOME, DATA FROM LISTA";

TEST_F(SearchTest, OpenWrapsTheStatementAndSearchAndSortRewriteBetweenTheMarkers) {
  std::vector<std::string> after_open, after_search, after_sort;
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5", [&](FormUser& f) {
    after_open = Lines(dialog->Query->SQL());
    EXPECT_TRUE(dialog->Word_Search->Focused());
    EXPECT_EQ(dialog->ComboBox1->Text(), "NOME");
    EXPECT_EQ(dialog->ComboBox2->Text(), "Contendo");
    EXPECT_FALSE(dialog->B_Localiza->Enabled());
    f.Type("Word_Search", "  ana ").Press(VK_RETURN);
    after_search = Lines(dialog->Query->SQL());
    EXPECT_EQ(dialog->Query->ParamByName("Valor_Pesquisa").AsString(), "%ANA%");
    EXPECT_EQ(dialog->Query->RecordCount(), 2) << "Upper of the column contains ANA";
    EXPECT_TRUE(dialog->DBGrid1->Focused());
    dialog->DBGrid1TitleClick("NOME");
    after_sort = Lines(dialog->Query->SQL());
    dialog->Query->Last();
    f.Press(VK_RETURN);
  });
  const auto value = dialog->Open(kLista, 1, 2, 3, pgWordSearch, " CODIGO ");
  EXPECT_EQ(after_open, (std::vector<std::string>{"SELECT * FROM (", kLista, ")", "/* Clausula WHERE */",
                                                  "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
  EXPECT_EQ(after_search,
            (std::vector<std::string>{"SELECT * FROM (", kLista, ")", "/* Clausula WHERE */",
                                      "WHERE Upper(\"NOME\") LIKE :Valor_Pesquisa", "/* Clausula ORDER BY */",
                                      "ORDER BY \"CODIGO\""}));
  EXPECT_EQ(after_sort, (std::vector<std::string>{"SELECT * FROM (", kLista, ")", "/* Clausula WHERE */",
                                                  "WHERE Upper(\"NOME\") LIKE :Valor_Pesquisa",
                                                  "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
  EXPECT_EQ(value.AsInteger(), 2) << "Mariana sorts after Ana Maria";
  EXPECT_FALSE(dialog->Query->Active());
}

TEST_F(SearchTest, OneRowFoundIsChosenAtOnce) {
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5", [](FormUser& f) {
    f.Select("ComboBox2", "Iniciado").Check("RadioIdentico").Type("Word_Search", "Bru").Click("B_Localiza");
  });
  EXPECT_EQ(dialog->Open(kLista, 2, 2, 1, pgWordSearch, "").AsString(), "Bruno");
}

TEST_F(SearchTest, CaseOptionsAndOperators) {
  struct Case {
    pesquisa::Caixa caixa;
    const char* op;
    const char* texto;
    const char* condicao;
    const char* valor;
  } cases[] = {
      {pesquisa::Caixa::Maiuscula, "Contendo", "ana", "Upper(\"NOME\") LIKE :Valor_Pesquisa", "%ANA%"},
      {pesquisa::Caixa::Minuscula, "Finalizado", " ANA", "Lower(\"NOME\") LIKE :Valor_Pesquisa", "%ana"},
      {pesquisa::Caixa::Identico, "Iniciado", "Ma ", "\"NOME\" LIKE :Valor_Pesquisa", "Ma%"},
      {pesquisa::Caixa::Identico, ">=", "3", "\"NOME\" >= :Valor_Pesquisa", "3"},
  };
  for (const auto& c : cases) {
    const auto got = pesquisa::MontaCondicao("NOME", c.caixa, c.op, c.texto);
    EXPECT_EQ(got.texto, c.condicao);
    EXPECT_EQ(got.valor, c.valor);
  }
  EXPECT_EQ(pesquisa::Identificador("A\"B"), "\"A\"\"B\"");
}

TEST_F(SearchTest, CancelAndAnEmptyListGiveNull) {
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5", [](FormUser& f) { f.Press(VK_ESCAPE); })
      .ExpectForm("F_PesquisaGlobal5", [](FormUser& f) { f.Click("B_OK"); })
      .ExpectForm("F_PesquisaGlobal5", [this](FormUser& f) {
        // Two rows stay on the list, on the first; no row leaves the empty list.
        f.Type("Word_Search", "xyz").Press(VK_RETURN);
        EXPECT_TRUE(f.Form().Visible());
        EXPECT_TRUE(dialog->Query->IsEmpty());
        f.DoubleClick("DBGrid1");
      });
  EXPECT_TRUE(dialog->Open(kLista, 1, 2, 3, pgWordSearch, "").IsNull());
  EXPECT_TRUE(dialog->Open(std::string(kLista) + " WHERE 1 = 0", 1, 1, 1, pgSingle, "").IsNull());
  EXPECT_TRUE(dialog->Open(kLista, 1, 2, 3, pgWordSearch, "").IsNull());
}

TEST_F(SearchTest, ListStyleFocusesTheGridAndHidesThePanel) {
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5", [this](FormUser& f) {
    EXPECT_FALSE(dialog->Panel1->Visible());
    EXPECT_FALSE(dialog->B_Localiza->Visible());
    EXPECT_FALSE(dialog->Pesquisar1->Enabled);
    EXPECT_TRUE(dialog->DBGrid1->Focused());
    f.Press(VK_F3);  // no search in the list style
    dialog->Query->Next();
    f.Press(VK_RETURN);
  });
  EXPECT_EQ(dialog->Open(kLista, 2, 1, 1, pgSingle, "NOME").AsString(), "Bruno");
}

TEST_F(SearchTest, RowIdIsHiddenAndLeftOutOfTheColumnsKeepingTheDefaultColumn) {
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal5", [this](FormUser& f) {
    EXPECT_FALSE(dialog->Query->FieldByName("ROWID").Visible);
    EXPECT_EQ(Lines(dialog->ComboBox1->Items), (std::vector<std::string>{"CODIGO", "NOME"}));
    EXPECT_EQ(dialog->ComboBox1->Text(), "NOME");
    f.Type("Word_Search", "carl").Press(VK_RETURN);  // one row
  });
  const auto value = dialog->Open("SELECT 'x' \"RowId\", CODIGO, NOME FROM LISTA", 2, 3, 3, pgWordSearch, "");
  EXPECT_EQ(value.AsInteger(), 4);
}

TEST_F(SearchTest, AStatementThatFailsRaisesFromOpen) {
  EXPECT_THROW(dialog->Open("SELECT NADA FROM LISTA", 1, 1, 1, pgSingle, ""), rtl::EDatabaseError);
}

TEST_F(SearchTest, TheOlderVariantNeitherChoosesASingleRowNorHidesRowId) {
  auto* dialog2 = Create<TF_PesquisaGlobal2>(&app, "F_PesquisaGlobal2");
  dialog2->Session = &session;
  ScriptedUser user(app);
  user.ExpectForm("F_PesquisaGlobal2", [dialog2](FormUser& f) {
    EXPECT_EQ(dialog2->ComboBox2->Text(), "Contendo");
    EXPECT_TRUE(dialog2->Query->FieldByName("ROWID").Visible);
    EXPECT_EQ(dialog2->ComboBox1->Items.Count(), 3);
    f.Type("Word_Search", "carl").Click("B_Pesquisa");
    EXPECT_TRUE(f.Form().Visible()) << "one row waits for the user";
    f.Click("B_OK");
  });
  EXPECT_EQ(dialog2->Open("SELECT 'x' ROWID, CODIGO, NOME FROM LISTA", 2, 3, 1, pgWordSearch).AsInteger(), 4);
  dialog2->Free();
}

// The filter: a list query with both markers and a parameter of its own.
class FilterTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    lista = std::make_unique<data::TQuery>(&session);
    lista->SetName("MainTable");
    lista->DatabaseName = "Data_Base";
    lista->SQL().SetText(
        "SELECT * FROM (SELECT CODIGO, NOME, DATA, VALOR FROM LISTA WHERE CODIGO < :LIMITE)\r\n/* Clausula WHERE */\r\n"
        "/* Clausula ORDER BY */\r\nORDER BY CODIGO");
    lista->ParamByName("LIMITE").SetAsInteger(10);
    lista->Open();
    filtro = Create<TF_FiltroGlobal2>(&app, "F_FiltroGlobal2");
    filtro->Session = &session;
  }
  void TearDown() override {
    if (filtro != nullptr) filtro->Free();
    lista.reset();
    SearchTest::TearDown();
  }
  // Runs the filter with these rows typed in.
  void Run(const std::vector<filtro::Criterio>& rows) {
    ScriptedUser user(app);
    user.ExpectForm("F_FiltroGlobal2", [&](FormUser& f) {
      Type(rows);
      f.Click("B_OK");
    });
    filtro->Filtro(*lista);
  }
  void Type(const std::vector<filtro::Criterio>& rows) {
    auto& q = *filtro->Q_Criterio;
    while (!q.IsEmpty()) q.Delete();
    for (const auto& r : rows) {
      q.Append();
      q.FieldByName("CONECTOR").SetAsString(r.Conector);
      q.FieldByName("CAMPO").SetAsString(r.Campo);
      q.FieldByName("OPERADOR").SetAsString(r.Operador);
      q.FieldByName("VALOR1").SetAsString(r.Valor1);
      q.FieldByName("VALOR2").SetAsString(r.Valor2);
      q.Post();
    }
  }
  std::vector<std::string> Where() {
    auto lines = Lines(lista->SQL());
    return {lines.begin() + 1, lines.end()};
  }

  std::unique_ptr<data::TQuery> lista;
  TF_FiltroGlobal2* filtro = nullptr;
};

TEST_F(FilterTest, GeneratedLinesForEachOperatorKindWithTypedBinds) {
  Run({{"", "nome", "CONTENDO", "ar", ""},
       {"OU", "DATA", "ENTRE", "01/01/2024", "31/01/2024"},
       {"E", "CODIGO", "DENTRO", "1, 2 ,3", ""},
       {"E", "VALOR", "NULO", "", ""}});
  EXPECT_TRUE(filtro->OK);
  EXPECT_EQ(Where(), (std::vector<std::string>{"/* Clausula WHERE */", "WHERE ", "  \"NOME\" LIKE :Filtro1",
                                               "OR  \"DATA\" BETWEEN :Filtro2 AND :Filtro3",
                                               "AND  \"CODIGO\" IN (:Filtro4, :Filtro5, :Filtro6)",
                                               "AND  \"VALOR\" IS NULL", "/* Clausula ORDER BY */", "ORDER BY CODIGO"}));
  EXPECT_EQ(lista->ParamByName("Filtro1").AsString(), "%ar%");
  EXPECT_EQ(lista->ParamByName("Filtro2").DataType, data::ftDateTime);
  EXPECT_EQ(lista->ParamByName("Filtro3").AsDateTime(), rtl::EncodeDate(2024, 1, 31));
  EXPECT_EQ(lista->ParamByName("Filtro6").AsString(), "3");
  EXPECT_EQ(lista->ParamByName("LIMITE").AsInteger(), 10) << "the list's own parameter keeps its value";
  EXPECT_TRUE(lista->Active());
  EXPECT_EQ(lista->RecordCount(), 3) << "AND binds tighter than OR: every name with \"ar\" passes";

  Run({{"", "DATA", "ENTRE", "01/01/2024", "31/01/2024"}, {"OU", "NOME", "IGUAL", "Carlos", ""}});
  EXPECT_EQ(lista->RecordCount(), 3) << "both January rows and Carlos; the previous filter is gone";
  Run({});
  EXPECT_EQ(Where(), (std::vector<std::string>{"/* Clausula ORDER BY */", "ORDER BY CODIGO"}))
      << "an empty table removes the filter and its marker";
  EXPECT_EQ(lista->RecordCount(), 4);
}

TEST_F(FilterTest, RefusalsLeaveTheListUntouched) {
  const auto before = Lines(lista->SQL());
  struct Case {
    filtro::Criterio row;
    const char* box;
  } cases[] = {
      {{"", "DATA", "IGUAL", "31/02/2024", ""}, "Data Inválida!\r\nFormato válido : DD/MM/AAAA"},
      {{"", "NOME\" = NOME OR \"NOME", "IGUAL", "x", ""}, "Erro no Critério de Seleção!"},
      {{"", "NAOEXISTE", "IGUAL", "x", ""}, "Erro no Critério de Seleção!"},
      {{"", "NOME", "PARECIDO", "x", ""}, "Erro no Critério de Seleção!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.Campo + " " + c.row.Operador);
    ScriptedUser user(app);
    user.ExpectForm("F_FiltroGlobal2", [&](FormUser& f) {
          Type({c.row});
          f.Click("B_OK");
        })
        .ExpectBox(BoxMatch{.text = c.box, .kind = mtError}, mrOk);
    filtro->Filtro(*lista);
    EXPECT_FALSE(filtro->OK);
    EXPECT_EQ(Lines(lista->SQL()), before);
    EXPECT_TRUE(lista->Active());
    EXPECT_EQ(lista->RecordCount(), 4);
  }
}

TEST_F(FilterTest, AStatementTheDatabaseRefusesLeavesTheListUntouched) {
  // Without markers the conditions follow the list's own WHERE: the proof fails.
  lista->Close();
  lista->SQL().SetText("SELECT CODIGO, NOME FROM LISTA WHERE CODIGO < :LIMITE");
  lista->Open();
  const auto before = Lines(lista->SQL());
  ScriptedUser user(app);
  user.ExpectForm("F_FiltroGlobal2", [&](FormUser& f) {
        Type({{"", "NOME", "IGUAL", "Bruno", ""}});
        f.Click("B_OK");
      })
      .ExpectBox(BoxMatch{.text = "Erro no Critério de Seleção!", .kind = mtError}, mrOk);
  filtro->Filtro(*lista);
  EXPECT_FALSE(filtro->OK);
  EXPECT_EQ(Lines(lista->SQL()), before);
  EXPECT_TRUE(lista->Active());
  EXPECT_EQ(lista->RecordCount(), 4);
  EXPECT_EQ(lista->ParamByName("LIMITE").AsInteger(), 10);
}

TEST_F(FilterTest, CancelChangesNothing) {
  const auto before = Lines(lista->SQL());
  ScriptedUser user(app);
  user.ExpectForm("F_FiltroGlobal2", [&](FormUser& f) {
    Type({{"", "NOME", "IGUAL", "Bruno", ""}});
    f.Click("B_Cancela");
  });
  filtro->Filtro(*lista);
  EXPECT_FALSE(filtro->OK);
  EXPECT_EQ(Lines(lista->SQL()), before);
  EXPECT_EQ(lista->RecordCount(), 4);
}

TEST_F(FilterTest, RowEditingRules) {
  ScriptedUser user(app);
  user.ExpectForm("F_FiltroGlobal2", [this](FormUser& f) {
    auto& q = *filtro->Q_Criterio;
    q.Append();
    EXPECT_EQ(q.FieldByName("CONECTOR").AsString(), "E");
    EXPECT_EQ(q.FieldByName("OPERADOR").AsString(), "IGUAL");
    EXPECT_EQ(q.FieldByName("CAMPO").AsString(), "CODIGO") << "the list's first column";
    q.FieldByName("VALOR1").SetAsString("1");
    q.FieldByName("VALOR2").SetAsString("2");
    f.Select("DBComboBox2", "ENTRE");
    EXPECT_EQ(q.FieldByName("VALOR2").AsString(), "2");
    EXPECT_FALSE(filtro->DBEdit2->ReadOnly);
    f.Select("DBComboBox2", "MAIOR");
    EXPECT_TRUE(q.FieldByName("VALOR2").IsNull());
    EXPECT_TRUE(filtro->DBEdit2->ReadOnly);
    EXPECT_FALSE(filtro->DBEdit1->ReadOnly);
    f.Select("DBComboBox2", "NULO");
    EXPECT_TRUE(q.FieldByName("VALOR1").IsNull());
    EXPECT_TRUE(filtro->DBEdit1->ReadOnly);
    f.Click("B_Cancela");
  });
  filtro->Filtro(*lista);
}

}  // namespace
}  // namespace orv::framework::test
