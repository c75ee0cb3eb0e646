#include "orders/U_DigitacaoPedidoParametroRelatorio.h"

#include "host/U_DataModule_Library.h"

namespace orv::orders {

TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio = nullptr;

using namespace orv::ui;

TF_DigitacaoPedidoParametroRelatorio::TF_DigitacaoPedidoParametroRelatorio(TComponent* owner)
    : TF_Print_Form5(owner) {
  SetName("F_DigitacaoPedidoParametroRelatorio");
  Caption = "Impressão de Pedidos";
  Q_Pedidos = Create<data::TQuery>(this, "Q_Pedidos");
  Q_Pedidos->DatabaseName = "Data_Base";
  Q_Pedidos->SetSession(host::DataModule_Library != nullptr ? host::DataModule_Library->Session : nullptr);
  Q_Pedidos->SQL().SetText(
      "SELECT /*PRG# 0263*/ PED.*, 0 SELECIONA FROM (\n"
      "SELECT PEDIDO.*\n"
      "  FROM TORVA_VEN.PEDIDO PEDIDO\n"
      " WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0\n"
      "   /*FILTRO*/\n"
      ") PED\n"
      " ORDER BY PED.SEQUENCIAL_PEDIDO");
  DS_Pedidos = Create<data::TDataSource>(this, "DS_Pedidos");
  DS_Pedidos->SetDataSet(Q_Pedidos);
}

TF_DigitacaoPedidoParametroRelatorio::~TF_DigitacaoPedidoParametroRelatorio() {
  if (F_DigitacaoPedidoParametroRelatorio == this) F_DigitacaoPedidoParametroRelatorio = nullptr;
}

}  // namespace orv::orders
