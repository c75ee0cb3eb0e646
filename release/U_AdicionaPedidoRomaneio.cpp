#include "release/U_AdicionaPedidoRomaneio.h"

#include "framework/U_DataModule_Library.h"

namespace orv::release {

TF_AdicionaPedidoRomaneio* F_AdicionaPedidoRomaneio = nullptr;

using namespace orv::ui;

namespace {

// The selection itself (region or team, period, minimum order) comes with the load-list
// screen; the frame keeps the place where the opener narrows it.
data::TQuery* ConsultaPedidos(TComponent* owner, const char* name) {
  data::TQuery* q = framework::CriaConsulta(owner, name);
  for (const char* linha : {"SELECT PEDIDO.SEQUENCIAL_PEDIDO", "  FROM TORVA_VEN.PEDIDO PEDIDO",
                            " WHERE PEDIDO.SEQUENCIAL_ROMANEIO IS NULL", "/*FILTRO_PEDIDOS*/"})
    q->SQL().Add(linha);
  return q;
}

}  // namespace

TF_AdicionaPedidoRomaneioBase::TF_AdicionaPedidoRomaneioBase(TComponent* owner) : TF_Single_Form5(owner) {
  WindowState = wsMaximized;
  Q_PedidosRegiao = ConsultaPedidos(this, "Q_PedidosRegiao");
  Q_PedidosEquipe = ConsultaPedidos(this, "Q_PedidosEquipe");
}

TModalResult TF_AdicionaPedidoRomaneioBase::ShowModal() {
  throw rtl::Exception(kMontagemRomaneioIndisponivel);
}

TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(TComponent* owner)
    : TF_AdicionaPedidoRomaneioBase(owner) {
  SetName("F_AdicionaPedidoRomaneio");
  Caption = "Adiciona Pedido ao Romaneio";
}

TF_AdicionaPedidoRomaneio::~TF_AdicionaPedidoRomaneio() {
  if (F_AdicionaPedidoRomaneio == this) F_AdicionaPedidoRomaneio = nullptr;
}

}  // namespace orv::release
