/*
 * Runs the shared lookups behind a price release: which payment conditions fit a client and a
 * table, what the table price is, and which ranges the user may release in. The lookups that make
 * their own query get it from Consulta, set the parameters, open it and copy the result into plain
 * values, so nothing returned depends on an open query. SqlCondicoesPermitidas runs nothing and
 * returns text for a search, sharing its table test with CondicaoValida so that both accept the
 * same conditions.
 */
#include "release/ConsultasLiberacao.h"

#include "framework/U_DataModule_Library.h"
#include "platform/rtl/format.h"

namespace orv::release {

// USER is the Oracle account of the session, so the row read depends on who is logged in to the
// database and needs no parameter.
const char* const kSqlPermissaoUsuario =
    "SELECT /*PRG#295*/ F.PERMITE_PREC_FORA_FX_LIBERACAO FROM TORVA_RH.FUNCIONARIO F WHERE F.USERNAME = TRIM(USER)";

namespace {

// Returns the query closed, ready for its parameters. The check for a missing data module comes
// before the pointer is used, so callers meet an ordinary database error instead of a crash.
rtl::Unowned<data::TQuery> Consulta(const std::string& sql) {
  if (framework::DataModule_Library == nullptr) throw rtl::EDatabaseError("Unknown database: Data_Base");
  rtl::Unowned<data::TQuery> q = framework::DataModule_Library->NovaQuery();
  q->SQL().SetText(sql);
  return q;
}

// Surcharge and discount limit are both percentages of the same stepped price: 100 with ACRESCIMO
// 10 and LIMITE_DESCONTO 5 gives 100 + 10 - 5 = 105. A missing next step makes the current one
// open-ended: with FAIXA1 10, FAIXA2 50 and FAIXA3 null, 30 and 80 both take VLR_DESCONTO_FAIXA2.
// Without variation, PRECO_ORIGINAL is used, which ignores V.DESCONTO. The outer join keeps the
// product when the table has no row for the condition; its percentages then count as 0.
const char* const kSqlPrecoTabela =
    "SELECT /*PRG#295*/ Y.PRECO + DECODE(Y.ACRESCIMO, 0, 0, ROUND(Y.PRECO * Y.ACRESCIMO / 100, Y.PRECISAO))"
    " - DECODE(Y.LIMITE_DESCONTO, 0, 0, ROUND(Y.PRECO * Y.LIMITE_DESCONTO / 100, Y.PRECISAO)) PRECO,\n"
    "       Y.PRECO_CUSTO, Y.VENDA_LIBERADA\n"
    "  FROM (SELECT CASE WHEN X.VARIACAO_UNIDADE_VENDIDA = 1 THEN\n"
    "                 CASE WHEN (:UNIDADE <= X.FAIXA1) OR (X.FAIXA2 IS NULL) THEN X.PRECO + X.VLR_DESCONTO_FAIXA\n"
    "                      WHEN (:UNIDADE <= X.FAIXA2) OR (X.FAIXA3 IS NULL) THEN X.PRECO + X.VLR_DESCONTO_FAIXA2\n"
    "                      WHEN (:UNIDADE <= X.FAIXA3) OR (X.FAIXA4 IS NULL) THEN X.PRECO + X.VLR_DESCONTO_FAIXA3\n"
    "                      WHEN (:UNIDADE <= X.FAIXA4) OR (X.FAIXA5 IS NULL) THEN X.PRECO + X.VLR_DESCONTO_FAIXA4\n"
    "                      WHEN (:UNIDADE <= X.FAIXA5) OR (X.FAIXA6 IS NULL) THEN X.PRECO + X.VLR_DESCONTO_FAIXA5\n"
    "                      ELSE X.PRECO + X.VLR_DESCONTO_FAIXA6 END\n"
    "               ELSE X.PRECO_ORIGINAL END PRECO,\n"
    "               X.PRECO_CUSTO, X.VENDA_LIBERADA, X.ACRESCIMO, X.PRECISAO, X.LIMITE_DESCONTO\n"
    "          FROM (SELECT DECODE(NVL(V.PERMITE_DESCONTO,0),1,V.PRECO-(V.PRECO*(V.DESCONTO/100)),V.PRECO) PRECO,\n"
    "                       NVL(V.PRECO,0) PRECO_ORIGINAL, NVL(V.PRECO_CUSTO,0) PRECO_CUSTO, V.VENDA_LIBERADA,\n"
    "                       V.FAIXA1, V.FAIXA2, V.FAIXA3, V.FAIXA4, V.FAIXA5, V.FAIXA6,\n"
    "                       V.VLR_DESCONTO_FAIXA, V.VLR_DESCONTO_FAIXA2, V.VLR_DESCONTO_FAIXA3,\n"
    "                       V.VLR_DESCONTO_FAIXA4, V.VLR_DESCONTO_FAIXA5, V.VLR_DESCONTO_FAIXA6,\n"
    "                       NVL(V.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,\n"
    "                       NVL(TC.ACRESCIMO, 0) ACRESCIMO, NVL(TC.PRECISAO, 0) PRECISAO,\n"
    "                       NVL(TC.LIMITE_DESCONTO, 0) LIMITE_DESCONTO\n"
    "                  FROM TORVA_VEN.V_TABELA_PRECO_VARIACAO V,\n"
    "                       (SELECT C.SEQUENCIAL_TABELA_PRECO, C.ACRESCIMO, C.PRECISAO, C.LIMITE_DESCONTO\n"
    "                          FROM TORVA_VEN.TABELA_PRECO_CONDICAO C\n"
    "                         WHERE C.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO) TC\n"
    "                 WHERE V.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO\n"
    "                   AND V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    "                   AND V.SEQUENCIAL_TABELA_PRECO = TC.SEQUENCIAL_TABELA_PRECO (+)) X) Y";

}  // namespace

double Numero(const data::TField& campo) { return campo.IsNull() ? 0 : campo.AsFloat(); }

// A decimal comma would split the number in two inside an SQL list or call, so 1.5 must come out
// as "1.5". The settings object is built once, on first use.
std::string NumeroSql(double valor) {
  static const rtl::FormatSettings ponto;
  return rtl::FloatToStr(valor, ponto);
}

// Each branch tests its own TIPO_PRECO, so a table can match one branch at most, and a table of
// another type allows no condition. The outer parentheses let callers append the text after AND.
// The parameter name appears three times, and SqlCondicoesPermitidas searches for it literally, so
// rename it in both places.
std::string ExisteTabelaCondicao() {
  return "EXISTS (SELECT 1 FROM TORVA_VEN.TABELA_PRECO_CONDICAO TC, TORVA_VEN.TABELA_PRECO TP\n"
         "                WHERE TC.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
         "                  AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
         "                  AND TP.TIPO_PRECO = 'CA'\n"
         "                  AND TP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO\n"
         "               UNION\n"
         "               SELECT 1 FROM TORVA_VEN.ITEM_PRECO IP, TORVA_VEN.TABELA_PRECO TP\n"
         "                WHERE IP.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
         "                  AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
         "                  AND TP.TIPO_PRECO = 'CO'\n"
         "                  AND TP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO\n"
         "               UNION\n"
         "               SELECT 1 FROM TORVA_VEN.TABELA_PRECO TP\n"
         "                WHERE TP.TIPO_PRECO = 'UN'\n"
         "                  AND TP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO)";
}

bool CondicaoValida(double codigo_cliente, double sequencial_tabela_preco, double sequencial_condicao_pagamento) {
  // The joins are inner, so an unknown client, or one whose situation lists no conditions, yields
  // no row and counts as not allowed.
  auto q = Consulta(
      "SELECT /*PRG#295*/ 1\n"
      "  FROM TORVA_VEN.Condicao_Pagamento P, TORVA_FIN.Condicao_Situacao S, TORVA_FIN.Cliente C\n"
      " WHERE C.Codigo_Cliente = :CODIGO_CLIENTE\n"
      "   AND C.Sequencial_Situacao_Cliente = S.Sequencial_Situacao_Cliente\n"
      "   AND S.Sequencial_Condicao_Pagamento = P.Sequencial_Condicao_Pagamento\n"
      "   AND P.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO\n"
      "   AND " +
      ExisteTabelaCondicao());
  q->ParamByName("CODIGO_CLIENTE").SetAsFloat(codigo_cliente);
  q->ParamByName("SEQUENCIAL_TABELA_PRECO").SetAsFloat(sequencial_tabela_preco);
  q->ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(sequencial_condicao_pagamento);
  q->Open();
  return !q->IsEmpty();
}

std::string SqlCondicoesPermitidas(double codigo_cliente, double sequencial_tabela_preco) {
  // Works on its own copy of the text. The 24 below is the length of the parameter name with its
  // colon, and the loop ends because the number put in cannot contain that name. Three passes
  // replace the three occurrences.
  std::string exists = ExisteTabelaCondicao();
  // The search dialog runs the text as it is: the two numbers go in as literals.
  for (std::string::size_type at; (at = exists.find(":SEQUENCIAL_TABELA_PRECO")) != std::string::npos;)
    exists.replace(at, 24, NumeroSql(sequencial_tabela_preco));
  return "SELECT /*PRG#295*/ DISTINCT P.descricao \"Descrição\", P.Codigo_Condicao_Pagamento \"Código\"\n"
         "  FROM TORVA_VEN.Condicao_Pagamento P, TORVA_FIN.Condicao_Situacao S, TORVA_FIN.Cliente C\n"
         " WHERE C.Codigo_Cliente = " +
         NumeroSql(codigo_cliente) +
         "\n"
         "   AND C.Sequencial_Situacao_Cliente = S.Sequencial_Situacao_Cliente\n"
         "   AND S.Sequencial_Condicao_Pagamento = P.Sequencial_Condicao_Pagamento\n"
         "   AND " +
         exists;
}

// An empty result means the view has no row for this product in this table, which callers can tell
// apart from a price of 0. A missing payment condition alone does not cause it.
std::optional<TPrecoTabela> BuscaPrecoTabela(double sequencial_tabela_preco, double sequencial_produto,
                                             double sequencial_condicao_pagamento, double unidade) {
  auto q = Consulta(kSqlPrecoTabela);
  q->ParamByName("SEQUENCIAL_TABELA_PRECO").SetAsFloat(sequencial_tabela_preco);
  q->ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(sequencial_produto);
  q->ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(sequencial_condicao_pagamento);
  q->ParamByName("UNIDADE").SetAsFloat(unidade);
  q->Open();
  if (q->IsEmpty()) return std::nullopt;
  TPrecoTabela p;
  p.PRECO = q->FieldByName("PRECO").AsFloat();
  p.PRECO_CUSTO = q->FieldByName("PRECO_CUSTO").AsFloat();
  // A null flag counts as not forced.
  p.VENDA_LIBERADA = q->FieldByName("VENDA_LIBERADA").IsNull() ? 0 : q->FieldByName("VENDA_LIBERADA").AsInteger();
  return p;
}

// Aggregating joins separate ranges of one type: 0 to 5 and 10 to 15 come back as 0 to 15, so the
// gap between them disappears. The detailed form keeps both rows. A user without ranges gets an
// empty vector.
std::vector<TFaixaLiberacao> LeFaixasUsuario(bool agregadas) {
  auto q = Consulta(agregadas ? "SELECT /*PRG #6575*/ MIN(L.PERCENTUAL_MINIMO) PERCENTUAL_MINIMO,"
                                " MAX(L.PERCENTUAL_MAXIMO) PERCENTUAL_MAXIMO, L.TIPO_FAIXA\n"
                                "  FROM TORVA_VEN.FAIXA_LIBERACAO_PRECO L, TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER U\n"
                                " WHERE L.ID_FAIXA_LIBERACAO_PRECO = U.ID_FAIXA_LIBERACAO_PRECO\n"
                                "   AND TRIM(U.USUARIO) = TRIM(USER)\n"
                                " GROUP BY L.TIPO_FAIXA\n"
                                " ORDER BY PERCENTUAL_MINIMO"
                              : "SELECT /*PRG#295*/ L.PERCENTUAL_MINIMO, L.PERCENTUAL_MAXIMO, L.TIPO_FAIXA\n"
                                "  FROM TORVA_VEN.FAIXA_LIBERACAO_PRECO L, TORVA_VEN.FAIXA_LIBERACAO_PRECO_USER U\n"
                                " WHERE L.ID_FAIXA_LIBERACAO_PRECO = U.ID_FAIXA_LIBERACAO_PRECO\n"
                                "   AND TRIM(U.USUARIO) = TRIM(USER)\n"
                                " ORDER BY L.PERCENTUAL_MINIMO");
  q->Open();
  std::vector<TFaixaLiberacao> faixas;
  for (q->First(); !q->Eof(); q->Next())
    faixas.push_back({q->FieldByName("PERCENTUAL_MINIMO").AsFloat(), q->FieldByName("PERCENTUAL_MAXIMO").AsFloat(),
                      q->FieldByName("TIPO_FAIXA").AsString()});
  return faixas;
}

bool PermiteForaDaFaixa(data::TQuery& q) {
  // Opening a dataset that is already open does not fetch again, so without the Close a permission
  // changed in the meantime would go unnoticed.
  q.Close();
  q.Open();
  // No employee row, or a null flag, means no permission.
  return !q.IsEmpty() && !q.FieldByName("PERMITE_PREC_FORA_FX_LIBERACAO").IsNull() &&
         q.FieldByName("PERMITE_PREC_FORA_FX_LIBERACAO").AsFloat() != 0;
}

}  // namespace orv::release
