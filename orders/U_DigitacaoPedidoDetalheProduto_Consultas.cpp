// The order-item form's own queries, as its form description holds them (all on "Data_Base").

#include "framework/U_DataModule_Library.h"
#include "orders/U_DigitacaoPedidoDetalheProduto.h"

namespace orv::orders {

using namespace orv::ui;

namespace {

// The commercial stock of the product in the company's default warehouse for the shipping
// date: the company's (version 1) or the warehouse's (version 2) balance.
const char* const kSqlEstoqueVenda =
    "SELECT /*PRG# 271*/ X.CODIGO_PRODUTO, X.DISPONIVEL_CAIXA, X.DISPONIVEL_PESO, X.UNIDADE_MEDIDA\n"
    "  FROM (SELECT PR.CODIGO_PRODUTO, F.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA,"
    " F.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO,\n"
    "               NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA\n"
    "          FROM TORVA.CONFIG_TORVA C, TORVA_VEN.PRODUTO PR,\n"
    "               TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:codigo_empresa, :CODIGO_ALMOXARIFADO,"
    " PR.CODIGO_MATERIAL, TRUNC(SYSDATE), :DATA_EMBARQUE)) F\n"
    "         WHERE C.VERSAO_ESTOQUE_COMERCIAL = 1 AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO\n"
    "           AND F.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO\n"
    "        UNION ALL\n"
    "        SELECT PR.CODIGO_PRODUTO, F.QUANTIDADE_DISPONIVEL, F.PESO_DISPONIVEL,\n"
    "               NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)\n"
    "          FROM TORVA.CONFIG_TORVA C, TORVA_VEN.PRODUTO PR,\n"
    "               TABLE(TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL(:CODIGO_ALMOXARIFADO,"
    " PR.CODIGO_MATERIAL, TRUNC(SYSDATE), :DATA_EMBARQUE)) F\n"
    "         WHERE C.VERSAO_ESTOQUE_COMERCIAL = 2 AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO\n"
    "           AND F.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO) X";

// The sales quota of the product for the order's region and sector.
const char* const kSqlDisponibilidade =
    "SELECT /*PRG# 271*/ X.DISPONIVEL, X.DISPONIVEL * NVL(X.PESO_LIQUIDO, 0) DISPONIVEL_PESO, X.UNIDADE_MEDIDA\n"
    "  FROM (SELECT torva_ven.pkg_disponibilidade_produto.estoque_disponivel_cota(:p_codigo_empresa,"
    " :p_sequencial_produto, :p_sequencial_regiao_venda, :p_sequencial_setor_venda, :p_data, :p_id_campanha_fifo)"
    " DISPONIVEL,\n"
    "               P.PESO_LIQUIDO, NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA\n"
    "          FROM torva_ven.produto P\n"
    "         WHERE P.sequencial_produto = :p_sequencial_produto) X";

// The latest block or release of the material.
const char* const kSqlVerifica =
    "SELECT /*PRG# 271*/ H.TIPO\n"
    "  FROM TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H\n"
    " WHERE H.CODIGO_MATERIAL = :codigo_material\n"
    "   AND H.DATA = (SELECT MAX(H2.DATA) FROM TORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL H2"
    " WHERE H2.CODIGO_MATERIAL = H.CODIGO_MATERIAL)";

// Q_Linha is keyed by the product code, while the quota query above binds sequencial_produto; the
// two identify the same product by different numbers, so a caller must not pass one for the other.
const char* const kSqlLinha =
    "select /*PRG# 271*/ sequencial_linha from torva_ven.produto\n"
    "where codigo_produto = :codigo_produto";

// The commission setup for one order. CONFIG_TORVA has no key in common with the order, hence the
// join on 1 = 1, which gives one result row for each configuration row. Representative and company
// parameters are inner joins: without either, the query is empty even though the order exists.
// Only the commission type may be absent, and then COMPOSICAO comes back null.
const char* const kSqlComissao =
    "SELECT /*PRG# 271*/ C.UTILIZA_COMISSAO_PEDIDO, R.ID_TIPO_COMISSAO, TC.COMPOSICAO,"
    " PAR.ALTERA_COMISSAO_ITEM_PEDIDO\n"
    "  FROM TORVA_VEN.PEDIDO P\n"
    "  JOIN TORVA.CONFIG_TORVA C ON 1 = 1\n"
    "  JOIN TORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
    "  LEFT JOIN TORVA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO\n"
    "  JOIN TORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    " WHERE P.SEQUENCIAL_PEDIDO = :sequencial_pedido";

// What the logged-in employee may do with commissions and validation. It takes no parameter: USER
// is the Oracle login of the session, normally held in upper case, so the stored name is raised to
// upper case before comparing. A login without an employee gives no row, not a row of zeros.
const char* const kSqlParametroFuncionario =
    "SELECT /*PRG# 271*/ F.PERMITE_VISUALIZAR_COMISSAO, F.MODO_ALTERACAO_COMISSAO, F.PERMITE_DESATIVAR_VALIDACAO\n"
    "  FROM TORVA_RH.FUNCIONARIO F\n"
    " WHERE UPPER(F.USERNAME) = USER";

// The client's code of the product on its other orders in the company, newest first.
const char* const kSqlCodigoProdutoClienteAnterior =
    "SELECT /*PRG# 271*/ X.CODIGO_PRODUTO_CLIENTE\n"
    "  FROM (SELECT I.CODIGO_PRODUTO_CLIENTE\n"
    "          FROM TORVA_VEN.PEDIDO P, TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PRODUTO PR\n"
    "         WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "           AND P.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO\n"
    "           AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    "           AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO\n"
    "           AND I.CODIGO_PRODUTO_CLIENTE IS NOT NULL\n"
    "         ORDER BY P.DATA_EMISSAO DESC, P.SEQUENCIAL_PEDIDO DESC, I.SEQUENCIAL_ITEM_PEDIDO DESC) X\n"
    " WHERE ROWNUM = 1";

// The arguments go to the table function by position, so the order of the binds matters, not their
// names; a new argument must be put where the function declares it. PPL.* passes on whatever
// columns the function returns, so code that reads this query depends on the function's row type.
// The campaign is the last argument, which is why a change of campaign calls for a new price.
const char* const kSqlPrecoTabela =
    "SELECT /*PRG# 271*/ PPL.*\n"
    "  FROM TABLE(TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, :CODIGO_EMPRESA,"
    " :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA,"
    " :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO, :QUANTIDADE_PREVISTA,"
    " :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO)) PPL";

// The criteria of one item, in key order. Keys are drawn from a sequence at insert, so this is
// normally also the order in which they were added. AUTOMATICO is read so that the change and
// delete buttons can refuse rows marked with 1.
const char* const kSqlCriterioExpedicao =
    "SELECT /*PRG# 271*/ C.ID_CRITERIO_EXPEDICAO, C.SEQUENCIAL_ITEM_PEDIDO, C.DATA_INICIAL, C.DATA_FINAL,"
    " C.QUANTIDADE, C.USUARIO_CRIACAO, C.AUTOMATICO, C.NUMERO_LOTE, C.CRITERIO\n"
    "  FROM TORVA_VEN.CRITERIO_EXPEDICAO C\n"
    " WHERE C.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido\n"
    " ORDER BY C.ID_CRITERIO_EXPEDICAO";
// Run by the update object for an inserted row; each bind takes the value of the dataset field of
// the same name, so a renamed column in the select must be renamed here too. AUTOMATICO is left
// out, so a criterion typed by the user gets the column's default.
const char* const kSqlInsereCriterio =
    "INSERT /*PRG# 271*/ INTO TORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO,"
    " DATA_INICIAL, DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, NUMERO_LOTE, CRITERIO)"
    " VALUES (:ID_CRITERIO_EXPEDICAO, :SEQUENCIAL_ITEM_PEDIDO, :DATA_INICIAL, :DATA_FINAL, :QUANTIDADE,"
    " :USUARIO_CRIACAO, :NUMERO_LOTE, :CRITERIO)";
// The OLD_ prefix makes the update object bind the key as it was fetched, while the plain names
// bind the edited values. The row is thus found even if the key itself changed. AUTOMATICO is not
// written here either, so an edit leaves the mark as it was.
const char* const kSqlAlteraCriterio =
    "UPDATE /*PRG# 271*/ TORVA_VEN.CRITERIO_EXPEDICAO SET ID_CRITERIO_EXPEDICAO = :ID_CRITERIO_EXPEDICAO,"
    " SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL = :DATA_INICIAL, DATA_FINAL = :DATA_FINAL,"
    " QUANTIDADE = :QUANTIDADE, USUARIO_CRIACAO = :USUARIO_CRIACAO, NUMERO_LOTE = :NUMERO_LOTE,"
    " CRITERIO = :CRITERIO"
    " WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO";
// A deleted row has only its fetched values left to identify it, hence the OLD_ bind here as well.
const char* const kSqlExcluiCriterio =
    "DELETE /*PRG# 271*/ FROM TORVA_VEN.CRITERIO_EXPEDICAO WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO";

// The units of a unit item, its compositions' parts counted (0 for weighed items).
const char* const kSqlPeso =
    "SELECT /*PRG# 271*/ NVL(SUM(X.QUANTIDADE), 0) QUANTIDADE\n"
    "  FROM (SELECT I.QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO I\n"
    "         WHERE I.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido AND I.TIPO_UNIDADE_MEDIDA = 'U'\n"
    "           AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.COMPOSICAO C WHERE C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO)\n"
    "        UNION ALL\n"
    "        SELECT I.QUANTIDADE * C.QUANTIDADE FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.COMPOSICAO C\n"
    "         WHERE I.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido AND I.TIPO_UNIDADE_MEDIDA = 'U'\n"
    "           AND C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) X";

// The invoices of one export item. The left joins keep a row whose invoice or supplier can't be
// found, with those columns empty. QUANTIDADE is what the invoice brought in of this material over
// all its lines: two lines of 300 and 200 show 500. It is null when the invoice has no line of the
// material.
const char* const kSqlItemPedidoExportacao =
    "SELECT /*PRG# 271*/ IPE.ID_ITEM_PEDIDO_EXPORTACAO, IPE.SEQUENCIAL_ITEM_PEDIDO, IPE.SEQUENCIAL_NOTA_ENTRADA,"
    " IPE.CODIGO_MATERIAL, IPE.QUANTIDADE_EXPORTADA, IPE.NUMERO_RE,\n"
    "       NE.NOTA_ENTRADA, NE.ESPECIE, NE.SERIE, NE.DATA_ENTRADA, f.codigo_fornecedor ||'-'||f.razao_social fornecedor,\n"
    "       (SELECT SUM(IE.QUANTIDADE) FROM TORVA_MAT.ITEM_ENTRADA IE"
    " WHERE IE.SEQUENCIAL_NOTA_ENTRADA = IPE.SEQUENCIAL_NOTA_ENTRADA AND IE.CODIGO_MATERIAL = IPE.CODIGO_MATERIAL)"
    " QUANTIDADE\n"
    "  FROM TORVA_VEN.ITEM_PEDIDO_EXPORTACAO IPE\n"
    "  LEFT JOIN TORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = IPE.SEQUENCIAL_NOTA_ENTRADA\n"
    "  LEFT JOIN TORVA_FIN.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
    " WHERE IPE.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido\n"
    " ORDER BY IPE.ID_ITEM_PEDIDO_EXPORTACAO";
// Only the six columns of the export table itself are stored. Invoice number, series, date,
// supplier and QUANTIDADE come from the joins, so whatever the dialog puts into them is display
// only and lasts until the query is reopened.
const char* const kSqlInsereExportacao =
    "INSERT /*PRG# 271*/ INTO torva_ven.item_pedido_exportacao (id_item_pedido_exportacao, sequencial_item_pedido,"
    " sequencial_nota_entrada, codigo_material, quantidade_exportada, numero_re)"
    " VALUES (:id_item_pedido_exportacao, :sequencial_item_pedido, :sequencial_nota_entrada, :codigo_material,"
    " :quantidade_exportada, :numero_re)";
// The key is both set and searched: the new value on the left, the fetched one in the WHERE. The
// joined columns must stay out of this list, since they belong to other tables.
const char* const kSqlAlteraExportacao =
    "UPDATE /*PRG# 271*/ torva_ven.item_pedido_exportacao SET id_item_pedido_exportacao = :id_item_pedido_exportacao,"
    " sequencial_item_pedido = :sequencial_item_pedido, sequencial_nota_entrada = :sequencial_nota_entrada,"
    " codigo_material = :codigo_material, quantidade_exportada = :quantidade_exportada, numero_re = :numero_re"
    " WHERE id_item_pedido_exportacao = :OLD_id_item_pedido_exportacao";
// Removes just the link between item and invoice; the invoice itself is untouched.
const char* const kSqlExcluiExportacao =
    "DELETE /*PRG# 271*/ FROM torva_ven.item_pedido_exportacao"
    " WHERE id_item_pedido_exportacao = :OLD_id_item_pedido_exportacao";

// A pallet reservation with what the pallet holds of the item's product: batch quantities
// for products moved by batch, else its boxes.
const char* const kSqlReservaPallet =
    "SELECT /*PRG# 271*/ R.ID_ITEM_RESERVA_PALLET, R.SEQUENCIAL_ITEM_PEDIDO, R.ID_PALLET, R.QUANTIDADE_RESERVADA,\n"
    "       C.DESCRICAO CAMARA, E.DESCRICAO ENDERECO,\n"
    "       (SELECT DECODE(MAX(PR.FORMA_MOVIMENTACAO), 'L', SUM(L.QUANTIDADE), COUNT(*))\n"
    "          FROM TORVA_PCP.LOTE_ENTRADA L, TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PRODUTO PR\n"
    "         WHERE L.ID_PALLET = R.ID_PALLET AND I.SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO\n"
    "           AND L.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO)"
    " QUANTIDADE\n"
    "  FROM TORVA_VEN.ITEM_RESERVA_PALLET R\n"
    "  LEFT JOIN TORVA_PCP.PALLET P ON P.ID_PALLET = R.ID_PALLET\n"
    "  LEFT JOIN TORVA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = P.ID_ENDERECO_ALMOXARIFADO\n"
    "  LEFT JOIN TORVA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA\n"
    " WHERE R.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido\n"
    " ORDER BY R.ID_ITEM_RESERVA_PALLET";

// One row for each reserved box. A box on a pallet is shown at the pallet's address, a loose one
// at its own: NVL takes the pallet's address first and falls back to the box's when there is no
// pallet or the pallet has no address. Only the box is an inner join, so a reservation always
// needs its box to be listed, while pallet, address and chamber may be missing.
const char* const kSqlReservaCaixa =
    "SELECT /*PRG# 271*/ R.ID_ITEM_RESERVA_CAIXA, R.SEQUENCIAL_ITEM_PEDIDO, R.ID_LOTE_ENTRADA, L.NUMERO_CAIXA,"
    " L.ID_PALLET, C.DESCRICAO CAMARA, E.DESCRICAO ENDERECO\n"
    "  FROM TORVA_VEN.ITEM_RESERVA_CAIXA R\n"
    "  JOIN TORVA_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = R.ID_LOTE_ENTRADA\n"
    "  LEFT JOIN TORVA_PCP.PALLET P ON P.ID_PALLET = L.ID_PALLET\n"
    "  LEFT JOIN TORVA_MAT.ENDERECO_ALMOXARIFADO E"
    " ON E.ID_ENDERECO_ALMOXARIFADO = NVL(P.ID_ENDERECO_ALMOXARIFADO, L.ID_ENDERECO_ALMOXARIFADO)\n"
    "  LEFT JOIN TORVA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA\n"
    " WHERE R.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido\n"
    " ORDER BY R.ID_ITEM_RESERVA_CAIXA";

// Total reserved for the item: the pallets' quantities plus one for each box, so pallets of 10 and
// 5 with 3 boxes give 18. The NVL is needed because a SUM over no rows is null, and null + 3 would
// be null; COUNT gives 0 by itself. Selecting from DUAL yields exactly one row even when nothing
// is reserved.
const char* const kSqlReserva =
    "SELECT /*PRG# 271*/ NVL((SELECT SUM(P.QUANTIDADE_RESERVADA) FROM TORVA_VEN.ITEM_RESERVA_PALLET P"
    " WHERE P.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido), 0)\n"
    "     + (SELECT COUNT(*) FROM TORVA_VEN.ITEM_RESERVA_CAIXA C"
    " WHERE C.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido) TOTAL_RESERVA\n"
    "  FROM DUAL";

}  // namespace

// Creates the form's queries, their data sources and update objects and stores them in the form's
// members, each under the name of its member. It binds no parameters; methods such as
// AbreCriteriosExpedicao do that and open the query when the item is known. It must run before
// anything that touches these members.
void TF_DigitacaoPedidoDetalheProduto::MontaConsultas() {
  auto consulta = [this](const char* name, const char* sql) { return framework::CriaConsulta(this, name, sql); };
  // Takes the dataset by its pointer value, so the query has to be created on an earlier line than
  // its data source; the other way round, the source would be tied to whatever the member held
  // before.
  auto fonte = [this](const char* name, data::TDataSet* dados) {
    auto* f = Create<data::TDataSource>(this, name);
    f->SetDataSet(dados);
    return f;
  };
  // Makes a joined query editable. The database can't tell from such a select which table to
  // write, so the update object supplies one statement for each kind of change.
  auto gravavel = [this](data::TQuery* q, const char* name, const char* insere, const char* altera,
                         const char* exclui) {
    // With cached updates a Post stays in memory until the updates are applied; closing the query
    // before that loses the change. The three statements set below run only at that point.
    q->SetCachedUpdates(true);
    auto* u = Create<data::TUpdateSQL>(this, name);
    u->InsertSQL.SetText(insere);
    u->ModifySQL.SetText(altera);
    u->DeleteSQL.SetText(exclui);
    q->SetUpdateObject(u);
    return u;
  };
  Q_Estoque_venda = consulta("Q_Estoque_venda", kSqlEstoqueVenda);
  DSQ_Estoque_venda = fonte("DSQ_Estoque_venda", Q_Estoque_venda);
  Q_Disponibilidade = consulta("Q_Disponibilidade", kSqlDisponibilidade);
  DS_Disponibilidade = fonte("DS_Disponibilidade", Q_Disponibilidade);
  // This query and the next four get no data source: code reads their fields directly and no
  // control is bound to them.
  Q_Verifica = consulta("Q_Verifica", kSqlVerifica);
  Q_Linha = consulta("Q_Linha", kSqlLinha);
  Q_Comissao = consulta("Q_Comissao", kSqlComissao);
  Q_Parametro_Funcionario = consulta("Q_Parametro_Funcionario", kSqlParametroFuncionario);
  Q_CodigoProdutoClienteAnterior = consulta("Q_CodigoProdutoClienteAnterior", kSqlCodigoProdutoClienteAnterior);
  // Built at each show from the detail form's list of tables.
  Q_TabelaPreco = consulta("Q_TabelaPreco", "");
  DS_TabelaPreco = fonte("DS_TabelaPreco", Q_TabelaPreco);
  Q_PPL_TABELA_PRECO = consulta("Q_PPL_TABELA_PRECO", kSqlPrecoTabela);
  // The criteria can be edited, so the query gets its update object before the data source that
  // shows it in the grid.
  Q_CriterioExpedicao = consulta("Q_CriterioExpedicao", kSqlCriterioExpedicao);
  Upd_CriterioExpedicao = gravavel(Q_CriterioExpedicao, "Upd_CriterioExpedicao", kSqlInsereCriterio,
                                   kSqlAlteraCriterio, kSqlExcluiCriterio);
  DS_CriterioExpedicao = fonte("DS_CriterioExpedicao", Q_CriterioExpedicao);
  // Counts from the stored item, not from the row being edited, so an item with unsaved changes
  // has to be saved before this is opened.
  Q_Peso = consulta("Q_Peso", kSqlPeso);
  // Edited by the export dialog through the same pairing of cached updates and update object as
  // the criteria.
  Q_ItemPedidoExportacao = consulta("Q_ItemPedidoExportacao", kSqlItemPedidoExportacao);
  Upd_ItemPedidoExportacao = gravavel(Q_ItemPedidoExportacao, "Upd_ItemPedidoExportacao", kSqlInsereExportacao,
                                      kSqlAlteraExportacao, kSqlExcluiExportacao);
  DS_ItemPedidoExportacao = fonte("DS_ItemPedidoExportacao", Q_ItemPedidoExportacao);
  // Neither reservation query gets an update object here: they serve to show the reservations and
  // their addresses.
  Q_ReservaPallet = consulta("Q_ReservaPallet", kSqlReservaPallet);
  DS_ReservaPallet = fonte("DS_ReservaPallet", Q_ReservaPallet);
  Q_ReservaCaixa = consulta("Q_ReservaCaixa", kSqlReservaCaixa);
  DS_ReservaCaixa = fonte("DS_ReservaCaixa", Q_ReservaCaixa);
  Q_Reserva = consulta("Q_Reserva", kSqlReserva);
}

}  // namespace orv::orders
