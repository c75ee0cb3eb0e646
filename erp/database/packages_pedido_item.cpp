// The packages the order-item form calls (see packages.h): the commission of an item, the sales
// quota of a product and the free and commercial stock of a material.

#include <string>
#include <vector>

#include "erp/database/packages.h"
#include "erp/database/packages_internal.h"

namespace orv::erp {
namespace {

using db::Params;
using db::RoutineCall;
using db::Value;
using paquete::Function;
using paquete::In;
using paquete::Select;

// Every row of a nested query, as values.
std::vector<std::vector<Value>> Linhas(db::Session& s, std::string_view sql, const Params& p) {
  std::vector<std::vector<Value>> rows;
  auto cursor = s.Query(sql, p, db::Origin::Nested);
  while (cursor->Next()) {
    std::vector<Value>& row = rows.emplace_back();
    for (int i = 0; i < cursor->column_count(); ++i) row.push_back(cursor->Get(i));
  }
  return rows;
}

bool Vazio(const Value& v) { return v.is_null() || v.as_double() == 0; }

// The free stock of a material, per product: version 1 the company's (PPL_SALDO_DISPONIVEL),
// version 2 every company's (PPL_SALDO_COMERCIAL_DISPONIVEL). A warehouse given (not 0) must be
// the material's own, or the material must have none. Without a shipping date no reservation
// is counted, so the free stock is the stock less the blocked part.
std::vector<std::vector<Value>> SaldoComercial(db::Session& s, const Value& empresa, const Value& almoxarifado,
                                               const Value& material, const Value& data, const Value& embarque) {
  if (material.is_null()) return {};
  // The codes may come as texts (the callers bind them so): compared as the numbers they are.
  auto numero = [](const Value& v) { return v.is_null() ? v : Value::Float(v.as_double()); };
  const std::string por_almoxarifado =
      Vazio(almoxarifado) ? ""
                          : " AND EXISTS (SELECT 1 FROM TORVA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :M"
                            " AND NVL(M.CODIGO_ALMOXARIFADO, :A) = :A)";
  const std::string por_empresa = empresa.is_null() ? "" : " AND S.CODIGO_EMPRESA = :E";
  return Linhas(s,
                "SELECT S.SEQUENCIAL_PRODUTO, SUM(S.QTDE_DISPONIVEL_PRODUCAO), SUM(S.PESO_DISPONIVEL_PRODUCAO),"
                "       SUM(S.QUANTIDADE_DISPONIVEL), SUM(S.PESO_DISPONIVEL)"
                "  FROM TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS(:M, :H, :D)) S"
                " WHERE 1 = 1" +
                    por_almoxarifado + por_empresa + " GROUP BY S.SEQUENCIAL_PRODUTO",
                Params{{"M", numero(material)}, {"A", numero(almoxarifado)}, {"H", data}, {"D", embarque},
                       {"E", numero(empresa)}});
}

}  // namespace

std::vector<db::Routine> RotinasPedidoItem() {
  std::vector<db::Routine> r;
  r.push_back(Function("TORVA_VEN.PKG_PEDIDO.COMISSAO", "NUMBER",
                       {In("P_SEQUENCIAL_PEDIDO", "NUMBER"), In("P_SEQUENCIAL_PRODUTO", "NUMBER"),
                        In("P_SEQUENCIAL_TABELA_PRECO", "NUMBER")},
                       [](RoutineCall& c) {
                         c.result = Select(c,
                                           "SELECT L.COMISSAO FROM TORVA_VEN.PEDIDO P, TORVA_VEN.PRODUTO PR,"
                                           " TORVA_VEN.LINHA_REPRESENTANTE L"
                                           " WHERE P.SEQUENCIAL_PEDIDO = :P AND PR.SEQUENCIAL_PRODUTO = :PR"
                                           " AND L.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA"
                                           " AND L.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
                                           Params{{"P", c.args[0]}, {"PR", c.args[1]}});
                       }));
  r.push_back(Function(
      "TORVA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA", "NUMBER",
      {In("P_CODIGO_EMPRESA", "NUMBER"), In("P_SEQUENCIAL_PRODUTO", "NUMBER"), In("P_SEQUENCIAL_REGIAO_VENDA", "NUMBER"),
       In("P_SEQUENCIAL_SETOR_VENDA", "NUMBER"), In("P_DATA", "DATE"), In("P_ID_CAMPANHA_FIFO", "NUMBER")},
      [](RoutineCall& c) {
        const Params p{{"E", c.args[0]}, {"P", c.args[1]}, {"R", c.args[2]}, {"S", c.args[3]},
                       {"D", c.args[4]}, {"F", Vazio(c.args[5]) ? Value::Null() : c.args[5]}};
        // The product's row in the company's latest quota up to the day (of the campaign, or
        // the plain quota without one): what is left to the region, else to the sector, else
        // to the product as a whole.
        const Value v = Select(
            c,
            "SELECT NVL((SELECT R.QUANTIDADE_INICIAL + NVL(R.QUANTIDADE_REALOCADA, 0) - NVL(R.VENDIDO, 0)"
            "              FROM TORVA_VEN.DISPONIBILIDADE_REGIAO R"
            "             WHERE R.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO"
            "               AND R.SEQUENCIAL_REGIAO_VENDA = :R),"
            "           NVL((SELECT S.QUANTIDADE_INICIAL - NVL(S.VENDIDO, 0) FROM TORVA_VEN.DISPONIBILIDADE_SETOR S"
            "                 WHERE S.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO"
            "                   AND S.SEQUENCIAL_SETOR_VENDA = :S),"
            "               NVL(DP.QUANTIDADE, 0) - NVL(DP.QUANTIDADE_VENDA, 0)))"
            "  FROM TORVA_VEN.DISPONIBILIDADE_VENDA DV, TORVA_VEN.DISPONIBILIDADE_PRODUTO DP"
            " WHERE DV.CODIGO_EMPRESA = :E AND DV.DATA <= :D"
            "   AND NVL(DV.ID_CAMPANHA_FIFO, 0) = NVL(:F, 0)"
            "   AND DP.ID_DISPONIBILIDADE_VENDA = DV.ID_DISPONIBILIDADE_VENDA AND DP.SEQUENCIAL_PRODUTO = :P"
            " ORDER BY DV.DATA DESC",
            p);
        c.result = v.is_null() ? Value::Float(0) : v;
      }));
  return r;
}

std::vector<db::TableFunction> TabelasPedidoItem() {
  std::vector<db::TableFunction> t;
  db::TableFunction empresa;
  empresa.name = "TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL";
  // The order-item form reads the production figures; the cut list, calling it without a
  // shipping date, the free stock as QUANTIDADE_ / PESO_DISPONIVEL (the same figures there).
  empresa.columns = {"SEQUENCIAL_PRODUTO", "QTDE_DISPONIVEL_PRODUCAO", "PESO_DISPONIVEL_PRODUCAO",
                     "QUANTIDADE_DISPONIVEL", "PESO_DISPONIVEL"};
  empresa.column_types.assign(empresa.columns.size(), "NUMBER");
  // Company, warehouse (0: any), material, today, shipping date (may be left out).
  empresa.arg_count = 5;
  empresa.body = [](db::Session& s, const std::vector<Value>& a) {
    std::vector<std::vector<Value>> rows;
    if (a[0].is_null()) return rows;
    const Value embarque = a.size() > 4 ? a[4] : Value::Null();
    for (auto& l : SaldoComercial(s, a[0], a[1], a[2], a[3], embarque)) rows.push_back({l[0], l[1], l[2], l[1], l[2]});
    return rows;
  };
  t.push_back(std::move(empresa));

  db::TableFunction comercial;
  comercial.name = "TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL";
  comercial.columns = {"SEQUENCIAL_PRODUTO", "QUANTIDADE_DISPONIVEL", "PESO_DISPONIVEL"};
  comercial.column_types.assign(comercial.columns.size(), "NUMBER");
  comercial.arg_count = 4;  // warehouse, material, today, shipping date
  comercial.body = [](db::Session& s, const std::vector<Value>& a) {
    std::vector<std::vector<Value>> rows;
    for (auto& l : SaldoComercial(s, Value::Null(), a[0], a[1], a[2], a[3])) rows.push_back({l[0], l[3], l[4]});
    return rows;
  };
  t.push_back(std::move(comercial));
  return t;
}

}  // namespace orv::erp
