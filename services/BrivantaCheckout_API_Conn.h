#pragma once
// TBrivantaCheckoutConn: the client of the outside REST services configured in the integration
// tables (TORVA_MAT.INTEGRACAO_API, torva_mat.integracao_recurso), with a database connection
// of its own (FDConnection, auto-commit) on which every call is logged in
// torva_mat.integracao_log. The card operations create one per operation, without owner, and
// free it at the end.
//
// Secrets: the API's password and token and the role password are handed to the HTTP
// transport or the database only; they never reach a log row, a message or the error object.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/data/fd_connection.h"
#include "platform/net/http.h"
#include "platform/net/json.h"
#include "platform/rtl/clock.h"
#include "platform/ui/form.h"

namespace orv::services {

enum class TAutenticacao { BASIC, OAUTH2 };

// What the integration module needs of its deployment; the card operations hand theirs on.
struct TAmbienteIntegracao {
  // The local clock (the log's and the token's times, the expired-payment dates).
  const rtl::Clock* Relogio = &rtl::TheSystemClock();
  // Bound of one request, connection included.
  std::chrono::milliseconds TempoLimite{30000};
  // Runs after each connect of the module's own connection, its session set up (a test arms
  // the connection's statement failures here).
  std::function<void(data::TDatabase& conexao)> AoConectar;
};

class TBrivantaCheckoutConn : public ui::TDataModule {
 public:
  explicit TBrivantaCheckoutConn(ui::TComponent* owner);
  ~TBrivantaCheckoutConn() override;

  data::TFDConnection* FDConnection;
  data::TFDQuery* TDadosAPI;
  data::TFDQuery* TIntegracaoRecurso;
  data::TFDQuery* TIntegracaoLog;
  TAmbienteIntegracao Ambiente;

  // One request to the API AIdAPI: method by AOperacao's letter, resource AServico (plus "/"
  // AParametro), body AJson (POST, PUT, PATCH), authentication AAutenticacao. "OK", or the
  // text of the error object; never throws an ordinary failure. AStatusCode receives the
  // HTTP status (10061 when the connection was refused, 0 when no reply came otherwise);
  // AJsonRetorno the reply's content. Every call whose ARecurso names a resource of the API
  // is logged, successful or not.
  std::string RequestJson(const std::string& AIdAPI, const std::string& AOperacao, const std::string& AServico,
                          const std::string& ARecurso, const std::string& Aid_integracao, const net::Json& AJson,
                          const std::string& AParametro, int& AStatusCode, std::string& AJsonRetorno,
                          const std::string& AMetodoLog, TAutenticacao AAutenticacao, bool AVerificaVigencia,
                          bool ADataVigente);
  // The resource exists for the API and the API has an address.
  bool RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso);
  // The resource's path, or ANomeRecurso when the API has no such resource.
  std::string RetornaNomeServico(const std::string& AIdAPI, const std::string& ANomeRecurso);
  // "delete", "insert" or "update" for the operation letter.
  std::string RetornaOperacao(const std::string& AOperacao);
  net::Json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                            const std::string& Aid_integracao);

  void FDConnectionBeforeConnect(data::TDatabase& Sender);
  void FDConnectionAfterConnect(data::TDatabase& Sender);
  void TIntegracaoLogAfterPost(data::TDataSet& DataSet);
  void TIntegracaoRecursoAfterPost(data::TDataSet& DataSet);

  // The error object {"errorCode":"404","status":"Erro","message":AMensagem} as text.
  static std::string RetornaJsonErro(const std::string& AMensagem);
  // The payments reply of a link whose only payment has expired, dated now.
  std::string RetornaJsonPagamentoExpirado() const;
  // The next value of a sequence; "Sequence <name> não existe!" on any failure.
  double ProximoValorSequence(const std::string& ASequence);

 private:
  void GravaLogIntegracao(const std::string& AIdAPI, const std::string& ARecurso, int AOperacaoLog,
                          int AStatusCode, const std::string& AChave, const std::string& AJsonEnvio,
                          const std::string& AJsonRetorno, const std::string& APrefixo = {});

  std::unique_ptr<net::HttpTransport> transport_;
};

// The text of a local date and time as "yyyy-mm-ddThh:nn:ss.zzzZ" (the value is not converted).
std::string DataHoraISO8601(rtl::TDateTime value);

}  // namespace orv::services
