// Modal runs, message boxes and dialogs, driven by the scripted user; its failures; the
// life of forms (creation handler, release, activation).

#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "platform/ui/render.h"
#include "platform/ui/testing/scripted_user.h"
#include "platform/ui/timer.h"
#include "tests/platform/ui/sample_forms.h"

namespace orv::ui::test {
namespace {

using testing::BoxMatch;
using testing::FormUser;
using testing::ScriptedUser;

// A search dialog: the code typed is what it returns when closed with OK.
class TF_Search : public TForm {
 public:
  explicit TF_Search(TComponent* owner) : TForm(owner) {
    SetName("F_Search");
    Word_Search = Create<TEdit>(this, "Word_Search", this);
    B_OK = Create<TButton>(this, "B_OK", this);
    B_OK->ModalResult = mrOk;
  }
  TEdit* Word_Search;
  TButton* B_OK;
};

// A record form: searches a code through the search dialog and asks before saving.
class TF_Record : public TForm {
 public:
  explicit TF_Record(TComponent* owner) : TForm(owner) {
    SetName("F_Record");
    Codigo = Create<TEdit>(this, "Codigo", this);
    B_Pesquisa = Create<TSpeedButton>(this, "B_Pesquisa", this);
    B_Grava = Create<TSpeedButton>(this, "B_Grava", this);
    B_Falha = Create<TSpeedButton>(this, "B_Falha", this);
    B_Pesquisa->OnClick = [this](TObject*) {
      auto* search = Create<TF_Search>(this);
      if (search->ShowModal() == mrOk) Codigo->SetText(search->Word_Search->Text());
      search->Release();
    };
    B_Grava->OnClick = [this](TObject*) {
      if (MessageDlg("Gravar o registro?", mtConfirmation, {mbYes, mbNo}) == mrYes) ModalResult = mrOk;
    };
    B_Falha->OnClick = [](TObject*) { throw rtl::EDatabaseError("ORA-20001: falhou"); };
    OnActivate = [this](TObject*) { ++activations; };
  }
  TEdit* Codigo;
  TSpeedButton* B_Pesquisa;
  TSpeedButton* B_Grava;
  TSpeedButton* B_Falha;
  int activations = 0;
};

// The error window: shows the failure's text modally.
class TF_Erro : public TForm {
 public:
  explicit TF_Erro(TComponent* owner) : TForm(owner) {
    SetName("F_Erro");
    BorderStyle = bsNone;
    Memo1 = Create<TMemo>(this, "Memo1", this);
    Memo1->ReadOnly = true;
    SpeedButton1 = Create<TSpeedButton>(this, "SpeedButton1", this);
    SpeedButton1->OnClick = [this](TObject*) { ModalResult = mrOk; };
  }
  void Translate(TObject*, const std::exception& e) {
    Memo1->SetText(e.what());
    ShowModal();
  }
  TMemo* Memo1;
  TSpeedButton* SpeedButton1;
};

class ModalTest : public ::testing::Test {
 protected:
  TApplication app;
};

TEST_F(ModalTest, NestedRunsFollowTheScript) {
  auto* erro = Create<TF_Erro>(&app);
  app.OnException = [erro](TObject* sender, const std::exception& e) { erro->Translate(sender, e); };
  auto* record = Create<TF_Record>(&app);
  ScriptedUser user(app);
  user.ExpectForm("F_Record",
                  [&](FormUser& f) {
                    EXPECT_EQ(Screen().Cursor, crDefault) << "a modal run shows the default cursor";
                    f.Click("B_Pesquisa");
                    EXPECT_EQ(f.Get<TEdit>("Codigo").Text(), "42");
                    f.Click("B_Falha");
                    f.Click("B_Grava");
                  })
      .ExpectForm("TF_Search",
                  [](FormUser& s) {
                    s.Type("Word_Search", "42");
                    s.Click("B_OK");
                  })
      .ExpectForm("F_Erro",
                  [](FormUser& e) {
                    EXPECT_EQ(e.Get<TMemo>("Memo1").Text(), "ORA-20001: falhou");
                    e.Click("SpeedButton1");
                  })
      .ExpectBox(BoxMatch{.text = "Gravar o registro?", .kind = mtConfirmation, .buttons = {{mrYes, mrNo}}},
                 mrYes);

  Screen().Cursor = crSQLWait;
  EXPECT_EQ(record->ShowModal(), mrOk);
  EXPECT_EQ(Screen().Cursor, crSQLWait) << "and puts the caller's back";
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_EQ(user.Log(),
            (std::vector<std::string>{"form F_Record", "form F_Search", "form F_Erro",
                                      "box [Confirmation] \"Confirmação\": Gravar o registro? {Yes, No}"}));
  EXPECT_EQ(record->FindComponent("F_Search"), nullptr)
      << "the released dialog is gone once the click is done";
  EXPECT_EQ(record->activations, 3) << "shown, and again after each inner form closed";
}

struct BoxCase {
  TMsgDlgButtons buttons;
  TModalResult answer;  // testing::kEscape: the Esc key
  int expected;
};

TEST_F(ModalTest, MessageDialogsReturnThePressedButton) {
  const BoxCase cases[] = {
      {{mbYes, mbNo}, mrNo, mrNo},
      {mbYesNoCancel, mrCancel, mrCancel},
      {{mbYes, mbNo}, testing::kEscape, mrNo},
      {mbYesNoCancel, testing::kEscape, mrCancel},
      {{mbOK}, testing::kEscape, mrOk},
      {mbOKCancel, mrOk, mrOk},
  };
  for (const BoxCase& c : cases) {
    ScriptedUser user(app);
    user.ExpectBox("Continuar?", c.answer);
    EXPECT_EQ(MessageDlg("Continuar?", mtWarning, c.buttons), c.expected) << "answer " << c.answer;
  }
}

TEST_F(ModalTest, ApplicationMessageBoxAndShowMessage) {
  app.Title = "Orvalis";
  ScriptedUser user(app);
  user.ExpectBox(
          BoxMatch{.text = "Categoria inativa", .kind = mtError, .caption = "Atenção", .buttons = {{mrOk}}},
          mrOk)
      .ExpectBox(
          BoxMatch{.text = "Fechar o pedido?", .kind = mtConfirmation, .buttons = {{mrYes, mrNo, mrCancel}}},
          mrCancel)
      .ExpectBox(BoxMatch{.text = "Pronto", .kind = mtCustom, .caption = "Orvalis"}, mrOk);
  EXPECT_EQ(app.MessageBox("Categoria inativa", "Atenção", MB_ICONERROR), IDOK);
  EXPECT_EQ(app.MessageBox("Fechar o pedido?", "Pedido", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
  ShowMessage("Pronto");
}

TEST_F(ModalTest, TheDefaultErrorBoxShowsTheMessage) {
  app.Title = "Orvalis";
  ScriptedUser user(app);
  user.ExpectBox(BoxMatch{.text = "Tabela não encontrada.", .kind = mtError, .caption = "Orvalis"}, mrOk)
      .ExpectBox(BoxMatch{.text = "Informe um Motivo!"}, mrOk);
  app.HandleException(nullptr, rtl::Exception("Tabela não encontrada"));
  app.HandleException(nullptr, rtl::Exception("Informe um Motivo!"));
  app.HandleException(nullptr, rtl::EAbort());
}

// A dialog that refuses to close with OK while its memo is empty.
class TF_Motivo : public TForm {
 public:
  explicit TF_Motivo(TComponent* owner) : TForm(owner) {
    SetName("F_Motivo");
    Memo1 = Create<TMemo>(this, "Memo1", this);
    B_Ok = Create<TSpeedButton>(this, "B_Ok", this);
    B_Ok->OnClick = [this](TObject*) {
      ok = true;
      Close();
    };
    OnClose = [this](TObject*, TCloseAction& action) {
      if (ok && Memo1->Text().empty()) {
        MessageDlg("Informe um Motivo!", mtWarning, {mbOK});
        ok = false;
        rtl::Abort();
      }
      if (veto) action = caNone;
    };
  }
  TMemo* Memo1;
  TSpeedButton* B_Ok;
  bool ok = false;
  bool veto = false;
};

// The person sizes a window: OnCanResize may change the size or refuse it, OnResize runs once
// the form has it; a hidden form's window cannot be sized.
TEST_F(ModalTest, AWindowSizedByThePersonAsksTheFormFirst) {
  auto* form = Create<TF_Search>(&app);
  EXPECT_THROW(input::ResizeWindow(*form, 500, 300), FrontEndError);
  form->Show();
  std::string vistos;
  form->OnCanResize = [&](TObject*, int& w, int& h, bool& ok) {
    vistos += std::to_string(w) + "x" + std::to_string(h) + ";";
    ok = w >= 200;
    w = std::min(w, 800);
  };
  form->OnResize = [&](TObject*) { vistos += "resized;"; };
  input::ResizeWindow(*form, 1000, 600);
  EXPECT_EQ(form->Width, 800);
  EXPECT_EQ(form->ClientHeight, 600);
  input::ResizeWindow(*form, 100, 600);
  EXPECT_EQ(form->Width, 800);
  EXPECT_EQ(vistos, "1000x600;resized;100x600;");
}

TEST_F(ModalTest, ACloseRefusedByTheCloseHandlerKeepsTheRunGoing) {
  auto* motivo = Create<TF_Motivo>(&app);
  ScriptedUser user(app);
  user.ExpectForm("F_Motivo",
                  [&](FormUser& f) {
                    f.Click("B_Ok");
                    EXPECT_TRUE(f.Form().Visible());
                    EXPECT_FALSE(f.Form().ModalRunEnded());
                    motivo->veto = true;
                    f.CloseWindow();
                    EXPECT_FALSE(f.Form().ModalRunEnded());
                    motivo->veto = false;
                    f.Type("Memo1", "cliente pediu");
                    f.Click("B_Ok");
                  })
      .ExpectBox(BoxMatch{.text = "Informe um Motivo!", .kind = mtWarning}, mrOk);
  EXPECT_EQ(motivo->ShowModal(), mrCancel) << "Close on a modal form gives the cancel result";
  EXPECT_TRUE(motivo->ok);
}

TEST_F(ModalTest, CreationHandlerFailuresGoToTheHandlerAndCreationGoesOn) {
  ExceptionLog errors;
  errors.Install(app);
  struct TF_Broken : TForm {
    explicit TF_Broken(TComponent* owner) : TForm(owner) {
      Edit1 = Create<TEdit>(this, "Edit1", this);
      OnCreate = [](TObject*) { throw rtl::EDatabaseError("ORA-00942: table or view does not exist"); };
      OnShow = [](TObject*) { throw rtl::Exception("falha no show"); };
    }
    TEdit* Edit1;
  };
  TF_Broken* form = nullptr;
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(errors.messages, std::vector<std::string>{"ORA-00942: table or view does not exist"});
  form->Show();
  EXPECT_TRUE(form->Visible()) << "a failing show handler does not keep the form hidden";
  EXPECT_TRUE(form->Edit1->Focused());
  EXPECT_EQ(errors.messages.size(), 2u);

  // A failure of the constructor itself propagates and leaves nothing behind.
  struct TF_Unbuildable : TForm {
    explicit TF_Unbuildable(TComponent* owner) : TForm(owner) {
      Create<TEdit>(this, "Edit1", this);
      throw rtl::Exception("sem descrição");
    }
  };
  int before = app.ComponentCount();
  EXPECT_THROW(Create<TF_Unbuildable>(&app), rtl::Exception);
  EXPECT_EQ(app.ComponentCount(), before);

  // Data modules alike.
  struct TDataModule_Broken : TDataModule {
    explicit TDataModule_Broken(TComponent* owner) : TDataModule(owner) {
      OnCreate = [](TObject*) { throw rtl::EReadError("traducaodevexpress.ini: bad section"); };
    }
  };
  EXPECT_NE(Create<TDataModule_Broken>(&app), nullptr);
  EXPECT_EQ(errors.messages.back(), "traducaodevexpress.ini: bad section");
}

TEST_F(ModalTest, TheShowHandlerIsAValueThatCanBeTakenAndRunAgain) {
  auto* form = Create<TF_Sample>(&app);
  std::vector<TObject*> senders;
  form->OnShow = [&](TObject* sender) { senders.push_back(sender); };
  TNotifyEvent saved = form->OnShow;
  form->OnShow = nullptr;
  form->Show();
  form->Hide();
  EXPECT_TRUE(senders.empty());
  form->OnShow = saved;
  form->Show();
  form->OnShow(form->B_Sair);  // run again by code, with a button as sender
  EXPECT_EQ(senders, (std::vector<TObject*>{form, form->B_Sair}));
}

TEST_F(ModalTest, ShowFailuresCanReachTheCaller) {
  std::vector<std::string> handled;
  app.OnException = [&](TObject*, const std::exception& e) { handled.push_back(e.what()); };
  auto* form = Create<TF_Sample>(&app);
  form->OnShow = [](TObject*) { throw rtl::EDatabaseError("ORA-00942: table or view does not exist"); };
  form->Show();
  EXPECT_EQ(handled.size(), 1u) << "by default the show handler's failure is handled";
  EXPECT_TRUE(form->Visible());
  form->Hide();
  form->RaiseShowFailures = true;
  EXPECT_THROW(form->Show(), rtl::EDatabaseError);
  EXPECT_FALSE(form->Visible());
  ScriptedUser user(app);
  EXPECT_THROW(form->ShowModal(), rtl::EDatabaseError);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Modal());
  EXPECT_TRUE(app.ModalForms().empty());
  EXPECT_EQ(handled.size(), 1u);
}

TEST_F(ModalTest, ReleaseFreesTheFormOnceTheActionIsDone) {
  auto* form = Create<TF_Sample>(&app);
  form->Show();
  bool existed_after_release = false;
  form->B_Sair->OnClick = [&](TObject*) {
    form->Release();
    existed_after_release = app.FindComponent("F_Sample") != nullptr;
  };
  std::string destroyed_with;
  form->OnDestroy = [&](TObject*) { destroyed_with = form->Edit1->Text(); };
  form->Edit1->SetText("ainda aqui");
  input::Click(*form->B_Sair);
  EXPECT_TRUE(existed_after_release);
  EXPECT_EQ(app.FindComponent("F_Sample"), nullptr);
  EXPECT_EQ(destroyed_with, "ainda aqui") << "the destroy handler runs while the components exist";

  // Work posted outside any user action waits for ProcessMessages.
  int ran = 0;
  app.Post([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  app.ProcessMessages();
  EXPECT_EQ(ran, 1);
}

TEST_F(ModalTest, TimersFireOnTheApplicationsClock) {
  rtl::FakeClock clock(45000.0);
  app.SetClock(clock);
  ExceptionLog errors;
  errors.Install(app);
  auto* form = Create<TF_Sample>(&app);
  auto* timer = Create<TTimer>(form, "Timer1");
  timer->SetInterval(45000);
  int fired = 0;
  timer->SetOnTimer([&](TObject*) {
    ++fired;
    if (fired == 2) throw rtl::Exception("refresh failed");
  });
  ScriptedUser user(app);
  user.Wait(clock, 44999);
  EXPECT_EQ(fired, 0);
  user.Wait(clock, 1);
  EXPECT_EQ(fired, 1);
  user.Wait(clock, 200000);
  EXPECT_EQ(fired, 2) << "once per round however long it waited";
  EXPECT_EQ(errors.messages, std::vector<std::string>{"refresh failed"});
  timer->SetEnabled(false);
  user.Wait(clock, 100000);
  EXPECT_EQ(fired, 2);
}

TEST_F(ModalTest, FileAndPrintDialogsAreAnsweredByTheScript) {
  auto* form = Create<TF_Sample>(&app);
  auto* save = Create<TSaveDialog>(form, "SaveDialog1");
  save->DefaultExt = "xls";
  auto* print = Create<TPrintDialog>(form, "PrintDialog1");
  ScriptedUser user(app);
  user.ExpectFileDialog("/tmp/pedidos").ExpectFileDialog(std::nullopt).ExpectPrintDialog(true);
  EXPECT_TRUE(save->Execute());
  EXPECT_EQ(save->FileName, "/tmp/pedidos.xls");
  EXPECT_FALSE(save->Execute());
  EXPECT_TRUE(print->Execute());
}

TEST_F(ModalTest, WithoutFrontEndAModalRunFailsAtOnce) {
  auto* form = Create<TF_Sample>(&app);
  try {
    form->ShowModal();
    FAIL() << "no failure";
  } catch (const FrontEndError& e) {
    EXPECT_NE(std::string(e.what()).find("F_Sample: TF_Sample \"Amostra\" [modal]"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(app.ModalForms().empty());
  EXPECT_THROW(MessageDlg("Sem usuário", mtInformation, {mbOK}), FrontEndError);
}

// The scripted user's own failures, collected by a sink instead of failing this test.
class ScriptFailureTest : public ModalTest {
 protected:
  std::vector<std::string> failures;
  ScriptedUser::FailureSink sink() {
    return [this](const std::string& m) { failures.push_back(m); };
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};

TEST_F(ScriptFailureTest, AnUnexpectedFormFailsWithItsRendering) {
  auto* form = Create<TF_Sample>(&app);
  {
    ScriptedUser user(app, sink());
    EXPECT_THROW(form->ShowModal(), testing::ScriptFailure);
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(Has(failures[0], "Unexpected form F_Sample")) << failures[0];
  EXPECT_TRUE(Has(failures[0], "  Edit1: TEdit = \"\"")) << failures[0];
}

TEST_F(ScriptFailureTest, ARunTheStepDoesNotEndFails) {
  auto* form = Create<TF_Sample>(&app);
  {
    ScriptedUser user(app, sink());
    user.ExpectForm("F_Sample", [](FormUser& f) { f.Type("Edit1", "x"); });
    EXPECT_THROW(form->ShowModal(), testing::ScriptFailure);
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(Has(failures[0], "did not end the modal run of F_Sample")) << failures[0];
  EXPECT_TRUE(Has(failures[0], "Edit1: TEdit = \"x\" [focused]")) << failures[0];
}

TEST_F(ScriptFailureTest, TheWrongBoxOrAnswerFails) {
  {
    ScriptedUser user(app, sink());
    user.ExpectBox("Deseja excluir registro?", mrYes);
    EXPECT_THROW(MessageDlg("Dados alterados. Deseja gravar o registro?", mtConfirmation, mbYesNoCancel),
                 testing::ScriptFailure);
  }
  {
    ScriptedUser user(app, sink());
    user.ExpectBox("Atenção", mrYes);
    EXPECT_THROW(app.MessageBox("Atenção", "", MB_OK), testing::ScriptFailure);
  }
  {
    ScriptedUser user(app, sink());
    user.ExpectBox("Sair?", testing::kEscape);
    EXPECT_THROW(app.MessageBox("Sair?", "", MB_YESNO), testing::ScriptFailure);
  }
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_TRUE(Has(failures[0], "but the message box [Confirmation]")) << failures[0];
  EXPECT_TRUE(Has(failures[1], "The answer Yes is not a button")) << failures[1];
  EXPECT_TRUE(Has(failures[2], "cannot be dismissed with Esc")) << failures[2];
}

TEST_F(ScriptFailureTest, AnImpossibleActionAndAnUnmetExpectationFail) {
  auto* form = Create<TF_Sample>(&app);
  form->CheckBox1->SetEnabled(false);
  {
    ScriptedUser user(app, sink());
    user.ExpectForm("F_Sample", [](FormUser& f) {
      f.Click("CheckBox1");
      f.Press(VK_ESCAPE);
    });
    EXPECT_THROW(form->ShowModal(), testing::ScriptFailure);
  }
  {
    ScriptedUser user(app, sink());
    user.ExpectBox("Nunca", mrOk);
  }
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_TRUE(Has(failures[0], "cannot click CheckBox1 (TCheckBox) on F_Sample: it is disabled"))
      << failures[0];
  EXPECT_TRUE(Has(failures[1], "Expected the message box \"Nunca\", but it never appeared")) << failures[1];
}

TEST_F(ScriptFailureTest, TheFailureIsNotCaughtByTheApplicationsHandler) {
  ExceptionLog errors;
  errors.Install(app);
  auto* record = Create<TF_Record>(&app);
  {
    ScriptedUser user(app, sink());
    user.ExpectForm("F_Record", [](FormUser& f) { f.Click("B_Pesquisa"); });
    EXPECT_THROW(record->ShowModal(), testing::ScriptFailure);
  }
  EXPECT_TRUE(errors.messages.empty());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(Has(failures[0], "Unexpected form F_Search")) << failures[0];
  EXPECT_TRUE(app.ModalForms().empty());
}

}  // namespace
}  // namespace orv::ui::test
