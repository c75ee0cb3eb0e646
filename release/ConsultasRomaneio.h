#pragma once
// The statements of the two load-list forms that are longer than a line: the order queries
// (by region or team, with or without the delivery-date window), the load-list query and the
// order query's design text. carregamento chooses the twin that loads by loading order
// ("/*PRG# 6544*/"), otherwise the form of "/*PRG# 0231*/".
//
// Order value of both: the sum over the order's items of each item's amount rounded to 2
// decimals, where a unit item sold by the kilo is quantity x gross weight x price, any other
// unit item its shipped quantity x price (the ordered quantity while nothing was shipped: a
// Null shipped quantity counts as nothing shipped), and a weight item quantity x price.

#include <string>

namespace orv::release {

// FROM and WHERE of the marchant orders P: the representative R's commission type T repasses
// ('R') and R is the client CLI2 itself.
extern const char* const kJuncaoMarchant;

// The source text of an order query: by sales team (equipe) or region, with the delivery-date
// window (filtro_data: DATA_INICIAL_FILTRO .. DATA_FINAL_FILTRO) or without.
std::string SqlPedidos(bool carregamento, bool equipe, bool filtro_data);
// The orders of load list :ROMANEIO in company :CODIGO_EMPRESA, in loading order.
std::string SqlPedidoRomaneio(bool carregamento);
// Q_Pedidos' design text: it only declares the parameters.
std::string SqlDesenhoPedidos(bool carregamento);

}  // namespace orv::release
