// Focus, exit handlers and the order in which keys reach menus, the form and its controls.

#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "platform/ui/testing/scripted_user.h"
#include "tests/platform/ui/sample_forms.h"

namespace orv::ui::test {
namespace {

class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    errors.Install(app);
    form = Create<TF_Sample>(&app);
    form->Show();
  }
  TApplication app;
  ExceptionLog errors;
  TF_Sample* form = nullptr;
};

TEST_F(FocusTest, ShowingFocusesTheFirstControlInTabOrder) {
  EXPECT_EQ(form->ActiveControl(), form->Edit1);
  EXPECT_TRUE(form->Edit1->Focused());
}

// The Enter rule of the single form: an edit moves on, a memo breaks the line, a grid moves
// to the next column and wraps to the first one of the same row.
TEST_F(FocusTest, EnterInAnEditMovesToTheNextControl) {
  input::TypeText(*form, "abc\r");
  EXPECT_EQ(form->Edit1->Text(), "abc");
  EXPECT_EQ(form->ActiveControl(), form->Edit2);
  EXPECT_EQ(form->modifica_clicks, 0) << "a popup menu attached to nothing never acts";
}

TEST_F(FocusTest, EnterInAMemoBreaksTheLine) {
  input::Focus(*form->Memo1);
  input::TypeText(*form, "um\rdois");
  EXPECT_EQ(form->Memo1->Text(), "um\r\ndois");
  ASSERT_EQ(form->Memo1->Lines.Count(), 2);
  EXPECT_EQ(form->Memo1->Lines[1], "dois");
  EXPECT_EQ(form->ActiveControl(), form->Memo1);
}

TEST_F(FocusTest, EnterInAGridMovesToTheNextColumnAndWrapsOnTheSameRow) {
  input::SelectCell(*form->Grid1, 2, 2);
  input::PressKey(*form, VK_RETURN);
  EXPECT_EQ(form->Grid1->Col(), 3);
  input::PressKey(*form, VK_RETURN);
  EXPECT_EQ(form->Grid1->Col(), 1);
  EXPECT_EQ(form->Grid1->Row(), 2);
  EXPECT_EQ(form->ActiveControl(), form->Grid1);
}

TEST_F(FocusTest, TabFollowsTabOrderAndWraps) {
  form->Edit2->SetTabOrder(0);
  input::Focus(*form->Edit2);
  input::PressKey(*form, VK_TAB);
  EXPECT_EQ(form->ActiveControl(), form->Edit1);
  input::Focus(*form->CheckBox1);
  input::PressKey(*form, VK_TAB);
  EXPECT_EQ(form->ActiveControl(), form->Edit2) << "from the last control back to the first";
  input::PressKey(*form, VK_TAB, {ssShift});
  EXPECT_EQ(form->ActiveControl(), form->CheckBox1);
}

TEST_F(FocusTest, EscClosesTheFormThroughThePopupMenuShortCut) {
  form->Hide();
  testing::ScriptedUser user(app);
  user.ExpectForm("F_Sample", [](testing::FormUser& f) { f.Press(VK_ESCAPE); });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_FALSE(form->Visible());
}

TEST_F(FocusTest, TheFocusedControlsPopupMenuComesBeforeTheForms) {
  auto* menu = Create<TPopupMenu>(form, "PopupEdit");
  auto* item = Create<TMenuItem>(form, "Limpar1");
  item->ShortCut = ShortCut(VK_ESCAPE, {});
  int clicks = 0;
  item->OnClick = [&](TObject*) { ++clicks; };
  menu->Items()->Add(item);
  form->Edit1->SetPopupMenu(menu);

  input::PressKey(*form, VK_ESCAPE);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(form->Visible());

  // A disabled item still takes its key: nothing happens at all.
  item->Enabled = false;
  int key_downs = 0;
  form->Edit1->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++key_downs; };
  input::PressKey(*form, VK_ESCAPE);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(key_downs, 0);
  EXPECT_TRUE(form->Visible());
}

// The order of a key's way: short cuts, then key down (form first with key preview), then
// the character (form first), then the control's own handling; swallowing at each stage.
TEST_F(FocusTest, KeyPreviewLetsTheFormSeeAndSwallowKeysFirst) {
  std::vector<std::string> log;
  bool form_swallows_down = false;
  bool form_swallows_char = false;
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    log.push_back("form down");
    if (form_swallows_down) key = 0;
  };
  form->Edit1->OnKeyDown = [&](TObject*, Word&, TShiftState) { log.push_back("edit down"); };
  form->OnKeyPress = [&](TObject*, char32_t& key) {
    log.push_back("form press");
    if (form_swallows_char) key = 0;
  };
  form->Edit1->OnKeyPress = [&](TObject*, char32_t&) { log.push_back("edit press"); };

  input::TypeText(*form, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"form down", "edit down", "form press", "edit press"}));
  EXPECT_EQ(form->Edit1->Text(), "a");

  log.clear();
  form_swallows_down = true;
  input::TypeText(*form, "b");
  EXPECT_EQ(log, (std::vector<std::string>{"form down", "form press", "edit press"}))
      << "a swallowed key down still brings its character";
  EXPECT_EQ(form->Edit1->Text(), "ab");

  log.clear();
  form_swallows_down = false;
  form_swallows_char = true;
  input::TypeText(*form, "c");
  EXPECT_EQ(log, (std::vector<std::string>{"form down", "edit down", "form press"}));
  EXPECT_EQ(form->Edit1->Text(), "ab");
}

TEST_F(FocusTest, AnExitHandlerThatRaisesGoesToTheHandlerAndTheFocusStays) {
  form->Edit1->OnExit = [](TObject*) { throw rtl::Exception("Código inválido"); };
  input::TypeText(*form, "9");
  input::PressKey(*form, VK_TAB);
  EXPECT_EQ(errors.messages, std::vector<std::string>{"Código inválido"});
  EXPECT_EQ(form->ActiveControl(), form->Edit1);

  // The silent abort shows nothing; a click on a control that takes the focus does not
  // happen when the focus does not arrive.
  form->Edit1->OnExit = [](TObject*) { rtl::Abort(); };
  input::Click(*form->CheckBox1);
  EXPECT_EQ(errors.messages.size(), 1u);
  EXPECT_FALSE(form->CheckBox1->Checked());
  EXPECT_EQ(form->ActiveControl(), form->Edit1);
}

// A control that refuses to lose the focus (as the numeric edit out of range does).
class TRangeEdit : public TEdit {
 public:
  using TEdit::TEdit;
  bool in_range = false;

 protected:
  bool DoExit() override {
    if (!in_range) {
      Beep();
      SelectAll();
      return false;
    }
    return TEdit::DoExit();
  }
};

TEST_F(FocusTest, AControlCanRefuseToLoseTheFocus) {
  auto* edit = Create<TRangeEdit>(form, "NumEdit1", form);
  int exits = 0;
  edit->OnExit = [&](TObject*) { ++exits; };
  input::Focus(*edit);
  input::TypeText(*form, "150");
  input::PressKey(*form, VK_TAB);
  EXPECT_EQ(form->ActiveControl(), edit);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(app.BeepCount(), 1);
  EXPECT_EQ(edit->SelLength(), 3);

  edit->in_range = true;
  input::PressKey(*form, VK_TAB);
  EXPECT_EQ(exits, 1);
  EXPECT_NE(form->ActiveControl(), edit);
}

// What a data-aware edit does on leaving: its text goes into its field before the exit
// handler runs.
class TFieldEdit : public TEdit {
 public:
  using TEdit::TEdit;
  std::string field;

 protected:
  bool DoExit() override {
    field = Text();
    return TEdit::DoExit();
  }
};

TEST_F(FocusTest, ClearingTheActiveControlRunsTheExitOnceAndPostsTheEditsText) {
  auto* codigo = Create<TFieldEdit>(form, "DBEdit1", form);
  std::vector<std::string> exits;
  codigo->OnExit = [&](TObject*) { exits.push_back(codigo->field); };
  input::Focus(*codigo);
  input::TypeText(*form, "123");
  EXPECT_EQ(codigo->field, "");

  // A speed button takes no focus: only the handler's ActiveControl := none leaves the edit.
  input::Click(*form->B_Localiza);
  EXPECT_EQ(codigo->field, "123");
  EXPECT_EQ(exits, std::vector<std::string>{"123"});
  EXPECT_EQ(form->ActiveControl(), nullptr);

  input::Click(*form->B_Localiza);
  EXPECT_EQ(exits.size(), 1u);
}

TEST_F(FocusTest, HidingOrDisablingTheFocusedControlRunsItsExit) {
  int exits = 0;
  form->Edit1->OnExit = [&](TObject*) { ++exits; };
  form->Edit1->SetEnabled(false);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_FALSE(form->Edit1->CanFocus());
  EXPECT_THROW(form->Edit1->SetFocus(), EInvalidOperation);
  EXPECT_THROW(input::Click(*form->Edit1), FrontEndError) << "a user cannot click a disabled control";
}

TEST_F(FocusTest, AnExitHandlerThatMovesTheFocusWins) {
  form->Edit1->OnExit = [&](TObject*) { form->CheckBox1->SetFocus(); };
  int exits2 = 0;
  form->Edit2->OnEnter = [&](TObject*) { ++exits2; };
  input::PressKey(*form, VK_TAB);
  EXPECT_EQ(form->ActiveControl(), form->CheckBox1);
  EXPECT_EQ(exits2, 0) << "Edit2 was never entered";
}

TEST_F(FocusTest, AControlOfAHiddenFormCannotTakeTheFocus) {
  auto* other = Create<TF_Sample>(&app);
  EXPECT_EQ(other->Name(), "F_Sample_1") << "a second form of the class takes a free name";
  EXPECT_TRUE(other->Edit1->CanFocus()) << "CanFocus looks at the control and its containers only";
  EXPECT_THROW(other->Edit1->SetFocus(), EInvalidOperation);
  // Setting the active control of a hidden form takes effect when it shows.
  other->SetActiveControl(other->Edit2);
  other->Show();
  EXPECT_TRUE(other->Edit2->Focused());
}

}  // namespace
}  // namespace orv::ui::test
