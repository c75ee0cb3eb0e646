// The load lists' routines of the reference database (see packages.h).

#include <sqlite3.h>

#include <string>

#include "platform/db/errors.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/sqlite_errors.h"
#include "erp/database/packages_internal.h"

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
  const Value ordem = Select(c,
                             "SELECT NVL(ORDEM_CARREGAMENTO, 0) FROM TORVA_VEN.PEDIDO"
                             " WHERE SEQUENCIAL_PEDIDO = :P AND SEQUENCIAL_ROMANEIO = :R",
                             Params{{"P", pedido}, {"R", romaneio}});
  if (ordem.is_null())
    throw db::DbError(20001, "O pedido " + pedido.as_text() + " não pertence ao romaneio " + romaneio.as_text() + ".");
  const Value vizinha = Select(c,
                               adianta ? "SELECT MAX(ORDEM_CARREGAMENTO) FROM TORVA_VEN.PEDIDO"
                                         " WHERE SEQUENCIAL_ROMANEIO = :R AND ORDEM_CARREGAMENTO < :O"
                                       : "SELECT MIN(ORDEM_CARREGAMENTO) FROM TORVA_VEN.PEDIDO"
                                         " WHERE SEQUENCIAL_ROMANEIO = :R AND ORDEM_CARREGAMENTO > :O",
                               Params{{"R", romaneio}, {"O", ordem}});
  if (vizinha.is_null()) return;
  const Value outro = Select(c,
                             "SELECT MIN(SEQUENCIAL_PEDIDO) FROM TORVA_VEN.PEDIDO"
                             " WHERE SEQUENCIAL_ROMANEIO = :R AND ORDEM_CARREGAMENTO = :V",
                             Params{{"R", romaneio}, {"V", vizinha}});
  Run(c, "UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :O WHERE SEQUENCIAL_PEDIDO = :P",
      Params{{"O", ordem}, {"P", outro}});
  Run(c, "UPDATE TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :V WHERE SEQUENCIAL_PEDIDO = :P",
      Params{{"V", vizinha}, {"P", pedido}});
}

// TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO: the load lists' queries call it once per order shown,
// so it reads the items with one plain statement of the connection, prepared and finalized
// per call, instead of a translated one.
Value PesoItensPedido(RoutineCall& c) {
  if (c.args[0].is_null()) return Value::Integer(0);
  sqlite3* db = db::SqliteConnection(c.session);
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db,
                              "SELECT ROUND(SUM(CASE WHEN I.\"TIPO_UNIDADE_MEDIDA\" = 'U'"
                              " THEN I.\"QUANTIDADE\" * IFNULL(P.\"PESO_LIQUIDO\", 0) ELSE I.\"QUANTIDADE\" END), 3)"
                              " FROM \"TORVA_VEN.ITEM_PEDIDO\" I"
                              " LEFT JOIN \"TORVA_VEN.PRODUTO\" P ON P.\"SEQUENCIAL_PRODUTO\" = I.\"SEQUENCIAL_PRODUTO\""
                              " WHERE I.\"SEQUENCIAL_PEDIDO\" = ?1",
                              -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    throw db::ErrorFromSqlite(db, rc);
  }
  sqlite3_bind_double(st, 1, c.args[0].as_double());
  rc = sqlite3_step(st);
  Value peso = Value::Integer(0);
  if (rc == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) peso = Value::Float(sqlite3_column_double(st, 0));
  const bool falhou = rc != SQLITE_ROW && rc != SQLITE_DONE;
  sqlite3_finalize(st);
  if (falhou) throw db::ErrorFromSqlite(db, rc);
  return peso;
}

}  // namespace

std::vector<db::Routine> RotinasRomaneio() {
  std::vector<db::Routine> r;
  r.push_back(Function("TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO", "NUMBER", {In("P_SEQUENCIAL_PEDIDO", "NUMBER")},
                       [](RoutineCall& c) { c.result = PesoItensPedido(c); }));
  const std::vector<db::RoutineParam> romaneio_pedido = {In("P_SEQUENCIAL_ROMANEIO", "NUMBER"),
                                                         In("P_SEQUENCIAL_PEDIDO", "NUMBER")};
  r.push_back(Procedure("TORVA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO", romaneio_pedido,
                        [](RoutineCall& c) { MoveOrdemCarregamento(c, true); }));
  r.push_back(Procedure("TORVA_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO", romaneio_pedido,
                        [](RoutineCall& c) { MoveOrdemCarregamento(c, false); }));
  return r;
}

}  // namespace orv::erp::paquete
