#pragma once
// The host in windows: the process's Qt application, and `erp-host gui DB`: the ERP's login
// (the database's accounts), then the main window with a launcher of every export of the
// libraries it loaded: the screens (modal or modeless, as asked) and the certificate print
// screen of the host, whose prints show in a preview window with print and PDF export.

#include "erp/host/console_args.h"

namespace orv::erp::janelas {

// The Qt application of the process, made on first use; it lives until the process ends, past
// the libraries' unloading.
void GaranteAplicacao();
// Frees the Qt application when main ends (before the process's exit handlers, which free
// Qt's own objects).
struct TEncerramento {
  TEncerramento() = default;
  TEncerramento(const TEncerramento&) = delete;
  TEncerramento& operator=(const TEncerramento&) = delete;
  ~TEncerramento();
};

int Gui(const console::Command& c);

}  // namespace orv::erp::janelas
