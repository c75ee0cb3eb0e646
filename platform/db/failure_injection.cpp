#include "platform/db/failure_injection.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/session.h"
#include "platform/db/sqlite_errors.h"

namespace orv::db {
namespace {

// The state of one connection, owned by the opener's functions.
struct FailureState {
  FailureTargets targets;
  int saved_depth = 0;  // the trigger-depth limit before injection went on
};

FailureState* StateOf(sqlite3_context* ctx) { return static_cast<FailureState*>(sqlite3_user_data(ctx)); }

std::string TextArg(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v))) : "";
}

void TurnOn(sqlite3_context* ctx, FailureState* s) {
  if (s->targets.on()) return;
  s->saved_depth = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_TRIGGER_DEPTH, kArmedMark);
}

// ORV_FAIL_START(): on, counters at zero, nothing armed.
void Start(sqlite3_context* ctx, int, sqlite3_value**) {
  FailureState* s = StateOf(ctx);
  TurnOn(ctx, s);
  s->targets.Start();
  sqlite3_result_null(ctx);
}

// ORV_FAIL_ARM(kind, n, all, what, error)
void Arm(sqlite3_context* ctx, int, sqlite3_value** argv) {
  FailureState* s = StateOf(ctx);
  TurnOn(ctx, s);
  const std::string kind = TextArg(argv[0]);
  s->targets.Arm(kind.empty() ? 'N' : kind[0], sqlite3_value_int64(argv[1]), sqlite3_value_int(argv[2]) != 0,
                 TextArg(argv[3]), TextArg(argv[4]));
  sqlite3_result_null(ctx);
}

// ORV_FAIL_COUNT(all)
void Count(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int64(ctx, StateOf(ctx)->targets.Count(sqlite3_value_int(argv[0]) != 0));
}

// ORV_FAIL_CLEAR(): off; the trigger-depth limit as it was.
void Clear(sqlite3_context* ctx, int, sqlite3_value**) {
  FailureState* s = StateOf(ctx);
  if (s->targets.on()) sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_TRIGGER_DEPTH, s->saved_depth);
  s->targets.Clear();
  sqlite3_result_null(ctx);
}

// ORV_FAIL_CHECK(oracle text, translated text, client): counts the statement; the error of
// the first target it meets (then spent), or Null.
void Check(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string error =
      StateOf(ctx)->targets.Check(TextArg(argv[0]), TextArg(argv[1]), sqlite3_value_int(argv[2]) != 0);
  if (error.empty()) return sqlite3_result_null(ctx);
  sqlite3_result_text(ctx, error.c_str(), static_cast<int>(error.size()), SQLITE_TRANSIENT);
}

// True when the database's text names the table: one quoted identifier on SQLite
// ("TORVA_VEN.PEDIDO"), a schema and a name on the server ("TORVA_VEN"."PEDIDO").
bool NamesTable(const std::string& translated, const std::string& table) {
  if (translated.empty()) return false;
  const std::vector<Token> t = Tokenize(translated);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind != Tok::QuotedIdent && t[i].kind != Tok::Ident) continue;
    if (EqualsNoCase(t[i].text, table)) return true;
    if (i + 2 < t.size() && t[i + 1].is_op(".") && (t[i + 2].kind == Tok::QuotedIdent || t[i + 2].kind == Tok::Ident) &&
        EqualsNoCase(t[i].text + "." + t[i + 2].text, table))
      return true;
  }
  return false;
}

void DeleteState(void* p) { delete static_cast<FailureState*>(p); }

// Runs one call of the ORV_FAIL_* functions with text and integer binds.
void Call(sqlite3* db, const char* sql, const std::vector<std::string>& texts = {},
          const std::vector<std::int64_t>& numbers = {}) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    int i = 1;
    for (const std::string& t : texts) sqlite3_bind_text(st, i++, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    for (std::int64_t n : numbers) sqlite3_bind_int64(st, i++, n);
    rc = sqlite3_step(st);
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_OK) {
    DbError e = ErrorFromSqlite(db, rc);
    sqlite3_finalize(st);
    throw e;
  }
  sqlite3_finalize(st);
}

}  // namespace

void FailureTargets::Start() {
  on_ = true;
  client_ = all_ = 0;
  targets_.clear();
}

void FailureTargets::Arm(char kind, std::int64_t n, bool all, const std::string& what, const std::string& error) {
  if (!on_) {
    on_ = true;
    client_ = all_ = 0;
  }
  Target t;
  t.kind = kind;
  t.all = all;
  t.at = (all ? all_ : client_) + n;
  t.what = UpperAscii(what);
  t.error = error;
  targets_.push_back(std::move(t));
}

void FailureTargets::Clear() { *this = FailureTargets{}; }

std::string FailureTargets::Check(std::string_view oracle_text, const std::string& translated, bool client) {
  if (!on_) return {};
  ++all_;
  if (client) ++client_;
  const std::string oracle = UpperAscii(oracle_text);
  for (auto it = targets_.begin(); it != targets_.end(); ++it) {
    bool hit = false;
    switch (it->kind) {
      case 'N': hit = it->all ? all_ == it->at : client && client_ == it->at; break;
      case 'T': hit = NamesTable(translated, it->what); break;
      case 'X': hit = !it->what.empty() && oracle.find(it->what) != std::string::npos; break;
      default: break;
    }
    if (!hit) continue;
    std::string error = it->error;
    targets_.erase(it);
    return error;
  }
  return {};
}

void RegisterFailureInjection(sqlite3* db) {
  auto* state = new FailureState();
  const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
  sqlite3_create_function_v2(db, "ORV_FAIL_START", 0, flags, state, Start, nullptr, nullptr, DeleteState);
  sqlite3_create_function_v2(db, "ORV_FAIL_ARM", 5, flags, state, Arm, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORV_FAIL_COUNT", 1, flags, state, Count, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORV_FAIL_CLEAR", 0, flags, state, Clear, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "ORV_FAIL_CHECK", 3, flags, state, Check, nullptr, nullptr, nullptr);
}

bool FailuresArmed(sqlite3* db) { return sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, -1) == kArmedMark; }

void ThrowIfInjected(sqlite3* db, std::string_view oracle_text, const std::string& translated, Origin origin) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT ORV_FAIL_CHECK(?1, ?2, ?3)", -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return;  // a connection without the functions: nothing is armed on it
  }
  sqlite3_bind_text(st, 1, oracle_text.data(), static_cast<int>(oracle_text.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, translated.c_str(), static_cast<int>(translated.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 3, origin == Origin::Client ? 1 : 0);
  std::string error;
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
    error = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (!error.empty()) throw ErrorFromMessage(error, SQLITE_ERROR);
}

void StartFailureCount(sqlite3* db) { Call(db, "SELECT ORV_FAIL_START()"); }

void ArmFailure(sqlite3* db, char kind, std::int64_t n, bool all, const std::string& what, const std::string& error) {
  Call(db, "SELECT ORV_FAIL_ARM(?1, ?4, ?5, ?2, ?3)", {std::string(1, kind), what, error}, {n, all ? 1 : 0});
}

std::int64_t FailureCount(sqlite3* db, bool all) {
  sqlite3_stmt* st = nullptr;
  std::int64_t n = 0;
  if (sqlite3_prepare_v2(db, "SELECT ORV_FAIL_COUNT(?1)", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_int(st, 1, all ? 1 : 0);
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
  }
  sqlite3_finalize(st);
  return n;
}

void ClearFailures(sqlite3* db) { Call(db, "SELECT ORV_FAIL_CLEAR()"); }

}  // namespace orv::db
