#pragma once
// The texts of the order list's queries, kept apart from the screen because the order print
// reads the same two-branch query. Every text carries the comment "/*PRG# 0263*/" and the
// markers the list and the stock screen replace:
//   "/*FILTRO_DATA*/", "/*FILTRO_PEDIDO*/", "/*FILTRO_ROMANEIO*/", "/*FILTRO_CAMPO*/"   inside
//       each branch's WHERE, and again in the WHERE of the branch's item sums (PEDIDO and
//       ROMANEIO in sight there too), so that a search sums the items of the orders it finds
//       only ("/*FILTRO_CAMPO*/" takes the search fields' conditions that "/*FILTRO*/" takes,
//       written on PEDIDO);
//   "/*FILTRO*/", "/*FILTRO_SITUACAO*/"   ending the outer WHERE, seeing the whole row.
// Parameters of the list query: CODIGO_EMPRESA, CONSULTA (1 keeps export orders),
// SOMENTE_AGUARDANDO_LIBERACAO, DATA, DATA_FINAL, REGIAO_VENDA and CODIGO_EQUIPE_VENDA (echoed).

#include <string>
#include <vector>

namespace orv::orders {

// The stored columns of TORVA_VEN.PEDIDO the order row carries, in the row's order.
const std::vector<std::string>& ColunasPedido();

// One row per order visible to the session user, highest order number first. An order with
// several outgoing invoices is one row: it shows the latest invoice (highest id).
std::string SqlListaPedidos();

// The items of the order given by SEQUENCIAL_PEDIDO (company codigo_empresa), ending with the
// marker "/*FILTRO*/".
std::string SqlItemPedido();

// The order rows of the order print: both branches of the list without company, period,
// container or awaiting-release condition, each ending its WHERE with "/*FILTRO*/" (PEDIDO in
// sight; again in each branch's item sums), wrapped with SELECIONA 0 and ordered by
// SEQUENCIAL_PEDIDO. The print texts replace
// the list's in RAZAO_SOCIAL_EMPRESA, RAZAO_SOCIAL_REPRESENTANTE, DESCRICAO_CATEGORIA,
// DESCRICAO_TABELA_PRECO, DESCRICAO_CONDICAO_PAGAMENTO and DESCRICAO_ESPECIE_COBRANCA ("code - text"),
// and CNPJ_EMPRESA, ESPECIE_COBRANCA, FONE_CLIENTE, CLIENTE_ENDERECO_NUMERO, CLIENTE_BAIRRO and
// observacoes_concatenadas are added. One row per order.
std::string SqlPedidosImpressao();

// The items of the order :sequencial_pedido for the order print, by SEQUENCIAL_ITEM_PEDIDO, with
// their weights, values, tax rates, freight share, IPI value, PROBLEMA_CADASTRAL ("*" for no
// ICMS row) and QTDE_DECIMAL (the most price decimals of the order). Its "/*FILTRO*/" stays.
std::string SqlItensImpressao();

// The update object's statements of the order header (parameters :x and :OLD_x).
std::string SqlInserePedido();
std::string SqlAlteraPedido();
std::string SqlExcluiPedido();

// The observation texts of one order (SEQUENCIAL_PEDIDO), one blank row for an order not yet
// stored, and their modify statement.
std::string SqlObservacoes();
std::string SqlAlteraObservacoes();

}  // namespace orv::orders
