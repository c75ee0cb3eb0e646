// The host's console end to end: the built erp-host program creates a database and runs
// statements on it (a file, or a database on the test server when the tests run there), and
// copies an embedded database to a server.
#include <grp.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/net/secrets.h"
#include "platform/db/session.h"
#include "erp/database/database.h"
#include "platform/db/sqlite_backend.h"
#include "tests/platform/db/db_test_support.h"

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

// The role's password of the suite's database, as a deployment sets it.
constexpr const char* kRole = "PAPELDETESTE0123456789";

// The demo's password of an account: its name in lower case and "-demo".
std::string DemoPassword(std::string user) {
  for (char& c : user) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return user + "-demo";
}

// The console with `env` (NAME=VALUE ...) in its environment and `input` on its standard input.
// On a server a --user logs on with its own password: the demo's, by PGPASSWORD, unless `env`
// gives one.
HostRun Host(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             const std::string& input = "") {
  const std::string base = TempPath("run");
  std::ofstream(base + ".in") << input;
  std::string cmd = "env -u ORV_TORVA_ROLE_PASSWORD -u PGPASSWORD -u PGPASSFILE";
  const auto user = std::find(args.begin(), args.end(), "--user");
  const bool password = std::any_of(env.begin(), env.end(), [](const std::string& e) { return e.rfind("PGPASS", 0) == 0; });
  if (orv::db::OnServer() && user != args.end() && user + 1 != args.end() && !password)
    cmd += " " + Quote("PGPASSWORD=" + DemoPassword(user[1]));
  for (const std::string& e : env) cmd += " " + Quote(e);
  cmd += " " + Quote(ORV_ERP_HOST);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " <" + Quote(base + ".in") + " >" + Quote(base + ".out") + " 2>" + Quote(base + ".err");
  const int rc = std::system(cmd.c_str());
  HostRun r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = Slurp(base + ".out");
  r.err = Slurp(base + ".err");
  return r;
}

// What a shell command line prints on its standard output, and its exit status.
std::string Shell(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    status = -1;
    return out;
  }
  char buf[512];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int rc = pclose(p);
  status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// A new database on the test server with nothing in it, as a deployment creates one for init.
std::string EmptyServerDatabase() {
  return orv::db::FreshServerDatabase("empty", [](const std::string&) {});
}

class HostConsole : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = orv::db::OnServer() ? EmptyServerDatabase() : TempPath("demo.db");
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db_ + suffix).c_str());
    // The cluster's accounts are its databases': the demo's are there from other tests.
    const HostRun init = Host({"init", db_, "--demo", "--shared-accounts"}, {std::string("ORV_TORVA_ROLE_PASSWORD=") + kRole});
    ASSERT_EQ(init.status, 0) << init.err;
    EXPECT_EQ(init.out, "");
  }
  static void TearDownTestSuite() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((db_ + suffix).c_str());
    for (const char* f : {"run.in", "run.out", "run.err"}) std::remove(TempPath(f).c_str());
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
  // The file's host acts as a user it knows; a server's logon knows no such account.
  EXPECT_EQ(nobody.err, orv::db::OnServer() ? "ORA-01017: invalid username/password; logon denied\n"
                                            : "ORA-01918: user 'NINGUEM' does not exist\n");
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

// ---- the role, transactions, kills, refusals, accounts, flags ------------------------------

TEST_F(HostConsole, TheConsoleTakesTheRoleLikeAnyClient) {
  const std::string role = std::string("ORV_TORVA_ROLE_PASSWORD=") + kRole;
  const std::string orders = "SELECT COUNT(*) N FROM TORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1";
  const HostRun without = Host({"sql", db_, "--user", "VENDAS2", orders});
  EXPECT_EQ(without.status, 1);
  EXPECT_EQ(without.err, "ORA-01031: insufficient privileges\n");
  const HostRun with = Host({"sql", db_, "--user", "VENDAS2", orders}, {role});
  EXPECT_EQ(with.status, 0) << with.err;
  EXPECT_EQ(with.out, "N\n12\n");
  EXPECT_EQ(Host({"sql", db_, "--user", "VENDAS2", orders}, {"ORV_TORVA_ROLE_PASSWORD=outra"}).err,
            "ORA-01979: missing or invalid password for role 'TORVA_USER'\n");
  // The role opens the data, not the schema.
  EXPECT_EQ(Host({"sql", db_, "--user", "VENDAS2", "DROP TABLE TORVA_VEN.PEDIDO"}, {role}).err,
            "ORA-01031: insufficient privileges\n");
  EXPECT_EQ(Host({"sql", db_, orders}).out, "N\n12\n") << "the owner needs no role";
}

// With the role, a table the user may not reach tells nothing of its columns: no header, the
// error of a table that is not there.
TEST_F(HostConsole, AHiddenTableShowsNoColumns) {
  const std::string table = orv::db::OnServer() ? "ORV.ROLE" : "ORV_ROLE";
  for (const std::string sql : {"SELECT * FROM " + table, "SELECT NAO_HA FROM " + table}) {
    const HostRun r = Host({"sql", db_, "--user", "VENDAS2", sql}, {std::string("ORV_TORVA_ROLE_PASSWORD=") + kRole});
    EXPECT_EQ(r.status, 1) << sql;
    EXPECT_EQ(r.out, "") << sql;
    EXPECT_EQ(r.err, "ORA-00942: table or view does not exist\n") << sql;
  }
}

TEST_F(HostConsole, AMultiStatementCallIsOneTransaction) {
  ASSERT_EQ(Host({"sql", db_, "CREATE TABLE TORVA.CONSOLE_T (N NUMBER)"}).status, 0);
  const HostRun failed = Host({"sql", db_, "INSERT INTO TORVA.CONSOLE_T (N) VALUES (1)",
                               "INSERT INTO TORVA.CONSOLE_T (N) VALUES (2)", "SELECT * FROM TORVA.NAO_EXISTE"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(Host({"sql", db_, "SELECT COUNT(*) N FROM TORVA.CONSOLE_T"}).out, "N\n0\n");
  // A statement's own COMMIT keeps what came before it.
  Host({"sql", db_, "INSERT INTO TORVA.CONSOLE_T (N) VALUES (3)", "COMMIT", "INSERT INTO TORVA.CONSOLE_T (N) VALUES (4)",
        "SELECT * FROM TORVA.NAO_EXISTE"});
  EXPECT_EQ(Host({"sql", db_, "SELECT N FROM TORVA.CONSOLE_T"}).out, "N\n3\n");
}

// While another session is in the middle of a save, queries and blocks that only read run at
// once (a console that waited would fail with ORA-00054 here: it waits for no lock); a call
// that writes meets the writer's lock, after printing what its queries before it read.
TEST_F(HostConsole, AReadingCallDoesNotWaitForAWriter) {
  orv::erp::InstallDatabaseSide();
  auto escritor = orv::db::Session::OpenOwner(db_);
  escritor->StartTransaction();
  escritor->Execute("UPDATE TORVA_FIS.EMPRESA SET CIDADE = CIDADE");
  const std::vector<std::string> sem_espera{"ORV_DB_LOCK_TIMEOUT_MS=0"};
  const HostRun leitura = Host({"sql", db_, "SELECT COUNT(*) N FROM TORVA_FIS.EMPRESA",
                                "BEGIN TORVA.PKG_TORVA.SET_EMPRESA(2); END;",
                                "SELECT TORVA.PKG_TORVA.GET_EMPRESA E FROM DUAL"},
                               sem_espera);
  EXPECT_EQ(leitura.status, 0) << leitura.err;
  EXPECT_EQ(leitura.out, "N\n2\nE\n2\n");
  const HostRun escrita =
      Host({"sql", db_, "SELECT COUNT(*) N FROM TORVA_FIS.EMPRESA", "UPDATE TORVA_FIS.EMPRESA SET CIDADE = CIDADE"},
           sem_espera);
  EXPECT_EQ(escrita.status, 1);
  EXPECT_EQ(escrita.out, "N\n2\n");
  EXPECT_NE(escrita.err.find("ORA-00054"), std::string::npos) << escrita.err;
  escritor->Rollback();
}

// The database and the -wal and -shm files SQLite makes beside it are the owner's alone, or
// the deployment's group's too, whatever the umask; a group that does not exist makes no
// database.
TEST(HostInit, TheDatabaseAndItsLogFilesAreTheOwnersOrTheDataGroups) {
  orv::erp::InstallDatabaseSide();
  group* meu = ::getgrgid(::getegid());
  ASSERT_NE(meu, nullptr);
  const std::string path = TempPath("modos.db");
  struct Caso {
    std::vector<std::string> env;
    unsigned modo;
  };
  for (const Caso& c : {Caso{{"ORV_DATA_GROUP="}, 0600u}, Caso{{std::string("ORV_DATA_GROUP=") + meu->gr_name}, 0660u}}) {
    SCOPED_TRACE(c.env[0]);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    const HostRun init = Host({"init", path}, c.env);
    ASSERT_EQ(init.status, 0) << init.err;
    auto s = orv::db::Session::OpenOwner(path);
    s->Execute("INSERT INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (1)");
    for (const char* suffix : {"", "-wal", "-shm"}) {
      struct stat st {};
      ASSERT_EQ(::stat((path + suffix).c_str(), &st), 0) << suffix;
      EXPECT_EQ(st.st_mode & 0777, c.modo) << suffix;
      EXPECT_EQ(st.st_gid, ::getegid()) << suffix;
    }
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  const HostRun sem_grupo = Host({"init", path}, {"ORV_DATA_GROUP=orv_grupo_que_nao_existe"});
  EXPECT_EQ(sem_grupo.status, 1);
  EXPECT_NE(sem_grupo.err.find("ORV_DATA_GROUP: no group \"orv_grupo_que_nao_existe\""), std::string::npos)
      << sem_grupo.err;
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The console started with its standard output on a pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child Start(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(ORV_ERP_HOST));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    unsetenv("ORV_TORVA_ROLE_PASSWORD");
    execv(ORV_ERP_HOST, argv.data());
    _exit(127);
  }
  close(fds[1]);
  return {pid, fds[0]};
}

void Kill(const Child& c) {
  kill(c.pid, SIGKILL);
  int status = 0;
  waitpid(c.pid, &status, 0);
  close(c.out);
}

TEST_F(HostConsole, AKilledCallLeavesNothing) {
  ASSERT_EQ(Host({"sql", db_, "CREATE TABLE TORVA.KILL_T (N NUMBER)",
                  "INSERT INTO TORVA.KILL_T (N) SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 3 FROM DUAL "
                  "UNION ALL SELECT 4 FROM DUAL UNION ALL SELECT 5 FROM DUAL UNION ALL SELECT 6 FROM DUAL UNION ALL "
                  "SELECT 7 FROM DUAL UNION ALL SELECT 8 FROM DUAL UNION ALL SELECT 9 FROM DUAL UNION ALL SELECT 10 FROM DUAL"})
                .status,
            0);
  // The call has written, said so, and is busy with a query that would take hours when it dies.
  const Child c = Start({"sql", db_, "INSERT INTO TORVA.KILL_T (N) VALUES (99)", "DELETE FROM TORVA.KILL_T WHERE N < 5",
                         "SELECT 'gravou' ESTADO FROM DUAL",
                         "SELECT COUNT(*) FROM TORVA.KILL_T A, TORVA.KILL_T B, TORVA.KILL_T C, TORVA.KILL_T D, TORVA.KILL_T E, "
                         "TORVA.KILL_T F, TORVA.KILL_T G, TORVA.KILL_T H, TORVA.KILL_T I, TORVA.KILL_T J"});
  ASSERT_GT(c.pid, 0);
  std::string seen;
  char buf[256];
  while (seen.find("gravou\n") == std::string::npos) {
    const ssize_t n = read(c.out, buf, sizeof buf);
    ASSERT_GT(n, 0) << "the console ended early: " << seen;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  // The process that holds the deployment's secrets makes no core file.
  EXPECT_NE(Slurp("/proc/" + std::to_string(c.pid) + "/limits").find("Max core file size        0                    0"),
            std::string::npos)
      << Slurp("/proc/" + std::to_string(c.pid) + "/limits");
  Kill(c);
  EXPECT_EQ(Host({"sql", db_, "SELECT COUNT(*) N, MAX(N) M FROM TORVA.KILL_T"}).out, "N\tM\n10\t10\n");
}

// A file of the database that cannot be made or written says which and why, never that the
// file is not a database of this system: a size limit while it is built (nothing of it left),
// a -wal file that cannot be made beside it.
TEST(HostInit, FileFailuresSayWhatFailedAndWhere) {
  const std::string path = TempPath("limite.db");
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove_all(path + suffix);
  const std::string cmd = "bash -c " + Quote("ulimit -f 200; exec " + std::string(ORV_ERP_HOST) + " init " + path) +
                          " 2>&1";
  int status = 0;
  const std::string out = Shell(cmd, status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("(writing a file; this process may write files of at most 204800 bytes)"), std::string::npos)
      << out;
  EXPECT_NE(out.find(path), std::string::npos) << out;
  EXPECT_EQ(out.find("not a database of this system"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(path));

  ASSERT_EQ(Host({"init", path}).status, 0);
  std::filesystem::create_directory(path + "-wal");  // where the -wal file goes, it cannot be made
  const HostRun r = Host({"sql", path, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ORA-27041: unable to open file " + path + " or its -wal and -shm files beside it ("),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("not a database of this system"), std::string::npos) << r.err;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove_all(path + suffix);
}

// A secret on standard input comes out sealed under the deployment's key, and opens with it;
// without a key there is nothing to seal with.
TEST(HostSecret, SealsTheLineOnStandardInput) {
  const std::string chave = "ORV_SECRET_KEY=00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
  const HostRun r = Host({"secret"}, {chave}, "segredo-edoc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.rfind("orvsec1:", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("segredo"), std::string::npos);
  ::setenv("ORV_SECRET_KEY", chave.substr(chave.find('=') + 1).c_str(), 1);
  EXPECT_EQ(orv::net::OpenSecret(r.out.substr(0, r.out.size() - 1)), "segredo-edoc");
  ::unsetenv("ORV_SECRET_KEY");
  const HostRun sem = Host({"secret"}, {}, "segredo-edoc\n");
  EXPECT_EQ(sem.status, 1);
  EXPECT_EQ(sem.err, "erp-host: ORV_SECRET_KEY is not set: nothing to seal the secret with\n");
}

// The role's password is sent as it is, whatever it holds: blanks, quotes, a double quote.
TEST(HostInit, ARolePasswordOfAnyCharactersIsSentAsItIs) {
  const std::string path = TempPath("papel.db");
  const std::string orders = "SELECT COUNT(*) N FROM TORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1";
  for (const std::string& senha : {std::string("o'brien \"aspas\" e espaços;--")}) {
    SCOPED_TRACE(senha);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    const std::string papel = "ORV_TORVA_ROLE_PASSWORD=" + senha;
    ASSERT_EQ(Host({"init", path}, {papel}).status, 0);
    ASSERT_EQ(Host({"user", path, "VENDAS2"}, {}, "vendas\n").status, 0);
    const HostRun r = Host({"sql", path, "--user", "VENDAS2", orders}, {papel});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "N\n0\n");
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
}

TEST(HostInit, AKilledInitLeavesNoHalfDatabaseAndTheNextOneWorks) {
  if (orv::db::OnServer()) GTEST_SKIP() << "a file's build; a server's is one transaction";
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(TempPath("init"));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string db = (folder / "erp.db").string();
  // Killed as soon as it writes into its database: watched, not timed.
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_MODIFY), 0);
  const Child c = Start({"init", db, "--demo"});
  ASSERT_GT(c.pid, 0);
  bool written = false;
  alignas(inotify_event) char buf[4096];
  while (!written) {
    const ssize_t n = read(watch, buf, sizeof buf);
    ASSERT_GT(n, 0);
    for (ssize_t at = 0; at < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
      if (ev->len > 0 && std::strstr(ev->name, "erp.db.init-") != nullptr) written = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
    }
  }
  Kill(c);
  close(watch);
  EXPECT_FALSE(fs::exists(db)) << "a half database";
  int left = 0;
  for (const auto& e : fs::directory_iterator(folder)) left += e.path().filename().string().rfind("erp.db.init-", 0) == 0;
  EXPECT_GT(left, 0) << "the interrupted build's file";

  const HostRun again = Host({"init", db, "--demo"});
  ASSERT_EQ(again.status, 0) << again.err;
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_EQ(e.path().filename().string().rfind("erp.db.init-", 0), std::string::npos) << e.path();
  EXPECT_EQ(Host({"sql", db, "SELECT COUNT(*) N FROM TORVA_FIS.EMPRESA"}).out, "N\n2\n");
  fs::remove_all(folder);
}

TEST_F(HostConsole, FilesThatAreNotDatabasesOfThisSystemAreRefusedUntouched) {
  if (orv::db::OnServer()) GTEST_SKIP() << "files only";
  namespace fs = std::filesystem;
  for (const std::string content : {"", "pedidos de hoje\n"}) {
    const std::string path = TempPath("not_a.db");
    std::ofstream(path, std::ios::binary) << content;
    const HostRun r = Host({"sql", path, "CREATE TABLE TORVA.X (N NUMBER)"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is not a database of this system"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(path), content);
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_EQ(Host({"init", path}).status, 1) << "never over a file that is there";
    EXPECT_EQ(Slurp(path), content);
    std::remove(path.c_str());
  }
}

// A password line without end (a device on standard input) is refused, not read whole.
TEST_F(HostConsole, AnEndlessPasswordLineIsRefused) {
  const std::string cmd = std::string("env -u ORV_TORVA_ROLE_PASSWORD ") + ORV_ERP_HOST + " user '" + db_ +
                          "' SEMFIM </dev/zero 2>&1";
  int status = 0;
  const std::string out = Shell(cmd, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "erp-host: the password on standard input is longer than 4096 characters\n");
}

// A server's roles are its cluster's and outlive the test's database: the accounts made here
// carry the process's number, so that a second run on the same cluster meets none of them.
std::string RunAccount(const std::string& stem) { return stem + "_" + std::to_string(getpid()); }

TEST_F(HostConsole, AccountsAreAddedByCommandOrCreateUser) {
  orv::erp::InstallDatabaseSide();
  const std::string seven = RunAccount("VENDAS7"), eight = RunAccount("VENDAS8");
  EXPECT_EQ(Host({"user", db_, seven}, {}, "senha sete\n").status, 0);
  EXPECT_NO_THROW(orv::db::Session::Open(db_, seven, "senha sete"));
  const HostRun created = Host({"sql", db_, "CREATE USER " + eight + " IDENTIFIED BY oito8"});
  EXPECT_EQ(created.status, 0) << created.err;
  EXPECT_NO_THROW(orv::db::Session::Open(db_, eight, "oito8"));
  EXPECT_EQ(Host({"sql", db_, "CREATE USER " + eight + " IDENTIFIED BY outra"}).err,
            "ORA-01920: user name '" + eight + "' conflicts with another user or role name\n");
  // A clerk makes no account, with the role or without it.
  EXPECT_EQ(Host({"sql", db_, "--user", "VENDAS2", "CREATE USER INTRUSO IDENTIFIED BY x"}).err,
            "ORA-01031: insufficient privileges\n");
  EXPECT_EQ(Host({"sql", db_, "--user", "VENDAS2", "CREATE USER INTRUSO IDENTIFIED BY x"},
                 {std::string("ORV_TORVA_ROLE_PASSWORD=") + kRole})
                .err,
            "ORA-01031: insufficient privileges\n");
  EXPECT_EQ(Host({"user", db_, RunAccount("VENDAS6")}, {}, "").status, 1) << "no password, no account";
  EXPECT_THROW(orv::db::Session::Open(db_, "INTRUSO", "x"), orv::db::DbError);
}

TEST_F(HostConsole, AnUnknownFlagOrAFlagWithoutItsValueIsAnErrorNeverSql) {
  const std::vector<std::vector<std::string>> lines = {
      {"sql", db_, "--usr", "VENDAS2", "CREATE TABLE TORVA.FLAG_T (N NUMBER)"},
      {"sql", db_, "CREATE TABLE TORVA.FLAG_T (N NUMBER)", "--user"},
      {"sql", db_, "--user", "--demo", "CREATE TABLE TORVA.FLAG_T (N NUMBER)"},
      {"sql", db_, "--user", "A", "--user", "B", "CREATE TABLE TORVA.FLAG_T (N NUMBER)"},
      {"sql", "--user", "VENDAS2", "SELECT 1 FROM DUAL"},
      {"init", TempPath("flag.db"), "--demo", "--demo"},
      {"init", TempPath("flag.db"), "--exemplo"},
      {"user", db_, "VENDAS5", "--admin"},
      {"run", db_, "--library"},
      {"run", db_, "--library", "x.so", "--call", "Ex", "--handover", "SEMVALOR"},
      {"print", db_, "--library", "x.so", "--export", "ex", "--orders", "1,x"},
  };
  for (const auto& args : lines) {
    const HostRun r = Host(args);
    EXPECT_EQ(r.status, 2) << args[0] << " " << (args.size() > 2 ? args[2] : "");
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage:"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(TempPath("flag.db")));
  EXPECT_EQ(Host({"sql", db_, "SELECT COUNT(*) N FROM TORVA.FLAG_T"}).err, "ORA-00942: table or view does not exist\n");
}

// ---- copy ---------------------------------------------------------------------------------

// What a query prints on each of two databases.
std::string Both(const std::string& a, const std::string& b, const std::string& sql) {
  const HostRun x = Host({"sql", a, sql}), y = Host({"sql", b, sql});
  EXPECT_EQ(x.status, 0) << x.err;
  EXPECT_EQ(y.status, 0) << y.err;
  EXPECT_EQ(x.out, y.out) << sql;
  return x.out;
}

TEST(HostCopy, AnEmbeddedDatabaseMovesToAServerWholeOrNotAtAll) {
  if (!orv::db::OnServer()) GTEST_SKIP() << "needs the test server";
  const std::string src = TempPath("copy.db");
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((src + suffix).c_str());
  ASSERT_EQ(Host({"init", src, "--demo"}).status, 0);
  // Texts with what COPY escapes, a date with its time, a number of 15 digits, bytes with a
  // zero, a sequence drawn, an account with its number.
  ASSERT_EQ(Host({"sql", src,
                  "INSERT INTO TORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, DATA_VENCIMENTO, "
                  "VALOR) VALUES (900, 'a' || CHR(9) || 'b' || CHR(10) || 'c\\d ção', "
                  "TO_DATE('2026-03-04 05:06:07', 'YYYY-MM-DD HH24:MI:SS'), 1234567890123.45)",
                  "SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL N FROM DUAL"})
                .status,
            0);
  const std::string nine = RunAccount("VENDAS9");
  ASSERT_EQ(Host({"user", src, nine}, {}, "nove9\n").status, 0);
  {
    orv::erp::InstallDatabaseSide();
    auto s = orv::db::Session::OpenOwner(src);
    orv::db::Params blob{{"B", orv::db::Value::Bytes(orv::db::BlobData{'\0', '\\', '\n', 'z'})}};
    s->Execute("INSERT INTO TORVA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA) "
               "VALUES (900, '" + nine + "', 'F', :B)",
               blob);
    // A value the server's NUMBER(15,2) would round: the sums tell, and nothing is kept.
    sqlite3_exec(orv::db::SqliteConnection(*s),
                 "UPDATE \"TORVA_FIN.TITULO_RECEBER\" SET VALOR = 10.004 WHERE SEQUENCIAL_TITULO_RECEBER = 900",
                 nullptr, nullptr, nullptr);
  }
  const std::string dst = EmptyServerDatabase();
  const HostRun differs = Host({"copy", src, dst, "--shared-accounts"});
  EXPECT_EQ(differs.status, 1);
  std::istringstream report(differs.out);
  std::vector<std::string> differing;
  for (std::string line; std::getline(report, line);)
    if (line.find("\tdiffers: ") != std::string::npos) differing.push_back(line);
  ASSERT_EQ(differing.size(), 1u) << differs.out;
  EXPECT_EQ(differing[0].rfind("TORVA_FIN.TITULO_RECEBER\t", 0), 0u) << differing[0];
  EXPECT_NE(differing[0].find(".004 and "), std::string::npos) << differing[0];
  EXPECT_NE(differs.err.find("nothing was kept"), std::string::npos) << differs.err;
  EXPECT_EQ(Host({"sql", dst, "SELECT COUNT(*) FROM TORVA_FIN.TITULO_RECEBER"}).err,
            "ORA-00942: table or view does not exist\n");

  ASSERT_EQ(Host({"sql", src, "UPDATE TORVA_FIN.TITULO_RECEBER SET VALOR = 1234567890123.45 WHERE "
                              "SEQUENCIAL_TITULO_RECEBER = 900"})
                .status,
            0);
  const HostRun copied = Host({"copy", src, dst, "--shared-accounts"});
  ASSERT_EQ(copied.status, 0) << copied.err;
  std::istringstream lines(copied.out);
  int tables = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("copied ", 0) == 0) continue;
    ++tables;
    EXPECT_EQ(line.substr(line.size() - 3), "\tok") << line;
  }
  EXPECT_GT(tables, 100);
  EXPECT_NE(copied.out.find(" accounts (without passwords"), std::string::npos);

  Both(src, dst, "SELECT NUMERO_TITULO, DATA_VENCIMENTO, VALOR FROM TORVA_FIN.TITULO_RECEBER ORDER BY 1");
  Both(src, dst, "SELECT NUMERO_PEDIDO, DATA_EMISSAO, CODIGO_CLIENTE FROM TORVA_VEN.PEDIDO ORDER BY 1");
  const auto bytes = orv::db::Session::OpenOwner(dst)->QueryValue(
      "SELECT PREFERENCIA FROM TORVA.PREFERENCIA_USUARIO WHERE ID_PREFERENCIA_USUARIO = 900");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->as_blob(), (orv::db::BlobData{'\0', '\\', '\n', 'z'}));
  // The sequence goes on where the file's stood (the same next number on both).
  Both(src, dst, "SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL N FROM DUAL");
  EXPECT_EQ(Both(src, dst, "SELECT COUNT(*) N FROM TORVA_VEN.ITEM_PEDIDO"), Host({"sql", src,
            "SELECT COUNT(*) N FROM TORVA_VEN.ITEM_PEDIDO"}).out);
  // The account is there with its number, and logs on once it has a password again.
  EXPECT_EQ(Both(src, dst, "SELECT USER, UID FROM DUAL"), "USER\tUID\nTORVA\t1\n");
  EXPECT_THROW(orv::db::Session::Open(dst, nine, "nove9"), orv::db::DbError);
  ASSERT_EQ(Host({"user", dst, nine}, {}, "nove9\n").status, 0);
  EXPECT_NO_THROW(orv::db::Session::Open(dst, nine, "nove9"));
  const HostRun as9 = Host({"sql", dst, "--user", nine, "SELECT USER, UID FROM DUAL"}, {"PGPASSWORD=nove9"});
  EXPECT_EQ(as9.out, Host({"sql", src, "--user", nine, "SELECT USER, UID FROM DUAL"}).out) << as9.err;

  EXPECT_EQ(Host({"copy", src, dst}).status, 1) << "never over a database that holds one";
  EXPECT_EQ(Host({"copy", dst, EmptyServerDatabase()}).status, 1) << "from a file only";
  EXPECT_EQ(Host({"copy", src}).status, 2);
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((src + suffix).c_str());
}

// ---- the desk on a server ------------------------------------------------------------------

// The URI of the database as `user`'s own: its account in place of the superuser's.
std::string AsAccount(const std::string& uri, const std::string& user) {
  const std::size_t start = uri.find("://") + 3, at = uri.find('@', start);
  return uri.substr(0, start) + user + (at == std::string::npos ? "@" + uri.substr(start) : uri.substr(at));
}

// A clerk's command logs on with the clerk's own account and password, however given, and has
// only what the account and the role give it: no act-as to undo, no catalog of passwords.
TEST_F(HostConsole, OnAServerTheDesksCommandIsTheClerksOwnLogon) {
  if (!orv::db::OnServer()) GTEST_SKIP() << "a server's logons";
  const std::string role = std::string("ORV_TORVA_ROLE_PASSWORD=") + kRole;
  const std::string orders = "SELECT COUNT(*) N FROM TORVA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1";
  const std::string vendas1 = AsAccount(db_, "VENDAS1");
  const std::string pgpass = TempPath("pgpass");
  std::ofstream(pgpass) << "*:*:*:VENDAS2:vendas2-demo\n";
  ::chmod(pgpass.c_str(), 0600);
  struct Caso {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string input, user;
  } casos[] = {
      {{"sql", vendas1, "SELECT USER, UID FROM DUAL", orders}, {"PGPASSWORD=vendas1-demo", role}, "", "VENDAS1\t2"},
      {{"sql", vendas1, "--user", "vendas2", "--password-stdin", "SELECT USER, UID FROM DUAL", orders},
       {"PGPASSWORD=errada", role}, "vendas2-demo\n", "VENDAS2\t3"},
      {{"sql", db_, "--user", "VENDAS2", "SELECT USER, UID FROM DUAL", orders}, {"PGPASSFILE=" + pgpass, role}, "",
       "VENDAS2\t3"},
  };
  // The clerk reads, with the role, the orders the owner reads.
  const std::string pedidos = Host({"sql", db_, orders}).out;
  ASSERT_EQ(pedidos.rfind("N\n", 0), 0u) << pedidos;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.user);
    const HostRun r = Host(c.args, c.env, c.input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "USER\tUID\n" + c.user + "\n" + pedidos);
  }
  const HostRun errada = Host({"sql", vendas1, "SELECT USER FROM DUAL"}, {"PGPASSWORD=errada", role});
  EXPECT_EQ(errada.status, 1);
  EXPECT_EQ(errada.err, "ORA-01017: invalid username/password; logon denied\n");
  // What the act-as on the superuser's connection gave away: nothing of it is there.
  const HostRun volta = Host({"sql", db_, "--user", "VENDAS2",
                              "SELECT set_config('session_authorization', 'postgres', 'false') X FROM DUAL",
                              "SELECT USER FROM DUAL"},
                             {role});
  EXPECT_EQ(volta.status, 1);
  EXPECT_EQ(volta.out.find("postgres"), std::string::npos) << volta.out;
  const HostRun verificadores = Host({"sql", db_, "--user", "VENDAS2", "SELECT rolpassword FROM pg_authid"}, {role});
  EXPECT_EQ(verificadores.status, 1);
  EXPECT_EQ(verificadores.out, "");
  // The role is needed for the libraries' work: without its setting a run says which it is.
  const HostRun sem = Host({"run", vendas1, "--library", "x.so", "--call", "Ex"}, {"PGPASSWORD=vendas1-demo"});
  EXPECT_EQ(sem.status, 1);
  EXPECT_EQ(sem.err, "erp-host: ORV_TORVA_ROLE_PASSWORD is not set: the session cannot enable the application role TORVA_USER\n");
  std::remove(pgpass.c_str());
}

// A password on the command line is refused before anything runs, and shown masked; the
// secrets a command sends never reach a server that logs what writes.
TEST_F(HostConsole, SecretsStayOffTheCommandLineAndOutOfTheServersLog) {
  if (!orv::db::OnServer()) GTEST_SKIP() << "a server's URIs";
  const std::string vendas1 = AsAccount(db_, "VENDAS1");
  const std::string com_senha = AsAccount(db_, "VENDAS1:segredo-na-uri");
  const std::string na_query = vendas1 + "&password=segredo-na-uri";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"sql", com_senha, "SELECT 1 FROM DUAL"}, {"sql", na_query, "SELECT 1 FROM DUAL"},
        {"run", com_senha, "--library", "x.so", "--call", "Ex"}, {"init", com_senha},
        {"copy", TempPath("nada.db"), com_senha}}) {
    SCOPED_TRACE(args[0]);
    const HostRun r = Host(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.find("segredo-na-uri"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("********"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("PGPASSWORD"), std::string::npos) << r.err;
  }

  // A database of its own on the test's cluster, whose server logs every statement that writes
  // (scripts/pg-cluster.sh keeps its log beside the cluster's data).
  const std::string logged = EmptyServerDatabase();
  PGconn* dba = PQconnectdb(logged.c_str());
  ASSERT_EQ(PQstatus(dba), CONNECTION_OK) << PQerrorMessage(dba);
  PQclear(PQexec(dba, ("ALTER DATABASE \"" + std::string(PQdb(dba)) + "\" SET log_statement = 'mod'").c_str()));
  PGresult* dados = PQexec(dba, "SELECT setting FROM pg_settings WHERE name = 'data_directory'");
  const std::string log = std::string(PQgetvalue(dados, 0, 0)) + "/../server.log";
  PQclear(dados);
  PQfinish(dba);
  if (!std::filesystem::exists(log)) GTEST_SKIP() << "no server log at " << log;
  const std::string role = "papel-" + std::to_string(getpid()) + "-secreto";
  const std::string conta = RunAccount("VENDAS3"), senha = "senha-" + std::to_string(getpid()) + "-da-conta";
  ASSERT_EQ(Host({"init", logged, "--demo", "--shared-accounts"}, {"ORV_TORVA_ROLE_PASSWORD=" + role}).status, 0);
  ASSERT_EQ(Host({"user", logged, conta}, {}, senha + "\n").status, 0);
  const HostRun ok = Host({"sql", logged, "--user", conta, "--password-stdin", "SELECT USER FROM DUAL"},
                          {"ORV_TORVA_ROLE_PASSWORD=" + role}, senha + "\n");
  EXPECT_EQ(ok.out, "USER\n" + conta + "\n") << ok.err;
  EXPECT_EQ(Host({"sql", logged, "CREATE USER " + RunAccount("VENDAS4") + " IDENTIFIED BY " + senha + "x"}).status, 0);
  // A run writes its hand-over (the password too) before it loads the library.
  const HostRun run = Host({"run", logged, "--library", TempPath("nenhuma.so"), "--call", "Ex", "--user", conta,
                            "--password-stdin"},
                           {"ORV_TORVA_ROLE_PASSWORD=" + role}, senha + "\n");
  EXPECT_NE(run.err.find("nenhuma.so"), std::string::npos) << run.err;
  const std::string texto = Slurp(log);
  EXPECT_NE(texto.find("\"" + conta + "\""), std::string::npos) << "the server logs the database's writes";
  for (const std::string& segredo : {role, senha})
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo << " is in " << log;
}

// The cluster's accounts are shared by its databases: a database takes in one it has not made
// only when told to, and its password is then the same on both.
TEST(HostAccounts, ADatabaseTakesInAnotherDatabasesAccountOnlyWhenTold) {
  if (!orv::db::OnServer()) GTEST_SKIP() << "a server's cluster";
  const std::string a = EmptyServerDatabase(), b = EmptyServerDatabase();
  ASSERT_EQ(Host({"init", a}).status, 0);
  ASSERT_EQ(Host({"init", b}).status, 0);
  const std::string conta = RunAccount("COMUM");
  ASSERT_EQ(Host({"user", a, conta}, {}, "senha-de-a\n").status, 0);

  const HostRun recusada = Host({"user", b, conta}, {}, "senha-de-b\n");
  EXPECT_EQ(recusada.status, 1);
  EXPECT_NE(recusada.err.find("ORA-01920: user name '" + conta + "' conflicts with another user or role name"),
            std::string::npos)
      << recusada.err;
  EXPECT_NE(recusada.err.find("--shared-accounts"), std::string::npos) << recusada.err;
  EXPECT_NO_THROW(orv::db::Session::Open(a, conta, "senha-de-a")) << "a's password stays";
  EXPECT_THROW(orv::db::Session::Open(b, conta, "senha-de-a"), orv::db::DbError) << "b has no such account";
  // A demo build meets the demo's accounts of other databases the same way, and keeps nothing.
  const std::string c = EmptyServerDatabase();
  ASSERT_EQ(Host({"init", a, "--demo", "--shared-accounts"}).status, 1) << "a holds a database already";
  const HostRun demo = Host({"init", c, "--demo"});
  if (demo.status != 0) {
    EXPECT_NE(demo.err.find("ORA-01920"), std::string::npos) << demo.err;
    EXPECT_EQ(Host({"sql", c, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO"}).err, "ORA-00942: table or view does not exist\n");
  }

  ASSERT_EQ(Host({"user", b, conta, "--shared-accounts"}, {}, "senha-comum\n").status, 0);
  for (const std::string& db : {a, b}) EXPECT_NO_THROW(orv::db::Session::Open(db, conta, "senha-comum")) << db;
  // The cluster's administrators are never taken in.
  EXPECT_EQ(Host({"user", b, "TORVA_USER", "--shared-accounts"}, {}, "x\n").status, 1);
}

}  // namespace
