#include "platform/db/routines.h"

#include <sqlite3.h>

#include <cstring>
#include <map>
#include <memory>

#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/session.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/sqlite_errors.h"

namespace orv::db {
namespace {

// ---- values on the wire -------------------------------------------------------------------
// One value: a kind byte, then 8 bytes little-endian for numbers and dates, or a 4-byte length
// and the bytes for text and BLOBs. The #CALL blob is a 4-byte count followed by the values.

enum : unsigned char { kNull = 0, kInteger = 1, kFloat = 2, kText = 3, kDate = 4, kBlob = 5 };

void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void PutDouble(std::string& out, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  PutU64(out, bits);
}

void PutValue(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: out += static_cast<char>(kNull); break;
    case Value::Kind::Integer:
      out += static_cast<char>(kInteger);
      PutU64(out, static_cast<std::uint64_t>(v.as_integer()));
      break;
    case Value::Kind::Float:
      out += static_cast<char>(kFloat);
      PutDouble(out, v.as_double());
      break;
    case Value::Kind::Date:
      out += static_cast<char>(kDate);
      PutDouble(out, v.as_date());
      break;
    case Value::Kind::Text: {
      const std::string_view t = v.text_view();
      out += static_cast<char>(kText);
      PutU32(out, static_cast<std::uint32_t>(t.size()));
      out.append(t);
      break;
    }
    case Value::Kind::Blob: {
      const BlobData& b = v.as_blob();
      out += static_cast<char>(kBlob);
      PutU32(out, static_cast<std::uint32_t>(b.size()));
      out.append(reinterpret_cast<const char*>(b.data()), b.size());
      break;
    }
  }
}

class Reader {
 public:
  Reader(const unsigned char* p, std::size_t n) : p_(p), end_(p + n) {}
  std::uint64_t U64() {
    Need(8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p_[i]) << (8 * i);
    p_ += 8;
    return v;
  }
  std::uint32_t U32() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p_[i]) << (8 * i);
    p_ += 4;
    return v;
  }
  double Double() {
    const std::uint64_t bits = U64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  Value Get() {
    Need(1);
    const unsigned char kind = *p_++;
    switch (kind) {
      case kNull: return Value::Null();
      case kInteger: return Value::Integer(static_cast<std::int64_t>(U64()));
      case kFloat: return Value::Float(Double());
      case kDate: return Value::Date(Double());
      case kText: {
        const std::uint32_t n = U32();
        Need(n);
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return Value::Text(std::move(s));
      }
      case kBlob: {
        const std::uint32_t n = U32();
        Need(n);
        BlobData b(p_, p_ + n);
        p_ += n;
        return Value::Bytes(std::move(b));
      }
      default: Bad();
    }
  }
  bool done() const { return p_ == end_; }

 private:
  void Need(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) Bad();
  }
  [[noreturn]] static void Bad() { throw DbError(ora::kGeneric, "internal error code, arguments: [routine value]"); }
  const unsigned char* p_;
  const unsigned char* end_;
};

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string Unhex(std::string_view hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1]));
  return out;
}

// ---- signatures as text ---------------------------------------------------------------------
// First line "F\t<name>\t<return type>" or "P\t<name>\t", followed by "\tR" for a routine that
// does not write; then one line per parameter
// "<name>\t<IN|OUT|IN OUT>\t<type>\t" followed by "D<hex of the encoded default>" when it has one.

std::string ModeText(ParamDir d) {
  return d == ParamDir::In ? "IN" : d == ParamDir::Out ? "OUT" : "IN OUT";
}

std::string EncodeSignature(const RoutineSignature& s) {
  std::string out = std::string(s.is_function ? "F" : "P") + "\t" + s.name + "\t" + s.return_type;
  if (!s.writes) out += "\tR";
  for (const RoutineParam& p : s.params) {
    out += "\n" + p.name + "\t" + ModeText(p.mode) + "\t" + p.type + "\t";
    if (p.has_default) {
      std::string v;
      PutValue(v, p.default_value);
      out += "D" + Hex(v);
    }
  }
  return out;
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    out.emplace_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

RoutineSignature DecodeSignature(std::string_view text) {
  const std::vector<std::string> lines = Split(text, '\n');
  RoutineSignature s;
  const std::vector<std::string> head = Split(lines[0], '\t');
  if (head.size() < 3) throw DbError(ora::kGeneric, "internal error code, arguments: [routine signature]");
  s.is_function = head[0] == "F";
  s.name = head[1];
  s.return_type = head[2];
  s.writes = !(head.size() > 3 && head[3] == "R");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = Split(lines[i], '\t');
    if (f.size() < 4) throw DbError(ora::kGeneric, "internal error code, arguments: [routine signature]");
    RoutineParam p;
    p.name = f[0];
    p.mode = f[1] == "IN" ? ParamDir::In : f[1] == "OUT" ? ParamDir::Out : ParamDir::InOut;
    p.type = f[2];
    if (!f[3].empty() && f[3][0] == 'D') {
      p.has_default = true;
      const std::string bytes = Unhex(std::string_view(f[3]).substr(1));
      Reader r(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      p.default_value = r.Get();
    }
    s.params.push_back(std::move(p));
  }
  return s;
}

// ---- SQLite values --------------------------------------------------------------------------

Value FromSqlite(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value::Integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Value::Float(sqlite3_value_double(v));
    case SQLITE_TEXT: {
      const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return Value::Text(std::string(t, static_cast<std::size_t>(sqlite3_value_bytes(v))));
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const std::uint8_t*>(sqlite3_value_blob(v));
      return Value::Bytes(BlobData(p, p + sqlite3_value_bytes(v)));
    }
    default: return Value::Null();
  }
}

void ResultValue(sqlite3_context* ctx, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: sqlite3_result_null(ctx); break;
    case Value::Kind::Integer: sqlite3_result_int64(ctx, v.as_integer()); break;
    case Value::Kind::Float:
    case Value::Kind::Date: sqlite3_result_double(ctx, v.as_double()); break;
    case Value::Kind::Text: {
      const std::string_view t = v.text_view();
      sqlite3_result_text(ctx, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      break;
    }
    case Value::Kind::Blob: {
      const BlobData& b = v.as_blob();
      sqlite3_result_blob(ctx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

int BindValue(sqlite3_stmt* st, int idx, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return sqlite3_bind_null(st, idx);
    case Value::Kind::Integer: return sqlite3_bind_int64(st, idx, v.as_integer());
    case Value::Kind::Float:
    case Value::Kind::Date: return sqlite3_bind_double(st, idx, v.as_double());
    case Value::Kind::Text: {
      const std::string_view t = v.text_view();
      return sqlite3_bind_text(st, idx, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    case Value::Kind::Blob: {
      const BlobData& b = v.as_blob();
      return sqlite3_bind_blob(st, idx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
  }
  return SQLITE_MISUSE;
}

// The Oracle text a failure of a body reaches SQLite with; the session maps it back.
std::string OraText(const std::exception& e) {
  if (const auto* db_error = dynamic_cast<const DbError*>(&e)) return db_error->what();
  return OraMessage(ora::kGeneric, std::string("internal error code, arguments: [") + e.what() + "]");
}

void ResultError(sqlite3_context* ctx, const std::exception& e) {
  const std::string msg = OraText(e);
  sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

std::string QuoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// ---- the registry ---------------------------------------------------------------------------

constexpr const char* kRegistryPointer = "orv::db::RoutineRegistry/1";

struct Registry;

struct RoutineEntry {
  Registry* registry;
  Routine routine;
};

struct TableEntry {
  Registry* registry;
  TableFunction fn;
};

struct Registry {
  explicit Registry(sqlite3* handle) : db(handle) {}
  sqlite3* db;
  std::map<std::string, RoutineEntry*> by_name;
  // Entries stay put for the connection's life: SQLite holds pointers to them as user data.
  std::vector<std::unique_ptr<RoutineEntry>> routines;
  std::vector<std::unique_ptr<TableEntry>> tables;
  std::unique_ptr<Session> session;  // attached at the first call, when the engine is there
  int depth = 0;                     // calls running (bodies may call routines)

  // Bodies run with their owner's rights, as Oracle's packages do.
  Session& GetSession() {
    if (!session) {
      session = AttachSqlite(db);
      session->SetDefinerRights();
    }
    return *session;
  }

};

// Keeps the depth of running calls. The bodies' statements stay prepared across calls; the
// session that holds them goes when the connection's owner releases it before closing
// (ORV_ROUTINE_RELEASE), since a connection with statements left open cannot close.
class CallScope {
 public:
  explicit CallScope(Registry& r) : r_(r) { ++r_.depth; }
  ~CallScope() { --r_.depth; }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  Registry& r_;
};

std::string ShortName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool IsNumberType(const std::string& t) {
  return t.rfind("NUMBER", 0) == 0 || t == "INTEGER" || t == "PLS_INTEGER" || t == "BINARY_INTEGER" ||
         t == "FLOAT" || t == "NATURAL" || t == "POSITIVE";
}
bool IsTextType(const std::string& t) {
  return t.find("CHAR") != std::string::npos || t == "CLOB" || t == "LONG";
}

// Oracle's implicit conversion of an argument to its parameter's type (upper case).
Value Convert(Registry& r, const Value& v, const std::string& t) {
  if (v.is_null()) return v;
  if (t == "DATE") {
    if (v.is_number()) return Value::Date(v.as_double());
    if (v.kind() == Value::Kind::Text) {
      Params p{{"V", v}};
      auto d = r.GetSession().QueryValue("SELECT TO_DATE(:V) FROM DUAL", p, Origin::Nested);
      return d && !d->is_null() ? Value::Date(d->as_double()) : Value::Null();
    }
  } else if (IsNumberType(t)) {
    if (v.kind() == Value::Kind::Text) {
      Params p{{"V", v}};
      auto n = r.GetSession().QueryValue("SELECT TO_NUMBER(:V) FROM DUAL", p, Origin::Nested);
      return n ? *n : Value::Null();
    }
  } else if (IsTextType(t)) {
    if (v.is_number()) {
      Params none;
      auto nls = r.GetSession().QueryValue("SELECT ORV_SESSION_GET('NLS_NUMERIC_CHARACTERS') FROM DUAL",
                                           none, Origin::Nested);
      const std::string chars = nls ? nls->as_text() : ".,";
      return Value::Text(NumberToText(v.as_double(), chars.empty() ? '.' : chars[0]));
    }
  }
  return v;
}

// Runs a routine with the arguments given (trailing ones may be left out when they have a
// default). On return `args` holds every parameter's final value, IN ones unchanged (unless
// the caller reads no parameter back: `keep_in` false).
Value Invoke(RoutineEntry& e, std::vector<Value>& args, bool keep_in = true) {
  Registry& r = *e.registry;
  const RoutineSignature& sig = e.routine.signature;
  const std::size_t n = sig.params.size();
  const auto wrong = [&] {
    return DbError(6553, "PLS-306: wrong number or types of arguments in call to '" + ShortName(sig.name) + "'");
  };
  if (args.size() > n) throw wrong();
  CallScope scope(r);
  for (std::size_t i = args.size(); i < n; ++i) {
    const RoutineParam& p = sig.params[i];
    if (p.has_default) args.push_back(p.default_value);
    else if (p.mode == ParamDir::Out) args.push_back(Value::Null());
    else throw wrong();
  }
  for (std::size_t i = 0; i < n; ++i) {
    const RoutineParam& p = sig.params[i];
    args[i] = p.mode == ParamDir::Out ? Value::Null() : Convert(r, args[i], p.type);
  }
  std::vector<Value> in;
  if (keep_in) in = args;
  RoutineCall call{args, Value(), r.GetSession()};
  if (e.routine.body) e.routine.body(call);
  args.resize(n);
  if (keep_in)
    for (std::size_t i = 0; i < n; ++i)
      if (sig.params[i].mode == ParamDir::In) args[i] = in[i];
  if (sig.is_function && !call.result.is_null()) return Convert(r, call.result, sig.return_type);
  return sig.is_function ? call.result : Value::Null();
}

std::vector<Value> ArgsOf(int argc, sqlite3_value** argv) {
  std::vector<Value> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(FromSqlite(argv[i]));
  return args;
}

void CallFromSql(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* e = static_cast<RoutineEntry*>(sqlite3_user_data(ctx));
  try {
    std::vector<Value> args = ArgsOf(argc, argv);
    ResultValue(ctx, Invoke(*e, args, false));
  } catch (const std::exception& err) {
    ResultError(ctx, err);
  }
}

void CallWithParams(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* e = static_cast<RoutineEntry*>(sqlite3_user_data(ctx));
  try {
    std::vector<Value> args = ArgsOf(argc, argv);
    const Value result = Invoke(*e, args);
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(args.size() + 1));
    PutValue(out, result);
    for (const Value& v : args) PutValue(out, v);
    sqlite3_result_blob(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
  } catch (const std::exception& err) {
    ResultError(ctx, err);
  }
}

void Describe(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* r = static_cast<Registry*>(sqlite3_user_data(ctx));
  const unsigned char* t = sqlite3_value_text(argv[0]);
  const std::string name = UpperAscii(t ? reinterpret_cast<const char*>(t) : "");
  auto it = r->by_name.find(name);
  if (it == r->by_name.end()) return sqlite3_result_null(ctx);
  const std::string text = EncodeSignature(it->second->routine.signature);
  sqlite3_result_text(ctx, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The connection is about to close: the bodies' statements go (not while a call runs).
void Release(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* r = static_cast<Registry*>(sqlite3_user_data(ctx));
  if (r->depth == 0) r->session.reset();
  sqlite3_result_null(ctx);
}

void RegistryPointer(sqlite3_context* ctx, int, sqlite3_value**) {
  sqlite3_result_pointer(ctx, sqlite3_user_data(ctx), kRegistryPointer, nullptr);
}

void DeleteRegistry(void* p) { delete static_cast<Registry*>(p); }

// The registry already on the connection (a second RegisterRoutines adds to it), or null.
Registry* ExistingRegistry(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  Registry* r = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT ORV_ROUTINE_REGISTRY()", -1, &st, nullptr) == SQLITE_OK) {
    if (sqlite3_step(st) == SQLITE_ROW)
      r = static_cast<Registry*>(sqlite3_value_pointer(sqlite3_column_value(st, 0), kRegistryPointer));
    sqlite3_finalize(st);
    return r;
  }
  // Leave no error on the connection: while it opens (auto extensions), SQLite takes a
  // pending error for a failed open.
  sqlite3_finalize(st);
  st = nullptr;
  sqlite3_prepare_v2(db, "SELECT 1", -1, &st, nullptr);
  sqlite3_finalize(st);
  return nullptr;
}

// ---- table functions ------------------------------------------------------------------------
// An eponymous virtual table per function: the result columns, then one hidden column per
// argument, so `"<NAME>"(a, b)` constrains the hidden columns to a and b.

struct FnVtab {
  sqlite3_vtab base;
  TableEntry* entry;
};

struct FnCursor {
  sqlite3_vtab_cursor base;
  std::vector<Value> args;
  std::vector<std::vector<Value>> rows;
  std::size_t pos = 0;
};

int FnConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char** err) {
  auto* entry = static_cast<TableEntry*>(aux);
  const TableFunction& fn = entry->fn;
  std::string ddl = "CREATE TABLE x(";
  for (std::size_t i = 0; i < fn.columns.size(); ++i) {
    ddl += (i ? ", " : "") + QuoteName(fn.columns[i]);
    if (i < fn.column_types.size() && !fn.column_types[i].empty()) ddl += " " + fn.column_types[i];
  }
  for (int i = 0; i < fn.arg_count; ++i)
    ddl += std::string(fn.columns.empty() && i == 0 ? "" : ", ") + "\"ORV_ARG" + std::to_string(i + 1) + "\" HIDDEN";
  ddl += ")";
  const int rc = sqlite3_declare_vtab(db, ddl.c_str());
  if (rc != SQLITE_OK) {
    *err = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    return rc;
  }
  auto* v = static_cast<FnVtab*>(sqlite3_malloc(sizeof(FnVtab)));
  if (!v) return SQLITE_NOMEM;
  std::memset(v, 0, sizeof *v);
  v->entry = entry;
  *out = &v->base;
  return SQLITE_OK;
}

int FnDisconnect(sqlite3_vtab* vtab) {
  sqlite3_free(vtab);
  return SQLITE_OK;
}

int FnBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
  const TableFunction& fn = reinterpret_cast<FnVtab*>(vtab)->entry->fn;
  const int first = static_cast<int>(fn.columns.size());
  std::vector<int> constraint_of(static_cast<std::size_t>(fn.arg_count), -1);
  std::vector<bool> unusable(static_cast<std::size_t>(fn.arg_count), false);
  for (int k = 0; k < info->nConstraint; ++k) {
    const auto& c = info->aConstraint[k];
    const int arg = c.iColumn - first;
    if (arg < 0 || arg >= fn.arg_count || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
    if (!c.usable) unusable[static_cast<std::size_t>(arg)] = true;
    else if (constraint_of[static_cast<std::size_t>(arg)] < 0) constraint_of[static_cast<std::size_t>(arg)] = k;
  }
  int mask = 0;
  int next = 1;
  for (int i = 0; i < fn.arg_count; ++i) {
    const int k = constraint_of[static_cast<std::size_t>(i)];
    // An argument taken from a table that is not yet joined: ask for another join order.
    if (k < 0 && unusable[static_cast<std::size_t>(i)]) return SQLITE_CONSTRAINT;
    if (k < 0) continue;
    mask |= 1 << i;
    info->aConstraintUsage[k].argvIndex = next++;
    info->aConstraintUsage[k].omit = 1;
  }
  info->idxNum = mask;
  info->estimatedCost = 10;
  info->estimatedRows = 100;
  return SQLITE_OK;
}

int FnOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  auto* c = new (std::nothrow) FnCursor();
  if (!c) return SQLITE_NOMEM;
  std::memset(&c->base, 0, sizeof c->base);
  *out = &c->base;
  return SQLITE_OK;
}

int FnClose(sqlite3_vtab_cursor* cur) {
  delete reinterpret_cast<FnCursor*>(cur);
  return SQLITE_OK;
}

int FnFilter(sqlite3_vtab_cursor* cur, int mask, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<FnCursor*>(cur);
  auto* vtab = reinterpret_cast<FnVtab*>(cur->pVtab);
  TableEntry& e = *vtab->entry;
  c->args.assign(static_cast<std::size_t>(e.fn.arg_count), Value::Null());
  c->rows.clear();
  c->pos = 0;
  int k = 0;
  for (int i = 0; i < e.fn.arg_count && k < argc; ++i)
    if (mask & (1 << i)) c->args[static_cast<std::size_t>(i)] = FromSqlite(argv[k++]);
  try {
    CallScope scope(*e.registry);
    if (e.fn.body) c->rows = e.fn.body(e.registry->GetSession(), c->args);
  } catch (const std::exception& err) {
    sqlite3_free(vtab->base.zErrMsg);
    vtab->base.zErrMsg = sqlite3_mprintf("%s", OraText(err).c_str());
    return SQLITE_ERROR;
  }
  return SQLITE_OK;
}

int FnNext(sqlite3_vtab_cursor* cur) {
  ++reinterpret_cast<FnCursor*>(cur)->pos;
  return SQLITE_OK;
}

int FnEof(sqlite3_vtab_cursor* cur) {
  auto* c = reinterpret_cast<FnCursor*>(cur);
  return c->pos >= c->rows.size();
}

int FnColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int col) {
  auto* c = reinterpret_cast<FnCursor*>(cur);
  const std::size_t ncols = reinterpret_cast<FnVtab*>(cur->pVtab)->entry->fn.columns.size();
  const auto i = static_cast<std::size_t>(col);
  if (i < ncols) {
    const std::vector<Value>& row = c->rows[c->pos];
    ResultValue(ctx, i < row.size() ? row[i] : Value::Null());
  } else if (i - ncols < c->args.size()) {
    ResultValue(ctx, c->args[i - ncols]);
  } else {
    sqlite3_result_null(ctx);
  }
  return SQLITE_OK;
}

int FnRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(reinterpret_cast<FnCursor*>(cur)->pos + 1);
  return SQLITE_OK;
}

const sqlite3_module kFnModule = {
    /* iVersion */ 0,
    /* xCreate */ nullptr,  // eponymous only: CREATE VIRTUAL TABLE is refused
    FnConnect, FnBestIndex, FnDisconnect,
    /* xDestroy */ nullptr, FnOpen, FnClose, FnFilter, FnNext, FnEof, FnColumn, FnRowid,
    /* xUpdate */ nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr};

}  // namespace

void RegisterRoutines(sqlite3* db, std::vector<Routine> routines, std::vector<TableFunction> tables) {
  Registry* r = ExistingRegistry(db);
  if (!r) {
    r = new Registry(db);
    // The registry dies with the connection, through this function's destructor.
    sqlite3_create_function_v2(db, "ORV_DESCRIBE", 1, SQLITE_UTF8, r, Describe, nullptr, nullptr,
                               DeleteRegistry);
    sqlite3_create_function_v2(db, "ORV_ROUTINE_REGISTRY", 0, SQLITE_UTF8 | SQLITE_DIRECTONLY, r,
                               RegistryPointer, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORV_ROUTINE_RELEASE", 0, SQLITE_UTF8 | SQLITE_DIRECTONLY, r, Release, nullptr,
                               nullptr, nullptr);
  }
  for (Routine& routine : routines) {
    routine.signature.name = UpperAscii(routine.signature.name);
    routine.signature.return_type = UpperAscii(routine.signature.return_type);
    for (RoutineParam& p : routine.signature.params) {
      p.name = UpperAscii(p.name);
      p.type = UpperAscii(p.type);
    }
    auto entry = std::make_unique<RoutineEntry>(RoutineEntry{r, std::move(routine)});
    const std::string& name = entry->routine.signature.name;
    sqlite3_create_function_v2(db, name.c_str(), -1, SQLITE_UTF8, entry.get(), CallFromSql, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, (name + "#CALL").c_str(), -1, SQLITE_UTF8, entry.get(), CallWithParams,
                               nullptr, nullptr, nullptr);
    r->by_name[name] = entry.get();
    r->routines.push_back(std::move(entry));
  }
  for (TableFunction& fn : tables) {
    fn.name = UpperAscii(fn.name);
    for (std::string& c : fn.columns) c = UpperAscii(c);
    auto entry = std::make_unique<TableEntry>(TableEntry{r, std::move(fn)});
    sqlite3_create_module_v2(db, entry->fn.name.c_str(), &kFnModule, entry.get(), nullptr);
    r->tables.push_back(std::move(entry));
  }
}

std::optional<RoutineSignature> DescribeRoutine(sqlite3* db, std::string_view qualified_name) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT ORV_DESCRIBE(?1)", -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return std::nullopt;  // no database side on this connection
  }
  sqlite3_bind_text(st, 1, qualified_name.data(), static_cast<int>(qualified_name.size()), SQLITE_TRANSIENT);
  std::optional<RoutineSignature> out;
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const std::string text(t, static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    sqlite3_finalize(st);
    return DecodeSignature(text);
  }
  sqlite3_finalize(st);
  return out;
}

Value CallRoutine(sqlite3* db, std::string_view qualified_name, std::vector<Value>& args) {
  const std::string name = UpperAscii(qualified_name);
  std::string sql = "SELECT " + QuoteName(name + "#CALL") + "(";
  for (std::size_t i = 0; i < args.size(); ++i) sql += (i ? ", ?" : "?") + std::to_string(i + 1);
  sql += ")";
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    const std::string msg = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (msg.rfind("no such function", 0) == 0)
      throw DbError(ora::kPlsqlError, "line 1, column 7:\nPLS-00201: identifier '" + name + "' must be declared");
    throw ErrorFromMessage(msg, rc);
  }
  for (std::size_t i = 0; i < args.size(); ++i) BindValue(st, static_cast<int>(i + 1), args[i]);
  rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) {
    DbError e = ErrorFromSqlite(db, rc);
    sqlite3_finalize(st);
    throw e;
  }
  const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
  const std::string blob(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
  sqlite3_finalize(st);
  Reader r(reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
  const std::uint32_t count = r.U32();
  const Value result = r.Get();
  for (std::uint32_t i = 1; i < count; ++i) {
    Value v = r.Get();
    if (i - 1 < args.size()) args[i - 1] = std::move(v);
  }
  return result;
}

}  // namespace orv::db
