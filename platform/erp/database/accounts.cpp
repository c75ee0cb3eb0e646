#include "platform/erp/database/accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"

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

void SetUser(sqlite3* db, const std::string& user, std::int64_t id) {
  Statement st(db, "SELECT ORV_SESSION_SET('USER', ?1), ORV_SESSION_SET('UID', ?2)");
  st.Text(1, user);
  st.Int(2, id);
  st.Step();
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
    if (ok) SetUser(db, user, a->id);
  } catch (const std::exception&) {
    ok = false;  // no accounts table, no engine: nobody logs on
  }
  sqlite3_result_int(ctx, ok ? 1 : 0);
}

}  // namespace

void CreateAccountTable(db::Session& owner) {
  char* err = nullptr;
  if (sqlite3_exec(owner.handle(),
                   "CREATE TABLE IF NOT EXISTS ORV_ACCOUNT(USERNAME TEXT PRIMARY KEY, USER_ID INTEGER NOT NULL UNIQUE,"
                   " SALT BLOB, PASSWORD_HASH BLOB, ITERATIONS INTEGER)",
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
  sqlite3* db = owner.handle();
  Bytes salt, hash;
  if (!password.empty()) {
    salt.resize(kSaltBytes);
    if (RAND_bytes(salt.data(), kSaltBytes) != 1)
      throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [random salt]");
    hash = Derive(password, salt, iterations);
  }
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
  put.Blob(3, salt);
  put.Blob(4, hash);
  put.Int(5, iterations);
  put.Step();
  return id;
}

void SetSessionUser(db::Session& session, std::string_view user) {
  const std::string name = db::UpperAscii(user);
  std::optional<Account> a;
  try {
    a = FindAccount(session.handle(), name);
  } catch (const db::DbError&) {
    // a database without accounts knows no user
  }
  if (!a) throw db::DbError(1918, "user '" + name + "' does not exist");
  SetUser(session.handle(), name, a->id);
}

void RegisterLogon(sqlite3* db) {
  sqlite3_create_function_v2(db, "ORV_LOGON", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, Logon, nullptr, nullptr,
                             nullptr);
}

}  // namespace orv::erp
