// The packages the order-item form calls (see packages.h): the price list, the commission of
// an item, the sales quota of a product and the commercial stock of a material.

#include <optional>
#include <string>
#include <vector>

#include "platform/erp/database/packages.h"
#include "platform/erp/database/packages_internal.h"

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

Value Um(db::Session& s, std::string_view sql, const Params& p) {
  std::optional<Value> v = s.QueryValue(sql, p, db::Origin::Nested);
  return v ? *v : Value::Null();
}

// PPL_TABELA_PRECO: the product's price row in the table (for tables priced per condition,
// the order's condition's), a running campaign's price in place of the table price, and the
// price a release granted (the item's own first, else the client's for table and product),
// while it is valid on the date.
std::vector<std::vector<Value>> PrecosTabela(db::Session& s, const std::vector<Value>& a) {
  const Value tabela = a[0], produto = a[1], empresa = a[2], cliente = a[3], condicao = a[4], data = a[5];
  const Value item = a[13], campanha = a[14];
  auto precos = Linhas(s,
                       "SELECT IP.PRECO, IP.PRECO_MINIMO, IP.PRECO_PROMOCAO, IP.PRECO_ACORDO"
                       "  FROM TORVA_VEN.ITEM_PRECO IP, TORVA_VEN.TABELA_PRECO T"
                       " WHERE IP.SEQUENCIAL_TABELA_PRECO = :T AND IP.SEQUENCIAL_PRODUTO = :P"
                       "   AND T.SEQUENCIAL_TABELA_PRECO = IP.SEQUENCIAL_TABELA_PRECO"
                       "   AND (NVL(T.TIPO_PRECO, ' ') <> 'CO' OR IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :C)"
                       " ORDER BY IP.SEQUENCIAL_ITEM_PRECO",
                       Params{{"T", tabela}, {"P", produto}, {"C", condicao}});
  if (precos.empty()) return {};
  std::vector<Value>& p = precos.front();
  Value tabela_preco = p[0];
  if (!Vazio(campanha)) {
    const Value fifo = Um(s,
                              "SELECT I.PRECO FROM TORVA_VEN.CAMPANHA_FIFO_ITEM I"
                              " WHERE I.ID_CAMPANHA_FIFO = :F AND I.SEQUENCIAL_PRODUTO = :P",
                              Params{{"F", campanha}, {"P", produto}});
    if (!fifo.is_null()) tabela_preco = fifo;
  }
  const Value liberado = Um(s,
                                "SELECT L.PRECO_LIBERADO FROM TORVA_VEN.LIBERACAO_PRECO L"
                                " WHERE L.SEQUENCIAL_PRODUTO = :P AND L.SEQUENCIAL_TABELA_PRECO = :T"
                                "   AND L.CODIGO_CLIENTE = :CL AND NVL(L.CODIGO_EMPRESA, :E) = :E"
                                "   AND NVL(L.VENDA_LIBERADA, 0) = 1"
                                "   AND (L.SEQUENCIAL_ITEM_PEDIDO = :I OR L.SEQUENCIAL_ITEM_PEDIDO IS NULL)"
                                "   AND (L.DATA_VENCIMENTO IS NULL OR L.DATA_VENCIMENTO >= TRUNC(:D))"
                                " ORDER BY NVL(L.SEQUENCIAL_ITEM_PEDIDO, 0) DESC, L.ID_LIBERACAO_PRECO DESC",
                                Params{{"P", produto}, {"T", tabela}, {"CL", cliente}, {"E", empresa},
                                       {"I", item}, {"D", data}});
  // PRECO_TABELA, PRECO_MINIMO, PRECO_MINIMO_TABELA, PRECO_LIBERADO, PRECO_PROMOCAO,
  // PRECO_ACORDO, PESO_MINIMO_NEGOCIADO
  return {{tabela_preco, p[1], p[1], liberado, p[2], p[3], Value::Null()}};
}

// The free stock of a material in a warehouse, per product: version 1 the company's
// (PPL_SALDO_DISPONIVEL), version 2 every company's (PPL_SALDO_COMERCIAL_DISPONIVEL). The
// material must be kept in that warehouse (or in none).
std::vector<std::vector<Value>> SaldoComercial(db::Session& s, const Value& empresa, const Value& almoxarifado,
                                               const Value& material, const Value& data, const Value& embarque) {
  // The codes may come as texts (the callers bind them so): compared as the numbers they are.
  auto numero = [](const Value& v) { return v.is_null() ? v : Value::Float(v.as_double()); };
  const std::string por_empresa = empresa.is_null() ? "" : " AND S.CODIGO_EMPRESA = :E";
  return Linhas(s,
                "SELECT S.SEQUENCIAL_PRODUTO, SUM(S.QTDE_DISPONIVEL_PRODUCAO), SUM(S.PESO_DISPONIVEL_PRODUCAO),"
                "       SUM(S.QUANTIDADE_DISPONIVEL), SUM(S.PESO_DISPONIVEL)"
                "  FROM TORVA_MAT.MATERIAL M,"
                "       TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS(M.CODIGO_MATERIAL, :H, :D)) S"
                " WHERE M.CODIGO_MATERIAL = :M AND NVL(M.CODIGO_ALMOXARIFADO, :A) = :A" +
                    por_empresa + " GROUP BY S.SEQUENCIAL_PRODUTO",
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
  db::TableFunction ppl;
  ppl.name = "TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO";
  ppl.columns = {"PRECO_TABELA",  "PRECO_MINIMO", "PRECO_MINIMO_TABELA", "PRECO_LIBERADO",
                 "PRECO_PROMOCAO", "PRECO_ACORDO", "PESO_MINIMO_NEGOCIADO"};
  ppl.column_types.assign(ppl.columns.size(), "NUMBER");
  // Price table, product, company, client, payment condition, date, product line, sales
  // region, representative, charge type, commercial section, weight, quantity, item, campaign.
  ppl.arg_count = 15;
  ppl.body = PrecosTabela;
  t.push_back(std::move(ppl));

  db::TableFunction empresa;
  empresa.name = "TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL";
  // The production figures for the order-item form, the plain ones for the callers that
  // leave out the shipping date.
  empresa.columns = {"SEQUENCIAL_PRODUTO", "QTDE_DISPONIVEL_PRODUCAO", "PESO_DISPONIVEL_PRODUCAO",
                     "QUANTIDADE_DISPONIVEL", "PESO_DISPONIVEL"};
  empresa.column_types.assign(empresa.columns.size(), "NUMBER");
  empresa.arg_count = 5;  // company, warehouse, material, today, shipping date (may be left out)
  empresa.body = [](db::Session& s, const std::vector<Value>& a) {
    std::vector<std::vector<Value>> rows;
    if (a[0].is_null()) return rows;
    const Value embarque = a.size() > 4 ? a[4] : Value::Null();
    for (auto& l : SaldoComercial(s, a[0], a[1], a[2], a[3], embarque)) rows.push_back({l[0], l[1], l[2], l[3], l[4]});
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
