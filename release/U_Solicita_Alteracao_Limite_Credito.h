#pragma once
// TF_Solicita_Alteracao_Limite_Credito, "Solicitação de Limite de Crédito": the list of
// credit-limit requests. Order entry creates it owned by the application, calls DadosCliente
// of F_Solicita_Alteracao_Limite_Credito_Detalhe and releases it, touching no field of the
// list. Creation (in the constructor) creates that record form, owned by the list, and sets
// the period edits to the workstation's date.
//
// A caller gets its list from a TFabricaSolicitaLimiteCredito member (the real list unless a
// test puts a stand-in's maker in Cria). This is the list's frame: its filter, grid and
// request rows come with the credit-request screens.

#include <functional>

#include "framework/C_EntryGrid5.h"
#include "platform/ui/edits.h"

namespace orv::release {

class TF_Solicita_Alteracao_Limite_Credito : public framework::TF_EntryGrid5 {
 public:
  explicit TF_Solicita_Alteracao_Limite_Credito(ui::TComponent* owner);

  ui::TDateEdit* edtDataInicial;
  ui::TDateEdit* edtDataFinal;

  void FormCreate(ui::TObject* Sender);
};

// How a caller gets its request list, owned by owner.
struct TFabricaSolicitaLimiteCredito {
  std::function<TF_Solicita_Alteracao_Limite_Credito*(ui::TComponent* owner)> Cria =
      [](ui::TComponent* owner) { return ui::Create<TF_Solicita_Alteracao_Limite_Credito>(owner); };
  TF_Solicita_Alteracao_Limite_Credito* operator()(ui::TComponent* owner) const { return Cria(owner); }
};

}  // namespace orv::release
