#pragma once
// TF_AdicionaPedidoRomaneioCarregamento: the load-list form the order list opens instead of
// TF_AdicionaPedidoRomaneio when the company's utiliza_ordem_carregamento is not 0 (loading by
// loading order). The list treats it as the other one (U_AdicionaPedidoRomaneio.h), through
// F_AdicionaPedidoRomaneioCarregamento and a TFabricaAdicionaPedidoRomaneioCarregamento member.
// This is the form's frame: ShowModal fails with "Montagem de romaneio não disponível.".

#include <functional>

#include "release/U_AdicionaPedidoRomaneio.h"

namespace orv::release {

class TF_AdicionaPedidoRomaneioCarregamento : public TF_AdicionaPedidoRomaneioBase {
 public:
  explicit TF_AdicionaPedidoRomaneioCarregamento(ui::TComponent* owner);
  ~TF_AdicionaPedidoRomaneioCarregamento() override;
};

// How a caller gets its load-list form, owned by owner.
struct TFabricaAdicionaPedidoRomaneioCarregamento {
  std::function<TF_AdicionaPedidoRomaneioCarregamento*(ui::TComponent* owner)> Cria =
      [](ui::TComponent* owner) { return ui::Create<TF_AdicionaPedidoRomaneioCarregamento>(owner); };
  TF_AdicionaPedidoRomaneioCarregamento* operator()(ui::TComponent* owner) const { return Cria(owner); }
};

// The form the order list has open (each library has its own); null while there is none.
extern TF_AdicionaPedidoRomaneioCarregamento* F_AdicionaPedidoRomaneioCarregamento;

}  // namespace orv::release
