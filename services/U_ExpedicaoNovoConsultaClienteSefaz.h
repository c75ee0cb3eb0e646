#pragma once
// TF_ExpedicaoNovoConsultaClienteSefaz, "Consulta Cliente Sefaz": before a load list goes to
// dispatch, every order on it whose category asks for it has its client checked against the
// taxpayer registry (the form's own TF_SEFAZ). The outcome goes on the order
// (SITUACAO_SEFAZ_EXPEDICAO 'H' enabled, 'B' blocked, 'N' not consulted), on the client's
// occurrences and, for a client no longer enabled, on its block history; the dialog shows a
// text table of the results.
//
// The load-list forms' protocol: create it with themselves as owner,
// gerenciaConsultaClienteSefaz(load list), read bloqueado (refuse the dispatch, quoting sMsg)
// and qtdeNaoConsultado (above 0: ask the user, then validarPedidosSemConsulta), release it.
//
// A lookup that got no answer from the registry (the manager unreachable or in error, its
// settings missing) counts as not consulted; a registry's refusal (a CNPJ the state does not
// register) is exempt. Each order's writes are one change: a failure writes none of them.
// validarPedidosSemConsulta checks the right of the account that proves its password.

#include <functional>
#include <string>

#include "framework/C_Single_Form5.h"
#include "platform/rtl/clock.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace orv::services {

class TF_SEFAZ;

class TF_ExpedicaoNovoConsultaClienteSefaz : public framework::TF_Single_Form5 {
 public:
  explicit TF_ExpedicaoNovoConsultaClienteSefaz(ui::TComponent* owner);

  bool bloqueado = false;
  double romaneioConsulta = 0;
  double qtdeNaoConsultado = 0;
  // The blocked clients' codes, one per blocked order, joined by "\r".
  std::string sMsg;

  ui::TLabel* lblConsultandoRomaneio;
  ui::TProgressBar* barraProgressoConsulta;
  ui::TRichEdit* redtResultado;
  // The lookup form of this check (owned by it).
  TF_SEFAZ* F_SEFAZ;
  // The local clock (the occurrence's file name).
  const rtl::Clock* Relogio = &rtl::TheSystemClock();

  // Shows the dialog modally when the load list needs the check (the check runs when it
  // becomes active); otherwise bloqueado false and qtdeNaoConsultado 0, nothing shown.
  // Database errors of the order query, the gate and the block state propagate.
  virtual void gerenciaConsultaClienteSefaz(double romaneio);
  // True when a user with the right to release proved his password. A proven account
  // without the right gets "Usuário sem permissão para Liberar Romaneio" and a silent abort.
  virtual bool validarPedidosSemConsulta();
  void executaConsultaSefaz();

  void FormCreate(ui::TObject* Sender);
  void FormDestroy(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormActivate(ui::TObject* Sender);

 private:
  void ExecutaConsultaRomaneio(double romaneio);
  bool RomaneioExigeConsultaSefaz(double romaneio);
  std::string TipoBloqueioCliente(const std::string& cliente);
  void GravaOcorrenciaConsultaSefaz(const std::string& cnpj, const std::string& historico, const std::string& tipo,
                                    const std::string& retorno, const std::string& cliente);
  void BloqueiaClienteInativoSefaz(const std::string& cliente);
  void AtualizaSituacaoSefazPedido(const std::string& situacao, double pedido);
  void LimpaResultado();
  void AdicionaLinhaResultado(const std::string& texto, ui::TColor cor);
  void AdicionaBloqueado(const std::string& cliente);
};

// How a load-list form gets its dispatch check, owned by owner.
struct TFabricaExpedicaoConsultaClienteSefaz {
  std::function<TF_ExpedicaoNovoConsultaClienteSefaz*(ui::TComponent* owner)> Cria = [](ui::TComponent* owner) {
    return ui::Create<TF_ExpedicaoNovoConsultaClienteSefaz>(owner);
  };
  TF_ExpedicaoNovoConsultaClienteSefaz* operator()(ui::TComponent* owner) const { return Cria(owner); }
};

}  // namespace orv::services
