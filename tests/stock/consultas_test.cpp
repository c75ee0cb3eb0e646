// The stock statements on the stock fixture (expected values worked out in the fixture's
// header): the product query in both bases with the warehouse, region and campaign choices, the
// order query's derived columns, the totals, the job block, the campaign list, the report rows,
// and the indexes every statement reaches big tables through.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/lexer.h"
#include "platform/db/translator.h"
#include "stock/ConsultaEstoque.h"
#include "tests/stock/fixture/estoque_fixture.h"

namespace orv::stock::test {
namespace {

using db::Params;
using db::Value;

class ConsultasTest : public EstoqueFixture {
 protected:
  std::string Um(const std::string& sql) {
    auto v = host->QueryValue(sql);
    return v ? db::CellText(*v) : "<none>";
  }
  // The rows of a statement, each the given columns' texts joined by blanks.
  std::vector<std::string> Linhas(const std::string& sql, const Params& p, const std::vector<std::string>& colunas) {
    std::vector<std::string> out;
    auto cur = host->Query(sql, p);
    std::map<std::string, int> at;
    for (int i = 0; i < cur->column_count(); ++i) at[cur->columns()[static_cast<std::size_t>(i)].name] = i;
    while (cur->Next()) {
      std::string line;
      for (const std::string& c : colunas) line += (line.empty() ? "" : " ") + db::CellText(cur->Get(at.at(c)));
      out.push_back(line);
    }
    return out;
  }
  Params Produtos(const char* base, int campanha = 0, int regiao = 0) {
    return Params{{"data_entrega", Value::Date(Hoje() + 30)}, {"base_estoque_comercial", Value::Text(base)},
                  {"id_campanha_fifo", Value::Integer(campanha)}, {"sequencial_regiao_venda", Value::Integer(regiao)},
                  {"sequencial_setor_venda", Value::Integer(0)}};
  }
  Params Pedidos(const char* base, int produto, int disponibilidade = 0) {
    return Params{{"data_entrega", Value::Date(Hoje() + 30)}, {"base_estoque_comercial", Value::Text(base)},
                  {"id_campanha_fifo", Value::Integer(0)}, {"sequencial_pedido", Value::Integer(0)},
                  {"codigo_produto", Value::Integer(produto)},
                  {"id_disponibilidade_produto", Value::Integer(disponibilidade)}};
  }
};

const std::vector<std::string> kFisicas = {"CODIGO_FAMILIA",   "CODIGO_LINHA",    "CODIGO_PRODUTO",
                                           "CODIGO_EMPRESA",   "ESTOQUE_PESO",    "ESTOQUE_CAIXA",
                                           "PEDIDO_PESO",      "PEDIDO_CAIXA",    "PRODUCAO_DIA_PESO",
                                           "PESO_BLOQUEADO",   "DISPONIVEL_PESO", "DISPONIVEL_CAIXA",
                                           "DISPONIVEL_PESO_PRODUCAO", "DISPONIVEL_CAIXA_PRODUCAO", "COTA_CAIXA"};

TEST_F(ConsultasTest, PhysicalBasisListsReservedProductsAndThoseOfTheChosenWarehouses) {
  Almoxarifados({1, 2, 3});
  EXPECT_EQ(Linhas(SqlConsulta(), Produtos("F"), kFisicas),
            (std::vector<std::string>{"1 10 1001 1 120 100 16.3 14 12 6 85.7 71 97.7 81 0",
                                      "1 10 1001 2 24 20 6 5 0 0 18 15 18 15 0",
                                      "1 20 1002 1 100 50 0 0 0 0 100 50 100 50 0",
                                      "1 30 1003 1 300 30 50.5 5 0 0 249.5 25 249.5 25 0",
                                      "2 10 1004 1 60 40 12 6 0 0 48 34 48 34 0",
                                      "2 10 1006 1 0 0 20 2 0 0 -20 -2 -20 -2 0"}));
  // Without warehouse 2 the hamburger (kept there, not reserved) goes; the reserved costela
  // and the bacon of the unchosen warehouse 3 stay.
  Almoxarifados({1});
  EXPECT_EQ(Linhas(SqlConsulta(), Produtos("F"), {"CODIGO_PRODUTO", "CODIGO_EMPRESA"}),
            (std::vector<std::string>{"1001 1", "1001 2", "1003 1", "1004 1", "1006 1"}));
  // An empty list is key 1 holding 0: reserved products only.
  Almoxarifados({0});
  EXPECT_EQ(Linhas(SqlConsulta(), Produtos("F"), {"CODIGO_PRODUTO", "CODIGO_EMPRESA"}),
            (std::vector<std::string>{"1001 1", "1001 2", "1003 1", "1004 1", "1006 1"}));
  EXPECT_TRUE(Linhas(SqlConsulta(), Produtos("C"), {"CODIGO_PRODUTO"}).empty());
}

TEST_F(ConsultasTest, QuotaBasisByCampaignAndRegion) {
  Almoxarifados({1, 2, 3});
  const std::vector<std::string> cols = {"ID_DISPONIBILIDADE_PRODUTO", "CODIGO_PRODUTO",        "COTA_CAIXA",
                                         "COTA_PESO",                  "COTA_CAIXA_CAMPANHA",   "COTA_PESO_CAMPANHA",
                                         "COTA_CAIXA_VENDA",           "COTA_PESO_VENDA",       "COTA_CAIXA_DISPONIVEL",
                                         "COTA_PESO_DISPONIVEL",       "PRECO_MEDIO",           "ESTOQUE_PESO"};
  // "Nenhuma": the plain quota of today with what running campaigns hold.
  EXPECT_EQ(Linhas(SqlConsulta(), Produtos("C"), cols),
            (std::vector<std::string>{"511 1001 80 1.2 16 19.2 18 11.5 62 -10.3 30 0",
                                      "512 1004 30 1.5 0 0 6 9 24 -7.5 20 0"}));
  EXPECT_EQ(Linhas(SqlConsulta(), Produtos("C", 0, 1), {"CODIGO_PRODUTO", "COTA_CAIXA_VENDA", "COTA_CAIXA_DISPONIVEL"}),
            (std::vector<std::string>{"1001 14 66", "1004 6 24"}));
  EXPECT_EQ(Linhas(SqlConsulta(), Produtos("C", 0, 2), {"CODIGO_PRODUTO", "COTA_CAIXA_VENDA", "COTA_CAIXA_DISPONIVEL"}),
            (std::vector<std::string>{"1001 4 76"}));
  // A chosen campaign: its own plan, without the campaign reserve.
  EXPECT_EQ(Linhas(SqlConsulta(), Produtos("C", 2), {"ID_DISPONIBILIDADE_PRODUTO", "COTA_CAIXA", "COTA_CAIXA_CAMPANHA",
                                                       "COTA_CAIXA_VENDA", "COTA_CAIXA_DISPONIVEL"}),
            (std::vector<std::string>{"521 20 0 0 20"}));
  EXPECT_TRUE(Linhas(SqlConsulta(), Produtos("F"), {"CODIGO_PRODUTO"}).size() == 6);
}

TEST_F(ConsultasTest, QuotaDateRules) {
  // 'D' with no plan dated today: nothing.
  Almoxarifados({1, 2, 3});
  host->SetClockOffset(Hoje() + 1.5 - rtl::Now());
  EXPECT_TRUE(Linhas(SqlConsulta(), Produtos("C"), {"CODIGO_PRODUTO"}).empty());
  // 'U' (company 2): the latest plan up to today of the chosen warehouses' companies.
  host->SetClockOffset(Hoje() + 0.5 - rtl::Now());
  Almoxarifados({7});
  EXPECT_EQ(Linhas(SqlConsulta(), Produtos("C"), {"ID_DISPONIBILIDADE_PRODUTO", "CODIGO_EMPRESA", "COTA_CAIXA"}),
            (std::vector<std::string>{"611 2 40"}));
  // Together with company 1's warehouses the latest date is today's, which company 2 has not.
  Almoxarifados({1, 7});
  EXPECT_EQ(Linhas(SqlConsulta(), Produtos("C"), {"ID_DISPONIBILIDADE_PRODUTO"}),
            (std::vector<std::string>{"511", "512"}));
}

TEST_F(ConsultasTest, OrderRowsAndTheirDerivedColumns) {
  Almoxarifados({1, 2, 3});
  const std::vector<std::string> cols = {"CHAVE",         "NUMERO_PEDIDO",   "SITUACAO",
                                         "QUANTIDADE_PEDIDO_PESO",        "QUANTIDADE_PEDIDO_CAIXA",
                                         "PESO_CORTE_NULO", "QTDE_CORTE_NULO", "VALOR_TOTAL",
                                         "QUANTIDADE_PEDIDO_CAIXA_TOTAL", "QUANTIDADE_PEDIDO_PESO_TOTAL",
                                         "VALIDA_COTA_ESTOQUE", "RAZAO_SOCIAL_CLIENTE", "RAZAO_SOCIAL_REPRESENTANTE"};
  // Reservations of open orders due by the delivery date, the earliest delivery first; a cut
  // of 0 shows empty.
  EXPECT_EQ(Linhas(SqlConsultaDetalhe(), Pedidos("F", 1001), cols),
            (std::vector<std::string>{
                "90290211 9002 Aguardando Aprovação 4.8 4   148.8 14 16.3 0 Ze do Churrasco Vendedor Um da Silva",
                "90190111 9001 Aprovado 11.5 10   360 14 16.3 1 Bom Preco Carlos Representacoes Ltda"}));
  // A weight item without average weight: its cut counts the weight as 1 per box.
  EXPECT_EQ(Linhas(SqlConsultaDetalhe(), Pedidos("F", 1003), {"QUANTIDADE_PEDIDO_PESO", "QUANTIDADE_PEDIDO_CAIXA",
                                                               "PESO_CORTE_NULO", "QTDE_CORTE_NULO", "VALOR_TOTAL"}),
            (std::vector<std::string>{"50.5 5 2 2 1111"}));
  // A reservation of no boxes with weight shows one box.
  EXPECT_EQ(Linhas(SqlConsultaDetalhe(), Pedidos("F", 1004), {"NUMERO_PEDIDO", "QUANTIDADE_PEDIDO_PESO",
                                                               "QUANTIDADE_PEDIDO_CAIXA", "QUANTIDADE_PEDIDO_CAIXA_TOTAL"}),
            (std::vector<std::string>{"9008 3 1 8", "9005 9 6 8"}));
  // The quota row's sold items (any state), keyed by order and item.
  EXPECT_EQ(Linhas(SqlConsultaDetalhe(), Pedidos("C", 1001, 511),
                   {"CHAVE", "QUANTIDADE_PEDIDO_PESO", "QUANTIDADE_PEDIDO_CAIXA", "QUANTIDADE_PEDIDO_PESO_TOTAL"}),
            (std::vector<std::string>{"9029021 4.8 4 16.8", "9019011 11.5 10 16.8"}));
  // One order only.
  Params um = Pedidos("F", 1001);
  um.Set("sequencial_pedido", Value::Integer(901));
  EXPECT_EQ(Linhas(SqlConsultaDetalhe(), um, {"CHAVE"}), (std::vector<std::string>{"90190111"}));
}

TEST_F(ConsultasTest, TotalsOfOneProductInOneCompany) {
  Params p{{"codigo_material", Value::Integer(11)}, {"data_entrega", Value::Date(Hoje() + 30)},
           {"codigo_empresa", Value::Integer(2)}, {"sequencial_produto", Value::Integer(1)}};
  EXPECT_EQ(Linhas(SqlAtualizaGrid(), p, {"ESTOQUE_PESO", "PEDIDO_CAIXA", "DISPONIVEL_CAIXA_PRODUCAO"}),
            (std::vector<std::string>{"24 5 15"}));
  p.Set("codigo_empresa", Value::Integer(1));
  EXPECT_EQ(Linhas(SqlAtualizaGrid(), p, {"ESTOQUE_PESO", "PEDIDO_CAIXA", "DISPONIVEL_CAIXA_PRODUCAO"}),
            (std::vector<std::string>{"120 14 81"}));
}

TEST_F(ConsultasTest, TheJobBlockFailsWithoutJobOrWhenItsRunFails) {
  host->Execute(SqlAtualizaEstoque());
  // Run now (the server's clock stands at noon).
  EXPECT_EQ(db::CellText(*host->QueryValue("SELECT ROUND((LAST_DATE - TO_DATE('20/04/2026', 'DD/MM/YYYY')) * 24) "
                                           "FROM SYS.DBA_JOBS WHERE JOB = 41")),
            "12");
  EXPECT_EQ(db::CellText(*host->QueryValue("SELECT COUNT(*) FROM TORVA_MAT.SALDO_ESTOQUE_VENDAS WHERE DATA_ATUALIZACAO IS NULL")),
            "0");
  host->Execute("UPDATE SYS.DBA_JOBS SET WHAT = 'TORVA_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO; DELETE X;'");
  EXPECT_THROW(host->Execute(SqlAtualizaEstoque()), db::DbError);
  host->Execute("DELETE FROM SYS.DBA_JOBS");
  EXPECT_THROW(host->Execute(SqlAtualizaEstoque()), db::DbError);
  EXPECT_FALSE(host->QueryValue(SqlUltimaAtualizacao()).has_value());
}

TEST_F(ConsultasTest, AJobRunThatFailsHalfWayWritesNothing) {
  // The procedure's update runs, then the job's last date cannot be written.
  host->FailOnText("UPDATE SYS.DBA_JOBS SET LAST_DATE", 54, "resource busy and acquire with NOWAIT specified");
  EXPECT_THROW(host->Execute(SqlAtualizaEstoque()), db::DbError);
  host->ClearFailures();
  EXPECT_EQ(Um("SELECT COUNT(*) FROM TORVA_MAT.SALDO_ESTOQUE_VENDAS WHERE DATA_ATUALIZACAO IS NOT NULL"), "0");
  EXPECT_EQ(Um("SELECT TO_CHAR(LAST_DATE, 'HH24:MI') FROM SYS.DBA_JOBS WHERE JOB = 41"), "06:30");
}

TEST_F(ConsultasTest, CampaignList) {
  Params p{{"codigo_empresa", Value::Integer(1)}, {"data_entrega", Value::Date(Hoje() + 30)}};
  EXPECT_EQ(Linhas(SqlCampanhaFIFO(), p, {"ID_CAMPANHA_FIFO", "DESCRICAO"}),
            (std::vector<std::string>{"0 Nenhuma", "2 (2)Semana do Churrasco"}));
  // An open order holding a campaign item lists every campaign of the company.
  host->Execute("UPDATE TORVA_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 9011");
  EXPECT_EQ(Linhas(SqlCampanhaFIFO(), p, {"ID_CAMPANHA_FIFO"}), (std::vector<std::string>{"0", "2", "3"}));
  p.Set("codigo_empresa", Value::Integer(2));
  EXPECT_EQ(Linhas(SqlCampanhaFIFO(), p, {"ID_CAMPANHA_FIFO"}), (std::vector<std::string>{"0"}));
}

TEST_F(ConsultasTest, ReportRowsOfTheProductsUnderKey99) {
  for (int codigo : {1001, 1002, 1005, 1006})
    host->Execute("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, " + std::to_string(codigo) + ")");
  Params p{{"data_entrega", Value::Date(Hoje() + 30)}, {"desconsidera_producao_dia", Value::Integer(1)}};
  const std::vector<std::string> cols = {"FAMILIA", "LINHA", "CODIGO_PRODUTO", "CODIGO_EMPRESA", "DISPONIVEL_PESO",
                                         "DISPONIVEL_CAIXA", "DATA_ULTIMA_ATUALIZACAO"};
  // By family, line and product name ("PICANHA BOVINA 2A" before "PICANHA BOVINA RESFRIADA");
  // the second-grade picanha (not a main product) prints.
  EXPECT_EQ(Linhas(SqlConsultaRel(), p, cols),
            (std::vector<std::string>{"1 - BOVINOS 20 - INDUSTRIALIZADOS 1002 1 100 50 2026-04-20 06:30:00",
                                      "1 - BOVINOS 10 - RESFRIADOS 1005 1 11 10 2026-04-20 06:30:00",
                                      "1 - BOVINOS 10 - RESFRIADOS 1001 1 85.7 71 2026-04-20 06:30:00",
                                      "1 - BOVINOS 10 - RESFRIADOS 1001 2 18 15 2026-04-20 06:30:00",
                                      "2 - SUINOS 10 - RESFRIADOS 1006 1 -20 -2 2026-04-20 06:30:00"}));
  p.Set("desconsidera_producao_dia", Value::Integer(0));
  EXPECT_EQ(Linhas(SqlConsultaRel(), p, {"CODIGO_PRODUTO", "DISPONIVEL_PESO", "DISPONIVEL_CAIXA"})[2], "1001 97.7 81");
}

// ---- indexes -----------------------------------------------------------------------------------

class Catalogo final : public db::Catalog {
 public:
  explicit Catalogo(sqlite3* db) : db_(db) {}
  bool HasTable(const std::string& t) override { return !Info(t).empty(); }
  std::optional<std::string> ColumnType(const std::string& t, const std::string& c) override {
    for (auto& [n, ty] : Info(t))
      if (db::EqualsNoCase(n, c)) return ty;
    return std::nullopt;
  }
  std::vector<std::string> Columns(const std::string& t) override {
    std::vector<std::string> out;
    for (auto& c : Info(t)) out.push_back(c.first);
    return out;
  }

 private:
  std::vector<std::pair<std::string, std::string>> Info(const std::string& table) {
    std::vector<std::pair<std::string, std::string>> cols;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT name, upper(type) FROM pragma_table_info(?1)", -1, &st, nullptr);
    const std::string key = db::UpperAscii(table);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
      cols.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return cols;
  }
  sqlite3* db_;
};

// What a statement may read whole: derived tables, the stock function, the key list (cl, c in
// the warehouse search), the material and job catalogues, the region and sector lists, the
// one-row configuration and DUAL. Orders, items, reservations and quotas only through indexes.
bool VarreduraAceita(const std::string& comando, const std::string& alvo) {
  static const std::set<std::string> sempre = {"X",   "X1", "TMP", "T",        "T1",  "PPL",         "DUAL",
                                               "CL",  "M",  "J",   "DBA_JOBS", "R",   "S",           "CONFIG_TORVA",
                                               "CLAUSULA_IN"};
  if (sempre.count(alvo) || alvo.rfind("(subquery-", 0) == 0) return true;
  return alvo == "C" && (comando == "PesquisaAlmoxarifado" || comando == "ConfiguraBandaCampanha");
}

TEST_F(ConsultasTest, EveryStatementReachesBigTablesThroughIndexes) {
  Catalogo catalogo(db::SqliteConnection(*host));
  for (const Comando& c : ComandosConsultaEstoque()) {
    const db::Translation t = db::Translate(c.sql, catalogo);
    if (t.kind == db::StmtKind::Block) continue;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db::SqliteConnection(*host), ("EXPLAIN QUERY PLAN " + t.sql).c_str(), -1, &st, nullptr),
              SQLITE_OK)
        << c.nome << ": " << sqlite3_errmsg(db::SqliteConnection(*host));
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string passo = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
      if (passo.rfind("SCAN ", 0) != 0) continue;
      const std::string alvo = passo.substr(5, passo.find(' ', 5) - 5);
      EXPECT_TRUE(VarreduraAceita(c.nome, alvo)) << c.nome << ": " << passo;
    }
    sqlite3_finalize(st);
  }
}

}  // namespace
}  // namespace orv::stock::test
