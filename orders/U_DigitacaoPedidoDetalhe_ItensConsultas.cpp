// The order-detail form's item datasets, as its form description holds them (all on
// "Data_Base", tagged "/*PRG#270*/"): the item query with its computed columns and its three
// statements, the price list, the release lookup, the item checks' lookups and the
// store-network distribution with its column lookup.

#include <functional>
#include <string>

#include "framework/U_DataModule_Library.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"

namespace orv::orders {

namespace {

// The product's weight unit (its unit when it has none) is 'KG': a kilogram product.
#define ORV_PRODUTO_KG "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'"
// The average stock weight of one unit, the product's net weight when it has none.
#define ORV_PESO_MEDIO "NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)"
// The quantity the item total counts: rounded to 3 decimals for companies of country 5860
// priced in the foreign currency.
#define ORV_QTDE                                                                                  \
  "CASE WHEN NVL(CFG.CODIGO_PAIS_EMPRESA, 0) = 5860 AND :V_INDICE_DOLAR = CFG.MOEDA_ESTRANGEIRA1" \
  " THEN ROUND(IT.QUANTIDADE, 3) ELSE IT.QUANTIDADE END"

// One row per stored item of the order (keys above 0), in key order, with the order's totals
// over its items that are not cancelled.
const char* const kSqlItens =
    "SELECT /*PRG#270*/ X.*,\n"
    "       SUM(CASE WHEN NVL(X.ROTULO, ' ') <> 'CANCELADO' THEN X.VALOR_TOTAL ELSE 0 END) OVER ()"
    " VALOR_TOTAL_GERAL_PEDIDO,\n"
    "       SUM(CASE WHEN NVL(X.ROTULO, ' ') <> 'CANCELADO' THEN X.QUANTIDADE_ITEM_FATOR ELSE 0 END) OVER ()"
    " TOTAL_QUANTIDADE_ITEM,\n"
    "       ROW_NUMBER() OVER (ORDER BY X.SEQUENCIAL_ITEM_PEDIDO) - 1 NUM_LINHA\n"
    "  FROM (SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PRODUTO, IT.SEQUENCIAL_PEDIDO,\n"
    "               ROUND(IT.QUANTIDADE, 3) QUANTIDADE, ROUND(IT.QUANTIDADE_ORIGINAL, 3) "
    "QUANTIDADE_ORIGINAL,\n"
    "               IT.VALOR_UNITARIO, IT.VALOR_UNITARIO_TABELA, IT.ACRESCIMO_FINANCEIRO, IT.DESCONTO,\n"
    "               IT.DATA_VALIDADE, IT.MODO_EMBARQUE, IT.PRECO_CUSTO, IT.EXPEDIDO EXPEDIDO_ITEM, "
    "IT.ROTULO,\n"
    "               IT.PESO_MINIMO_EXPEDICAO, IT.ID_CONTRATO, IT.ID_TABELA_PCP, IT.COMISSAO,\n"
    "               IT.SEQUENCIAL_PRODUTO_FATURAMENTO, IT.UNIDADE_MEDIDA_FATURAMENTO,\n"
    "               IT.PERMITE_CARREGAR_PRODUCAO_DIA, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE_PESO,\n"
    "               IT.QUANTIDADE_PESO_BRUTO, NVL(IT.QUANTIDADE_CORTE, 0) QUANTIDADE_CORTE,\n"
    "               CASE WHEN IT.PERMITE_CARREGAR_PRODUCAO_DIA = 1 THEN 'Sim' ELSE 'Não' END"
    " SITUACAO_PERMITE_CARREGAR,\n"
    "               NVL(IT.DESATIVAR_CONTRATO, 0) DESATIVAR_CONTRATO, IT.QUANTIDADE_FATURAMENTO,\n"
    "               IT.VALOR_UNITARIO_FATURAMENTO, IT.QUANTIDADE_FATURAMENTO * IT.VALOR_UNITARIO_FATURAMENTO"
    " VALOR_TOTAL_FATURAMENTO,\n"
    "               IT.ID_ORDEM_VENDA, IT.ID_DESTINO_ABATE, OV.DESCRICAO DESC_ORDEM_VENDA,\n"
    "               DA.DESCRICAO DESCRICAO_DESTINO_ABATE, UF.DESCRICAO DESC_UNIDADE_MEDIDA_FAT,\n"
    "               PF.CODIGO_PRODUTO CODIGO_PRODUTO_FATURAMENTO, PF.DESCRICAO NOME_PRODUTO_FATURAMENTO,\n"
    "               DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'KG') TIPO_UNIDADE_MEDIDA,\n"
    "               DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UNIDADE', 'QUILOS') DESC_UNIDADE,\n"
    "               PR.CODIGO_PRODUTO, PR.DESCRICAO NOME, PR.SEQUENCIAL_LINHA,\n"
    "               CASE WHEN " ORV_PRODUTO_KG
    " THEN PR.PESO_LIQUIDO"
    " ELSE PR.PESO_LIQUIDO / NULLIF(PR.QUANTIDADE_EMBALAGEM, 0) END PESO_BRUTO,\n"
    "               NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,\n"
    "               PR.TIPO_CLASSIFICACAO,\n"
    "               ROUND(NVL(CASE WHEN IT.EXPEDIDO = 1 THEN\n"
    "                 CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND " ORV_PRODUTO_KG
    "\n"
    "                      THEN NVL(NULLIF(ROUND(IT.QUANTIDADE_PESO, 3), 0), (" ORV_QTDE
    ") * PR.PESO_LIQUIDO)\n"
    "                      WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), "
    "(" ORV_QTDE
    "))\n"
    "                      ELSE NVL(NULLIF(ROUND(IT.QUANTIDADE_PESO, 3), 0), (" ORV_QTDE
    ")) END\n"
    "               ELSE\n"
    "                 CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND " ORV_PRODUTO_KG
    "\n"
    "                      THEN (" ORV_QTDE ") * " ORV_PESO_MEDIO
    "\n"
    "                      ELSE (" ORV_QTDE
    ") END\n"
    "               END * IT.VALOR_UNITARIO, 0), 2) VALOR_TOTAL,\n"
    "               NVL(IT.VALOR_UNITARIO_US, 0) - NVL(IT.ACRESCIMO_FINANCEIRO, 0) * IT.QUANTIDADE "
    "VALOR_TOTAL_US,\n"
    "               (SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO_LOTE L"
    " WHERE L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO) EXPEDIDO,\n"
    "               IT.LIMITE_CREDITO_CLIENTE, PR.QUANTIDADE_EMBALAGEM, IT.PESO_MINIMO_NEGOCIADO,\n"
    "               IT.VALOR_UNITARIO_MINIMO, NVL(IT.TRAVA_QTDE_ITEM_REFATURADO, 0) "
    "TRAVA_QTDE_ITEM_REFATURADO,\n"
    "               IT.CODIGO_ITEM_PEDIDO_CLIENTE, IT.CODIGO_PRODUTO_CLIENTE, IT.QUANTIDADE_AUXILIAR,\n"
    "               UP.DESCRICAO DESC_UNIDADE_PRODUTO,\n"
    "               CASE WHEN IT.EXPEDIDO = 1 AND IT.QUANTIDADE_PESO > 0 THEN IT.QUANTIDADE_PESO\n"
    "                    WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'"
    " THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))\n"
    "                    ELSE NVL(IT.QUANTIDADE, 0) END PESO_ITEM,\n"
    "               CASE WHEN IT.EXPEDIDO = 1 THEN NVL(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)\n"
    "                    WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 1)\n"
    "                    WHEN IT.QUANTIDADE / NULLIF(" ORV_PESO_MEDIO
    ", 0) >= 1"
    " THEN ROUND(IT.QUANTIDADE / " ORV_PESO_MEDIO
    ") ELSE 1 END QUANTIDADE_ITEM,\n"
    "               TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(NVL(IT.SEQUENCIAL_TABELA_PRECO, "
    "PED.SEQUENCIAL_TABELA_PRECO),"
    " IT.SEQUENCIAL_PRODUTO,\n"
    "                 CASE WHEN IT.EXPEDIDO = 1 THEN NVL(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)\n"
    "                      WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 0)\n"
    "                      ELSE IT.QUANTIDADE / NULLIF(" ORV_PESO_MEDIO
    ", 0) END)"
    " QUANTIDADE_ITEM_FATOR,\n"
    "               IT.OBSERVACAO, IT.PESO_MEDIO_ESTOQUE,\n"
    "               TO_CHAR(0, 'FM9999990D0000') PRECO_MINIMO,\n"
    "               " ORV_PESO_MEDIO
    " PESO_MEDIO, IT.NUMERO_DRAWNBACK,\n"
    "               NVL(IT.ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO, CF.DESCRICAO DESCRICAO_CAMPANHA,\n"
    "               TP.SEQUENCIAL_TABELA_PRECO, TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA\n"
    "          FROM TORVA_VEN.ITEM_PEDIDO IT\n"
    "          JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
    "          JOIN TORVA_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO\n"
    "          JOIN TORVA_VEN.TABELA_PRECO TP"
    " ON TP.SEQUENCIAL_TABELA_PRECO = NVL(IT.SEQUENCIAL_TABELA_PRECO, PED.SEQUENCIAL_TABELA_PRECO)\n"
    "          LEFT JOIN TORVA.CONFIG_TORVA CFG ON 1 = 1\n"
    "          LEFT JOIN TORVA_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO_FATURAMENTO\n"
    "          LEFT JOIN TORVA_VEN.CAMPANHA_FIFO CF ON CF.ID_CAMPANHA_FIFO = IT.ID_CAMPANHA_FIFO\n"
    "          LEFT JOIN TORVA_MAT.UNIDADE_MEDIDA UF ON UF.CODIGO_UNIDADE_MEDIDA = "
    "IT.UNIDADE_MEDIDA_FATURAMENTO\n"
    "          LEFT JOIN TORVA_MAT.UNIDADE_MEDIDA UP ON UP.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA\n"
    "          LEFT JOIN TORVA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = IT.ID_DESTINO_ABATE\n"
    "          LEFT JOIN TORVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = IT.ID_ORDEM_VENDA\n"
    "         WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "           AND IT.SEQUENCIAL_ITEM_PEDIDO > 0) X\n"
    " ORDER BY X.SEQUENCIAL_ITEM_PEDIDO";

#undef ORV_PRODUTO_KG
#undef ORV_PESO_MEDIO
#undef ORV_QTDE

// The columns both modify statements write, and those only the form's own writes (the other
// one, of companies whose users change an item's commission, writes the commission and the
// original quantity instead).
const char* const kColunasAlteradas =
    "SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO, QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO,"
    " VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA, ACRESCIMO_FINANCEIRO = NVL(:ACRESCIMO_FINANCEIRO, 0),"
    " DESCONTO = :DESCONTO, TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA, DATA_VALIDADE = :DATA_VALIDADE,"
    " MODO_EMBARQUE = :MODO_EMBARQUE, PRECO_CUSTO = :PRECO_CUSTO, EXPEDIDO = :EXPEDIDO_ITEM,"
    " PESO_MINIMO_EXPEDICAO = :PESO_MINIMO_EXPEDICAO, PERMITE_CARREGAR_PRODUCAO_DIA = "
    ":PERMITE_CARREGAR_PRODUCAO_DIA,"
    " PESO_BRUTO = :PESO_BRUTO, SEQUENCIAL_PRODUTO_FATURAMENTO = :SEQUENCIAL_PRODUTO_FATURAMENTO,"
    " UNIDADE_MEDIDA_FATURAMENTO = :UNIDADE_MEDIDA_FATURAMENTO, QUANTIDADE_FATURAMENTO = "
    ":QUANTIDADE_FATURAMENTO,"
    " VALOR_UNITARIO_FATURAMENTO = :VALOR_UNITARIO_FATURAMENTO, DESATIVAR_CONTRATO = "
    "NVL(:DESATIVAR_CONTRATO, 0),"
    " ID_ORDEM_VENDA = :ID_ORDEM_VENDA, LIMITE_CREDITO_CLIENTE = :LIMITE_CREDITO_CLIENTE,"
    " ID_DESTINO_ABATE = :ID_DESTINO_ABATE, PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO,"
    " VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO";
// Starts with a comma because it is appended to kColunasAlteradas. The item's own price table is
// among these columns, so the null that the save checks leave for "the order's table" reaches the
// database only through this variant.
const char* const kColunasAlteradasDoForm =
    ", QUANTIDADE_PESO_BRUTO = :QUANTIDADE_PESO_BRUTO, QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO,"
    " QUANTIDADE_PESO = :QUANTIDADE_PESO, CODIGO_ITEM_PEDIDO_CLIENTE = :CODIGO_ITEM_PEDIDO_CLIENTE,"
    " CODIGO_PRODUTO_CLIENTE = :CODIGO_PRODUTO_CLIENTE, QUANTIDADE_AUXILIAR = :QUANTIDADE_AUXILIAR,"
    " OBSERVACAO = :OBSERVACAO, PESO_MEDIO_ESTOQUE = :PESO_MEDIO_ESTOQUE, NUMERO_DRAWNBACK = "
    ":NUMERO_DRAWNBACK,"
    " SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO";
// The OLD_ prefix makes the update object bind the key as it was read, so the row is found by its
// original key. The leading space separates it from the column list it is appended to.
const char* const kChaveItem = " WHERE SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO";

// QUANTIDADE_ORIGINAL takes :QUANTIDADE, so a new item starts with both equal. EXPEDIDO takes
// :EXPEDIDO_ITEM because in the item query the name EXPEDIDO is the count of batches, while the
// stored flag is read as EXPEDIDO_ITEM. The FIFO campaign is written here and in neither update,
// so saving an edit does not change it. The shipped quantities are not in the list.
const char* const kSqlInsereItem =
    "INSERT /*PRG#270*/ INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, "
    "SEQUENCIAL_PEDIDO,"
    " QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, ACRESCIMO_FINANCEIRO, DESCONTO, TIPO_UNIDADE_MEDIDA,"
    " MODO_EMBARQUE, PRECO_CUSTO, EXPEDIDO, PESO_MINIMO_EXPEDICAO, COMISSAO, QUANTIDADE_ORIGINAL,"
    " PERMITE_CARREGAR_PRODUCAO_DIA, PESO_BRUTO, SEQUENCIAL_PRODUTO_FATURAMENTO, UNIDADE_MEDIDA_FATURAMENTO,"
    " QUANTIDADE_FATURAMENTO, VALOR_UNITARIO_FATURAMENTO, DESATIVAR_CONTRATO, ID_ORDEM_VENDA,"
    " LIMITE_CREDITO_CLIENTE, ID_DESTINO_ABATE, PESO_MINIMO_NEGOCIADO, VALOR_UNITARIO_MINIMO,"
    " CODIGO_ITEM_PEDIDO_CLIENTE, CODIGO_PRODUTO_CLIENTE, QUANTIDADE_AUXILIAR, OBSERVACAO, "
    "PESO_MEDIO_ESTOQUE,"
    " NUMERO_DRAWNBACK, ID_CAMPANHA_FIFO, SEQUENCIAL_TABELA_PRECO)"
    " VALUES (:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, :QUANTIDADE, :VALOR_UNITARIO,"
    " :VALOR_UNITARIO_TABELA, NVL(:ACRESCIMO_FINANCEIRO, 0), :DESCONTO, :TIPO_UNIDADE_MEDIDA, :MODO_EMBARQUE,"
    " :PRECO_CUSTO, :EXPEDIDO_ITEM, :PESO_MINIMO_EXPEDICAO, :COMISSAO, :QUANTIDADE, "
    ":PERMITE_CARREGAR_PRODUCAO_DIA,"
    " :PESO_BRUTO, :SEQUENCIAL_PRODUTO_FATURAMENTO, :UNIDADE_MEDIDA_FATURAMENTO, :QUANTIDADE_FATURAMENTO,"
    " :VALOR_UNITARIO_FATURAMENTO, NVL(:DESATIVAR_CONTRATO, 0), :ID_ORDEM_VENDA, :LIMITE_CREDITO_CLIENTE,"
    " :ID_DESTINO_ABATE, :PESO_MINIMO_NEGOCIADO, :VALOR_UNITARIO_MINIMO, :CODIGO_ITEM_PEDIDO_CLIENTE,"
    " :CODIGO_PRODUTO_CLIENTE, :QUANTIDADE_AUXILIAR, :OBSERVACAO, :PESO_MEDIO_ESTOQUE, :NUMERO_DRAWNBACK,"
    " :ID_CAMPANHA_FIFO, :SEQUENCIAL_TABELA_PRECO)";
// Like the updates, it finds the row by the key as it was read.
const char* const kSqlExcluiItem =
    "DELETE /*PRG#270*/ FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = "
    ":OLD_SEQUENCIAL_ITEM_PEDIDO";

// The fifteen positional arguments of the price list, each bound by name.
const char* const kSqlPrecoTabela =
    "SELECT /*PRG#270*/ PPL.*\n"
    "  FROM TABLE(TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, "
    ":CODIGO_EMPRESA,"
    " :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA,"
    " :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO, :QUANTIDADE_PREVISTA,"
    " :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO)) PPL";

// A release for this client, agent, table, product, company, date and quantity, bound to the
// item or to none: the item's first (the database sorts nulls last). A release without a
// minimum weight stands for quantity 0.
const char* const kSqlLiberacaoPreco =
    "SELECT /*PRG#270*/ L.ID_LIBERACAO_PRECO\n"
    "  FROM TORVA_VEN.LIBERACAO_PRECO L\n"
    " WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE\n"
    "   AND L.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO AND L.SEQUENCIAL_PRODUTO = "
    ":SEQUENCIAL_PRODUTO\n"
    "   AND L.CODIGO_EMPRESA = :CODIGO_EMPRESA AND L.DATA_VENCIMENTO = :DATA_VENCIMENTO\n"
    "   AND NVL(L.PESO_MINIMO_LIBERACAO, 0) = :QUANTIDADE\n"
    "   AND (L.SEQUENCIAL_ITEM_PEDIDO IS NULL OR L.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO)\n"
    " ORDER BY L.SEQUENCIAL_ITEM_PEDIDO";

// Selects a constant because only the presence of a row matters: the save checks ask IsEmpty
// before they let the shipping mode change.
const char* const kSqlVerificaExpedicao =
    "SELECT /*PRG#270*/ 1\nFROM TORVA_VEN.ITEM_PEDIDO_LOTE IL\nWHERE IL.SEQUENCIAL_ITEM_PEDIDO = "
    ":SEQUENCIAL_ITEM_PEDIDO";
// trunc cuts without rounding: 7.99999 gives 7.9999, not 8. Selecting from dual yields exactly one
// row, so the caller reads the field without testing for an empty result.
const char* const kSqlValor = "select /*PRG#270*/ trunc(:valor,4) valor from dual";
// Step 15 of the save checks builds the same lookup from its own text, so a change made here does
// not reach it.
const char* const kSqlTipoComissao =
    "select /*PRG#270*/ t.composicao\nfrom torva_fin.tipo_comissao t,\ntorva_fin.representante r\n"
    "where t.id_tipo_comissao     = r.id_tipo_comissao\nand r.codigo_representante = :codigo_representante";
// Calls the same package function as the item query's QUANTIDADE_ITEM_FATOR, so a factor asked for
// during a save and one read back with the item come from one calculation. A change of function
// has to be made in both places.
const char* const kSqlCalculaFator =
    "SELECT /*PRG#270*/ torva_ven.pkg_item_preco.calcula_fator(:sequencial_tabela_preco, :sequencial_produto,"
    " :quantidade) quantidade_fator FROM DUAL";

// One row per item of the order, with its distribution row when it has one: the 50 stores
// with their trade names and quantities, the total distributed and the item's figures.
std::string SqlItemDistribuicaoRede() {
  std::string colunas, nomes, juncoes, total;
  for (int n = 1; n <= 50; ++n) {
    const std::string i = std::to_string(n);
    // Every piece ends in a comma and a space because another piece always follows it: the store
    // columns, then the names, then the total. For n = 7 this adds "D.CODIGO_CLIENTE_7,
    // D.QUANTIDADE_7, ".
    colunas += "D.CODIGO_CLIENTE_" + i + ", D.QUANTIDADE_" + i + ", ";
    nomes += "C" + i + ".NOME_FANTAZIA NOME_FANTASIA_" + i + ", ";
    // Each store gets its own alias, C1 to C50, on the same client table. The joins are outer ones
    // so that an unused store column, which is null, does not remove the item from the result.
    juncoes += "  LEFT JOIN TORVA_FIN.CLIENTE C" + i + " ON C" + i + ".CODIGO_CLIENTE = D.CODIGO_CLIENTE_" +
               i + "\n";
  }
  // Summed pairwise, so that the expression stays shallow.
  std::function<std::string(int, int)> soma = [&](int de, int ate) -> std::string {
    // NVL is needed on every term: a single null quantity would otherwise make the whole sum null.
    // An item without a distribution row thus shows a total of 0.
    if (de == ate) return "NVL(D.QUANTIDADE_" + std::to_string(de) + ", 0)";
    // The range 1 to 50 splits at 25 into 1 to 25 and 26 to 50, and so on down to single stores.
    // The brackets nest about 6 deep, where a plain chain of additions would nest 49.
    const int meio = (de + ate) / 2;
    // Both halves are non-empty and shorter than the range, so the recursion ends. It calls itself
    // through the std::function captured by reference, since a lambda has no name of its own to
    // call.
    return "(" + soma(de, meio) + " + " + soma(meio + 1, ate) + ")";
  };
  total = soma(1, 50);
  // Weight and units follow the item query closely, but the units of an item by weight are not
  // rounded here: 250 kg at an average of 2.4 gives about 104.17, where the item query gives 104.
  // Less than one average unit, or no average at all, counts as 1. The distribution is joined from
  // the outside, so items without one still appear, with a null distribution key.
  return "SELECT /*PRG#270*/ D.ID_PEDIDO_DISTRIBUICAO_REDE, " + colunas + nomes + total +
         " TOTAL_DISTRIBUIDO,\n"
         "       IT.SEQUENCIAL_ITEM_PEDIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO,\n"
         "       CASE WHEN IT.EXPEDIDO = 1 THEN NVL(NULLIF(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE)\n"
         "            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'"
         " THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))\n"
         "            ELSE NVL(IT.QUANTIDADE, 0) END PESO_ITEM,\n"
         "       CASE WHEN IT.EXPEDIDO = 1 THEN NVL(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)\n"
         "            WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(IT.QUANTIDADE, 1)\n"
         "            WHEN IT.QUANTIDADE / NULLIF(NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO), 0) >= 1"
         " THEN IT.QUANTIDADE / NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) ELSE 1 END QUANTIDADE_ITEM,\n"
         "       IT.QUANTIDADE, DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'KG') TIPO_UNIDADE_MEDIDA\n"
         "  FROM TORVA_VEN.ITEM_PEDIDO IT\n"
         "  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
         "  LEFT JOIN TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = "
         "IT.SEQUENCIAL_ITEM_PEDIDO\n" +
         juncoes +
         " WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
         " ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO";
}

std::string SqlAlteraDistribuicaoRede() {
  // Only the 50 quantities are written. The client codes stay as they are, so saving cannot move a
  // store to another column.
  std::string s = "UPDATE /*PRG#270*/ TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET ";
  // The separator goes before each term except the first, giving "QUANTIDADE_1 = :QUANTIDADE_1,
  // QUANTIDADE_2 = :QUANTIDADE_2" and so on, with no comma left before the WHERE.
  for (int n = 1; n <= 50; ++n)
    s += std::string(n > 1 ? ", " : "") + "QUANTIDADE_" + std::to_string(n) + " = :QUANTIDADE_" +
         std::to_string(n);
  // The parameter is the distribution row's own key, not the item's. An item without a
  // distribution has null there, and a comparison with null matches no row.
  return s + " WHERE ID_PEDIDO_DISTRIBUICAO_REDE = :OLD_ID_PEDIDO_DISTRIBUICAO_REDE";
}

}  // namespace

namespace detalhe {

// Turns the 50 client columns of a distribution row into rows of client and column number, one
// SELECT per column. All of them share the one parameter :SEQUENCIAL_PEDIDO.
std::string SqlColunasDistribuicao() {
  std::string s;
  for (int n = 1; n <= 50; ++n) {
    const std::string i = std::to_string(n);
    // ROWNUM = 1 takes a single row per column, so the result relies on a column standing for the
    // same client in all items of the order. Unused columns drop out through the IS NOT NULL test.
    // As the column number is part of each row, UNION merges nothing between columns, and a client
    // present in two columns comes back twice.
    s += std::string(n > 1 ? " UNION\n" : "") + "SELECT D.CODIGO_CLIENTE_" + i + " CODIGO_CLIENTE, " + i +
         " COLUNA FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, TORVA_VEN.ITEM_PEDIDO I"
         " WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO AND I.SEQUENCIAL_PEDIDO = "
         ":SEQUENCIAL_PEDIDO"
         " AND D.CODIGO_CLIENTE_" +
         i + " IS NOT NULL AND ROWNUM = 1";
  }
  return s;
}

std::string SqlLocalizaColuna(bool por_cliente) {
  // The parameter :CODIGO_CLIENTE exists in the text only when por_cliente is true, so it can be
  // bound only then. The order by column puts the lowest column first, which is the one a caller
  // reading a single row gets.
  return "SELECT /*PRG#270*/ CLA.CODIGO_CLIENTE, CLA.COLUNA FROM (\n" + SqlColunasDistribuicao() + ") CLA\n" +
         (por_cliente ? " WHERE CLA.CODIGO_CLIENTE = :CODIGO_CLIENTE\n" : "") + " ORDER BY CLA.COLUNA";
}

std::string SqlAlteraItem(bool comissao) {
  // Both variants share the column list, the key and the target table, so a column that must be
  // saved in either case belongs in kColunasAlteradas. With comissao true the original quantity is
  // overwritten by the new one, and the form's extra columns, such as the shipped figures and the
  // price table, keep their stored values. The leading std::string is what lets the pieces be
  // joined with +.
  return std::string("UPDATE /*PRG#270*/ TORVA_VEN.ITEM_PEDIDO SET ") + kColunasAlteradas +
         (comissao ? ", COMISSAO = :COMISSAO, QUANTIDADE_ORIGINAL = :QUANTIDADE" : kColunasAlteradasDoForm) +
         kChaveItem;
}

}  // namespace detalhe

// Only creates and links the objects; nothing is opened here, so parameters such as
// :SEQUENCIAL_PEDIDO have to be bound before the first open. It must run before an item can be
// saved, since the save checks use these members without testing them for null.
void TF_DigitacaoPedidoDetalhe::MontaConsultasItens() {
  using namespace detalhe;
  auto consulta = [this](const char* name, const std::string& sql) {
    return framework::CriaConsulta(this, name, sql);
  };
  // The total follows the way the item is sold. For a kilogram product not yet shipped, 10 units
  // at an average of 2.5 kg and a price of 8 give 10 * 2.5 * 8 = 200.00, and 25 kg sold by weight
  // give 25 * 8 = 200.00 as well. Once the item is flagged as shipped, the shipped weight counts
  // when it is not 0: 26 kg give 208.00.
  Q_Item_Pedido = consulta("Q_Item_Pedido", kSqlItens);
  // The query joins many tables and computes columns, so it cannot write its rows back by itself.
  // Posted rows are held in memory until the updates are applied, and then go out through the
  // statements of UpdQ_Item_Pedido.
  Q_Item_Pedido->SetCachedUpdates(true);
  // The item total compares this value with the company's MOEDA_ESTRANGEIRA1, and on a match for
  // country 5860 rounds the quantity first, 1.23456 to 1.235. Setting 0 gives the parameter a
  // value before any caller supplies the real one.
  Q_Item_Pedido->ParamByName("V_INDICE_DOLAR").SetAsFloat(0);
  UpdQ_Item_Pedido = Create<data::TUpdateSQL>(this, "UpdQ_Item_Pedido");
  // The variant without the commission is the one tied to the dataset. Parameters are filled from
  // the item query's fields by name, so a column added to the statement needs a field of that name
  // in the query.
  UpdQ_Item_Pedido->ModifySQL.SetText(SqlAlteraItem(false));
  UpdQ_Item_Pedido->InsertSQL.SetText(kSqlInsereItem);
  UpdQ_Item_Pedido->DeleteSQL.SetText(kSqlExcluiItem);
  // Without this link the cached rows would have no statements to be written with.
  Q_Item_Pedido->SetUpdateObject(UpdQ_Item_Pedido);
  DSQ_Item_Pedido = Create<data::TDataSource>(this, "DSQ_Item_Pedido");
  DSQ_Item_Pedido->SetDataSet(Q_Item_Pedido);
  // Stands apart from the update object, so nothing fills its parameters from the dataset: the
  // code that runs it must set each one by name, the OLD_ key included.
  Q_UpdateItemPedido = consulta("Q_UpdateItemPedido", SqlAlteraItem(true));

  // The save checks open it through AbrePrecoTabela and then read its columns several times, so it
  // must not be reopened for another product while they run.
  Q_PPL_TABELA_PRECO = consulta("Q_PPL_TABELA_PRECO", kSqlPrecoTabela);
  Q_LiberacaoPreco = consulta("Q_LiberacaoPreco", kSqlLiberacaoPreco);
  Q_VerificaExpedicao = consulta("Q_VerificaExpedicao", kSqlVerificaExpedicao);
  Q_Valor = consulta("Q_Valor", kSqlValor);
  Q_TipoComissao = consulta("Q_TipoComissao", kSqlTipoComissao);
  Q_CALCULA_FATOR = consulta("Q_CALCULA_FATOR", kSqlCalculaFator);

  // The text is put together once, here; the order's key is its only parameter.
  Q_ItemDistribuicaoRede = consulta("Q_ItemDistribuicaoRede", SqlItemDistribuicaoRede());
  Q_ItemDistribuicaoRede->SetCachedUpdates(true);
  UPD_ItemDistribuicaoRede = Create<data::TUpdateSQL>(this, "UPD_ItemDistribuicaoRede");
  // Only a modify statement is given, so this dataset can change quantities but not add or remove
  // distributions. The names, the total and the item figures beside them are not written back.
  UPD_ItemDistribuicaoRede->ModifySQL.SetText(SqlAlteraDistribuicaoRede());
  Q_ItemDistribuicaoRede->SetUpdateObject(UPD_ItemDistribuicaoRede);
  DS_ItemDistribuicaoRede = Create<data::TDataSource>(this, "DS_ItemDistribuicaoRede");
  DS_ItemDistribuicaoRede->SetDataSet(Q_ItemDistribuicaoRede);
  // Built without the client filter, so it lists all the order's used columns; the text for a
  // single client comes from SqlLocalizaColuna(true).
  Q_LocalizaColuna = consulta("Q_LocalizaColuna", SqlLocalizaColuna(false));
}

}  // namespace orv::orders
