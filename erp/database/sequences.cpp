#include "erp/database/sequences.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "platform/db/errors.h"
#include "platform/db/pg_backend.h"
#include "platform/db/privileges.h"
#include "platform/db/sqlite_backend.h"

namespace orv::erp {
namespace {

[[noreturn]] void Fail(const std::string& why) {
  throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [" + why + "]");
}

const std::vector<std::string> kOrderColumns = {"SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO"};

// "TORVA_VEN.SQ_PEDIDO" as the server names it: "TORVA_VEN"."SQ_PEDIDO".
std::string ServerName(const std::string& name) {
  const std::size_t dot = name.find('.');
  return "\"" + name.substr(0, dot) + "\".\"" + name.substr(dot + 1) + "\"";
}

struct PgResult {
  PGresult* r;
  ~PgResult() { PQclear(r); }
};

// The next number of every sequence of the system's schemas, by name; nothing is drawn.
std::map<std::string, double> NextNumbers(db::Session& owner) {
  std::map<std::string, double> out;
  if (PGconn* c = db::PostgresConnection(owner)) {
    PgResult names{PQexec(c, "SELECT schemaname || '.' || sequencename FROM pg_catalog.pg_sequences")};
    if (PQresultStatus(names.r) != PGRES_TUPLES_OK) Fail(PQerrorMessage(c));
    for (int i = 0; i < PQntuples(names.r); ++i) {
      const std::string name = PQgetvalue(names.r, i, 0);
      if (!db::InSystemSchema(name)) continue;
      const std::string server = ServerName(name);
      PgResult at{
          PQexec(c, ("SELECT CASE WHEN s.is_called THEN s.last_value + p.seqincrement ELSE s.last_value END"
                     " FROM " +
                     server + " s, pg_catalog.pg_sequence p WHERE p.seqrelid = '" + server + "'::regclass")
                        .c_str())};
      if (PQresultStatus(at.r) != PGRES_TUPLES_OK) Fail(PQerrorMessage(c));
      out[name] = std::strtod(PQgetvalue(at.r, 0, 0), nullptr);
    }
    return out;
  }
  sqlite3* db = db::SqliteConnection(owner);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT NAME, LAST_NUMBER + INCREMENT_BY FROM ORV_SEQUENCE", -1, &st, nullptr) !=
      SQLITE_OK)
    Fail(sqlite3_errmsg(db));
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (db::InSystemSchema(name)) out[name] = sqlite3_column_double(st, 1);
  }
  return out;
}

double Highest(db::Session& owner, const std::string& table, const std::string& column) {
  const std::optional<db::Value> v =
      owner.QueryValue("SELECT NVL(MAX(" + column + "), 0) FROM " + table, {}, db::Origin::Internal);
  return v ? v->as_double() : 0;
}

}  // namespace

const std::vector<NumberedColumns>& SequenceColumns() {
  static const std::vector<NumberedColumns> kSequences = {
      {"TORVA.SQ_PREFERENCIA_USUARIO", "TORVA.PREFERENCIA_USUARIO", {"ID_PREFERENCIA_USUARIO"}},
      {"TORVA_FIN.SQ_OCORRENCIA_CLIENTE", "TORVA_FIN.OCORRENCIA_CLIENTE", {"SEQUENCIAL_OCORRENCIA_CLIENTE"}},
      {"TORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE",
       "TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE",
       {"ID_HISTORICO_BLOQUEIO"}},
      {"TORVA_FIN.SQ_LIMITE_SOLICITACAO", "TORVA_FIN.LIMITE_SOLICITACAO", {"ID_LIMITE_SOLICITACAO"}},
      {"TORVA_FIN.SQ_CIDADE", "TORVA_FIN.CIDADE", {"ID_CIDADE"}},
      {"TORVA_MAT.SQ_INUTILIZACAO_NFE", "TORVA_MAT.INUTILIZACAO_NFE", {"ID_INUTILIZACAO_NFE"}},
      {"TORVA_MAT.SQ_INTEGRACAO_LOG", "TORVA_MAT.INTEGRACAO_LOG", {"ID_INTEGRACAO_LOG"}},
      {"TORVA_VEN.SQ_PEDIDO", "TORVA_VEN.PEDIDO", kOrderColumns},
      {"TORVA_VEN.SQ_ITEM_PEDIDO", "TORVA_VEN.ITEM_PEDIDO", {"SEQUENCIAL_ITEM_PEDIDO"}},
      {"TORVA_VEN.SQ_OCORRENCIA_PEDIDO", "TORVA_VEN.OCORRENCIA_PEDIDO", {"ID_OCORRENCIA_PEDIDO"}},
      {"TORVA_VEN.SQ_LIBERACAO_PRECO", "TORVA_VEN.LIBERACAO_PRECO", {"ID_LIBERACAO_PRECO"}},
      {"TORVA_VEN.SQ_LIBERACAO_PRECO_PRODUTO",
       "TORVA_VEN.LIBERACAO_PRECO_PRODUTO",
       {"ID_LIBERACAO_PRECO_PRODUTO"}},
      {"TORVA_VEN.SQ_HISTORICO_LIMITE_CREDITO",
       "TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL",
       {"ID_HISTORICO_LIMITE_CREDITO"}},
      {"TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE",
       "TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE",
       {"ID_PEDIDO_DISTRIBUICAO_REDE"}},
      {"TORVA_VEN.SQ_CRITERIO_EXPEDICAO", "TORVA_VEN.CRITERIO_EXPEDICAO", {"ID_CRITERIO_EXPEDICAO"}},
      {"TORVA_VEN.SQ_ITEM_PEDIDO_EXPORTACAO",
       "TORVA_VEN.ITEM_PEDIDO_EXPORTACAO",
       {"ID_ITEM_PEDIDO_EXPORTACAO"}},
      {"TORVA_VEN.SQ_ITEM_RESERVA_CAIXA", "TORVA_VEN.ITEM_RESERVA_CAIXA", {"ID_ITEM_RESERVA_CAIXA"}},
      {"TORVA_VEN.SQ_ITEM_RESERVA_PALLET", "TORVA_VEN.ITEM_RESERVA_PALLET", {"ID_ITEM_RESERVA_PALLET"}},
      {"TORVA_VEN.SQ_ROMANEIO", "TORVA_VEN.ROMANEIO", {"SEQUENCIAL_ROMANEIO"}},
      {"TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO",
       "TORVA_VEN.HISTORICO_TRANSACAO_CARTAO",
       {"ID_HISTORICO_TRANSACAO_CARTAO"}},
  };
  return kSequences;
}

void CheckSequences(db::Session& owner) {
  const std::map<std::string, double> next = NextNumbers(owner);
  std::vector<NumberedColumns> checked = SequenceColumns();
  // A company's own order sequence numbers the orders as well.
  auto companies = owner.Query(
      "SELECT DISTINCT UPPER(TRIM(SQ_PEDIDO)) FROM TORVA_VEN.PARAMETROS WHERE TRIM(SQ_PEDIDO) IS NOT NULL",
      {}, db::Origin::Internal);
  while (companies->Next()) {
    const std::string name = db::CellText(companies->Get(0));
    if (next.count(name) == 0)
      Fail("TORVA_VEN.PARAMETROS.SQ_PEDIDO names the sequence " + name + ", which is not there");
    checked.push_back({name, "TORVA_VEN.PEDIDO", kOrderColumns});
  }
  for (const auto& [name, at] : next) {
    const bool known = std::any_of(checked.begin(), checked.end(),
                                   [&](const NumberedColumns& n) { return n.sequence == name; });
    if (!known)
      Fail("the sequence " + name + " numbers no table the check knows (erp/database/sequences.cpp)");
  }
  for (const NumberedColumns& n : checked) {
    const auto at = next.find(n.sequence);
    if (at == next.end()) Fail("the sequence " + n.sequence + " is not there");
    for (const std::string& column : n.columns) {
      const double highest = Highest(owner, n.table, column);
      if (at->second > highest) continue;
      Fail("the sequence " + n.sequence + " would draw " + db::CellText(db::Value::Float(at->second)) +
           ", but " + n.table + "." + column + " already holds numbers up to " +
           db::CellText(db::Value::Float(highest)) + ": start it past them");
    }
  }
}

}  // namespace orv::erp
