// The text rendering of a form.

#include "platform/ui/render.h"

#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "platform/ui/timer.h"
#include "tests/platform/ui/sample_forms.h"

namespace orv::ui::test {
namespace {

TEST(RenderTest, AFormWritesItselfAsText) {
  TApplication app;
  auto* form = Create<TF_Sample>(&app);
  form->Edit1->SetText("42");
  form->Edit2->ReadOnly = true;
  form->Edit2->Color = clMenu;
  form->Memo1->Lines.Add("linha 1");
  form->Memo1->Lines.Add("linha \"2\"");
  form->Grid1->SetColCount(3);
  form->Grid1->SetCells(1, 0, "Código");
  form->Grid1->SetCells(2, 0, "Nome");
  form->Grid1->SetCells(1, 1, "7");
  form->Grid1->SetCells(2, 1, "Ana");
  form->CheckBox1->SetChecked(true);
  form->CheckBox1->SetEnabled(false);
  form->B_Localiza->SetVisible(false);
  Create<TTimer>(form, "Timer1")->SetInterval(45000);
  form->Show();
  input::Focus(*form->Edit1);

  EXPECT_EQ(RenderText(*form),
            "F_Sample: TF_Sample \"Amostra\"\n"
            "  Panel_ToolBar: TPanel\n"
            "    B_Localiza: TSpeedButton \"&Localizar\" [hidden]\n"
            "    B_Sair: TSpeedButton \"&Sair\"\n"
            "  Edit1: TEdit = \"42\" [focused]\n"
            "  Edit2: TEdit = \"\" [read-only, clMenu]\n"
            "  Memo1: TMemo = \"linha 1\\nlinha \\\"2\\\"\"\n"
            "  Grid1: TStringGrid = \"col 1, row 1\"\n"
            "    |  | Código | Nome |\n"
            "    |  | [7] | Ana |\n"
            "    |  |  |  |\n"
            "  CheckBox1: TCheckBox \"Ativo\" [checked, disabled]\n"
            "  PopupMenu3: TPopupMenu\n"
            "    Sair1: TMenuItem \"&Sair\" [Esc]\n"
            "  PopupMenu2: TPopupMenu\n"
            "    Modifica1: TMenuItem \"&Modifica\" [Enter]\n"
            "  Timer1: TTimer = \"45000 ms\"\n");
}

TEST(RenderTest, MessageBoxesWriteKindCaptionTextAndButtons) {
  TApplication app;
  MessageBoxInfo box = MessageBoxFor("Fechar o pedido?", "Pedido", MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(RenderText(box), "[Confirmation] \"Pedido\": Fechar o pedido? {Yes, No, Cancel}");
}

}  // namespace
}  // namespace orv::ui::test
