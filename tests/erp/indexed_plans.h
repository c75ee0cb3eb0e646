#pragma once
// Plan checks for statements that must stay fast on a company's whole history (about a million
// orders and ten million items): the plan SQLite chooses (Session::QueryPlan) may not read a
// table that grows with the business whole, through a SCAN (with or without an index), a search
// of its primary key bounded on one side only (SEQUENCIAL_PEDIDO > 0 is every order), or an
// automatic index built for the statement; nor read a subquery's materialized rows whole for
// every row of the loops before it. Tables that do not grow with the business (configuration,
// lookups, master data) may be scanned. A PL/SQL block is checked by the queries of its cursor
// loops (FOR r IN (SELECT ...) LOOP).
//
// Any test may hand its statements to ExpectIndexedPlans, e.g. a screen's queries taken from the
// session's trace after the screen ran. Plans follow the planner's statistics: check them on
// data of a company's shape, analysed (erp::Analyze).

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/session.h"

namespace orv::erp::test {

// Tables of the reference database that stay small whatever the company's volume.
inline bool GrowsWithTheBusiness(std::string_view table) {
  static const std::set<std::string, std::less<>> kSmall = {
      "DUAL",
      "TORVA.CONFIG_TORVA",
      "TORVA.PERMISSAO_USUARIO",
      "TORVA.USUARIO_EMPRESA",
      "TORVA.PREFERENCIA_USUARIO",
      "TORVA_FIS.EMPRESA",
      "TORVA_FIS.REGIAO_UF",
      "TORVA_FIS.CLASSIFICACAO_FISCAL",
      "TORVA_FIN.INDICE",
      "TORVA_FIN.SITUACAO_CLIENTE",
      "TORVA_FIN.ESPECIE_COBRANCA",
      "TORVA_FIN.REGIAO_VENDA",
      "TORVA_FIN.MOTIVO_DEVOLUCAO",
      "TORVA_MAT.ESTADO",
      "TORVA_RH.FUNCIONARIO",
      "TORVA_VEN.PARAMETROS",
      "TORVA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN",
      "TORVA_VEN.CATEGORIA_PEDIDO",
      "TORVA_VEN.CONDICAO_PAGAMENTO",
      "TORVA_VEN.TABELA_PRECO",
      "TORVA_VEN.EQUIPE_VENDA",
      "TORVA_VEN.EQUIPE_VENDA_USUARIO",
      "TORVA_VEN.EQUIPE_VENDA_MEMBRO",
      "TORVA_VEN.SECAO_COMERCIAL",
      "TORVA_VEN.PORTO",
      "TORVA_VEN.PRODUTO",
      "TORVA_VEN.ITEM_GRUPO_ICMS",
      "TORVA_VEN.MOTIVO_CANCELAMENTO",
      "TORVA_FRO.EQUIPAMENTO",
      "TORVA_MAT.MATERIAL",
      "TORVA_MAT.ALMOXARIFADO",
      "TORVA_FIN.REPRESENTANTE",
      "TORVA_FIN.REGIAO_USUARIO",
      "TORVA_FIN.CIDADE",
      "TORVA_FIS.MODALIDADE_FRETE_NFE",
      "TORVA.TORVA_SESSION",
      "TORVA_VEN.TEMP_CERTIFICADO_AVULSA",
      "TORVA_FIN.SETOR_VENDA",
      "TORVA_VEN.CAMPANHA_FIFO",
      "SYS.DBA_JOBS",
  };
  return kSmall.find(table) == kSmall.end();
}

// The tables a plan line names in brackets ("SCAN P [TORVA_VEN.PEDIDO]"); several are
// separated by '|'.
inline std::vector<std::string> TablesOf(const std::string& line) {
  std::vector<std::string> out;
  const std::size_t open = line.rfind(" [");
  if (open == std::string::npos || line.back() != ']') return out;
  const std::string names = line.substr(open + 2, line.size() - open - 3);
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = names.find('|', start);
    out.push_back(names.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

// True for a search of the primary key bounded on one side only (no equality and not both a
// lower and an upper bound): ids above 0 are every row. A bound on another index may select
// few rows by design (items of a campaign).
inline bool OneSided(const std::string& line) {
  const std::size_t open = line.find(" (");
  if (line.find("SEARCH ") == std::string::npos || open == std::string::npos) return false;
  if (line.find("INDEX sqlite_autoindex_") == std::string::npos && line.find("INTEGER PRIMARY KEY") == std::string::npos)
    return false;
  const std::string c = line.substr(open, line.find(')', open) - open);
  if (c.find("=?") != std::string::npos) return false;
  return (c.find(">?") != std::string::npos) != (c.find("<?") != std::string::npos);
}

// The steps of the statement's plan that read a growing table whole, or a subquery's rows for
// every row of an outer loop: a SCAN of rows that are no table (a materialized subquery) after
// another loop of the same join.
inline std::vector<std::string> FullReads(db::Session& session, std::string_view sql) {
  std::vector<std::string> out;
  std::vector<bool> looped;  // per depth: a loop of the join at that depth came before
  for (const std::string& line : session.QueryPlan(sql)) {
    const std::size_t depth = line.find_first_not_of(' ') / 2;
    std::string step = line.substr(line.find_first_not_of(' '));
    looped.resize(depth + 1);
    const bool loop = step.rfind("SCAN ", 0) == 0 || step.rfind("SEARCH ", 0) == 0;
    const std::vector<std::string> tables = TablesOf(step);
    // (A table function's rows, VIRTUAL TABLE, are its call for that row.)
    if (loop && tables.empty() && step.rfind("SCAN ", 0) == 0 && step != "SCAN CONSTANT ROW" &&
        step.find("VIRTUAL TABLE") == std::string::npos && looped[depth])
      out.push_back(step + " (for every row before it)");
    if (loop) looped[depth] = true;
    bool grows = false;
    for (const std::string& t : tables) grows = grows || GrowsWithTheBusiness(t);
    if (!grows) continue;
    if (step.rfind("SCAN ", 0) == 0 || step.find("AUTOMATIC") != std::string::npos || OneSided(step))
      out.push_back(step);
  }
  return out;
}

// The queries of a block's cursor loops, "FOR r IN (query) LOOP"; none for a statement that is
// no block.
inline std::vector<std::string> CursorQueries(const std::string& block) {
  std::vector<std::string> out;
  std::string upper = block;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t start = upper.find_first_not_of(" \t\r\n");
  if (start == std::string::npos || (upper.compare(start, 5, "BEGIN") != 0 && upper.compare(start, 7, "DECLARE") != 0))
    return out;
  for (std::size_t at = upper.find("FOR "); at != std::string::npos; at = upper.find("FOR ", at + 4)) {
    const std::size_t in = upper.find(" IN (", at);
    if (in == std::string::npos) break;
    const std::string name = upper.substr(at + 4, in - at - 4);  // the loop's record
    if ((at > 0 && !std::isspace(static_cast<unsigned char>(upper[at - 1]))) || name.empty() ||
        name.find_first_of(" \t\r\n") != std::string::npos)
      continue;
    int open = 0;
    std::size_t end = in + 4;
    for (; end < block.size(); ++end) {
      if (block[end] == '(') ++open;
      else if (block[end] == ')' && --open == 0) break;
    }
    if (end < block.size()) out.push_back(block.substr(in + 5, end - in - 5));
  }
  return out;
}

// Fails the test for each statement whose plan reads a growing table whole.
inline void ExpectIndexedPlans(db::Session& session, const std::vector<std::string>& sent) {
  std::vector<std::string> statements;
  for (const std::string& sql : sent) {
    const std::vector<std::string> cursors = CursorQueries(sql);
    if (cursors.empty()) statements.push_back(sql);
    statements.insert(statements.end(), cursors.begin(), cursors.end());
  }
  for (const std::string& sql : statements) {
    const std::vector<std::string> reads = FullReads(session, sql);
    if (reads.empty()) continue;
    std::string steps;
    for (const std::string& r : reads) steps += "\n  " + r;
    ADD_FAILURE() << "reads a growing table whole:" << steps << "\nin:\n" << sql;
  }
}

}  // namespace orv::erp::test
