#pragma once
// TF_PesquisaGlobal2: the older search dialog, created at start-up and opened by no screen.
// It is TF_PesquisaGlobal5 without the sort column of Open, with its operators in another
// order ("Contendo" first), no automatic choice of a single row, ROWID shown like any column,
// the search text focused on show, and the search button B_Pesquisa "&Pesquisar".

#include "framework/U_PesquisaGlobal5.h"

namespace orv::framework {

class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5 {
 public:
  explicit TF_PesquisaGlobal2(ui::TComponent* owner);

  rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

 protected:
  bool EscolheUnico() const override { return false; }
  bool OcultaRowId() const override { return false; }
};

// The library-wide instance (each library has its own); null before start-up and after LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

}  // namespace orv::framework
