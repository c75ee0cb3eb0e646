#pragma once
// TF_AdicionaPedidoRomaneioCarregamento: the load-list form the order list opens instead of
// TF_AdicionaPedidoRomaneio when the company's utiliza_ordem_carregamento is not 0 (loading by
// loading order). The list treats it as the other one (U_AdicionaPedidoRomaneio.h), through
// F_AdicionaPedidoRomaneioCarregamento and a TFabricaAdicionaPedidoRomaneioCarregamento member.
//
// Where it differs from the other form: its statements carry "/*PRG# 6544*/"; its order grid
// offers every order of the list's period (its date edits), region or team and company whose
// state is not cancelled, open ones included, whoever typed them, and ignores the orders the
// list handed over; the orders of one add step share one loading order; an order whose
// category's cost object is not the load list's stops the step; the remove buttons follow the
// current order's own lots; the load list's weight is its gross weight; the dispatch does not
// reverse the loading sequence; the form does not close while its load list has orders.

#include <string>
#include <vector>

#include "release/U_AdicionaPedidoRomaneio.h"

namespace orv::release {

class TF_AdicionaPedidoRomaneioCarregamento : public TF_AdicionaPedidoRomaneioBase {
 public:
  explicit TF_AdicionaPedidoRomaneioCarregamento(ui::TComponent* owner);
  ~TF_AdicionaPedidoRomaneioCarregamento() override;

  void b_AdicionaClick(ui::TObject* Sender);
  void b_Adiciona_TodosClick(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  // Error and silent abort for the first listed order whose category's cost object differs
  // from the load list's (romaneio 0: the new one DefineRomaneio decided). Asked before the step
  // writes.
  void ValidaObjetoCustoRomaneio(const std::string& pedidos, double romaneio);
  // For the first qtde ids: each order that the overdue-client check let in (ConfirmaClientes)
  // joins the load list with loading order ordem_pedidos.
  void IncluiPedidosRomaneio(int qtde, const std::vector<double>& ids, const std::string& romaneio,
                             int ordem_pedidos);
};

// How a caller gets its load-list form, owned by owner.
using TFabricaAdicionaPedidoRomaneioCarregamento = TFabricaRomaneio<TF_AdicionaPedidoRomaneioCarregamento>;

// The form the order list has open (each library has its own); null while there is none.
extern TF_AdicionaPedidoRomaneioCarregamento* F_AdicionaPedidoRomaneioCarregamento;

}  // namespace orv::release
