#include "services/U_ExpedicaoNovoConsultaClienteSefaz.h"

#include "framework/U_DataModule_Library.h"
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
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(
      "SELECT SUM(NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)) QTDE\n"
      "  FROM TORVA_VEN.PEDIDO PD, TORVA_VEN.CATEGORIA_PEDIDO CP\n"
      " WHERE PD.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO\n"
      "   AND PD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
  q->Open();
  if (q->FieldByName("QTDE").AsFloat() > 0) throw rtl::Exception(kConsultaExpedicaoIndisponivel);
  bloqueado = false;
  qtdeNaoConsultado = 0;
}

bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta() {
  throw rtl::Exception(kConsultaExpedicaoIndisponivel);
}

}  // namespace orv::services
