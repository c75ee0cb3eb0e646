// The item packages of the reference database: the price list of a product and the table price
// a commission is composed on (see packages.h).

#include <string>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "erp/database/packages.h"
#include "erp/database/packages_internal.h"

namespace orv::erp {
namespace {

using db::Params;
using db::RoutineCall;
using db::Value;
using paquete::Function;
using paquete::In;

// "No ceiling": the price list's maximum for a product without one.
constexpr double kSemPrecoMaximo = 99999999.9999;

double Num(const Value& v) { return v.is_null() ? 0.0 : v.as_double(); }

// The product's row of the table: one for its payment condition before one for every condition.
constexpr const char* kItemPreco =
    "SELECT IP.PRECO, IP.PRECO_MINIMO, IP.PRECO_MAXIMO, IP.PRECO_PROMOCAO, IP.PRECO_ACORDO,"
    "       IP.PESO_MINIMO_NEGOCIADO, IP.VENDA_LIBERADA, NVL(T.VARIACAO_UNIDADE_VENDIDA, 0),"
    "       IP.FAIXA1, IP.FAIXA2, IP.FAIXA3, IP.FAIXA4, IP.FAIXA5, IP.FAIXA6,"
    "       IP.VLR_DESCONTO_FAIXA, IP.VLR_DESCONTO_FAIXA2, IP.VLR_DESCONTO_FAIXA3,"
    "       IP.VLR_DESCONTO_FAIXA4, IP.VLR_DESCONTO_FAIXA5, IP.VLR_DESCONTO_FAIXA6,"
    "       T.SEQUENCIAL_TABELA_PRECO_BASE"
    "  FROM TORVA_VEN.ITEM_PRECO IP, TORVA_VEN.TABELA_PRECO T"
    " WHERE IP.SEQUENCIAL_TABELA_PRECO = :T AND IP.SEQUENCIAL_PRODUTO = :P"
    "   AND T.SEQUENCIAL_TABELA_PRECO = IP.SEQUENCIAL_TABELA_PRECO"
    "   AND (IP.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :C)"
    " ORDER BY CASE WHEN IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :C THEN 0 ELSE 1 END";

// The release approved for the client, agent, table and product (bound to the item or to no
// item, the item's first) that is valid on the date and covers the quantity.
constexpr const char* kLiberacao =
    "SELECT L.PRECO_LIBERADO, L.PESO_MINIMO_LIBERACAO FROM TORVA_VEN.LIBERACAO_PRECO L"
    " WHERE L.SEQUENCIAL_PRODUTO = :P AND L.CODIGO_CLIENTE = :CLI AND L.CODIGO_REPRESENTANTE = :R"
    "   AND L.SEQUENCIAL_TABELA_PRECO = :T AND L.CODIGO_EMPRESA = :E AND NVL(L.VENDA_LIBERADA, 0) = 1"
    "   AND (L.SEQUENCIAL_ITEM_PEDIDO IS NULL OR L.SEQUENCIAL_ITEM_PEDIDO = :I)"
    "   AND (L.DATA_VENCIMENTO IS NULL OR TRUNC(L.DATA_VENCIMENTO) <= TRUNC(:D))"
    "   AND (L.DATA_VENCIMENTO_FINAL IS NULL OR L.DATA_VENCIMENTO_FINAL >= TRUNC(:D))"
    "   AND NVL(L.PESO_MINIMO_LIBERACAO, 0) <= NVL(:Q, 0)"
    " ORDER BY L.SEQUENCIAL_ITEM_PEDIDO, L.ID_LIBERACAO_PRECO DESC";

// PPL_TABELA_PRECO(table, product, company, client, payment condition, date, product line,
// sales region, representative, charge type, commercial section, weight, quantity, item, FIFO
// campaign): one row when the table prices the product, none otherwise. A release granted for
// the sale below the table's minimum is the minimum price (PRECO_MINIMO).
std::vector<std::vector<Value>> PrecoTabela(db::Session& s, const std::vector<Value>& a) {
  std::vector<std::vector<Value>> rows;
  if (a.size() < 15 || a[0].is_null() || a[1].is_null()) return rows;
  const Value& tabela = a[0];
  const Value& produto = a[1];
  const double quantidade = Num(a[12]);
  auto ip = s.Query(kItemPreco, Params{{"T", tabela}, {"P", produto}, {"C", a[4]}}, db::Origin::Nested);
  if (!ip->Next()) return rows;
  const double preco = Num(ip->Get(0));
  // A table that varies with the quantity sold adds its step's value: the first step whose
  // bound holds the quantity.
  double preco_tabela = preco;
  if (Num(ip->Get(7)) == 1 && quantidade > 0)
    for (int faixa = 0; faixa < 6 && !ip->Get(8 + faixa).is_null(); ++faixa)
      if (quantidade <= Num(ip->Get(8 + faixa))) {
        preco_tabela = preco + Num(ip->Get(14 + faixa));
        break;
      }
  double minimo = ip->Get(1).is_null() ? preco_tabela : Num(ip->Get(1));
  const double maximo = ip->Get(2).is_null() ? kSemPrecoMaximo : Num(ip->Get(2));
  double venda_liberada = ip->Get(6).is_null() || Num(ip->Get(6)) != 0 ? 1 : 0;
  Value peso_negociado = ip->Get(5);
  const Value base = ip->Get(20);

  double liberado = 0;
  auto lib = s.Query(kLiberacao,
                     Params{{"P", produto},
                            {"CLI", a[3]},
                            {"R", a[8]},
                            {"T", tabela},
                            {"E", a[2]},
                            {"I", a[13]},
                            {"D", a[5]},
                            {"Q", a[12]}},
                     db::Origin::Nested);
  if (lib->Next()) {
    liberado = Num(lib->Get(0));
    if (!lib->Get(1).is_null()) peso_negociado = lib->Get(1);
    venda_liberada = 1;
    // A release granted below the minimum lets the item be sold down to it.
    if (liberado > 0 && liberado < minimo) minimo = liberado;
  }

  double fifo = 0;
  if (Num(a[14]) > 0) {
    std::optional<Value> v = s.QueryValue(
        "SELECT PRECO FROM TORVA_VEN.CAMPANHA_FIFO_ITEM WHERE ID_CAMPANHA_FIFO = :F AND SEQUENCIAL_PRODUTO = "
        ":P",
        Params{{"F", a[14]}, {"P", produto}}, db::Origin::Nested);
    if (v) fifo = Num(*v);
  }

  Value tabela_base = Value::Integer(0), produto_base = Value::Null(), numero_base = Value::Null();
  double preco_base = 0;
  if (!base.is_null() && Num(base) != 0) {
    tabela_base = base;
    std::optional<Value> n =
        s.QueryValue("SELECT NUMERO_TABELA FROM TORVA_VEN.TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :B",
                     Params{{"B", base}}, db::Origin::Nested);
    if (n) numero_base = *n;
    auto b = s.Query(kItemPreco, Params{{"T", base}, {"P", produto}, {"C", a[4]}}, db::Origin::Nested);
    if (b->Next()) {
      produto_base = produto;
      preco_base = Num(b->Get(0));
    }
  }
  rows.push_back({Value::Float(preco_tabela), Value::Float(minimo), Value::Float(preco),
                  Value::Float(liberado), Value::Float(Num(ip->Get(3))), Value::Float(Num(ip->Get(4))),
                  peso_negociado, Value::Float(venda_liberada), Value::Float(fifo), Value::Float(preco_base),
                  tabela_base, produto_base, numero_base, Value::Float(maximo)});
  return rows;
}

}  // namespace

std::vector<db::Routine> RotinasItens() {
  std::vector<db::Routine> r;
  r.push_back(Function("TORVA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA", "NUMBER",
                       {In("P_SEQUENCIAL_TABELA_PRECO", "NUMBER"), In("P_SEQUENCIAL_PRODUTO", "NUMBER"),
                        In("P_SEQUENCIAL_LINHA", "NUMBER"), In("P_SEQUENCIAL_CONDICAO_PAGAMENTO", "NUMBER"),
                        In("P_CODIGO_CLIENTE", "NUMBER"), In("P_SEQUENCIAL_REGIAO_VENDA", "NUMBER")},
                       [](RoutineCall& c) {
                         auto ip = c.session.Query(
                             kItemPreco, Params{{"T", c.args[0]}, {"P", c.args[1]}, {"C", c.args[3]}},
                             db::Origin::Nested);
                         if (ip->Next()) c.result = ip->Get(0);
                       }));
  return r;
}

std::vector<db::TableFunction> TabelasItens() {
  std::vector<db::TableFunction> t;
  db::TableFunction ppl;
  ppl.name = "TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO";
  ppl.columns = {"PRECO_TABELA",       "PRECO_MINIMO", "PRECO_MINIMO_TABELA",   "PRECO_LIBERADO",
                 "PRECO_PROMOCAO",     "PRECO_ACORDO", "PESO_MINIMO_NEGOCIADO", "VENDA_LIBERADA",
                 "PRECO_FIFO",         "PRECO_BASE",   "TABELA_PRECO_BASE",     "SEQUENCIAL_PRODUTO_BASE",
                 "NUMERO_TABELA_BASE", "PRECO_MAXIMO"};
  ppl.column_types.assign(ppl.columns.size(), "NUMBER");
  ppl.arg_count = 15;
  ppl.body = PrecoTabela;
  t.push_back(std::move(ppl));

  return t;
}

}  // namespace orv::erp
