#include "release/U_Solicita_Alteracao_Limite_Credito.h"

#include "platform/rtl/datetime.h"
#include "release/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

namespace orv::release {

using namespace orv::ui;

TF_Solicita_Alteracao_Limite_Credito::TF_Solicita_Alteracao_Limite_Credito(TComponent* owner)
    : TF_EntryGrid5(owner) {
  SetName("F_Solicita_Alteracao_Limite_Credito");
  Caption = "Solicitação de Limite de Crédito";
  edtDataInicial = Create<TDateEdit>(this, "edtDataInicial", this);
  edtDataFinal = Create<TDateEdit>(this, "edtDataFinal", this);
  FormCreate(this);
}

void TF_Solicita_Alteracao_Limite_Credito::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  F_Solicita_Alteracao_Limite_Credito_Detalhe = Create<TF_Solicita_Alteracao_Limite_Credito_Detalhe>(this);
  edtDataInicial->SetDate(rtl::Date());
  edtDataFinal->SetDate(rtl::Date());
}

}  // namespace orv::release
