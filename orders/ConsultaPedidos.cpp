#include "orders/ConsultaPedidos.h"

#include <utility>

namespace orv::orders {

namespace {

std::string Juntos(const std::vector<std::string>& partes, const char* separador) {
  std::string texto;
  for (const std::string& parte : partes) {
    if (!texto.empty()) texto += separador;
    texto += parte;
  }
  return texto;
}

// The value of one item by the item value rule. team: orders of a sales team take the
// product's net weight instead of the average stock weight.
std::string ValorItem(bool equipe) {
  const std::string peso_medio = equipe ? "PR.PESO_LIQUIDO" : "NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)";
  const std::string por_quilo = "IT.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'";
  return "CASE WHEN IT.EXPEDIDO = 1 THEN"
         "  CASE WHEN " + por_quilo +
         "       THEN NVL(NULLIF(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE * " + peso_medio + ") * IT.VALOR_UNITARIO"
         "       WHEN IT.TIPO_UNIDADE_MEDIDA = 'U'"
         "       THEN NVL(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE) * IT.VALOR_UNITARIO"
         "       ELSE NVL(NULLIF(IT.QUANTIDADE_PESO, 0), IT.QUANTIDADE) * IT.VALOR_UNITARIO END"
         " ELSE"
         "  CASE WHEN " + por_quilo + " THEN IT.QUANTIDADE * " + peso_medio + " * IT.VALOR_UNITARIO"
         "       WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * IT.VALOR_UNITARIO"
         "       ELSE NVL(IT.QUANTIDADE, 0) * IT.VALOR_UNITARIO END"
         " END";
}

// The weight of one item: the weighed weight of a shipped item that has one, else units
// times their average weight, else the quantity (a weight item's quantity is its weight).
std::string PesoItem() {
  return "CASE WHEN IT.EXPEDIDO = 1 AND NVL(IT.QUANTIDADE_PESO, 0) <> 0 THEN IT.QUANTIDADE_PESO"
         "     WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE * NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)"
         "     ELSE IT.QUANTIDADE END";
}

// The quantity CALCULA_FATOR takes for one item. A zero divisor (no average and no net
// weight) leaves the item out instead of failing the whole search.
std::string QuantidadeFator() {
  return "CASE WHEN IT.EXPEDIDO = 1 THEN NVL(NULLIF(IT.QUANTIDADE_EXPEDIDO, 0), IT.QUANTIDADE)"
         "     WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN IT.QUANTIDADE"
         "     ELSE IT.QUANTIDADE / NULLIF(NVL(NULLIF(IT.PESO_MEDIO_ESTOQUE, 0), PR.PESO_LIQUIDO), 0) END";
}

// Per-order sums over the items of the branch's own orders, one row for each order the branch
// may list (its items' sums Null or 0 when it has none): restricted as the branch is (company,
// team, and the markers of the search, which see PEDIDO and ROMANEIO here as in the branch), so
// that a search reads the items of the orders it finds and not the whole item history. The
// branch reads its orders from these rows, each by its key (a CROSS JOIN keeps them the outer
// loop): a grouped subquery joined the other way round is read whole for every order when the
// planner takes it for a small one.
std::string SomasItens(bool equipe, bool impressao) {
  const std::string valor = equipe ? "NVL(" + ValorItem(true) + ", 0)" : "ROUND(NVL(" + ValorItem(false) + ", 0), 2)";
  std::string sql =
      "SELECT PEDIDO.SEQUENCIAL_PEDIDO + 0 SEQUENCIAL_PEDIDO,"
      "       COUNT(IT.SEQUENCIAL_ITEM_PEDIDO) QUANTIA_ITENS,"
      "       SUM(CASE WHEN IT.EXPEDIDO = 1 THEN 1 ELSE 0 END) COUNT_EXPEDIDO,"
      "       SUM(NVL(IT.QUANTIDADE_PESO, 0)) QUANTIDADE_PESO,"
      "       SUM(NVL(IT.QUANTIDADE_EXPEDIDO, 0)) QUANTIDADE_EXPEDIDO,"
      "       SUM(CASE WHEN IT.MODO_EMBARQUE = 'B' THEN 1 ELSE 0 END) MODO_EMBARQUE,"
      "       SUM(" + valor + ") VALOR_TOTAL,"
      "       SUM(" + PesoItem() + ") PESO,"
      "       SUM(CASE WHEN IT.SEQUENCIAL_ITEM_PEDIDO IS NOT NULL THEN"
      " TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(PEDIDO.SEQUENCIAL_TABELA_PRECO, IT.SEQUENCIAL_PRODUTO, " +
      QuantidadeFator() + ") END) FATOR"
      "  FROM TORVA_VEN.PEDIDO PEDIDO"
      "  LEFT JOIN TORVA_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO"
      " AND EXISTS (SELECT 1 FROM TORVA_VEN.PRODUTO PRI WHERE PRI.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO)"
      "  LEFT JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO";
  if (!impressao) sql += "  LEFT JOIN TORVA_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO";
  // The groups go by the key as an expression, and with no bound on the key here (the branch
  // has it): the planner would otherwise walk the key's whole index to have the groups in order
  // instead of reading the period's, the number's or the client's orders by their index.
  sql += equipe ? " WHERE PEDIDO.ID_EQUIPE_VENDA IS NOT NULL" : " WHERE PEDIDO.ID_EQUIPE_VENDA IS NULL";
  sql += impressao ? "   /*FILTRO*/\n"
                   // Without a company (the list's first opening) nothing is read: a
                   // company's orders without a period would be read whole.
                   : "   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA AND :CODIGO_EMPRESA IS NOT NULL\n"
                     "   /*FILTRO_DATA*/\n"
                     "   /*FILTRO_PEDIDO*/\n"
                     "   /*FILTRO_ROMANEIO*/\n"
                     "   /*FILTRO_CAMPO*/\n";
  return sql + " GROUP BY PEDIDO.SEQUENCIAL_PEDIDO + 0";
}

std::string ColunasArmazenadas() {
  std::vector<std::string> colunas;
  for (const std::string& c : ColunasPedido()) {
    if (c == "FECHADO" || c == "REENTREGA") colunas.push_back("NVL(PEDIDO." + c + ", 0) " + c);
    else colunas.push_back("PEDIDO." + c);
  }
  return Juntos(colunas, ",\n       ");
}

// The texts of the order print that differ from the list's, or that the list lacks.
std::string ColunasImpressao() {
  return "       E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CNPJ CNPJ_EMPRESA,\n"
         "       ER.CODIGO_ENTIDADE || ' - ' || ER.NOME RAZAO_SOCIAL_REPRESENTANTE,\n"
         "       CAT.SEQUENCIAL_CATEGORIA_PEDIDO || ' - ' || CAT.DESCRICAO DESCRICAO_CATEGORIA,\n"
         "       TP.NUMERO_TABELA || ' - ' || CASE WHEN CFG.CODIGO_PAIS_EMPRESA = 5860"
         " THEN TP.DESCRICAO || ' - ' || IND.DESCRICAO ELSE TP.DESCRICAO END DESCRICAO_TABELA_PRECO,\n"
         "       CP.CODIGO_CONDICAO_PAGAMENTO || ' - ' || CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,\n"
         "       ESP.ID_ESPECIE_COBRANCA || ' - ' || ESP.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,"
         " ESP.DESCRICAO ESPECIE_COBRANCA,\n"
         "       EC.FONE FONE_CLIENTE, C.ENDERECO || ', ' || C.NUMERO CLIENTE_ENDERECO_NUMERO,"
         " C.BAIRRO CLIENTE_BAIRRO,\n"
         "       CASE WHEN TRIM(PEDIDO.OBSERVACAO_PEDIDO) IS NOT NULL THEN 'PEDIDO: ' || PEDIDO.OBSERVACAO_PEDIDO END ||"
         " CASE WHEN TRIM(PEDIDO.OBSERVACAO) IS NOT NULL"
         " THEN CHR(13) || CHR(13) || 'EXPEDIÇÃO: ' || PEDIDO.OBSERVACAO END ||"
         " CASE WHEN TRIM(PEDIDO.OBSERVACAO_NOTA) IS NOT NULL"
         " THEN CHR(13) || CHR(13) || 'FATURAMENTO: ' || PEDIDO.OBSERVACAO_NOTA END observacoes_concatenadas,\n";
}

// One branch of the list: orders of a region (no sales team) or of the user's sales teams.
// For the print (impressao) the branch has no company, container or awaiting-release
// condition and ends its WHERE with the marker "/*FILTRO*/", where PEDIDO is in sight.
std::string Ramo(bool equipe, bool impressao = false) {
  std::string sql =
      "SELECT " + ColunasArmazenadas() + ",\n" +
      (impressao ? ColunasImpressao() : std::string("       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n")) +
      std::string(
      "       NVL(PEDIDO.DESCONTO_PROMOCIONAL, 0) + NVL(PEDIDO.DESCONTO_CONCEDIDO, 0) + NVL(PEDIDO.DESCONTO_ESPECIAL, 0)"
      " + NVL(PEDIDO.DESCONTO_DUPLICATA, 0) TOTAL_DESCONTOS,\n"
      "       DECODE(PEDIDO.CARTAO_SITUACAO, 'P', 'Aguardando Aprovação Financeira', 'A', 'Financeiro Aprovado',"
      " 'R', 'Financeiro Reprovado', 'C', 'Aprovação Cancelado', NULL) DESCRICAO_CARTAO_SITUACAO,\n"
      "       NVL(PAR.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO,\n"
      "       TO_CHAR(NVL(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO), 'DD/MM/YYYY HH24:mi:ss') CRIACAO,\n"
      "       RV.NOME REGIAO_VENDA,\n"
      "       EC.CODIGO_ENTIDADE CODIGO_ENTIDADE_CLIENTE, EC.CPF_CNPJ CGC_CLIENTE, EC.FANTASIA NOME_FANTASIA_CLIENTE,"
      " EC.NOME RAZAO_SOCIAL_CLIENTE, EC.CEP CLIENTE_CEP, EC.CIDADE CLIENTE_CIDADE, EC.UF CLIENTE_UF,\n"
      "       SUBSTR(TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(PEDIDO.CODIGO_CLIENTE, PEDIDO.CODIGO_EMPRESA), 1, 60)"
      " NOME_CLIENTE,\n"
      "       C.SEQUENCIAL_SITUACAO_CLIENTE, SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE,"
      " C.SEQUENCIAL_TABELA_PRECO TABELA_CLIENTE, C.CGC_MATRIZ, C.UF,\n"
      "       C.ENDERECO || ' - ' || C.NUMERO || ' - ' || C.BAIRRO ENDERECO_CLIENTE,\n"
      "       DECODE(C.TIPO_PESSOA, 'F', 'Física', 'Jurídica') TIPO_PESSOA,\n"
      "       TP.NUMERO_TABELA, TP.TIPO_PRECO, TP.TIPO_QTDE_NEGOCIADA, TP.VARIACAO_UNIDADE_VENDIDA,\n"
      "       IND.CIFRA,\n"
      "       CP.CODIGO_CONDICAO_PAGAMENTO,\n"
      "       ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_REPRESENTANTE,"
      " ER.FANTASIA NOME_FANTASIA_REPRESENTANTE, ER.CPF_CNPJ CGC_CPF_REPRESENTANTE,\n"
      "       ESP.TIPO TIPO_ESPECIE_COBRANCA, ESP.VALIDA_MINIMO_PARCELAS, ESP.VALOR_MINIMO_PARCELA,\n") +
      (impressao ? std::string()
                 : std::string("       CASE WHEN CFG.CODIGO_PAIS_EMPRESA = 5860 THEN TP.DESCRICAO || ' - ' ||"
                               " IND.DESCRICAO ELSE TP.DESCRICAO END DESCRICAO_TABELA_PRECO,\n"
                               "       CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO, ER.NOME RAZAO_SOCIAL_REPRESENTANTE,"
                               " ESP.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, CAT.DESCRICAO DESCRICAO_CATEGORIA,\n")) +
      std::string(
      "       CAT.SEQUENCIAL_CATEGORIA_PEDIDO || ' - ' || CAT.DESCRICAO"
      " DESCRICAO_CATEGORIA_GRID, CAT.TOLERANCIA, CAT.UTILIZA_COTA_ESTOQUE, CAT.BLOQUEIO_POR_LIMITE,"
      " CAT.NECESSITA_APROVACAO CATG_NECESSITA_APROVACAO,\n"
      "       CASE WHEN CFG.CALCULO_FATURAMENTO = 'METODO_M' THEN CAT.INFORMAR_QTDE_AUX_MOV_ESTOQUE ELSE 0 END"
      " INFORMAR_QTDE_AUX_MOV_ESTOQUE,\n"
      "       EQP.CODIGO_EQUIPE_VENDA, EQP.DESCRICAO DESCRICAO_EQUIPE_VENDA,\n"
      "       NVL(ITS.VALOR_TOTAL, 0) VALOR_TOTAL,\n"
      "       NVL(PEDIDO.QUANTIDADE_PREVISTA, 0) - NVL(ITS.FATOR, 0) RESTANTE_MIX_PRODUTO,\n"
      "       NVL((SELECT MAX(ECR.PEDIDO_MINIMO) FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES ECR"
      " WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE"
      " AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,\n"
      "       NVL(ITS.QUANTIA_ITENS, 0) QUANTIA_ITENS, NVL(ITS.COUNT_EXPEDIDO, 0) COUNT_EXPEDIDO,\n"
      "       NVL(ITS.QUANTIDADE_PESO, 0) QUANTIDADE_PESO, NVL(ITS.QUANTIDADE_EXPEDIDO, 0) QUANTIDADE_EXPEDIDO,\n"
      "       NVL(ITS.MODO_EMBARQUE, 0) MODO_EMBARQUE,\n"
      "       (SELECT COUNT(*) FROM TORVA_MAT.NOTA_SAIDA NSC WHERE NSC.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO)"
      " NOTA_SAIDA,\n"
      "       NVL(ITS.PESO, 0) PESO,\n"
      "       CASE WHEN PEDIDO.PEDIDO_PLATAFORMA = 1 AND EXISTS (SELECT 1 FROM TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP"
      " WHERE IDP.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) THEN 1 ELSE 0 END V_PEDIDO_PLATAFORMA,\n"
      "       ROMANEIO.NUMERO_LACRE, ROMANEIO.EXPEDIDO ROM_EXPEDIDO,\n"
      "       SEC.DESCRICAO DESCRICAO_SECAO_COMERCIAL, POR.DESCRICAO DESCRICAO_PORTO,"
      " CR.RAZAO_SOCIAL RAZAO_CLIENTE_REMESSA,\n"
      "       CASE WHEN EXISTS (SELECT 1 FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO BPR"
      " WHERE BPR.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO AND BPR.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL)"
      " THEN 1 ELSE 0 END PEDIDO_REFATURADO,\n"
      "       NE.NOTA_ENTRADA NRO_NF_DEV,\n"
      "       CASE WHEN NE.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL THEN 'Nota: ' || NE.NOTA_ENTRADA || ' Série: ' || NE.SERIE"
      " END DESC_ENTRADA_DEV,\n"
      "       EST.CODIGO_REGIAO CODIGO_REGIAO_UF,\n"
      "       (SELECT MAX(FL.PERMITE_LIBERAR_PRECO_VENDA) FROM TORVA_RH.FUNCIONARIO FL WHERE FL.USERNAME = USER)"
      " PERMITE_LIBERAR_PRECO_VENDA,\n"
      "       CASE WHEN TP.VARIACAO_UNIDADE_VENDIDA = 0 THEN 0"
      " WHEN TP.VARIACAO_UNIDADE_VENDIDA = 1 AND TP.TIPO_QTDE_NEGOCIADA = 'P' THEN 1"
      " WHEN TP.VARIACAO_UNIDADE_VENDIDA = 1 AND TP.TIPO_QTDE_NEGOCIADA <> 'P' THEN 0 END PEDIDO_MIX,\n"
      "       RV.SEQUENCIAL_SETOR_VENDA,\n") +
      (impressao ? std::string("       0 QTDE_AGUARDANDO_LIBERACAO,\n") : std::string(
      "       CASE WHEN :SOMENTE_AGUARDANDO_LIBERACAO = 1 AND (SELECT MAX(FL2.PERMITE_LIBERAR_PRECO_VENDA)"
      " FROM TORVA_RH.FUNCIONARIO FL2 WHERE FL2.USERNAME = USER) = 1"
      " THEN TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(PEDIDO.SEQUENCIAL_PEDIDO,"
      " PEDIDO.SEQUENCIAL_TABELA_PRECO, PEDIDO.CODIGO_EMPRESA, PEDIDO.CODIGO_CLIENTE,"
      " PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, PEDIDO.DATA_EMISSAO, PEDIDO.SEQUENCIAL_REGIAO_VENDA,"
      " PEDIDO.CODIGO_REPRESENTANTE, PEDIDO.ID_ESPECIE_COBRANCA, PEDIDO.ID_SECAO_COMERCIAL,"
      " PEDIDO.QUANTIDADE_PREVISTA) ELSE 0 END QTDE_AGUARDANDO_LIBERACAO,\n")) +
      "       (SELECT COUNT(*) FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE ECC"
      " WHERE ECC.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE) ESPCOB_CLIENTE,\n"
      "       PAR.BLOQUEIA_FORMA_EXPEDICAO, PAR.MODELO_IMPRESSAO_PEDIDO,\n"
      "       NS.NOTA_SAIDA NR_NF, NS.ESPECIE, NS.SERIE,\n"
      "       CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL THEN DECODE(NF.SITUACAO, 'G', 'Gerada', 'I', 'Autorizada',"
      " 'C', 'Cancelada', 'R', 'Denegada', 'Divergente') END SITUACAO_NF,\n"
      "       NVL(NS.CODIGO_MODELO_DOCUMENTO, CAT.CODIGO_MODELO_DOCUMENTO) MODELO_NF\n"
      "  FROM (" + SomasItens(equipe, impressao) + ") ITS\n"
      "  CROSS JOIN TORVA_VEN.PEDIDO PEDIDO\n"
      "  LEFT JOIN TORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA\n"
      "  LEFT JOIN TORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA\n"
      "  LEFT JOIN TORVA.CONFIG_TORVA CFG ON 1 = 1\n"
      "  LEFT JOIN TORVA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA\n"
      "  LEFT JOIN TORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE\n"
      "  LEFT JOIN TORVA_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE\n"
      "  LEFT JOIN TORVA_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
      "  LEFT JOIN TORVA_MAT.ESTADO EST ON EST.UF = C.UF\n"
      "  LEFT JOIN TORVA_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO\n"
      "  LEFT JOIN TORVA_FIN.INDICE IND ON IND.CODIGO_INDICE = TP.CODIGO_INDICE\n"
      "  LEFT JOIN TORVA_VEN.CONDICAO_PAGAMENTO CP"
      " ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
      "  LEFT JOIN TORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
      "  LEFT JOIN TORVA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE\n"
      "  LEFT JOIN TORVA_FIN.ESPECIE_COBRANCA ESP ON ESP.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA\n"
      "  LEFT JOIN TORVA_VEN.CATEGORIA_PEDIDO CAT"
      " ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO\n"
      "  LEFT JOIN TORVA_VEN.EQUIPE_VENDA EQP ON EQP.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA\n"
      "  LEFT JOIN TORVA_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO\n"
      "  LEFT JOIN TORVA_VEN.SECAO_COMERCIAL SEC ON SEC.ID_SECAO_COMERCIAL = PEDIDO.ID_SECAO_COMERCIAL\n"
      "  LEFT JOIN TORVA_VEN.PORTO POR ON POR.SEQUENCIAL_PORTO = PEDIDO.SEQUENCIAL_PORTO\n"
      "  LEFT JOIN TORVA_FIN.CLIENTE CR ON CR.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE_REMESSA\n"
      "  LEFT JOIN TORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = PEDIDO.NOTA_DEVOLUCAO\n"
      "  LEFT JOIN TORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO"
      " AND NS.SEQUENCIAL_NOTA_SAIDA = (SELECT MAX(NSU.SEQUENCIAL_NOTA_SAIDA) FROM TORVA_MAT.NOTA_SAIDA NSU"
      " WHERE NSU.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO)\n"
      "  LEFT JOIN TORVA_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA AND NF.TIPO_DOCUMENTO = 1\n";
  if (!equipe) sql += "  JOIN TORVA_RH.FUNCIONARIO FUNC ON FUNC.USERNAME = USER\n";
  sql += " WHERE PEDIDO.SEQUENCIAL_PEDIDO = ITS.SEQUENCIAL_PEDIDO AND PEDIDO.SEQUENCIAL_PEDIDO > 0\n";
  if (!impressao)
    sql +=
        "   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND (:CONSULTA = 1 OR NOT EXISTS (SELECT 1 FROM TORVA_VEN.CONTAINER CTN"
        " WHERE CTN.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO))\n";
  if (equipe) {
    sql +=
        "   AND PEDIDO.ID_EQUIPE_VENDA IS NOT NULL\n"
        "   AND EXISTS (SELECT 1 FROM TORVA_VEN.EQUIPE_VENDA_USUARIO EU"
        " WHERE EU.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA AND EU.USERNAME = USER"
        " AND (NVL(EU.VISUALIZA_PEDIDO_EQUIPE, 0) = 1 OR PEDIDO.USUARIO_DIGITACAO = USER))\n";
  } else {
    sql +=
        "   AND PEDIDO.ID_EQUIPE_VENDA IS NULL\n"
        "   AND (NVL(FUNC.VISUALIZAR_PEDIDOS, 0) = 1 OR PEDIDO.SEQUENCIAL_REGIAO_VENDA IN"
        " (SELECT RU.SEQUENCIAL_REGIAO_VENDA FROM TORVA_FIN.REGIAO_USUARIO RU WHERE RU.USUARIO = USER))\n"
        "   AND (NVL(FUNC.VISUALIZA_PEDIDOS_USUARIO, 0) = 0 OR PEDIDO.USUARIO_DIGITACAO = USER"
        " OR PEDIDO.CODIGO_REPRESENTANTE IN (SELECT RF.CODIGO_REPRESENTANTE FROM TORVA_FIN.REPRESENTANTE RF"
        " WHERE RF.ID_ENTIDADE = FUNC.ID_ENTIDADE))\n";
  }
  if (impressao) return sql + "   /*FILTRO*/\n";
  sql +=
      "   /*FILTRO_DATA*/\n"
      "   /*FILTRO_PEDIDO*/\n"
      "   /*FILTRO_ROMANEIO*/\n"
      "   /*FILTRO_CAMPO*/\n";
  return sql;
}

}  // namespace

const std::vector<std::string>& ColunasPedido() {
  static const std::vector<std::string> colunas = {
      // identity and origin
      "SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_EMPRESA", "ORIGEM", "FORMA_PEDIDO", "NUMERO_PEDIDO_AFV",
      "PEDIDO_PLATAFORMA", "SEQUENCIAL_PEDIDO_ORIGEM", "SEQUENCIAL_PEDIDO_PRINCIPAL", "ID_CONTRATO",
      "DISTRIBUICAO_REDE", "USUARIO_DIGITACAO", "USUARIO_CRIACAO", "DATA_CRIACAO", "USUARIO_ALTERACAO",
      "DATA_ALTERACAO",
      // parties
      "CODIGO_CLIENTE", "CODIGO_CLIENTE_REMESSA", "CODIGO_REPRESENTANTE", "ID_EQUIPE_VENDA",
      "SEQUENCIAL_REGIAO_VENDA", "SEQUENCIAL_TRANSPORTADORA", "SEQUENCIAL_REDESPACHO",
      // commercial terms
      "SEQUENCIAL_CATEGORIA_PEDIDO", "SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
      "ID_ESPECIE_COBRANCA", "SEQUENCIAL_COTA", "ID_SECAO_COMERCIAL", "COMISSAO", "DESCONTO_PROMOCIONAL",
      "DESCONTO_CONCEDIDO", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "CONDICAO_DESCONTO_VALOR",
      "CONDICAO_DESCONTO_ACRESCER", "MERCADO", "VALOR", "VALOR_NEGOCIADO", "QUANTIDADE_PREVISTA",
      "QUANTIDADE_ITENS", "MARGEM_PEDIDO", "CODIGO_INDICE", "PERCENTUAL_FATURAMENTO", "PERCENTUAL_RECEBIMENTO",
      "PREFERENCIA_FATURAMENTO", "CODIGO_NATUREZA_OPERACAO", "CODIGO_NATUREZA_REMESSA", "ABATIMENTO_TITULO",
      "ABATIMENTO_TITULO_DEVOLUCAO", "DESPESA_ADICIONAL", "ID_TIPO_FATURAMENTO", "ID_SAFRA_CULTURA",
      "ID_PROPRIEDADE_RURAL", "FORMATO_TROCA", "ID_CHEQUE_TROCA", "ID_MOVIMENTO_CHEQUE", "DATA_VENCIMENTO",
      "PEDIDO_CLIENTE",
      // dates and scheduling
      "DATA_EMISSAO", "DATA_CHEGADA", "HORA_CHEGADA", "DATA_ENTREGA", "DATA_EMBARQUE", "DATA_APROVACAO",
      "DATA_CANCELAMENTO", "DATA_FATURAMENTO", "DATA_AGENDAMENTO", "USUARIO_AGENDAMENTO", "MOTIVO_AGENDAMENTO",
      "HORA_INICIAL", "HORA_FINAL",
      // delivery and freight
      "TIPO_FRETE", "CODIGO_MODALIDADE_FRETE", "COBRAR_FRETE_VENDA", "VALOR_FRETE", "PERCENTUAL_FRETE",
      "VALOR_SEGURO", "DESTACA_FRETE_SEGURO_NOTA_EXP", "SEQUENCIAL_LOCAL_ENTREGA", "SEQUENCIAL_PORTO",
      "ENTREGA_IMEDIATA", "REENTREGA", "CAIXA_POSTAL", "ACEITA_PEDIDO_PARCIAL",
      // state and approval
      "SITUACAO", "FECHADO", "SEQUENCIAL_MOTIVO_CANCELAMENTO", "USUARIO_CANCELAMENTO", "USUARIO_APROVACAO",
      "BK_USUARIO_APROVACAO", "BK_USUARIO_CANCELAMENTO", "MOTIVO_PENDENCIA", "CODIGO_ERRO", "EXPEDIDO", "IMPRESSO",
      "REIMPRIMIR_NOTA", "DATA_IMPRESSAO_NOTA", "SITUACAO_SINTEGRA", "SITUACAO_SEFAZ_EXPEDICAO",
      "SITUACAO_SEFAZ_FATURAMENTO", "CARTAO_SITUACAO",
      // load list
      "SEQUENCIAL_ROMANEIO", "SEQUENCIAL_ROMANEIO_ANTERIOR", "SEQUENCIAL_ROMANEIO_ANTECIPADO",
      "ORDEM_CARREGAMENTO", "USUARIO_INCLUSAO_ROMANEIO", "DATA_INCLUSAO_ROMANEIO",
      // invoice
      "SEQUENCIAL_FATURA", "SERIE_RESERVADO_NOTA", "NUMERO_RESERVADO_NOTA", "NOTA_DEVOLUCAO", "OBS_CONT",
      "CODIGO_EMPRESA_TRANSFERENCIA", "CODIGO_EMPRESA_DESTINO", "DATA_DESTINO", "USUARIO_DESTINO",
      // texts
      "OBSERVACAO", "OBSERVACAO_NOTA"};
  return colunas;
}

namespace {

// The order rows of both branches with the states derived from them.
std::string EstadosPedidos(bool impressao) {
  return "SELECT P2.*,\n"
         "               CASE WHEN P2.FECHADO = 1 AND P2.SITUACAO = 'E' AND P2.QUANTIA_ITENS > 0"
         " AND (P2.PEDIDO_MIX = 0 OR (P2.PEDIDO_MIX = 1 AND P2.FECHADO = 1))"
         " AND (P2.VALOR_TOTAL >= P2.PEDIDO_MINIMO OR P2.CORTE_AUTOMATICO_PEDIDO = 1) THEN 'Pendente'\n"
         "                    WHEN P2.SITUACAO NOT IN ('C', 'F', 'R') AND (P2.FECHADO = 0 OR P2.QUANTIA_ITENS = 0"
         " OR (P2.ESPCOB_CLIENTE <> 1 AND P2.VALOR_TOTAL < P2.PEDIDO_MINIMO AND P2.CORTE_AUTOMATICO_PEDIDO = 0)"
         " OR P2.SITUACAO_SINTEGRA = 'N') THEN 'Incompleto'\n"
         "                    WHEN P2.SITUACAO = 'A' AND P2.QUANTIA_ITENS = P2.COUNT_EXPEDIDO THEN 'Expedido'\n"
         "                    WHEN P2.SITUACAO = 'A' AND (P2.QUANTIDADE_EXPEDIDO <> 0 OR P2.QUANTIDADE_PESO <> 0)"
         " THEN 'Em Expedição'\n"
         "                    WHEN P2.SITUACAO = 'A' THEN 'Aprovado'\n"
         "                    WHEN P2.SITUACAO = 'C' THEN 'Cancelado'\n"
         "                    WHEN P2.SITUACAO = 'F' THEN 'Faturado'\n"
         "                    WHEN P2.SITUACAO = 'R' THEN 'Reprovado' END SITUACAO_PED,\n"
         "               DECODE(P2.SITUACAO_SINTEGRA, 'N', 'Não foi possível consultar...', 'H', 'HABILITADO',"
         " 'B', 'NÃO HABILITADO - VENDA BLOQUEADA!', 'F', 'HABILITADO PELO USUÁRIO', NULL)"
         " DESCRICAO_SITUACAO_SINTEGRA,\n"
         "               CASE WHEN P2.SITUACAO = 'C' THEN 'CA'"
         " WHEN P2.QUANTIA_ITENS > 0 AND P2.VALOR_TOTAL >= P2.PEDIDO_MINIMO THEN 'C' ELSE 'E' END SITUACAO_PEDIDO,\n"
         "               CASE WHEN P2.SITUACAO = 'C' THEN 'CANCELADO'"
         " WHEN (P2.NOTA_SAIDA > 0 OR P2.V_PEDIDO_PLATAFORMA = 1) OR (P2.DESCONTO_ESPECIAL = 100 AND P2.SITUACAO = 'F')"
         " THEN 'FATURADO' WHEN P2.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO' ELSE 'EXPEDIDO' END CONDICAO_PEDIDO,\n"
         "               P2.CRIACAO DATA_CRIACAO_TRATADA,\n"
         "               CASE WHEN P2.VALIDA_MINIMO_PARCELAS = 1 THEN TO_CHAR(P2.VALOR_MINIMO_PARCELA,"
         " 'FM999G999G999G990D00', 'NLS_NUMERIC_CHARACTERS = '',.''') ELSE 'Não há' END DESCR_VALOR_MIN_PARCELA\n"
         "          FROM (" +
         Ramo(false, impressao) + "        UNION ALL\n" + Ramo(true, impressao) +
         "               ) P2\n";
}

}  // namespace

std::string SqlPedidosImpressao() {
  return "SELECT /*PRG# 0263*/ PED.*, 0 SELECIONA FROM (\n" + EstadosPedidos(true) +
         ") PED\n"
         " ORDER BY PED.SEQUENCIAL_PEDIDO";
}

// The list's rows wrapped once more, so that the criteria filter puts its WHERE after the
// "/* Clausula WHERE */" line and keeps the ordering after "/* Clausula ORDER BY */".
std::string SqlListaPedidos() {
  return "SELECT /*PRG# 0263*/ * FROM (\n"
         "SELECT PED.*,\n"
         "       0 SELECIONA,\n"
         "       PED.VALOR_TOTAL VALOR_TOTAL_GRID,\n"
         "       SUM(PED.VALOR_TOTAL) OVER () VALOR_TOTAL_GERAL,\n"
         "       SUM(PED.PESO) OVER () TOTAL_PESO,\n"
         "       COUNT(*) OVER () TOTAL_PEDIDO,\n"
         "       1 QTD_PEDIDOS,\n"
         "       :DATA DATA, :DATA_FINAL DATA_FINAL, :REGIAO_VENDA RE, :CODIGO_EQUIPE_VENDA EV\n"
         "  FROM (" + EstadosPedidos(false) +
         "       ) PED\n"
         " WHERE (:SOMENTE_AGUARDANDO_LIBERACAO = 0"
         " OR (:SOMENTE_AGUARDANDO_LIBERACAO = 1 AND PED.QTDE_AGUARDANDO_LIBERACAO > 0))\n"
         "   /*FILTRO*/\n"
         "   /*FILTRO_SITUACAO*/\n"
         "       )\n"
         "/* Clausula WHERE */\n"
         "/* Clausula ORDER BY */\n"
         " ORDER BY NUMERO_PEDIDO DESC";
}

std::string SqlItemPedido() {
  return "SELECT /*PRG# 0263*/ IT.SEQUENCIAL_PEDIDO, IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PRODUTO,\n"
         "       PR.CODIGO_PRODUTO, PR.DESCRICAO NOME,\n"
         "       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'Und', 'Peso') TIPO_UNIDADE,\n"
         "       NVL(IT.QUANTIDADE, 0) QUANTIDADE, NVL(IT.QUANTIDADE_ORIGINAL, 0) QUANTIDADE_ORIGINAL,\n"
         "       " + PesoItem() + " PESO_LIQUIDO,\n"
         "       IT.VALOR_UNITARIO,\n"
         "       ROUND(NVL(" + ValorItem(false) + ", 0), 2) VALOR_TOTAL,\n"
         "       IT.TIPO_UNIDADE_MEDIDA, IT.EXPEDIDO, IT.MODO_EMBARQUE, IT.QUANTIDADE_EXPEDIDO, IT.QUANTIDADE_PESO,\n"
         "       IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO PESO_LIQUIDO_PRODUTO, PR.CODIGO_UNIDADE_PESO\n"
         "  FROM TORVA_VEN.ITEM_PEDIDO IT\n"
         "  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
         "  JOIN TORVA_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO\n"
         " WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
         "   AND PED.CODIGO_EMPRESA = :codigo_empresa\n"
         "   /*FILTRO*/";
}

// The items of one order as the order print shows them, with the tax match of each item:
// the ICMS row of its group for the order's category and the client state's tax region,
// sought only when the client's sales region is the order's.
std::string SqlItensImpressao() {
  const std::string peso_liquido =
      "CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'P' THEN IT.QUANTIDADE ELSE PR.PESO_LIQUIDO * IT.QUANTIDADE END";
  // Decimals of a price: the fewest that keep its value; an integral price counts 1.
  const std::string decimais =
      "CASE WHEN IT.VALOR_UNITARIO = ROUND(IT.VALOR_UNITARIO, 1) THEN 1"
      " WHEN IT.VALOR_UNITARIO = ROUND(IT.VALOR_UNITARIO, 2) THEN 2"
      " WHEN IT.VALOR_UNITARIO = ROUND(IT.VALOR_UNITARIO, 3) THEN 3"
      " WHEN IT.VALOR_UNITARIO = ROUND(IT.VALOR_UNITARIO, 4) THEN 4"
      " WHEN IT.VALOR_UNITARIO = ROUND(IT.VALOR_UNITARIO, 5) THEN 5 ELSE 6 END";
  const std::string item =
      "SELECT IT.SEQUENCIAL_PEDIDO, IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PRODUTO,\n"
      "       PR.CODIGO_PRODUTO, PR.DESCRICAO NOME, PR.CODIGO_PRODUTO || ' ' || PR.DESCRICAO COD_NOME_PRODUTO,\n"
      "       DECODE(IT.TIPO_UNIDADE_MEDIDA, 'U', 'Und', 'Peso') TIPO_UNIDADE,\n"
      "       CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' THEN DECODE(PR.TIPO_CLASSIFICACAO, 'CCO', 'PC', 'CX')"
      " ELSE PR.CODIGO_UNIDADE_PESO END TIPO_UNIDADE_MEDIDA_PRODUTO,\n"
      "       NVL(IT.QUANTIDADE, 0) QUANTIDADE, IT.VALOR_UNITARIO,\n"
      "       " + peso_liquido + " PESO_LIQUIDO,\n"
      "       CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'P' THEN IT.QUANTIDADE_PESO_BRUTO"
      " ELSE PR.PESO_BRUTO * IT.QUANTIDADE END PESO_BRUTO,\n"
      "       ROUND(NVL(" + ValorItem(false) + ", 0), 2) VALOR_ITEM,\n"
      "       CASE WHEN NVL(IT.EXPEDIDO, 0) = 0 AND PR.CODIGO_UNIDADE_PESO = 'KG'"
      " THEN ROUND((" + peso_liquido + ") * IT.VALOR_UNITARIO, 2)"
      " ELSE ROUND(NVL(" + ValorItem(false) + ", 0), 2) END VALOR_TOTAL,\n"
      "       PED.TIPO_FRETE, NVL(PED.VALOR_FRETE, 0) VALOR_FRETE,\n"
      "       NVL(IG.ALIQUOTA, 0) ALIQ_ICMS,\n"
      "       CASE WHEN IG.SEQUENCIAL_GRUPO_ICMS IS NOT NULL AND CFG.RECUPERA_IPI = 1 AND E.INCIDE_IPI = 1"
      " THEN NVL(CF.ALIQUOTA_IPI, 0) ELSE 0 END ALIQ_IPI,\n"
      "       CASE WHEN IG.SEQUENCIAL_GRUPO_ICMS IS NULL THEN '*' END PROBLEMA_CADASTRAL,\n"
      "       " + decimais + " DECIMAIS\n"
      "  FROM TORVA_VEN.ITEM_PEDIDO IT\n"
      "  JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
      "  JOIN TORVA_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO\n"
      "  LEFT JOIN TORVA.CONFIG_TORVA CFG ON 1 = 1\n"
      "  LEFT JOIN TORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = PED.CODIGO_EMPRESA\n"
      "  LEFT JOIN TORVA_FIS.CLASSIFICACAO_FISCAL CF"
      " ON CF.SEQUENCIAL_CLASSIFICACAO_FISCAL = PR.SEQUENCIAL_CLASSIFICACAO_FISCAL\n"
      "  LEFT JOIN TORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PED.CODIGO_CLIENTE"
      " AND CL.SEQUENCIAL_REGIAO_VENDA = PED.SEQUENCIAL_REGIAO_VENDA\n"
      "  LEFT JOIN TORVA_MAT.ESTADO EST ON EST.UF = CL.UF\n"
      "  LEFT JOIN TORVA_FIS.REGIAO_UF RUF ON RUF.CODIGO_REGIAO = EST.CODIGO_REGIAO\n"
      "  LEFT JOIN TORVA_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS"
      " AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = PED.SEQUENCIAL_CATEGORIA_PEDIDO AND IG.DESTINO = RUF.CODIGO_REGIAO\n"
      " WHERE IT.SEQUENCIAL_PEDIDO = :sequencial_pedido\n";
  const std::string rateio =
      "CASE WHEN X.TIPO_FRETE = 'C' AND X.TOTAL_ITEM_GERAL <> 0"
      " THEN X.VALOR_TOTAL / X.TOTAL_ITEM_GERAL * X.VALOR_FRETE ELSE 0 END";
  const std::string valor_ipi =
      "X.VALOR_ITEM * X.ALIQ_IPI / 100 + CASE WHEN X.ALIQ_IPI <> 0 AND X.TIPO_FRETE = 'C'"
      " THEN ROUND((" + rateio + ") * X.ALIQ_IPI / 100, 2) ELSE 0 END";
  return "SELECT /*PRG# 0263*/ X.*,\n"
         "       ROUND(" + rateio + ", 2) RATEIO_FRETE,\n"
         "       " + valor_ipi + " VALOR_IPI,\n"
         "       X.VALOR_ITEM + " + valor_ipi + " + ROUND(" + rateio + ", 2) TOTAL_ITEM\n"
         "  FROM (SELECT Y.*, SUM(Y.VALOR_ITEM) OVER () TOTAL_ITEM_GERAL, MAX(Y.DECIMAIS) OVER () QTDE_DECIMAL\n"
         "          FROM (" + item + "               ) Y) X\n"
         " WHERE 1 = 1\n"
         "   /*FILTRO*/\n"
         " ORDER BY X.SEQUENCIAL_ITEM_PEDIDO";
}

namespace {

// A column written from its parameter, with the value that replaces Null.
struct Escrita {
  const char* coluna;
  const char* nulo = nullptr;
};

std::string Valor(const Escrita& e) {
  const std::string p = std::string(":") + e.coluna;
  return e.nulo ? "NVL(" + p + ", " + e.nulo + ")" : p;
}

const std::vector<Escrita>& ColunasInsercao() {
  static const std::vector<Escrita> c = {
      {"SEQUENCIAL_PEDIDO"}, {"NUMERO_PEDIDO"}, {"CODIGO_EMPRESA"}, {"DATA_EMISSAO"},
      {"SEQUENCIAL_CATEGORIA_PEDIDO"}, {"CODIGO_CLIENTE"}, {"SEQUENCIAL_TABELA_PRECO"},
      {"SEQUENCIAL_CONDICAO_PAGAMENTO"}, {"CODIGO_REPRESENTANTE"}, {"DATA_CHEGADA"}, {"DESCONTO_PROMOCIONAL", "0"},
      {"DESCONTO_CONCEDIDO", "0"}, {"DESCONTO_ESPECIAL", "0"}, {"DESCONTO_DUPLICATA", "0"},
      {"PEDIDO_CLIENTE", "'S/N'"}, {"USUARIO_DIGITACAO"}, {"FORMA_PEDIDO"}, {"ID_ESPECIE_COBRANCA"}, {"SITUACAO"},
      {"MERCADO"}, {"ORDEM_CARREGAMENTO"}, {"SEQUENCIAL_REGIAO_VENDA"}, {"DATA_CANCELAMENTO"}, {"DATA_ENTREGA"},
      {"TIPO_FRETE"}, {"SEQUENCIAL_LOCAL_ENTREGA"}, {"ID_SECAO_COMERCIAL"}, {"PEDIDO_PLATAFORMA"},
      {"ID_EQUIPE_VENDA"}, {"VALOR_FRETE", "0"}, {"SITUACAO_SINTEGRA"}, {"SEQUENCIAL_PORTO"},
      {"CODIGO_CLIENTE_REMESSA"}, {"ORIGEM"}, {"CONDICAO_DESCONTO_VALOR"}, {"CONDICAO_DESCONTO_ACRESCER"},
      {"DATA_EMBARQUE"}, {"NUMERO_RESERVADO_NOTA"}, {"NOTA_DEVOLUCAO"}, {"OBS_CONT"}, {"SERIE_RESERVADO_NOTA"},
      {"QUANTIDADE_PREVISTA"}, {"FECHADO"}, {"DISTRIBUICAO_REDE"}, {"CODIGO_MODALIDADE_FRETE"},
      {"COBRAR_FRETE_VENDA"}, {"REENTREGA", "0"}};
  return c;
}

const std::vector<Escrita>& ColunasAlteracao() {
  static const std::vector<Escrita> c = {
      {"DATA_EMISSAO"}, {"SEQUENCIAL_CATEGORIA_PEDIDO"}, {"CODIGO_CLIENTE"}, {"SEQUENCIAL_TABELA_PRECO"},
      {"SEQUENCIAL_CONDICAO_PAGAMENTO"}, {"CODIGO_REPRESENTANTE"}, {"COMISSAO", "0"}, {"DATA_CHEGADA"},
      {"SEQUENCIAL_COTA"}, {"SEQUENCIAL_REDESPACHO"}, {"DESCONTO_PROMOCIONAL", "0"}, {"DESCONTO_CONCEDIDO", "0"},
      {"DESCONTO_ESPECIAL", "0"}, {"DESCONTO_DUPLICATA", "0"}, {"PEDIDO_CLIENTE", "'S/N'"},
      {"PREFERENCIA_FATURAMENTO"}, {"MERCADO", "'I'"}, {"VALOR_FRETE"}, {"CODIGO_NATUREZA_OPERACAO"},
      {"CODIGO_NATUREZA_REMESSA"}, {"USUARIO_DIGITACAO"}, {"FORMA_PEDIDO"}, {"ID_ESPECIE_COBRANCA"},
      {"SEQUENCIAL_REGIAO_VENDA"}, {"DATA_CANCELAMENTO"}, {"DATA_ENTREGA"}, {"TIPO_FRETE"},
      {"SEQUENCIAL_LOCAL_ENTREGA"}, {"ID_SECAO_COMERCIAL"}, {"ORDEM_CARREGAMENTO"}, {"PEDIDO_PLATAFORMA", "0"},
      {"ID_EQUIPE_VENDA"}, {"SITUACAO_SINTEGRA"}, {"SEQUENCIAL_PORTO"}, {"CODIGO_CLIENTE_REMESSA"},
      {"CONDICAO_DESCONTO_VALOR"}, {"CONDICAO_DESCONTO_ACRESCER"}, {"DATA_EMBARQUE"}, {"SERIE_RESERVADO_NOTA"},
      {"NOTA_DEVOLUCAO"}, {"OBS_CONT"}, {"NUMERO_RESERVADO_NOTA"}, {"QUANTIDADE_PREVISTA"}, {"DISTRIBUICAO_REDE"},
      {"CODIGO_MODALIDADE_FRETE"}, {"COBRAR_FRETE_VENDA"}, {"REENTREGA", "0"}};
  return c;
}

}  // namespace

std::string SqlInserePedido() {
  std::vector<std::string> colunas, valores;
  for (const Escrita& e : ColunasInsercao()) {
    colunas.emplace_back(e.coluna);
    valores.push_back(Valor(e));
  }
  return "INSERT /*PRG# 0263*/ INTO TORVA_VEN.PEDIDO\n  (" + Juntos(colunas, ", ") + ")\nVALUES\n  (" +
         Juntos(valores, ", ") + ")";
}

std::string SqlAlteraPedido() {
  std::vector<std::string> sets;
  for (const Escrita& e : ColunasAlteracao()) sets.push_back(std::string(e.coluna) + " = " + Valor(e));
  return "UPDATE /*PRG# 0263*/ TORVA_VEN.PEDIDO SET\n  " + Juntos(sets, ",\n  ") +
         "\nWHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO";
}

std::string SqlExcluiPedido() {
  return "DELETE /*PRG# 0263*/ FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO";
}

namespace {
const char* const kTextosObservacao[] = {"OBSERVACAO",         "OBSERVACAO_NOTA",   "OBSERVACAO_CORPO_NOTA",
                                         "OBSERVACAO_CERTIFICADO", "OBSERVACAO_FRETE", "OBSERVACAO_PEDIDO",
                                         "OBSERVACAO_NOTA_REMESSA"};
}

std::string SqlObservacoes() {
  std::vector<std::string> colunas, brancos;
  for (const char* c : kTextosObservacao) {
    colunas.emplace_back(c);
    brancos.push_back(std::string("' ' ") + c);
  }
  return "SELECT /*PRG# 0263*/ " + Juntos(colunas, ", ") +
         ", SEQUENCIAL_PEDIDO\n  FROM TORVA_VEN.PEDIDO\n WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
         "UNION ALL\nSELECT " +
         Juntos(brancos, ", ") +
         ", :SEQUENCIAL_PEDIDO SEQUENCIAL_PEDIDO\n  FROM DUAL\n WHERE NOT EXISTS (SELECT 1 FROM TORVA_VEN.PEDIDO"
         " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)";
}

std::string SqlAlteraObservacoes() {
  std::vector<std::string> sets;
  for (const char* c : kTextosObservacao) sets.push_back(std::string(c) + " = :" + c);
  return "UPDATE /*PRG# 0263*/ TORVA_VEN.PEDIDO SET " + Juntos(sets, ", ") +
         " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO";
}

}  // namespace orv::orders
