#include "erp/database/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/pg_backend.h"
#include "platform/db/privileges.h"
#include "platform/db/sqlite_backend.h"
#include "platform/data/transaction.h"
#include "platform/rtl/data_files.h"
#include "erp/database/accounts.h"
#include "erp/database/sequences.h"
#include "erp/database/embedded_sql.h"
#include "erp/database/packages.h"
#include "erp/database/server.h"

namespace orv::erp {
namespace {

int RegisterOnOpen(sqlite3* db, char** err, const sqlite3_api_routines*) {
  try {
    RegisterDatabaseSide(db);
  } catch (const std::exception& e) {
    *err = sqlite3_mprintf("%s", e.what());
    return SQLITE_ERROR;
  }
  return SQLITE_OK;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// `CREATE USER name IDENTIFIED BY password`: the account's name and password, or false.
bool CreateUserStatement(std::string_view sql, std::string& user, std::string& password) {
  std::vector<db::Token> t;
  for (db::Token& k : db::Tokenize(sql))
    if (!k.is(db::Tok::Comment)) t.push_back(std::move(k));
  if (t.size() != 7 || !t[0].is_kw("CREATE") || !t[1].is_kw("USER") || !t[3].is_kw("IDENTIFIED") ||
      !t[4].is_kw("BY") || !(t[5].is(db::Tok::Ident) || t[5].is(db::Tok::QuotedIdent)))
    return false;
  user = t[2].text;
  password = t[5].text;
  return true;
}

}  // namespace

void InstallDatabaseSide() {
  // SQLite keeps each entry point once, however often it is installed.
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(RegisterOnOpen));
}

void RegisterDatabaseSide(sqlite3* db) {
  RegisterLogon(db);
  RegisterPackages(db);
}

std::vector<std::string> SplitScript(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = std::string_view::npos;
  std::size_t end = 0;  // of the statement's last token
  for (const db::Token& k : db::Tokenize(text)) {
    if (k.is(db::Tok::Error)) throw db::DbError(1756, "quoted string not properly terminated");
    if (k.is(db::Tok::Comment)) continue;
    if (k.is(db::Tok::End) || k.is_op(";")) {
      if (start != std::string_view::npos) out.emplace_back(text.substr(start, end - start));
      start = std::string_view::npos;
      if (k.is(db::Tok::End)) break;
      continue;
    }
    if (start == std::string_view::npos) start = k.begin;
    end = k.end;
  }
  return out;
}

void RunScript(db::Session& owner, std::string_view name, std::string_view text) {
  int n = 0;
  for (const std::string& sql : SplitScript(text)) {
    ++n;
    try {
      std::string user, password;
      if (CreateUserStatement(sql, user, password)) CreateAccount(owner, user, password);
      else owner.Execute(sql);
    } catch (const db::DbError& e) {
      throw db::DbError(e.code(), e.text() + " [" + std::string(name) + ", statement " + std::to_string(n) + "]");
    }
  }
}

std::unique_ptr<db::Session> CreateDatabase(const std::string& path, bool demo, std::string_view role_password,
                                            const FillDatabase& fill, ClusterAccounts accounts) {
  InstallDatabaseSide();
  std::unique_ptr<db::Session> s = db::Session::OpenOwner(path, true);
  if (accounts == ClusterAccounts::TakeIn) TakeInClusterAccounts(*s);
  {
    data::BasicTransaction<db::Session> criacao(*s);
    CreateAccountTable(*s);
    CreateAccount(*s, "TORVA", "");
    CreateRole(*s, db::kApplicationRole, role_password);
    const bool servidor = servidor::NoServidor(*s);
    // The schema, on a server its packages and grants, then the demo's rows and accounts.
    for (std::size_t i = 0; i < kSqlFileCount; ++i) {
      const SqlFile& f = kSqlFiles[i];
      if (servidor && demo && StartsWith(f.name, "demo/") && i > 0 && !StartsWith(kSqlFiles[i - 1].name, "demo/"))
        servidor::InstalaPacotesEPermissoes(*s);
      if (StartsWith(f.name, "schema/") || (demo && StartsWith(f.name, "demo/"))) RunScript(*s, f.name, f.text);
    }
    if (servidor && !demo) servidor::InstalaPacotesEPermissoes(*s);
    CheckSequences(*s);
    if (fill) fill(*s);
    Analyze(*s);
    criacao.Commit();
  }
  s->ClearCache();
  return s;
}

void Analyze(db::Session& owner) {
  if (servidor::NoServidor(owner)) {
    db::RunServerScript(owner, "ANALYZE");
    return;
  }
  char* err = nullptr;
  if (sqlite3_exec(db::SqliteConnection(owner), "ANALYZE main", nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string text = err ? err : "ANALYZE failed";
    sqlite3_free(err);
    throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [" + text + "]");
  }
}

namespace {

namespace fs = std::filesystem;

void RemoveWithCompanions(const fs::path& p) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(fs::path(p.string() + suffix), ignored);
}

// An interrupted build's file is locked while its build runs; one nobody locks is abandoned.
void RemoveAbandonedBuilds(const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || name.find("-wal") != std::string::npos || name.find("-shm") != std::string::npos ||
        name.find("-journal") != std::string::npos)
      continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveWithCompanions(e.path());
    ::close(fd);
  }
}

[[noreturn]] void Fail(const std::string& what) {
  throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [" + what + ": " + std::strerror(errno) + "]");
}

}  // namespace

void CreateDatabaseFile(const std::string& path, bool demo, std::string_view role_password,
                        const FillDatabase& fill, ClusterAccounts accounts) {
  // A server's database is built in one transaction, all or nothing, on one that holds none
  // of the system's tables yet.
  if (db::Session::IsServerAddress(path)) {
    {
      auto s = db::Session::OpenOwner(path, true);
      if (s->QueryValue("SELECT COUNT(*) FROM ORV.GTT", {}, db::Origin::Internal)->as_integer() > 0)
        throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [" + path + " already holds a database of this system]");
    }
    CreateDatabase(path, demo, role_password, fill, accounts).reset();
    return;
  }
  const fs::path target = fs::absolute(path);
  const std::string prefix = target.filename().string() + ".init-";
  RemoveAbandonedBuilds(target.parent_path(), prefix);
  std::string temporary = (target.parent_path() / (prefix + "XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) Fail("cannot create " + temporary);
  const fs::path built(temporary);
  try {
    if (::flock(fd, LOCK_EX) != 0) Fail("cannot lock " + temporary);
    // The owner's alone, or the deployment's group's: its -wal and -shm files take its mode.
    try {
      rtl::ProtectDataFile(fd, path);
    } catch (const std::runtime_error& e) {
      throw db::DbError(db::ora::kGeneric, std::string("internal error code, arguments: [") + e.what() + "]");
    }
    try {
      CreateDatabase(temporary, demo, role_password, fill).reset();  // closed: the log is folded in
    } catch (const db::DbError& e) {
      throw db::DbError(e.code(), e.text() + " [creating " + path + "]");
    }
    if (::fsync(fd) != 0) Fail("cannot write " + temporary);
    if (::link(temporary.c_str(), target.c_str()) != 0) {
      if (errno == EEXIST) throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [" + path + " already exists]");
      Fail("cannot create " + path);
    }
  } catch (...) {
    RemoveWithCompanions(built);
    ::close(fd);
    throw;
  }
  RemoveWithCompanions(built);
  ::close(fd);
}

}  // namespace orv::erp
