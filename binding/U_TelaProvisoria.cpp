#include "binding/U_TelaProvisoria.h"

namespace orv::binding {

TF_TelaProvisoria::TF_TelaProvisoria(ui::TComponent* owner, const std::string& name, const std::string& caption)
    : ui::TForm(owner) {
  SetName(name);
  Caption = caption;
  L_Aviso = rtl::Create<ui::TLabel>(this, "L_Aviso");
  L_Aviso->SetParent(this);
  L_Aviso->Caption = "Tela em construção.";
  B_Sair = rtl::Create<ui::TButton>(this, "B_Sair");
  B_Sair->SetParent(this);
  B_Sair->Caption = "Sair";
  B_Sair->Cancel = true;
  B_Sair->OnClick = [this](ui::TObject*) { Close(); };
}

}  // namespace orv::binding
