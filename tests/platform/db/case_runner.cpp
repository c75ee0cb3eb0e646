#include "tests/platform/db/case_runner.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/db/backend.h"
#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/pg_backend.h"
#include "platform/db/privileges.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/translator.h"
#include "tests/platform/db/db_test_support.h"

namespace orv::db {
namespace {

struct Record {
  std::string kind;  // statement / query / run
  std::string arg;   // ok, error code, header
  std::string sql;
  std::vector<std::string> expected;
  int line = 0;
  Params binds;
  bool server_skip = false;
  std::string server_kind, server_arg;  // the server's record head, when it differs
  std::optional<std::vector<std::string>> server_expected;
  bool differs_on_server() const {
    return server_skip || !server_kind.empty() || server_expected.has_value();
  }
};

std::string Rest(std::istringstream& head) {
  std::string s;
  std::getline(head, s);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

std::vector<Record> ParseFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<Record> out;
  std::string line;
  int n = 0;
  Record next;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream head(line);
    std::string word;
    head >> word;
    if (word == "server") {
      head >> word;
      if (word == "skip") {
        next.server_skip = true;
      } else {
        next.server_kind = word;
        next.server_arg = Rest(head);
      }
      continue;
    }
    if (word == "bind" || word == "bindout") {
      std::string name, kind;
      head >> name >> kind;
      next.binds.Set(name, BindValue(kind, Rest(head)), word == "bind" ? ParamDir::In : ParamDir::InOut);
      continue;
    }
    Record r = std::move(next);
    next = Record();
    r.kind = word;
    r.arg = Rest(head);
    r.line = n;
    bool rows = false;
    while (std::getline(in, line)) {
      ++n;
      if (line.empty()) break;
      if (line == "----") {
        rows = true;
        continue;
      }
      if (line == "---- server") {
        r.server_expected.emplace();
        continue;
      }
      if (r.server_expected)
        r.server_expected->push_back(line);
      else if (rows)
        r.expected.push_back(line);
      else
        r.sql += (r.sql.empty() ? "" : "\n") + line;
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Names called in a text: a name, dotted or quoted, followed by "(", upper case. With
// `routines`, also a system schema's routine called without arguments ("X.PKG.P;").
void AddCalls(std::string_view text, bool routines, std::set<std::string>& out) {
  const std::vector<Token> t = Tokenize(text);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!t[i].is(Tok::Ident) && !t[i].is(Tok::QuotedIdent)) continue;
    if (i > 0 && t[i - 1].is_op(".")) continue;  // inside a name already read
    std::string name = UpperAscii(t[i].text);
    std::size_t j = i + 1, parts = 1;
    while (j + 1 < t.size() && t[j].is_op(".") &&
           (t[j + 1].is(Tok::Ident) || t[j + 1].is(Tok::QuotedIdent))) {
      name += "." + UpperAscii(t[j + 1].text);
      j += 2;
      ++parts;
    }
    const bool routine = parts > 1 && IsSchemaName(name.substr(0, name.find('.')));
    if (j < t.size() && (t[j].is_op("(") || (routines && routine && t[j].is_op(";")))) out.insert(name);
  }
}

void Gather(Session& session, const Record& r, CaseCalls& calls) {
  AddCalls(r.sql, true, calls.names);
  try {
    Backend& b = session.backend();
    const Translation t = Translate(r.sql, b.catalog(), b.dialect());
    AddCalls(t.sql, false, calls.names);
    // The server lends a role through the engine's function.
    if (t.kind == StmtKind::SetRole && b.dialect() == Dialect::Postgres)
      calls.names.insert("ORV.ENABLE_ROLE");
  } catch (const DbError&) {
    // A record that fails to translate reaches nothing.
  }
}

void Check(const Record& r, Session& session) {
  try {
    if (r.kind == "statement") {
      Params binds = r.binds;
      session.Execute(r.sql, binds);
      EXPECT_EQ(r.arg, "ok");
    } else if (r.kind == "query") {
      EXPECT_EQ(RowsOf(session, r.sql, r.binds, r.arg == "header"), r.expected);
    } else if (r.kind == "run") {
      Params binds = r.binds;
      session.Execute(r.sql, binds);
      std::vector<std::string> got;
      for (const Param& p : binds)
        if (p.dir != ParamDir::In) got.push_back(p.name + "=" + CellText(p.value));
      EXPECT_EQ(got, r.expected);
    } else {
      ADD_FAILURE() << "unknown record " << r.kind;
    }
  } catch (const DbError& e) {
    if (r.arg.rfind("error", 0) == 0) {
      const std::string want = r.arg.substr(6);
      EXPECT_EQ(std::string(e.what()).substr(0, want.size()), want) << e.what();
    } else {
      ADD_FAILURE() << e.what();
    }
    return;
  }
  if (r.arg.rfind("error", 0) == 0) ADD_FAILURE() << "expected " << r.arg;
}

// Runs the record and swallows what it raises: the gathering run judges nothing.
void Quietly(const Record& r, Session& session) {
  try {
    Params binds = r.binds;
    if (r.kind == "query")
      RowsOf(session, r.sql, r.binds);
    else
      session.Execute(r.sql, binds);
  } catch (const DbError&) {
  }
}

}  // namespace

void RunCaseFile(const std::filesystem::path& path, Session& session, CaseCalls* calls) {
  const std::string file = path.filename().string();
  for (Record& r : ParseFile(path)) {
    if (calls && r.differs_on_server())
      calls->server_overrides.push_back(file + ":" + std::to_string(r.line));
    if (OnServer()) {
      if (r.server_skip) continue;
      if (!r.server_kind.empty()) {
        r.kind = r.server_kind.substr(0, r.server_kind.find(' '));
        r.arg = r.server_arg;
      }
      if (r.server_expected) r.expected = *r.server_expected;
    }
    if (calls) {
      Gather(session, r, *calls);
      Quietly(r, session);
      continue;
    }
    SCOPED_TRACE(file + ":" + std::to_string(r.line) + ": " + r.sql);
    Check(r, session);
  }
}

namespace {

// The functions and modules a connection lists that are not SQLite's built-ins.
std::set<std::string> Registered(sqlite3* db) {
  std::set<std::string> out;
  for (const char* sql :
       {"SELECT name FROM pragma_function_list WHERE builtin = 0", "SELECT name FROM pragma_module_list"}) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      out.insert(UpperAscii(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
  }
  return out;
}

void InstalledEmbedded(Session& session, bool engine, std::map<std::string, std::set<std::string>>& out) {
  // What SQLite's extensions register on any connection, the case-sensitive LIKE the engine
  // asks for included, is not the engine's (a database side installed in the process adds its
  // own to every connection: routines, qualified, and ORV_ functions).
  sqlite3* bare = nullptr;
  sqlite3_open(":memory:", &bare);
  sqlite3_exec(bare, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr);
  std::set<std::string> sqlites;
  for (const std::string& name : Registered(bare))
    if (name.find('.') == std::string::npos && name.rfind("ORV_", 0) != 0) sqlites.insert(name);
  sqlite3_close(bare);
  for (const std::string& name : Registered(SqliteConnection(session))) {
    if (sqlites.count(name) || name.find('#') != std::string::npos) continue;
    const bool qualified = name.find('.') != std::string::npos;
    // A routine's helpers ("TORVA_VEN.ORV_...") are reached through the routines that call them.
    if (qualified && name.find(".ORV_") != std::string::npos) continue;
    if (engine ? qualified || (name.rfind("ORV_", 0) == 0 && !PublicEngineFunction(name))
               : !qualified || !IsSchemaName(name.substr(0, name.find('.'))))
      continue;
    out[name];
  }
}

void InstalledServer(Session& session, bool engine, std::map<std::string, std::set<std::string>>& out) {
  std::string schemas = "'ORV'";
  if (!engine) {
    schemas.clear();
    for (const char* s : kSchemaNames) schemas += std::string(schemas.empty() ? "'" : ", '") + s + "'";
  }
  // The functions the engine's catalog and the routines' script made (an extension's are its
  // own; a trigger's runs on its table's writes, called by no statement), with their bodies;
  // an aggregate's body is its step and final functions.
  const std::string sql =
      "SELECT n.nspname || '.' || upper(p.proname), p.prosrc || COALESCE(' \"ORV\".' || "
      "a.aggtransfn::regproc::text ||"
      " '() \"ORV\".' || a.aggfinalfn::regproc::text || '()', '')"
      " FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
      " LEFT JOIN pg_aggregate a ON a.aggfnoid = p.oid"
      " WHERE p.prorettype <> 'trigger'::regtype AND n.nspname IN (" +
      schemas +
      ") AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid ="
      " 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')";
  PGresult* r = PQexec(PostgresConnection(session), sql.c_str());
  ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
  for (int i = 0; i < PQntuples(r); ++i) {
    std::set<std::string>& calls = out[PQgetvalue(r, i, 0)];
    AddCalls(PQgetvalue(r, i, 1), false, calls);
  }
  PQclear(r);
}

}  // namespace

std::map<std::string, std::set<std::string>> Installed(Session& session, bool engine) {
  std::map<std::string, std::set<std::string>> out;
  if (session.backend().dialect() == Dialect::Postgres)
    InstalledServer(session, engine, out);
  else
    InstalledEmbedded(session, engine, out);
  return out;
}

std::vector<std::string> Unreached(const std::map<std::string, std::set<std::string>>& installed,
                                   const CaseCalls& calls) {
  std::set<std::string> reached;
  std::vector<std::string> todo(calls.names.begin(), calls.names.end());
  while (!todo.empty()) {
    const std::string name = todo.back();
    todo.pop_back();
    if (!reached.insert(name).second) continue;
    const auto it = installed.find(name);
    if (it != installed.end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
  }
  std::vector<std::string> out;
  for (const auto& [name, _] : installed)
    if (!reached.count(name)) out.push_back(name);
  return out;
}

std::vector<std::string> CaseFiles(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".test") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string CaseTestName(const std::string& file) {
  std::string n = file.substr(0, file.size() - 5);
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

}  // namespace orv::db
