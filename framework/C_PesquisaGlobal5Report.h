#pragma once
// TF_PesquisaGlobal5Report: the multi-selection search dialog of orvalis_2, one instance created
// at start-up into F_PesquisaGlobal5Report. So far it is what the start-up needs: the form,
// the caller's parameter record and its reset; Open and the form's controls come with the
// stock screen that uses them.

#include <string>

#include "framework/U_PesquisaGlobal5.h"
#include "platform/data/database.h"
#include "platform/rtl/variant.h"
#include "platform/ui/form.h"

namespace orv::framework {

// What the caller fills before Open; LimpaParametros gives these defaults.
struct TParametrosPesquisa {
  std::string Sql;
  rtl::Variant ResultField = rtl::Variant(1);
  rtl::Variant DefaultField = rtl::Variant(2);
  rtl::Variant DefaultOperator = rtl::Variant(3);  // "Contendo"
  std::string nomeCampoAtivo;
  pgStyle Style = pgWordSearch;
  bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public ui::TForm {
 public:
  // Its creation handler (FormCreate) resets the parameters.
  explicit TF_PesquisaGlobal5Report(ui::TComponent* owner);

  // Not owned; must outlive the dialog.
  data::TDBSession* Session = nullptr;
  TParametrosPesquisa parametrosPesquisa;

  void LimpaParametros();
  void FormCreate(ui::TObject* Sender);
};

// The library-wide instance of orvalis_2; null before start-up, after LibExit and in orvalis.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

}  // namespace orv::framework
