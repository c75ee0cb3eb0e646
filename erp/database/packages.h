#pragma once
// Package procedures and functions of the reference database, as routine bodies that the
// database side registers on every connection (platform/db/routines.h). Their state lives in
// the connection (session values, global temporary tables), never in C++ objects.
//
//   TORVA.PKG_TORVA.GET_EMPRESA / SET_EMPRESA(P_EMPRESA)   the session's company
//   TORVA.PKG_TORVA.GET_NO_INSERT / GET_NO_UPDATE / GET_NO_DELETE
//                          the current user's row of TORVA.PERMISSAO_USUARIO; Null without one
//   TORVA.SET_NLS_PARAMETERS          date format "DD/MM/YYYY", numeric characters ",.", currency "R$"
//   TORVA.PKG_ERRO.MENSAGEM_ERRO(P_MENSAGEM)   the text for users of a raw error (MensagemErro)
//   TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA   copies the session's pending
//                          inconsistencies (TORVA_FIS.INCONSISTENCIA_SESSAO) into
//                          TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO
//   TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA    clears the pending ones
//   TORVA.PKG_RPL.ENABLE_REPLICATION_MODE / DISABLE_REPLICATION_MODE / GET_REPLICATION_MODE
//                          the session's replication flag (1 / 0)
//   TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(P_CODIGO_CLIENTE, P_CODIGO_EMPRESA)
//                          the client's name as the company shows clients: RAZAO_SOCIAL when
//                          its TORVA_VEN.PARAMETROS.TIPO_NOME_CLIENTE is 'R', else NOME_FANTAZIA
//                          (RAZAO_SOCIAL when that is Null); Null for an unknown client
//   TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(order, price table, company, client,
//                          payment condition, issue date, region, representative, charge type,
//                          commercial section, QUANTIDADE_PREVISTA)
//                          the number of the order's items with a TORVA_VEN.LIBERACAO_PRECO row
//                          (by SEQUENCIAL_ITEM_PEDIDO) whose VENDA_LIBERADA is Null or 0; only
//                          the order id decides
//   TORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(P_CODIGO_EMPRESA)
//                          the company's billing date: the day of its latest issued or authorised
//                          invoice (TORVA_MAT.NOTA_SAIDA); Null when it has none
//   TORVA_FRO.DESCRICAO_EQUIPAMENTO(P_CODIGO_EQUIPAMENTO)
//                          the vehicle's description (TORVA_FRO.EQUIPAMENTO); Null when unknown
//   TORVA_VEN.PKG_PEDIDO.CANCELAR(P_SEQUENCIAL_PEDIDO, P_DATA, P_SEQUENCIAL_MOTIVO)
//                          the order becomes SITUACAO 'C' with DATA_CANCELAMENTO := P_DATA, the
//                          reason and USUARIO_CANCELAMENTO := USER; ORA-20001 for an unknown order
//   TORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(P_SEQUENCIAL_PEDIDO, P_CODIGO_EMPRESA_DESTINO)
//                          a copy of the order's header (its commercial columns, not its texts of
//                          load list and invoice) opens in the destination company under the next
//                          TORVA_VEN.SQ_PEDIDO, state 'A', open, SEQUENCIAL_PEDIDO_ORIGEM the old
//                          id, and takes the items; the old order is cancelled (SITUACAO 'C', now,
//                          USER) with CODIGO_EMPRESA_DESTINO, DATA_DESTINO, USUARIO_DESTINO.
//                          ORA-20001 for an unknown order or company, or the order's own company
//   TORVA.PERMISSAO_EMPRESA(P_CODIGO_EMPRESA)   1 when the user may work for the company
//                          (TORVA.USUARIO_EMPRESA), else 0
//   TORVA.SO_NUMERO(P_TEXTO)          the text's digits in their order; Null without any
//   TORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(table, product, company, client, payment condition,
//                          date, product line, sales region[, representative])
//                          the lowest TORVA_VEN.ITEM_PRECO.PRECO of the product in the table, of
//                          rows for no condition or for that one; Null when the table has none
//   TORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(P_CODIGO_CLIENTE)   the client's LIMITE_CREDITO, 0 for Null
//   TORVA_FIN.PKG_CLIENTE.VALOR_DEBITO(P_CODIGO_CLIENTE)     the sum of its unsettled receivables
//   TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(P_CODIGO_CLIENTE, P_SEQUENCIAL_PEDIDO, P_CODIGO_EMPRESA)
//                          the value of its approved and awaiting orders (items rounded to 2
//                          decimals), order P_SEQUENCIAL_PEDIDO left out, of company
//                          P_CODIGO_EMPRESA (0: every company); 0 without any
//   TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(table, product, quantity)   the quantity
//
// What the order-detail form calls (packages_orders.cpp):
//   TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(P_SEQUENCIAL_PEDIDO)
//                          the first reason the order may not be closed (at most 250 characters),
//                          Null when it may: "Pedido não encontrado.", "Pedido cancelado não pode
//                          ser fechado.", "Pedido faturado não pode ser fechado.", a missing client,
//                          agent, category, price table, payment condition or charge type ("Pedido
//                          sem cliente informado." ...), "Cliente não habilitado na Sefaz: venda
//                          bloqueada." (SITUACAO_SINTEGRA 'B'), "Pedido sem itens.", "O produto N do
//                          pedido está sem quantidade ou sem preço."
//   TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(P_SEQUENCIAL_PEDIDO)
//                          an approved ('A'), closed network order (DISTRIBUICAO_REDE 1) without
//                          child orders: one child order (next TORVA_VEN.SQ_PEDIDO, approved and
//                          closed, SEQUENCIAL_PEDIDO_ORIGEM the parent) per store column of its
//                          TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE rows with a quantity, holding those
//                          quantities; the parent is then cancelled. Anything else: nothing.
//   TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(P_SEQUENCIAL_PEDIDO)
//                          deletes the child orders and their items; ORA-20001 when one of them
//                          was invoiced (SITUACAO 'F' or an outgoing invoice)
//   TORVA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(P_DATA_ENTREGA, P_SEQUENCIAL_CONDICAO_PAGAMENTO,
//                          P_CODIGO_EMPRESA)  the instalments' due dates from the delivery date
//                          (today when Null), each on a business day, "dd/mm/yyyy - dd/mm/yyyy";
//                          Null without instalments
//   TORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(P_CODIGO_EMPRESA, P_DATA)
//                          the day (without time) when banks work on it, else the next one they do:
//                          Saturdays, Sundays and TORVA_FIN.FERIADO days skipped
//   TORVA_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA(P_CODIGO_CLIENTE, P_SEQUENCIAL_LOCAL_ENTREGA)
//                          "legal name - street, number - city/state" of the delivery place, or Null
//   TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(P_CODIGO_CLIENTE, P_ATUALIZOU in out, P_EMPRESA_LOCAL)
//                          a new row of TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL with the client's
//                          figures as TORVA_FIN.PKG_CLIENTE computes them, refresh state 1;
//                          P_ATUALIZOU := 1. ORA-20001 for an unknown client
//   TORVA_VEN.PKG_CONDICAO_DESCONTO.DESCONTO_PROMOCIONAL / _ATE, DESCONTO_ESPECIAL / _ATE,
//   DESCONTO_FINANCEIRO / _ATE(company, representative, client, charge type, payment condition)
//                          the column of the most specific TORVA_VEN.CONDICAO_DESCONTO row that
//                          fits (a Null key fits any; client, then representative, company, charge
//                          type and condition decide), 0 when none fits
//   TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(charge type, payment condition)
//                          1 when the charge type has no TORVA_FIN.ESPECIE_COBRANCA_CONDICAO rows or
//                          one for the condition, else 0
//
// What the order-item form calls (packages_pedido_item.cpp):
//   TORVA_VEN.PKG_PEDIDO.COMISSAO(P_SEQUENCIAL_PEDIDO, P_SEQUENCIAL_PRODUTO, P_SEQUENCIAL_TABELA_PRECO)
//                          the order's representative's COMISSAO on the product's line
//                          (TORVA_VEN.LINHA_REPRESENTANTE); Null without one
//   TORVA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA(company, product, region,
//                          sector, date, FIFO campaign)  what the company's latest quota up to the
//                          date (of the campaign; the plain one for 0 or Null) leaves of the
//                          product to the region, else to the sector, else as a whole; 0 without
//   TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(company, warehouse, material, today, shipping
//                          date) / PPL_SALDO_COMERCIAL_DISPONIVEL(warehouse, material, today,
//                          shipping date)   table functions, per product of the material (kept in
//                          that warehouse or in none, when one other than 0 is given): the free
//                          stock of PPL_SALDO_DISPONIVEL_VENDAS in the company (QTDE_ /
//                          PESO_DISPONIVEL_PRODUCAO, and the same as QUANTIDADE_ / PESO_DISPONIVEL;
//                          the shipping date may be left out, and then no reservation counts: the
//                          stock less the blocked part), or of every company (QUANTIDADE_ /
//                          PESO_DISPONIVEL)
//
// The order items (packages_itens.cpp), the order-item form's price list too:
//   TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(table, product, company, client, payment
//                          condition, date, product line, sales region, representative, charge
//                          type, commercial section, weight, quantity, item, FIFO campaign)
//                          table function: one row when the table prices the product
//                          (TORVA_VEN.ITEM_PRECO, the row of the condition before one for every
//                          condition), none otherwise. PRECO_TABELA the price, plus the value of
//                          the first quantity step holding the quantity on tables that vary with
//                          it; PRECO_MINIMO_TABELA the price; PRECO_MINIMO the row's minimum (the
//                          table price when Null); PRECO_MAXIMO its maximum (99999999.9999 when
//                          Null); PRECO_PROMOCAO, PRECO_ACORDO (0 when Null); PRECO_LIBERADO the
//                          approved release (TORVA_VEN.LIBERACAO_PRECO, VENDA_LIBERADA 1) of
//                          client, representative, table, product and company bound to the item
//                          or to none, valid on the date and whose minimum weight the quantity
//                          reaches, else 0; PESO_MINIMO_NEGOCIADO that release's minimum weight,
//                          else the row's; VENDA_LIBERADA 0 when the row says 0 and no release
//                          applies, else 1; PRECO_FIFO the campaign's price of the product
//                          (TORVA_VEN.CAMPANHA_FIFO_ITEM.PRECO, 0 without); TABELA_PRECO_BASE the
//                          table's base table (0 without), NUMERO_TABELA_BASE its number,
//                          SEQUENCIAL_PRODUTO_BASE the product when the base prices it (else
//                          Null) and PRECO_BASE that price
//   TORVA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(table, product, product line, payment
//                          condition, client, sales region)   the product's price in the table
//                          as the price list reads it; Null when the table has none
//
// The stock (packages_estoque.cpp):
//   TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS(P_CODIGO_MATERIAL, P_DATA, P_DATA_ENTREGA)
//                          table function, one row per company and product of the material with
//                          stock (TORVA_MAT.SALDO_ESTOQUE_VENDAS) or reservations: the stock, the
//                          day's production and the blocked stock in weight and boxes, what the
//                          open orders (not 'C', 'F', 'R') due by P_DATA_ENTREGA reserve under
//                          the product (TORVA_VEN.ESTOQUE_RESERVADO by SEQUENCIAL_PRODUTO_PRINCIPAL,
//                          in the order's company, of items the order still has), and the free stock: PESO_DISPONIVEL_PRODUCAO =
//                          stock - reserved - blocked (the day's production counted as available),
//                          PESO_DISPONIVEL = that less the day's production; the same in boxes
//   TORVA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO(P_SEQUENCIAL_ITEM_PEDIDO, P_TIPO)
//                          what left of the item: QUANTIDADE_EXPEDIDO for 'U', QUANTIDADE_PESO for
//                          any other kind; Null for an unknown item
//   TORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(P_SEQUENCIAL_PRODUTO, P_CODIGO_EMPRESA, P_DATA_ENTREGA,
//                          P_CODIGO_ALMOXARIFADO)   the average weight of a box of the product in the
//                          company's stock (3 decimals), the product's PESO_LIQUIDO without stock
//   TORVA_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO
//                          the stock-update job's procedure: stamps every balance row's
//                          DATA_ATUALIZACAO with SYSDATE
//   SYS.DBMS_IJOB.RUN(JOB, FORCE)   runs job JOB of SYS.DBA_JOBS now, in the caller's session and
//                          transaction, and sets its LAST_DATE to SYSDATE. Only the job procedures
//                          above run, whatever WHAT says: ORA-12011 (with the cause) when WHAT names
//                          another call or the run fails, ORA-23421 for a job not in the queue.
//
// The load lists (packages_romaneio.cpp):
//   TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(P_SEQUENCIAL_PEDIDO)
//                          the order's weight: its items by weight count their quantity, its
//                          items by units their quantity times the product's PESO_LIQUIDO; 3
//                          decimals, 0 for an order without items
//   TORVA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO(P_SEQUENCIAL_ROMANEIO, P_SEQUENCIAL_PEDIDO)
//   TORVA_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO(P_SEQUENCIAL_ROMANEIO, P_SEQUENCIAL_PEDIDO)
//                          the order trades its ORDEM_CARREGAMENTO with the order of the same load
//                          list holding the nearest lower (ADIANTA) or higher (RETARDA) number
//                          (the lowest id among several); nothing at the first or last place;
//                          ORA-20001 for an order not on that load list. Two updates, no commit.

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/routines.h"

struct sqlite3;

namespace orv::erp {

std::vector<db::Routine> PackageRoutines();
// The routines of the order-detail form, part of PackageRoutines().
std::vector<db::Routine> PackageRoutinesPedidos();
// The service clients' routines (packages_servicos.cpp), part of PackageRoutines().
std::vector<db::Routine> PackageRoutinesServicos();
std::vector<db::TableFunction> PackageTables();
// The stock's own, part of the two lists above.
std::vector<db::Routine> RotinasEstoque();
std::vector<db::TableFunction> TabelasEstoque();
// The order-item form's, part of the two lists above.
std::vector<db::Routine> RotinasPedidoItem();
std::vector<db::TableFunction> TabelasPedidoItem();
// The order items' own, part of the two lists above.
std::vector<db::Routine> RotinasItens();
std::vector<db::TableFunction> TabelasItens();

// Registers every package routine and table function on the connection.
void RegisterPackages(sqlite3* db);

// The text shown to users for a raw error message:
//  - an application error ("ORA-20000".."ORA-20999") anywhere in it: its text, first line only
//    (what follows, such as "ORA-06512: at line 3", is the error's stack);
//  - otherwise the first Oracle error with a Portuguese text of its own (unique key, required
//    column, missing parent or child rows, invalid number or date, locked row, ...): that text;
//  - otherwise the raw message unchanged.
std::string MensagemErro(std::string_view raw);

}  // namespace orv::erp
