#include "framework/C_PesquisaGlobal5Report.h"

namespace orv::framework {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(ui::TComponent* owner) : TForm(owner) {
  SetName("F_PesquisaGlobal5Report");
  Caption = "Pesquisa ";
  BorderStyle = ui::bsSingle;
  Position = ui::poScreenCenter;
  OnCreate = [this](ui::TObject* s) { FormCreate(s); };
}

void TF_PesquisaGlobal5Report::LimpaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

void TF_PesquisaGlobal5Report::FormCreate(ui::TObject*) { LimpaParametros(); }

}  // namespace orv::framework
