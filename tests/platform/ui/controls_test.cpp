// The controls' own behaviour under the user's hands: typing into edits, combo boxes, check
// boxes and radio buttons, page controls, buttons.

#include <gtest/gtest.h>

#include "platform/rtl/datetime.h"
#include "platform/ui/edits.h"
#include "platform/ui/utf8.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/input.h"
#include "platform/ui/render.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/platform/ui/sample_forms.h"

namespace orv::ui::test {
namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    errors.Install(app);
    form = Create<TForm>(&app, "F_Controls");
  }
  // Shows the form with the focus on control.
  void ShowOn(TWinControl& control) {
    form->Show();
    input::Focus(control);
  }
  TApplication app;
  ExceptionLog errors;
  TForm* form = nullptr;
};

TEST_F(ControlsTest, TypingFollowsCharCaseMaxLengthAndReadOnly) {
  auto* usuario = Create<TEdit>(form, "Usuario", form);
  usuario->CharCase = ecUpperCase;
  usuario->MaxLength = 6;
  int changes = 0;
  usuario->OnChange = [&](TObject*) { ++changes; };
  ShowOn(*usuario);
  input::TypeText(*form, "joão silva");
  EXPECT_EQ(usuario->Text(), "JOÃO S");
  EXPECT_EQ(changes, 6);
  EXPECT_TRUE(usuario->Modified);

  input::PressKey(*form, VK_BACK);
  input::PressKey(*form, VK_HOME);
  input::PressKey(*form, VK_DELETE);
  EXPECT_EQ(usuario->Text(), "OÃO ");

  usuario->ReadOnly = true;
  input::TypeText(*form, "x");
  EXPECT_EQ(usuario->Text(), "OÃO ");
  usuario->SetText("joão");  // code is not held by ReadOnly, CharCase or MaxLength
  EXPECT_EQ(usuario->Text(), "joão");
  EXPECT_FALSE(usuario->Modified);
  usuario->SetText("joão");
  EXPECT_EQ(changes, 9) << "setting the same text again runs no handler";
}

TEST_F(ControlsTest, ClipboardKeysAndPasswordEdits) {
  auto* edit = Create<TEdit>(form, "Edit1", form);
  auto* senha = Create<TEdit>(form, "Senha", form);
  senha->PasswordChar = U'*';
  edit->SetText("abc");
  ShowOn(*edit);  // entering selects the whole text
  input::PressKey(*form, 'C', {ssCtrl});
  EXPECT_EQ(app.Clipboard().AsText, "abc");
  input::Focus(*senha);
  input::PressKey(*form, 'V', {ssCtrl});
  input::PressKey(*form, 'V', {ssCtrl});
  EXPECT_EQ(senha->Text(), "abcabc");
  EXPECT_EQ(senha->DisplayText(), "******");
  senha->SelectAll();
  input::PressKey(*form, 'X', {ssCtrl});
  EXPECT_EQ(senha->Text(), "abcabc") << "a password cannot be cut or copied";
}

TEST_F(ControlsTest, MemoLinesAndTextStayInStep) {
  auto* memo = Create<TMemo>(form, "Memo1", form);
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  memo->Lines.Add("primeira");
  memo->Lines.Add("segunda");
  EXPECT_EQ(memo->Text(), "primeira\r\nsegunda");
  EXPECT_EQ(changes, 2);
  memo->SetText("a\r\nb\r\n");
  EXPECT_EQ(memo->Lines.Count(), 2) << "a final line break adds no line";
  memo->Clear();
  EXPECT_EQ(memo->Lines.Count(), 0);
}

// Typing keeps a memo's lines as splitting its text would give them, wherever the caret is,
// whatever the edit does to the line breaks (the memo updates only the line an edit touched).
std::string Visivel(const std::string& t) {
  std::string r;
  for (char c : t) r += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<LF>") : std::string(1, c);
  return r;
}

TEST_F(ControlsTest, MemoLinesFollowEveryKindOfEdit) {
  auto* memo = Create<TMemo>(form, "Memo1", form);
  ShowOn(*memo);
  auto confere = [&](const char* passo) {
    rtl::TStringList esperadas;
    esperadas.SetText(memo->Text());
    EXPECT_EQ(memo->Lines.Lines(), esperadas.Lines()) << passo << ": \"" << Visivel(memo->Text()) << "\"";
  };
  input::TypeText(*form, "ab");
  confere("typed into an empty memo");
  input::TypeText(*form, "c\rde");
  confere("a line break typed");
  input::PressKey(*form, VK_HOME);
  input::TypeText(*form, "X");
  confere("typed at the start of the last line");
  memo->SetSelStart(1);
  input::TypeText(*form, "Y");
  confere("typed on the first line after editing the last");
  input::PressKey(*form, VK_END);
  memo->SetSelStart(utf8::Length(memo->Text()));
  input::TypeText(*form, "\r");
  confere("a final line break");
  input::TypeText(*form, "z");
  confere("typed after the final line break");
  input::PressKey(*form, VK_BACK);
  confere("the last line's only character deleted");
  input::PressKey(*form, VK_BACK);
  confere("the final line break deleted");
  memo->SetSelStart(2);
  memo->SetSelLength(4);
  input::TypeText(*form, "é");
  confere("a selection over a line break typed over");
  memo->Lines.Add("acrescentada");
  memo->SetSelStart(utf8::Length(memo->Text()));
  input::TypeText(*form, "!");
  confere("typed after code added a line");
  memo->SetSelStart(3);
  app.Clipboard().AsText = "um\r\ndois\r\n";
  input::PressKey(*form, 'V', {ssCtrl});
  confere("lines pasted inside a line");
  // Edits anywhere: typing, breaks (also between a CR and its LF), selections over breaks,
  // backspace at the start of a line.
  const char* const textos[] = {"a", "é", "\r", "\n", "\r\n", "xy\r\nz", ""};
  unsigned semente = 12345;
  auto sorteio = [&](int n) {
    semente = semente * 1103515245u + 12345u;
    return static_cast<int>((semente >> 16) % static_cast<unsigned>(n));
  };
  for (int passo = 0; passo < 1000 && !HasFailure(); ++passo) {
    const std::string antes = memo->Text();
    const int tamanho = utf8::Length(memo->Text());
    memo->SetSelStart(sorteio(tamanho + 1));
    memo->SetSelLength(sorteio(3) == 0 ? sorteio(4) : 0);
    if (sorteio(4) == 0) {
      input::PressKey(*form, VK_BACK);
    } else {
      app.Clipboard().AsText = textos[sorteio(7)];
      input::PressKey(*form, 'V', {ssCtrl});
    }
    confere(("edit " + std::to_string(passo) + " of \"" + Visivel(antes) + "\" at " +
             std::to_string(memo->SelStart()))
                .c_str());
  }
}

TEST_F(ControlsTest, TypingALargeTextFinishes) {
  auto* edit = Create<TEdit>(form, "Edit1", form);
  auto* memo = Create<TMemo>(form, "Memo1", form);
  ShowOn(*edit);
  std::string grande;
  for (int i = 0; i < 60000; ++i) grande += "abcdé ";
  input::TypeText(*form, grande);  // 60,000 words, 420 KB
  EXPECT_EQ(edit->Text(), grande);
  input::Focus(*memo);
  std::string linhas;
  for (int i = 0; i < 4000; ++i) linhas += "linha de observação " + std::to_string(i) + "\r";
  input::TypeText(*form, linhas);
  input::TypeText(*form, grande);  // and one line of 420 KB
  EXPECT_EQ(memo->Lines.Count(), 4001);
  EXPECT_EQ(memo->Lines[3999], "linha de observação 3999");
  EXPECT_EQ(memo->Lines[4000], grande);
}

TEST_F(ControlsTest, ComboBoxChoicesRunTheirHandlersInOrder) {
  auto* combo = Create<TComboBox>(form, "ComboPeriodo", form);
  combo->Style = csDropDownList;
  for (const char* item : {"Hoje", "Ontem", "Esta Semana"}) combo->Items.Add(item);
  std::vector<std::string> log;
  combo->OnDropDown = [&](TObject*) { log.push_back("drop down"); };
  combo->OnClick = [&](TObject*) { log.push_back("click"); };
  combo->OnChange = [&](TObject*) { log.push_back("change " + combo->Text()); };
  combo->OnCloseUp = [&](TObject*) { log.push_back("close up " + std::to_string(combo->ItemIndex())); };
  combo->SetItemIndex(0);
  EXPECT_TRUE(log.empty()) << "code choosing an item runs no handler";
  form->Show();
  input::SelectItem(*combo, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"drop down", "click", "change Ontem", "close up 1"}));
  log.clear();
  input::TypeText(*form, "e");
  EXPECT_EQ(combo->Text(), "Esta Semana") << "a letter chooses the next item starting with it";
  combo->Items.Delete(2);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
}

TEST_F(ControlsTest, CheckBoxesAndRadioButtons) {
  auto* box = Create<TCheckBox>(form, "cbPendentes", form);
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1) << "a change of state by code runs OnClick as a click does";
  box->SetChecked(true);
  EXPECT_EQ(clicks, 1);
  // The way code changes it without running the handler: take the handler away meanwhile.
  TNotifyEvent saved = box->OnClick;
  box->OnClick = nullptr;
  box->SetChecked(false);
  box->OnClick = saved;
  EXPECT_EQ(clicks, 1);

  auto* group = Create<TGroupBox>(form, "Group", form);
  auto* a = Create<TRadioButton>(form, "RadioMaiuscula", group);
  auto* b = Create<TRadioButton>(form, "RadioMinuscula", group);
  a->SetChecked(true);
  ShowOn(*box);
  input::PressKey(*form, VK_SPACE);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 2);
  input::Click(*b);
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->TabStop);
  EXPECT_FALSE(a->TabStop);
}

TEST_F(ControlsTest, ToggleSwitchTurnsOverUnderTheUsersHandsOnly) {
  auto* liga = Create<TToggleSwitch>(form, "B_LigaTimer", form);
  std::vector<bool> clicks;
  liga->OnClick = [&](TObject*) { clicks.push_back(liga->On()); };
  liga->SetOn(true);
  EXPECT_TRUE(clicks.empty());
  ShowOn(*liga);
  input::Click(*liga);
  input::PressKey(*form, VK_SPACE);
  EXPECT_EQ(clicks, (std::vector<bool>{false, true}));
  EXPECT_NE(RenderText(*form).find("B_LigaTimer: TToggleSwitch [focused, On]"), std::string::npos);
}

TEST_F(ControlsTest, RadioGroupsHoldOneChoice) {
  auto* group = Create<TRadioGroup>(form, "RadioGroup1", form);
  for (const char* item : {"Físico", "Cota"}) group->Items.Add(item);
  std::vector<int> clicks;
  group->OnClick = [&](TObject*) { clicks.push_back(group->ItemIndex()); };
  ShowOn(*group);
  input::SelectItem(*group, 1);
  input::PressKey(*form, VK_UP);
  input::PressKey(*form, VK_UP);
  EXPECT_EQ(clicks, (std::vector<int>{1, 0}));
  EXPECT_THROW(input::SelectItem(*group, 2), FrontEndError);
  group->Items.Clear();
  EXPECT_EQ(group->ItemIndex(), -1);
}

TEST_F(ControlsTest, PageControlsShowOneSheetAndMayRefuseTheChange) {
  auto* edit = Create<TEdit>(form, "Edit1", form);
  auto* pages = Create<TPageControl>(form, "PageControl1", form);
  auto* produtos = Create<TTabSheet>(form, "Tab_Produto", pages);
  auto* entrega = Create<TTabSheet>(form, "Tab_LocalEntrega", pages);
  auto* ordem = Create<TEdit>(form, "ORDEM", entrega);
  EXPECT_EQ(pages->ActivePage(), produtos);
  EXPECT_FALSE(ordem->CanFocus()) << "controls of a hidden sheet cannot take the focus";
  bool allow = false;
  int exits = 0;
  edit->OnExit = [&](TObject*) { ++exits; };
  pages->OnChanging = [&](TObject*, bool& allow_change) { allow_change = allow; };
  int changes = 0;
  pages->OnChange = [&](TObject*) { ++changes; };
  ShowOn(*edit);
  input::SelectTab(*pages, *entrega);
  EXPECT_EQ(exits, 1) << "clicking the tab takes the focus to the page control";
  EXPECT_EQ(pages->ActivePage(), produtos);
  allow = true;
  input::SelectTab(*pages, *entrega);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(ordem->CanFocus());
}

TEST_F(ControlsTest, ButtonsSetTheModalResultAndEnterClicksTheDefaultOne) {
  auto* edit = Create<TEdit>(form, "Edit1", form);
  auto* ok = Create<TButton>(form, "B_OK", form);
  ok->ModalResult = mrOk;
  ok->Default = true;
  auto* memo = Create<TMemo>(form, "Memo1", form);
  testing::ScriptedUser user(app);
  user.ExpectForm("F_Controls", [&](testing::FormUser& f) {
    f.Focus("Memo1").Press(VK_RETURN);
    EXPECT_EQ(memo->Text(), "\r\n") << "a memo takes Enter itself";
    f.Focus("Edit1").Press(VK_RETURN);
  });
  EXPECT_EQ(form->ShowModal(), mrOk);
  (void)edit;
}

TEST_F(ControlsTest, DateEditsReadAndWriteTheShortDateFormat) {
  auto* data = Create<TDateEdit>(form, "Data", form);
  data->SetDate(rtl::EncodeDate(2024, 2, 1));
  EXPECT_EQ(data->Text(), "01/02/2024");
  ShowOn(*data);
  input::TypeText(*form, "15/03/2024");
  EXPECT_EQ(data->Date(), rtl::EncodeDate(2024, 3, 15));
  data->SetDate(0);
  EXPECT_EQ(data->Text(), "");
  EXPECT_EQ(data->Date(), 0);
  data->SetText("31/02/2024");
  EXPECT_THROW(data->Date(), rtl::EConvertError);
}

TEST_F(ControlsTest, SpeedButtonsOfAGroupStayDownOneAtATime) {
  auto* bar = Create<TToolBar>(form, "ToolBar1", form);
  auto* fisico = Create<TSpeedButton>(form, "B_Fisico", bar);
  auto* cota = Create<TSpeedButton>(form, "B_Cota", bar);
  fisico->GroupIndex = cota->GroupIndex = 1;
  fisico->SetDown(true);
  form->Show();
  input::Click(*cota);
  EXPECT_TRUE(cota->Down());
  EXPECT_FALSE(fisico->Down());
  input::Click(*cota);
  EXPECT_TRUE(cota->Down()) << "without AllowAllUp one stays down";
}

}  // namespace
}  // namespace orv::ui::test
