// PL/SQL blocks where a case file cannot reach: the session's transaction around a block,
// calls of registered routines with OUT parameters, and malformed or runaway input.

#include <gtest/gtest.h>

#include <string>

#include "platform/db/errors.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/routines.h"
#include "platform/db/session.h"
#include "tests/platform/db/db_test_support.h"

namespace orv::db {
namespace {

int ErrorCode(Session& s, const std::string& sql, Params binds = {}) {
  try {
    s.Execute(sql, binds);
  } catch (const DbError& e) {
    return e.code();
  }
  return 0;
}

std::string Ids(Session& s) {
  std::string out;
  for (const std::string& row : RowsOf(s, "SELECT ID FROM TORVA.T ORDER BY ID")) out += row + " ";
  return out;
}

class PlsqlTransaction : public ::testing::Test {
 protected:
  void SetUp() override {
    s = NewTestSession();
    s->Execute("CREATE TABLE TORVA.T (ID NUMBER PRIMARY KEY)");
  }
  std::unique_ptr<Session> s;
};

TEST_F(PlsqlTransaction, BlockWithoutCommitStaysInTheSessionsTransaction) {
  s->StartTransaction();
  s->Execute("INSERT INTO TORVA.T (ID) VALUES (1)");
  s->Execute("BEGIN INSERT INTO TORVA.T (ID) VALUES (2); END;");
  EXPECT_TRUE(s->InTransaction());
  s->Rollback();
  EXPECT_EQ(Ids(*s), "");
}

TEST_F(PlsqlTransaction, FailedBlockUndoesOnlyItsOwnChanges) {
  s->StartTransaction();
  s->Execute("INSERT INTO TORVA.T (ID) VALUES (1)");
  EXPECT_EQ(ErrorCode(*s, "BEGIN INSERT INTO TORVA.T (ID) VALUES (2); INSERT INTO TORVA.T (ID) VALUES (1); END;"),
            ora::kUniqueConstraint);
  EXPECT_TRUE(s->InTransaction());
  EXPECT_EQ(Ids(*s), "1 ");
  s->Commit();
  EXPECT_EQ(Ids(*s), "1 ");
}

TEST_F(PlsqlTransaction, CommitInsideTheBlockEndsTheSessionsTransaction) {
  s->StartTransaction();
  s->Execute("INSERT INTO TORVA.T (ID) VALUES (1)");
  s->Execute("BEGIN INSERT INTO TORVA.T (ID) VALUES (2); COMMIT; INSERT INTO TORVA.T (ID) VALUES (3); END;");
  // What came after the COMMIT is in a new transaction, as Oracle leaves it.
  EXPECT_TRUE(s->InTransaction());
  s->Rollback();
  EXPECT_EQ(Ids(*s), "1 2 ");
}

TEST_F(PlsqlTransaction, RollbackInsideTheBlockUndoesTheSessionsWork) {
  s->StartTransaction();
  s->Execute("INSERT INTO TORVA.T (ID) VALUES (1)");
  s->Execute("BEGIN ROLLBACK; INSERT INTO TORVA.T (ID) VALUES (2); END;");
  s->Commit();
  EXPECT_EQ(Ids(*s), "2 ");
}

TEST_F(PlsqlTransaction, AutocommitModeCommitsTheBlock) {
  s->Execute("BEGIN INSERT INTO TORVA.T (ID) VALUES (1); END;");
  EXPECT_FALSE(s->InTransaction());
  s->Rollback();
  EXPECT_EQ(Ids(*s), "1 ");
}

TEST_F(PlsqlTransaction, OnlyTheBlockIsTraced) {
  s->SetTracing(true);
  const std::string block = "BEGIN  INSERT INTO TORVA.T (ID) VALUES (1);END;";
  s->Execute(block);
  EXPECT_EQ(s->Trace(), std::vector<std::string>{block});
}

TEST_F(PlsqlTransaction, AKeptBlockIsTracedEachTimeOnceAndOnlyWhileTracing) {
  const std::string block = "BEGIN INSERT INTO TORVA.T (ID) VALUES (:ID); COMMIT; END;";
  Params one{{"ID", Value::Integer(1)}};
  s->Execute(block, one);  // parsed and kept, tracing off
  s->SetTracing(true);
  Params two{{"ID", Value::Integer(2)}};
  s->Execute(block, two);  // the COMMIT inside opens a new savepoint, not a second entry
  const std::string bad = "BEGIN INSERT INTO; END;";
  EXPECT_NE(ErrorCode(*s, bad), 0);
  EXPECT_EQ(s->Trace(), (std::vector<std::string>{block, bad}));
  s->SetTracing(false);
  s->ClearTrace();
  Params three{{"ID", Value::Integer(3)}};
  s->Execute(block, three);
  EXPECT_TRUE(s->Trace().empty());
  EXPECT_EQ(Ids(*s), "1 2 3 ");
}

TEST_F(PlsqlTransaction, AKeptBlockIsParsedAgainAfterDdl) {
  // X is the block's variable while the table has no column X, and the column once it has.
  const std::string block = "DECLARE X NUMBER := 1; BEGIN SELECT COUNT(*) INTO :N FROM TORVA.T WHERE X = 1; END;";
  for (int id : {1, 2, 3}) s->Execute("INSERT INTO TORVA.T (ID) VALUES (" + std::to_string(id) + ")");
  Params n;
  s->Execute(block, n);
  EXPECT_EQ(CellText(n.Find("N")->value), "3");
  s->Execute("DROP TABLE TORVA.T");
  s->Execute("CREATE TABLE TORVA.T (ID NUMBER PRIMARY KEY, X NUMBER)");
  for (int id : {1, 2, 3}) s->Execute("INSERT INTO TORVA.T (ID, X) VALUES (" + std::to_string(id) + ", " + (id == 1 ? "1" : "2") + ")");
  s->Execute(block, n);
  EXPECT_EQ(CellText(n.Find("N")->value), "1");
}

// A package with the parameter shapes the system's blocks use.
class PlsqlRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    if (OnServer()) GTEST_SKIP() << "routine bodies of C++ on the embedded engine's connection";
    s = NewTestSession();
    s->Execute("CREATE TABLE TORVA.LOG (TEXTO VARCHAR2(100))");
    std::vector<Routine> routines;

    Routine hist;  // (P_CODIGO_CLIENTE in, P_ATUALIZOU in out, P_EMPRESA_LOCAL in, P_MSG out)
    hist.signature.name = "TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE";
    hist.signature.params = {{"P_CODIGO_CLIENTE", ParamDir::In, "NUMBER", false, {}},
                             {"P_ATUALIZOU", ParamDir::InOut, "NUMBER", false, {}},
                             {"P_EMPRESA_LOCAL", ParamDir::In, "NUMBER", true, Value::Integer(1)},
                             {"P_MSG", ParamDir::Out, "VARCHAR2", false, {}}};
    hist.body = [](RoutineCall& c) {
      c.args[1] = Value::Integer(c.args[1].as_integer() + 1);
      c.args[3] = Value::Text("cliente " + c.args[0].as_text() + " empresa " + c.args[2].as_text());
    };
    routines.push_back(hist);

    Routine run;  // (N in, FLAG in BOOLEAN)
    run.signature.name = "SYS.DBMS_IJOB.RUN";
    run.signature.params = {{"JOB", ParamDir::In, "NUMBER", false, {}},
                            {"FORCE", ParamDir::In, "BOOLEAN", true, Value::Integer(0)}};
    run.body = [](RoutineCall& c) {
      Params p{{"T", Value::Text("job " + c.args[0].as_text() + " force " + c.args[1].as_text())}};
      c.session.Execute("INSERT INTO TORVA.LOG (TEXTO) VALUES (:T)", p, Origin::Nested);
    };
    routines.push_back(run);

    Routine nls;
    nls.signature.name = "TORVA.SET_NLS_PARAMETERS";
    nls.body = [](RoutineCall& c) {
      Params none;
      c.session.Execute("INSERT INTO TORVA.LOG (TEXTO) VALUES ('nls')", none, Origin::Nested);
    };
    routines.push_back(nls);

    Routine validar;  // function (P_ID) -> the refusal text or Null
    validar.signature.name = "TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO";
    validar.signature.is_function = true;
    validar.signature.return_type = "VARCHAR2";
    validar.signature.params = {{"P_ID", ParamDir::In, "NUMBER", false, {}}};
    validar.body = [](RoutineCall& c) {
      if (c.args[0].as_integer() > 100) c.result = Value::Text("pedido " + c.args[0].as_text() + " recusado");
    };
    routines.push_back(validar);

    Routine recusa;
    recusa.signature.name = "TORVA_VEN.PKG_PEDIDO.CANCELAR";
    recusa.signature.params = {{"P_ID", ParamDir::In, "NUMBER", false, {}}};
    recusa.body = [](RoutineCall&) { throw DbError(20010, "Pedido já faturado"); };
    routines.push_back(recusa);

    Routine nested;  // runs a committing block of its own
    nested.signature.name = "TORVA.PKG_TESTE.GRAVA";
    nested.body = [](RoutineCall& c) {
      c.session.Execute("BEGIN INSERT INTO TORVA.LOG (TEXTO) VALUES ('nested'); COMMIT; END;");
    };
    routines.push_back(nested);

    RegisterRoutines(db::SqliteConnection(*s), std::move(routines), {});
  }

  std::vector<std::string> Log() { return RowsOf(*s, "SELECT TEXTO FROM TORVA.LOG"); }
  std::unique_ptr<Session> s;
};

TEST_F(PlsqlRoutines, OutParametersReachVariablesAndBinds) {
  Params p;
  p.Set("CLIENTE", Value::Integer(42));
  p.Set("ATUALIZOU", Value::Integer(0), ParamDir::InOut);
  p.Set("MSG", Value::Null(), ParamDir::Out);
  s->Execute("BEGIN TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(:CLIENTE, :ATUALIZOU, 7, :MSG); END;", p);
  EXPECT_EQ(p.Find("ATUALIZOU")->value, Value::Integer(1));
  EXPECT_EQ(p.Find("MSG")->value.as_text(), "cliente 42 empresa 7");
  EXPECT_EQ(p.Find("MSG")->dir, ParamDir::Out);

  // Named arguments in any order; the left-out parameter takes its default.
  s->Execute(
      "DECLARE a NUMBER := 5; m VARCHAR2(100); BEGIN "
      "TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(p_msg => m, P_ATUALIZOU => a, P_CODIGO_CLIENTE => 3); "
      ":MSG := m || ' ' || a; END;",
      p);
  EXPECT_EQ(p.Find("MSG")->value.as_text(), "cliente 3 empresa 1 6");
}

TEST_F(PlsqlRoutines, CallsWithoutParenthesesAndBooleanLiterals) {
  s->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
  s->Execute("BEGIN  torva.set_nls_parameters();END;");
  s->Execute(
      "DECLARE n NUMBER; BEGIN SELECT 12 INTO n FROM DUAL; SYS.DBMS_IJOB.RUN(n, TRUE); "
      "SYS.DBMS_IJOB.RUN(n, FALSE); SYS.DBMS_IJOB.RUN(JOB => 1); "
      "EXCEPTION WHEN OTHERS THEN NULL; END;");
  EXPECT_EQ(Log(), (std::vector<std::string>{"nls", "nls", "job 12 force 1", "job 12 force 0", "job 1 force 0"}));
}

TEST_F(PlsqlRoutines, FunctionsInExpressions) {
  Params p;
  p.Set("ID", Value::Integer(101));
  p.Set("R", Value::Null(), ParamDir::Out);
  const std::string close =
      "DECLARE v VARCHAR2(250); BEGIN v := TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:id); "
      "IF v IS NOT NULL THEN RAISE_APPLICATION_ERROR(-20001, v); END IF; :R := 'fechado'; END;";
  try {
    s->Execute(close, p);
    ADD_FAILURE() << "no error";
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(), "ORA-20001: pedido 101 recusado");
  }
  p.Set("ID", Value::Integer(5));
  s->Execute(close, p);
  EXPECT_EQ(p.Find("R")->value.as_text(), "fechado");

  // Inside a larger expression the call goes through SQL.
  s->Execute("BEGIN :R := NVL(TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(200), 'ok') || '!'; END;", p);
  EXPECT_EQ(p.Find("R")->value.as_text(), "pedido 200 recusado!");
}

TEST_F(PlsqlRoutines, RoutineErrorsReachHandlersAndCaller) {
  Params p;
  p.Set("R", Value::Null(), ParamDir::Out);
  s->Execute(
      "BEGIN torva_ven.pkg_pedido.cancelar(1); EXCEPTION WHEN OTHERS THEN :R := SQLCODE || ' ' || SQLERRM; END;", p);
  EXPECT_EQ(p.Find("R")->value.as_text(), "-20010 ORA-20010: Pedido já faturado");
  EXPECT_EQ(ErrorCode(*s, " BEGIN /*PRG# 0263*/    torva_ven.pkg_pedido.cancelar(1);    COMMIT;   END;       "),
            20010);
}

TEST_F(PlsqlRoutines, CallsThatDoNotCompile) {
  for (const char* block : {
           "BEGIN TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(1); END;",            // too few
           "BEGIN TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(1, 2, 3, 4, 5); END;",  // too many
           "DECLARE m VARCHAR2(9); BEGIN TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(1, 2, 3, m); END;",  // IN OUT literal
           "BEGIN TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(1, p_nao => 2); END;",  // unknown name
           "BEGIN TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(1); END;",                   // a function
           "BEGIN TORVA.PKG_NAO_EXISTE.NADA(1); END;",
       })
    EXPECT_EQ(ErrorCode(*s, block), ora::kPlsqlError) << block;
}

TEST_F(PlsqlRoutines, RoutineRunningACommittingBlock) {
  s->Execute("BEGIN INSERT INTO TORVA.LOG (TEXTO) VALUES ('before'); TORVA.PKG_TESTE.GRAVA; "
             "INSERT INTO TORVA.LOG (TEXTO) VALUES ('after'); END;");
  EXPECT_FALSE(s->InTransaction());
  EXPECT_EQ(Log(), (std::vector<std::string>{"before", "nested", "after"}));
}

TEST(PlsqlLimits, DeepOrHugeInputFailsCleanly) {
  auto s = NewTestSession();
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "BEGIN ";
  EXPECT_EQ(ErrorCode(*s, deep + "NULL; END;"), ora::kPlsqlError);
  // Deep expressions leave the C++ evaluator for the database; either way they end.
  std::string parens = "DECLARE x NUMBER; BEGIN x := ";
  for (int i = 0; i < 5000; ++i) parens += "(";
  parens += "1";
  for (int i = 0; i < 5000; ++i) parens += ")";
  ErrorCode(*s, parens + "; END;");
  // A loop that keeps growing a text is cancelled like any runaway loop.
  EXPECT_EQ(ErrorCode(*s, "DECLARE t CLOB; BEGIN LOOP t := t || 'abcdefgh'; END LOOP; END;"), 6501);
}

}  // namespace
}  // namespace orv::db
