// The session over its backend: statements translated once per text in the backend's dialect
// and kept prepared, dispatched by kind (queries, DML, blocks, transactions, DDL, accounts),
// failure injection and the trace applied the same way on every backend. A PL/SQL block goes to
// the interpreter (plsql.cpp), which owns the block's parse and run; the session hands itself
// down as the interpreter's BlockHost and owns what that reaches (statements, transaction,
// savepoints, routines). Neither piece under it calls up into Session: the interpreter reaches
// it only through the BlockHost interface, and the embedded engine's routine bodies run on a
// session of their own attached to the connection (routines.h).

#include "platform/db/session.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/db/backend.h"
#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/pg_backend.h"
#include "platform/db/plsql.h"
#include "platform/db/privileges.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/translator.h"

namespace orv::db {

struct CachedStatement {
  Translation t;
  std::unique_ptr<NativeStatement> stmt;
  bool in_use = false;
  std::shared_ptr<PreparedBlock> block;                       // Block: parsed once
  alignas(Cursor) unsigned char cursor_slot[sizeof(Cursor)];  // the cursor stepping stmt
};

namespace {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

std::size_t CacheOf(Origin origin) {
  switch (origin) {
    case Origin::Client:
      return 0;
    case Origin::Nested:
      return 1;
    case Origin::Internal:
      return 2;
  }
  return 2;
}

void CheckCode(int code) {
  if (code <= 0 || code > 99999) throw DbError(ora::kGeneric, "injected error code out of range");
}

}  // namespace

int DefaultLockTimeout() {
  constexpr int kDefault = 30000, kMax = 3600000;
  const char* v = std::getenv("ORV_DB_LOCK_TIMEOUT_MS");
  if (!v || !*v) return kDefault;
  int ms = 0;
  const char* end = v + std::strlen(v);
  const auto r = std::from_chars(v, end, ms);
  if (r.ec != std::errc() || r.ptr != end || ms < 0 || ms > kMax) return kDefault;
  return ms;
}

// What the session's blocks run on (plsql.h): the session itself, their statements nested.
class SessionBlocks final : public BlockHost {
 public:
  explicit SessionBlocks(Session& s) : s_(s) {}
  BlockRows Fetch(std::string_view sql, const Params& params, std::size_t limit) override {
    BlockRows out;
    auto cur = s_.Query(sql, params, Origin::Nested);
    for (const Column& c : cur->columns()) out.names.push_back(c.name);
    while ((limit == 0 || out.rows.size() < limit) && cur->Next()) {
      std::vector<Value> row;
      row.reserve(static_cast<std::size_t>(cur->column_count()));
      for (int i = 0; i < cur->column_count(); ++i) row.push_back(cur->Get(i));
      out.rows.push_back(std::move(row));
    }
    return out;
  }
  std::int64_t Execute(std::string_view sql, Params& params) override {
    return s_.Execute(sql, params, Origin::Nested);
  }
  void Check(std::string_view sql) override { s_.Check(sql, Origin::Nested); }
  std::string User() override { return s_.User(); }
  bool InTransaction() override { return s_.InTransaction(); }
  void Begin() override { s_.backend().Begin(); }
  void Commit() override { s_.Commit(); }
  void Rollback() override { s_.Rollback(); }
  void RollbackQuietly() noexcept override { s_.backend().RollbackQuietly(); }
  std::vector<std::pair<std::string, std::string>> TableColumns(const std::string& table) override {
    return s_.backend().BlockColumns(table);
  }
  std::optional<RoutineSignature> DescribeRoutine(std::string_view name) override {
    return s_.DescribeRoutine(name);
  }
  Value CallRoutine(std::string_view name, std::vector<Value>& args) override {
    s_.CheckAccess(name, Origin::Nested);
    return s_.CallRoutine(name, args);
  }
  void Trace(const std::string& text) override { s_.backend().TraceStatement(text); }
  std::unique_ptr<BlockSavepoint> PrepareSavepoint(std::string_view block, bool client) override {
    return s_.backend().PrepareBlockSavepoint(block, client);
  }

 private:
  Session& s_;
};

struct Session::Impl {
  explicit Impl(Session& s) : blocks(s) {}
  SessionBlocks blocks;
  // The client's statements, those of its blocks and the engine's own are cached apart: only
  // the client's are traced, and the engine's own were prepared unchecked.
  std::unordered_map<std::string, std::unique_ptr<CachedStatement>, StringHash, std::equal_to<>> cache[3];
  // The statement each cache gave last, with its text: a statement sent again and again (a
  // loop, a routine called per row) is found without hashing its text.
  struct Last {
    const std::string* text = nullptr;
    CachedStatement* statement = nullptr;
  } last[3];
  bool schema_changed = false;  // seen by a step: the cache goes before the next statement
};

Session::Session(std::unique_ptr<Backend> backend)
    : backend_(std::move(backend)), impl_(std::make_unique<Impl>(*this)) {}

Session::~Session() {
  impl_.reset();  // statements go before the connection
  backend_.reset();
}

std::unique_ptr<Session> Session::OnBackend(std::unique_ptr<Backend> backend) {
  return std::unique_ptr<Session>(new Session(std::move(backend)));
}

bool Session::IsServerAddress(std::string_view path) {
  return path.rfind("postgresql://", 0) == 0 || path.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Session> Session::Attach(Handle* handle) {
  if (!handle || handle->magic != ORV_DB_HANDLE_MAGIC || handle->abi != ORV_DB_HANDLE_ABI)
    throw DbError(3114, "not connected to ORACLE");
  switch (handle->backend) {
    case ORV_DB_SQLITE:
      return OnBackend(AttachSqliteBackend(handle));
    case ORV_DB_POSTGRES:
      return OnBackend(AttachPostgresBackend(handle));
    default:
      throw DbError(3114, "not connected to ORACLE");
  }
}

std::unique_ptr<Session> Session::OpenOwner(const std::string& path, bool create) {
  if (IsServerAddress(path)) return OnBackend(OpenPostgresOwner(path, create));
  return OnBackend(OpenSqliteOwner(path, create));
}

std::unique_ptr<Session> Session::Open(const std::string& path, const std::string& user,
                                       const std::string& password) {
  if (IsServerAddress(path)) return OnBackend(OpenPostgresUser(path, user, password));
  return OnBackend(OpenSqliteUser(path, user, password));
}

Handle* Session::handle() const { return backend_->handle(); }
bool Session::owns_connection() const { return backend_->owns_connection(); }

CachedStatement& Session::Prepare(std::string_view sql, Origin origin) {
  if (impl_->schema_changed) {
    impl_->schema_changed = false;
    ClearCache();
  }
  const std::size_t which = CacheOf(origin);
  Impl::Last& last = impl_->last[which];
  if (last.text && *last.text == sql) return *last.statement;
  auto& cache = impl_->cache[which];
  auto it = cache.find(sql);
  if (it != cache.end()) {
    last = {&it->first, it->second.get()};
    return *it->second;
  }

  auto c = std::make_unique<CachedStatement>();
  c->t = Translate(sql, backend_->catalog(), backend_->dialect());
  if (c->t.kind == StmtKind::Block) c->block = PrepareBlock(impl_->blocks, sql, origin == Origin::Client);
  if (c->t.kind == StmtKind::Query || c->t.kind == StmtKind::Dml)
    c->stmt = backend_->Prepare(c->t, sql, origin, Checked(origin), true);
  return *cache.emplace(std::string(sql), std::move(c)).first->second;
}

void Session::Bind(NativeStatement& stmt, const CachedStatement& c, const Params& params) {
  for (std::size_t i = 0; i < c.t.binds.size(); ++i) {
    // Callers mostly set the binds in the statement's order: the same place is tried first.
    const Param* p = i < params.size() && EqualsNoCase(params[i].name, c.t.binds[i])
                         ? &params[i]
                         : params.Find(c.t.binds[i]);
    if (!p) throw DbError(1008, "not all variables bound");
    stmt.Bind(static_cast<int>(i), p->value);
  }
}

// The cursor in a statement's storage is deleted through Cursor's destroying delete, which GCC's
// pairing check does not follow.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
std::unique_ptr<Cursor> Session::Query(std::string_view sql, const Params& params, Origin origin) {
  CachedStatement& c = Prepare(sql, origin);
  if (c.t.kind != StmtKind::Query) {
    Params copy = params;
    Execute(sql, copy, origin);
    return std::unique_ptr<Cursor>(new Cursor(*this, nullptr, nullptr, nullptr));
  }
  if (origin != Origin::Internal && backend_->FailuresArmed())
    backend_->ThrowIfInjected(sql, c.t.sql, origin);
  std::unique_ptr<NativeStatement> own;
  if (c.in_use) {
    // The cached statement is being stepped by another cursor: this one gets its own.
    own = backend_->Prepare(c.t, sql, origin, Checked(origin), false);
  }
  NativeStatement* stmt = own ? own.get() : c.stmt.get();
  const bool own_transaction =
      ((c.t.draws_sequence && backend_->SequenceDrawWrites()) || c.t.locks_rows) && !InTransaction();
  try {
    Bind(*stmt, c, params);
    if (own_transaction) c.t.nowait ? backend_->BeginWithoutWaiting() : backend_->Begin();
  } catch (...) {
    if (!own) {
      stmt->Reset();
      stmt->ClearBindings();
    }
    throw;
  }
  const bool borrowed = !own;
  auto cur = std::unique_ptr<Cursor>(borrowed ? new (c.cursor_slot) Cursor(*this, &c, stmt, nullptr)
                                              : new Cursor(*this, nullptr, stmt, std::move(own)));
  cur->in_slot_ = borrowed;
  cur->own_transaction_ = own_transaction;
  if (borrowed) c.in_use = true;
  return cur;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

std::int64_t Session::Execute(std::string_view sql) {
  Params none;
  return Execute(sql, none);
}

std::int64_t Session::Execute(std::string_view sql, Params& params, Origin origin) {
  CachedStatement& c = Prepare(sql, origin);
  if (c.t.owner_only && Checked(origin) && !backend_->IsOwnerSession())
    throw DbError(ora::kInsufficientPrivileges, "insufficient privileges");
  auto trace = [&] {
    if (origin == Origin::Client)
      backend_->TraceStatement(c.t.trace_text.empty() ? std::string(sql) : c.t.trace_text);
  };
  switch (c.t.kind) {
    case StmtKind::Noop:
      trace();
      return 0;
    case StmtKind::Block: {
      // A block is traced as it opens its savepoint (nothing runs for the trace when it is
      // off); one that never runs is traced here.
      if (origin != Origin::Internal && backend_->FailuresArmed()) {
        try {
          backend_->ThrowIfInjected(sql, c.t.sql, origin);
        } catch (...) {
          trace();
          throw;
        }
      }
      const std::shared_ptr<PreparedBlock> block = c.block;  // DDL inside may drop the cache entry
      RunBlock(impl_->blocks, *block, params);
      return 0;
    }
    case StmtKind::Transaction:
      trace();
      if (InTransaction()) c.t.commit ? Commit() : Rollback();
      return 0;
    case StmtKind::Ddl:
      trace();
      backend_->ExecuteDdl(c.t.sql);
      ClearCache();
      return 0;
    case StmtKind::SetRole:
    case StmtKind::CreateUser: {
      trace();
      const bool role = c.t.kind == StmtKind::SetRole;
      backend_->RunAccountStatement(c.t);
      // Statements prepared under the previous rights must be authorised again.
      if (role) ClearCache();
      return 0;
    }
    case StmtKind::Query:
    case StmtKind::Dml:
      break;
  }
  if (c.in_use || (c.t.draws_sequence && backend_->SequenceDrawWrites()) || c.t.locks_rows) {
    // A cursor on the same text is open, or the query needs its own transaction.
    auto cur = Query(sql, params, origin);
    while (cur->Next()) {
    }
    return c.t.kind == StmtKind::Dml ? cur->stmt_->Changes() : 0;
  }
  if (origin != Origin::Internal && backend_->FailuresArmed())
    backend_->ThrowIfInjected(sql, c.t.sql, origin);
  NativeStatement& stmt = *c.stmt;
  Bind(stmt, c, params);
  try {
    while (stmt.Step()) {
    }
  } catch (const DbError& e) {
    if (stmt.Recompiled()) impl_->schema_changed = true;
    stmt.Reset();
    stmt.ClearBindings();
    // A delete that other rows still point at: Oracle names the children, not a missing parent.
    if (e.code() == 2291 && UpperAscii(c.t.sql.substr(0, 6)) == "DELETE")
      throw DbError(2292, "integrity constraint violated - child record found");
    // An update to Null is Oracle's own error, naming the column as the insert's does.
    if (e.code() == ora::kNotNull && !c.t.updated_table.empty()) {
      const std::string& text = e.text();
      const std::size_t open = text.find('(');
      throw DbError(1407, "cannot update " + (open == std::string::npos ? "()" : text.substr(open)) + " to NULL");
    }
    throw;
  } catch (...) {
    if (stmt.Recompiled()) impl_->schema_changed = true;
    stmt.Reset();
    stmt.ClearBindings();
    throw;
  }
  if (stmt.Recompiled()) impl_->schema_changed = true;
  const std::int64_t changes = c.t.kind == StmtKind::Dml ? stmt.Changes() : 0;
  stmt.Reset();
  return changes;
}

void Session::Check(std::string_view sql, Origin origin) {
  const CachedStatement& c = Prepare(sql, origin);
  if (c.t.kind == StmtKind::Block) CheckBlock(impl_->blocks, sql);
}

std::optional<Value> Session::QueryValue(std::string_view sql, const Params& params, Origin origin) {
  auto cur = Query(sql, params, origin);
  if (cur->column_count() == 0 || !cur->Next()) return std::nullopt;
  return cur->Get(0);
}

bool Session::MayWrite(std::string_view sql) {
  const CachedStatement& c = Prepare(sql, Origin::Client);
  switch (c.t.kind) {
    case StmtKind::Query: return c.t.draws_sequence || c.t.locks_rows;
    case StmtKind::Dml:
    case StmtKind::Ddl:
    case StmtKind::CreateUser: return true;
    case StmtKind::Block: return BlockWrites(*c.block);
    case StmtKind::Noop:
    case StmtKind::Transaction:
    case StmtKind::SetRole: return false;
  }
  return true;
}

void Session::StartTransaction() {
  if (InTransaction()) throw DbError(ora::kGeneric, "transaction already active");
  backend_->Begin();
}

void Session::Commit() { backend_->Commit(); }
void Session::Rollback() { backend_->Rollback(); }
bool Session::InTransaction() const { return backend_->InTransaction(); }

std::string Session::User() {
  auto v = QueryValue("SELECT USER FROM DUAL", {}, Origin::Internal);
  return v ? v->as_text() : "";
}

void Session::SetClockOffset(double days) { backend_->SetClockOffset(days); }

void Session::CheckAccess(std::string_view object, Origin origin) {
  if (!Checked(origin) || !InSystemSchema(object)) return;
  backend_->CheckSystemAccess();
}

void Session::SetLockTimeout(int milliseconds) { backend_->SetLockTimeout(milliseconds); }

void Session::EndOwnTransaction(bool commit) noexcept {
  if (!InTransaction()) return;
  if (!commit) return backend_->RollbackQuietly();
  try {
    backend_->Commit();
  } catch (...) {
  }
}

std::optional<RoutineSignature> Session::DescribeRoutine(std::string_view qualified_name) {
  return backend_->DescribeRoutine(qualified_name);
}

Value Session::CallRoutine(std::string_view qualified_name, std::vector<Value>& args) {
  return backend_->CallRoutine(qualified_name, args);
}

std::vector<std::string> Session::Trace() { return backend_->Trace(); }
void Session::SetTracing(bool on) { backend_->SetTracing(on); }
void Session::ClearTrace() { backend_->ClearTrace(); }

void Session::CountStatements() { backend_->CountStatements(); }

void Session::FailStatement(std::int64_t n, int code, const std::string& text, Statements among) {
  CheckCode(code);
  if (n <= 0) throw DbError(ora::kGeneric, "injected failure: statement number must be 1 or more");
  backend_->ArmFailure('N', n, among == Statements::All, "", OraMessage(code, text));
}

void Session::FailOnTable(const std::string& table, int code, const std::string& text) {
  CheckCode(code);
  backend_->ArmFailure('T', 0, true, table, OraMessage(code, text));
}

void Session::FailOnText(const std::string& fragment, int code, const std::string& text) {
  CheckCode(code);
  backend_->ArmFailure('X', 0, true, fragment, OraMessage(code, text));
}

std::int64_t Session::StatementCount(Statements among) { return backend_->StatementCount(among); }
void Session::ClearFailures() { backend_->ClearFailures(); }

void Session::ClearCache() {
  for (Impl::Last& last : impl_->last) last = {};
  // Statements a cursor still steps must survive; drop the rest.
  for (auto& cache : impl_->cache)
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second->in_use)
        ++it;
      else
        it = cache.erase(it);
    }
  backend_->ClearCatalog();
}

std::vector<std::string> Session::QueryPlan(std::string_view sql) {
  const CachedStatement& c = Prepare(sql, Origin::Nested);
  return backend_->QueryPlan(c.t);
}

// ---- Cursor ---------------------------------------------------------------------------------

Cursor::Cursor(Session& s, CachedStatement* cached, NativeStatement* stmt,
               std::unique_ptr<NativeStatement> own)
    : session_(s), cached_(cached), own_(std::move(own)), stmt_(stmt) {
  static const std::vector<Column> kNone;
  columns_ = stmt_ ? &stmt_->columns() : &kNone;
  done_ = stmt_ == nullptr;
}

void Cursor::operator delete(Cursor* cursor, std::destroying_delete_t) {
  const bool in_slot = cursor->in_slot_;
  cursor->~Cursor();
  if (!in_slot) ::operator delete(cursor);
}

Cursor::~Cursor() { Release(); }

void Cursor::Release() noexcept {
  if (stmt_) {
    if (cached_) {
      stmt_->Reset();
      cached_->in_use = false;
    }
    own_.reset();
    stmt_ = nullptr;
    cached_ = nullptr;
  }
  if (own_transaction_) {
    own_transaction_ = false;
    session_.EndOwnTransaction(true);  // what was drawn stays drawn
  }
}

bool Cursor::Next() {
  if (done_) return false;
  bool row = false;
  try {
    row = stmt_->Step();
  } catch (...) {
    if (!stepped_ && cached_ && stmt_->Recompiled()) session_.impl_->schema_changed = true;
    stepped_ = true;
    done_ = true;
    stmt_->Reset();
    if (own_transaction_) {
      own_transaction_ = false;
      session_.EndOwnTransaction(false);
    }
    throw;
  }
  if (!stepped_) {
    stepped_ = true;
    if (cached_ && stmt_->Recompiled()) session_.impl_->schema_changed = true;
  }
  if (row) return true;
  done_ = true;
  if (own_transaction_) {
    stmt_->Reset();
    own_transaction_ = false;
    session_.EndOwnTransaction(true);
  }
  return false;
}

Value::Kind Cursor::CellKind(int column) const { return stmt_ ? stmt_->CellKind(column) : Value::Kind::Null; }
std::int64_t Cursor::GetInteger(int column) const { return stmt_ ? stmt_->GetInteger(column) : 0; }
double Cursor::GetDouble(int column) const { return stmt_ ? stmt_->GetDouble(column) : 0; }
std::string_view Cursor::GetText(int column) const {
  return stmt_ ? stmt_->GetText(column) : std::string_view();
}
Value Cursor::Get(int column) const { return stmt_ ? stmt_->Get(column) : Value::Null(); }

}  // namespace orv::db
