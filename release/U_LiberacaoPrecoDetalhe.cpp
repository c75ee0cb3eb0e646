#include "release/U_LiberacaoPrecoDetalhe.h"

namespace orv::release {

TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe = nullptr;

TF_LiberacaoPrecoDetalhe::TF_LiberacaoPrecoDetalhe(ui::TComponent* owner) : TF_DetailGrid5(owner) {
  SetName("F_LiberacaoPrecoDetalhe");
  Caption = "Detalhes da Liberação de Preço";
}

TF_LiberacaoPrecoDetalhe::~TF_LiberacaoPrecoDetalhe() {
  if (F_LiberacaoPrecoDetalhe == this) F_LiberacaoPrecoDetalhe = nullptr;
}

}  // namespace orv::release
