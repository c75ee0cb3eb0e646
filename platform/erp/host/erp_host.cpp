// The host's console: creates the reference database and runs statements on it as the host
// program would, as a given database user.
//   erp-host init DB [--demo]
//   erp-host sql DB [--user NAME] STATEMENT...
//   erp-host run DB --library PATH [--user NAME] [--language N] [--handover NAME=VALUE ...]
//                --call EXPORT [--modal] [--script FILE]
// A query prints a header of its column names, then one line per row, fields separated by one
// tab (Null empty, numbers as TO_CHAR gives them, dates YYYY-MM-DD HH24:MI:SS). Other statements
// print nothing. The first error prints its ORA text to standard error and ends with status 1.
//
// run plays the host ERP: it opens the database as the schema owner (or, with --user, acts as
// that database user), writes the hand-over rows of its session (LANGUAGE first, then each
// --handover in the order given), loads the library, installs its front end with the script
// (the user's actions; format in host/FrontEndRoteiro.h), calls DBSync with its connection,
// the export with the modal flag, then LibExit, and unloads it. It prints a transcript: each
// call, each form and message box the library showed, and each failure that reached the host
// ("failure: " + the library's text). Hand-over values are never printed. Ends with status 1
// when a failure reached it.

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/erp/database/accounts.h"
#include "platform/erp/database/database.h"

namespace {

int Usage() {
  std::cerr << "usage: erp-host init DB [--demo]\n"
               "       erp-host sql DB [--user NAME] STATEMENT...\n"
               "       erp-host run DB --library PATH [--user NAME] [--language N] [--handover NAME=VALUE ...]\n"
               "                    --call EXPORT [--modal] [--script FILE]\n";
  return 2;
}

int Init(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--demo")) return Usage();
  const std::string& path = args[0];
  if (std::filesystem::exists(path)) {
    std::cerr << "erp-host: " << path << " already exists\n";
    return 1;
  }
  orv::erp::CreateDatabase(path, args.size() == 2);
  return 0;
}

void PrintRows(orv::db::Cursor& cur) {
  const int n = cur.column_count();
  for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << cur.columns()[static_cast<std::size_t>(i)].name;
  std::cout << '\n';
  while (cur.Next()) {
    for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << orv::db::CellText(cur.Get(i));
    std::cout << '\n';
  }
}

int Sql(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& path = args[0];
  std::string user = "TORVA";  // the schema owner
  std::size_t first = 1;
  if (args.size() >= 3 && args[1] == "--user") {
    user = args[2];
    first = 3;
  }
  if (!std::filesystem::exists(path)) {
    std::cerr << "erp-host: no database at " << path << "\n";
    return 1;
  }
  orv::erp::InstallDatabaseSide();
  auto session = orv::db::Session::OpenOwner(path);
  orv::erp::SetSessionUser(*session, user);
  for (std::size_t i = first; i < args.size(); ++i) {
    auto cur = session->Query(args[i]);
    if (cur->column_count() > 0) PrintRows(*cur);
  }
  session->Commit();
  return 0;
}


// The library's C interface (libraries/exports.h), looked up by name after dlopen.
using DBSyncFn = int (*)(void*, sqlite3*, void*);
using LibExitFn = int (*)();
using ScreenFn = int (*)(void*, int);
using LastErrorFn = const char* (*)();
using TranscriptFn = void (*)(const char*, void*);
using SetFrontEndFn = int (*)(const char*, TranscriptFn, void*);

void PrintLine(const char* line, void*) { std::cout << line << '\n'; }

struct RunOptions {
  std::string db, library, user, language, call, script;
  std::vector<std::string> handover;
  bool modal = false;
};

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  RunOptions o;
  o.db = args[0];
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    const std::string* v = nullptr;
    if (a == "--modal") o.modal = true;
    else if (a == "--library" && (v = value())) o.library = *v;
    else if (a == "--user" && (v = value())) o.user = *v;
    else if (a == "--language" && (v = value())) o.language = *v;
    else if (a == "--call" && (v = value())) o.call = *v;
    else if (a == "--script" && (v = value())) o.script = *v;
    else if (a == "--handover" && (v = value()) && v->find('=') != std::string::npos) o.handover.push_back(*v);
    else return Usage();
  }
  if (o.library.empty() || o.call.empty()) return Usage();
  if (!std::filesystem::exists(o.db)) {
    std::cerr << "erp-host: no database at " << o.db << "\n";
    return 1;
  }
  orv::erp::InstallDatabaseSide();
  auto session = orv::db::Session::OpenOwner(o.db);
  if (!o.user.empty()) orv::erp::SetSessionUser(*session, o.user);
  session->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
  std::vector<std::pair<std::string, std::string>> rows;
  if (!o.language.empty()) rows.emplace_back("LANGUAGE", o.language);
  for (const std::string& h : o.handover) rows.emplace_back(h.substr(0, h.find('=')), h.substr(h.find('=') + 1));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    orv::db::Params p;
    p.Set("NAME", orv::db::Value::Text("*BDE*" + rows[i].first));
    p.Set("C_VALUE", orv::db::Value::Text(rows[i].second));
    p.Set("N_VALUE", orv::db::Value::Integer(static_cast<std::int64_t>(i + 1)));
    session->Execute("insert into torva.torva_session (name, c_value, n_value) values (:NAME, :C_VALUE, :N_VALUE)", p);
  }

  void* lib = dlopen(o.library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    std::cerr << "erp-host: " << dlerror() << "\n";
    return 1;
  }
  auto db_sync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
  auto lib_exit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
  auto last_error = reinterpret_cast<LastErrorFn>(dlsym(lib, "LibLastError"));
  auto set_front_end = reinterpret_cast<SetFrontEndFn>(dlsym(lib, "LibSetFrontEnd"));
  auto screen = reinterpret_cast<ScreenFn>(dlsym(lib, o.call.c_str()));
  if (!db_sync || !lib_exit || !last_error || !set_front_end || !screen) {
    std::cerr << "erp-host: " << o.library << " does not export " << (screen ? "the host interface" : o.call) << "\n";
    dlclose(lib);
    return 1;
  }
  bool failed = false;
  auto check = [&](int rc) {
    if (rc != 0) {
      std::cout << "failure: " << last_error() << '\n';
      failed = true;
    }
    return rc == 0;
  };
  if (check(set_front_end(o.script.empty() ? nullptr : o.script.c_str(), PrintLine, nullptr))) {
    std::cout << "DBSync\n";
    if (check(db_sync(nullptr, session->handle(), nullptr))) {
      std::cout << "call " << o.call << (o.modal ? " (modal)" : " (modeless)") << '\n';
      check(screen(nullptr, o.modal ? 1 : 0));
    }
  }
  std::cout << "LibExit\n";
  check(lib_exit());
  dlclose(lib);
  session->Commit();
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "init") return Init(args);
    if (command == "sql") return Sql(args);
    if (command == "run") return Run(args);
    return Usage();
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << e.what() << "\n";
    return 1;
  }
}
