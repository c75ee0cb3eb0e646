#include "release/U_AdicionaPedidoRomaneioCarregamento.h"

namespace orv::release {

TF_AdicionaPedidoRomaneioCarregamento* F_AdicionaPedidoRomaneioCarregamento = nullptr;

TF_AdicionaPedidoRomaneioCarregamento::TF_AdicionaPedidoRomaneioCarregamento(ui::TComponent* owner)
    : TF_AdicionaPedidoRomaneioBase(owner) {
  SetName("F_AdicionaPedidoRomaneioCarregamento");
  Caption = "-";
}

TF_AdicionaPedidoRomaneioCarregamento::~TF_AdicionaPedidoRomaneioCarregamento() {
  if (F_AdicionaPedidoRomaneioCarregamento == this) F_AdicionaPedidoRomaneioCarregamento = nullptr;
}

}  // namespace orv::release
