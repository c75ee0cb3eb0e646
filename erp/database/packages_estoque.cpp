// The stock packages and the job queue of the reference database (see packages.h).

#include <algorithm>
#include <cctype>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "erp/database/packages.h"

namespace orv::erp {
namespace {

using db::ParamDir;
using db::Params;
using db::RoutineCall;
using db::Value;

db::RoutineParam In(const char* name, const char* type) { return {name, ParamDir::In, type, false, {}}; }

Value Select(db::Session& s, std::string_view sql, const Params& p) {
  std::optional<Value> v = s.QueryValue(sql, p, db::Origin::Nested);
  return v ? *v : Value::Null();
}

// The procedures a job of the queue may run: the reference database runs nothing else, however
// a job's text reads.
constexpr const char* kProcedimentosJob[] = {"TORVA_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO"};

// The procedure named by a job's text ("pkg.proc;", "pkg.proc();", blanks around), upper case;
// empty when the text is anything else.
std::string ProcedimentoDoJob(std::string what) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!what.empty() && (blank(static_cast<unsigned char>(what.back())) || what.back() == ';')) what.pop_back();
  what.erase(what.begin(), std::find_if(what.begin(), what.end(), [&](char c) { return !blank(static_cast<unsigned char>(c)); }));
  if (what.size() > 2 && what.compare(what.size() - 2, 2, "()") == 0) what.resize(what.size() - 2);
  for (char& c : what) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* p : kProcedimentosJob)
    if (what == p) return what;
  return {};
}

// SYS.DBMS_IJOB.RUN(JOB, FORCE): runs the job now in this session; LAST_DATE := SYSDATE when it
// succeeded. ORA-23421 for a job not in the queue, ORA-12011 (with the cause) when the run
// failed or the job's text names no procedure a job may run.
void RunJob(RoutineCall& c) {
  const Value what = Select(c.session, "SELECT WHAT FROM SYS.DBA_JOBS WHERE JOB = :J", Params{{"J", c.args[0]}});
  if (what.is_null())
    throw db::DbError(23421, "job number " + c.args[0].as_text() + " is not a job in the job queue");
  const std::string procedimento = ProcedimentoDoJob(what.as_text());
  if (procedimento.empty())
    throw db::DbError(12011, "execution of 1 jobs failed: the job's call is not a job procedure of this database");
  try {
    std::vector<Value> none;
    c.session.CallRoutine(procedimento, none);
  } catch (const db::DbError& e) {
    throw db::DbError(12011, std::string("execution of 1 jobs failed: ") + e.what());
  }
  Params p{{"J", c.args[0]}};
  c.session.Execute("UPDATE SYS.DBA_JOBS SET LAST_DATE = SYSDATE WHERE JOB = :J", p, db::Origin::Nested);
}

// The balance rows of a material (stock and reservations summed per company and product). A
// reservation counts while its item exists: the order screens delete an item's row alone.
constexpr const char* kSaldoMaterial =
    "SELECT X.CODIGO_EMPRESA, X.SEQUENCIAL_PRODUTO, SUM(X.PESO_ESTOQUE), SUM(X.QUANTIDADE_ESTOQUE),"
    " SUM(X.PESO_RESERVADO), SUM(X.QUANTIDADE_RESERVADA), SUM(X.PESO_DIA), SUM(X.QUANTIDADE_DIA),"
    " SUM(X.QUANTIDADE_BLOQUEADA), SUM(X.PESO_BLOQUEADO)"
    " FROM (SELECT S.CODIGO_EMPRESA, S.SEQUENCIAL_PRODUTO, NVL(S.PESO_ESTOQUE, 0) PESO_ESTOQUE,"
    "              NVL(S.QUANTIDADE_ESTOQUE, 0) QUANTIDADE_ESTOQUE, 0 PESO_RESERVADO, 0 QUANTIDADE_RESERVADA,"
    "              NVL(S.PESO_DIA, 0) PESO_DIA, NVL(S.QUANTIDADE_DIA, 0) QUANTIDADE_DIA,"
    "              NVL(S.QUANTIDADE_BLOQUEADA, 0) QUANTIDADE_BLOQUEADA, NVL(S.PESO_BLOQUEADO, 0) PESO_BLOQUEADO"
    "         FROM TORVA_MAT.SALDO_ESTOQUE_VENDAS S"
    "        WHERE S.CODIGO_MATERIAL = :M"
    "       UNION ALL"
    "       SELECT P.CODIGO_EMPRESA, E.SEQUENCIAL_PRODUTO_PRINCIPAL, 0, 0, NVL(E.QUANTIDADE_RESERVADA_PESO, 0),"
    "              NVL(E.QUANTIDADE_RESERVADA, 0), 0, 0, 0, 0"
    "         FROM TORVA_VEN.PRODUTO PR, TORVA_VEN.ESTOQUE_RESERVADO E, TORVA_VEN.PEDIDO P, TORVA_VEN.ITEM_PEDIDO I"
    "        WHERE PR.CODIGO_MATERIAL = :M"
    "          AND E.SEQUENCIAL_PRODUTO_PRINCIPAL = PR.SEQUENCIAL_PRODUTO"
    "          AND P.SEQUENCIAL_PEDIDO = E.SEQUENCIAL_PEDIDO"
    "          AND I.SEQUENCIAL_ITEM_PEDIDO = E.SEQUENCIAL_ITEM_PEDIDO"
    "          AND P.SITUACAO NOT IN ('C', 'F', 'R')"
    "          AND NVL(P.DATA_ENTREGA, P.DATA_EMISSAO) <= :ENTREGA) X"
    " GROUP BY X.CODIGO_EMPRESA, X.SEQUENCIAL_PRODUTO"
    " ORDER BY X.CODIGO_EMPRESA, X.SEQUENCIAL_PRODUTO";

std::vector<std::vector<Value>> SaldoDisponivelVendas(db::Session& s, const std::vector<Value>& args) {
  std::vector<std::vector<Value>> rows;
  if (args.empty() || args[0].is_null()) return rows;
  const Value entrega = args.size() > 2 && !args[2].is_null() ? args[2] : Value::Null();
  Params p{{"M", args[0]}, {"ENTREGA", entrega}};
  auto cur = s.Query(kSaldoMaterial, p, db::Origin::Nested);
  auto num = [](const Value& v) { return v.is_null() ? 0.0 : v.as_double(); };
  while (cur->Next()) {
    const double peso = num(cur->Get(2)), qtde = num(cur->Get(3));
    const double peso_res = num(cur->Get(4)), qtde_res = num(cur->Get(5));
    const double peso_dia = num(cur->Get(6)), qtde_dia = num(cur->Get(7));
    const double qtde_bloq = num(cur->Get(8)), peso_bloq = num(cur->Get(9));
    const double peso_livre = peso - peso_res - peso_bloq, qtde_livre = qtde - qtde_res - qtde_bloq;
    rows.push_back({cur->Get(0), cur->Get(1), Value::Float(peso), Value::Float(qtde), Value::Float(peso_res),
                    Value::Float(qtde_res), Value::Float(peso_dia), Value::Float(qtde_dia),
                    Value::Float(peso_livre - peso_dia), Value::Float(qtde_livre - qtde_dia),
                    Value::Float(qtde_bloq), Value::Float(peso_bloq), Value::Float(peso_livre),
                    Value::Float(qtde_livre)});
  }
  return rows;
}

}  // namespace

std::vector<db::Routine> RotinasEstoque() {
  std::vector<db::Routine> r;
  r.push_back({{"TORVA_VEN.PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO", true, "NUMBER",
                {In("P_SEQUENCIAL_ITEM_PEDIDO", "NUMBER"), In("P_TIPO", "VARCHAR2")}},
               [](RoutineCall& c) {
                 c.result = Select(c.session,
                                   "SELECT DECODE(:T, 'U', I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO)"
                                   " FROM TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_ITEM_PEDIDO = :I",
                                   Params{{"I", c.args[0]}, {"T", c.args[1]}});
               }});
  r.push_back({{"TORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO", true, "NUMBER",
                {In("P_SEQUENCIAL_PRODUTO", "NUMBER"), In("P_CODIGO_EMPRESA", "NUMBER"), In("P_DATA_ENTREGA", "DATE"),
                 In("P_CODIGO_ALMOXARIFADO", "NUMBER")}},
               [](RoutineCall& c) {
                 const Params p{{"P", c.args[0]}, {"E", c.args[1]}};
                 Value v = Select(c.session,
                                  "SELECT ROUND(SUM(S.PESO_ESTOQUE) / SUM(S.QUANTIDADE_ESTOQUE), 3)"
                                  " FROM TORVA_MAT.SALDO_ESTOQUE_VENDAS S, TORVA_VEN.PRODUTO PR"
                                  " WHERE PR.SEQUENCIAL_PRODUTO = :P AND S.CODIGO_MATERIAL = PR.CODIGO_MATERIAL"
                                  " AND S.CODIGO_EMPRESA = :E AND S.SEQUENCIAL_PRODUTO = :P"
                                  " HAVING SUM(S.QUANTIDADE_ESTOQUE) > 0",
                                  p);
                 if (v.is_null())
                   v = Select(c.session, "SELECT PESO_LIQUIDO FROM TORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :P", p);
                 c.result = v;
               }});
  r.push_back({{"TORVA_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO", false, "", {}}, [](RoutineCall& c) {
                 Params none;
                 c.session.Execute("UPDATE TORVA_MAT.SALDO_ESTOQUE_VENDAS SET DATA_ATUALIZACAO = SYSDATE", none,
                                   db::Origin::Nested);
               }});
  r.push_back({{"SYS.DBMS_IJOB.RUN", false, "", {In("JOB", "NUMBER"), In("FORCE", "BOOLEAN")}}, RunJob});
  return r;
}

std::vector<db::TableFunction> TabelasEstoque() {
  db::TableFunction ppl;
  ppl.name = "TORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL_VENDAS";
  ppl.columns = {"CODIGO_EMPRESA",         "SEQUENCIAL_PRODUTO",  "PESO_ESTOQUE",
                 "QUANTIDADE_ESTOQUE",     "PESO_RESERVADO_PRODUTO", "QUANTIDADE_RESERVADA_PRODUTO",
                 "PESO_DIA",               "QUANTIDADE_DIA",      "PESO_DISPONIVEL",
                 "QUANTIDADE_DISPONIVEL",  "QUANTIDADE_BLOQUEADA", "PESO_BLOQUEADO",
                 "PESO_DISPONIVEL_PRODUCAO", "QTDE_DISPONIVEL_PRODUCAO"};
  ppl.column_types.assign(ppl.columns.size(), "NUMBER");
  ppl.arg_count = 3;  // material, today, delivery date
  ppl.body = SaldoDisponivelVendas;
  return {std::move(ppl)};
}

}  // namespace orv::erp
