#include "erp/database/accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/sqlite_backend.h"
#include "erp/database/server.h"
#include "platform/db/lexer.h"
#include "platform/db/privileges.h"

namespace orv::erp {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) Fail();
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Text(int i, std::string_view s) {
    sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  void Blob(int i, const Bytes& b) {
    sqlite3_bind_blob(st_, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
  }
  void Int(int i, std::int64_t v) { sqlite3_bind_int64(st_, i, v); }
  bool Step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }
  std::int64_t IntAt(int c) const { return sqlite3_column_int64(st_, c); }
  Bytes BlobAt(int c) const {
    const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st_, c));
    return Bytes(p, p + sqlite3_column_bytes(st_, c));
  }

 private:
  [[noreturn]] void Fail() {
    throw db::DbError(db::ora::kGeneric, std::string("internal error code, arguments: [") + sqlite3_errmsg(db_) + "]");
  }
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

struct Account {
  std::int64_t id = 0;
  Bytes salt;
  Bytes hash;  // empty: no password
  int iterations = 0;
};

bool ValidUserName(std::string_view u) {
  if (u.empty() || u.size() > 30 || !(u[0] >= 'A' && u[0] <= 'Z')) return false;
  for (char c : u)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#')) return false;
  return true;
}

Bytes Derive(std::string_view password, const Bytes& salt, int iterations) {
  Bytes out(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), kHashBytes, out.data()) != 1)
    throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [password hash]");
  return out;
}

std::optional<Account> FindAccount(sqlite3* db, std::string_view user) {
  Statement st(db, "SELECT USER_ID, SALT, PASSWORD_HASH, ITERATIONS FROM ORV_ACCOUNT WHERE USERNAME = ?1");
  st.Text(1, db::UpperAscii(user));
  if (!st.Step()) return std::nullopt;
  return Account{st.IntAt(0), st.BlobAt(1), st.BlobAt(2), static_cast<int>(st.IntAt(3))};
}

std::optional<Account> FindRole(sqlite3* db, std::string_view role) {
  Statement st(db, "SELECT SALT, PASSWORD_HASH, ITERATIONS FROM ORV_ROLE WHERE ROLE = ?1");
  st.Text(1, db::UpperAscii(role));
  if (!st.Step()) return std::nullopt;
  return Account{0, st.BlobAt(0), st.BlobAt(1), static_cast<int>(st.IntAt(2))};
}

// The session's user; the application role with `role`, none otherwise.
void SetUser(sqlite3* db, const std::string& user, std::int64_t id, bool role) {
  Statement st(db, "SELECT ORV_SESSION_SET('USER', ?1), ORV_SESSION_SET('UID', ?2), ORV_SESSION_SET('ROLE', ?3)");
  st.Text(1, user);
  st.Int(2, id);
  if (role) st.Text(3, db::kApplicationRole);
  st.Step();
}

struct Salted {
  Bytes salt, hash;
};

Salted Hash(std::string_view password, int iterations) {
  Salted s;
  if (password.empty()) return s;
  s.salt.resize(kSaltBytes);
  if (RAND_bytes(s.salt.data(), kSaltBytes) != 1)
    throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [random salt]");
  s.hash = Derive(password, s.salt, iterations);
  return s;
}

// Whether `password` is the account's. An unknown user costs the same work as a known one.
bool PasswordMatches(const std::optional<Account>& a, std::string_view password) {
  if (!a || a->hash.empty()) {
    Derive(password, Bytes(kSaltBytes, 0), kPasswordIterations);
    return false;
  }
  const Bytes h = Derive(password, a->salt, a->iterations);
  return h.size() == a->hash.size() && CRYPTO_memcmp(h.data(), a->hash.data(), h.size()) == 0;
}

std::string ArgText(sqlite3_value* v) {
  const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return t ? std::string(t, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
}

void SetRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3* db = sqlite3_context_db_handle(ctx);
  const std::string role = db::UpperAscii(ArgText(argv[0]));
  const std::string password = ArgText(argv[1]);
  try {
    std::optional<Account> r;
    try {
      r = FindRole(db, role);
    } catch (const db::DbError&) {
      // a database without roles knows none
    }
    if (!r) throw db::DbError(1924, "role '" + role + "' not granted or does not exist");
    if (!PasswordMatches(r, password)) throw db::DbError(1979, "missing or invalid password for role '" + role + "'");
    Statement st(db, "SELECT ORV_SESSION_SET('ROLE', ?1)");
    st.Text(1, role);
    st.Step();
    sqlite3_result_int(ctx, 1);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void CreateUserFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3* db = sqlite3_context_db_handle(ctx);
  const std::string user = db::UpperAscii(ArgText(argv[0]));
  try {
    if (!ValidUserName(user)) throw db::DbError(922, "missing or invalid option");
    if (FindAccount(db, user) || FindRole(db, user))
      throw db::DbError(1920, "user name '" + user + "' conflicts with another user or role name");
    auto session = db::AttachSqlite(db);
    CreateAccount(*session, user, ArgText(argv[1]));
    sqlite3_result_int(ctx, 1);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

void Logon(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3* db = sqlite3_context_db_handle(ctx);
  const unsigned char* u = sqlite3_value_text(argv[0]);
  const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
  const std::string user = db::UpperAscii(u ? reinterpret_cast<const char*>(u) : "");
  const std::string_view password(p ? p : "", p ? static_cast<std::size_t>(sqlite3_value_bytes(argv[1])) : 0);
  bool ok = false;
  try {
    const std::optional<Account> a = ValidUserName(user) ? FindAccount(db, user) : std::nullopt;
    ok = PasswordMatches(a, password) && !password.empty();
    if (ok) SetUser(db, user, a->id, false);
  } catch (const std::exception&) {
    ok = false;  // no accounts table, no engine: nobody logs on
  }
  sqlite3_result_int(ctx, ok ? 1 : 0);
}

}  // namespace

void CreateAccountTable(db::Session& owner) {
  if (servidor::NoServidor(owner)) {
    servidor::ReservaConexoes(owner);  // the server's roles are its accounts
    return;
  }
  char* err = nullptr;
  if (sqlite3_exec(db::SqliteConnection(owner),
                   "CREATE TABLE IF NOT EXISTS ORV_ACCOUNT(USERNAME TEXT PRIMARY KEY, USER_ID INTEGER NOT NULL UNIQUE,"
                   " SALT BLOB, PASSWORD_HASH BLOB, ITERATIONS INTEGER);"
                   "CREATE TABLE IF NOT EXISTS ORV_ROLE(ROLE TEXT PRIMARY KEY, SALT BLOB, PASSWORD_HASH BLOB,"
                   " ITERATIONS INTEGER)",
                   nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "accounts table";
    sqlite3_free(err);
    throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [" + msg + "]");
  }
}

std::int64_t CreateAccount(db::Session& owner, std::string_view user, std::string_view password, int iterations) {
  const std::string name = db::UpperAscii(user);
  if (!ValidUserName(name)) throw db::DbError(922, "missing or invalid option");
  if (iterations < 1) throw db::DbError(922, "missing or invalid option");
  if (servidor::NoServidor(owner)) return servidor::CriaConta(owner, name, password);
  sqlite3* db = db::SqliteConnection(owner);
  const Salted h = Hash(password, iterations);
  std::int64_t id;
  if (const std::optional<Account> existing = FindAccount(db, name)) {
    id = existing->id;
  } else {
    Statement next(db, "SELECT COALESCE(MAX(USER_ID), 0) + 1 FROM ORV_ACCOUNT");
    next.Step();
    id = next.IntAt(0);
  }
  Statement put(db,
                "INSERT OR REPLACE INTO ORV_ACCOUNT (USERNAME, USER_ID, SALT, PASSWORD_HASH, ITERATIONS)"
                " VALUES (?1, ?2, ?3, ?4, ?5)");
  put.Text(1, name);
  put.Int(2, id);
  put.Blob(3, h.salt);
  put.Blob(4, h.hash);
  put.Int(5, iterations);
  put.Step();
  return id;
}

void TakeInClusterAccounts(db::Session& owner) {
  if (servidor::NoServidor(owner)) servidor::AceitaContasDoCluster(owner);
}

void CreateRole(db::Session& owner, std::string_view role, std::string_view password, int iterations) {
  const std::string name = db::UpperAscii(role);
  if (!ValidUserName(name) || iterations < 1) throw db::DbError(922, "missing or invalid option");
  if (servidor::NoServidor(owner)) return servidor::CriaPapel(owner, name, password);
  const Salted h = Hash(password, iterations);
  Statement put(db::SqliteConnection(owner), "INSERT OR REPLACE INTO ORV_ROLE (ROLE, SALT, PASSWORD_HASH, ITERATIONS) VALUES (?1, ?2, ?3, ?4)");
  put.Text(1, name);
  put.Blob(2, h.salt);
  put.Blob(3, h.hash);
  put.Int(4, iterations);
  put.Step();
}

void SetSessionUser(db::Session& session, std::string_view user, bool role) {
  const std::string name = db::UpperAscii(user);
  if (servidor::NoServidor(session)) return servidor::AtuaComo(session, name, role);
  std::optional<Account> a;
  try {
    a = FindAccount(db::SqliteConnection(session), name);
  } catch (const db::DbError&) {
    // a database without accounts knows no user
  }
  if (!a) throw db::DbError(1918, "user '" + name + "' does not exist");
  SetUser(db::SqliteConnection(session), name, a->id, role);
  session.ClearCache();  // what it prepared was authorised for the previous user
}

void RegisterLogon(sqlite3* db) {
  sqlite3_create_function_v2(db, "ORV_LOGON", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, Logon, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "ORV_SET_ROLE", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, SetRole, nullptr,
                             nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORV_CREATE_USER", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, CreateUserFn,
                             nullptr, nullptr, nullptr);
}

}  // namespace orv::erp
