#pragma once
// The host in windows: the process's Qt application, and `erp-host gui DB`: the ERP's login
// (the database's accounts), then the main window with a launcher of every export of the
// libraries it loaded: the screens (modal or modeless, as asked) and the certificate print
// screen of the host, whose prints show in a preview window with print and PDF export.

#include <memory>
#include <string>

#include "erp/host/console_args.h"
#include "erp/host/logon.h"

class QDialog;
class QMainWindow;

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

// The login dialog: accepted when the database proves the account's password (three tries);
// aceito then holds the logon (the database, the account's name and its password). Its
// widgets: "Usuario", "Senha", "Erro", "OK", "Cancel".
std::unique_ptr<QDialog> CriaLogin(const std::string& db, const std::string& usuario, host::Logon& aceito);
// The main window of the user who logged in, on the session of that logon (on a server the
// clerk's own, host/logon.h), with the libraries of c loaded and bound to it:
// the launcher "Exportacoes" ("library: export" items), "Modal", "Abrir"; the certificate
// screen "Certificado" ("Pedidos", "Valores", "OK"), and its preview "Previa".
std::unique_ptr<QMainWindow> CriaJanelaPrincipal(const console::Command& c, const host::Logon& logon);

}  // namespace orv::erp::janelas
