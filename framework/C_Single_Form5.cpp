#include "framework/C_Single_Form5.h"

#include "platform/ui/application.h"

namespace orv::framework {

using namespace orv::ui;

TSpeedButton* BotaoBarra(TComponent* owner, const char* name, TWinControl* bar, const char* caption,
                         const char* hint) {
  auto* b = Create<TSpeedButton>(owner, name, bar);
  b->Caption = caption;
  b->Hint = hint;
  b->ShowHint = true;
  b->Flat = true;
  b->Layout = blGlyphTop;
  b->Width = 70;
  b->Height = 26;
  b->Font.Color = clNavy;
  b->Font.Style = {fsBold};
  return b;
}

TMenuItem* ItemMenu(TComponent* owner, TMenu* menu, const char* name, const char* caption, const char* shortcut) {
  auto* item = Create<TMenuItem>(owner, name);
  item->Caption = caption;
  item->ShortCut = TextToShortCut(shortcut);
  menu->Items()->Add(item);
  return item;
}

TF_Single_Form5::TF_Single_Form5(TComponent* owner) : TF_Global_Form5(owner) {
  BorderStyle = bsSizeable;
  BorderIcons = {biSystemMenu, biMinimize};
  KeyPreview = true;
  B_Sair = BotaoBarra(this, "B_Sair", ToolBar1, "&Sair", "Fechar a tela");
  PopupMenu3 = Create<TPopupMenu>(this, "PopupMenu3");
  Sair1 = ItemMenu(this, PopupMenu3, "Sair1", "&Sair", "Esc");
  SetPopupMenu(PopupMenu3);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  Sair1->OnClick = [this](TObject* s) { Sair1Click(s); };
}

void TF_Single_Form5::FormCreate(TObject*) { Application().ProcessMessages(); }
void TF_Single_Form5::FormKeyPress(TObject*, char32_t& Key) { RegraEnter(*this, Key, true); }
void TF_Single_Form5::B_SairClick(TObject*) { Close(); }
void TF_Single_Form5::Sair1Click(TObject*) { B_Sair->Click(); }

}  // namespace orv::framework
