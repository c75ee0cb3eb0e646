// Oracle aggregates SQLite lacks, registered as window functions so that they also run with OVER.
// SQLite calls xInverse for the rows leaving a window frame in the order they entered it.

#include <deque>
#include <map>
#include <memory>

#include "platform/db/oracle_functions_internal.h"
#include "platform/db/oracle_number.h"

namespace orv::db::fn {
namespace {

// The aggregate's C++ state lives on the heap; SQLite's aggregate context holds its pointer.
template <typename T>
T* StateOf(sqlite3_context* ctx, bool create) {
  auto** slot = static_cast<T**>(sqlite3_aggregate_context(ctx, create ? sizeof(T*) : 0));
  if (!slot) return nullptr;
  if (!*slot && create) *slot = new T();
  return *slot;
}

template <typename T>
void Release(sqlite3_context* ctx) {
  auto** slot = static_cast<T**>(sqlite3_aggregate_context(ctx, 0));
  if (slot) {
    delete *slot;
    *slot = nullptr;
  }
}

// WM_CONCAT(x): the non-Null values as text joined by commas, in the order the rows come; Null
// when there are none.
struct Joined {
  std::deque<std::string> items;
};

void ConcatStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  Joined* j = StateOf<Joined>(ctx, true);
  if (!j) return sqlite3_result_error_nomem(ctx);
  j->items.push_back(Text(ctx, argv[0]));
}

void ConcatInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  Joined* j = StateOf<Joined>(ctx, false);
  if (j && !j->items.empty()) j->items.pop_front();
}

void ConcatValue(sqlite3_context* ctx) {
  Joined* j = StateOf<Joined>(ctx, false);
  std::string out;
  if (j)
    for (const std::string& s : j->items) {
      if (!out.empty()) out += ',';
      out += s;
    }
  ResultText(ctx, out);
}

// ORV_COUNT_DISTINCT(x): COUNT(DISTINCT x), also over a window (SQLite refuses DISTINCT there).
// Nulls do not count; numbers are equal by value (1 and 1.0), texts by their bytes.
struct Key {
  bool number = false;
  double n = 0;
  std::string text;
  bool operator<(const Key& o) const {
    if (number != o.number) return number;
    return number ? n < o.n : text < o.text;
  }
};

struct Distinct {
  std::map<Key, std::int64_t> counts;
};

Key KeyOf(sqlite3_value* v) {
  Key k;
  k.number = IsNumber(v);
  if (k.number) k.n = sqlite3_value_double(v);
  else k.text = std::string(Bytes(v));
  return k;
}

void DistinctStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  Distinct* d = StateOf<Distinct>(ctx, true);
  if (!d) return sqlite3_result_error_nomem(ctx);
  ++d->counts[KeyOf(argv[0])];
}

void DistinctInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  Distinct* d = StateOf<Distinct>(ctx, false);
  if (!d) return;
  auto it = d->counts.find(KeyOf(argv[0]));
  if (it != d->counts.end() && --it->second == 0) d->counts.erase(it);
}

void DistinctValue(sqlite3_context* ctx) {
  Distinct* d = StateOf<Distinct>(ctx, false);
  sqlite3_result_int64(ctx, d ? static_cast<sqlite3_int64>(d->counts.size()) : 0);
}

// ORV_SUM(x) and ORV_AVG(x): Oracle's SUM and AVG in decimal (oracle_number.h), so that money
// adds up as it does on paper; Nulls are left out, texts read as numbers (ORA-01722).
struct Summed {
  DecimalSum sum;
};

void SumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  Summed* s = StateOf<Summed>(ctx, true);
  if (!s) return sqlite3_result_error_nomem(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) return s->sum.Add(static_cast<double>(sqlite3_value_int64(argv[0])));
  const auto v = Number(ctx, argv[0]);
  if (!v) return;
  s->sum.Add(*v);
}

void SumInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return;
  Summed* s = StateOf<Summed>(ctx, false);
  if (!s) return;
  const auto v = sqlite3_value_type(argv[0]) == SQLITE_INTEGER
                     ? std::optional<double>(static_cast<double>(sqlite3_value_int64(argv[0])))
                     : Number(ctx, argv[0]);
  if (v) s->sum.Subtract(*v);
}

void SumValue(sqlite3_context* ctx) {
  Summed* s = StateOf<Summed>(ctx, false);
  if (!s || s->sum.empty()) return sqlite3_result_null(ctx);
  ResultNumber(ctx, s->sum.Total());
}

void AvgValue(sqlite3_context* ctx) {
  Summed* s = StateOf<Summed>(ctx, false);
  if (!s || s->sum.empty()) return sqlite3_result_null(ctx);
  ResultNumber(ctx, NormalizeNumber(s->sum.Total() / static_cast<double>(s->sum.count())));
}

// ORV_ROWNUM(condition, values...) OVER (ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW):
// Oracle's ROWNUM in a condition that is not a plain limit. Rows come in the order they pass the
// select's other conditions; each is asked the condition (a SELECT of 1 or 0 with ?1 for
// ROWNUM and ?2... for the values) with ROWNUM one past the rows kept so far, and kept when it
// holds. The value is the row's ROWNUM when kept, 0 when not: ROWNUM > 1 keeps nothing,
// `x = 5 OR ROWNUM = 1` the first row and every x = 5. The condition is prepared as a client's
// statement, so the privilege boundary holds inside it.
struct RowFilter {
  sqlite3_stmt* st = nullptr;
  std::int64_t kept = 0, last = 0;
  ~RowFilter() { sqlite3_finalize(st); }
};

void RowFilterStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  RowFilter* f = StateOf<RowFilter>(ctx, true);
  if (!f) return sqlite3_result_error_nomem(ctx);
  sqlite3* db = sqlite3_context_db_handle(ctx);
  if (!f->st) {
    ConnectionState& s = State(ctx);
    const bool was = s.client_statement;
    s.client_statement = true;
    const std::string_view text = Bytes(argv[0]);
    const int rc = sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &f->st, nullptr);
    s.client_statement = was;
    if (rc != SQLITE_OK || !f->st || !sqlite3_stmt_readonly(f->st)) {
      const std::string msg = rc != SQLITE_OK ? sqlite3_errmsg(db) : "ORA-00936: missing expression";
      sqlite3_finalize(f->st);
      f->st = nullptr;
      return Error(ctx, msg);
    }
  }
  sqlite3_bind_int64(f->st, 1, f->kept + 1);
  for (int i = 1; i < argc; ++i) sqlite3_bind_value(f->st, i + 1, argv[i]);
  const int rc = sqlite3_step(f->st);
  const bool holds = rc == SQLITE_ROW && sqlite3_column_int(f->st, 0) == 1;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    const std::string msg = sqlite3_errmsg(db);
    sqlite3_reset(f->st);
    return Error(ctx, msg);
  }
  sqlite3_reset(f->st);
  f->last = holds ? ++f->kept : 0;
}

void RowFilterInverse(sqlite3_context*, int, sqlite3_value**) {}  // the frame never shrinks

void RowFilterValue(sqlite3_context* ctx) {
  RowFilter* f = StateOf<RowFilter>(ctx, false);
  sqlite3_result_int64(ctx, f ? f->last : 0);
}

template <void (*F)(sqlite3_context*)>
void SafeValue(sqlite3_context* ctx) {
  try {
    F(ctx);
  } catch (...) {
    sqlite3_result_error_nomem(ctx);
  }
}

// xFinal: the result, then the state is freed whatever happened.
template <typename T, void (*F)(sqlite3_context*)>
void Final(sqlite3_context* ctx) {
  SafeValue<F>(ctx);
  Release<T>(ctx);
}

}  // namespace

void RegisterAggregateFunctions(sqlite3* db, ConnectionState* state) {
  const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
  sqlite3_create_window_function(db, "WM_CONCAT", 1, flags, state, Safe<ConcatStep>,
                                 Final<Joined, ConcatValue>, SafeValue<ConcatValue>,
                                 Safe<ConcatInverse>, nullptr);
  sqlite3_create_window_function(db, "ORV_ROWNUM", -1, SQLITE_UTF8, state, Safe<RowFilterStep>,
                                 Final<RowFilter, RowFilterValue>, SafeValue<RowFilterValue>,
                                 Safe<RowFilterInverse>, nullptr);
  sqlite3_create_window_function(db, "ORV_SUM", 1, flags, state, Safe<SumStep>, Final<Summed, SumValue>,
                                 SafeValue<SumValue>, Safe<SumInverse>, nullptr);
  sqlite3_create_window_function(db, "ORV_AVG", 1, flags, state, Safe<SumStep>, Final<Summed, AvgValue>,
                                 SafeValue<AvgValue>, Safe<SumInverse>, nullptr);
  sqlite3_create_window_function(db, "ORV_COUNT_DISTINCT", 1, flags, state, Safe<DistinctStep>,
                                 Final<Distinct, DistinctValue>, SafeValue<DistinctValue>,
                                 Safe<DistinctInverse>, nullptr);
}

}  // namespace orv::db::fn
