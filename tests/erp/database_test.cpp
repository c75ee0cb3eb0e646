#include "erp/database/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>

#include "platform/db/errors.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/routines.h"
#include "erp/database/accounts.h"
#include "erp/database/packages.h"
#include "erp/database/sequences.h"
#include "tests/platform/db/db_test_support.h"
#include "tests/erp/reference_db.h"

namespace orv::erp {
namespace {

using db::Value;

// Low work factor for the accounts tests create; the demo's use the real one.
constexpr int kTestIterations = 1000;

// A database file of the test's own (test processes may run at once), removed afterwards.
class TempDb {
 public:
  explicit TempDb(const std::string& name)
      : path_(::testing::TempDir() + "erp_" + std::to_string(getpid()) + "_" + name) {
    Remove();
  }
  ~TempDb() { Remove(); }
  operator const std::string&() const { return path_; }

 private:
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path_ + suffix).c_str());
  }
  std::string path_;
};

std::vector<std::string> Rows(db::Session& s, const std::string& sql, const db::Params& p = {}) {
  return db::RowsOf(s, sql, p, true);
}

std::string One(db::Session& s, const std::string& sql, const db::Params& p = {}) {
  auto v = s.QueryValue(sql, p);
  return v ? db::CellText(*v) : "<no row>";
}

// The engine's own tables, which no client statement reaches.
std::vector<std::string> EngineRows(db::Session& s, const std::string& sql) {
  std::vector<std::string> out;
  auto cur = s.Query(sql, {}, db::Origin::Internal);
  while (cur->Next()) {
    std::string row;
    for (int i = 0; i < cur->column_count(); ++i) row += (i ? "\t" : "") + db::CellText(cur->Get(i));
    out.push_back(row);
  }
  return out;
}

TEST(Script, SplitsAtSemicolonsOutsideQuotesAndComments) {
  const auto parts = SplitScript(
      "-- head comment\nCREATE TABLE A (X VARCHAR2(5) DEFAULT ';');\n"
      "/* a ; in a comment */ INSERT INTO A VALUES ('a;b') ;\n  SELECT 1 FROM DUAL\n-- tail ;\n");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], "CREATE TABLE A (X VARCHAR2(5) DEFAULT ';')");
  EXPECT_EQ(parts[1], "INSERT INTO A VALUES ('a;b')");
  EXPECT_EQ(parts[2], "SELECT 1 FROM DUAL");
  EXPECT_THROW(SplitScript("SELECT 'open FROM DUAL;"), db::DbError);
}

class ReferenceDatabase : public ::testing::Test {
 protected:
  void SetUp() override { s = orv::erp::test::NovoBanco(false); }
  std::unique_ptr<db::Session> s;
};

TEST_F(ReferenceDatabase, SchemaObjectsOfTheFramework) {
  // Every table the framework reads answers with the columns it names.
  for (const char* sql : {
           "SELECT NAME, C_VALUE, N_VALUE FROM TORVA.TORVA_SESSION",
           "SELECT CHAVE, NUMERO, DATA, CARACTER FROM TORVA.CLAUSULA_IN",
           "SELECT ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA FROM TORVA.PREFERENCIA_USUARIO",
           "SELECT CODIGO_PAIS_EMPRESA, CALCULO_FATURAMENTO FROM TORVA.CONFIG_TORVA",
           "SELECT USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE FROM TORVA.PERMISSAO_USUARIO",
           "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM TORVA_FIS.EMPRESA",
           "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO FROM "
           "TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO",
           "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TORVA_FIS.V_EMPRESA_USUARIO",
           "SELECT ID_ENTIDADE, ATIVA FROM TORVA_VEN.ENTIDADE",
           "SELECT SEQUENCIAL_CATEGORIA_PEDIDO, ATIVA FROM TORVA_VEN.CATEGORIA_PEDIDO",
           "SELECT FILTRO_DIGITACAO_PEDIDO, FILTRO_CATEGORIA_PEDIDO, UTILIZA_ORDEM_CARREGAMENTO, SQ_PEDIDO "
           "FROM TORVA_VEN.PARAMETROS",
           "SELECT DATA_EXCLUSAO, USUARIO_EXCLUSAO FROM TORVA_FIN.CLIENTE_REPRESENTANTE",
           "SELECT USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO, ALTERAR_PEDIDOS FROM TORVA_RH.FUNCIONARIO",
           "SELECT DUMMY FROM DUAL",
       })
    EXPECT_NO_THROW(s->Query(sql)) << sql;
  EXPECT_EQ(One(*s, "SELECT TORVA.SQ_PREFERENCIA_USUARIO.NEXTVAL FROM DUAL"), "1");
  EXPECT_EQ(One(*s, "SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"), "1");
  // DATE columns are typed as dates.
  s->Execute("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, DATA) VALUES (1, SYSDATE)");
  auto cur = s->Query("SELECT DATA FROM TORVA.CLAUSULA_IN");
  ASSERT_TRUE(cur->Next());
  EXPECT_EQ(cur->Get(0).kind(), Value::Kind::Date);
}

TEST_F(ReferenceDatabase, SchemaObjectsOfTheOrderList) {
  for (const char* sql : {
           "SELECT SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, ORIGEM, FORMA_PEDIDO, ID_CONTRATO, ID_EQUIPE_VENDA, "
           "SITUACAO, FECHADO, SITUACAO_SINTEGRA, CARTAO_SITUACAO, SEQUENCIAL_ROMANEIO, NOTA_DEVOLUCAO, HORA_CHEGADA, "
           "HORA_INICIAL, HORA_FINAL, ID_LINK, ORDER_NUMBER_LINK, REVALIDAR_PEDIDO, OBSERVACAO_CORPO_NOTA, "
           "OBSERVACAO_CERTIFICADO, OBSERVACAO_FRETE, OBSERVACAO_PEDIDO, OBSERVACAO_NOTA_REMESSA FROM TORVA_VEN.PEDIDO",
           "SELECT SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, TIPO_UNIDADE_MEDIDA, QUANTIDADE_PESO, PESO_MEDIO_ESTOQUE, "
           "VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, ID_CAMPANHA_FIFO FROM TORVA_VEN.ITEM_PEDIDO",
           "SELECT CODIGO_PRODUTO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, SEQUENCIAL_LINHA "
           "FROM TORVA_VEN.PRODUTO",
           "SELECT NUMERO_TABELA, TIPO_QTDE_NEGOCIADA, VARIACAO_UNIDADE_VENDIDA, CODIGO_INDICE FROM TORVA_VEN.TABELA_PRECO",
           "SELECT CODIGO_INDICE, DESCRICAO, CIFRA FROM TORVA_FIN.INDICE",
           "SELECT CODIGO_CONDICAO_PAGAMENTO, DESCRICAO FROM TORVA_VEN.CONDICAO_PAGAMENTO",
           "SELECT TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA, TIPO_INTEGRACAO_API FROM TORVA_FIN.ESPECIE_COBRANCA",
           "SELECT CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, PEDIDO_MINIMO FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES",
           "SELECT CODIGO_CLIENTE, ID_ESPECIE_COBRANCA FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE",
           "SELECT TOLERANCIA, CODIGO_MODELO_DOCUMENTO, VENDA_EXPORTACAO_INDIRETA FROM TORVA_VEN.CATEGORIA_PEDIDO",
           "SELECT R.NOME, R.SEQUENCIAL_SETOR_VENDA, U.USUARIO FROM TORVA_FIN.REGIAO_VENDA R, TORVA_FIN.REGIAO_USUARIO U",
           "SELECT E.CODIGO_EQUIPE_VENDA, U.USERNAME, U.VISUALIZA_PEDIDO_EQUIPE, M.CODIGO_REPRESENTANTE FROM "
           "TORVA_VEN.EQUIPE_VENDA E, TORVA_VEN.EQUIPE_VENDA_USUARIO U, TORVA_VEN.EQUIPE_VENDA_MEMBRO M",
           "SELECT ID_ENTIDADE, CGC, CGC_MATRIZ, TIPO_PESSOA, NOME_FANTAZIA, SEQUENCIAL_TABELA_PRECO, ENDERECO, NUMERO, "
           "BAIRRO, CIDADE FROM TORVA_FIN.CLIENTE",
           "SELECT DESCRICAO FROM TORVA_FIN.SITUACAO_CLIENTE",
           "SELECT ID_ENTIDADE, TIPO_AGENTE FROM TORVA_FIN.REPRESENTANTE",
           "SELECT CODIGO_ENTIDADE, FANTASIA, CPF_CNPJ, CEP, CIDADE, UF, FONE FROM TORVA_VEN.ENTIDADE",
           "SELECT SEQUENCIAL_CONTAINER, SEQUENCIAL_PEDIDO FROM TORVA_VEN.CONTAINER",
           "SELECT NUMERO_LACRE, EXPEDIDO, PLACA_VEICULO, SEQUENCIAL_REGIAO_VENDA FROM TORVA_VEN.ROMANEIO",
           "SELECT SEQUENCIAL_PEDIDO FROM TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO",
           "SELECT ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO",
           "SELECT S.DESCRICAO, P.DESCRICAO FROM TORVA_VEN.SECAO_COMERCIAL S, TORVA_VEN.PORTO P",
           "SELECT DIAS_CANCELAMENTO FROM TORVA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN",
           "SELECT NOTA_SAIDA, ESPECIE, SERIE, CODIGO_MODELO_DOCUMENTO, SEQUENCIAL_ROMANEIO, MARCA FROM TORVA_MAT.NOTA_SAIDA",
           "SELECT NOTA_ENTRADA, SERIE, SEQUENCIAL_CATEGORIA_ENTRADA FROM TORVA_MAT.NOTA_ENTRADA",
           "SELECT UF, NOME, CODIGO_REGIAO FROM TORVA_MAT.ESTADO",
           "SELECT SEQUENCIAL_NOTA, TIPO_DOCUMENTO, SITUACAO FROM TORVA_NFE.NOTA_FISCAL",
           "SELECT VISUALIZAR_PEDIDOS, VISUALIZA_PEDIDOS_USUARIO, CANCELAR_PEDIDO, PERMITE_LIBERAR_PRECO_VENDA, "
           "VISUALIZA_FRETE_PEDIDO, ID_ENTIDADE FROM TORVA_RH.FUNCIONARIO",
           "SELECT CODIGO_EMPRESA FROM TORVA.EMPRESAS_PERMITIDAS",
           "SELECT UTILIZA_LIMITE_CREDITO_RPL, TIPO_DIAS_MAXIMO_ENTREGA, PED_EXIBIR_OBS_CORPO, "
           "PED_EXIBIR_OBS_FATURAMENTO, FRETE_PADRAO, TIPO_NOME_CLIENTE, MODELO_IMPRESSAO_PEDIDO, "
           "ATIVAR_CONTROLE_ANALI_CREDITO FROM TORVA_VEN.PARAMETROS",
           "SELECT GERAR_ROMANEIO_PEDIDO, UTILIZA_PEDIDO_PLATAFORMA, MULTI_TABELA_APP_PEDIDO, LIMITE_ITENS_PEDIDO "
           "FROM TORVA.CONFIG_TORVA",
           "SELECT SEQUENCIAL_ITEM_PEDIDO, VENDA_LIBERADA, USUARIO FROM TORVA_VEN.LIBERACAO_PRECO",
       })
    EXPECT_NO_THROW(s->Query(sql)) << sql;
  // The companies the current user may work for, and the writer of a price release.
  CreateAccount(*s, "VENDAS2", "", kTestIterations);
  s->Execute("INSERT INTO TORVA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('VENDAS2', 2)");
  SetSessionUser(*s, "VENDAS2");
  EXPECT_EQ(Rows(*s, "SELECT CODIGO_EMPRESA FROM TORVA.EMPRESAS_PERMITIDAS"),
            (std::vector<std::string>{"CODIGO_EMPRESA", "2"}));
  s->Execute("INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO) VALUES (TORVA_VEN.SQ_LIBERACAO_PRECO.NEXTVAL)");
  EXPECT_EQ(Rows(*s, "SELECT ID_LIBERACAO_PRECO, USUARIO FROM TORVA_VEN.LIBERACAO_PRECO"),
            (std::vector<std::string>{"ID_LIBERACAO_PRECO\tUSUARIO", "1\tVENDAS2"}));
}

// No order points at a load list that is not there: joining a missing one and deleting one
// that still has orders are refused with Oracle's errors, and nothing changes.
TEST_F(ReferenceDatabase, AnOrderPointsOnlyAtALoadListThatExists) {
  s->Execute("INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (7)");
  s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (1, 1, 7)");
  s->Execute("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (2, 1)");
  const struct {
    const char* sql;
    int code;
  } recusas[] = {
      {"UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 8 WHERE SEQUENCIAL_PEDIDO = 2", 2291},
      {"INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (3, 1, 8)", 2291},
      {"DELETE FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7", 2292},
      {"BEGIN DELETE TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7; END;", 2292},
  };
  for (const auto& r : recusas) {
    SCOPED_TRACE(r.sql);
    try {
      s->Execute(r.sql);
      ADD_FAILURE() << "accepted";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.code(), r.code) << e.what();
    }
  }
  EXPECT_EQ(Rows(*s, "SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO FROM TORVA_VEN.PEDIDO ORDER BY 1"),
            (std::vector<std::string>{"SEQUENCIAL_PEDIDO\tSEQUENCIAL_ROMANEIO", "1\t7", "2\t"}));
  s->Execute("UPDATE TORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO = 1");
  s->Execute("DELETE FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7");
  EXPECT_EQ(One(*s, "SELECT COUNT(*) FROM TORVA_VEN.ROMANEIO"), "0");
}

// A block that only reads, sets the session's values or calls such routines takes no write
// lock, so it runs while another session writes; one that writes, or calls a procedure that
// does, takes the lock before it reads (and so meets the writer's).
TEST(ReferenceDatabaseFile, OnlyABlockThatWritesTakesTheWriteLock) {
  const TempDb path("leitores.db");
  auto s = CreateDatabase(path, false);
  auto escritor = db::Session::OpenOwner(path);
  s->SetLockTimeout(0);
  escritor->StartTransaction();
  for (const char* leitor : {"BEGIN TORVA.SET_NLS_PARAMETERS; END;", "BEGIN TORVA.PKG_TORVA.SET_EMPRESA(2); END;",
                             "DECLARE v NUMBER; BEGIN v := TORVA.PKG_TORVA.GET_EMPRESA; "
                             "SELECT COUNT(*) INTO v FROM TORVA_VEN.PEDIDO; END;",
                             "BEGIN RAISE_APPLICATION_ERROR(-20001, 'recusa'); END;"}) {
    SCOPED_TRACE(leitor);
    try {
      s->Execute(leitor);
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.code(), 20001) << e.what();
    }
    EXPECT_FALSE(s->MayWrite(leitor));
  }
  for (const char* escrita : {"BEGIN UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = 'x'; END;",
                              "BEGIN TORVA_VEN.PKG_PEDIDO.CANCELAR(1, SYSDATE, 1); END;",
                              "SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"}) {
    SCOPED_TRACE(escrita);
    EXPECT_TRUE(s->MayWrite(escrita));
    try {
      s->Execute(escrita);
      ADD_FAILURE() << "ran while another session held the write lock";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.code(), 54) << e.what();
    }
  }
  escritor->Rollback();
}

// A draw that cannot write (a read-only database) fails with the database's reason; only a
// sequence that is not there is ORA-02289.
TEST_F(ReferenceDatabase, ASequenceDrawThatCannotWriteSaysWhy) {
  EXPECT_EQ(One(*s, "SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"), "1");
  try {
    s->QueryValue("SELECT TORVA_VEN.SQ_NAO_HA.NEXTVAL FROM DUAL");
    ADD_FAILURE() << "drawn";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.code(), 2289) << e.what();
  }
  if (db::OnServer()) return;  // a read-only file is the embedded engine's
  ASSERT_EQ(sqlite3_exec(db::SqliteConnection(*s), "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);
  try {
    s->QueryValue("SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL");
    ADD_FAILURE() << "drawn";
  } catch (const db::DbError& e) {
    EXPECT_NE(e.code(), 2289) << e.what();
    EXPECT_NE(std::string(e.what()).find("attempt to write a readonly database"), std::string::npos) << e.what();
  }
}

TEST(ReferenceDatabaseFile, TemporaryTablesArePerSessionAndSurviveCommit) {
  const TempDb path("gtt.db");
  auto owner = CreateDatabase(path, false);
  CreateAccount(*owner, "VENDAS1", "segredo", kTestIterations);
  CreateRole(*owner, "TORVA_USER", "papel", kTestIterations);
  owner->StartTransaction();
  owner->Execute("INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 10)");
  owner->Commit();
  auto other = db::Session::Open(path, "VENDAS1", "segredo");
  other->Execute("SET ROLE TORVA_USER IDENTIFIED BY papel");
  EXPECT_EQ(One(*owner, "SELECT COUNT(*) FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2"), "1");
  EXPECT_EQ(One(*other, "SELECT COUNT(*) FROM TORVA.CLAUSULA_IN"), "0");
  // The other connection got the packages too, through the process-wide registration.
  EXPECT_EQ(One(*other, "SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL"), "1");
}

TEST(Accounts, PasswordsAreCheckedAgainstSaltedHashes) {
  const TempDb path("accounts.db");
  auto owner = CreateDatabase(path, false);
  const auto id1 = CreateAccount(*owner, "vendas1", "Segredo#1", kTestIterations);
  const auto id2 = CreateAccount(*owner, "VENDAS2", "Segredo#1", kTestIterations);
  EXPECT_NE(id1, id2);

  auto v1 = db::Session::Open(path, "Vendas1", "Segredo#1");
  EXPECT_EQ(One(*v1, "SELECT USER FROM DUAL"), "VENDAS1");
  EXPECT_EQ(One(*v1, "SELECT UID FROM DUAL"), std::to_string(id1));

  for (auto [user, password] : std::vector<std::pair<const char*, const char*>>{
           {"VENDAS1", "segredo#1"}, {"VENDAS1", ""}, {"NINGUEM", "Segredo#1"}, {"TORVA", ""}}) {
    try {
      db::Session::Open(path, user, password);
      ADD_FAILURE() << user << " logged on with '" << password << "'";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.code(), db::ora::kInvalidUserPassword);
    }
  }

  // Salted: the same password hashes differently, and never appears as text.
  auto rows = EngineRows(*owner, "SELECT USERNAME, HEX(SALT), HEX(PASSWORD_HASH) FROM ORV_ACCOUNT ORDER BY USERNAME");
  rows.insert(rows.begin(), "header");
  ASSERT_EQ(rows.size(), 4u);  // header, TORVA, VENDAS1, VENDAS2
  const auto field = [](const std::string& row, int n) {
    std::size_t b = 0;
    for (int i = 0; i < n; ++i) b = row.find('\t', b) + 1;
    return row.substr(b, row.find('\t', b) - b);
  };
  EXPECT_EQ(field(rows[1], 2), "");  // the owner has no password
  EXPECT_EQ(field(rows[2], 2).size(), 64u);
  EXPECT_NE(field(rows[2], 1), field(rows[3], 1));
  EXPECT_NE(field(rows[2], 2), field(rows[3], 2));
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db::SqliteConnection(*owner), "SELECT COUNT(*) FROM ORV_ACCOUNT WHERE INSTR(CAST(SALT AS TEXT) || "
                               "CAST(PASSWORD_HASH AS TEXT), 'Segredo') > 0", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 0);
  sqlite3_finalize(st);

  // A new password replaces the old one and keeps the id.
  EXPECT_EQ(CreateAccount(*owner, "VENDAS1", "Outra", kTestIterations), id1);
  EXPECT_THROW(db::Session::Open(path, "VENDAS1", "Segredo#1"), db::DbError);
  EXPECT_NO_THROW(db::Session::Open(path, "VENDAS1", "Outra"));
  EXPECT_THROW(CreateAccount(*owner, "1NOME", "x", kTestIterations), db::DbError);
}

TEST_F(ReferenceDatabase, HostSetsTheSessionUserWithoutPassword) {
  CreateAccount(*s, "VENDAS2", "", kTestIterations);
  SetSessionUser(*s, "vendas2");
  EXPECT_EQ(One(*s, "SELECT USER FROM DUAL"), "VENDAS2");
  EXPECT_EQ(One(*s, "SELECT UID FROM DUAL"), "2");
  try {
    SetSessionUser(*s, "NINGUEM");
    ADD_FAILURE();
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.code(), 1918);
  }
  EXPECT_EQ(One(*s, "SELECT USER FROM DUAL"), "VENDAS2");
}

TEST_F(ReferenceDatabase, CompanyAndRights) {
  EXPECT_EQ(One(*s, "SELECT TORVA.PKG_TORVA.Get_Empresa EMPRESA FROM DUAL"), "1");
  db::Params empresa{{"empresa", Value::Float(3)}};
  s->Execute("BEGIN TORVA.PKG_TORVA.SET_EMPRESA(:empresa); END;", empresa);
  EXPECT_EQ(One(*s, "SELECT TORVA.PKG_TORVA.GET_EMPRESA FROM DUAL"), "3");
  EXPECT_EQ(One(*s, "SELECT COUNT(*) FROM DUAL WHERE 3 = TORVA.PKG_TORVA.GET_EMPRESA"), "1");

  s->Execute("INSERT INTO TORVA.PERMISSAO_USUARIO (USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('VENDAS2', 0, NULL, 1)");
  CreateAccount(*s, "VENDAS2", "", kTestIterations);
  const std::string rights =
      "SELECT torva.pkg_torva.get_NO_INSERT I, torva.pkg_torva.get_NO_UPDATE U, torva.pkg_torva.get_NO_DELETE D "
      "FROM DUAL";
  // The owner has no row: every right is Null.
  EXPECT_EQ(Rows(*s, rights), (std::vector<std::string>{"I\tU\tD", "\t\t"}));
  SetSessionUser(*s, "VENDAS2");
  EXPECT_EQ(Rows(*s, rights), (std::vector<std::string>{"I\tU\tD", "0\t\t1"}));
}

TEST_F(ReferenceDatabase, NlsParametersAndReplicationMode) {
  s->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
  EXPECT_EQ(EngineRows(*s, "SELECT ORV_SESSION_GET('NLS_DATE_FORMAT') F, ORV_SESSION_GET('NLS_NUMERIC_CHARACTERS') N FROM DUAL"),
            (std::vector<std::string>{"DD/MM/YYYY\t,."}));
  EXPECT_EQ(One(*s, "SELECT TORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL"), "0");
  // Updates of replicated columns are bracketed; inside the bracket the mode is on.
  db::Params p{{"MODO", Value::Null(), db::ParamDir::Out}};
  s->Execute("BEGIN TORVA.PKG_RPL.ENABLE_REPLICATION_MODE; :MODO := TORVA.PKG_RPL.GET_REPLICATION_MODE; "
             "TORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;", p);
  EXPECT_EQ(db::CellText(p.Find("MODO")->value), "1");
  EXPECT_EQ(One(*s, "SELECT TORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL"), "0");
}

TEST(PkgErro, MensagemErro) {
  const std::pair<const char*, const char*> cases[] = {
      {"ORA-20001: Pedido já fechado!", "Pedido já fechado!"},
      {"ORA-20105: Cliente bloqueado\nORA-06512: at line 3", "Cliente bloqueado"},
      {"General SQL error.\r\nORA-20001:  Sem estoque  \r\nORA-06512: at \"TORVA_VEN.PKG_PEDIDO\", line 10",
       "Sem estoque"},
      {"ORA-00001: unique constraint (TORVA.PK) violated", "Registro já cadastrado."},
      {"ORA-06512: at line 1\nORA-01400: cannot insert NULL into (\"A\".\"B\")", "Campo obrigatório não informado."},
      {"ORA-02292: integrity constraint violated - child record found",
       "Registro possui dependentes e não pode ser excluído."},
      {"ORA-00942: table or view does not exist", "ORA-00942: table or view does not exist"},
      {"Access violation at address 0040", "Access violation at address 0040"},
      {"ORA-2000: short", "ORA-2000: short"},
  };
  for (const auto& [raw, text] : cases) EXPECT_EQ(MensagemErro(raw), text) << raw;
}

TEST_F(ReferenceDatabase, MensagemErroThroughSql) {
  db::Params p{{"1", Value::Text("ORA-20001: Falta o cliente\nORA-06512: at line 2")}};
  EXPECT_EQ(Rows(*s, "select torva.pkg_erro.mensagem_erro(:1) mensagem from dual", p),
            (std::vector<std::string>{"MENSAGEM", "Falta o cliente"}));
  p[0].value = Value::Null();
  EXPECT_EQ(Rows(*s, "select torva.pkg_erro.mensagem_erro(:1) mensagem from dual", p),
            (std::vector<std::string>{"MENSAGEM", ""}));
}

TEST_F(ReferenceDatabase, AccountingInconsistenciesAreRecordedAndCleared) {
  s->Execute(
      "INSERT INTO TORVA_FIS.INCONSISTENCIA_SESSAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
      "VALUES (1, NULL, '77', 'NF', '1234', 'Conta contábil não cadastrada')");
  // The blocks as the error window sends them: lines joined without separators.
  s->Execute("BEGIN  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  EXPECT_EQ(Rows(*s, "select i.codigo_empresa, i.chave, i.especie, i.documento, substr(i.descricao_erro, 1, 250) "
                     "descricao, i.usuario, case when i.data is null then 0 else 1 end tem_data "
                     "from torva_fis.inconsistencia_contabilizacao i order by i.data, i.especie"),
            (std::vector<std::string>{"CODIGO_EMPRESA\tCHAVE\tESPECIE\tDOCUMENTO\tDESCRICAO\tUSUARIO\tTEM_DATA",
                                      "1\t77\tNF\t1234\tConta contábil não cadastrada\tTORVA\t1"}));
  s->Execute("BEGIN  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
             "DELETE TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
  EXPECT_EQ(One(*s, "SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_SESSAO"), "0");
  EXPECT_EQ(One(*s, "SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), "0");
  // Recording with nothing pending adds nothing.
  s->Execute("BEGIN  TORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  EXPECT_EQ(One(*s, "SELECT COUNT(*) FROM TORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), "0");
}

TEST_F(ReferenceDatabase, OrderPackagesHaveTheirSignatures) {
  const std::pair<const char*, std::size_t> routines[] = {
      {"TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", 1},
      {"TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE", 1},
      {"TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE", 1},
      {"TORVA_VEN.PKG_PEDIDO.CANCELAR", 3},
      {"TORVA_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA", 2},
      {"TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR", 3},
      {"TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA", 2},
  };
  for (const auto& [name, count] : routines) {
    const auto sig = s->DescribeRoutine(name);
    ASSERT_TRUE(sig) << name;
    EXPECT_EQ(sig->params.size(), count) << name;
  }
  EXPECT_EQ(s->DescribeRoutine("TORVA_VEN.PKG_PEDIDO.CANCELAR")->params[1].type, "DATE");
  EXPECT_EQ(Rows(*s, "SELECT TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(10) V, "
                     "TORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(1, 2, 7.5) F, "
                     "TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(1, 2) P FROM DUAL"),
            (std::vector<std::string>{"V\tF\tP", "Pedido não encontrado.\t7.5\t1"}));
  EXPECT_EQ(Rows(*s, "SELECT PPL.* FROM TABLE(TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO("
                     "1, 2, 1, 4, 5, SYSDATE, 7, 8, 9, 10, 11, 0, 13, 14, 0)) PPL"),
            (std::vector<std::string>{
                "PRECO_TABELA\tPRECO_MINIMO\tPRECO_MINIMO_TABELA\tPRECO_LIBERADO\tPRECO_PROMOCAO\tPRECO_ACORDO\t"
                "PESO_MINIMO_NEGOCIADO\tVENDA_LIBERADA\tPRECO_FIFO\tPRECO_BASE\tTABELA_PRECO_BASE\t"
                "SEQUENCIAL_PRODUTO_BASE\tNUMERO_TABELA_BASE\tPRECO_MAXIMO"}));
}

// The price list of a product: the table's minimum, or the release granted to the client,
// agent and table on the day, which the item may then be sold at.
TEST_F(ReferenceDatabase, APriceListsMinimumIsTheGrantedRelease) {
  for (const char* sql : {
           "INSERT INTO TORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, CODIGO_EMPRESA) VALUES (1, 10, 1)",
           "INSERT INTO TORVA_VEN.ITEM_PRECO (SEQUENCIAL_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO)"
           " VALUES (1, 1, 3, 25.5)",
       })
    s->Execute(sql);
  const std::string ppl = "SELECT PPL.PRECO_MINIMO || '|' || PPL.PRECO_LIBERADO || '|' || PPL.PRECO_TABELA FROM "
                          "TABLE(TORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(1, 3, 1, 4, 0, SYSDATE, 1, 1, 7, 1, 0, 0, "
                          "10, 0, 0)) PPL";
  EXPECT_EQ(One(*s, ppl), "25.5|0|25.5");
  // Released to another client, or not for sale: the table's minimum still.
  s->Execute("INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
             "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, DATA_VENCIMENTO, "
             "VENDA_LIBERADA) VALUES (1, 1, 5, 7, 1, 3, 22, TRUNC(SYSDATE), 1)");
  s->Execute("INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
             "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, DATA_VENCIMENTO, "
             "VENDA_LIBERADA) VALUES (2, 1, 4, 7, 1, 3, 21, TRUNC(SYSDATE), 0)");
  EXPECT_EQ(One(*s, ppl), "25.5|0|25.5");
  s->Execute("INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
             "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, DATA_VENCIMENTO, "
             "VENDA_LIBERADA) VALUES (3, 1, 4, 7, 1, 3, 23.9, TRUNC(SYSDATE), 1)");
  EXPECT_EQ(One(*s, ppl), "23.9|23.9|25.5");
}

TEST_F(ReferenceDatabase, OrderListPackages) {
  for (const char* sql : {
           "INSERT INTO TORVA_VEN.PARAMETROS (CODIGO_EMPRESA, TIPO_NOME_CLIENTE) VALUES (1, 'R')",
           "INSERT INTO TORVA_VEN.PARAMETROS (CODIGO_EMPRESA, TIPO_NOME_CLIENTE) VALUES (2, 'F')",
           "INSERT INTO TORVA_VEN.PARAMETROS (CODIGO_EMPRESA, TIPO_NOME_CLIENTE) VALUES (3, NULL)",
           "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA) VALUES (1, 'Bom Preco Ltda', 'Bom Preco')",
           "INSERT INTO TORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (2, 'Acougue Central Ltda')",
           "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (11, 1)",
           "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (12, 1)",
           "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (13, 1)",
           "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (14, 1)",
           "INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (21, 2)",
           // Awaiting: 11 (Null) and 12 (0, twice); released: 13 and 21; 14 has no release.
           "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, SEQUENCIAL_ITEM_PEDIDO, VENDA_LIBERADA) VALUES (1, 11, NULL)",
           "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, SEQUENCIAL_ITEM_PEDIDO, VENDA_LIBERADA) VALUES (2, 12, 0)",
           "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, SEQUENCIAL_ITEM_PEDIDO, VENDA_LIBERADA) VALUES (3, 12, 0)",
           "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, SEQUENCIAL_ITEM_PEDIDO, VENDA_LIBERADA) VALUES (4, 13, 1)",
           "INSERT INTO TORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, SEQUENCIAL_ITEM_PEDIDO, VENDA_LIBERADA) VALUES (5, 21, 1)",
       })
    s->Execute(sql);
  // Legal name for 'R'; else the trade name, the legal one without it; Null for no client.
  EXPECT_EQ(Rows(*s, "SELECT TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(C.CODIGO_CLIENTE, E.CODIGO_EMPRESA) NOME "
                     "FROM TORVA_FIN.CLIENTE C, TORVA_VEN.PARAMETROS E ORDER BY C.CODIGO_CLIENTE, E.CODIGO_EMPRESA"),
            (std::vector<std::string>{"NOME", "Bom Preco Ltda", "Bom Preco", "Bom Preco", "Acougue Central Ltda",
                                      "Acougue Central Ltda", "Acougue Central Ltda"}));
  EXPECT_EQ(One(*s, "SELECT NVL(TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(9, 1), '-') FROM DUAL"), "-");
  EXPECT_EQ(One(*s, "SELECT TORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(1, 9) FROM DUAL"), "Bom Preco");

  EXPECT_EQ(s->DescribeRoutine("TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO")->params.size(),
            11u);
  EXPECT_EQ(Rows(*s, "SELECT P.N, TORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(P.N, 1, 1, 1, 1, SYSDATE, "
                     "1, 1, 1, NULL, NULL) Q FROM (SELECT 1 N FROM DUAL UNION SELECT 2 FROM DUAL UNION "
                     "SELECT 3 FROM DUAL) P ORDER BY P.N"),
            (std::vector<std::string>{"N\tQ", "1\t2", "2\t0", "3\t0"}));
}

TEST(DemoData, AccountsCompaniesAndRights) {
  const TempDb path("demo.db");
  auto owner = CreateDatabase(path, true);
  CreateRole(*owner, "TORVA_USER", "papel", kTestIterations);
  EXPECT_EQ(EngineRows(*owner, "SELECT USERNAME, USER_ID FROM ORV_ACCOUNT ORDER BY USER_ID"),
            (std::vector<std::string>{"TORVA\t1", "VENDAS1\t2", "VENDAS2\t3", "GERENTE1\t4"}));
  EXPECT_EQ(One(*owner, "SELECT COUNT(*) FROM TORVA_FIS.EMPRESA"), "2");
  EXPECT_EQ(One(*owner, "SELECT CALCULO_FATURAMENTO FROM TORVA.CONFIG_TORVA"), "METODO_C");
  // The documented demo password of demo/demo.sql logs on.
  auto v2 = db::Session::Open(path, "VENDAS2", "vendas2-demo");
  v2->Execute("SET ROLE TORVA_USER IDENTIFIED BY papel");
  EXPECT_EQ(Rows(*v2, "SELECT NVL(torva.pkg_torva.get_NO_DELETE,0) NO_DELETE FROM DUAL"),
            (std::vector<std::string>{"NO_DELETE", "1"}));
  EXPECT_EQ(Rows(*v2, "SELECT CODIGO_EMPRESA FROM TORVA_FIS.V_EMPRESA_USUARIO ORDER BY 1"),
            (std::vector<std::string>{"CODIGO_EMPRESA", "1"}));
  // Today's orders of company 1, in six states, for VENDAS1 who sees every region.
  EXPECT_EQ(Rows(*owner, "SELECT P.SITUACAO, NVL(P.FECHADO, 0) F, COUNT(I.SEQUENCIAL_ITEM_PEDIDO) N "
                         "FROM TORVA_VEN.PEDIDO P, TORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                         "AND P.CODIGO_EMPRESA = 1 AND P.DATA_EMISSAO = TRUNC(SYSDATE) "
                         "GROUP BY P.SEQUENCIAL_PEDIDO, P.SITUACAO, P.FECHADO ORDER BY P.SEQUENCIAL_PEDIDO"),
            (std::vector<std::string>{"SITUACAO\tF\tN", "E\t1\t2", "A\t0\t1", "A\t1\t1", "A\t1\t2", "F\t1\t1",
                                      "C\t1\t1"}));
  EXPECT_EQ(One(*owner, "SELECT VISUALIZAR_PEDIDOS FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = 'VENDAS1'"), "1");
}

// Each sequence draws past every number its columns hold: the demo's orders, numbered by hand
// up to 2002, are followed by 3001. The build's check names the sequence and the column a
// number of which it would draw again, a sequence it does not know and one a company's
// parameters name that is not there.
TEST(Sequences, EachDrawsPastEveryNumberItsColumnsHold) {
  auto s = test::NovoBanco(true);
  EXPECT_NO_THROW(CheckSequences(*s));
  const std::string pedido = "INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES ";
  const std::string sem_pedido = "DELETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO >= 2999";
  const std::string parametros = "UPDATE TORVA_VEN.PARAMETROS SET SQ_PEDIDO = ";
  const std::string de_volta = parametros + "'TORVA_VEN.SQ_PEDIDO' WHERE CODIGO_EMPRESA = 2";
  struct Caso {
    const char* nome;
    std::vector<std::string> muda, desfaz;
    const char* erro;  // what the check says; "" for no error
  };
  const Caso casos[] = {
      {"an order key the sequence draws next", {pedido + "(3001, 5, 1)"}, {sem_pedido},
       "the sequence TORVA_VEN.SQ_PEDIDO would draw 3001, but TORVA_VEN.PEDIDO.SEQUENCIAL_PEDIDO already holds numbers "
       "up to 3001"},
      {"an order number the sequence draws next", {pedido + "(2999, 3001, 1)"}, {sem_pedido},
       "the sequence TORVA_VEN.SQ_PEDIDO would draw 3001, but TORVA_VEN.PEDIDO.NUMERO_PEDIDO already holds numbers up "
       "to 3001"},
      {"the numbers just below", {pedido + "(3000, 3000, 1)"}, {sem_pedido}, ""},
      {"a load list", {"INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (10)"},
       {"DELETE FROM TORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 10"},
       "the sequence TORVA_VEN.SQ_ROMANEIO would draw 10, but TORVA_VEN.ROMANEIO.SEQUENCIAL_ROMANEIO"},
      {"a company's own order sequence",
       {"CREATE SEQUENCE TORVA_VEN.SQ_PEDIDO_SUL START WITH 100",
        parametros + "' torva_ven.sq_pedido_sul ' WHERE CODIGO_EMPRESA = 2"},
       {de_volta, "DROP SEQUENCE TORVA_VEN.SQ_PEDIDO_SUL"},
       "the sequence TORVA_VEN.SQ_PEDIDO_SUL would draw 100, but TORVA_VEN.PEDIDO.NUMERO_PEDIDO already holds numbers "
       "up to 2002"},
      {"a company's sequence that is not there", {parametros + "'TORVA_VEN.SQ_NAO_HA' WHERE CODIGO_EMPRESA = 2"},
       {de_volta}, "TORVA_VEN.PARAMETROS.SQ_PEDIDO names the sequence TORVA_VEN.SQ_NAO_HA, which is not there"},
      {"a sequence of no known table", {"CREATE SEQUENCE TORVA.SQ_NOVA"}, {"DROP SEQUENCE TORVA.SQ_NOVA"},
       "the sequence TORVA.SQ_NOVA numbers no table the check knows"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const std::string& sql : c.muda) s->Execute(sql);
    try {
      CheckSequences(*s);
      EXPECT_STREQ(c.erro, "");
    } catch (const db::DbError& e) {
      EXPECT_NE(std::string(c.erro), "");
      EXPECT_NE(e.text().find(c.erro), std::string::npos) << e.text();
    }
    for (const std::string& sql : c.desfaz) s->Execute(sql);
  }
  EXPECT_NO_THROW(CheckSequences(*s));
  // Nothing was drawn: a new order gets the first number past the demo's.
  EXPECT_EQ(One(*s, "SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL"), "3001");
}

}  // namespace
}  // namespace orv::erp
