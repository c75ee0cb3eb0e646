#pragma once
// TF_AdicionaPedidoRomaneio, "Adiciona Pedido ao Romaneio": the load-list form the order list
// opens from "&Gerar Romaneio" (TF_AdicionaPedidoRomaneioCarregamento when the company loads
// by loading order). The list creates it through the application object into
// F_AdicionaPedidoRomaneio, sets vFiltro_digitacao_pedido, may narrow Q_PedidosRegiao and
// Q_PedidosEquipe to its listed orders by replacing "/*FILTRO_PEDIDOS*/", shows it modally
// and releases it.
//
// A caller gets its form from a TFabricaAdicionaPedidoRomaneio member (the real form unless a
// test puts a stand-in's maker in Cria); ShowModal is virtual (it hides the form's own, so
// call it through these classes). This is the form's frame: the load-list screen itself is
// not here yet, so ShowModal fails with "Montagem de romaneio não disponível.".

#include <functional>
#include <string>

#include "framework/C_Single_Form5.h"
#include "platform/data/query.h"

namespace orv::release {

inline constexpr const char* kMontagemRomaneioIndisponivel = "Montagem de romaneio não disponível.";

// What the order list gives and reads of both load-list forms.
class TF_AdicionaPedidoRomaneioBase : public framework::TF_Single_Form5 {
 public:
  explicit TF_AdicionaPedidoRomaneioBase(ui::TComponent* owner);

  // The company's order-entry filter mode (FILTRO_DIGITACAO_PEDIDO of its parameters).
  std::string vFiltro_digitacao_pedido;
  // The orders that may join a load list, by sales region and by sales team; each SQL holds
  // the line "/*FILTRO_PEDIDOS*/" where the opener may add a condition on PEDIDO.
  data::TQuery* Q_PedidosRegiao;
  data::TQuery* Q_PedidosEquipe;

  virtual ui::TModalResult ShowModal();
};

class TF_AdicionaPedidoRomaneio : public TF_AdicionaPedidoRomaneioBase {
 public:
  explicit TF_AdicionaPedidoRomaneio(ui::TComponent* owner);
  ~TF_AdicionaPedidoRomaneio() override;
};

// How a caller gets its load-list form, owned by owner.
struct TFabricaAdicionaPedidoRomaneio {
  std::function<TF_AdicionaPedidoRomaneio*(ui::TComponent* owner)> Cria = [](ui::TComponent* owner) {
    return ui::Create<TF_AdicionaPedidoRomaneio>(owner);
  };
  TF_AdicionaPedidoRomaneio* operator()(ui::TComponent* owner) const { return Cria(owner); }
};

// The form the order list has open (each library has its own); null while there is none.
extern TF_AdicionaPedidoRomaneio* F_AdicionaPedidoRomaneio;

}  // namespace orv::release
