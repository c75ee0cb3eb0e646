// The host's console: creates the reference database and runs statements on it as the host
// program would, as a given database user.
//   erp-host init DB [--demo] [--shared-accounts]
// DB is the embedded database's file, or a PostgreSQL server's database as a libpq connection
// URI ("postgresql://user@host/db", "postgresql://user@/db?host=SOCKETDIR&port=N"), which never
// carries a password (refused, status 2). init, copy and user on a server connect as the
// cluster's superuser; init wants a freshly created empty database. The clerk's commands (sql,
// run, print, gui) are the clerk's own logon there (erp/host/logon.h): the URI's account, or
// --user with the password of --password-stdin, PGPASSWORD or ~/.pgpass; the superuser's URI
// without --user acts as the owner.
//   erp-host sql DB [--user NAME] [--password-stdin] STATEMENT...
//   erp-host user DB NAME [--shared-accounts]   (the password on standard input)
//   erp-host copy DB TARGET [--shared-accounts]
//   erp-host secret                  (the secret on standard input)
//   erp-host run DB --library PATH [--user NAME] [--password-stdin] [--language N] [--handover NAME=VALUE ...]
//                --call EXPORT [--modal] [--script FILE] [--clock-offset HOURS] [--trace FILE] [--gui]
//   erp-host gui DB [--library PATH ...] [--user NAME] [--language N]
//   erp-host print DB --library PATH --export NAME [--user NAME] [--password-stdin] [--orders ID,...]
//                [--set COMPONENT=VALUE ...] [--show VALUE ...] [--pdf FILE] [--no-fonts] [--trace FILE]
// On a server an account is a login role of the cluster; init, copy and user refuse a name the
// cluster has that the database has not made, unless --shared-accounts takes it in.
// init builds the database all or nothing (an interrupted init leaves no database at DB) and
// never over an existing file; the application role TORVA_USER gets the deployment setting
// ORV_TORVA_ROLE_PASSWORD as its password (the one the libraries send), or none when it is not
// set. A file that is not a database of this system is refused and left untouched.
//
// sql runs the statements as a script, in one transaction that opens at the first statement
// that writes (queries before it take no lock, so a script of queries never waits for a
// writer): the first error prints its ORA text to standard error, undoes what the call did and
// ends with status 1; a statement's own COMMIT keeps what came before it. A query prints a header of its column names, then one line per
// row, fields separated by one tab (Null empty, numbers as TO_CHAR gives them, dates
// YYYY-MM-DD HH24:MI:SS). Other statements print nothing. The console's session is the user's,
// like any client's: it enables the role with ORV_TORVA_ROLE_PASSWORD when that is set (on the
// file only with --user; the owner needs none).
// Statements cannot start with "--" (every such argument is a flag). CREATE USER name
// IDENTIFIED BY password adds an account as the schema owner.
//
// user adds the account NAME, or gives it a new password, with the password read from the first
// line of standard input (never from the command line).
//
// copy builds the reference database on the server's fresh database TARGET (a URI, as init
// wants it) from the embedded database's file DB: the rows of every table, the sequences where
// they stood, the accounts (without passwords: give each one with user), then checks each
// table's row count and column sums on both sides, one line per table ("TABLE<tab>ROWS<tab>ok"
// or "...differs: ..."). The target keeps the copy only when every table agrees (status 0);
// otherwise it keeps nothing (status 1). The application role gets ORV_TORVA_ROLE_PASSWORD.
// secret prints the first line of standard input sealed under the deployment's key
// (ORV_SECRET_KEY, platform/net/secrets.h): the value to store as a service's password or token
// (TORVA_NFE.PARAMETROS.EDOC_SENHA, TORVA_MAT.INTEGRACAO_API.SENHA and TOKEN).
//
// run plays the host ERP: it opens the database as the user (the schema owner without --user on
// the file; the role enabled, see erp/host/logon.h), writes the hand-over rows of its session, loads the library, installs its front end with the script
// (the user's actions; format in binding/FrontEndRoteiro.h), calls DBSync with its connection,
// the export with the modal flag, then LibExit, and unloads it. It prints a transcript: each
// call, each form and message box the library showed, and each failure that reached the host
// ("failure: " + the library's text). Hand-over values are never printed. The host's session
// commits each statement the library sends outside a transaction of its own (the ERP's
// session is in autocommit mode; the library's own connections, the card client's log, write
// meanwhile). A transaction the library left open is committed when the run ends well; when a
// failure reached the host it is rolled back instead, and the run says so ("rollback: ...")
// and ends with status 1. --clock-offset sets how many hours the server's clock (SYSDATE, what the
// modal screens' clock check reads) runs ahead of the host's; negative: behind.
//
// The hand-over rows are what the real host hands over of its session: LANGUAGE (with
// --language), "SERVER NAME" (the database's full path or its server URI, what the libraries'
// own connections open), "USER NAME" (the session's user) and, with --password-stdin, "PASSWORD": the user's
// password, read from the first line of standard input (never from the command line), proven
// before anything else runs (a wrong one ends the run with ORA-01017, status 1). A --handover
// of one of these names replaces the host's own; the other --handover rows follow in the order
// given.
//
// run --gui shows the screens in windows (erp/host/janelas.h) and plays the script on them
// through the windows' own events, writing the same transcript. gui is the host in windows.
//
// print plays the host's certificate screen (the manual-entry screen for the exports of the
// manual-entry layouts, "..._avulso_..."): it stores the order ids under key 0 of
// TORVA.CLAUSULA_IN, opens the screen's queries, sets each --set value on the named component
// or private value (erp/host/certificado.h), opens the print job on RDprint1 and
// RDprint2, calls DBSync and the export with the address of its screen variable, closes the
// jobs and writes the pages of each component printed on (platform/print TextoDoTrabalho; with
// --no-fonts without the font markers), then "failure: " + the library's text when the export
// failed (status 1), then, for each --show, "NAME: " + the certificate screen's value after the
// call (Memo1, Diversos, DiversosVerificado). With --pdf the printed pages, drawn as the printer
// sets them, go to FILE as a PDF (the print preview). The closed jobs go to the printer that
// the deployment set (ORV_PRINTER, platform/rtl/deployment.h), when it set one: a job of a
// component in Epson mode as its ESC/P stream, in HP mode as its drawn pages. The print reads
// without a transaction of the host's: only the production lots' marks write, at the end of
// the print, in a transaction that the host keeps when the export and the printer did their
// part and rolls back otherwise (after the failure line, status 1), so that no production lot
// stays marked with a document that was not printed and clerks saving meanwhile never wait for
// a print. A failed print sends nothing to the printer.
//
// With --trace, run and print write to FILE every statement their session ran, the library's
// included, as it was sent, each followed by a line holding only the record separator 0x1E.
//
// Every command takes --today YYYY-MM-DD: the host's clocks and those of the libraries it
// loads (SYSDATE included) stand on that day, with the real time of day, as the deployment
// setting ORV_TODAY does (platform/base/wall_clock.h); for demos that print the same dates on
// any day.

#include <dlfcn.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wall_clock.h"
#include "platform/db/errors.h"
#include "platform/db/lexer.h"
#include "platform/db/pg_backend.h"
#include "platform/db/privileges.h"
#include "platform/db/session.h"
#include "erp/host/certificado.h"
#include "erp/host/console_args.h"
#include "erp/host/janelas.h"
#include "erp/host/logon.h"
#include "platform/net/secrets.h"
#include "platform/print/impressao.h"
#include "platform/print/rdprint.h"
#include "platform/print/texto.h"
#include "platform/report/pdf.h"
#include "platform/report/printer.h"
#include "erp/database/accounts.h"
#include "erp/database/copy.h"
#include "erp/database/database.h"

namespace {

using orv::erp::console::Command;

// The deployment setting the libraries read for the role's password, too.
constexpr const char* kRolePasswordSetting = "ORV_TORVA_ROLE_PASSWORD";

std::string RolePassword() {
  const char* v = std::getenv(kRolePasswordSetting);
  return v ? v : "";
}

int Usage(const std::string& why) {
  if (!why.empty()) std::cerr << "erp-host: " << why << "\n";
  std::cerr << "usage: erp-host init DB [--demo] [--shared-accounts]\n"
               "       erp-host sql DB [--user NAME] [--password-stdin] STATEMENT...\n"
               "       erp-host user DB NAME [--shared-accounts]   (password on standard input)\n"
               "       erp-host copy DB TARGET [--shared-accounts]\n"
               "       erp-host secret         (secret on standard input)\n"
               "       erp-host run DB --library PATH [--user NAME] [--password-stdin] [--language N] [--handover NAME=VALUE ...]\n"
               "                    --call EXPORT [--modal] [--script FILE] [--clock-offset HOURS] [--trace FILE] [--gui]\n"
               "       erp-host print DB --library PATH --export NAME [--user NAME] [--password-stdin] [--orders ID,...]\n"
               "                [--set COMPONENT=VALUE ...] [--show VALUE ...] [--pdf FILE] [--no-fonts] [--trace FILE]\n"
               "       erp-host gui DB [--library PATH ...] [--user NAME] [--language N]\n"
               "       every command also takes --today YYYY-MM-DD\n";
  return 2;
}

orv::erp::ClusterAccounts Accounts(const Command& c) {
  return c.shared_accounts ? orv::erp::ClusterAccounts::TakeIn : orv::erp::ClusterAccounts::Refuse;
}

int Init(const Command& c) {
  if (!orv::db::Session::IsServerAddress(c.db) && std::filesystem::exists(c.db)) {
    std::cerr << "erp-host: " << c.db << " already exists\n";
    return 1;
  }
  orv::erp::CreateDatabaseFile(c.db, c.demo, RolePassword(), {}, Accounts(c));
  return 0;
}

// A file must be there; a server's database is found when the console connects.
bool Exists(const std::string& db) {
  if (orv::db::Session::IsServerAddress(db) || std::filesystem::exists(db)) return true;
  std::cerr << "erp-host: no database at " << db << "\n";
  return false;
}

// The header once the statement ran: a statement refused as it runs (a table the user may not
// reach, on a server) shows none of the columns it would have had.
void PrintRows(orv::db::Cursor& cur) {
  const int n = cur.column_count();
  bool row = cur.Next();
  for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << cur.columns()[static_cast<std::size_t>(i)].name;
  std::cout << '\n';
  for (; row; row = cur.Next()) {
    for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << orv::db::CellText(cur.Get(i));
    std::cout << '\n';
  }
  std::cout.flush();
}

std::string PasswordFromStdin();

// The command's logon: the password on standard input when the command says so (read before
// anything else, never from the command line).
orv::erp::host::Logon LogonOf(const Command& c) {
  orv::erp::host::Logon logon{c.db, c.user, std::nullopt};
  if (c.password_stdin) logon.password = PasswordFromStdin();
  return logon;
}

int Sql(const Command& c) {
  if (!Exists(c.db)) return 1;
  // A user's session, as its own logon gives it: the role only with its password.
  auto session = orv::erp::host::OpenClerkSession(LogonOf(c), orv::erp::host::Role::WhenSet);
  try {
    for (const std::string& sql : c.statements) {
      if (!session->InTransaction() && session->MayWrite(sql)) session->StartTransaction();
      auto cur = session->Query(sql);
      if (cur->column_count() > 0) PrintRows(*cur);
    }
    session->Commit();
  } catch (...) {
    session->Rollback();
    throw;
  }
  return 0;
}

// The first line of standard input, without its line break; nullopt (after saying why) when it
// is empty or has no end within a page (a device such as /dev/zero on standard input).
constexpr std::size_t kMaxLine = 4096;

// The first line of standard input without its line end; nullopt when it runs past kMaxLine.
std::optional<std::string> PrimeiraLinha() {
  std::string linha;
  for (char ch; linha.size() <= kMaxLine && std::cin.get(ch) && ch != '\n';) linha += ch;
  if (linha.size() > kMaxLine) return std::nullopt;
  if (!linha.empty() && linha.back() == '\r') linha.pop_back();
  return linha;
}

std::optional<std::string> LinhaSecreta(const char* o_que) {
  std::optional<std::string> linha = PrimeiraLinha();
  if (!linha) {
    std::cerr << "erp-host: the " << o_que << " on standard input is longer than " << kMaxLine << " characters\n";
    return std::nullopt;
  }
  if (linha->empty()) {
    std::cerr << "erp-host: no " << o_que << " on standard input\n";
    return std::nullopt;
  }
  return linha;
}

int Secret() {
  std::optional<std::string> segredo = LinhaSecreta("secret");
  if (!segredo) return 1;
  if (!orv::rtl::Deployment(orv::net::kSecretKey)) {
    std::cerr << "erp-host: " << orv::net::kSecretKey.Name << " is not set: nothing to seal the secret with\n";
    return 1;
  }
  std::cout << orv::net::SealSecret(*segredo) << '\n';
  ::explicit_bzero(segredo->data(), segredo->size());
  return 0;
}

int User(const Command& c) {
  if (!Exists(c.db)) return 1;
  std::optional<std::string> lida = LinhaSecreta("password");
  if (!lida) return 1;
  std::string& password = *lida;
  orv::erp::InstallDatabaseSide();
  auto session = orv::db::Session::OpenOwner(c.db);
  if (c.shared_accounts) orv::erp::TakeInClusterAccounts(*session);
  session->StartTransaction();
  orv::erp::CreateAccount(*session, c.user, password);
  session->Commit();
  return 0;
}

int Copy(const Command& c) {
  if (!Exists(c.db)) return 1;
  orv::erp::CopyDatabase(c.db, c.target, RolePassword(), std::cout, Accounts(c));
  return 0;
}

// The statements the session ran, when the command asked for them (--trace).
class StatementTrace {
 public:
  StatementTrace(orv::db::Session& session, std::string path) : session_(session), path_(std::move(path)) {
    if (!path_.empty()) session_.SetTracing(true);
  }
  ~StatementTrace() {
    if (path_.empty()) return;
    std::ofstream out(path_, std::ios::binary);
    for (const std::string& sql : session_.Trace()) out << sql << "\n\x1e\n";
  }
  StatementTrace(const StatementTrace&) = delete;
  StatementTrace& operator=(const StatementTrace&) = delete;

 private:
  orv::db::Session& session_;
  std::string path_;
};

// The library's C interface (libraries/exports.h), looked up by name after dlopen.
using DBSyncFn = int (*)(void*, orv_db_handle*, void*);
using LibExitFn = int (*)();
using ScreenFn = int (*)(void*, int);
using LastErrorFn = const char* (*)();
using TranscriptFn = void (*)(const char*, void*);
using SetFrontEndFn = int (*)(const char*, TranscriptFn, void*);
using SetWindowFrontEndFn = int (*)(void*, const char*, TranscriptFn, void*);

void PrintLine(const char* line, void*) { std::cout << line << '\n'; }

// A library loaded as the host loads it: its host interface and one named export. When the
// library or a symbol is missing the reason is printed and ok() is false. Close() unloads it.
class LoadedLibrary {
 public:
  LoadedLibrary(const std::string& path, const std::string& export_name) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      std::cerr << "erp-host: " << dlerror() << "\n";
      return;
    }
    db_sync = reinterpret_cast<DBSyncFn>(dlsym(handle_, "DBSync"));
    lib_exit = reinterpret_cast<LibExitFn>(dlsym(handle_, "LibExit"));
    last_error = reinterpret_cast<LastErrorFn>(dlsym(handle_, "LibLastError"));
    export_fn = dlsym(handle_, export_name.c_str());
    if (!db_sync || !lib_exit || !last_error || !export_fn) {
      std::cerr << "erp-host: " << path << " does not export " << (export_fn ? "the host interface" : export_name)
                << "\n";
      Close();
    }
  }
  ~LoadedLibrary() { Close(); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool ok() const { return handle_ != nullptr; }
  void* Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }
  void Close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
  }

  DBSyncFn db_sync = nullptr;
  LibExitFn lib_exit = nullptr;
  LastErrorFn last_error = nullptr;
  void* export_fn = nullptr;

 private:
  void* handle_ = nullptr;
};

// The first line of standard input, without its line end; an endless one is refused.
std::string PasswordFromStdin() {
  std::optional<std::string> password = PrimeiraLinha();
  if (!password)
    throw std::runtime_error("erp-host: the password on standard input is longer than " + std::to_string(kMaxLine) +
                             " characters");
  return *password;
}

int Run(const Command& o) {
  if (!Exists(o.db)) return 1;
  const orv::erp::host::Logon logon = LogonOf(o);
  auto session = orv::erp::host::OpenClerkSession(logon, orv::erp::host::Role::Needed);
  if (o.clock_offset) session->SetClockOffset(*o.clock_offset / 24);
  const StatementTrace trace(*session, o.trace);
  session->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
  orv::erp::host::WriteHandOver(*session, orv::erp::host::HandOverRows(logon, *session, o.language, o.handover));

  LoadedLibrary lib(o.library, o.call);
  if (!lib.ok()) return 1;
  auto set_front_end = reinterpret_cast<SetFrontEndFn>(lib.Symbol("LibSetFrontEnd"));
  auto set_window_front_end = reinterpret_cast<SetWindowFrontEndFn>(lib.Symbol("LibSetWindowFrontEnd"));
  if (!set_front_end || (o.gui && !set_window_front_end)) {
    std::cerr << "erp-host: " << o.library << " does not export the host interface\n";
    return 1;
  }
  auto screen = reinterpret_cast<ScreenFn>(lib.export_fn);
  auto db_sync = lib.db_sync;
  auto lib_exit = lib.lib_exit;
  auto last_error = lib.last_error;
  bool failed = false;
  auto check = [&](int rc) {
    if (rc != 0) {
      std::cout << "failure: " << last_error() << '\n';
      failed = true;
    }
    return rc == 0;
  };
  const char* script = o.script.empty() ? nullptr : o.script.c_str();
  if (o.gui) {
    orv::erp::janelas::GaranteAplicacao();
    orv::erp::janelas::TraduzJanelas(o.language);
  }
  if (check(o.gui ? set_window_front_end(nullptr, script, PrintLine, nullptr) : set_front_end(script, PrintLine, nullptr))) {
    std::cout << "DBSync\n";
    if (check(db_sync(nullptr, session->handle(), nullptr))) {
      std::cout << "call " << o.call << (o.modal ? " (modal)" : " (modeless)") << '\n';
      check(screen(nullptr, o.modal ? 1 : 0));
    }
  }
  std::cout << "LibExit\n";
  check(lib_exit());
  lib.Close();
  if (!failed) {
    session->Commit();
    return 0;
  }
  // A failed run ends a transaction the library left open by undoing it, never by keeping it.
  const bool aberta = session->InTransaction();
  session->Rollback();
  std::cout << "rollback: the run failed; "
            << (aberta ? "what the library had left uncommitted is undone" : "the library had left nothing uncommitted")
            << '\n';
  return 1;
}

using PrintFn = int (*)(void*);

// A --set value on the screen; a value of the wrong form is refused naming the argument.
template <class Tela>
void Atribui(Tela& tela, const std::string& nome, const std::string& valor) {
  try {
    tela.Atribui(nome, valor);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("erp-host: --set " + nome + "=" + valor + ": " + e.what());
  }
}

int Print(const Command& c) {
  const std::string& library = c.library;
  const std::string& export_name = c.export_name;
  const std::vector<std::int64_t>& ids = c.orders;
  const auto& sets = c.sets;
  const auto& shows = c.shows;
  const std::string& pdf = c.pdf;
  orv::print::TOpcoesTexto texto;
  texto.Fontes = !c.no_fonts;
  const std::unique_ptr<orv::report::PrintSink> impressora = orv::report::DeploymentPrinter();
  if (!Exists(c.db)) return 1;
  auto session = orv::erp::host::OpenClerkSession(LogonOf(c), orv::erp::host::Role::Needed);
  const StatementTrace trace(*session, c.trace);
  session->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
  // The key list is the session's own: storing the print's orders takes no lock.
  session->Execute("DELETE TORVA.CLAUSULA_IN WHERE CHAVE = 0");
  for (std::int64_t id : ids) {
    orv::db::Params p;
    p.Set("DADOS", orv::db::Value::Integer(id));
    session->Execute("INSERT INTO TORVA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( 0 , :DADOS )", p);
  }

  // The screen the export expects, prepared as the host does before a print.
  std::unique_ptr<orv::erp::TF_CertificadoInspecao> certificado;
  std::unique_ptr<orv::erp::TF_CertificadoInspecaoAvulsa> avulsa;
  std::vector<orv::print::TRDprint*> componentes;
  void* tela = nullptr;
  orv::printing::TF_CertificadoInspecao* var_certificado = nullptr;
  orv::printing::TF_CertificadoInspecaoAvulsa* var_avulsa = nullptr;
  if (export_name.find("_avulso_") != std::string::npos) {
    avulsa = std::make_unique<orv::erp::TF_CertificadoInspecaoAvulsa>(*session);
    avulsa->Prepara();
    for (const auto& [nome, valor] : sets) Atribui(*avulsa, nome, valor);
    componentes = {&avulsa->rdprint1};
    var_avulsa = avulsa.get();
    tela = &var_avulsa;
  } else {
    certificado = std::make_unique<orv::erp::TF_CertificadoInspecao>(*session);
    certificado->Prepara();
    for (const auto& [nome, valor] : sets) Atribui(*certificado, nome, valor);
    componentes = {&certificado->rdprint1, &certificado->rdprint2};
    var_certificado = certificado.get();
    tela = &var_certificado;
  }
  for (orv::print::TRDprint* componente : componentes) {
    componente->Titulo = "Certificado de Inspeção";
    componente->SetSaida(impressora.get());
    componente->Abrir();
  }

  LoadedLibrary lib(library, export_name);
  if (!lib.ok()) return 1;
  auto imprime = reinterpret_cast<PrintFn>(lib.export_fn);
  auto db_sync = lib.db_sync;
  auto lib_exit = lib.lib_exit;
  auto last_error = lib.last_error;
  std::string falha;
  if (db_sync(nullptr, session->handle(), nullptr) != 0 || imprime(tela) != 0) falha = last_error();
  std::vector<orv::print::TTrabalhoTexto> trabalhos;
  std::string falha_impressora;
  for (orv::print::TRDprint* componente : componentes) {
    trabalhos.push_back(componente->Trabalho());
    // A job the layout printed nothing on goes nowhere, nor does a failed print's; a failing
    // printer is the host's failure.
    if (!componente->Trabalho().Impresso() || !falha.empty()) componente->SetSaida(nullptr);
    try {
      componente->Fechar();
    } catch (const std::exception& e) {
      if (falha_impressora.empty()) falha_impressora = e.what();
    }
  }
  // The marks are kept once the printer has the document; a document that did not print
  // leaves no lot marked with it (the failure lines below say so).
  const bool impresso = falha.empty() && falha_impressora.empty();
  if (impresso) {
    session->Commit();
  } else {
    session->Rollback();
  }
  orv::report::Document previa;
  for (const orv::print::TTrabalhoTexto& t : trabalhos) {
    if (!t.Impresso()) continue;
    std::cout << orv::print::TextoDoTrabalho(t, texto);
    if (!pdf.empty()) orv::print::AcrescentaPaginas(previa, t);
  }
  if (!pdf.empty()) orv::report::SavePdf(previa, pdf);
  if (!falha.empty()) std::cout << "failure: " << falha << '\n';
  if (!falha_impressora.empty()) std::cout << "printer failure: " << falha_impressora << '\n';
  for (const std::string& nome : shows)
    std::cout << nome << ": " << (certificado ? certificado->Mostra(nome) : std::string()) << '\n';
  const bool saiu = lib_exit() == 0;
  if (!saiu && impresso) std::cout << "failure: " << last_error() << '\n';
  lib.Close();
  return impresso && saiu ? 0 : 1;
}

}  // namespace

// The process holds the deployment's secrets (the role's password, the services'
// credentials): none of it goes to a core file.
void SemDespejoDeMemoria() {
  const rlimit zero{0, 0};
  ::setrlimit(RLIMIT_CORE, &zero);
#if !defined(__SANITIZE_ADDRESS__)
  // Also out of reach of another process of the same user (LeakSanitizer's own tracer needs it).
  ::prctl(PR_SET_DUMPABLE, 0);
#endif
}

int main(int argc, char** argv) {
  SemDespejoDeMemoria();
  // A file-size limit makes a write fail (and say so) instead of ending the process.
  ::signal(SIGXFSZ, SIG_IGN);
  const orv::erp::janelas::TEncerramento janelas;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const orv::erp::console::Parsed parsed = orv::erp::console::Parse(args);
  if (!parsed.command) return Usage(args.empty() ? "" : parsed.error);
  const Command& c = *parsed.command;
  // The pin must be in place before anything reads a clock: the libraries loaded later read it
  // from the same environment.
  if (!c.today.empty()) ::setenv(orv::base::kPinnedDaySetting, c.today.c_str(), 1);
  if (const char* pin = std::getenv(orv::base::kPinnedDaySetting); pin != nullptr && *pin != '\0' && !orv::base::ParseIsoDay(pin)) {
    std::cerr << "erp-host: " << orv::base::kPinnedDaySetting << " expects YYYY-MM-DD, a real date, not \"" << pin << "\"\n";
    return 2;
  }
  // A password on the command line is in the process list for the whole run: never taken.
  for (const std::string* db : {&c.db, &c.target})
    if (orv::db::Session::IsServerAddress(*db) && orv::db::ServerUriHasPassword(*db)) {
      std::cerr << "erp-host: " << orv::db::MaskedServerUri(*db)
                << " carries a password: give it in PGPASSWORD or ~/.pgpass (or with --password-stdin), never on "
                   "the command line\n";
      return 2;
    }
  try {
    switch (c.kind) {
      case Command::Kind::Init: return Init(c);
      case Command::Kind::Sql: return Sql(c);
      case Command::Kind::User: return User(c);
      case Command::Kind::Run: return Run(c);
      case Command::Kind::Print: return Print(c);
      case Command::Kind::Copy: return Copy(c);
      case Command::Kind::Gui: return orv::erp::janelas::Gui(c);
      case Command::Kind::Secret: return Secret();
    }
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << e.what() << "\n";
    return 1;
  }
}
