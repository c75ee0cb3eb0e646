#include "platform/db/engine_functions.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "platform/db/connection_state.h"
#include "platform/db/dates.h"
#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/privileges.h"
#include "platform/db/trace_tag.h"

namespace orv::db {
namespace {

ConnectionState* StateOf(sqlite3_context* ctx) {
  return static_cast<ConnectionState*>(sqlite3_user_data(ctx));
}

std::string TextArg(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? reinterpret_cast<const char*>(t) : "";
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
  if (s.empty())
    sqlite3_result_null(ctx);
  else
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void Marker(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 1); }

void SysDate(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_double(ctx, LocalNowDays() + StateOf(ctx)->clock_offset);
}

void User(sqlite3_context* ctx, int, sqlite3_value**) { ResultText(ctx, StateOf(ctx)->user); }

void Uid(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_int64(ctx, StateOf(ctx)->uid);
}

void Error(sqlite3_context* ctx, const std::string& msg) {
  sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

// A sequence of the system's schemas is drawn only with the right to them (privileges.h).
bool MayDraw(sqlite3_context* ctx, const std::string& name) {
  if (!InSystemSchema(name) || SystemAccess(*StateOf(ctx))) return true;
  Error(ctx, "ORA-01031: insufficient privileges");
  return false;
}

// The draw could not write (a read-only or full disk, a lock): the database's own failure.
void DrawFailed(sqlite3_context* ctx, sqlite3* db, int rc) {
  std::string msg = sqlite3_errmsg(db);
  if (const int os = sqlite3_system_errno(db); os != 0) msg += std::string(" (") + std::strerror(os) + ")";
  Error(ctx, msg);
  sqlite3_result_error_code(ctx, rc);
}

// seq.NEXTVAL: draws from ORV_SEQUENCE; an unknown sequence is ORA-02289, a draw that cannot
// write fails with the database's reason.
void NextVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string name = UpperAscii(TextArg(argv[0]));
  if (!MayDraw(ctx, name)) return;
  sqlite3* db = sqlite3_context_db_handle(ctx);
  sqlite3_stmt* up = nullptr;
  if (const int rc = sqlite3_prepare_v2(db,
                                        "UPDATE ORV_SEQUENCE SET LAST_NUMBER = LAST_NUMBER + INCREMENT_BY "
                                        "WHERE NAME = ?1 RETURNING LAST_NUMBER",
                                        -1, &up, nullptr);
      rc != SQLITE_OK) {
    DrawFailed(ctx, db, rc);
    sqlite3_finalize(up);
    return;
  }
  sqlite3_bind_text(up, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(up);
  if (rc != SQLITE_ROW) {
    if (rc == SQLITE_DONE) {
      Error(ctx, "ORA-02289: sequence does not exist");
    } else {
      DrawFailed(ctx, db, sqlite3_extended_errcode(db));
    }
    sqlite3_finalize(up);
    return;
  }
  const double v = sqlite3_column_double(up, 0);
  sqlite3_step(up);
  sqlite3_finalize(up);
  StateOf(ctx)->currval[name] = v;
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
}

// seq.CURRVAL: the value this session drew last; ORA-08002 before any NEXTVAL.
void CurrVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string name = UpperAscii(TextArg(argv[0]));
  if (!MayDraw(ctx, name)) return;
  auto& m = StateOf(ctx)->currval;
  auto it = m.find(name);
  if (it == m.end()) {
    Error(ctx, "ORA-08002: sequence " + name + ".CURRVAL is not yet defined in this session");
    return;
  }
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(it->second));
}

void SessionGet(sqlite3_context* ctx, int, sqlite3_value** argv) {
  ConnectionState* s = StateOf(ctx);
  const std::string name = UpperAscii(TextArg(argv[0]));
  if (name == "USER") return ResultText(ctx, s->user);
  if (name == "ROLE") return ResultText(ctx, s->role);
  if (name == "SYSTEM_ACCESS") return sqlite3_result_int(ctx, SystemAccess(*s) ? 1 : 0);
  if (name == "UID") return sqlite3_result_int64(ctx, s->uid);
  if (name == "COMPANY") return sqlite3_result_double(ctx, s->company);
  if (name == "CLOCK_OFFSET") return sqlite3_result_double(ctx, s->clock_offset);
  if (name == "NLS_DATE_FORMAT") return ResultText(ctx, s->nls.date_format);
  if (name == "NLS_NUMERIC_CHARACTERS")
    return ResultText(ctx, std::string{s->nls.decimal, s->nls.group});
  auto it = s->values.find(name);
  if (it == s->values.end()) return sqlite3_result_null(ctx);
  ResultText(ctx, it->second);
}

int OnTrace(unsigned type, void* p, void* stmt, void*) {
  if (type != SQLITE_TRACE_STMT) return 0;
  auto* s = static_cast<ConnectionState*>(p);
  if (!s->tracing) return 0;
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
  if (!sql) return 0;
  std::string original;
  if (DecodeTraceTag(sql, original)) s->trace.push_back(std::move(original));
  return 0;
}

void SessionSet(sqlite3_context* ctx, int, sqlite3_value** argv) {
  ConnectionState* s = StateOf(ctx);
  const std::string name = UpperAscii(TextArg(argv[0]));
  const std::string value = TextArg(argv[1]);
  if (name == "USER") s->user = UpperAscii(value);
  else if (name == "ROLE") s->role = UpperAscii(value);
  else if (name == "UID") s->uid = sqlite3_value_int64(argv[1]);
  else if (name == "COMPANY") s->company = sqlite3_value_double(argv[1]);
  else if (name == "CLOCK_OFFSET") s->clock_offset = sqlite3_value_double(argv[1]);
  else if (name == "NLS_DATE_FORMAT") s->nls.date_format = value;
  else if (name == "NLS_NUMERIC_CHARACTERS") {
    if (value.size() != 2) return Error(ctx, "ORA-12705: invalid NLS_NUMERIC_CHARACTERS");
    s->nls.decimal = value[0];
    s->nls.group = value[1];
  } else if (name == "TRACING") {
    s->tracing = sqlite3_value_int(argv[1]) != 0;
    // The hook costs every statement a call (and a nested one a copy of its text): it is on
    // only while tracing is.
    sqlite3_trace_v2(sqlite3_context_db_handle(ctx), s->tracing ? SQLITE_TRACE_STMT : 0, s->tracing ? OnTrace : nullptr,
                     s);
  } else {
    s->values[name] = value;
  }
  sqlite3_result_null(ctx);
}

// ALTER SESSION SET NLS_x = 'v': the client may change its formats and nothing else.
void SessionNls(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc != 2) return Error(ctx, "ORA-00909: invalid number of arguments");
  const std::string name = UpperAscii(TextArg(argv[0]));
  if (name.rfind("NLS_", 0) != 0) return Error(ctx, "ORA-02248: invalid option for ALTER SESSION");
  SessionSet(ctx, argc, argv);
}

void TraceAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  ConnectionState* s = StateOf(ctx);
  if (s->tracing) s->trace.push_back(TextArg(argv[0]));
  sqlite3_result_null(ctx);
}

// All entries joined by the record separator (0x1E), for readers in any engine copy.
void TraceText(sqlite3_context* ctx, int, sqlite3_value**) {
  std::string all;
  for (const std::string& t : StateOf(ctx)->trace) {
    all += t;
    all += '\x1e';
  }
  sqlite3_result_text(ctx, all.c_str(), static_cast<int>(all.size()), SQLITE_TRANSIENT);
}

void TraceClear(sqlite3_context* ctx, int, sqlite3_value**) {
  StateOf(ctx)->trace.clear();
  sqlite3_result_null(ctx);
}

// ORV_CANNOT_VALIDATE(name): Oracle's refusal of a check constraint that rows already break
// (ALTER TABLE ... ADD CONSTRAINT name CHECK, on the first such row).
void CannotValidate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  const std::string text =
      OraMessage(2293, std::string("cannot validate (") + (name ? name : "") + ") - check constraint violated");
  sqlite3_result_error(ctx, text.c_str(), static_cast<int>(text.size()));
}

void DeleteState(void* p) { delete static_cast<ConnectionState*>(p); }

}  // namespace

ConnectionState* RegisterEngineFunctions(sqlite3* db) {
  auto* state = new ConnectionState();
  const int flags = SQLITE_UTF8;
  sqlite3_create_function_v2(db, "ORV_ENGINE", 0, flags | SQLITE_DETERMINISTIC, state, Marker,
                             nullptr, nullptr, DeleteState);
  struct Fn {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
  };
  static const Fn kFns[] = {
      {"ORV_SYSDATE", 0, SysDate},         {"ORV_USER", 0, User},
      {"ORV_UID", 0, Uid},                 {"ORV_NEXTVAL", 1, NextVal},
      {"ORV_CURRVAL", 1, CurrVal},         {"ORV_SESSION_NLS", 2, SessionNls},
      {"ORV_CANNOT_VALIDATE", 1, CannotValidate},
  };
  for (const Fn& f : kFns)
    sqlite3_create_function_v2(db, f.name, f.args, flags, state, f.fn, nullptr, nullptr, nullptr);
  // The engine's own: never in a client's statement nor in the schema (privileges.h).
  static const Fn kPrivate[] = {
      {"ORV_SESSION_GET", 1, SessionGet}, {"ORV_SESSION_SET", 2, SessionSet}, {"ORV_TRACE_ADD", 1, TraceAdd},
      {"ORV_TRACE_TEXT", 0, TraceText},   {"ORV_TRACE_CLEAR", 0, TraceClear},
  };
  for (const Fn& f : kPrivate)
    sqlite3_create_function_v2(db, f.name, f.args, flags | SQLITE_DIRECTONLY, state, f.fn, nullptr, nullptr, nullptr);
  RegisterPrivileges(db, state);
  return state;
}

bool EngineRegistered(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  const bool ok = sqlite3_prepare_v2(db, "SELECT ORV_ENGINE()", -1, &st, nullptr) == SQLITE_OK;
  sqlite3_finalize(st);
  return ok;
}

void TraceThroughConnection(sqlite3* db, const char* text) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT ORV_TRACE_ADD(?1)", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, text, -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
}

}  // namespace orv::db
