#include "binding/U_Biblioteca.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "framework/C_PesquisaGlobal5Report.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_DataModule_Library.h"
#include "binding/U_Erro.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/rounding.h"
#include "platform/ui/dialogs.h"

namespace orv::binding {

namespace {

// Clears the library-wide reference before its object goes, so nothing reaches a freed one.
template <class T>
void Libera(T*& reference) {
  if (T* object = reference) {
    reference = nullptr;
    object->Free();
  }
}

}  // namespace

void InicializaBiblioteca(ui::TApplication& app, TBiblioteca biblioteca) {
  app.CreateForm(framework::F_PesquisaGlobal);
  app.CreateForm(framework::F_PesquisaGlobal2);
  app.CreateForm(framework::F_PesquisaGlobal5);
  if (biblioteca == TBiblioteca::orvalis_2) app.CreateForm(framework::F_PesquisaGlobal5Report);
  else app.CreateForm(framework::F_PesquisaGlobalXE);
  app.CreateForm(F_Erro);
  app.CreateForm(framework::DataModule_Library);
  // The dialogs find "Data_Base" in the data module's registry, which exists only now.
  data::TDBSession* session = framework::DataModule_Library->Session;
  framework::F_PesquisaGlobal->Session = session;
  framework::F_PesquisaGlobal2->Session = session;
  framework::F_PesquisaGlobal5->Session = session;
  if (framework::F_PesquisaGlobal5Report != nullptr) framework::F_PesquisaGlobal5Report->Session = session;
  if (framework::F_PesquisaGlobalXE != nullptr) framework::F_PesquisaGlobalXE->Session = session;
  rtl::ProcessFormatSettings().ShortDateFormat = "dd/mm/yyyy";
}

void DBSync(db::Handle* handle) {
  ui::TApplication& app = ui::Application();
  app.CreateHandle();
  app.OnException = [](ui::TObject* sender, const std::exception& e) {
    if (F_Erro != nullptr) F_Erro->Translate(sender, e);
    else ui::Application().ShowException(e);
  };
  if (framework::DataModule_Library == nullptr) throw rtl::Exception("DataModule_Library não foi criado");
  data::TDatabase& db = *framework::DataModule_Library->Database1;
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
  framework::DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(language);
}

void LibExit() {
  if (!ui::HasApplication()) return;
  ui::TApplication& app = ui::Application();
  app.OnException = nullptr;
  app.ProcessMessages();  // released forms go now
  const rtl::TComponent* const library_wide[] = {
      framework::F_PesquisaGlobal, framework::F_PesquisaGlobal2,       framework::F_PesquisaGlobal5,
      framework::F_PesquisaGlobalXE, framework::F_PesquisaGlobal5Report, F_Erro, framework::DataModule_Library};
  // Screens still open (modeless) work on the data module: they go first.
  std::vector<rtl::TComponent*> screens;
  for (rtl::TComponent* c : app.ComponentList())
    if (std::find(std::begin(library_wide), std::end(library_wide), c) == std::end(library_wide) &&
        dynamic_cast<ui::TForm*>(c) != nullptr)
      screens.push_back(c);
  for (rtl::TComponent* c : screens) c->Free();
  Libera(framework::F_PesquisaGlobal);
  Libera(framework::F_PesquisaGlobal2);
  Libera(framework::F_PesquisaGlobal5);
  Libera(framework::F_PesquisaGlobalXE);
  Libera(framework::F_PesquisaGlobal5Report);
  Libera(F_Erro);
  Libera(framework::DataModule_Library);
}

bool RelogioConfere() {
  // The two clocks are compared at one moment: the server's reading (whole seconds) is taken
  // between two local ones, and the difference counts in milliseconds, so that a difference of
  // exactly 0.125 day passes on either side.
  constexpr std::int64_t kMsPorDia = 86400000, kTolerancia = kMsPorDia / 8, kSegundo = 1000;
  const rtl::Clock& relogio = ui::Application().GetClock();
  const std::int64_t antes = rtl::Round(rtl::Now(relogio) * kMsPorDia);
  const std::int64_t servidor = rtl::Round(framework::DataServidor() * kMsPorDia);
  const std::int64_t depois = rtl::Round(rtl::Now(relogio) * kMsPorDia);
  const std::int64_t antes_segundo = antes - antes % kSegundo;
  if (servidor - kTolerancia > depois || servidor + kTolerancia < antes_segundo) {
    ui::MessageDlg("Data/hora do servidor é muito diferente do computador local.", ui::mtWarning, {ui::mbOK});
    return false;
  }
  return true;
}

}  // namespace orv::binding
