#include "platform/db/routines.h"
#include "platform/db/sqlite_backend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

#include "platform/db/errors.h"
#include "tests/platform/db/db_test_support.h"

namespace orv::db {
namespace {

RoutineParam In(const char* name, const char* type) { return {name, ParamDir::In, type, false, {}}; }
RoutineParam InDefault(const char* name, const char* type, Value v) {
  return {name, ParamDir::In, type, true, std::move(v)};
}

// A small package: a function with a default, a procedure with OUT and IN OUT parameters, a
// function running its own SQL and another routine, a failing one, and two table functions.
std::vector<Routine> TestRoutines() {
  std::vector<Routine> out;
  out.push_back({{"torva.pkg_teste.soma", true, "NUMBER",
                  {In("A", "NUMBER"), InDefault("B", "NUMBER", Value::Integer(10))}},
                 [](RoutineCall& c) { c.result = Value::Float(c.args[0].as_double() + c.args[1].as_double()); }});
  out.push_back({{"TORVA.PKG_TESTE.TROCA", false, "",
                  {In("P_IN", "NUMBER"), {"P_OUT", ParamDir::Out, "VARCHAR2", false, {}},
                   {"P_IO", ParamDir::InOut, "NUMBER", false, {}}}},
                 [](RoutineCall& c) {
                   c.args[1] = Value::Text("saida " + c.args[0].as_text());
                   c.args[2] = Value::Integer(c.args[2].as_integer() * 2);
                   c.args[0] = Value::Integer(-1);  // an IN parameter's change stays inside
                 }});
  out.push_back({{"TORVA.PKG_TESTE.CONTA", true, "NUMBER", {}},
                 [](RoutineCall& c) {
                   auto n = c.session.QueryValue("SELECT COUNT(*) + TORVA.PKG_TESTE.SOMA(0, 0) FROM TORVA.T",
                                                 {}, Origin::Nested);
                   c.result = *n;
                 }});
  out.push_back({{"TORVA.PKG_TESTE.FALHA", true, "VARCHAR2", {In("P_TEXTO", "VARCHAR2")}},
                 [](RoutineCall& c) { throw DbError(20001, "Falhou: " + c.args[0].as_text()); }});
  out.push_back({{"TORVA.PKG_TESTE.DIA", true, "DATE", {In("P_DATA", "DATE")}},
                 [](RoutineCall& c) { c.result = Value::Date(c.args[0].as_date() + 1); }});
  return out;
}

std::vector<TableFunction> TestTables() {
  std::vector<TableFunction> out;
  TableFunction serie;
  serie.name = "TORVA.PKG_TESTE.SERIE";
  serie.columns = {"N", "TEXTO"};
  serie.column_types = {"NUMBER", "VARCHAR2(20)"};
  serie.arg_count = 2;
  serie.body = [](Session&, const std::vector<Value>& a) {
    if (a[0].as_integer() < 0) throw DbError(20002, "negativo");
    std::vector<std::vector<Value>> rows;
    const std::string prefix = a[1].is_null() ? "n" : a[1].as_text();
    for (std::int64_t i = 1; i <= a[0].as_integer(); ++i)
      rows.push_back({Value::Integer(i), Value::Text(prefix + std::to_string(i))});
    return rows;
  };
  out.push_back(std::move(serie));
  return out;
}

class RoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (OnServer()) GTEST_SKIP() << "routine bodies of C++ on the embedded engine's connection";
    s = NewTestSession();
    s->Execute("CREATE TABLE TORVA.T (N NUMBER(5), NOME VARCHAR2(10))");
    s->Execute("INSERT INTO TORVA.T (N, NOME) VALUES (2, 'dois')");
    s->Execute("INSERT INTO TORVA.T (N, NOME) VALUES (3, 'tres')");
    RegisterRoutines(db::SqliteConnection(*s), TestRoutines(), TestTables());
  }
  std::vector<std::string> Rows(const std::string& sql) { return RowsOf(*s, sql, {}, true); }
  // SQLite text straight on the connection, as another engine copy would send it; throws the
  // error text.
  std::vector<std::string> Raw(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> out;
    int rc = sqlite3_prepare_v2(db::SqliteConnection(*s), sql.c_str(), -1, &st, nullptr);
    while (rc != SQLITE_DONE && (rc == SQLITE_OK || rc == SQLITE_ROW) && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        row += (i ? "\t" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
      out.push_back(row);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db::SqliteConnection(*s)));
    return out;
  }
  std::unique_ptr<Session> s;
};

TEST_F(RoutinesTest, FunctionsFromSqlTakeDefaultsAndRefuseWrongArgumentCounts) {
  EXPECT_EQ(Raw("SELECT \"TORVA.PKG_TESTE.SOMA\"(1), \"torva.pkg_teste.soma\"(1, 2)"),
            (std::vector<std::string>{"11.0\t3.0"}));
  // Through the translator: qualified names in any case, with and without parentheses.
  EXPECT_EQ(Rows("SELECT torva.pkg_teste.Soma(2.5) X, TORVA.PKG_TESTE.CONTA Y FROM DUAL"),
            (std::vector<std::string>{"X\tY", "12.5\t2"}));
  for (const char* sql : {"SELECT TORVA.PKG_TESTE.SOMA() FROM DUAL",
                          "SELECT TORVA.PKG_TESTE.SOMA(1, 2, 3) FROM DUAL"}) {
    try {
      s->QueryValue(sql);
      ADD_FAILURE() << sql;
    } catch (const DbError& e) {
      EXPECT_EQ(e.code(), 6553) << sql;
      EXPECT_NE(e.text().find("'SOMA'"), std::string::npos) << e.what();
    }
  }
}

TEST_F(RoutinesTest, ArgumentsConvertToTheParameterType) {
  // Text into NUMBER and DATE parameters converts as Oracle's implicit conversion does.
  EXPECT_EQ(CellText(*s->QueryValue("SELECT TORVA.PKG_TESTE.SOMA('4', 1) FROM DUAL")), "5");
  std::vector<Value> args{Value::Text("31/01/2024")};
  const Value next = s->CallRoutine("TORVA.PKG_TESTE.DIA", args);
  EXPECT_EQ(next.kind(), Value::Kind::Date);
  EXPECT_EQ(CellText(next), "2024-02-01 00:00:00");
}

TEST_F(RoutinesTest, BodyErrorsKeepTheirOracleText) {
  try {
    s->QueryValue("SELECT TORVA.PKG_TESTE.FALHA('x') FROM DUAL");
    ADD_FAILURE();
  } catch (const DbError& e) {
    EXPECT_EQ(e.code(), 20001);
    EXPECT_EQ(e.text(), "Falhou: x");
  }
  std::vector<Value> args{Value::Text("y")};
  try {
    s->CallRoutine("torva.pkg_teste.falha", args);
    ADD_FAILURE();
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(), "ORA-20001: Falhou: y");
  }
}

TEST_F(RoutinesTest, DescribeRoundTripsTheSignature) {
  std::vector<Routine> more;
  more.push_back({{"TORVA.PKG_OUTRO.P", false, "",
                   {InDefault("P_TEXTO", "VARCHAR2", Value::Text("a\tb\nc")),
                    InDefault("P_DATA", "DATE", Value::Date(45000.5)),
                    InDefault("P_NULO", "NUMBER", Value::Null()),
                    InDefault("P_REAL", "NUMBER", Value::Float(-1.25)),
                    {"P_BLOB", ParamDir::InOut, "BLOB", false, {}}}},
                  nullptr});
  // A second registration on the same connection adds to the first.
  RegisterRoutines(db::SqliteConnection(*s), std::move(more), {});
  const auto sig = s->DescribeRoutine("torva.pkg_outro.p");
  ASSERT_TRUE(sig);
  EXPECT_EQ(sig->name, "TORVA.PKG_OUTRO.P");
  EXPECT_FALSE(sig->is_function);
  ASSERT_EQ(sig->params.size(), 5u);
  EXPECT_EQ(sig->params[0].default_value, Value::Text("a\tb\nc"));
  EXPECT_EQ(sig->params[1].default_value, Value::Date(45000.5));
  EXPECT_TRUE(sig->params[2].has_default);
  EXPECT_TRUE(sig->params[2].default_value.is_null());
  EXPECT_EQ(sig->params[3].default_value, Value::Float(-1.25));
  EXPECT_EQ(sig->params[4].mode, ParamDir::InOut);
  EXPECT_FALSE(sig->params[4].has_default);
  EXPECT_EQ(sig->params[4].type, "BLOB");

  const auto soma = s->DescribeRoutine("TORVA.PKG_TESTE.SOMA");
  ASSERT_TRUE(soma);
  EXPECT_TRUE(soma->is_function);
  EXPECT_EQ(soma->return_type, "NUMBER");
  EXPECT_EQ(soma->params[1].name, "B");

  EXPECT_FALSE(s->DescribeRoutine("TORVA.PKG_TESTE.NADA"));
  // A connection without a database side describes nothing.
  auto bare = NewTestSession();
  EXPECT_FALSE(bare->DescribeRoutine("TORVA.PKG_TESTE.SOMA"));
}

TEST_F(RoutinesTest, CallWritesBackOutParameters) {
  std::vector<Value> args{Value::Integer(7), Value::Text("ignored"), Value::Integer(21)};
  const Value r = s->CallRoutine("TORVA.PKG_TESTE.TROCA", args);
  EXPECT_TRUE(r.is_null());
  EXPECT_EQ(args[0], Value::Integer(7));
  EXPECT_EQ(args[1], Value::Text("saida 7"));
  EXPECT_EQ(args[2], Value::Integer(42));

  std::vector<Value> none;
  try {
    s->CallRoutine("TORVA.PKG_TESTE.NADA", none);
    ADD_FAILURE();
  } catch (const DbError& e) {
    EXPECT_EQ(e.code(), ora::kPlsqlError);
    EXPECT_NE(e.text().find("PLS-00201"), std::string::npos);
  }
}

TEST_F(RoutinesTest, TableFunctionsInFrom) {
  EXPECT_EQ(Raw("SELECT * FROM \"TORVA.PKG_TESTE.SERIE\"(2, 'x')"), (std::vector<std::string>{"1\tx1", "2\tx2"}));
  // TABLE(...) through the translator; a left-out argument is Null.
  EXPECT_EQ(Rows("SELECT S.TEXTO FROM TABLE(TORVA.PKG_TESTE.SERIE(1)) S"),
            (std::vector<std::string>{"TEXTO", "n1"}));
  // Arguments taken from a table earlier in the FROM, or later: the join order adapts.
  const std::vector<std::string> expected{"NOME\tN", "dois\t1", "dois\t2", "tres\t1", "tres\t2", "tres\t3"};
  EXPECT_EQ(Rows("SELECT T.NOME, S.N FROM TORVA.T T, TABLE(TORVA.PKG_TESTE.SERIE(T.N)) S ORDER BY 1, 2"),
            expected);
  EXPECT_EQ(Raw("SELECT T.NOME, S.N FROM \"TORVA.PKG_TESTE.SERIE\"(T.N) S, \"TORVA.T\" T ORDER BY 1, 2"),
            std::vector<std::string>(expected.begin() + 1, expected.end()));
  try {
    Rows("SELECT * FROM TABLE(TORVA.PKG_TESTE.SERIE(-1))");
    ADD_FAILURE();
  } catch (const DbError& e) {
    EXPECT_EQ(e.code(), 20002);
    EXPECT_EQ(e.text(), "negativo");
  }
}

TEST_F(RoutinesTest, BodiesKeepTheirStatementsPreparedBetweenCalls) {
  auto prepared = [&] {
    int n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db::SqliteConnection(*s), nullptr); st; st = sqlite3_next_stmt(db::SqliteConnection(*s), st))
      if (std::string(sqlite3_sql(st)).find("COUNT(*)") != std::string::npos) ++n;
    return n;
  };
  auto conta = [&] { return CellText(*s->QueryValue("SELECT TORVA.PKG_TESTE.CONTA FROM DUAL")); };
  EXPECT_EQ(conta(), "2");
  EXPECT_EQ(prepared(), 1);
  EXPECT_EQ(conta(), "2");
  EXPECT_EQ(prepared(), 1);
  // The table changes under the kept statement: the next call counts the new one.
  s->Execute("DROP TABLE TORVA.T");
  s->Execute("CREATE TABLE TORVA.T (ID NUMBER, N NUMBER(5))");
  s->Execute("INSERT INTO TORVA.T (ID, N) SELECT 1, 1 FROM DUAL");
  EXPECT_EQ(conta(), "1");
}

TEST(RoutinesOnFile, ConnectionClosesWithTheRegistry) {
  // Bodies' own statements must not keep a closing connection alive (the sanitizer build
  // reports the registry as leaked otherwise).
  const std::string path = ::testing::TempDir() + "routines_close_" + std::to_string(getpid()) + ".db";
  const auto remove = [&] {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  };
  remove();
  {
    auto s = Session::OpenOwner(path, true);
    s->Execute("CREATE TABLE TORVA.T (N NUMBER)");
    RegisterRoutines(db::SqliteConnection(*s), TestRoutines(), TestTables());
    EXPECT_EQ(CellText(*s->QueryValue("SELECT TORVA.PKG_TESTE.CONTA FROM DUAL")), "0");
    EXPECT_EQ(RowsOf(*s, "SELECT COUNT(*) FROM TABLE(TORVA.PKG_TESTE.SERIE(3))").at(0), "3");
  }
  remove();
}

}  // namespace
}  // namespace orv::db
