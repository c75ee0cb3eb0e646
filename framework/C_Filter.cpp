#include "framework/C_Filter.h"

#include "framework/C_Single_Form5.h"

namespace orv::framework {

using namespace orv::ui;

TFilter::TFilter(TComponent* owner) : TForm(owner) {
  Caption = "Filter";
  BorderStyle = bsSingle;
  Position = poScreenCenter;
  KeyPreview = true;
  const TBandaBarra b = MontaBandaBarra(*this);
  Panel_ToolBar = b.Panel_ToolBar;
  Panel_TopToolBar = b.Panel_TopToolBar;
  Bevel_Panel = b.Bevel_Panel;
  ToolBar1 = b.ToolBar1;
  B_OK = BotaoBarra(this, "B_OK", ToolBar1, "&OK", "");
  B_Cancela = BotaoBarra(this, "B_Cancela", ToolBar1, "&Cancela", "");
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
}

void TFilter::B_OKClick(TObject*) { Close(); }
void TFilter::B_CancelaClick(TObject*) { Close(); }
void TFilter::FormKeyPress(TObject*, char32_t& Key) { RegraEnter(*this, Key, true); }

}  // namespace orv::framework
