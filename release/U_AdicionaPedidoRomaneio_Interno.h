#pragma once
// What the units of the load-list forms share among themselves.

#include <stdexcept>
#include <string>

#include "platform/data/dataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "release/ConsultasLiberacao.h"
#include "release/U_AdicionaPedidoRomaneio.h"

namespace orv::release::romaneio {

inline constexpr const char* kSelecionePedidos =
    "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !";
inline constexpr const char* kUmRomaneioPorMarchant =
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ";

// Found under a step's transaction: the load list was deleted or sent to dispatch by another
// user meanwhile. The step is rolled back before the user is told (Altera).
class ERomaneioIndisponivel : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace orv::release::romaneio

namespace orv::release {

// The dataset's controls hear nothing while it is walked.
class ControlesSuspensos {
 public:
  explicit ControlesSuspensos(data::TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
  ~ControlesSuspensos() { ds_.EnableControls(); }
  ControlesSuspensos(const ControlesSuspensos&) = delete;
  ControlesSuspensos& operator=(const ControlesSuspensos&) = delete;

 private:
  data::TDataSet& ds_;
};

// An error box (OK), then the silent abort.
[[noreturn]] inline void Recusa(const std::string& texto) {
  ui::MessageDlg(texto, ui::mtError, {ui::mbOK});
  rtl::Abort();
}

}  // namespace orv::release
