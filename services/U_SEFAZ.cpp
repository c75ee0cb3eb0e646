#include "services/U_SEFAZ.h"

namespace orv::services {

TF_SEFAZ::TF_SEFAZ(ui::TComponent* owner) : ui::TForm(owner) { Caption = "Consulta Cadastro"; }

}  // namespace orv::services
