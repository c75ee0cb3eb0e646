#pragma once
// TCieloCheckout: the card operator's checkout operations for one sales order: create, update,
// query and delete its payment link, query the payments made through the link or by the
// checkout order number, capture or void the card transaction. Order entry makes one without
// owner for each operation and frees it right after the call.
//
// Every operation takes the order id (SEQUENCIAL_PEDIDO as text) and returns "OK" or the
// failure text, never raising; the operator's reply (or the error object of the integration
// module) comes back in AJsonRetorno. Each operation opens its own integration module
// (TBrivantaCheckoutConn), whose connection writes and commits on its own: a successful reply
// is stored on the order and in TORVA_VEN.HISTORICO_TRANSACAO_CARTAO in one block, and a
// failed request stores nothing (the call stays in the integration log).
//
// An operation whose resource is not enabled in the integration sends nothing and stores
// nothing: "OK", except the link's deletion, which then says the link was not deleted.
//
// The operations are virtual; a caller gets its clients from a TFabricaCieloCheckout member
// (the real client unless a test puts a stand-in's maker in Cria).

#include <functional>
#include <string>

#include "platform/data/fd_connection.h"
#include "services/BrivantaCheckout_API_Conn.h"

namespace orv::services {

// The deletion of a link whose resource is not enabled: nothing was sent, nothing recorded.
inline constexpr const char* kExclusaoLinkNaoHabilitada =
    "A exclusão do link de pagamento não está habilitada na integração (recurso ExcluirLinkPagamento): "
    "o link continua ativo na Cielo e nada foi registrado.";

class TCieloCheckout : public ui::TDataModule {
 public:
  explicit TCieloCheckout(ui::TComponent* owner);

  // The order summary and the API row for the token's renewal; both bound to the running
  // operation's integration connection.
  data::TFDQuery* TPedido;
  data::TFDQuery* TDadosAPI;
  // Handed to every integration module an operation creates.
  TAmbienteIntegracao Ambiente;

  virtual std::string CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  virtual std::string AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  virtual std::string ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  virtual std::string ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
  virtual std::string ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno);
  virtual std::string ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido, std::string& AJsonRetorno);
  virtual std::string CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);
  virtual std::string CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);
  // The text of the first member named value (trimmed, without regard to case) in a
  // depth-first walk of the JSON object json (of an array only its first element, which must
  // be an object); "" when there is none or json is no object.
  virtual std::string getCamposJsonString(const std::string& json, const std::string& value);

  // The storing routines of a successful reply, each one block on AConexao; they throw when
  // the reply is empty, malformed or refused (nothing written then).
  void GravaRetornoLinkPagamento(const std::string& AIdPedido, const std::string& AJson,
                                 data::TFDConnection& AConexao, const std::string& AOperacao);
  void GravaRetornoPagamentoIDLink(const std::string& AIdPedido, const std::string& AJson,
                                   data::TFDConnection& AConexao, const std::string& AOperacao);
  void GravaRetornoPagamentoOrderNumber(const std::string& AIdPedido, const std::string& AJson,
                                        data::TFDConnection& AConexao, const std::string& AOperacao);
  void GravaRetornoTransacao(const std::string& AIdPedido, const std::string& AJson, data::TFDConnection& AConexao,
                             double AValor, const std::string& AOperacao);
  // The operator's status text as code 1..8, 0 for any other text.
  static int RetornaCodigoStatus(const std::string& AStatus);

 private:
  struct Operacao;
  std::string Executa(const std::string& AIdPedido, std::string& AJsonRetorno, const Operacao& op);
  void AtualizaPercPreAutorizacao(const std::string& AIdPedido, data::TFDConnection& AConexao);
  void ValidaToken(const std::string& AIdPedido, const std::string& AIdAPI, data::TFDConnection& AConexao);
  // The new token and its validity; throws when the renewal fails.
  std::pair<std::string, rtl::TDateTime> GeraToken(const std::string& AIdPedido, const std::string& AIdAPI);
  bool AutorizacaoVigente(const std::string& AIdPedido, data::TFDConnection& AConexao);
  net::Json CorpoLink(bool criacao);
};

// How a caller gets a client for one operation; the caller holds the result.
struct TFabricaCieloCheckout {
  std::function<rtl::Unowned<TCieloCheckout>()> Cria = [] { return rtl::CreateUnowned<TCieloCheckout>(); };
  rtl::Unowned<TCieloCheckout> operator()() const { return Cria(); }
};

}  // namespace orv::services
