#include "bench/order_data.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "erp/database/accounts.h"
#include "erp/database/copy.h"
#include "erp/database/database.h"
#include "platform/db/pg_backend.h"
#include "platform/db/privileges.h"
#include "platform/db/sqlite_backend.h"

namespace orv::bench {
namespace {

// Bumped whenever the generated rows change, so that an old file is not reused.
constexpr int kVersion = 4;

void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error("generating orders: " + msg + "\n" + sql.substr(0, 400));
  }
}

// The reference schema as SQLite holds it, so that a file made before a schema change is not
// reused.
std::string SchemaText(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db,
                         "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL"
                         " AND name NOT LIKE 'ORV_BENCH%' ORDER BY name)",
                         -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return out;
}

bool Reusable(sqlite3* db, int orders, double today) {
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db, "SELECT VERSION, ORDERS, TODAY FROM ORV_BENCH_INFO", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    ok = sqlite3_column_int(st, 0) == kVersion && sqlite3_column_int(st, 1) == orders &&
         sqlite3_column_double(st, 2) == today;
  sqlite3_finalize(st);
  return ok && SchemaText(db) == SchemaText(db::SqliteConnection(*erp::CreateDatabase(":memory:", false)));
}

std::string Fixture(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The rows, by bulk SQL. Order i (0 the oldest) has id 1000 + i and was issued on day
// today - (orders - 1 - i) / 500; orders of company 2 are one in ten, sales-team orders one in
// five. Orders older than three days are invoiced (one in forty twice), one in twenty is
// cancelled.
void Generate(sqlite3* db, int n, long today) {
  // Fifty orders a client (the occasional one apart).
  const int clients = std::max(20, n / 50);
  const int products = 2000;
  const std::string N = std::to_string(n), T = std::to_string(today), C = std::to_string(clients),
                    P = std::to_string(products), D = std::to_string(kOrdersPerDay),
                    C1 = std::to_string(clients + 1);
  // Order i is large (twenty items) when i % 50 is 4; in terms of its id, too.
  const std::string large = "P.SEQUENCIAL_PEDIDO % 50 = 4";
  // Client i has code 1000 + i; the last one is the occasional client.
  const std::string codigo = "CASE WHEN I = " + C + " THEN " + std::to_string(kClienteOcasional) + " ELSE 1000 + I END";
  const std::string seq = "WITH RECURSIVE S(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM S WHERE I + 1 < ";
  Exec(db, seq + C1 + ") INSERT INTO \"TORVA_VEN.ENTIDADE\" (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ,"
                     " CEP, CIDADE, UF, FONE, ATIVA)"
                     " SELECT 100000 + I, " + codigo + ", 'Cliente ' || I || ' Comercio de Carnes Ltda', 'Cliente ' || I,"
                     " printf('%02d.%03d.%03d/0001-%02d', I % 100, I % 1000, I % 997, I % 89),"
                     " printf('%05d-000', I % 99999), 'Cidade ' || (I % 300), CASE I % 3 WHEN 0 THEN 'SP'"
                     " WHEN 1 THEN 'PR' ELSE 'RS' END, '(11) 3333-' || printf('%04d', I % 10000), 1 FROM S");
  Exec(db, seq + C1 + ") INSERT INTO \"TORVA_FIN.CLIENTE\" (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA,"
                     " TIPO_PESSOA, CGC, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, SEQUENCIAL_REGIAO_VENDA,"
                     " SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_TABELA_PRECO)"
                     " SELECT " + codigo + ", 100000 + I, 'Cliente ' || I || ' Comercio de Carnes Ltda', 'Cliente ' || I,"
                     " CASE WHEN I % 7 = 0 THEN 'F' ELSE 'J' END, printf('%014d', I),"
                     " printf('%05d-000', I % 99999), 'Rua ' || (I % 500), '' || (I % 2000 + 1), 'Bairro ' || (I % 40),"
                     " 'Cidade ' || (I % 300), CASE I % 3 WHEN 0 THEN 'SP' WHEN 1 THEN 'PR' ELSE 'RS' END,"
                     " 1 + I % 2, 1, 1 FROM S");
  Exec(db, seq + C1 + ") INSERT INTO \"TORVA_FIN.ESPECIE_COBRANCA_CLIENTE\" (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA)"
                     " SELECT " + codigo + ", 1 FROM S");
  Exec(db, seq + P + ") INSERT INTO \"TORVA_VEN.PRODUTO\" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO,"
                     " CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, PESO_BRUTO, SEQUENCIAL_GRUPO_ICMS,"
                     " TIPO_CLASSIFICACAO, QUANTIDADE_EMBALAGEM, SEQUENCIAL_LINHA, CODIGO_MATERIAL)"
                     " SELECT 1000 + I, 5000 + I, 'Corte bovino ' || I || ' resfriado', CASE WHEN I % 2 = 0 THEN 'KG'"
                     " END, CASE WHEN I % 3 = 0 THEN 'KG' ELSE 'UN' END, 1 + (I % 40) / 8.0, 1.2 + (I % 40) / 8.0, 1,"
                     " CASE WHEN I % 5 = 0 THEN 'CCO' ELSE 'CRU' END, 12, 1 + I % 10, 10000 + I FROM S");
  // Each product's stock material, kept in the plant's cold rooms.
  Exec(db, "INSERT INTO \"TORVA_MAT.ALMOXARIFADO\" (CODIGO_ALMOXARIFADO, NOME, ATIVO, CODIGO_EMPRESA)"
           " VALUES (1, 'Camaras Matriz', 1, 1)");
  Exec(db, seq + P + ") INSERT INTO \"TORVA_MAT.MATERIAL\" (CODIGO_MATERIAL, DESCRICAO, TIPO_MATERIAL, SITUACAO,"
                     " CODIGO_ALMOXARIFADO) SELECT 10000 + I, 'Corte ' || I, 'P', 'D', 1 FROM S");

  // The products' prices in the two price tables.
  Exec(db, seq + P + ") INSERT INTO \"TORVA_VEN.ITEM_PRECO\" (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO,"
                     " SEQUENCIAL_PRODUTO, PRECO) SELECT 100000 + I * 2 + T.T, T.T, 1000 + I, 10 + (I % 100) / 10.0"
                     " FROM S, (SELECT 1 T UNION ALL SELECT 2) T");

  // The clients' postal codes, in the three cities of the order-detail rows.
  Exec(db, "INSERT INTO \"TORVA_FIN.CEP\" (CEP, LOGRADOURO, CODIGO_CIDADE) SELECT DISTINCT C.CEP, 'Rua ' || C.CEP,"
           " 1 + C.CODIGO_CLIENTE % 3 FROM \"TORVA_FIN.CLIENTE\" C WHERE C.CODIGO_CLIENTE >= " +
               std::to_string(kClienteOcasional) +
               " AND NOT EXISTS (SELECT 1 FROM \"TORVA_FIN.CEP\" E WHERE E.CEP = C.CEP)");
  // Both representatives serve every client, and sell every line.
  Exec(db, "INSERT INTO \"TORVA_FIN.CLIENTE_REPRESENTANTE\" (CODIGO_CLIENTE, CODIGO_REPRESENTANTE)"
           " SELECT C.CODIGO_CLIENTE, R.R FROM \"TORVA_FIN.CLIENTE\" C, (SELECT 1 R UNION ALL SELECT 2) R"
           " WHERE C.CODIGO_CLIENTE >= " + std::to_string(kClienteOcasional));
  Exec(db, "WITH RECURSIVE L(L) AS (SELECT 1 UNION ALL SELECT L + 1 FROM L WHERE L < 10)"
           " INSERT INTO \"TORVA_VEN.LINHA_REPRESENTANTE\" (CODIGO_REPRESENTANTE, SEQUENCIAL_LINHA)"
           " SELECT R.R, L.L FROM L, (SELECT 1 R UNION ALL SELECT 2) R");

  // Orders. age: days before today. The occasional client has three of company 1's orders, of
  // 1, 5 and 15 days ago (those the database holds).
  std::string ocasional = "-1";
  for (int dias : {1, 5, 15})
    if (n - 4 - dias * kOrdersPerDay >= 0) ocasional += ", " + std::to_string(n - 4 - dias * kOrdersPerDay);
  const std::string age = "((" + N + " - 1 - I) / " + D + ")";
  const std::string situacao = "(CASE WHEN I % 20 = 7 THEN 'C' WHEN " + age + " >= 3 THEN 'F' WHEN I % 3 = 0 THEN 'E'"
                               " ELSE 'A' END)";
  // The load lists first: an order points at one.
  Exec(db, seq + std::to_string(n / 20 + 1) +
               ") INSERT INTO \"TORVA_VEN.ROMANEIO\" (SEQUENCIAL_ROMANEIO, NUMERO_LACRE, EXPEDIDO, PLACA_VEICULO,"
               " SEQUENCIAL_REGIAO_VENDA, DATA_SAIDA)"
               " SELECT 1000 + I, 'L' || I, CASE WHEN (" + N + " - 1 - I * 20) / " + D + " >= 3 THEN 1 ELSE 0 END,"
               " 'ABC' || printf('%04d', I % 10000), 1 + I % 2, " + T + " - (" + N + " - 1 - I * 20) / " + D +
               " + 1 FROM S");
  Exec(db, seq + N + ") INSERT INTO \"TORVA_VEN.PEDIDO\" (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, ORIGEM,"
                     " FORMA_PEDIDO, PEDIDO_PLATAFORMA, USUARIO_DIGITACAO, USUARIO_CRIACAO, DATA_CRIACAO,"
                     " CODIGO_CLIENTE, CODIGO_REPRESENTANTE, ID_EQUIPE_VENDA, SEQUENCIAL_REGIAO_VENDA,"
                     " SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO,"
                     " ID_ESPECIE_COBRANCA, ID_SECAO_COMERCIAL, DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO,"
                     " DESCONTO_ESPECIAL, DESCONTO_DUPLICATA, MERCADO, VALOR_FRETE, QUANTIDADE_PREVISTA,"
                     " PEDIDO_CLIENTE, DATA_EMISSAO, DATA_ENTREGA, DATA_FATURAMENTO, TIPO_FRETE, SITUACAO, FECHADO,"
                     " EXPEDIDO, IMPRESSO, SITUACAO_SINTEGRA, SEQUENCIAL_ROMANEIO, OBSERVACAO)"
                     " SELECT 1000 + I, 1000 + I, CASE WHEN I % 10 = 9 THEN 2 ELSE 1 END, 'DP', 'TE',"
                     " CASE WHEN I % 50 = 0 THEN 1 ELSE 0 END, CASE WHEN I % 7 = 3 THEN 'VEND_1' ELSE 'TESTE' END,"
                     " 'TESTE', " + T + " - " + age + " + 0.25 + (I % " + D + ") * 0.001,"
                     " CASE WHEN I IN (" + ocasional + ") THEN " + std::to_string(kClienteOcasional) +
                     " ELSE 1000 + (I * 7919) % " + C + " END, 1 + I % 2, CASE WHEN I % 5 = 0 THEN 1 END, 1 + I % 2,"
                     " 1, 1, 1 + I % 2, 1, 1, 0, CASE WHEN I % 4 = 0 THEN 2 ELSE 0 END, 0, 0, 'I',"
                     " CASE WHEN I % 3 = 0 THEN 35.5 ELSE 0 END, 0, 'OC-' || I,"
                     " " + T + " - " + age + " + 0.25 + (I % " + D + ") * 0.001, " + T + " - " + age + " + 2,"
                     " CASE WHEN " + situacao + " = 'F' THEN " + T + " - " + age + " + 1 END,"
                     " CASE WHEN I % 3 = 0 THEN 'C' ELSE 'F' END, " + situacao + ","
                     " CASE WHEN I % 50 = 4 AND " + situacao + " IN ('A', 'E') THEN 0 ELSE 1 END,"
                     " CASE WHEN " + situacao + " = 'F' THEN 1 ELSE 0 END, CASE WHEN " + age + " >= 1 THEN 1 ELSE 0 END,"
                     " 'H', CASE WHEN " + situacao + " = 'F' OR I % 4 = 0 THEN 1000 + I / 20 END,"
                     " CASE WHEN I % 9 = 0 THEN 'Entregar pela manha, portao 2' END FROM S");
  // Items: ten per order, twenty for one order in fifty; item k of order p has id p * 20 + k.
  Exec(db, "INSERT INTO \"TORVA_VEN.ITEM_PEDIDO\" (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
           " SEQUENCIAL_TABELA_PRECO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_EXPEDIDO,"
           " QUANTIDADE_PESO, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE)"
           " WITH RECURSIVE K(K) AS (SELECT 0 UNION ALL SELECT K + 1 FROM K WHERE K + 1 < " +
               std::to_string(kItemsLargeOrder) +
               ")"
               " SELECT P.SEQUENCIAL_PEDIDO * " + std::to_string(kItemsLargeOrder) + " + K.K, P.SEQUENCIAL_PEDIDO,"
               " 1000 + ((P.SEQUENCIAL_PEDIDO * 10 + K.K) * 37) % " + P +
               ", 1, CASE WHEN K.K % 3 = 2 THEN 'P' ELSE 'U' END,"
               " 1 + (P.SEQUENCIAL_PEDIDO + K.K) % 20, 1 + (P.SEQUENCIAL_PEDIDO + K.K) % 20,"
               " CASE WHEN P.EXPEDIDO = 1 THEN 1 + (P.SEQUENCIAL_PEDIDO + K.K) % 20 END,"
               " CASE WHEN P.EXPEDIDO = 1 AND K.K % 3 = 2 THEN 1.5 + (P.SEQUENCIAL_PEDIDO + K.K) % 20 END,"
               " CASE WHEN K.K % 4 = 0 THEN NULL ELSE 1.15 END,"
               " 10 + ((P.SEQUENCIAL_PEDIDO * 7 + K.K * 13) % 10000) / 1000.0, P.EXPEDIDO,"
               " CASE WHEN K.K = 9 AND P.SEQUENCIAL_PEDIDO % 11 = 0 THEN 'B' ELSE 'N' END"
               " FROM \"TORVA_VEN.PEDIDO\" P, K WHERE P.SEQUENCIAL_PEDIDO >= 1000"
               " AND K.K < CASE WHEN " + large + " THEN " + std::to_string(kItemsLargeOrder) + " ELSE " +
               std::to_string(kItemsPerOrder) + " END"
               " ORDER BY P.SEQUENCIAL_PEDIDO, K.K");
  // Each shipped item left from one production lot of its company's plant: every lot of a
  // company has the same SIF.
  Exec(db, "INSERT INTO \"TORVA_VEN.ITEM_PEDIDO_LOTE\" (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO)"
           " SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO FROM \"TORVA_VEN.ITEM_PEDIDO\""
           " WHERE SEQUENCIAL_ITEM_PEDIDO >= 20000 AND EXPEDIDO = 1");
  // A lot is a box of its item's product, forty boxes a pallet.
  Exec(db, "INSERT INTO \"TORVA_PCP.LOTE_ENTRADA\" (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF, SEQUENCIAL_PRODUTO,"
           " NUMERO_CAIXA, ID_PALLET, QUANTIDADE, EXPEDIDO, CANCELADO, DATA_PRODUCAO, DATA_VALIDADE)"
           " SELECT I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO, CASE WHEN P.CODIGO_EMPRESA = 2 THEN '" +
               std::string(kSifEmpresa2) + "' ELSE '" + kSifEmpresa1 +
               "' END, I.SEQUENCIAL_PRODUTO, 'CX' || I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO / 40, I.QUANTIDADE,"
               " 1, 0, P.DATA_EMISSAO - 2, P.DATA_EMISSAO + 88"
               " FROM \"TORVA_VEN.ITEM_PEDIDO\" I, \"TORVA_VEN.PEDIDO\" P"
               " WHERE I.SEQUENCIAL_ITEM_PEDIDO >= 20000 AND I.EXPEDIDO = 1 AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
               " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
  // Invoices of invoiced orders, one in forty with a second one; each with its document.
  const std::string invoice =
      " SEQUENCIAL_PEDIDO, 100000 + SEQUENCIAL_PEDIDO, 'NFE', '1', 'I', '55', SEQUENCIAL_PEDIDO, CODIGO_CLIENTE,"
      " CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, DATA_FATURAMENTO FROM \"TORVA_VEN.PEDIDO\""
      " WHERE SEQUENCIAL_PEDIDO >= 1000 AND SITUACAO = 'F'";
  const std::string nota = "INSERT INTO \"TORVA_MAT.NOTA_SAIDA\" (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, ESPECIE, SERIE,"
                           " SITUACAO, CODIGO_MODELO_DOCUMENTO, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, CODIGO_EMPRESA,"
                           " SEQUENCIAL_ROMANEIO, DATA_EMISSAO) SELECT ";
  Exec(db, nota + "10000000 + " + invoice);
  Exec(db, nota + "20000000 + " + invoice + " AND SEQUENCIAL_PEDIDO % 40 = 0");
  Exec(db, "INSERT INTO \"TORVA_NFE.NOTA_FISCAL\" (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, TIPO_DOCUMENTO, SITUACAO)"
           " SELECT SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, 1, 'I' FROM \"TORVA_MAT.NOTA_SAIDA\""
           " WHERE SEQUENCIAL_NOTA_SAIDA >= 10000000");
  Exec(db, "INSERT INTO \"TORVA_VEN.CONTAINER\" (SEQUENCIAL_CONTAINER, SEQUENCIAL_PEDIDO) SELECT SEQUENCIAL_PEDIDO,"
           " SEQUENCIAL_PEDIDO FROM \"TORVA_VEN.PEDIDO\" WHERE SEQUENCIAL_PEDIDO >= 1000 AND SEQUENCIAL_PEDIDO % 100 = 1");
  Exec(db, "INSERT INTO \"TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO\" (ID_ITEM_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO)"
           " SELECT SEQUENCIAL_PEDIDO * 2 + K, SEQUENCIAL_PEDIDO FROM \"TORVA_VEN.PEDIDO\", (SELECT 0 K UNION ALL"
           " SELECT 1) WHERE SEQUENCIAL_PEDIDO >= 1000 AND PEDIDO_PLATAFORMA = 1");
  Exec(db, "INSERT INTO \"TORVA_VEN.BOLETIM_PEDIDO_REFATURADO\" (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO)"
           " SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_PEDIDO FROM \"TORVA_VEN.PEDIDO\""
           " WHERE SEQUENCIAL_PEDIDO >= 1000 AND SEQUENCIAL_PEDIDO % 200 = 3");
  Exec(db, "INSERT INTO \"TORVA_VEN.LIBERACAO_PRECO\" (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
           " CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO,"
           " VENDA_LIBERADA, SEQUENCIAL_ITEM_PEDIDO, USUARIO)"
           " SELECT 1000 + SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, 1, 1000, 10, 9.5,"
           " CASE WHEN SEQUENCIAL_PEDIDO % 60 = 0 THEN 1 ELSE 0 END, SEQUENCIAL_PEDIDO * " + std::to_string(kItemsLargeOrder) + ", 'TESTE'"
           " FROM \"TORVA_VEN.PEDIDO\" WHERE SEQUENCIAL_PEDIDO >= 1000 AND SEQUENCIAL_PEDIDO % 30 = 0");
  // The clients' returns: an entry invoice for one order in fifty.
  Exec(db, "INSERT INTO \"TORVA_MAT.NOTA_ENTRADA\" (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO,"
           " DATA_ENTRADA, CODIGO_CLIENTE, SITUACAO) SELECT 100000 + SEQUENCIAL_PEDIDO, 50000 + SEQUENCIAL_PEDIDO, '1', 'NFE',"
           " DATA_EMISSAO + 5, DATA_EMISSAO + 6, CODIGO_CLIENTE, 'I' FROM \"TORVA_VEN.PEDIDO\""
           " WHERE SEQUENCIAL_PEDIDO >= 1000 AND SEQUENCIAL_PEDIDO % 50 = 25");
  // The plants, and what their certificates and guides read: the products of each invoice (its
  // first two items' products) and, for one invoiced order of company 1 in four, the two report
  // rows the host's certificate screen lists.
  Exec(db, "UPDATE \"TORVA_FIS.EMPRESA\" SET SIF = CASE CODIGO_EMPRESA WHEN 2 THEN " + std::string(kSifEmpresa2) +
               " ELSE " + kSifEmpresa1 + " END, ESTABELECIMENTO_ORIGEM = 'UNIDADE ' || CODIGO_EMPRESA");
  Exec(db, "UPDATE \"TORVA_VEN.PARAMETROS\" SET IMPRIME_DADOS_CERTIFICADO = 0");
  Exec(db, "UPDATE \"TORVA_VEN.PRODUTO\" SET COMESTIVEL = CASE WHEN SEQUENCIAL_PRODUTO % 7 = 0 THEN 0 ELSE 1 END");
  Exec(db, "INSERT INTO \"TORVA_VEN.ITEM_SAIDA_PRODUTO\" (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO)"
           " SELECT 10000000 + I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_PRODUTO, I.QUANTIDADE, I.QUANTIDADE * 1.8"
           " FROM \"TORVA_VEN.ITEM_PEDIDO\" I, \"TORVA_VEN.PEDIDO\" P"
           " WHERE P.SEQUENCIAL_PEDIDO >= 1000 AND P.SITUACAO = 'F' AND I.SEQUENCIAL_ITEM_PEDIDO IN"
           " (P.SEQUENCIAL_PEDIDO * " + std::to_string(kItemsLargeOrder) + ", P.SEQUENCIAL_PEDIDO * " +
               std::to_string(kItemsLargeOrder) + " + 1)");
  Exec(db, "INSERT INTO \"TORVA_VEN.CERTIFICADO_INSPECAO_ITEM\" (SEQUENCIAL_PEDIDO, LINHA, CODIGO_EMPRESA,"
           " SEQUENCIAL_PRODUTO, DESCRICAO, NATUREZA_VOLUME, QUANTIDADE, PESO, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE,"
           " EMBARCADOR, PONTO_EMBARQUE, CIDADE, MARCA, NOME_FANTASIA, SIF, SIF_EMPRESA, ESTABELECIMENTO_ORIGEM,"
           " MEIO_TRANSPORTE, PLACAS, PLACA_VEICULO, HORA_LACRE, NUMERO_LACRE, DATA_EMISSAO)"
           " SELECT P.SEQUENCIAL_PEDIDO, L.LINHA, 1, 1000 + L.LINHA, 'Corte bovino ' || L.LINHA || ' resfriado',"
           " 'CAIXAS', 10 + L.LINHA, 18.5 * L.LINHA, '' || (100000 + P.SEQUENCIAL_PEDIDO), C.RAZAO_SOCIAL,"
           " C.CIDADE || ' - ' || C.UF, 'Frigorifico Modelo Ltda', 'Transportes Rapido', 'CAMPO VERDE - MT',"
           " 'CAMPO VERDE - MT', 'MODELO', C.NOME_FANTAZIA, '" + std::string(kSifEmpresa1) + "', '" + kSifEmpresa1 +
               "',"
               " 'UNIDADE 1', 'CAMINHAO BAU', 'BRA2E19', 'BRA2E19', '10:15', 'L' || P.SEQUENCIAL_ROMANEIO,"
               " P.DATA_FATURAMENTO"
               " FROM \"TORVA_VEN.PEDIDO\" P, \"TORVA_FIN.CLIENTE\" C, (SELECT 1 LINHA UNION ALL SELECT 2) L"
               " WHERE P.SEQUENCIAL_PEDIDO >= 1000 AND P.SITUACAO = 'F' AND P.SEQUENCIAL_PEDIDO % 4 = 0"
               " AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ORDER BY P.SEQUENCIAL_PEDIDO, L.LINHA");
  Exec(db, "CREATE TABLE ORV_BENCH_INFO (VERSION INTEGER, ORDERS INTEGER, TODAY REAL); INSERT INTO ORV_BENCH_INFO"
           " VALUES (" + std::to_string(kVersion) + ", " + N + ", " + T + ")");
}

}  // namespace

std::unique_ptr<db::Session> OrderDatabase(const std::string& path, int orders, double today,
                                           double& generated_seconds) {
  generated_seconds = 0;
  if (std::filesystem::exists(path)) {
    erp::InstallDatabaseSide();
    auto s = db::Session::OpenOwner(path);
    if (Reusable(db::SqliteConnection(*s), orders, today)) return s;
    s.reset();
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
  }
  const auto start = std::chrono::steady_clock::now();
  auto s = erp::CreateDatabase(path, false);
  sqlite3* db = db::SqliteConnection(*s);
  Exec(db, "PRAGMA synchronous = OFF; PRAGMA cache_size = -200000");
  s->StartTransaction();
  erp::RunScript(*s, "pedidos.sql", Fixture(ORV_ORDERS_FIXTURE_SQL));
  erp::RunScript(*s, "detalhe.sql", Fixture(ORV_ORDERS_DETALHE_SQL));
  Generate(db, orders, static_cast<long>(today));
  erp::Analyze(*s);
  s->Commit();
  Exec(db, "PRAGMA synchronous = NORMAL; PRAGMA cache_size = -2000; PRAGMA wal_checkpoint(TRUNCATE)");
  generated_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return s;
}

namespace {

void Admin(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  const std::string why = PQresultErrorMessage(r);
  PQclear(r);
  if (!ok) throw std::runtime_error(sql + ": " + why);
}

}  // namespace

std::string OrderDatabaseOnServer(const std::string& path, const std::string& server, int orders,
                                  double& copied_seconds) {
  copied_seconds = 0;
  const auto stamp = std::filesystem::last_write_time(path).time_since_epoch().count();
  const std::string prefix = "orv_bench_" + std::to_string(orders) + "_";
  const std::string name = prefix + std::to_string(static_cast<unsigned long long>(stamp) % 1000000000ULL);
  PGconn* c = PQconnectdb(server.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    const std::string why = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("the server: " + why);
  }
  try {
    // By its prefix as it stands ('_' is a pattern of LIKE: the 10k prefix would take the 1M copy).
    const char* values[] = {prefix.c_str()};
    PGresult* r = PQexecParams(c, "SELECT datname FROM pg_database WHERE starts_with(datname, $1)", 1, nullptr, values,
                               nullptr, nullptr, 0);
    bool there = false;
    std::vector<std::string> old;
    for (int i = 0; i < PQntuples(r); ++i) {
      const std::string d = PQgetvalue(r, i, 0);
      if (d == name) there = true;
      else old.push_back(d);
    }
    PQclear(r);
    for (const std::string& d : old) Admin(c, "DROP DATABASE \"" + d + "\" WITH (FORCE)");
    if (!there) {
      const auto start = std::chrono::steady_clock::now();
      Admin(c, "CREATE DATABASE \"" + name + "_build\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'");
      std::ostringstream report;
      erp::CopyDatabase(path, db::ServerDatabaseUri(server, name + "_build"), kServerRolePassword, report,
                        erp::ClusterAccounts::TakeIn);
      // A bulk load leaves its rows' visibility to be settled by whoever reads them first (and
      // autovacuum soon after): settled here, so that the first measurement does not pay it.
      PGconn* built = PQconnectdb(db::ServerDatabaseUri(server, name + "_build").c_str());
      PGresult* v = PQexec(built, "VACUUM (ANALYZE)");
      const bool vacuumed = PQresultStatus(v) == PGRES_COMMAND_OK;
      const std::string why = PQresultErrorMessage(v);
      PQclear(v);
      PQfinish(built);
      if (!vacuumed) throw std::runtime_error("VACUUM of the copy: " + why);
      Admin(c, "ALTER DATABASE \"" + name + "_build\" RENAME TO \"" + name + "\"");
      copied_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  } catch (...) {
    PQfinish(c);
    throw;
  }
  PQfinish(c);
  // The bench's user logs on with its own password, as a desk does (a copy's accounts have
  // none), and enables the role with the bench's (also on a copy an older bench kept).
  const std::string uri = db::ServerDatabaseUri(server, name);
  auto owner = db::Session::OpenOwner(uri);
  erp::TakeInClusterAccounts(*owner);
  erp::CreateAccount(*owner, "TESTE", kServerUserPassword);
  erp::CreateRole(*owner, db::kApplicationRole, kServerRolePassword);
  return uri;
}

}  // namespace orv::bench
