// Routines the price-release and credit-request screens call (see packages.h).

#include <string>

#include "erp/database/packages_internal.h"

namespace orv::erp::paquete {

namespace {

using db::Params;
using db::RoutineCall;
using db::Value;

// Null arguments read as 0, as the callers' NVL would.
Value Zero(const Value& v) { return v.is_null() ? Value::Integer(0) : v; }

}  // namespace

std::vector<db::Routine> RotinasLiberacao() {
  std::vector<db::Routine> r;
  r.push_back(Function("TORVA.PERMISSAO_EMPRESA", "NUMBER", {In("P_CODIGO_EMPRESA", "NUMBER")}, [](RoutineCall& c) {
    c.result = Select(c,
                      "SELECT COUNT(*) FROM TORVA.USUARIO_EMPRESA U"
                      " WHERE U.USERNAME = USER AND U.CODIGO_EMPRESA = :E",
                      Params{{"E", c.args[0]}});
  }));
  r.push_back(Function("TORVA.SO_NUMERO", "VARCHAR2", {In("P_TEXTO", "VARCHAR2")}, [](RoutineCall& c) {
    if (c.args[0].is_null()) return;
    std::string digitos;
    for (char ch : c.args[0].as_text())
      if (ch >= '0' && ch <= '9') digitos += ch;
    c.result = Value::Text(digitos);
  }));
  r.push_back(Function("TORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO", "NUMBER",
                       {In("P_SEQUENCIAL_TABELA_PRECO", "NUMBER"), In("P_SEQUENCIAL_PRODUTO", "NUMBER"),
                        In("P_CODIGO_EMPRESA", "NUMBER"), In("P_CODIGO_CLIENTE", "NUMBER"),
                        In("P_SEQUENCIAL_CONDICAO_PAGAMENTO", "NUMBER"), In("P_DATA", "DATE"),
                        In("P_SEQUENCIAL_LINHA", "NUMBER"), In("P_SEQUENCIAL_REGIAO_VENDA", "NUMBER"),
                        Optional("P_CODIGO_REPRESENTANTE", "NUMBER")},
                       [](RoutineCall& c) {
                         c.result = Select(c,
                                           "SELECT MIN(IP.PRECO) FROM TORVA_VEN.ITEM_PRECO IP"
                                           " WHERE IP.SEQUENCIAL_TABELA_PRECO = :T AND IP.SEQUENCIAL_PRODUTO = :P"
                                           " AND (IP.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL"
                                           " OR IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :C)",
                                           Params{{"T", c.args[0]}, {"P", c.args[1]}, {"C", Zero(c.args[4])}});
                       }));
  r.push_back(Function("TORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO", "NUMBER", {In("P_CODIGO_CLIENTE", "NUMBER")},
                       [](RoutineCall& c) {
                         c.result = Zero(Select(c,
                                                "SELECT C.LIMITE_CREDITO FROM TORVA_FIN.CLIENTE C"
                                                " WHERE C.CODIGO_CLIENTE = :C",
                                                Params{{"C", c.args[0]}}));
                       }));
  r.push_back(Function("TORVA_FIN.PKG_CLIENTE.VALOR_DEBITO", "NUMBER", {In("P_CODIGO_CLIENTE", "NUMBER")},
                       [](RoutineCall& c) {
                         c.result = Zero(Select(c,
                                                "SELECT SUM(T.VALOR) FROM TORVA_FIN.TITULO_RECEBER T"
                                                " WHERE T.CODIGO_CLIENTE = :C AND T.DATA_BAIXA IS NULL",
                                                Params{{"C", c.args[0]}}));
                       }));
  r.push_back(Function("TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES", "NUMBER",
                       {In("P_CODIGO_CLIENTE", "NUMBER"), In("P_SEQUENCIAL_PEDIDO", "NUMBER"),
                        In("P_CODIGO_EMPRESA", "NUMBER")},
                       [](RoutineCall& c) {
                         c.result = Zero(Select(
                             c,
                             "SELECT SUM(ROUND(I.QUANTIDADE * I.VALOR_UNITARIO, 2))"
                             " FROM TORVA_VEN.PEDIDO P, TORVA_VEN.ITEM_PEDIDO I"
                             " WHERE P.CODIGO_CLIENTE = :C AND P.SITUACAO IN ('A', 'E')"
                             " AND P.SEQUENCIAL_PEDIDO <> :P AND (:E = 0 OR P.CODIGO_EMPRESA = :E)"
                             " AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
                             Params{{"C", c.args[0]}, {"P", Zero(c.args[1])}, {"E", Zero(c.args[2])}}));
                       }));
  return r;
}

}  // namespace orv::erp::paquete
