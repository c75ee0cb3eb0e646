// The host's console end to end: the built erp-host program creates a database and runs
// statements on it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct HostRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Test processes may run at once: each keeps its files apart.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "erp_host_" + std::to_string(getpid()) + "_" + name;
}

HostRun Host(const std::vector<std::string>& args) {
  const std::string base = TempPath("run");
  std::string cmd = Quote(ORV_ERP_HOST);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " >" + Quote(base + ".out") + " 2>" + Quote(base + ".err");
  const int rc = std::system(cmd.c_str());
  HostRun r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = Slurp(base + ".out");
  r.err = Slurp(base + ".err");
  return r;
}

class HostConsole : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = TempPath("demo.db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db_ + suffix).c_str());
    const HostRun init = Host({"init", db_, "--demo"});
    ASSERT_EQ(init.status, 0) << init.err;
    EXPECT_EQ(init.out, "");
  }
  static void TearDownTestSuite() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db_ + suffix).c_str());
    for (const char* f : {"run.out", "run.err"}) std::remove(TempPath(f).c_str());
  }
  static std::string db_;
};

std::string HostConsole::db_;

TEST_F(HostConsole, QueriesPrintHeaderAndTabSeparatedRows) {
  const HostRun r = Host({"sql", db_, "INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (5, 2.5, NULL)",
                      "SELECT CHAVE, NUMERO, CARACTER, TORVA.PKG_TORVA.GET_EMPRESA \"Empresa\" FROM TORVA.CLAUSULA_IN",
                      "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TORVA_FIS.EMPRESA ORDER BY 1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "CHAVE\tNUMERO\tCARACTER\tEmpresa\n"
            "5\t2.5\t\t1\n"
            "CODIGO_EMPRESA\tRAZAO_SOCIAL\n"
            "1\tFrigorifico Modelo Ltda\n"
            "2\tFrigorifico Modelo Filial Sul Ltda\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(HostConsole, RunsAsTheGivenUser) {
  EXPECT_EQ(Host({"sql", db_, "SELECT USER, UID FROM DUAL"}).out, "USER\tUID\nTORVA\t1\n");
  EXPECT_EQ(Host({"sql", db_, "--user", "vendas2", "SELECT USER, UID FROM DUAL"}).out, "USER\tUID\nVENDAS2\t3\n");
  const HostRun nobody = Host({"sql", db_, "--user", "NINGUEM", "SELECT USER FROM DUAL"});
  EXPECT_EQ(nobody.status, 1);
  EXPECT_EQ(nobody.out, "");
  EXPECT_EQ(nobody.err, "ORA-01918: user 'NINGUEM' does not exist\n");
}

TEST_F(HostConsole, StopsAtTheFirstError) {
  const HostRun r = Host({"sql", db_, "SELECT 1 UM FROM DUAL", "SELECT * FROM TORVA.NAO_EXISTE", "SELECT 2 FROM DUAL"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "UM\n1\n");
  EXPECT_EQ(r.err, "ORA-00942: table or view does not exist\n");
  EXPECT_EQ(Host({"sql", TempPath("no_such.db"), "SELECT 1 FROM DUAL"}).status, 1);
  EXPECT_EQ(Host({"init", db_}).status, 1);  // already there
  EXPECT_EQ(Host({"frobnicate"}).status, 2);
}

TEST_F(HostConsole, DatesPrintInIsoForm) {
  const HostRun r = Host({"sql", db_, "INSERT INTO TORVA.CLAUSULA_IN (CHAVE, DATA) VALUES (8, SYSDATE)",
                      "SELECT DATA FROM TORVA.CLAUSULA_IN WHERE CHAVE = 8"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Key lists are per session: each run of the console is a session of its own.
  ASSERT_EQ(r.out.substr(0, 5), "DATA\n");
  const std::string row = r.out.substr(5);
  ASSERT_EQ(row.size(), 20u) << row;
  EXPECT_EQ(row[4], '-');
  EXPECT_EQ(row[10], ' ');
  EXPECT_EQ(row[13], ':');
}

}  // namespace
