/*
 * Assembles the SQL text for the order screens: orders still free to be put on a load, the orders
 * of one load, and a one-row record holding the search values. Nothing is executed here; callers
 * receive a string and bind its parameters. Helpers append the shared columns, joins and value
 * calculation, and the flags choose between the two screens' variants. Since the pieces are joined
 * as plain text, they rely on each other's aliases, trailing commas and open parentheses. The
 * flags also decide which parameters exist, so the binding code must follow the same conditions.
 */
#include "release/ConsultasRomaneio.h"

#include <initializer_list>

namespace orv::release {

namespace {

// The newline after each piece keeps words of neighbouring pieces apart. Two literals without a
// comma between them are joined by the compiler into one line, as some long lines below do on
// purpose.
void Linhas(std::string& sql, std::initializer_list<const char*> linhas) {
  for (const char* l : linhas) {
    sql += l;
    sql += '\n';
  }
}

const char* Prg(bool carregamento) { return carregamento ? "/*PRG# 6544*/" : "/*PRG# 0231*/"; }

// The order's value from its items. The twin tests 'KG' on the stock unit alone.
std::string ValorTotal(bool carregamento) {
  // Each item is rounded to 2 decimals before the sum. For type 'U' sold by KG, 10 units of 2.5
  // gross weight at 4 give 100. For 'U' in another unit the shipped quantity counts once there is
  // one: 8 shipped of 10 at 4 gives 32, none shipped gives 40. An order without items yields null.
  // The text has no column alias, so the caller supplies it.
  std::string sql;
  Linhas(sql, {"       (SELECT SUM(ROUND(DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U',"});
  sql += carregamento ? "                 DECODE(PR.CODIGO_UNIDADE_MEDIDA, 'KG',\n"
                      : "                 DECODE(NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA), 'KG',\n";
  Linhas(sql, {"                        IT.QUANTIDADE * PR.PESO_BRUTO * IT.VALOR_UNITARIO,",
               "                        DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO)"
               " * IT.VALOR_UNITARIO),",
               "                 IT.QUANTIDADE * IT.VALOR_UNITARIO), 2))",
               "          FROM TORVA_VEN.ITEM_PEDIDO IT, TORVA_VEN.PRODUTO PR",
               "         WHERE IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO",
               "           AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO)"});
  return sql;
}

// A count of marchant orders as a column; the caller adds its own conditions and closes it.
void ContaMarchant(std::string& sql) {
  // kJuncaoMarchant already contains its WHERE, so appended conditions must start with AND, and
  // they can use its alias P for the counted orders and PEDIDO for the outer row.
  sql += "       (SELECT COUNT(1)\n";
  sql += kJuncaoMarchant;
}

// The columns every order row has (the load list's leave out CEP, PEDIDO_MINIMO, COMPOSICAO and
// QTDE_MARCHANT).
void ColunasPedido(std::string& sql, bool carregamento, bool romaneio) {
  // The text ends with a comma, so the caller must add at least one more column before its FROM.
  Linhas(sql, {"SELECT PEDIDO.*,", "       ENT.CPF_CNPJ CGC_CLIENTE,", "       ENT.NOME RAZAO_SOCIAL_CLIENTE,",
               "       ENT.FANTASIA,", "       ENT.BAIRRO,", "       CLI.SEQUENCIAL_SITUACAO_CLIENTE,",
               "       SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE,", "       TP.NUMERO_TABELA,",
               "       TP.DESCRICAO DESCRICAO_TABELA_PRECO,", "       CP.CODIGO_CONDICAO_PAGAMENTO,",
               "       CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,",
               "       REP.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,",
               "       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,", "       CAT.DESCRICAO DESCRICAO_CATEGORIA,"});
  if (!romaneio) Linhas(sql, {"       CEP.CEP,"});
  Linhas(sql, {"       CID.DESCRICAO CIDADE,", "       CID.UF,"});
  // The load list turns a missing value into 0. The order search leaves it null on purpose of its
  // later minimum test, which treats null differently from 0.
  sql += romaneio ? "       NVL(\n" + ValorTotal(carregamento) + "       , 0) VALOR_TOTAL,\n"
                  : ValorTotal(carregamento) + "       VALOR_TOTAL,\n";
  // A representative without a row for this kind of collection gets a minimum of 0. TC comes from
  // Juncoes, and the load list's own FROM does not join it, so these columns cannot move out of
  // this branch.
  if (!romaneio)
    Linhas(sql, {"       NVL((SELECT ECR.PEDIDO_MINIMO FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES ECR",
                 "             WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE",
                 "               AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,",
                 "       TC.COMPOSICAO,"});
  // DECODE treats two nulls as equal, so an order whose delivery place found no match in the outer
  // join falls back to the client's own address.
  Linhas(sql, {"       DECODE(PEDIDO.TIPO_FRETE, 'C', 'CIF', 'F', 'FOB', '') FRETE,",
               "       DECODE(LE.SEQUENCIAL_LOCAL_ENTREGA, NULL, CLI.ENDERECO || ' - ' || CLI.NUMERO || ' ,' || CLI.CIDADE,",
               "              LE.ENDERECO || ' - ' || LE.NUMERO || ' ,' || LE.CIDADE) LOCAL_ENTREGA,"});
}

// The tables of an order row (the team's too, by team).
void Juncoes(std::string& sql, bool equipe) {
  Linhas(sql, {"  FROM TORVA_VEN.PEDIDO PEDIDO, TORVA_FIN.REPRESENTANTE REP, TORVA_VEN.TABELA_PRECO TP,",
               "       TORVA_VEN.CONDICAO_PAGAMENTO CP, TORVA_VEN.CATEGORIA_PEDIDO CAT, TORVA_FIN.ESPECIE_COBRANCA EC,",
               "       TORVA_FIN.CLIENTE CLI, TORVA_VEN.ENTIDADE ENT, TORVA_FIN.CEP CEP, TORVA_FIN.CIDADE CID,",
               "       TORVA_FIN.SITUACAO_CLIENTE SC, TORVA_FIN.LOCAL_ENTREGA LE, TORVA_FIN.TIPO_COMISSAO TC"});
  if (equipe) Linhas(sql, {"       , TORVA_VEN.EQUIPE_VENDA EQP"});
  // This condition opens the WHERE so that whatever follows, optional or not, can start with AND.
  Linhas(sql, {" WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0"});
}

}  // namespace

// Keeps orders in which the representative and the client are the same entity and the commission
// type has composition 'R'. It ends inside the WHERE, ready for further conditions.
const char* const kJuncaoMarchant =
    "  FROM TORVA_VEN.PEDIDO P, TORVA_FIN.REPRESENTANTE R, TORVA_FIN.CLIENTE CLI2, TORVA_FIN.TIPO_COMISSAO T\n"
    " WHERE P.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
    "   AND P.CODIGO_CLIENTE = CLI2.CODIGO_CLIENTE\n"
    "   AND R.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO\n"
    "   AND R.ID_ENTIDADE = CLI2.ID_ENTIDADE\n"
    "   AND T.COMPOSICAO = 'R'\n";

// Three levels: the inner select reads the orders, Y adds the weight and applies the minimum
// value, and Z gives the outer filter and sort plain column names to work on. With equipe the
// caller binds :CODIGO_EQUIPE_VENDA, otherwise :SEQUENCIAL_REGIAO_VENDA; filtro_data adds the two
// delivery date limits.
std::string SqlPedidos(bool carregamento, bool equipe, bool filtro_data) {
  std::string sql;
  sql += std::string("SELECT ") + Prg(carregamento) + " Z.*\n";
  Linhas(sql, {"  FROM (SELECT Y.*,"});
  if (!carregamento)
    Linhas(sql, {"               DECODE(Y.COMPOSICAO, 'S', 'Padrão', 'O', 'Sobre Preço', 'R', 'Repasse', 'M', 'Margem')"
                 " DESCRICAO_COMPOSICAO,"});
  Linhas(sql, {"               TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(Y.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO",
               "          FROM ("});
  ColunasPedido(sql, carregamento, false);
  ContaMarchant(sql);
  Linhas(sql, {"   AND P.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA", "   AND P.DATA_EMISSAO = PEDIDO.DATA_EMISSAO",
               "   AND P.SITUACAO <> 'C'", "   AND P.SEQUENCIAL_ROMANEIO IS NULL"});
  // The count covers the same group the user searches by, team or region. It compares the delivery
  // date in the region search outside loading, but in the team search outside loading just when
  // the delivery filter is on.
  if (equipe) {
    Linhas(sql, {"   AND P.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA"});
    if (filtro_data && !carregamento) Linhas(sql, {"   AND P.DATA_ENTREGA = PEDIDO.DATA_ENTREGA"});
  } else {
    Linhas(sql, {"   AND P.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA"});
    if (!carregamento) Linhas(sql, {"   AND P.DATA_ENTREGA = PEDIDO.DATA_ENTREGA"});
  }
  // POSICAO is a constant 1 here, which keeps the column present; real numbering exists in
  // SqlPedidoRomaneio.
  Linhas(sql, {"       ) QTDE_MARCHANT,", "       1 POSICAO"});
  Juncoes(sql, equipe);
  Linhas(sql, {"   AND REP.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE",
               "   AND TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO",
               "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO",
               "   AND CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO",
               "   AND EC.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA",
               "   AND CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE", "   AND ENT.ID_ENTIDADE = CLI.ID_ENTIDADE",
               "   AND ENT.CEP = CEP.CEP(+)", "   AND CEP.CODIGO_CIDADE = CID.ID_CIDADE(+)"});
  // The outer join keeps orders of clients without a matching situation in the region search
  // outside loading. The other variants drop those orders.
  sql += !equipe && !carregamento ? "   AND CLI.SEQUENCIAL_SITUACAO_CLIENTE = SC.SEQUENCIAL_SITUACAO_CLIENTE(+)\n"
                                  : "   AND CLI.SEQUENCIAL_SITUACAO_CLIENTE = SC.SEQUENCIAL_SITUACAO_CLIENTE\n";
  Linhas(sql, {"   AND PEDIDO.SEQUENCIAL_LOCAL_ENTREGA = LE.SEQUENCIAL_LOCAL_ENTREGA(+)",
               "   AND REP.ID_TIPO_COMISSAO = TC.ID_TIPO_COMISSAO(+)"});
  // EQP may be named just when Juncoes was given the same flag. The code '0' is compared as text
  // and means every team, while the region below uses the number 0.
  if (equipe)
    Linhas(sql, {"   AND EQP.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA",
                 "   AND (EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA OR :CODIGO_EQUIPE_VENDA = '0')"});
  Linhas(sql, {"   AND PEDIDO.SEQUENCIAL_ROMANEIO IS NULL"});
  // Loading excludes situation 'C' alone and does not look at FECHADO, so it also offers orders
  // that are not yet closed.
  sql += carregamento ? "   AND PEDIDO.SITUACAO <> 'C'\n"
                      : "   AND PEDIDO.SITUACAO NOT IN ('C', 'R', 'E')\n   AND PEDIDO.FECHADO = 1\n";
  Linhas(sql, {"   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  if (!equipe)
    Linhas(sql, {"   AND (PEDIDO.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA OR :SEQUENCIAL_REGIAO_VENDA = 0)"});
  // :FILTRAR_DATA exists in the second form alone, and any value but 1 there turns the issue date
  // limits off.
  sql += carregamento || filtro_data ? "   AND PEDIDO.DATA_EMISSAO BETWEEN :DATA AND :DATA_FINAL\n"
                                     : "   AND (:FILTRAR_DATA <> 1 OR PEDIDO.DATA_EMISSAO BETWEEN :DATA AND :DATA_FINAL)\n";
  if (filtro_data) Linhas(sql, {"   AND PEDIDO.DATA_ENTREGA BETWEEN :DATA_INICIAL_FILTRO AND :DATA_FINAL_FILTRO"});
  // With the parameter at 0 the user sees everyone's orders; otherwise just those typed under the
  // current database account.
  if (!carregamento) Linhas(sql, {"   AND (PEDIDO.USUARIO_DIGITACAO = USER OR :VISUALIZA_PEDIDOS_USUARIO = 0)"});
  // The 'X' matters: a null situation compared with NOT IN would give null and drop the order.
  // Orders without items are left out by the EXISTS.
  Linhas(sql, {"   AND NVL(PEDIDO.SITUACAO_SINTEGRA, 'X') NOT IN ('N', 'B')",
               "   AND EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO)"});
  // Left as it is, the marker is an SQL comment without effect. It stands inside the WHERE and
  // before the ORDER BY, so text put in its place must begin with AND.
  if (!carregamento && !filtro_data) Linhas(sql, {"/*FILTRO_PEDIDOS*/"});
  sql += carregamento ? " ORDER BY PEDIDO.NUMERO_PEDIDO\n" : " ORDER BY PEDIDO.SEQUENCIAL_PEDIDO\n";
  // With a minimum of 500, an order of 300 is dropped unless its client has exactly one row in
  // ESPECIE_COBRANCA_CLIENTE. An order with a null value is compared as equal to its minimum and
  // passes.
  Linhas(sql, {"               ) Y",
               "         WHERE NVL(Y.VALOR_TOTAL, Y.PEDIDO_MINIMO) >= Y.PEDIDO_MINIMO",
               "            OR (SELECT COUNT(1) FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE ECC",
               "                 WHERE ECC.CODIGO_CLIENTE = Y.CODIGO_CLIENTE) = 1",
               "         ORDER BY Y.SEQUENCIAL_PEDIDO, Y.DATA_EMISSAO, Y.VALOR_TOTAL, Y.CODIGO_CLIENTE, Y.FANTASIA,"
               " Y.LOCAL_ENTREGA) Z",
               // The order the middle select gives, which a title click replaces.
               "/* Clausula WHERE */", "/* Clausula ORDER BY */",
               "ORDER BY Z.SEQUENCIAL_PEDIDO, Z.DATA_EMISSAO, Z.VALOR_TOTAL, Z.CODIGO_CLIENTE, Z.FANTASIA,"
               " Z.LOCAL_ENTREGA"});
  return sql;
}

// Unlike SqlPedidos, this has no condition on situation or dates: what is on the load is listed,
// cancelled orders included. It needs :ROMANEIO and :CODIGO_EMPRESA.
std::string SqlPedidoRomaneio(bool carregamento) {
  // The display order (the twin's: loading order as stored; the other's: loading order 0 as
  // 9999), which numbers the rows and sorts them until a title click sorts otherwise.
  const std::string ordem =
      carregamento ? "V.ORDEM_CARREGAMENTO, V.NUMERO_PEDIDO, V.DATA_EMISSAO, V.VALOR_TOTAL, V.CODIGO_CLIENTE, V.FANTASIA,"
                     " V.LOCAL_ENTREGA"
                   : "decode(V.ORDEM_CARREGAMENTO,0,9999,V.ORDEM_CARREGAMENTO), V.NUMERO_PEDIDO, V.DATA_EMISSAO,"
                     " V.VALOR_TOTAL, V.CODIGO_CLIENTE, V.LOCAL_ENTREGA";
  std::string sql;
  sql += std::string("SELECT ") + Prg(carregamento) + " V.*,\n";
  Linhas(sql, {"       TORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(V.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO,"});
  // Uses the same text as the final ORDER BY, so the numbers run 1, 2, 3 down the list. Loading
  // orders 0, 2 and 1 show as 1, 2, 0 outside loading and as 0, 1, 2 in it.
  sql += "       ROW_NUMBER() OVER(ORDER BY " + ordem + ") POSICAO,\n";
  // For two orders with 3 and 5 lot rows, loading shows 3 and 5, while the other variant shows the
  // load's total of 8 on both rows.
  sql += carregamento ? "       SUM(V.ITEM_EXPEDIDO) OVER(Partition by V.SEQUENCIAL_PEDIDO) QDTE_EXPEDIDO\n"
                      : "       SUM(V.ITEM_EXPEDIDO) OVER() QDTE_EXPEDIDO\n";
  Linhas(sql, {"  FROM ("});
  ColunasPedido(sql, carregamento, true);
  Linhas(sql, {"       (SELECT COUNT(1) FROM TORVA_VEN.ITEM_PEDIDO_LOTE L, TORVA_VEN.ITEM_PEDIDO I",
               "         WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO",
               "           AND I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) ITEM_EXPEDIDO,",
               "       (SELECT COUNT(1) FROM TORVA_VEN.PEDIDO P2",
               "         WHERE P2.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO) QUANTIDADE_REGISTROS,"});
  ContaMarchant(sql);
  Linhas(sql, {"   AND P.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO) MARCHANT"});
  // Written out instead of calling Juncoes because representative, price table, condition and
  // category are outer joined here. An order already on the load stays visible even if one of
  // those records is missing.
  Linhas(sql, {"  FROM TORVA_VEN.PEDIDO PEDIDO, TORVA_FIN.REPRESENTANTE REP, TORVA_VEN.TABELA_PRECO TP,",
               "       TORVA_VEN.CONDICAO_PAGAMENTO CP, TORVA_VEN.CATEGORIA_PEDIDO CAT, TORVA_FIN.ESPECIE_COBRANCA EC,",
               "       TORVA_FIN.CLIENTE CLI, TORVA_VEN.ENTIDADE ENT, TORVA_FIN.CEP CEP, TORVA_FIN.CIDADE CID,",
               "       TORVA_FIN.SITUACAO_CLIENTE SC, TORVA_FIN.LOCAL_ENTREGA LE",
               " WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0", "   AND PEDIDO.SEQUENCIAL_ROMANEIO > 0",
               "   AND PEDIDO.SEQUENCIAL_ROMANEIO = :ROMANEIO", "   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA",
               "   AND PEDIDO.CODIGO_REPRESENTANTE = REP.CODIGO_REPRESENTANTE(+)",
               "   AND PEDIDO.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO(+)",
               "   AND PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO(+)",
               "   AND PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = CAT.SEQUENCIAL_CATEGORIA_PEDIDO(+)",
               "   AND EC.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA",
               "   AND CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE", "   AND ENT.ID_ENTIDADE = CLI.ID_ENTIDADE",
               "   AND ENT.CEP = CEP.CEP(+)", "   AND CEP.CODIGO_CIDADE = CID.ID_CIDADE(+)",
               "   AND CLI.SEQUENCIAL_SITUACAO_CLIENTE = SC.SEQUENCIAL_SITUACAO_CLIENTE(+)",
               "   AND PEDIDO.SEQUENCIAL_LOCAL_ENTREGA = LE.SEQUENCIAL_LOCAL_ENTREGA(+)"});
  sql += "       ) V\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY " + ordem + "\n";
  return sql;
}

// Selects its own parameters back from DUAL, which gives exactly one row with the search values as
// columns.
std::string SqlDesenhoPedidos(bool carregamento) {
  std::string sql = std::string("SELECT ") + Prg(carregamento) + " :CODIGO_EMPRESA CODIGO_EMPRESA, :DATA DATA,"
                    " :DATA_FINAL DATA_FINAL,\n";
  // :DATA_ENTREGA exists in the loading variant alone, so binding it for the other would refer to
  // a parameter that is not there.
  if (carregamento) sql += "       :DATA_ENTREGA DATA_ENTREGA,\n";
  Linhas(sql, {"       :DATA_INICIAL_FILTRO DATA_INICIAL_FILTRO, :DATA_FINAL_FILTRO DATA_FINAL_FILTRO,",
               "       :SEQUENCIAL_REGIAO_VENDA SEQUENCIAL_REGIAO_VENDA, :CODIGO_EQUIPE_VENDA CODIGO_EQUIPE_VENDA,",
               "       0 CODIGO_MODALIDADE_FRETE", "  FROM DUAL"});
  return sql;
}

}  // namespace orv::release
