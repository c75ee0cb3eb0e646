#include "binding/FrontEndJanelas.h"

#include <QApplication>
#include <QWidget>
#include <stdexcept>

#include "binding/FrontEndRoteiro.h"
#include "platform/qt/front_end.h"
#include "platform/qt/widget_acts.h"

namespace orv::binding {

namespace {

// What the windowed front end owns, freed in the reverse order of making.
struct TJanelas {
  std::unique_ptr<qt::QtFrontEnd> janelas;
  std::unique_ptr<qt::WidgetActs> atos;
  std::unique_ptr<TFrontEndRoteiro> roteiro;
  ~TJanelas() {
    roteiro.reset();
    atos.reset();
    janelas.reset();
  }
};

}  // namespace

int InstalaFrontEndJanelas(void* main_window, const char* script_path, TranscricaoC transcript, void* context) noexcept {
  return Exporta([&] {
    if (QApplication::instance() == nullptr) throw std::runtime_error("no Qt application to show the windows in");
    auto partes = std::make_shared<TJanelas>();
    partes->janelas = std::make_unique<qt::QtFrontEnd>(ui::Application(), static_cast<QWidget*>(main_window));
    TFrontEnd fe;
    fe.runner = partes->janelas.get();
    if (script_path != nullptr) {
      partes->atos = std::make_unique<qt::WidgetActs>(*partes->janelas);
      partes->roteiro = std::make_unique<TFrontEndRoteiro>(
          LeRoteiro(script_path),
          [transcript, context](const std::string& line) {
            if (transcript != nullptr) transcript(line.c_str(), context);
          },
          partes->atos.get());
      fe.runner = partes->roteiro.get();
      fe.impressora = partes->roteiro.get();
      fe.roteiro = partes->roteiro.get();
    }
    fe.atualiza = [j = partes->janelas.get()] { j->Pull(); };
    fe.dono = partes;
    TrocaFrontEnd(std::move(fe));
  });
}

}  // namespace orv::binding
