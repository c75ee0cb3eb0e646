// Package routines the service clients call: the card pre-authorisation's amount and the
// payment-link notification of TORVA_VEN.PKG_PEDIDO, and TORVA.SO_NUMERO.

#include <optional>

#include "platform/db/session.h"
#include "erp/database/packages.h"

namespace orv::erp {
namespace {

using db::Params;
using db::RoutineCall;
using db::Value;

db::RoutineParam Entrada(const char* name, const char* type) { return {name, db::ParamDir::In, type, false, {}}; }

Value Le(RoutineCall& c, std::string_view sql, const Params& p) {
  std::optional<Value> v = c.session.QueryValue(sql, p, db::Origin::Nested);
  return v ? *v : Value::Null();
}

}  // namespace

std::vector<db::Routine> PackageRoutinesServicos() {
  std::vector<db::Routine> r;
  // The amount to pre-authorise: the items' value plus the charge type's pre-authorisation
  // percentage, rounded to cents.
  r.push_back({{"TORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO", true, "NUMBER", {Entrada("P_SEQUENCIAL_PEDIDO", "NUMBER")}},
               [](RoutineCall& c) {
                 c.result = Le(c,
                               "SELECT ROUND(SUM(NVL(I.QUANTIDADE, 0) * NVL(I.VALOR_UNITARIO, 0)) *"
                               " (1 + NVL(MAX(EC.PREC_ACRESC_PRE_AUTORIZADO), 0) / 100), 2)"
                               " FROM TORVA_VEN.PEDIDO P, TORVA_VEN.ITEM_PEDIDO I, TORVA_FIN.ESPECIE_COBRANCA EC"
                               " WHERE P.SEQUENCIAL_PEDIDO = :P AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                               " AND EC.ID_ESPECIE_COBRANCA(+) = P.ID_ESPECIE_COBRANCA",
                               Params{{"P", c.args[0]}});
               }});
  r.push_back({{"TORVA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO", false, "", {Entrada("P_SEQUENCIAL_PEDIDO", "NUMBER")}},
               [](RoutineCall&) {}});
  // The ERP's notice of a new or changed payment link: one row per call.
  r.push_back({{"TORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO", false, "", {Entrada("P_SEQUENCIAL_PEDIDO", "NUMBER")}},
               [](RoutineCall& c) {
                 Params p{{"P", c.args[0]}};
                 c.session.Execute(
                     "INSERT INTO TORVA_VEN.NOTIFICACAO_LINK_PGTO (SEQUENCIAL_PEDIDO, DATA) VALUES (:P, SYSDATE)", p,
                     db::Origin::Nested);
               }});
  // The digits of a text, in order; Null for Null.
  r.push_back({{"TORVA.SO_NUMERO", true, "VARCHAR2", {Entrada("P_TEXTO", "VARCHAR2")}}, [](RoutineCall& c) {
                 if (c.args[0].is_null()) return;
                 std::string d;
                 for (char ch : c.args[0].as_text())
                   if (ch >= '0' && ch <= '9') d += ch;
                 c.result = d.empty() ? Value::Null() : Value::Text(d);
               }});
  return r;
}

}  // namespace orv::erp
