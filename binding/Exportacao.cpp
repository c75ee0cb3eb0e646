#include "binding/Exportacao.h"

#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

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
  TFrontEnd front_end;
  std::unique_ptr<report::PrintSink> impressora;  // the deployment's printer (rtl::kPrinter)
  std::string falha_carga;
  std::string falha_registro;  // for the error window, once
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

// The load's registration failure in the error window, the first time one can show.
void MostraFalhaRegistro() {
  Biblioteca& b = Estado();
  if (b.falha_registro.empty() || F_Erro == nullptr) return;
  const std::runtime_error falha(std::exchange(b.falha_registro, {}));
  F_Erro->Translate(nullptr, falha);
}

}  // namespace

void CarregaBiblioteca(TBiblioteca biblioteca, std::string falha_registro) noexcept {
  Biblioteca& b = Estado();
  b.falha_registro = std::move(falha_registro);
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
  if (b.app) {
    b.app->SetModalRunner(nullptr);
    b.app->SetClock(rtl::TheSystemClock());
  }
  Impressora = nullptr;
  b.front_end = TFrontEnd{};
  b.app.reset();
  b.impressora.reset();
}

int Exporta(const std::function<void()>& corpo) noexcept {
  Biblioteca& b = Estado();
  b.ultimo_erro.clear();
  try {
    if (!b.falha_carga.empty()) throw std::runtime_error(b.falha_carga);
    if (!b.app) throw std::runtime_error("the library has ended");
    const auto depois = [&b] {
      if (b.front_end.atualiza) b.front_end.atualiza();
      if (b.front_end.roteiro != nullptr) b.front_end.roteiro->RelataVisiveis(*b.app);
    };
    try {
      corpo();
    } catch (...) {
      depois();
      throw;
    }
    depois();
    return 0;
  } catch (const std::exception& e) {
    b.ultimo_erro = e.what();
    if (b.ultimo_erro.empty()) b.ultimo_erro = "failure without a message";
  } catch (...) {
    b.ultimo_erro = "unknown failure";
  }
  return 1;
}

void ConcluiRoteiro() {
  if (Biblioteca& b = Estado(); b.front_end.roteiro != nullptr) b.front_end.roteiro->Conclui();
}

int ExportaDBSync(db::Handle* handle) noexcept {
  return Exporta([&] {
    MostraFalhaRegistro();
    DBSync(handle);
  });
}

int ExportaLibExit(void (*esquece_telas)()) noexcept {
  return Exporta([&] {
    esquece_telas();
    LibExit();
  });
}

const char* UltimoErro() noexcept { return Estado().ultimo_erro.c_str(); }

std::string LeRoteiro(const char* script_path) {
  if (script_path == nullptr) return {};
  // A script is the user's actions, a few kilobytes: far more is not one.
  return rtl::ReadFileWhole(script_path, kMaxScriptBytes, "the script");
}

void TrocaFrontEnd(TFrontEnd front_end) {
  Biblioteca& b = Estado();
  b.app->SetModalRunner(front_end.runner);
  // A script's time passes only in its waits: its front end's clock is the application's.
  b.app->SetClock(front_end.roteiro != nullptr ? front_end.roteiro->Relogio() : rtl::TheSystemClock());
  Impressora = front_end.impressora != nullptr ? front_end.impressora : b.impressora.get();
  std::swap(b.front_end, front_end);
  // A failure of the load is shown once there is a front end to show it.
  MostraFalhaRegistro();
}

int InstalaFrontEnd(const char* script_path, TranscricaoC transcript, void* context) noexcept {
  return Exporta([&] {
    auto front_end = std::make_shared<TFrontEndRoteiro>(LeRoteiro(script_path), [transcript, context](const std::string& line) {
      if (transcript != nullptr) transcript(line.c_str(), context);
    });
    TrocaFrontEnd({front_end.get(), front_end.get(), front_end.get(), front_end, {}});
  });
}

}  // namespace orv::binding
