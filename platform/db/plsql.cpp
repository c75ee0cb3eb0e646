#include "platform/db/plsql.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "platform/db/engine_functions.h"
#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/plsql_exec.h"
#include "platform/db/plsql_parser.h"
#include "platform/db/routines.h"
#include "platform/db/session.h"
#include "platform/db/sqlite_errors.h"
#include "platform/db/trace_tag.h"
#include "platform/db/translator.h"

namespace orv::db {
namespace {

class SessionResolver final : public plsql::Resolver {
 public:
  explicit SessionResolver(Session& s) : s_(s) {}

  std::optional<RoutineSignature> Routine(const std::string& name) override {
    if (auto sig = Describe(name)) return sig;
    // A name without its schema resolves in the current user's schema first, as in Oracle.
    if (std::count(name.begin(), name.end(), '.') < 2) {
      if (user_.empty()) user_ = UpperAscii(s_.User());
      if (!user_.empty())
        if (auto sig = Describe(user_ + "." + name)) return sig;
    }
    return std::nullopt;
  }

  std::vector<std::string> Columns(const std::string& table) override {
    std::vector<std::string> out;
    for (const auto& c : Info(table)) out.push_back(c.first);
    return out;
  }

  std::optional<std::string> ColumnType(const std::string& table, const std::string& column) override {
    for (const auto& [name, type] : Info(table))
      if (name == column) return type;
    return std::nullopt;
  }

 private:
  using Cols = std::vector<std::pair<std::string, std::string>>;  // name, declared type

  Cols Info(const std::string& table) {
    Cols out = TableInfo(table);
    if (!out.empty() || table.find('.') != std::string::npos) return out;
    // An unqualified name that is no table of its own is one of the ERP's schemas' tables.
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> candidates;
    if (sqlite3_prepare_v2(s_.handle(),
                           "SELECT name FROM sqlite_schema WHERE substr(name, -length(?1) - 1) = '.' || ?1"
                           " UNION ALL SELECT name FROM sqlite_temp_schema"
                           " WHERE substr(name, -length(?1) - 1) = '.' || ?1",
                           -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW)
        candidates.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    for (const std::string& c : candidates)
      if (IsSchemaName(std::string_view(c).substr(0, c.size() - table.size() - 1))) return TableInfo(c);
    return out;
  }

  Cols TableInfo(const std::string& table) {
    Cols out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s_.handle(), "SELECT name, type FROM pragma_table_xinfo(?1)", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const char* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        out.emplace_back(UpperAscii(n ? n : ""), UpperAscii(t ? t : ""));
      }
    }
    sqlite3_finalize(st);
    return out;
  }

  std::optional<RoutineSignature> Describe(const std::string& name) {
    std::optional<RoutineSignature> sig;
    try {
      sig = DescribeRoutine(s_.handle(), name);
    } catch (const DbError&) {
      return std::nullopt;  // no database side on this connection
    }
    if (sig && sig->name.empty()) sig->name = name;
    return sig;
  }

  Session& s_;
  std::string user_;
};

bool DrawsSequence(const std::string& sql) { return UpperAscii(sql).find("NEXTVAL") != std::string::npos; }

bool MayWrite(const plsql::Expr* e);

bool MayWrite(const plsql::CallSpec& call) {
  if (call.builtin == plsql::CallSpec::Builtin::None && call.sig.writes) return true;
  for (const plsql::CallArg& a : call.args)
    if (MayWrite(a.value.get())) return true;
  return false;
}

bool MayWrite(const plsql::Expr* e) {
  return e && ((e->call && MayWrite(*e->call)) || DrawsSequence(e->sql.text));
}

// Whether running the statements may write: DML, COMMIT/ROLLBACK, calls of routines that write,
// sequences drawn.
bool MayWrite(const plsql::StmtList& list);

bool MayWrite(const plsql::Block& b) {
  for (const plsql::VarDecl& v : b.vars)
    if (MayWrite(v.init.get())) return true;
  if (MayWrite(b.body)) return true;
  for (const plsql::Handler& h : b.handlers)
    if (MayWrite(h.body)) return true;
  return false;
}

bool MayWrite(const plsql::StmtList& list) {
  using K = plsql::Stmt::K;
  for (const plsql::StmtP& st : list) {
    switch (st->kind) {
      case K::Dml: case K::Commit: case K::Rollback: return true;
      case K::Call:
        if (MayWrite(*st->call)) return true;
        break;
      default: break;
    }
    if (DrawsSequence(st->sql.text) || MayWrite(st->value.get()) || MayWrite(st->lo.get()) || MayWrite(st->hi.get()))
      return true;
    for (const plsql::ExprP& c : st->conds)
      if (MayWrite(c.get())) return true;
    for (const plsql::StmtList& b : st->branches)
      if (MayWrite(b)) return true;
    if (MayWrite(st->body)) return true;
    if (st->block && MayWrite(*st->block)) return true;
  }
  return false;
}

// A prepared statement stepped once per use.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    const int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt_, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      throw ErrorFromSqlite(db, rc);
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  int Run() noexcept {
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

class PreparedBlock {
 public:
  PreparedBlock(sqlite3* db, plsql::Program p, const std::string& tag)
      : program(std::move(p)), writes(program.top && MayWrite(*program.top)), open(db, "SAVEPOINT ORV_BLOCK"),
        open_traced(db, tag + "SAVEPOINT ORV_BLOCK"), release(db, "RELEASE ORV_BLOCK") {}
  const plsql::Program program;
  const bool writes;  // running it may write
  Statement open;
  Statement open_traced;  // the first savepoint of a client's block: it carries the client's text
  Statement release;
};

namespace {

// The block is one statement of the session's transaction: a savepoint undoes its own changes
// when it fails. COMMIT and ROLLBACK inside it end the session's transaction, as in Oracle, and
// the rest of the block runs under a new savepoint (in a new transaction when the session had
// one open, so that the session is left in the state the block's own COMMIT implies).
// A block that may write and starts the transaction itself takes the write lock first, so that
// what it read stays what it writes on (another session's commit in between cannot fail it).
class BlockTransaction final : public plsql::Transaction {
 public:
  BlockTransaction(Session& s, PreparedBlock& b) : s_(s), b_(b), had_transaction_(s.InTransaction()) {
    Open(b_.open_traced);
  }

  void Commit() override {
    s_.Commit();
    Open(b_.open);
  }
  void Rollback() override {
    s_.Rollback();
    Open(b_.open);
  }

  // After success. In autocommit mode releasing the outermost savepoint commits, and so does
  // the end of a transaction that a nested block's COMMIT left open.
  void Finish() {
    const int rc = b_.release.Run();
    if (rc != SQLITE_OK && !Gone()) {
      DbError e = ErrorFromSqlite(s_.handle(), rc);
      Abort();
      throw e;
    }
    if (!had_transaction_ && s_.InTransaction()) s_.Commit();
  }

  void Abort() noexcept {
    if (Exec("ROLLBACK TO ORV_BLOCK") == SQLITE_OK) Exec("RELEASE ORV_BLOCK");
    if (!had_transaction_ && s_.InTransaction()) Exec("ROLLBACK");
  }

 private:
  void Open(Statement& savepoint) {
    const bool begin = !s_.InTransaction() && (b_.writes || had_transaction_);
    if (begin) {
      const int rc = Exec("BEGIN IMMEDIATE");
      if (rc != SQLITE_OK) throw ErrorFromSqlite(s_.handle(), rc);
    }
    const int rc = savepoint.Run();
    if (rc != SQLITE_OK) {
      DbError e = ErrorFromSqlite(s_.handle(), rc);
      if (begin) Exec("ROLLBACK");
      throw e;
    }
  }
  int Exec(const char* sql) noexcept { return sqlite3_exec(s_.handle(), sql, nullptr, nullptr, nullptr); }
  // A block nested in this one (run by a routine) committed, and took the savepoint with it.
  bool Gone() const {
    const std::string msg = sqlite3_errmsg(s_.handle());
    return msg.find("no such savepoint") != std::string::npos;
  }

  Session& s_;
  PreparedBlock& b_;
  bool had_transaction_;
};

// Prepares what a block would send to the database, statement by statement, without running
// anything.
class BlockChecker {
 public:
  explicit BlockChecker(Session& s) : s_(s) {}

  void Walk(const plsql::Block& b) {
    for (const plsql::VarDecl& v : b.vars) Walk(v.init.get());
    Walk(b.body);
    for (const plsql::Handler& h : b.handlers) Walk(h.body);
  }

 private:
  void Walk(const plsql::StmtList& list) {
    for (const plsql::StmtP& s : list) Walk(*s);
  }
  void Walk(const plsql::Stmt& s) {
    Walk(s.value.get());
    for (const plsql::ExprP& e : s.conds) Walk(e.get());
    for (const plsql::StmtList& branch : s.branches) Walk(branch);
    Walk(s.body);
    Walk(s.lo.get());
    Walk(s.hi.get());
    if (!s.sql.text.empty()) s_.Check(s.sql.text, Origin::Nested);
    if (s.block) Walk(*s.block);
    if (s.call) Walk(*s.call);
  }
  void Walk(const plsql::CallSpec& call) {
    for (const plsql::CallArg& a : call.args) Walk(a.value.get());
  }
  // An expression with a call is the call; one that C++ may evaluate still falls back to the
  // database when C++ cannot tell, so its query is prepared as well.
  void Walk(const plsql::Expr* e) {
    if (e == nullptr) return;
    if (e->call) {
      Walk(*e->call);
      return;
    }
    const std::string& query = e->condition ? e->cond_query : e->value_query;
    if (!query.empty()) s_.Check(query, Origin::Nested);
  }

  Session& s_;
};

}  // namespace

bool BlockWrites(const PreparedBlock& block) { return block.writes; }

void CheckBlock(Session& session, std::string_view block) {
  SessionResolver resolver(session);
  const plsql::Program program = plsql::ParseBlock(block, resolver);
  if (program.top) BlockChecker(session).Walk(*program.top);
}

std::shared_ptr<PreparedBlock> PrepareBlock(Session& session, std::string_view block, bool client) {
  SessionResolver resolver(session);
  plsql::Program program;
  try {
    program = plsql::ParseBlock(block, resolver);
  } catch (...) {
    if (client) TraceThroughConnection(session.handle(), std::string(block).c_str());
    throw;
  }
  return std::make_shared<PreparedBlock>(session.handle(), std::move(program),
                                         client ? EncodeTraceTag(block) + "\n" : std::string());
}

void RunBlock(Session& session, PreparedBlock& block, Params& binds) {
  Params work = binds;
  std::set<std::string> assigned;
  BlockTransaction tx(session, block);
  try {
    plsql::Execute(session, block.program, work, tx, assigned);
  } catch (...) {
    tx.Abort();
    throw;
  }
  tx.Finish();
  for (const std::string& name : assigned) {
    const Param* p = work.Find(name);
    if (!p) continue;
    if (Param* out = binds.Find(name)) out->value = p->value;
    else binds.Set(p->name, p->value, ParamDir::Out);
  }
}

void RunBlock(Session& session, std::string_view block, Params& binds) {
  RunBlock(session, *PrepareBlock(session, block, false), binds);
}

}  // namespace orv::db
