// The list form base's filter button with the real criteria dialog: the dialog the list owns,
// the list's query rewritten, the confirmed criteria handed back next time and forgotten with
// the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/C_EntryGrid5.h"
#include "framework/U_FiltroGlobal2.h"
#include "platform/rtl/format.h"
#include "tests/framework/forms_fixture.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

class FiltroListaTest : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    lista = Create<TF_EntryGrid5>(&app, "F_Lista");
    lista->MainTable->SQL().SetText(
        "SELECT * FROM (SELECT CODIGO, NOME FROM TORVA.TESTE_LISTA)\r\n/* Clausula WHERE */\r\n"
        "/* Clausula ORDER BY */\r\nORDER BY CODIGO");
    lista->SetSession(&session);
    lista->Show();
  }
  void TearDown() override {
    lista->Free();
    FormsFixture::TearDown();
  }
  // The dialog's criteria as "CAMPO OPERADOR VALOR1;" each.
  static std::string Rows(data::TDataSet& q) {
    std::string out;
    for (q.First(); !q.Eof(); q.Next())
      out += rtl::Trim(q.FieldByName("CAMPO").AsString()) + " " + rtl::Trim(q.FieldByName("OPERADOR").AsString()) +
             " " + rtl::Trim(q.FieldByName("VALOR1").AsString()) + ";";
    return out;
  }
  // Clicks B_Filtro; the user sees the criteria handed in (into seen), replaces them by
  // campo/operador/valor when campo is given, and presses button; then the error box when given.
  void Filtra(ScriptedUser& user, std::string& seen, const char* campo, const char* operador, const char* valor,
              const char* button, const char* box = nullptr) {
    user.ExpectForm("F_FiltroGlobal2", [&, campo, operador, valor, button](FormUser& f) {
      auto& dialog = dynamic_cast<TF_FiltroGlobal2&>(f.Form());
      EXPECT_EQ(dialog.Owner(), lista);
      EXPECT_EQ(lista->F_FiltroGlobal2 != nullptr, true);
      auto& q = *dialog.Q_Criterio;
      seen = Rows(q);
      if (campo != nullptr) {
        while (!q.IsEmpty()) q.Delete();
        q.Append();
        q.FieldByName("CAMPO").SetAsString(campo);
        q.FieldByName("OPERADOR").SetAsString(operador);
        q.FieldByName("VALOR1").SetAsString(valor);
        q.Post();
      }
      f.Click(button);
    });
    if (box != nullptr) user.ExpectBox(BoxMatch{.text = box, .kind = mtError}, mrOk);
    user.On(*lista).Click("B_Filtro");
  }
  std::string Lista() {
    std::string out;
    for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
      out += lista->MainTable->FieldByName("NOME").AsString() + ";";
    return out;
  }

  TF_EntryGrid5* lista = nullptr;
};

TEST_F(FiltroListaTest, ConfirmedCriteriaFilterTheListAndComeBackUntilTheWindowCloses) {
  ScriptedUser user(app);
  std::string seen;
  Filtra(user, seen, "NOME", "IGUAL", "DOIS", "B_OK");
  EXPECT_EQ(seen, "");
  EXPECT_EQ(Lista(), "DOIS;");
  EXPECT_NE(lista->MainTable->SQL().Text().find("WHERE "), std::string::npos);
  EXPECT_EQ(lista->F_FiltroGlobal2, nullptr);
  EXPECT_EQ(lista->FindComponent("F_FiltroGlobal2"), nullptr) << "released after the filter";

  // Cancelled and refused runs hand nothing back: the confirmed criteria stay.
  Filtra(user, seen, "NOME", "IGUAL", "UM", "B_Cancela");
  EXPECT_EQ(seen, "NOME IGUAL DOIS;");
  Filtra(user, seen, "NAOEXISTE", "IGUAL", "UM", "B_OK", "Erro no Critério de Seleção!");
  EXPECT_EQ(seen, "NOME IGUAL DOIS;");
  EXPECT_EQ(Lista(), "DOIS;");

  Filtra(user, seen, "NOME", "CONTENDO", "U", "B_OK");
  EXPECT_EQ(seen, "NOME IGUAL DOIS;");
  EXPECT_EQ(Lista(), "UM;");
  Filtra(user, seen, nullptr, nullptr, nullptr, "B_Cancela");
  EXPECT_EQ(seen, "NOME CONTENDO U;");

  lista->Close();
  lista->Show();
  Filtra(user, seen, nullptr, nullptr, nullptr, "B_Cancela");
  EXPECT_EQ(seen, "") << "closing the window forgets the criteria";
}

TEST_F(FiltroListaTest, TheRowControlsEditTheCurrentCriterion) {
  ScriptedUser user(app);
  user.ExpectForm("F_FiltroGlobal2", [](FormUser& f) {
    auto& dialog = dynamic_cast<TF_FiltroGlobal2&>(f.Form());
    EXPECT_FALSE(dialog.DBNavigator1->ButtonEnabled(nbDelete)) << "no rows yet";
    f.Navigate("DBNavigator1", nbInsert);
    EXPECT_EQ(dialog.DBComboBox1->Text(), "CODIGO") << "the list's first column";
    EXPECT_EQ(dialog.DBComboBox2->Text(), "IGUAL");
    f.Select("DBComboBox1", "NOME").Select("DBComboBox2", "ENTRE").Type("DBEdit1", "A").Type("DBEdit2", "M");
    f.Navigate("DBNavigator1", nbInsert);
    f.Select("DBComboBox3", "OU").Type("DBEdit1", "X");
    // Every criterion shows in the control grid; the current one with what is typed.
    const std::string text = f.Text();
    EXPECT_NE(text.find("  | E | NOME | ENTRE | A | M |\n"), std::string::npos) << text;
    EXPECT_NE(text.find("> | OU | "), std::string::npos) << text;
    // A value takes what its column holds: 40 characters.
    f.Type("DBEdit1", std::string(200, 'X'));
    EXPECT_EQ(dialog.DBEdit1->Text(), std::string(40, 'X'));
    f.Type("DBEdit1", "X");
    f.ClickPanel("DBCtrlGrid1", 0);  // back to the first criterion: the new one is posted before it
    EXPECT_EQ(dialog.DBEdit2->Text(), "M");
    EXPECT_EQ(dialog.Q_Criterio->RecordCount(), 2);
    f.ClickPanel("DBCtrlGrid1", 0);
    EXPECT_EQ(dialog.DBEdit1->Text(), "X");
    f.Navigate("DBNavigator1", nbDelete);  // no confirmation box
    EXPECT_EQ(dialog.Q_Criterio->RecordCount(), 1);
    EXPECT_EQ(dialog.DBEdit2->Text(), "M") << "the controls show the remaining row";
    f.Click("B_OK");
  });
  user.On(*lista).Click("B_Filtro");
  EXPECT_EQ(Lista(), "DOIS;") << "NOME BETWEEN 'A' AND 'M'";
  EXPECT_EQ(Rows(*lista->Q_Criterio_Filtro2), "NOME ENTRE A;");
}

}  // namespace
}  // namespace orv::framework::test
