// Components: ownership and freeing order, names, class names and kinds, links cleared when
// their target goes; parents and children of controls.

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::ui::test {
namespace {

// Logs its freeing.
class TProbe : public TComponent {
 public:
  using TComponent::TComponent;
  std::vector<std::string>* log = nullptr;
  ~TProbe() override {
    if (log != nullptr) log->push_back(Name());
  }
};

TEST(ComponentTest, TheOwnerFreesWhatItOwnsLastCreatedFirst) {
  std::vector<std::string> log;
  {
    auto root = CreateUnowned<TComponent>();
    for (const char* name : {"A", "B", "C"}) Create<TProbe>(root.get(), name)->log = &log;
    auto* b = static_cast<TProbe*>(root->FindComponent("b"));
    ASSERT_NE(b, nullptr) << "names are found without regard to case";
    Create<TProbe>(b, "B1")->log = &log;
    EXPECT_EQ(root->ComponentCount(), 3);
    EXPECT_EQ(root->Components(2)->Name(), "C");
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_THROW(root->Components(3), rtl::EListError);

    b->Free();
    EXPECT_EQ(log, (std::vector<std::string>{"B1", "B"}));
    EXPECT_EQ(root->ComponentCount(), 2);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"B1", "B", "C", "A"}));
}

TEST(ComponentTest, NamesAreIdentifiersUniqueInTheOwner) {
  TApplication app;
  auto* form = Create<TForm>(&app, "F_Teste");
  Create<TEdit>(form, "Edit1");
  EXPECT_THROW(Create<TEdit>(form, "EDIT1"), EComponentError);
  EXPECT_THROW(Create<TEdit>(form, "1Edit"), EComponentError);
  EXPECT_EQ(form->ComponentCount(), 1) << "a refused component is not kept";
  EXPECT_EQ(Create<TForm>(&app, "F_Teste")->Name(), "F_Teste_1") << "forms take the next free name";
}

TEST(ComponentTest, ClassNamesAreTheClassLibrarysAndKindTestsFollowDerivation) {
  TApplication app;
  auto* form = Create<TForm>(&app);
  TComponent* button = Create<TSpeedButton>(form);
  TComponent* item = Create<TMenuItem>(form);
  EXPECT_EQ(button->ClassName(), "TSpeedButton");
  EXPECT_EQ(item->ClassName(), "TMenuItem");
  EXPECT_EQ(form->ClassName(), "TForm");
  EXPECT_EQ(app.ClassName(), "TApplication");
  EXPECT_TRUE(button->Is<TControl>());
  EXPECT_TRUE(button->Is<TGraphicControl>());
  EXPECT_FALSE(button->Is<TWinControl>());
  EXPECT_FALSE(item->Is<TControl>());
}

TEST(ComponentTest, LinksAreClearedWhenTheirTargetIsFreed) {
  TApplication app;
  auto* form = Create<TForm>(&app);
  auto* edit = Create<TEdit>(form, "Edit1", form);
  auto* label = Create<TLabel>(form, "Label1", form);
  auto* menu = Create<TPopupMenu>(form, "PopupMenu1");
  auto* other_form = Create<TForm>(&app);
  auto* other_edit = Create<TEdit>(other_form, "Edit1", other_form);
  edit->SetPopupMenu(menu);
  label->SetFocusControl(other_edit);
  menu->Free();
  EXPECT_EQ(edit->PopupMenu(), nullptr);
  other_form->Free();
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST(ComponentTest, ParentsListTheirChildrenAndTabOrder) {
  TApplication app;
  auto* form = Create<TForm>(&app);
  auto* panel = Create<TPanel>(form, "Panel1", form);
  auto* edit1 = Create<TEdit>(form, "Edit1", panel);
  auto* label = Create<TLabel>(form, "Label1", panel);
  auto* edit2 = Create<TEdit>(form, "Edit2", panel);
  ASSERT_EQ(panel->ControlCount(), 3);
  EXPECT_EQ(panel->Controls(1), label);
  EXPECT_EQ(panel->TabList(), (std::vector<TWinControl*>{edit1, edit2}));
  EXPECT_EQ(edit2->TabOrder(), 1);
  EXPECT_EQ(GetParentForm(edit2), form);
  EXPECT_THROW(panel->SetParent(panel), EInvalidOperation);

  edit1->SetParent(form);
  EXPECT_EQ(panel->ControlCount(), 2);
  EXPECT_EQ(form->Controls(1), edit1);
  EXPECT_EQ(edit2->TabOrder(), 0);

  edit2->Free();
  EXPECT_EQ(panel->ControlCount(), 1);
}

TEST(ShortCutTest, TextsReadAndWriteBothWays) {
  struct Case {
    const char* text;
    TShortCut shortcut;
    const char* written;
  };
  const Case cases[] = {
      {"Ctrl+N", {'N', {ssCtrl}}, "Ctrl+N"},
      {"Alt+Enter", {VK_RETURN, {ssAlt}}, "Alt+Enter"},
      {"ctrl+del", {VK_DELETE, {ssCtrl}}, "Ctrl+Del"},
      {"Esc", {VK_ESCAPE, {}}, "Esc"},
      {"Ins", {VK_INSERT, {}}, "Ins"},
      {"F3", {VK_F3, {}}, "F3"},
      {"Alt+F4", {VK_F4, {ssAlt}}, "Alt+F4"},
      {"Shift+Ctrl+S", {'S', {ssShift, ssCtrl}}, "Shift+Ctrl+S"},
      {"", {}, ""},
      {"Ctrl+", {}, ""},
      {"Hyper+X", {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToShortCut(c.text), c.shortcut) << c.text;
    EXPECT_EQ(ShortCutToText(TextToShortCut(c.text)), c.written) << c.text;
  }
}

}  // namespace
}  // namespace orv::ui::test
