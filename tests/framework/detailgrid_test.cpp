// The record form base over a cached query: the save and delete transactions, the rights, the
// close question and the read-only mode, driven by the scripted user.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/C_DetailGrid5.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"
#include "tests/framework/forms_fixture.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;
using ui::testing::BoxMatch;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// A record form over TESTE_LISTA: the name edit writes NOME when left (and counts its exits),
// an extra plain button and a grid stand for a descendant's own action controls.
class TF_Teste_Detalhe : public TF_DetailGrid5 {
 public:
  explicit TF_Teste_Detalhe(TComponent* owner) : TF_DetailGrid5(owner) {
    E_Nome = Create<TEdit>(this, "E_Nome", this);
    E_Obs = Create<TEdit>(this, "E_Obs", this);
    B_Extra = Create<TButton>(this, "B_Extra", this);
    Grade = Create<TStringGrid>(this, "Grade", this);
    Grade->Options.Include(goEditing);
    SetActiveControl(E_Nome);
    E_Nome->OnExit = [this](TObject*) {
      ++exits;
      if (fail_exit) throw rtl::Exception("nome inválido");
      MainTable->FieldByName("NOME").SetAsString(E_Nome->Text());
    };
    OnShow = [this](TObject* s) {
      FormShow(s);
      ++shows;
      E_Nome->SetText(MainTable->FieldByName("NOME").AsString());
    };
  }
  TEdit* E_Nome;
  TEdit* E_Obs;
  TButton* B_Extra;
  TStringGrid* Grade;
  int exits = 0;
  int shows = 0;
  bool fail_exit = false;
};

class DetailGridTest : public FormsFixture {
 protected:
  void SetUp() override {
    FormsFixture::SetUp();
    table.Open();
    form = Create<TF_Teste_Detalhe>(&app, "F_Teste_Detalhe");
  }
  void TearDown() override {
    form->Free();
    FormsFixture::TearDown();
  }
  TF_Teste_Detalhe* form = nullptr;
};

TEST_F(DetailGridTest, InsertChangeAndDeleteCommitThroughGrava) {
  ScriptedUser user(app);
  user.ExpectForm("F_Teste_Detalhe", [](FormUser& f) { f.Type("E_Nome", "NOVO").Click("B_Grava"); });
  form->NovoRegistro(table);
  EXPECT_EQ(Stored(), "1=UM;2=DOIS;10=NOVO;");
  EXPECT_EQ(table.State(), data::dsBrowse);
  EXPECT_FALSE(table.UpdatesPending());
  EXPECT_FALSE(database.InTransaction());

  ASSERT_TRUE(table.Locate("CODIGO", rtl::Variant(1)));
  user.ExpectForm("F_Teste_Detalhe", [](FormUser& f) { f.Type("E_Nome", "UNO").Press('S', {ssCtrl}); });
  form->AlteraRegistro(table);
  EXPECT_EQ(Stored(), "1=UNO;2=DOIS;10=NOVO;");

  ASSERT_TRUE(table.Locate("CODIGO", rtl::Variant(2)));
  user.ExpectBox(BoxMatch{.text = "Deseja excluir registro?", .kind = mtConfirmation}, mrYes);
  int retorno = 0;
  form->ExcluiRegistro(table, true, retorno);
  EXPECT_EQ(retorno, mrYes);
  EXPECT_EQ(Stored(), "1=UNO;10=NOVO;");
  EXPECT_FALSE(table.UpdatesPending());
}

// "&Novo" saves the record, inserts the next one and prepares the form again.
TEST_F(DetailGridTest, NovoSavesAndStartsTheNextRecord) {
  ScriptedUser user(app);
  user.ExpectForm("F_Teste_Detalhe", [this](FormUser& f) {
    f.Type("E_Nome", "A").Press(VK_INSERT);
    EXPECT_EQ(form->shows, 2);
    EXPECT_EQ(form->MainTable->State(), data::dsInsert);
    f.Type("E_Nome", "B").Click("B_Grava");
  });
  form->NovoRegistro(table);
  EXPECT_EQ(Stored(), "1=UM;2=DOIS;10=A;11=B;");
}

TEST_F(DetailGridTest, GravaCommitsTheCallersOpenTransactionWithTheRecord) {
  database.StartTransaction();
  database.Execute("INSERT INTO TORVA.TESTE_LISTA (CODIGO, NOME) VALUES (5, 'CINCO')");
  form->MainTable = &table;
  table.Edit();
  table.FieldByName("NOME").SetAsString("UNO");
  form->Grava();
  EXPECT_FALSE(database.InTransaction());
  database.Rollback();  // nothing left to roll back
  EXPECT_EQ(Stored(), "1=UNO;2=DOIS;5=CINCO;");
}

TEST_F(DetailGridTest, OnCommitRaisingCommitsNothingAndLeavesTheRecordInEdit) {
  database.StartTransaction();
  database.Execute("INSERT INTO TORVA.TESTE_LISTA (CODIGO, NOME) VALUES (5, 'CINCO')");
  form->MainTable = &table;
  bool deleting = true;
  form->OnCommit = [&](bool d) {
    deleting = d;
    throw rtl::Exception("recusado");
  };
  table.Edit();
  table.FieldByName("NOME").SetAsString("UNO");
  EXPECT_THROW(form->Grava(), rtl::Exception);
  EXPECT_FALSE(deleting);
  EXPECT_FALSE(database.InTransaction());
  EXPECT_EQ(table.State(), data::dsEdit);
  EXPECT_EQ(Stored(), "1=UM;2=DOIS;");

  // The delete transaction too: rolled back, the cached delete undone.
  form->OnCommit = [](bool) { throw rtl::Exception("recusado"); };
  table.Cancel();
  table.CancelUpdates();
  int retorno = mrYes;
  EXPECT_THROW(form->ExcluiRegistro(table, false, retorno), rtl::Exception);
  EXPECT_FALSE(table.UpdatesPending());
  EXPECT_EQ(Stored(), "1=UM;2=DOIS;");
}

TEST_F(DetailGridTest, ExcluiRegistroDeletesOnlyOnYes) {
  ScriptedUser user(app);
  for (int answer : {mrNo, mrCancel, mrOk, 0}) {
    int retorno = answer;
    form->ExcluiRegistro(table, false, retorno);  // no question asked
  }
  user.ExpectBox("Deseja excluir registro?", mrNo);
  int retorno = mrYes;
  form->ExcluiRegistro(table, true, retorno);
  EXPECT_EQ(retorno, mrNo);
  EXPECT_EQ(Stored(), "1=UM;2=DOIS;");
  EXPECT_EQ(user.Log().size(), 1u);
}

// Closing asks only when the record changed; Yes saves, No drops the change, Cancel stays.
TEST_F(DetailGridTest, CloseQuestionOnlyWhenDataChanged) {
  ScriptedUser user(app);
  // The same value typed again: no question.
  user.ExpectForm("F_Teste_Detalhe", [](FormUser& f) { f.Type("E_Nome", "UM").Press(VK_ESCAPE); });
  form->AlteraRegistro(table);
  EXPECT_EQ(user.Log().size(), 1u);

  struct Case {
    TModalResult answer;
    const char* stored;
  };
  for (const Case& c : {Case{mrYes, "1=XX;2=DOIS;"}, Case{mrNo, "1=UM;2=DOIS;"}, Case{mrCancel, "1=UM;2=DOIS;"}}) {
    SCOPED_TRACE(c.answer);
    ASSERT_TRUE(table.Locate("CODIGO", rtl::Variant(1)));
    user.ExpectForm("F_Teste_Detalhe", [&](FormUser& f) {
      f.Type("E_Nome", "XX").Press(VK_ESCAPE);
      if (c.answer == mrCancel) {
        EXPECT_TRUE(f.Form().Visible());
        f.Press(VK_ESCAPE);  // asked again; this time the change is dropped
      }
    });
    user.ExpectBox(BoxMatch{.text = "Dados alterados. Deseja gravar o registro?",
                            .buttons = std::vector<TModalResult>{mrYes, mrNo, mrCancel}},
                   c.answer);
    if (c.answer == mrCancel) user.ExpectBox("Dados alterados. Deseja gravar o registro?", mrNo);
    form->AlteraRegistro(table);
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_FALSE(table.UpdatesPending());
    host->Execute("UPDATE TORVA.TESTE_LISTA SET NOME = 'UM' WHERE CODIGO = 1");
    table.Close();
    table.Open();
  }
}

TEST_F(DetailGridTest, ReadOnlyModeForAUserWithoutUpdateRightUndoneByNovoRegistro) {
  SetRights("0", "1", "0");
  ScriptedUser user(app);
  user.ExpectForm("F_Teste_Detalhe", [this](FormUser& f) {
    for (TControl* c : {static_cast<TControl*>(form->B_Novo), static_cast<TControl*>(form->B_Grava),
                        static_cast<TControl*>(form->B_Extra)})
      EXPECT_FALSE(c->Enabled()) << c->Name();
    for (TMenuItem* m : {form->Novo1, form->Grava1, form->Adiciona1, form->Modifica1, form->Exclui1})
      EXPECT_FALSE(m->Enabled) << m->Name();
    EXPECT_FALSE(form->Grade->Options.Contains(goEditing));
    EXPECT_TRUE(form->B_Sair->Enabled());
    EXPECT_TRUE(form->Sair1->Enabled);
    EXPECT_TRUE(form->E_Nome->Enabled());  // the user still sees and types into every field
    f.Type("E_Nome", "XX").Press(VK_ESCAPE);  // no question: nothing can be saved
  });
  form->AlteraRegistro(table);
  EXPECT_EQ(Stored(), "1=UM;2=DOIS;");
  EXPECT_EQ(form->shows, 1);

  // A second change in read-only mode starts from the saved states, not the disabled ones.
  user.ExpectForm("F_Teste_Detalhe", [this](FormUser& f) {
    EXPECT_FALSE(form->B_Grava->Enabled());
    f.Press(VK_ESCAPE);
  });
  form->AlteraRegistro(table);
  EXPECT_EQ(form->shows, 2);

  SetRights("0", "0", "0");
  user.ExpectForm("F_Teste_Detalhe", [this](FormUser& f) {
    for (TControl* c : {static_cast<TControl*>(form->B_Novo), static_cast<TControl*>(form->B_Grava),
                        static_cast<TControl*>(form->B_Extra)})
      EXPECT_TRUE(c->Enabled()) << c->Name();
    EXPECT_TRUE(form->Novo1->Enabled && form->Grava1->Enabled && form->Exclui1->Enabled);
    EXPECT_TRUE(form->Grade->Options.Contains(goEditing));
    f.Type("E_Nome", "NOVO").Click("B_Grava");
  });
  form->NovoRegistro(table);
  EXPECT_EQ(form->shows, 3);
  EXPECT_EQ(Stored(), "1=UM;2=DOIS;10=NOVO;");
}

// The insert and delete rights hold on the record form too, not only on the list.
TEST_F(DetailGridTest, InsertAndDeleteRightsAreEnforced) {
  ScriptedUser user(app);
  SetRights("1", "0", "1");
  user.ExpectBox(BoxMatch{.text = "Usuário sem permissão para incluir registros!", .kind = mtWarning}, mrOk);
  EXPECT_THROW(form->NovoRegistro(table), rtl::EAbort);
  EXPECT_EQ(table.State(), data::dsBrowse);

  user.ExpectBox("Usuário sem permissão para excluir registros!", mrOk);
  int retorno = mrYes;
  EXPECT_THROW(form->ExcluiRegistro(table, false, retorno), rtl::EAbort);
  EXPECT_EQ(Stored(), "1=UM;2=DOIS;");

  // Changing is allowed, but "&Novo" (save and insert) is not offered.
  user.ExpectForm("F_Teste_Detalhe", [this](FormUser& f) {
    EXPECT_FALSE(form->B_Novo->Enabled());
    EXPECT_FALSE(form->Novo1->Enabled);
    EXPECT_TRUE(form->B_Grava->Enabled());
    f.Type("E_Nome", "UNO").Click("B_Grava");
  });
  form->AlteraRegistro(table);
  EXPECT_EQ(Stored(), "1=UNO;2=DOIS;");

  SetRights("NULL", "NULL", "NULL");  // Null counts as allowed
  user.ExpectForm("F_Teste_Detalhe", [](FormUser& f) { f.Click("B_Grava"); });
  form->NovoRegistro(table);
  EXPECT_EQ(Stored(), "1=UNO;2=DOIS;10=;");
}

// Each statement of a save (new record, changed record) and of a delete fails in turn: the
// database keeps what it had, no transaction stays open, a save leaves the record in edit
// with the typed name and the form open with the database's error shown, a delete leaves its
// cached delete undone. The descendant's OnCommit writes a second row, as the order's
// observations do.
TEST_F(DetailGridTest, AFailureAtAnyStatementOfASaveOrADeleteStoresNothing) {
  std::vector<std::string> erros;
  app.OnException = [&](TObject*, const std::exception& e) { erros.push_back(e.what()); };
  form->OnCommit = [this](bool excluindo) {
    database.Execute(excluindo ? "DELETE FROM TORVA.TESTE_LISTA WHERE CODIGO = 1"
                               : "INSERT INTO TORVA.TESTE_LISTA (CODIGO, NOME) VALUES (99, 'OBS')");
  };
  const std::string antes = Stored();
  enum Caminho { Novo, Altera, Exclui };
  // Runs the path; with `falha` > 0 that statement of the save fails. Returns the statements
  // the save ran (the form's own opening not counted).
  auto executa = [&](Caminho caminho, std::int64_t falha) -> std::int64_t {
    auto arma = [&] {
      if (falha == 0) host->CountStatements();
      else host->FailStatement(falha, 20001, "falha injetada");
    };
    ScriptedUser user(app);
    if (caminho == Exclui) {
      EXPECT_TRUE(table.Locate("CODIGO", rtl::Variant(2)));
      arma();
      int retorno = mrYes;
      if (falha == 0) {
        form->ExcluiRegistro(table, false, retorno);
      } else {
        try {
          form->ExcluiRegistro(table, false, retorno);
          ADD_FAILURE() << "the delete did not fail";
        } catch (const rtl::EDatabaseError& e) {
          EXPECT_EQ(e.ErrorCode(), 20001);
          EXPECT_STREQ(e.what(), "ORA-20001: falha injetada");
        }
        EXPECT_FALSE(table.UpdatesPending());
        EXPECT_TRUE(table.Locate("CODIGO", rtl::Variant(2)));
      }
    } else {
      if (caminho == Altera) EXPECT_TRUE(table.Locate("CODIGO", rtl::Variant(1)));
      user.ExpectForm("F_Teste_Detalhe", [&](FormUser& f) {
        f.Type("E_Nome", "NOVO");
        arma();
        f.Click("B_Grava");
        if (falha == 0) return;
        EXPECT_TRUE(f.Form().Visible());
        EXPECT_TRUE(table.State() == data::dsEdit || table.State() == data::dsInsert);
        EXPECT_EQ(table.FieldByName("NOME").AsString(), "NOVO");
        EXPECT_EQ(erros, std::vector<std::string>{"ORA-20001: falha injetada"});
        host->ClearFailures();
        user.ExpectBox("Dados alterados. Deseja gravar o registro?", mrNo);
        f.Click("B_Sair");
      });
      if (caminho == Novo) form->NovoRegistro(table);
      else form->AlteraRegistro(table);
    }
    user.VerifyDone();
    const std::int64_t n = host->StatementCount();
    host->ClearFailures();
    EXPECT_FALSE(database.InTransaction());
    return n;
  };
  for (Caminho caminho : {Novo, Altera, Exclui}) {
    SCOPED_TRACE(caminho);
    const std::int64_t n = executa(caminho, 0);
    // The record's statement and OnCommit's; the delete reads the rights first.
    EXPECT_EQ(n, caminho == Exclui ? 3 : 2);
    EXPECT_NE(Stored(), antes);
    host->Execute("DELETE FROM TORVA.TESTE_LISTA");
    host->Execute("INSERT INTO TORVA.TESTE_LISTA (CODIGO, NOME) VALUES (1, 'UM')");
    host->Execute("INSERT INTO TORVA.TESTE_LISTA (CODIGO, NOME) VALUES (2, 'DOIS')");
    table.Close();
    table.Open();
    for (std::int64_t i = 1; i <= n; ++i) {
      SCOPED_TRACE(i);
      erros.clear();
      executa(caminho, i);
      EXPECT_EQ(Stored(), antes);
      table.Close();
      table.Open();
    }
  }
}

TEST_F(DetailGridTest, ExecutaOnExitRunsTheExitHandlerOnceEvenWhenItRaises) {
  ScriptedUser user(app);
  user.ExpectForm("F_Teste_Detalhe", [this](FormUser& f) {
    f.Type("E_Nome", "ABC");
    form->ExecutaOnExit();
    EXPECT_EQ(form->exits, 1);
    EXPECT_EQ(form->ActiveControl(), form->E_Nome);
    EXPECT_EQ(form->MainTable->FieldByName("NOME").AsString(), "ABC");
    form->fail_exit = true;
    EXPECT_THROW(form->ExecutaOnExit(), rtl::Exception);
    EXPECT_EQ(form->exits, 2);
    EXPECT_EQ(form->ActiveControl(), form->E_Nome);
    EXPECT_TRUE(form->E_Nome->OnExit);
    form->fail_exit = false;
    f.Click("B_Grava");
  });
  form->AlteraRegistro(table);
  EXPECT_EQ(form->exits, 3);
  EXPECT_EQ(Stored(), "1=ABC;2=DOIS;");
}

}  // namespace
}  // namespace orv::framework::test
