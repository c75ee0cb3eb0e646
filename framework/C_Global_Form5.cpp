#include "framework/C_Global_Form5.h"

#include "platform/data/query.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"

namespace orv::framework {

using namespace orv::ui;

TBandaBarra MontaBandaBarra(TForm& form) {
  TBandaBarra b{};
  b.Panel_ToolBar = Create<TPanel>(&form, "Panel_ToolBar", &form);
  b.Panel_ToolBar->Align = alTop;
  b.Panel_ToolBar->Height = 37;
  b.Panel_ToolBar->Color = clWhite;
  b.Panel_ToolBar->BevelOuter = bvNone;
  b.Panel_TopToolBar = Create<TPanel>(&form, "Panel_TopToolBar", b.Panel_ToolBar);
  b.Panel_TopToolBar->Align = alTop;
  b.Panel_TopToolBar->Height = 5;
  b.Panel_TopToolBar->Color = clWhite;
  b.Panel_TopToolBar->BevelOuter = bvNone;
  b.Bevel_Panel = Create<TBevel>(&form, "Bevel_Panel", b.Panel_ToolBar);
  b.Bevel_Panel->Align = alBottom;
  b.Bevel_Panel->Shape = bsBottomLine;
  b.ToolBar1 = Create<TToolBar>(&form, "ToolBar1", b.Panel_ToolBar);
  b.ToolBar1->Align = alClient;
  b.ToolBar1->ButtonWidth = 70;
  b.ToolBar1->ButtonHeight = 26;
  b.ToolBar1->Flat = true;
  b.ToolBar1->ShowCaptions = true;
  b.ToolBar1->Color = clWhite;
  return b;
}

TF_Global_Form5::TF_Global_Form5(TComponent* owner) : TForm(owner) {
  Caption = "<Inserir um Título>";
  BorderStyle = bsSingle;
  Position = poScreenCenter;
  const TBandaBarra b = MontaBandaBarra(*this);
  Panel_ToolBar = b.Panel_ToolBar;
  Panel_TopToolBar = b.Panel_TopToolBar;
  Bevel_Panel = b.Bevel_Panel;
  ToolBar1 = b.ToolBar1;
}

TDireitos LeDireitos(data::TDBSession* session) {
  data::TQuery q(session);
  q.DatabaseName = "Data_Base";
  q.SQL().Add(
      "SELECT NVL(torva.pkg_torva.get_NO_INSERT,0) NO_INSERT, NVL(torva.pkg_torva.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(torva.pkg_torva.get_NO_DELETE,0) NO_DELETE from DUAL");
  q.Open();
  auto withheld = [&q](const char* name) { return q.FieldByName(name).AsInteger() == 1; };
  return TDireitos{withheld("NO_INSERT"), withheld("NO_UPDATE"), withheld("NO_DELETE")};
}

bool EnterPertenceAoControle(const TWinControl* control, bool memo_takes_enter) {
  if (control == nullptr) return false;
  if (control->Is<TCustomGrid>()) return true;
  return memo_takes_enter && control->Is<TMemo>();
}

void RegraEnter(TForm& form, char32_t& Key, bool memo_takes_enter) {
  if (Key != U'\r') return;
  TWinControl* active = form.ActiveControl();
  if (EnterPertenceAoControle(active, memo_takes_enter)) {
    if (auto* grid = dynamic_cast<TCustomGrid*>(active)) {
      const int next = grid->Col() + 1;
      grid->SetCol(next < grid->ColCount() ? next : grid->FixedCols());
    }
    return;
  }
  Key = 0;
  form.SelectNext(active, true, true);
}

}  // namespace orv::framework
