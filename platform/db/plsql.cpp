// The interpreter's entry points (plsql.h): a block parsed once, its names, columns and routines
// resolved through the BlockHost it is given, then run by plsql_exec.cpp. This half owns the
// parse, the checks and the resolution; the session (session.cpp) owns the statements, the
// transaction and the backend, and hands itself down as the BlockHost. Nothing here or under
// it includes session.h: the interpreter calls back only through BlockHost.
#include "platform/db/plsql.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/plsql_exec.h"
#include "platform/db/plsql_parser.h"
#include "platform/db/routines.h"
#include "platform/db/translator.h"

namespace orv::db {
namespace {

class HostResolver final : public plsql::Resolver {
 public:
  explicit HostResolver(BlockHost& h) : s_(h) {}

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
    for (const auto& c : s_.TableColumns(table)) out.push_back(c.first);
    return out;
  }

  std::optional<std::string> ColumnType(const std::string& table, const std::string& column) override {
    for (const auto& [name, type] : s_.TableColumns(table))
      if (name == column) return type;
    return std::nullopt;
  }

 private:
  std::optional<RoutineSignature> Describe(const std::string& name) {
    std::optional<RoutineSignature> sig;
    try {
      sig = s_.DescribeRoutine(name);
    } catch (const DbError&) {
      return std::nullopt;  // no database side on this connection
    }
    if (sig && sig->name.empty()) sig->name = name;
    return sig;
  }

  BlockHost& s_;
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

}  // namespace

class PreparedBlock {
 public:
  PreparedBlock(plsql::Program p, std::unique_ptr<BlockSavepoint> sp)
      : program(std::move(p)), writes(program.top && MayWrite(*program.top)), savepoint(std::move(sp)) {}
  const plsql::Program program;
  const bool writes;  // running it may write
  const std::unique_ptr<BlockSavepoint> savepoint;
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
  BlockTransaction(BlockHost& s, PreparedBlock& b) : s_(s), b_(b), had_transaction_(s.InTransaction()) { Open(true); }

  void Commit() override {
    s_.Commit();
    Open(false);
  }
  void Rollback() override {
    s_.Rollback();
    Open(false);
  }

  // After success. In autocommit mode releasing the outermost savepoint commits, and so does
  // the end of a transaction that a nested block's COMMIT left open.
  void Finish() {
    try {
      b_.savepoint->Release();
    } catch (...) {
      Abort();
      throw;
    }
    if (!had_transaction_ && s_.InTransaction()) s_.Commit();
  }

  void Abort() noexcept {
    b_.savepoint->RollbackTo();
    if (!had_transaction_ && s_.InTransaction()) s_.RollbackQuietly();
  }

 private:
  void Open(bool first) {
    const bool begin = !s_.InTransaction() && (b_.writes || had_transaction_);
    if (begin) s_.Begin();
    try {
      b_.savepoint->Open(first);
    } catch (...) {
      if (begin) s_.RollbackQuietly();
      throw;
    }
  }

  BlockHost& s_;
  PreparedBlock& b_;
  bool had_transaction_;
};

// Prepares what a block would send to the database, statement by statement, without running
// anything.
class BlockChecker {
 public:
  explicit BlockChecker(BlockHost& s) : s_(s) {}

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
    if (!s.sql.text.empty()) s_.Check(s.sql.text);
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
    if (!query.empty()) s_.Check(query);
  }

  BlockHost& s_;
};

}  // namespace

bool BlockWrites(const PreparedBlock& block) { return block.writes; }

void CheckBlock(BlockHost& host, std::string_view block) {
  HostResolver resolver(host);
  const plsql::Program program = plsql::ParseBlock(block, resolver);
  if (program.top) BlockChecker(host).Walk(*program.top);
}

std::shared_ptr<PreparedBlock> PrepareBlock(BlockHost& host, std::string_view block, bool client) {
  HostResolver resolver(host);
  plsql::Program program;
  try {
    program = plsql::ParseBlock(block, resolver);
  } catch (...) {
    if (client) host.Trace(std::string(block));
    throw;
  }
  return std::make_shared<PreparedBlock>(std::move(program), host.PrepareSavepoint(block, client));
}

void RunBlock(BlockHost& host, PreparedBlock& block, Params& binds) {
  Params work = binds;
  std::set<std::string> assigned;
  BlockTransaction tx(host, block);
  try {
    plsql::Execute(host, block.program, work, tx, assigned);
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

void RunBlock(BlockHost& host, std::string_view block, Params& binds) {
  RunBlock(host, *PrepareBlock(host, block, false), binds);
}

}  // namespace orv::db
