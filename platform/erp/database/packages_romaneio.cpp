// The load lists' routines of the reference database (see packages.h).

#include <string>

#include "platform/db/errors.h"
#include "platform/erp/database/packages_internal.h"

namespace orv::erp::paquete {

namespace {

using db::Params;
using db::RoutineCall;
using db::Value;

// TORVA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO / RETARDA_ORDEM_CARREGAMENTO: the order trades
// its loading order with the nearest lower (adianta) or higher number of the load list.
void MoveOrdemCarregamento(RoutineCall& c, bool adianta) {
  const Value& romaneio = c.args[0];
  const Value& pedido = c.args[1];
  // NVL turns an order without a loading number into 0, so a null here can only mean that no row
  // matched: the order is not on this load list.
  const Value ordem = Select(c,
                             "SELECT NVL(ORDEM_CARREGAMENTO, 0) FROM TORVA_VEN.PEDIDO"
                             " WHERE SEQUENCIAL_PEDIDO = :P AND SEQUENCIAL_ROMANEIO = :R",
                             Params{{"P", pedido}, {"R", romaneio}});
  if (ordem.is_null())
    throw db::DbError(20001, "O pedido " + pedido.as_text() + " não pertence ao romaneio " + romaneio.as_text() + ".");
  // The comparison is strict and takes the closest number, so gaps do not matter: with 1, 2 and 4
  // on the list, moving 4 forward finds 2. Orders that share the moved order's number, or have
  // none, are not neighbours.
  const Value vizinha = Select(c,
                               adianta ? "SELECT MAX(ORDEM_CARREGAMENTO) FROM TORVA_VEN.PEDIDO"
                                         " WHERE SEQUENCIAL_ROMANEIO = :R AND ORDEM_CARREGAMENTO < :O"
                                       : "SELECT MIN(ORDEM_CARREGAMENTO) FROM TORVA_VEN.PEDIDO"
                                         " WHERE SEQUENCIAL_ROMANEIO = :R AND ORDEM_CARREGAMENTO > :O",
                               Params{{"R", romaneio}, {"O", ordem}});
  // The order is already at that end of the list, so nothing changes and no error is raised.
  if (vizinha.is_null()) return;
  // Several orders may hold the neighbouring number; the one with the smallest id trades, so a
  // single row gives up its place.
  const Value outro = Select(c,
                             "SELECT MIN(SEQUENCIAL_PEDIDO) FROM TORVA_VEN.PEDIDO"
                             " WHERE SEQUENCIAL_ROMANEIO = :R AND ORDEM_CARREGAMENTO = :V",
                             Params{{"R", romaneio}, {"V", vizinha}});
  // Both numbers were read before either update, so the swap needs no temporary value: 4 and 2
  // become 2 and 4. A moved order that had no number hands over 0.
  Run(c, "UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :O WHERE SEQUENCIAL_PEDIDO = :P",
      Params{{"O", ordem}, {"P", outro}});
  Run(c, "UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :V WHERE SEQUENCIAL_PEDIDO = :P",
      Params{{"V", vizinha}, {"P", pedido}});
}

}  // namespace

std::vector<db::Routine> RotinasRomaneio() {
  std::vector<db::Routine> r;
  r.push_back(Function("TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO", "NUMBER", {In("P_SEQUENCIAL_PEDIDO", "NUMBER")},
                       [](RoutineCall& c) {
                         // Items in unit 'U' weigh quantity times net weight, others count their
                         // quantity as the weight: 10 units of 2.5 plus 7.25 give 32.25. The outer
                         // join keeps items without a product row, and an order without items
                         // gives 0.
                         c.result = Select(c,
                                           "SELECT NVL(ROUND(SUM(DECODE(I.TIPO_UNIDADE_MEDIDA, 'U',"
                                           " I.QUANTIDADE * NVL(P.PESO_LIQUIDO, 0), I.QUANTIDADE)), 3), 0)"
                                           " FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PRODUTO P"
                                           " WHERE I.SEQUENCIAL_PEDIDO = :P"
                                           " AND P.SEQUENCIAL_PRODUTO(+) = I.SEQUENCIAL_PRODUTO",
                                           Params{{"P", c.args[0]}});
                       }));
  // MoveOrdemCarregamento reads the arguments by position, so the load list must stay first and
  // the order second.
  const std::vector<db::RoutineParam> romaneio_pedido = {In("P_SEQUENCIAL_ROMANEIO", "NUMBER"),
                                                         In("P_SEQUENCIAL_PEDIDO", "NUMBER")};
  r.push_back(Procedure("TORVA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO", romaneio_pedido,
                        [](RoutineCall& c) { MoveOrdemCarregamento(c, true); }));
  r.push_back(Procedure("TORVA_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO", romaneio_pedido,
                        [](RoutineCall& c) { MoveOrdemCarregamento(c, false); }));
  return r;
}

}  // namespace orv::erp::paquete
