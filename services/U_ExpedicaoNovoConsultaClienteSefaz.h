#pragma once
// TF_ExpedicaoNovoConsultaClienteSefaz, "Consulta Cliente Sefaz": before a load list goes to
// dispatch, every order on it whose category asks for it has its client checked against the
// taxpayer registry.
//
// The load-list forms' protocol: create it with themselves as owner,
// gerenciaConsultaClienteSefaz(load list), read bloqueado (refuse the dispatch, quoting sMsg)
// and qtdeNaoConsultado (above 0: ask the user, then validarPedidosSemConsulta), release it.
//
// This is the check's frame: a load list none of whose orders' categories asks for the check
// needs none (bloqueado false, qtdeNaoConsultado 0); the registry check itself comes with the
// service clients, so for any other load list gerenciaConsultaClienteSefaz fails with
// "Consulta Sefaz da expedição não disponível.". Both operations are virtual; a load-list form
// gets its check from a TFabricaExpedicaoConsultaClienteSefaz member (tests put a stand-in's
// maker in Cria).

#include <functional>
#include <string>

#include "framework/C_Single_Form5.h"

namespace orv::services {

inline constexpr const char* kConsultaExpedicaoIndisponivel = "Consulta Sefaz da expedição não disponível.";

class TF_ExpedicaoNovoConsultaClienteSefaz : public framework::TF_Single_Form5 {
 public:
  explicit TF_ExpedicaoNovoConsultaClienteSefaz(ui::TComponent* owner);

  bool bloqueado = false;
  double romaneioConsulta = 0;
  double qtdeNaoConsultado = 0;
  // The blocked clients' codes, one per blocked order, joined by "\r".
  std::string sMsg;

  virtual void gerenciaConsultaClienteSefaz(double romaneio);
  virtual bool validarPedidosSemConsulta();
};

// How a load-list form gets its dispatch check, owned by owner.
struct TFabricaExpedicaoConsultaClienteSefaz {
  std::function<TF_ExpedicaoNovoConsultaClienteSefaz*(ui::TComponent* owner)> Cria = [](ui::TComponent* owner) {
    return ui::Create<TF_ExpedicaoNovoConsultaClienteSefaz>(owner);
  };
  TF_ExpedicaoNovoConsultaClienteSefaz* operator()(ui::TComponent* owner) const { return Cria(owner); }
};

}  // namespace orv::services
