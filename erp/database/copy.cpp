#include "erp/database/copy.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "erp/database/database.h"
#include "erp/database/server.h"
#include "platform/db/dates.h"
#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/pg_backend.h"
#include "platform/db/sqlite_backend.h"

namespace orv::erp {
namespace {

[[noreturn]] void Fail(const std::string& why) {
  throw db::DbError(db::ora::kGeneric, "internal error code, arguments: [copy: " + why + "]");
}

std::string Quoted(const std::string& id) {
  std::string out = "\"";
  for (char c : id) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string Literal(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// "TORVA_VEN.PEDIDO" as the server names it: "TORVA_VEN"."PEDIDO".
std::string ServerName(const std::string& mapped) {
  const std::size_t dot = mapped.find('.');
  return Quoted(mapped.substr(0, dot)) + "." + Quoted(mapped.substr(dot + 1));
}

// ---- the source: the embedded engine's own file ------------------------------------------

class Rows {
 public:
  Rows(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK) {
      const std::string why = sqlite3_errmsg(db);
      sqlite3_finalize(st_);
      Fail(why);
    }
  }
  ~Rows() { sqlite3_finalize(st_); }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
  bool Next() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail(sqlite3_errmsg(sqlite3_db_handle(st_)));
    return false;
  }
  std::string Text(int i) const {
    const unsigned char* t = sqlite3_column_text(st_, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
  double Number(int i) const { return sqlite3_column_double(st_, i); }
  sqlite3_stmt* get() const { return st_; }

 private:
  sqlite3_stmt* st_ = nullptr;
};

enum class Kind { Number, Date, Text, Bytes };

struct Column {
  std::string name;
  Kind kind = Kind::Text;
};

Kind KindOf(const std::string& declared) {
  const std::string t = db::UpperAscii(declared);
  if (t.rfind("NUMBER", 0) == 0 || t.rfind("INTEGER", 0) == 0 || t.rfind("FLOAT", 0) == 0) return Kind::Number;
  if (t.rfind("DATE", 0) == 0 || t.rfind("TIMESTAMP", 0) == 0) return Kind::Date;
  if (t.rfind("BLOB", 0) == 0 || t.rfind("RAW", 0) == 0) return Kind::Bytes;
  return Kind::Text;
}

struct Table {
  std::string name;  // "TORVA_VEN.PEDIDO"
  std::vector<Column> columns;
};

std::vector<Table> SourceTables(sqlite3* db) {
  std::vector<Table> out;
  Rows t(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND instr(name, '.') > 0 ORDER BY name");
  while (t.Next()) out.push_back({t.Text(0), {}});
  for (Table& table : out) {
    Rows c(db, "SELECT name, type FROM pragma_table_info(" + Literal(table.name) + ") ORDER BY cid");
    while (c.Next()) table.columns.push_back({c.Text(0), KindOf(c.Text(1))});
  }
  return out;
}

// ---- the target: the server's connection under the owner's session -------------------------

class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* get() const { return r_; }
  int rows() const { return PQntuples(r_); }
  std::string Text(int row, int col) const { return PQgetvalue(r_, row, col); }
  bool IsNull(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }

 private:
  PGresult* r_;
};

Result Run(PGconn* c, const std::string& sql, ExecStatusType want = PGRES_TUPLES_OK) {
  Result r(PQexec(c, sql.c_str()));
  if (PQresultStatus(r.get()) != want) Fail(PQresultErrorMessage(r.get()));
  return r;
}

// One value as COPY's text format writes it; Null as \N. An empty text is Null, as the
// embedded engine reads it.
void AppendValue(std::string& line, sqlite3_stmt* st, int i, Kind kind) {
  const int type = sqlite3_column_type(st, i);
  if (type == SQLITE_NULL) {
    line += "\\N";
    return;
  }
  if (kind == Kind::Date && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
    line += db::DaysToIso(sqlite3_column_double(st, i));
    return;
  }
  if (type == SQLITE_INTEGER) {
    line += std::to_string(sqlite3_column_int64(st, i));
    return;
  }
  if (type == SQLITE_FLOAT) {
    const double v = sqlite3_column_double(st, i);
    if (!std::isfinite(v)) Fail("a number that is not finite");
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);  // the shortest text that reads back as v
    line.append(buf, end);
    return;
  }
  if (type == SQLITE_BLOB || kind == Kind::Bytes) {
    const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
    const int n = sqlite3_column_bytes(st, i);
    static const char kHex[] = "0123456789abcdef";
    line += "\\\\x";
    for (int k = 0; k < n; ++k) line += kHex[p[k] >> 4], line += kHex[p[k] & 15];
    return;
  }
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  const int n = sqlite3_column_bytes(st, i);
  if (n == 0) {
    line += "\\N";
    return;
  }
  for (int k = 0; k < n; ++k) {
    const char ch = t[k];
    if (ch == '\\') line += "\\\\";
    else if (ch == '\n') line += "\\n";
    else if (ch == '\r') line += "\\r";
    else if (ch == '\t') line += "\\t";
    else line += ch;
  }
}

std::string ColumnList(const Table& t) {
  std::string out;
  for (const Column& c : t.columns) out += (out.empty() ? "" : ", ") + Quoted(c.name);
  return out;
}

void CheckTarget(PGconn* c, const Table& t) {
  const std::size_t dot = t.name.find('.');
  Result cols = Run(c, "SELECT column_name FROM information_schema.columns WHERE table_schema = " +
                         Literal(t.name.substr(0, dot)) + " AND table_name = " + Literal(t.name.substr(dot + 1)));
  if (cols.rows() == 0) Fail("the table " + t.name + " is not in the target's schema");
  for (const Column& col : t.columns) {
    bool found = false;
    for (int i = 0; i < cols.rows() && !found; ++i) found = cols.Text(i, 0) == col.name;
    if (!found) Fail("the column " + t.name + "." + col.name + " is not in the target's schema");
  }
}

std::int64_t CopyRows(sqlite3* src, PGconn* dst, const Table& t) {
  Run(dst, "COPY " + ServerName(t.name) + " (" + ColumnList(t) + ") FROM STDIN", PGRES_COPY_IN);
  std::string select;
  for (const Column& c : t.columns) select += (select.empty() ? "" : ", ") + Quoted(c.name);
  Rows rows(src, "SELECT " + select + " FROM " + Quoted(t.name));
  std::string buffer;
  std::int64_t n = 0;
  const auto flush = [&] {
    if (PQputCopyData(dst, buffer.data(), static_cast<int>(buffer.size())) != 1) Fail(PQerrorMessage(dst));
    buffer.clear();
  };
  while (rows.Next()) {
    for (int i = 0; i < static_cast<int>(t.columns.size()); ++i) {
      if (i) buffer += '\t';
      AppendValue(buffer, rows.get(), i, t.columns[static_cast<std::size_t>(i)].kind);
    }
    buffer += '\n';
    ++n;
    if (buffer.size() >= (1u << 20)) flush();
  }
  if (!buffer.empty()) flush();
  if (PQputCopyEnd(dst, nullptr) != 1) Fail(PQerrorMessage(dst));
  Result end(PQgetResult(dst));
  if (PQresultStatus(end.get()) != PGRES_COMMAND_OK)
    Fail(t.name + ": " + PQresultErrorMessage(end.get()));
  while (PGresult* more = PQgetResult(dst)) PQclear(more);
  return n;
}

// ---- the check ---------------------------------------------------------------------------

// Row count, then one sum per column: numbers, dates as day numbers, texts and bytes by length.
std::vector<double> SourceSums(sqlite3* db, const Table& t) {
  std::string sql = "SELECT COUNT(*)";
  for (const Column& c : t.columns)
    sql += c.kind == Kind::Number || c.kind == Kind::Date ? ", TOTAL(" + Quoted(c.name) + ")"
                                                          : ", TOTAL(LENGTH(" + Quoted(c.name) + "))";
  Rows r(db, sql + " FROM " + Quoted(t.name));
  r.Next();
  std::vector<double> out;
  for (int i = 0; i <= static_cast<int>(t.columns.size()); ++i) out.push_back(r.Number(i));
  return out;
}

std::vector<double> TargetSums(PGconn* c, const Table& t) {
  std::string sql = "SELECT COUNT(*)";
  for (const Column& col : t.columns) {
    const std::string q = Quoted(col.name);
    switch (col.kind) {
      case Kind::Number: sql += ", sum(" + q + ")"; break;
      case Kind::Date: sql += ", sum(extract(epoch from " + q + " - timestamp '1899-12-30')) / 86400"; break;
      case Kind::Text: sql += ", sum(char_length(" + q + "))"; break;
      case Kind::Bytes: sql += ", sum(octet_length(" + q + "))"; break;
    }
  }
  Result r = Run(c, sql + " FROM " + ServerName(t.name));
  std::vector<double> out;
  for (int i = 0; i <= static_cast<int>(t.columns.size()); ++i)
    out.push_back(r.IsNull(0, i) ? 0 : std::strtod(r.Text(0, i).c_str(), nullptr));
  return out;
}

// Sums of doubles on one side and of exact decimals on the other agree to the doubles'
// rounding; a date moves by at most half a second when it becomes whole seconds.
bool Agree(double a, double b, double rows, Kind kind) {
  double tolerance = 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
  if (kind == Kind::Date) tolerance += rows * 0.5 / 86400;
  return std::fabs(a - b) <= tolerance;
}

std::string NumberText(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

void CopySequences(sqlite3* src, PGconn* dst) {
  Rows s(src, "SELECT NAME, LAST_NUMBER + INCREMENT_BY FROM ORV_SEQUENCE ORDER BY NAME");
  while (s.Next()) {
    const std::string name = s.Text(0);
    // setval with is_called false: the next NEXTVAL draws exactly that number.
    Run(dst, "SELECT pg_catalog.setval(\"ORV\".sequence(" + Literal(name) + "), " + s.Text(1) + ", false)");
  }
}

int CopyAccounts(sqlite3* src, db::Session& owner) {
  PGconn* c = db::PostgresConnection(owner);
  Rows a(src, "SELECT USERNAME, USER_ID FROM ORV_ACCOUNT ORDER BY USER_ID");
  int n = 0;
  while (a.Next()) {
    const std::string name = a.Text(0);
    servidor::CriaConta(owner, name, "");
    Run(c, "UPDATE \"ORV\".\"USER_ID\" SET \"ID\" = " + a.Text(1) + " WHERE \"NAME\" = " + Literal(name),
        PGRES_COMMAND_OK);
    ++n;
  }
  return n;
}

// The tables in an order the target's foreign keys accept: every table after those it points at.
std::vector<Table> ParentsFirst(PGconn* c, const std::vector<Table>& tables) {
  const Result keys = Run(c,
                          "SELECT cn.nspname || '.' || cr.relname, pn.nspname || '.' || pr.relname FROM pg_constraint k "
                          "JOIN pg_class cr ON cr.oid = k.conrelid JOIN pg_namespace cn ON cn.oid = cr.relnamespace "
                          "JOIN pg_class pr ON pr.oid = k.confrelid JOIN pg_namespace pn ON pn.oid = pr.relnamespace "
                          "WHERE k.contype = 'f' AND k.conrelid <> k.confrelid");
  std::vector<Table> out, left = tables;
  while (!left.empty()) {
    const std::size_t before = left.size();
    for (auto t = left.begin(); t != left.end();) {
      bool waits = false;
      for (int i = 0; i < keys.rows() && !waits; ++i)
        if (keys.Text(i, 0) == t->name)
          for (const Table& l : left) waits = waits || (l.name == keys.Text(i, 1) && l.name != t->name);
      if (waits) {
        ++t;
      } else {
        out.push_back(std::move(*t));
        t = left.erase(t);
      }
    }
    if (left.size() == before) Fail("the foreign keys of " + left.front().name + " go round in a ring");
  }
  return out;
}

}  // namespace

void CopyDatabase(const std::string& source, const std::string& target, std::string_view role_password,
                  std::ostream& out, ClusterAccounts cluster_accounts) {
  if (db::Session::IsServerAddress(source) || !db::Session::IsServerAddress(target))
    Fail("copy reads an embedded database's file into a server's database (a postgresql:// URI)");
  InstallDatabaseSide();
  auto from = db::Session::OpenOwner(source);
  sqlite3* src = db::SqliteConnection(*from);
  // One read transaction: the copy is the source at one moment.
  if (sqlite3_exec(src, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(src));
  const std::vector<Table> tables = SourceTables(src);
  bool agree = true;
  std::int64_t total = 0;
  int accounts = 0;
  CreateDatabaseFile(
      target, false, role_password,
      [&](db::Session& owner) {
    PGconn* dst = db::PostgresConnection(owner);
    for (const Table& t : tables) CheckTarget(dst, t);
    accounts = CopyAccounts(src, owner);
    for (const Table& t : ParentsFirst(dst, tables)) total += CopyRows(src, dst, t);
    CopySequences(src, dst);
    for (const Table& t : tables) {
      const std::vector<double> a = SourceSums(src, t), b = TargetSums(dst, t);
      std::string differs;
      if (a[0] != b[0]) differs = " rows " + NumberText(a[0]) + " and " + NumberText(b[0]);
      for (std::size_t i = 0; i < t.columns.size(); ++i)
        if (!Agree(a[i + 1], b[i + 1], a[0], t.columns[i].kind))
          differs += " " + t.columns[i].name + " " + NumberText(a[i + 1]) + " and " + NumberText(b[i + 1]);
      out << t.name << '\t' << static_cast<std::int64_t>(b[0]) << '\t' << (differs.empty() ? "ok" : "differs:" + differs)
          << '\n';
      agree = agree && differs.empty();
    }
    if (!agree) Fail("the target's counts or sums differ from the source's: nothing was kept");
      },
      cluster_accounts);
  sqlite3_exec(src, "COMMIT", nullptr, nullptr, nullptr);
  out << "copied " << tables.size() << " tables, " << total << " rows and " << accounts
      << " accounts (without passwords: give each one with erp-host user)\n";
}

}  // namespace orv::erp
