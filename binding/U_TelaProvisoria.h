#pragma once
// A stand-in for a screen not built yet: a caption, a line saying so, and "Sair". It lets the
// exports' road (clock check, modal and modeless shows, freeing) run end to end.

#include <string>

#include "platform/ui/form.h"
#include "platform/ui/stdctrls.h"

namespace orv::binding {

class TF_TelaProvisoria : public ui::TForm {
 public:
  TF_TelaProvisoria(ui::TComponent* owner, const std::string& name, const std::string& caption);
  ui::TLabel* L_Aviso;
  ui::TButton* B_Sair;
};

}  // namespace orv::binding
