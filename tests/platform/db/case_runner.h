#pragma once
// The case files of the engine and of the reference database's routines: each file a script
// of statements and queries with their expected rows or Oracle error, run on a session of
// either backend by the same code, so that one table of cases holds both to Oracle's values.
//
//   statement ok            the statement (lines up to a blank line) must succeed
//   statement error ORA-n   it must fail with that Oracle code (text after it must match too)
//   query [header]          rows after "----" (tab-separated; Null empty), header = column names
//   bind NAME KIND VALUE    a bind for the next record (KIND: int, float, text, date, null)
//   bindout NAME KIND VALUE the same, as an IN OUT bind (printed by `run`)
//   run                     a PL/SQL block or statement; then "----" NAME=VALUE lines of binds out
//
// Where the server differs from Oracle by a limit the README states, a record says so (never
// in a file of Oracle functions or of routines, whose rows hold on both backends):
//   server skip WHY           the line before the record: the record does not run there
//   server statement error ORA-n   the line before the record: what the server gives instead
//   ---- server               after the expected rows: the rows the server gives instead

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/db/session.h"

namespace orv::db {

// The functions and routines a file's statements reach on the backend that ran them: the
// names they call as written, and those of the SQL the backend was given for them (on the
// server the "ORV".fn and "SCHEMA"."PACKAGE.ROUTINE" it runs), upper case.
struct CaseCalls {
  std::set<std::string> names;
  std::vector<std::string> server_overrides;  // "file:line" of each record with a server line
};

// Runs the file's records in order on the session, each failure a test failure naming the
// file and line. With `calls`, also gathers what the records reach (and then reports no
// failure: the file's own test does).
void RunCaseFile(const std::filesystem::path& path, Session& session, CaseCalls* calls = nullptr);

// What the session's backend installed for statements to call, each with what its own body
// calls in turn (on a server: the "ORV".fn and routines its SQL names). `engine`: the engine's
// Oracle functions (on the embedded engine the functions a client's statement may name, on a
// server the ORV schema's); otherwise the reference database's routines and table functions,
// by their qualified names. Names upper case, as CaseCalls holds them.
std::map<std::string, std::set<std::string>> Installed(Session& session, bool engine);
// The installed ones that the calls reach neither directly nor through the bodies of those
// they reach.
std::vector<std::string> Unreached(const std::map<std::string, std::set<std::string>>& installed,
                                   const CaseCalls& calls);

// The .test files of a folder, sorted.
std::vector<std::string> CaseFiles(const std::filesystem::path& dir);
// A test name of a case file: "fn_date.test" -> "fn_date".
std::string CaseTestName(const std::string& file);

}  // namespace orv::db
