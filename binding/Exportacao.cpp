#include "binding/Exportacao.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "binding/FrontEndRoteiro.h"
#include "binding/U_Biblioteca.h"
#include "binding/U_Erro.h"
#include "platform/report/printer.h"
#include "platform/rtl/streams.h"

namespace orv::binding {

namespace {

// The most a script of the user's actions may hold.
constexpr std::size_t kMaxScriptBytes = 4u << 20;

// The library's main-unit state: what the host's calls reach.
struct Biblioteca {
  std::unique_ptr<ui::TApplication> app;
  std::unique_ptr<TFrontEndRoteiro> front_end;
  std::unique_ptr<report::PrintSink> impressora;  // the deployment's printer (rtl::kPrinter)
  std::string falha_carga;
  std::string ultimo_erro;
};

Biblioteca& Estado() {
  static Biblioteca b;  // destroyed at unload
  return b;
}

// A printer setting the library cannot read: every job fails with the setting's own text, so
// a print says what is wrong instead of that there is no printer.
class ImpressoraInvalida : public report::PrintSink {
 public:
  explicit ImpressoraInvalida(std::string motivo) : motivo_(std::move(motivo)) {}
  void Submit(const report::PrintJob&) override { throw std::runtime_error(motivo_); }

 private:
  std::string motivo_;
};

}  // namespace

void CarregaBiblioteca(TBiblioteca biblioteca) noexcept {
  Biblioteca& b = Estado();
  try {
    b.app = std::make_unique<ui::TApplication>();
    InicializaBiblioteca(*b.app, biblioteca);
    // The library's printer is the one the deployment set; a front end installed later takes
    // its place.
    try {
      b.impressora = report::DeploymentPrinter();
    } catch (const std::invalid_argument& e) {
      b.impressora = std::make_unique<ImpressoraInvalida>(e.what());
    }
    Impressora = b.impressora.get();
  } catch (const std::exception& e) {
    b.falha_carga = e.what();
  } catch (...) {
    b.falha_carga = "unknown failure at start-up";
  }
}

void DescarregaBiblioteca() noexcept {
  Biblioteca& b = Estado();
  try {
    LibExit();
  } catch (...) {
  }
  if (b.app) b.app->SetModalRunner(nullptr);
  Impressora = nullptr;
  b.app.reset();
  b.front_end.reset();
  b.impressora.reset();
}

int Exporta(const std::function<void()>& corpo) noexcept {
  Biblioteca& b = Estado();
  b.ultimo_erro.clear();
  try {
    if (!b.falha_carga.empty()) throw std::runtime_error(b.falha_carga);
    if (!b.app) throw std::runtime_error("the library has ended");
    try {
      corpo();
    } catch (...) {
      if (b.front_end) b.front_end->RelataVisiveis(*b.app);
      throw;
    }
    if (b.front_end) b.front_end->RelataVisiveis(*b.app);
    return 0;
  } catch (const std::exception& e) {
    b.ultimo_erro = e.what();
    if (b.ultimo_erro.empty()) b.ultimo_erro = "failure without a message";
  } catch (...) {
    b.ultimo_erro = "unknown failure";
  }
  return 1;
}

int ExportaDBSync(sqlite3* handle) noexcept {
  return Exporta([&] { DBSync(handle); });
}

int ExportaLibExit(void (*esquece_telas)()) noexcept {
  return Exporta([&] {
    esquece_telas();
    LibExit();
  });
}

const char* UltimoErro() noexcept { return Estado().ultimo_erro.c_str(); }

int InstalaFrontEnd(const char* script_path, TranscricaoC transcript, void* context) noexcept {
  return Exporta([&] {
    std::string script;
    // A script is the user's actions, a few kilobytes: far more is not one.
    if (script_path != nullptr) script = rtl::ReadFileWhole(script_path, kMaxScriptBytes);
    auto front_end = std::make_unique<TFrontEndRoteiro>(script, [transcript, context](const std::string& line) {
      if (transcript != nullptr) transcript(line.c_str(), context);
    });
    Biblioteca& b = Estado();
    b.app->SetModalRunner(front_end.get());
    Impressora = front_end.get();
    b.front_end = std::move(front_end);
  });
}

}  // namespace orv::binding
