#pragma once
// The boundary between the host's C calls and the library's C++: the library's application
// object, its start-up at load and end at unload, the failure channel of the exports and the
// host's front end. One copy per library.

#include <functional>
#include <memory>
#include <string>

#include "binding/U_Biblioteca.h"
#include "platform/report/printer.h"
#include "platform/ui/application.h"


// Marks the C exports of a library's main unit; everything else stays hidden.
#define ORV_EXPORT __attribute__((visibility("default")))

namespace orv::binding {

// Creates the library's application and runs the start-up block for biblioteca; a failure is
// kept and makes every later export fail with it. Runs once, at load. falha_registro is what
// the load's registrations could not do ("" when they all went through): the error window
// shows it as soon as a window can show, when the host installs its front end (or at DBSync
// when it installs none), and the library goes on without what was not registered.
void CarregaBiblioteca(TBiblioteca biblioteca = TBiblioteca::orvalis, std::string falha_registro = {}) noexcept;
// Frees whatever LibExit left and the application. Runs at unload.
void DescarregaBiblioteca() noexcept;

// Runs the library's start-up at load (CarregaBiblioteca) and its end at unload, where
// esquece_telas first clears the main unit's screen references. One per main unit.
class Carga {
 public:
  explicit Carga(void (*esquece_telas)(), TBiblioteca biblioteca = TBiblioteca::orvalis,
                 std::string falha_registro = {})
      : esquece_telas_(esquece_telas) {
    CarregaBiblioteca(biblioteca, std::move(falha_registro));
  }
  ~Carga() {
    esquece_telas_();
    DescarregaBiblioteca();
  }
  Carga(const Carga&) = delete;
  Carga& operator=(const Carga&) = delete;

 private:
  void (*esquece_telas_)();
};

// Runs an export's body with every failure caught: 0 when it returned normally, 1 when it
// failed (its text is then what UltimoErro gives). After a body, modeless screens it left
// showing are written to the front end's transcript.
int Exporta(const std::function<void()>& corpo) noexcept;
// The text of the last export's failure; "" after one that succeeded. Valid until the next
// export call.
const char* UltimoErro() noexcept;

// The bodies of the exports every library has.
int ExportaDBSync(db::Handle* handle) noexcept;
int ExportaLibExit(void (*esquece_telas)()) noexcept;
// The installed front end plays what its script has left on the forms still showing.
void ConcluiRoteiro();
template <class T>
int ExportaTela(T*& reference, int modal) noexcept {
  return Exporta([&] {
    AbreTela(reference, modal != 0);
    ConcluiRoteiro();
  });
}

using TranscricaoC = void (*)(const char* line, void* context);
// Installs the host's front end: the script file's actions answer every modal form and box
// (script_path null: no actions, so any modal form or box fails the export with its text),
// and every form and box shown is written to transcript (null: nowhere). Replaces a front end
// installed before.
int InstalaFrontEnd(const char* script_path, TranscricaoC transcript, void* context) noexcept;

class TFrontEndRoteiro;

// What a front end puts into the library: the application's modal runner and the library's
// printer (null: none, the deployment's printer), the scripted front end that reports the
// modeless forms after each export (null: none), what owns them all, and what brings the
// front end's windows in step with the screens after each export.
struct TFrontEnd {
  ui::ModalRunner* runner = nullptr;
  report::PrintSink* impressora = nullptr;
  TFrontEndRoteiro* roteiro = nullptr;
  std::shared_ptr<void> dono;
  std::function<void()> atualiza;
};
// Replaces the front end installed before (its owner goes after the new one is in place).
void TrocaFrontEnd(TFrontEnd front_end);
// The script file's text; throws std::runtime_error when it cannot be read. Null: no script.
std::string LeRoteiro(const char* script_path);

}  // namespace orv::binding
