#include "services/U_SEFAZ.h"

namespace orv::services {

TF_SEFAZ::TF_SEFAZ(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("F_SEFAZ");
  Caption = "Consulta Cadastro";
}

int TF_SEFAZ::ConsultaCNPJ(double, const std::string&, const std::string&) {
  XMLCadastro = {};
  return -1;
}

}  // namespace orv::services
