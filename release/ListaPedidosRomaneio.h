#pragma once
// TListaPedidosRomaneio: what the load-list forms and their load-list chooser read of the order
// list that opens them, and no more: its company, period and search, its order query (on whose
// database the load-list steps write), the company's parameters, the user's rights and the
// list's two load-list checks. The order list (orders/U_DigitacaoPedido.h) hands it to the forms
// through their factories, so that release/ needs nothing of order entry and a change to the
// order list's header leaves the load lists alone.

#include <string>

#include "platform/data/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace orv::release {

class TListaPedidosRomaneio {
 public:
  virtual ~TListaPedidosRomaneio() = default;

  // The list's order query (its MainTable): while it lists orders, its rows carry the period
  // of the last search (DATA, DATA_FINAL).
  virtual data::TQuery& Pedidos() = 0;
  // The company chosen in the list (its company box's key), and the period its date edits show.
  virtual rtl::Variant Empresa() const = 0;
  virtual rtl::TDateTime DataInicial() const = 0;
  virtual rtl::TDateTime DataFinal() const = 0;
  // The search box's text when the search field is the sales team / the sales region; "0"
  // otherwise.
  virtual std::string EqpVenda() const = 0;
  virtual std::string RegVenda() const = 0;
  // The company's sales parameters (TORVA_VEN.PARAMETROS) and the user's rights, which
  // BuscaPermissaoUsuario reopens.
  virtual data::TQuery& Parametros() = 0;
  virtual data::TQuery& Permissoes() = 0;
  virtual void BuscaPermissaoUsuario() = 0;
  // Whether the client may join a load list (overdue debt, with a second user's approval);
  // after true, UsuarioInclusao and DataInclusao say who allowed it and when.
  virtual bool validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa) = 0;
  virtual std::string UsuarioInclusao() const = 0;
  virtual rtl::TDateTime DataInclusao() const = 0;
  // Whether the load list's orders share one freight modality; false after telling the user.
  virtual bool ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio) = 0;
};

}  // namespace orv::release
