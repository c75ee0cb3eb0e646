#include "binding/Exportacao.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "binding/FrontEndRoteiro.h"
#include "binding/U_Biblioteca.h"
#include "binding/U_Erro.h"

namespace orv::binding {

namespace {

// The library's main-unit state: what the host's calls reach.
struct Biblioteca {
  std::unique_ptr<ui::TApplication> app;
  std::unique_ptr<TFrontEndRoteiro> front_end;
  std::string falha_carga;
  std::string ultimo_erro;
};

Biblioteca& Estado() {
  static Biblioteca b;  // destroyed at unload
  return b;
}

}  // namespace

void CarregaBiblioteca(TBiblioteca biblioteca) noexcept {
  Biblioteca& b = Estado();
  try {
    b.app = std::make_unique<ui::TApplication>();
    InicializaBiblioteca(*b.app, biblioteca);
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
    if (script_path != nullptr) {
      std::ifstream in(script_path, std::ios::binary);
      std::ostringstream text;
      if (!in || !(text << in.rdbuf())) throw std::runtime_error(std::string("cannot read the script ") + script_path);
      script = text.str();
    }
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
