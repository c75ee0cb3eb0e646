#include "services/U_ExpedicaoNovoConsultaClienteSefaz.h"

#include "platform/rtl/exceptions.h"

namespace orv::services {

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(ui::TComponent* owner)
    : TF_Single_Form5(owner) {
  SetName("F_ExpedicaoNovoConsultaClienteSefaz");
  Caption = "Consulta Cliente Sefaz";
  BorderStyle = ui::bsDialog;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(double romaneio) {
  romaneioConsulta = romaneio;
  throw rtl::Exception(kConsultaExpedicaoIndisponivel);
}

bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta() {
  throw rtl::Exception(kConsultaExpedicaoIndisponivel);
}

}  // namespace orv::services
