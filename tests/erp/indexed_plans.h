#pragma once
// Plan checks for statements that must stay fast on a company's whole history (about a million
// orders and ten million items): the plan SQLite chooses (Session::QueryPlan) may not read a
// table that grows with the business whole, through a SCAN (with or without an index), a search
// of its primary key bounded on one side only (SEQUENCIAL_PEDIDO > 0 is every order), or an
// automatic index built for the statement. Tables that do not grow with the business (configuration, lookups, master
// data) may be scanned.
//
// Any test may hand its statements to ExpectIndexedPlans, e.g. a screen's queries taken from the
// session's trace after the screen ran.

#include <gtest/gtest.h>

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

// The steps of the statement's plan that read a growing table whole.
inline std::vector<std::string> FullReads(db::Session& session, std::string_view sql) {
  std::vector<std::string> out;
  for (const std::string& line : session.QueryPlan(sql)) {
    std::string step = line.substr(line.find_first_not_of(' '));
    bool grows = false;
    for (const std::string& t : TablesOf(step)) grows = grows || GrowsWithTheBusiness(t);
    if (!grows) continue;
    if (step.rfind("SCAN ", 0) == 0 || step.find("AUTOMATIC") != std::string::npos || OneSided(step))
      out.push_back(step);
  }
  return out;
}

// Fails the test for each statement whose plan reads a growing table whole.
inline void ExpectIndexedPlans(db::Session& session, const std::vector<std::string>& statements) {
  for (const std::string& sql : statements) {
    const std::vector<std::string> reads = FullReads(session, sql);
    if (reads.empty()) continue;
    std::string steps;
    for (const std::string& r : reads) steps += "\n  " + r;
    ADD_FAILURE() << "reads a growing table whole:" << steps << "\nin:\n" << sql;
  }
}

}  // namespace orv::erp::test
