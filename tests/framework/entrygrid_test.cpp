// The list form base with a sample record form over TESTE_LISTA, the tool bar against the
// rights, the title-click sort, the remembered filter, the print hook, and the Enter rules
// of the base forms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"
#include "framework/C_Filter.h"
#include "framework/C_Single_Form5.h"
#include "platform/rtl/format.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"
#include "tests/framework/forms_fixture.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

class TF_Teste_Registro : public TF_DetailGrid5 {
 public:
  explicit TF_Teste_Registro(TComponent* owner) : TF_DetailGrid5(owner) {
    E_Nome = Create<TEdit>(this, "E_Nome", this);
    SetActiveControl(E_Nome);
    E_Nome->OnExit = [this](TObject*) { MainTable->FieldByName("NOME").SetAsString(E_Nome->Text()); };
  }
  TEdit* E_Nome;
};

// A list whose buttons open the record form on its own query.
class TF_Teste_Lista : public TF_EntryGrid5 {
 public:
  explicit TF_Teste_Lista(TComponent* owner) : TF_EntryGrid5(owner) {
    MainTable->SQL().Add("SELECT CODIGO, NOME FROM TORVA.TESTE_LISTA");
    UPD_MainTable->InsertSQL.Add("INSERT INTO TORVA.TESTE_LISTA (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    UPD_MainTable->ModifySQL.Add("UPDATE TORVA.TESTE_LISTA SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    UPD_MainTable->DeleteSQL.Add("DELETE FROM TORVA.TESTE_LISTA WHERE CODIGO = :OLD_CODIGO");
    MainTable->OnNewRecord = [](data::TDataSet& d) { d.FieldByName("CODIGO").SetAsInteger(50); };
    Detalhe = Create<TF_Teste_Registro>(this, "F_Teste_Registro");
    B_Novo->OnClick = [this](TObject*) { Detalhe->NovoRegistro(*MainTable); };
    B_Altera->OnClick = [this](TObject* s) {
      B_AlteraClick(s);
      Detalhe->AlteraRegistro(*MainTable);
    };
    B_Exclui->OnClick = [this](TObject* s) {
      B_ExcluiClick(s);
      int retorno = 0;
      Detalhe->ExcluiRegistro(*MainTable, true, retorno);
    };
  }
  TF_Teste_Registro* Detalhe;
};

class EntryGridTest : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    lista = Create<TF_Teste_Lista>(&app, "F_Teste_Lista");
    lista->SetSession(&session);
    lista->Caption = "Clientes";
  }
  void TearDown() override {
    lista->Free();
    FormsFixture::TearDown();
  }
  TF_Teste_Lista* lista = nullptr;
};

TEST_F(EntryGridTest, ListAndRecordFormInsertChangeAndDelete) {
  ScriptedUser user(app);
  lista->Show();
  user.ExpectForm("F_Teste_Registro", [](FormUser& f) { f.Type("E_Nome", "NOVO").Click("B_Grava"); });
  user.On(*lista).Press(VK_INSERT);  // Novo1
  EXPECT_EQ(Stored(), "1=UM;2=DOIS;50=NOVO;");

  ASSERT_TRUE(lista->MainTable->Locate("CODIGO", rtl::Variant(2)));
  user.ExpectForm("F_Teste_Registro", [](FormUser& f) { f.Type("E_Nome", "DUE").Press('S', {ssCtrl}); });
  user.On(*lista).Click("B_Altera");
  EXPECT_EQ(Stored(), "1=UM;2=DUE;50=NOVO;");

  user.ExpectBox("Deseja excluir registro?", mrYes);
  user.On(*lista).Press(VK_DELETE, {ssCtrl});  // Exclui1
  EXPECT_EQ(Stored(), "1=UM;50=NOVO;");
}

TEST_F(EntryGridTest, ToolBarFollowsRightsAndList) {
  struct Case {
    const char* no_insert;
    const char* no_delete;
    bool empty;
    bool novo, altera, exclui, print;
  };
  const Case cases[] = {
      {"0", "0", false, true, true, true, true},    {"0", "1", false, true, true, false, true},
      {"NULL", "NULL", false, true, true, true, true}, {"1", "0", false, false, true, true, true},
      {"0", "0", true, true, false, false, false},  {"1", "0", true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.no_insert) + "/" + c.no_delete + (c.empty ? " empty" : ""));
    SetRights(c.no_insert, "0", c.no_delete);
    host->Execute("DELETE FROM TORVA.TESTE_LISTA");
    if (!c.empty) host->Execute("INSERT INTO TORVA.TESTE_LISTA (CODIGO, NOME) VALUES (1, 'UM')");
    lista->MainTable->Close();
    lista->Show();
    EXPECT_EQ(lista->B_Novo->Enabled(), c.novo);
    EXPECT_EQ(lista->B_Altera->Enabled(), c.altera);
    EXPECT_EQ(lista->B_Exclui->Enabled(), c.exclui);
    EXPECT_EQ(lista->B_Print->Enabled(), c.print);
    EXPECT_EQ(lista->Novo1->Enabled, c.novo);
    EXPECT_EQ(lista->Altera1->Enabled, c.altera);
    EXPECT_EQ(lista->Exclui1->Enabled, c.exclui);
    EXPECT_EQ(lista->Imprime1->Enabled, c.print);
    lista->Hide();
  }
  // An invisible button keeps the state the descendant left.
  lista->B_Exclui->SetEnabled(false);
  lista->B_Exclui->Hide();
  lista->Ativa_Desativa_Botoes();
  EXPECT_FALSE(lista->B_Exclui->Enabled());
  EXPECT_FALSE(lista->Exclui1->Enabled);
}

TEST_F(EntryGridTest, TitleClickRewritesTheLinesAfterTheOrderMarker) {
  data::TQuery& q = *lista->MainTable;
  lista->CliqueTitulo(q, "CODIGO");
  EXPECT_EQ(q.SQL().Text(),
            "SELECT CODIGO, NOME FROM TORVA.TESTE_LISTA\r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\n"
            "ORDER BY \"CODIGO\"\r\n");
  EXPECT_TRUE(q.Active());
  lista->CliqueTitulo(q, "NOME");
  EXPECT_EQ(q.SQL().Text(),
            "SELECT CODIGO, NOME FROM TORVA.TESTE_LISTA\r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\n"
            "ORDER BY \"NOME\"\r\n");
  q.First();
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "DOIS");

  // A quote in the name is doubled; a column the query lacks fails, the cursor restored.
  EXPECT_ANY_THROW(lista->CliqueTitulo(q, "NO\"ME"));
  EXPECT_EQ(q.SQL()[q.SQL().Count() - 1], "ORDER BY \"NO\"\"ME\"");
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(Screen().Cursor, crDefault);
}

// A criteria dialog that, when confirmed, adds one criterion to what it was given.
class FiltroFalso : public TFiltroCriterios {
 public:
  FiltroFalso(data::TDBSession* session, bool ok, std::vector<std::string>* seen) : ok_(ok), seen_(seen) {
    q_.SetSession(session);
    q_.DatabaseName = "Data_Base";
    q_.SetCachedUpdates(true);
    q_.SQL().Add("select rpad(' ',2) conector, rpad(' ',30) campo from dual where 1 = 0");
  }
  data::TDataSet& Q_Criterio() override { return q_; }
  void Filtro(data::TQuery&) override {
    std::string rows;
    for (q_.First(); !q_.Eof(); q_.Next()) rows += rtl::Trim(q_.Fields(1).AsString()) + ";";
    seen_->push_back(rows);
    if (ok_) q_.AppendRecord({rtl::Variant("E"), rtl::Variant("C" + std::to_string(seen_->size()))});
  }
  bool OK() const override { return ok_; }

 private:
  data::TQuery q_;
  bool ok_;
  std::vector<std::string>* seen_;
};

TEST_F(EntryGridTest, FilterRemembersConfirmedCriteriaWhileTheWindowIsOpen) {
  ScriptedUser user(app);
  std::vector<std::string> seen;
  bool confirm = true;
  lista->CriaFiltro = [&](TF_EntryGrid5&) { return std::make_unique<FiltroFalso>(&session, confirm, &seen); };
  lista->Show();
  user.On(*lista).Press('F', {ssCtrl});
  user.On(*lista).Click("B_Filtro");
  confirm = false;  // cancelled: the remembered criteria stay as they were
  user.On(*lista).Click("B_Filtro");
  user.On(*lista).Click("B_Filtro");
  EXPECT_EQ(lista->F_FiltroGlobal2, nullptr);
  lista->Close();
  lista->Show();
  user.On(*lista).Click("B_Filtro");
  EXPECT_EQ(seen, (std::vector<std::string>{"", "C1;", "C1;C2;", "C1;C2;", ""}));
}

TEST_F(EntryGridTest, PrintNeedsAGridAndTitlesTheListing) {
  std::vector<std::string> titles;
  lista->ImprimeListagem = [&](TF_EntryGrid5&, const std::string& title) { titles.push_back(title); };
  lista->B_PrintClick(nullptr);
  EXPECT_TRUE(titles.empty());
  TStringGrid* grid = Create<TStringGrid>(lista, "Grade", lista);
  lista->Grid = grid;
  lista->B_PrintClick(nullptr);
  EXPECT_EQ(titles, std::vector<std::string>{"Listagem Clientes"});
}

// A simple form with an edit, a memo and a grid, for the Enter rule.
template <class Base>
class TF_Teclas : public Base {
 public:
  explicit TF_Teclas(TComponent* owner) : Base(owner) {
    E1 = Create<TEdit>(this, "E1", this);
    M1 = Create<TMemo>(this, "M1", this);
    G1 = Create<TStringGrid>(this, "G1", this);
    E2 = Create<TEdit>(this, "E2", this);
    for (TWinControl* c : {static_cast<TWinControl*>(E1), static_cast<TWinControl*>(M1),
                           static_cast<TWinControl*>(G1), static_cast<TWinControl*>(E2)})
      c->TabStop = true;
  }
  TEdit* E1;
  TMemo* M1;
  TStringGrid* G1;
  TEdit* E2;
};

TEST_F(EntryGridTest, EnterMovesOnExceptInGridsAndMemos) {
  ScriptedUser user(app);
  auto* single = Create<TF_Teclas<TF_Single_Form5>>(&app, "F_Single");
  user.ExpectForm("F_Single", [single](FormUser& f) {
    f.Focus("E1").Press(VK_RETURN);
    EXPECT_EQ(single->ActiveControl(), single->M1);
    f.TypeKeys("a").Press(VK_RETURN).TypeKeys("b");
    EXPECT_EQ(single->M1->Lines.Count(), 2);
    EXPECT_EQ(single->ActiveControl(), single->M1);
    f.SelectCell("G1", 3, 1).Press(VK_RETURN);
    EXPECT_EQ(single->G1->Col(), 4);
    f.Press(VK_RETURN);
    EXPECT_EQ(single->G1->Col(), 1);  // wraps to the first column, same row
    EXPECT_EQ(single->G1->Row(), 1);
    EXPECT_EQ(single->ActiveControl(), single->G1);
    f.Press(VK_ESCAPE);  // Sair1
  });
  single->ShowModal();

  // The list's rule moves on from a memo too.
  auto* teclas = Create<TF_Teclas<TF_EntryGrid5>>(&app, "F_Lista");
  teclas->SetSession(&session);
  teclas->MainTable->SQL().Add("SELECT CODIGO FROM TORVA.TESTE_LISTA");
  teclas->KeyPreview = true;
  teclas->Show();
  user.On(*teclas).Focus("M1").Press(VK_RETURN);
  EXPECT_EQ(teclas->ActiveControl(), teclas->G1);
  teclas->Free();

  // Esc means nothing on an OK/Cancel dialog; both buttons end with cancel.
  auto* dialog = Create<TF_Teclas<TFilter>>(&app, "F_Dialogo");
  user.ExpectForm("F_Dialogo", [dialog](FormUser& f) {
    f.Focus("E1").Press(VK_ESCAPE);
    EXPECT_TRUE(dialog->Visible());
    f.Press(VK_RETURN);
    EXPECT_EQ(dialog->ActiveControl(), dialog->M1);
    f.Click("B_OK");
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

}  // namespace
}  // namespace orv::framework::test
