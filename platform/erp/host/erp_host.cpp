// The host's console: creates the reference database and runs statements on it as the host
// program would, as a given database user.
//   erp-host init DB [--demo]
//   erp-host sql DB [--user NAME] STATEMENT...
//   erp-host run DB --library PATH [--user NAME] [--language N] [--handover NAME=VALUE ...]
//                --call EXPORT [--modal] [--script FILE]
//   erp-host print DB --library PATH --export NAME [--orders ID,...] [--set COMPONENT=VALUE ...]
//                [--show VALUE ...] [--pdf FILE] [--no-fonts]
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
//
// print plays the host's certificate screen (the manual-entry screen for the exports of the
// manual-entry layouts, "..._avulso_..."): it stores the order ids under key 0 of
// TORVA.CLAUSULA_IN, opens the screen's queries, sets each --set value on the named component
// or private value (platform/erp/host/certificado.h), opens the print job on RDprint1 and
// RDprint2, calls DBSync and the export with the address of its screen variable, closes the
// jobs and writes the pages of each component printed on (platform/print TextoDoTrabalho; with
// --no-fonts without the font markers), then "failure: " + the library's text when the export
// failed (status 1), then, for each --show, "NAME: " + the certificate screen's value after the
// call (Memo1, Diversos, DiversosVerificado). With --pdf the printed pages, drawn as the printer
// sets them, go to FILE as a PDF (the print preview). The closed jobs go to the printer that
// the deployment set (ORV_PRINTER, platform/rtl/deployment.h), when it set one: a job of a
// component in Epson mode as its ESC/P stream, in HP mode as its drawn pages.

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/erp/host/certificado.h"
#include "platform/print/impressao.h"
#include "platform/print/rdprint.h"
#include "platform/print/texto.h"
#include "platform/report/pdf.h"
#include "platform/report/printer.h"
#include "platform/erp/database/accounts.h"
#include "platform/erp/database/database.h"

namespace {

int Usage() {
  std::cerr << "usage: erp-host init DB [--demo]\n"
               "       erp-host sql DB [--user NAME] STATEMENT...\n"
               "       erp-host run DB --library PATH [--user NAME] [--language N] [--handover NAME=VALUE ...]\n"
               "                    --call EXPORT [--modal] [--script FILE]\n"
               "       erp-host print DB --library PATH --export NAME [--orders ID,...] [--set COMPONENT=VALUE ...]\n"
               "                [--show VALUE ...] [--pdf FILE] [--no-fonts]\n";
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

  LoadedLibrary lib(o.library, o.call);
  if (!lib.ok()) return 1;
  auto set_front_end = reinterpret_cast<SetFrontEndFn>(lib.Symbol("LibSetFrontEnd"));
  if (!set_front_end) {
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
  if (check(set_front_end(o.script.empty() ? nullptr : o.script.c_str(), PrintLine, nullptr))) {
    std::cout << "DBSync\n";
    if (check(db_sync(nullptr, session->handle(), nullptr))) {
      std::cout << "call " << o.call << (o.modal ? " (modal)" : " (modeless)") << '\n';
      check(screen(nullptr, o.modal ? 1 : 0));
    }
  }
  std::cout << "LibExit\n";
  check(lib_exit());
  lib.Close();
  session->Commit();
  return failed ? 1 : 0;
}

using PrintFn = int (*)(void*);

// The order ids of "--orders 12,15": digits only, so nothing but numbers reaches key 0.
std::vector<std::int64_t> Pedidos(const std::string& lista) {
  std::vector<std::int64_t> r;
  std::size_t inicio = 0;
  while (inicio <= lista.size()) {
    const std::size_t fim = std::min(lista.find(',', inicio), lista.size());
    const std::string id = lista.substr(inicio, fim - inicio);
    if (id.empty() || id.size() > 15 || id.find_first_not_of("0123456789") != std::string::npos)
      throw std::invalid_argument("erp-host: not an order id: \"" + id + "\"");
    r.push_back(std::stoll(id));
    inicio = fim + 1;
  }
  return r;
}

int Print(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  std::string db = args[0], library, export_name, orders, pdf;
  std::vector<std::pair<std::string, std::string>> sets;
  std::vector<std::string> shows;
  orv::print::TOpcoesTexto texto;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--no-fonts") {
      texto.Fontes = false;
      continue;
    }
    if (i + 1 >= args.size()) return Usage();
    const std::string& v = args[++i];
    if (a == "--library") library = v;
    else if (a == "--export") export_name = v;
    else if (a == "--orders") orders = v;
    else if (a == "--set" && v.find('=') != std::string::npos) sets.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
    else if (a == "--show") shows.push_back(v);
    else if (a == "--pdf") pdf = v;
    else return Usage();
  }
  if (library.empty() || export_name.empty()) return Usage();
  const std::unique_ptr<orv::report::PrintSink> impressora = orv::report::DeploymentPrinter();
  if (!std::filesystem::exists(db)) {
    std::cerr << "erp-host: no database at " << db << "\n";
    return 1;
  }
  const std::vector<std::int64_t> ids = orders.empty() ? std::vector<std::int64_t>{} : Pedidos(orders);
  orv::erp::InstallDatabaseSide();
  auto session = orv::db::Session::OpenOwner(db);
  session->Execute("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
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
    for (const auto& [nome, valor] : sets) avulsa->Atribui(nome, valor);
    componentes = {&avulsa->rdprint1};
    var_avulsa = avulsa.get();
    tela = &var_avulsa;
  } else {
    certificado = std::make_unique<orv::erp::TF_CertificadoInspecao>(*session);
    certificado->Prepara();
    for (const auto& [nome, valor] : sets) certificado->Atribui(nome, valor);
    componentes = {&certificado->rdprint1, &certificado->rdprint2};
    var_certificado = certificado.get();
    tela = &var_certificado;
  }
  for (orv::print::TRDprint* c : componentes) {
    c->Titulo = "Certificado de Inspeção";
    c->SetSaida(impressora.get());
    c->Abrir();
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
  for (orv::print::TRDprint* c : componentes) {
    trabalhos.push_back(c->Trabalho());
    // A job the layout printed nothing on goes nowhere; a failing printer is the host's failure.
    if (!c->Trabalho().Impresso()) c->SetSaida(nullptr);
    try {
      c->Fechar();
    } catch (const std::exception& e) {
      if (falha_impressora.empty()) falha_impressora = e.what();
    }
  }
  orv::report::Document previa;
  for (const orv::print::TTrabalhoTexto& t : trabalhos) {
    if (!t.Impresso()) continue;
    std::cout << orv::print::TextoDoTrabalho(t, texto);
    if (pdf.empty()) continue;
    for (orv::report::Page& p : orv::print::PaginasDoTrabalho(t).Pages) {
      if (previa.Pages.empty()) {
        previa.Width = p.Width;
        previa.Height = p.Height;
        previa.Title = t.Titulo;
      }
      p.Number = previa.PageCount() + 1;
      previa.Pages.push_back(std::move(p));
    }
  }
  if (!pdf.empty()) orv::report::SavePdf(previa, pdf);
  if (!falha.empty()) std::cout << "failure: " << falha << '\n';
  if (!falha_impressora.empty()) std::cout << "printer failure: " << falha_impressora << '\n';
  for (const std::string& nome : shows)
    std::cout << nome << ": " << (certificado ? certificado->Mostra(nome) : std::string()) << '\n';
  if (lib_exit() != 0 && falha.empty()) falha = last_error();
  lib.Close();
  session->Commit();
  return falha.empty() && falha_impressora.empty() ? 0 : 1;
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
    if (command == "print") return Print(args);
    return Usage();
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << e.what() << "\n";
    return 1;
  }
}
