#include "host/U_Biblioteca.h"

#include <vector>

#include "framework/U_RotinasGerais.h"
#include "host/U_DataModule_Library.h"
#include "host/U_Erro.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/dialogs.h"

namespace orv::host {

void InicializaBiblioteca(ui::TApplication& app) {
  // The search dialogs join these when they are built, before the error window.
  app.CreateForm(F_Erro);
  app.CreateForm(DataModule_Library);
  rtl::ProcessFormatSettings().ShortDateFormat = "dd/mm/yyyy";
}

void DBSync(sqlite3* handle) {
  ui::TApplication& app = ui::Application();
  app.CreateHandle();
  app.OnException = [](ui::TObject* sender, const std::exception& e) {
    if (F_Erro != nullptr) F_Erro->Translate(sender, e);
    else ui::Application().ShowException(e);
  };
  if (DataModule_Library == nullptr) throw rtl::Exception("DataModule_Library não foi criado");
  data::TDatabase& db = DataModule_Library->Database1;
  db.CloseDataSets();
  db.Close();
  db.SetHandle(handle);
  rtl::TStringList params;
  params.SetText(framework::LeParametrosSessao());
  db.SetHandle(nullptr);
  db.SetParams(params);
  db.SetHandle(handle);
  int language = rtl::StrToIntDef(db.Params().Values("LANGUAGE"), 1);
  if (language < 1) language = 1;
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(language);
}

void LibExit() {
  if (!ui::HasApplication()) return;
  ui::TApplication& app = ui::Application();
  app.OnException = nullptr;
  app.ProcessMessages();  // released forms go now
  // Screens still open (modeless) work on the data module: they go first.
  std::vector<rtl::TComponent*> screens;
  for (rtl::TComponent* c : app.ComponentList())
    if (c != F_Erro && c != DataModule_Library && dynamic_cast<ui::TForm*>(c) != nullptr) screens.push_back(c);
  for (rtl::TComponent* c : screens) c->Free();
  if (TF_Erro* erro = F_Erro) {
    F_Erro = nullptr;
    erro->Free();
  }
  if (TDataModule_Library* dm = DataModule_Library) {
    DataModule_Library = nullptr;
    dm->Free();
  }
}

bool RelogioConfere() {
  const rtl::TDateTime servidor = framework::DataServidor();
  const rtl::TDateTime local = rtl::Now(ui::Application().GetClock());
  if (servidor - 0.125 > local || servidor + 0.125 < local) {
    ui::MessageDlg("Data/hora do servidor é muito diferente do computador local.", ui::mtWarning, {ui::mbOK});
    return false;
  }
  return true;
}

}  // namespace orv::host
