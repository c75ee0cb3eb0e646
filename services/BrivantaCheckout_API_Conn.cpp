/*
 * Sends one REST request at a time to an API configured in the database and records its outcome
 * there. RequestJson reads the address and credentials through TDadosAPI, sends through
 * transport_, turns failures into an error text and then hands the result to GravaLogIntegracao,
 * which writes the log row and updates the resource's row in one transaction. The connection gets
 * its parameters and session settings from its own events, so they are ready before the first
 * query runs. The datasets are shared by successive calls and reopened with new parameters, so
 * calls on one object must follow one another, not overlap.
 */
#include "services/BrivantaCheckout_API_Conn.h"

#include <cstdio>
#include <cstdlib>

#include "framework/U_DataModule_Library.h"
#include "platform/data/transaction.h"
#include "platform/net/curl_transport.h"
#include "platform/net/secrets.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/deployment.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace orv::services {

namespace {

// The operation letters: HTTP method, log word and RetornaOperacao's word, by the first
// character of the text; any other letter is the last row.
struct Operacao {
  char letra;
  net::Method metodo;
  const char* palavra_log;
};
// The order matters: IndiceOperacao searches the first four rows and returns 4 for the rest. A new
// letter needs its row before the last one and both numbers in that function raised.
constexpr Operacao kOperacoes[] = {
    {'I', net::Method::Post, "INCLUSÃO"},
    {'U', net::Method::Put, "ALTERAÇÃO"},
    {'G', net::Method::Get, "CONSULTA"},
    {'D', net::Method::Delete, "EXCLUSÃO"},
    {'\0', net::Method::Patch, "PATCH"},
};

// The comparison is case-sensitive and sees the first character only: "GET" gives row 2, while "g"
// and an empty text both give row 4, PATCH. The result is always a valid index of kOperacoes.
int IndiceOperacao(const std::string& letra) {
  const char c = letra.empty() ? '\0' : letra[0];
  for (int i = 0; i < 4; ++i)
    if (kOperacoes[i].letra == c) return i;
  return 4;
}

net::Method RetornaMetodoRequisicao(const std::string& letra) { return kOperacoes[IndiceOperacao(letra)].metodo; }

// The log's texts by status band: situacao, ultima_mensagem, resolve_integracao.
struct Situacao {
  const char* situacao;
  const char* ultima_mensagem;
  // Written to resolve_integracao: 0 for a finished call, 1 for one still to be resolved.
  int resolve;
};

// The bands leave gaps on purpose of the last return: 404 reads as pending at the client and 503
// at the server, but 422 and the 0 of a missing reply fall through to ERRO DESCONHECIDO. Only 200
// to 299 gives resolve 0.
Situacao SituacaoPorStatus(int status) {
  if (status >= 200 && status <= 299) return {"Integração Concluida", "Integração OK", 0};
  if (status >= 300 && status <= 414) return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
  if (status >= 500 && status <= 511) return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
  if (status == 10061) return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
  return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

// A failure of the request, with the text the error object carries.
class EFalhaRequisicao : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// Builds a query with its SQL added line by line and dono as its owner. It is not opened here;
// parameters are bound by the method that opens it.
data::TFDQuery* Consulta(TBrivantaCheckoutConn* dono, const char* nome, data::TFDConnection* conexao,
                         std::initializer_list<const char*> linhas) {
  auto* q = rtl::Create<data::TFDQuery>(dono, nome);
  q->SetConnection(conexao);
  for (const char* l : linhas) q->SQL().Add(l);
  return q;
}

}  // namespace

std::string DataHoraISO8601(rtl::TDateTime value) {
  rtl::Word a, m, d, h, n, s, ms;
  rtl::DecodeDateTime(value, a, m, d, h, n, s, ms);
  // Seven 16-bit values take at most five digits each, so with seven separators and the terminator
  // 43 characters are the most that can be written.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", unsigned(a), unsigned(m), unsigned(d),
                unsigned(h), unsigned(n), unsigned(s), unsigned(ms));
  return buf;
}

TBrivantaCheckoutConn::TBrivantaCheckoutConn(ui::TComponent* owner)
    : ui::TDataModule(owner), transport_(std::make_unique<net::CurlTransport>()) {
  SetName("BrivantaCheckoutConn");
  FDConnection = rtl::Create<data::TFDConnection>(this, "FDConnection");
  FDConnection->DriverName = "Ora";
  FDConnection->LoginPrompt = false;
  FDConnection->AutoReconnect = true;
  // The handlers capture this, so they are valid only while the module lives at the same address.
  // Reading the parameters at connect time, not here, lets the module be built before the host's
  // session exists.
  FDConnection->BeforeConnect = [this](data::TDatabase& db) { FDConnectionBeforeConnect(db); };
  FDConnection->AfterConnect = [this](data::TDatabase& db) { FDConnectionAfterConnect(db); };

  // The decode drops one trailing "/" from the address, because RequestJson adds its own before
  // the resource: "base/" and "base" both come out as "base". The trims keep stray blanks in the
  // columns out of the credentials.
  TDadosAPI = Consulta(this, "TDadosAPI", FDConnection,
                       {"select api.id_integracao_api,",
                        "       api.nome,",
                        "       decode(substr(api.url, -1), '/', substr(api.url, 1, length(api.url) - 1), api.url) url,",
                        "       trim(api.usuario) usuario,",
                        "       trim(api.senha) senha,",
                        "       trim(api.token) token",
                        "  from torva_mat.integracao_api api",
                        " where api.id_integracao_api = :id_integracao_api"});
  TDadosAPI->ParamByName("id_integracao_api").DataType = data::ftString;

  // The name is compared without regard to case, and rownum keeps the result to one row, the one
  // that GravaLogIntegracao edits.
  TIntegracaoRecurso = Consulta(this, "TIntegracaoRecurso", FDConnection,
                                {"select r.id_integracao_recurso, r.id_integracao_api, r.nome_recurso,",
                                 "       r.stored_procedure, r.frequencia, r.id_job, r.ponteiro_integracao,",
                                 "       r.ultima_mensagem, r.resolve_automatico",
                                 "  from torva_mat.integracao_recurso r",
                                 " where upper(r.nome_recurso) = upper(:nome_recurso)",
                                 "   and r.id_integracao_api = :id_integracao_api",
                                 "   and rownum <= 1"});
  // With cached updates a Post changes only the local copy; the AfterPost handler sends it to the
  // database. Removing either one without the other would lose the write or repeat it. KeyFields
  // names the column that identifies the row to update.
  TIntegracaoRecurso->SetCachedUpdates(true);
  TIntegracaoRecurso->UpdateOptions.KeyFields = "ID_INTEGRACAO_RECURSO";
  TIntegracaoRecurso->AfterPost = [this](data::TDataSet& ds) { TIntegracaoRecursoAfterPost(ds); };

  // Serves to insert, not to search: it is opened with an id just drawn from the sequence, so that
  // it supplies the columns for the new row. The JSON texts are not among these columns and are
  // written by a separate update.
  TIntegracaoLog = Consulta(this, "TIntegracaoLog", FDConnection,
                            {"select l.id_integracao_log, l.id_integracao_recurso, l.timestamp_log, l.identificador,",
                             "       l.chave, l.situacao, l.resolve_integracao, l.id_resolve_integracao",
                             "  from torva_mat.integracao_log l",
                             " where l.id_integracao_recurso = :id_integracao_recurso",
                             "   and l.id_integracao_log = :id_integracao_log",
                             "   and l.identificador = :identificador",
                             "   and l.chave = :chave",
                             "   and l.resolve_integracao = 1"});
  TIntegracaoLog->SetCachedUpdates(true);
  TIntegracaoLog->UpdateOptions.KeyFields = "ID_INTEGRACAO_LOG";
  TIntegracaoLog->AfterPost = [this](data::TDataSet& ds) { TIntegracaoLogAfterPost(ds); };
}

TBrivantaCheckoutConn::~TBrivantaCheckoutConn() = default;

// Throwing here stops the connection from being opened. When RequestJson caused the connect, the
// message ends up in its error object; from RecursoHabilitado or RetornaNomeServico it reaches the
// caller as an exception.
void TBrivantaCheckoutConn::FDConnectionBeforeConnect(data::TDatabase& Sender) {
  // The host's hand-over connection parameters: the same database, user and password as the
  // library's own session.
  if (framework::DataModule_Library == nullptr)
    throw rtl::EDatabaseError("Não foi possível conectar ao banco de dados.");
  const rtl::TStringList& p = framework::DataModule_Library->Database1->Params();
  Sender.SetParamValue("Database", p.Values("SERVER NAME"));
  Sender.SetParamValue("User_Name", p.Values("USER NAME"));
  Sender.SetParamValue("Password", p.Values("PASSWORD"));
}

void TBrivantaCheckoutConn::FDConnectionAfterConnect(data::TDatabase& Sender) {
  // The role and the NLS settings belong to the database session and vanish with it, so they are
  // set in the connect event and not once in the constructor. AoConectar comes last and finds the
  // session complete.
  framework::HabilitaPapelAplicacao(Sender);
  data::TFDQuery q;
  q.SetConnection(FDConnection);
  q.SQL().Add(" BEGIN TORVA.SET_NLS_PARAMETERS; END;");
  q.ExecSQL();
  if (Ambiente.AoConectar) Ambiente.AoConectar(Sender);
}

void TBrivantaCheckoutConn::TIntegracaoLogAfterPost(data::TDataSet&) {
  // The 0 allows no failed row, and any error count other than 0 becomes an exception. Within
  // GravaLogIntegracao that exception leaves the block before Commit, so the transaction is not
  // completed.
  if (TIntegracaoLog->ApplyUpdates(0) != 0) throw rtl::EDatabaseError(TIntegracaoLog->UpdateError());
}

void TBrivantaCheckoutConn::TIntegracaoRecursoAfterPost(data::TDataSet&) {
  if (TIntegracaoRecurso->ApplyUpdates(0) != 0) throw rtl::EDatabaseError(TIntegracaoRecurso->UpdateError());
}

// errorCode is the fixed text "404" whatever the failure was. A caller that needs the real status
// must read AStatusCode from RequestJson.
std::string TBrivantaCheckoutConn::RetornaJsonErro(const std::string& AMensagem) {
  net::Json erro = net::Json::object();
  erro["errorCode"] = "404";
  erro["status"] = "Erro";
  erro["message"] = AMensagem;
  return erro.dump();
}

std::string TBrivantaCheckoutConn::RetornaJsonPagamentoExpirado() const {
  // The clock is read once, so the three createdDate values are identical. Ambiente.Relogio must
  // not be null.
  const std::string agora = DataHoraISO8601(rtl::Now(*Ambiente.Relogio));
  net::Json pagamento = net::Json::object();
  pagamento["$id"] = "3";
  pagamento["price"] = "0";
  pagamento["numberOfPayments"] = "1";
  pagamento["createdDate"] = agora;
  pagamento["status"] = "EXPIRED";
  net::Json pedido = net::Json::object();
  pedido["$id"] = "2";
  pedido["orderNumber"] = "";
  pedido["createdDate"] = agora;
  pedido["payment"] = pagamento;
  net::Json retorno = net::Json::object();
  retorno["$id"] = "1";
  retorno["productId"] = "";
  retorno["createdDate"] = agora;
  retorno["orders"] = net::Json::array({pedido});
  return retorno.dump();
}

// Aid_integracao must hold numeric text, since the id goes into the JSON as a number: "15" becomes
// 15.
net::Json TBrivantaCheckoutConn::RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                                 const std::string& Aid_integracao) {
  net::Json head = net::Json::object();
  head["documento"] = ADocumento;
  head["operacao"] = AOperacao;
  head["id_integracao"] = rtl::StrToFloat(Aid_integracao);
  return head;
}

std::string TBrivantaCheckoutConn::RetornaOperacao(const std::string& AOperacao) {
  const char c = AOperacao.empty() ? '\0' : AOperacao[0];
  if (c == 'D') return "delete";
  if (c == 'I') return "insert";
  return "update";
}

// Oracle does not give a drawn number back on rollback, so gaps in the ids are normal. A double
// holds whole numbers exactly up to 2 to the power of 53.
double TBrivantaCheckoutConn::ProximoValorSequence(const std::string& ASequence) {
  const std::string nome = rtl::Trim(ASequence);
  try {
    data::TFDQuery q;
    q.SetConnection(FDConnection);
    // An identifier cannot be a bind parameter, so the name becomes part of the statement. Pass a
    // fixed name from the code, as GravaLogIntegracao does.
    q.SQL().Add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
    q.Open();
    return q.FieldByName("SEQUENCIAL").AsFloat();
  } catch (const std::exception&) {
    throw rtl::Exception("Sequence " + nome + " não existe!");
  }
}

// One matching row is enough for true. Database errors are not caught here, unlike in RequestJson,
// so the caller must be ready for an exception.
bool TBrivantaCheckoutConn::RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso) {
  data::TFDQuery q;
  q.SetConnection(FDConnection);
  q.SQL().Add("select 1");
  q.SQL().Add("  from torva_mat.integracao_recurso r, torva_mat.integracao_api a");
  q.SQL().Add(" where upper(r.nome_recurso) = upper(:NomeRecurso)");
  q.SQL().Add("   and r.id_integracao_api = a.id_integracao_api");
  q.SQL().Add("   and a.id_integracao_api = :IDIntegracaoAPI");
  q.SQL().Add("   and a.url is not null");
  q.ParamByName("NomeRecurso").SetAsString(ANomeRecurso);
  q.ParamByName("IDIntegracaoAPI").SetAsString(AIdAPI);
  q.Open();
  return !q.IsEmpty();
}

std::string TBrivantaCheckoutConn::RetornaNomeServico(const std::string& AIdAPI, const std::string& ANomeRecurso) {
  // This default remains when no row matches, which includes an API whose url is null.
  std::string resultado = ANomeRecurso;
  data::TFDQuery q;
  q.SetConnection(FDConnection);
  q.SQL().Add("select r.stored_procedure Servico");
  q.SQL().Add("  from torva_mat.integracao_recurso r, torva_mat.integracao_api a");
  q.SQL().Add(" where upper(r.nome_recurso) = upper(:NomeRecurso)");
  q.SQL().Add("   and r.id_integracao_api = a.id_integracao_api");
  q.SQL().Add("   and a.id_integracao_api = :IDIntegracaoAPI");
  q.SQL().Add("   and a.url is not null");
  q.ParamByName("NomeRecurso").SetAsString(ANomeRecurso);
  // The id is bound as an integer here, whereas RecursoHabilitado binds the text as given. " 7 "
  // is searched as 7, and a text that is no number as 0.
  q.ParamByName("IDIntegracaoAPI").SetAsInteger(rtl::StrToIntDef(rtl::Trim(AIdAPI), 0));
  q.Open();
  if (!q.IsEmpty()) resultado = q.FieldByName("Servico").AsString();
  return resultado;
}

// Every failure inside the outer try ends in one catch that builds the error object, and success
// and failure then share the single log call at the end. The return value tells whether the call
// succeeded; AStatusCode and AJsonRetorno carry the details.
std::string TBrivantaCheckoutConn::RequestJson(const std::string& AIdAPI, const std::string& AOperacao,
                                               const std::string& AServico, const std::string& ARecurso,
                                               const std::string& Aid_integracao, const net::Json& AJson,
                                               const std::string& AParametro, int& AStatusCode,
                                               std::string& AJsonRetorno, const std::string& AMetodoLog,
                                               TAutenticacao AAutenticacao, bool AVerificaVigencia,
                                               bool ADataVigente) {
  // Cleared first so that a failure before any reply cannot leave the content of an earlier call
  // with the caller.
  AJsonRetorno.clear();
  std::string resultado = "OK";
  const net::Method metodo = RetornaMetodoRequisicao(AOperacao);
  // The log word comes from AMetodoLog, independently of the HTTP method: AOperacao "I" with
  // AMetodoLog "G" sends a POST and logs CONSULTA.
  const int operacao_log = IndiceOperacao(AMetodoLog);
  // Logged for every method, including GET and DELETE, which do not send it.
  const std::string corpo = AJson.dump();
  std::string conteudo;  // the reply as it came, for the log
  try {
    try {
      TDadosAPI->Close();
      TDadosAPI->ParamByName("id_integracao_api").SetAsString(AIdAPI);
      TDadosAPI->Open();
    } catch (const std::exception& e) {
      throw EFalhaRequisicao(e.what());
    }
    // An unknown API and one without an address are treated alike. The 500 is set here, not
    // received, and makes the log show the call as pending at the server.
    if (TDadosAPI->IsEmpty() || TDadosAPI->FieldByName("url").IsNull()) {
      AStatusCode = 500;
      AJsonRetorno = RetornaJsonErro("URL API não informado.");
      conteudo = AJsonRetorno;
      throw EFalhaRequisicao("URL API não informado.");
    }
    net::HttpRequest req;
    req.method = metodo;
    // AServico "links" with AParametro "15" gives "links/15" after the address and its slash. The
    // parts are joined without encoding, so AServico should not begin with "/" and AParametro must
    // already be fit for a URL.
    const std::string recurso = AParametro.empty() ? AServico : AServico + "/" + AParametro;
    req.url = TDadosAPI->FieldByName("url").AsString() + "/" + recurso;
    req.timeout = Ambiente.TempoLimite;
    req.connect_timeout = Ambiente.TempoLimite;
    req.headers.push_back({"Accept", "application/json"});
    // The provider may move a resource to another host: it is followed there without the
    // credentials and without the body, and never from https to http.
    req.redirects = net::Redirects::FollowWithoutSecrets;
    // Each scheme reads only its own columns: usuario and senha for BASIC, token for OAUTH2. The
    // stored password and token pass through OpenSecret just before use, while the user name is
    // taken as it is.
    if (AAutenticacao == TAutenticacao::BASIC)
      req.auth = net::Auth::Basic(TDadosAPI->FieldByName("usuario").AsString(),
                                  net::OpenSecret(TDadosAPI->FieldByName("senha").AsString()));
    else
      req.auth = net::Auth::Bearer(net::OpenSecret(TDadosAPI->FieldByName("token").AsString()));
    // PATCH is the method of every unlisted letter, so an unknown operation carries the body too.
    if (metodo == net::Method::Post || metodo == net::Method::Put || metodo == net::Method::Patch) {
      req.body = corpo;
      req.headers.push_back({"Content-Type", "application/json"});
    }
    net::HttpResponse resp;
    try {
      resp = transport_->Send(req);
    } catch (const net::ENetError& e) {
      // No reply: nothing can count as done. The transport's text says why (it never names a
      // credential).
      AStatusCode = e.Kind() == net::NetErrorKind::ConnectionRefused ? 10061 : 0;
      // AJsonRetorno stays empty on this path. In the log, 10061 becomes "Conexão Recusada" and 0
      // becomes ERRO DESCONHECIDO, both with resolve 1.
      throw EFalhaRequisicao("Erro ao executar " + std::string(e.what()));
    }
    // Assigned before the status is tested, so the caller gets the provider's own body even on
    // failure: after a 422 the result is the error object and AJsonRetorno is what the provider
    // sent.
    AJsonRetorno = resp.body;
    conteudo = resp.body;
    AStatusCode = resp.status;
    if (resp.status > 299) {
      // The one status above 299 that returns "OK": an empty 404, when the caller asked for the
      // validity check and the date is no longer valid, is answered with an expired payment.
      // AStatusCode stays 404 and conteudo keeps the empty body, so the log shows the real reply
      // and not the one made up here.
      if (AVerificaVigencia && resp.body.empty() && resp.status == 404 && !ADataVigente)
        AJsonRetorno = RetornaJsonPagamentoExpirado();
      else
        throw EFalhaRequisicao("Erro ao executar " + resp.body);
    }
  } catch (const std::exception& e) {
    // From here the log receives the error object instead of the raw reply; for an HTTP failure
    // its message still contains the body after "Erro ao executar". AJsonRetorno is left as it
    // was.
    resultado = RetornaJsonErro(e.what());
    conteudo = resultado;
  }
  GravaLogIntegracao(AIdAPI, ARecurso, operacao_log, AStatusCode, Aid_integracao, corpo, conteudo);
  return resultado;
}

// Writes nothing when ARecurso is not a resource of the API, since a log row needs the resource's
// id. Otherwise the steps are the log row, its texts, the resource's row and the commit.
void TBrivantaCheckoutConn::GravaLogIntegracao(const std::string& AIdAPI, const std::string& ARecurso,
                                               int AOperacaoLog, int AStatusCode, const std::string& AChave,
                                               const std::string& AJsonEnvio, const std::string& AJsonRetorno,
                                               const std::string& APrefixo) {
  // AOperacaoLog indexes the table without a check, so it must come from IndiceOperacao.
  std::string palavra = kOperacoes[AOperacaoLog].palavra_log;
  if (!APrefixo.empty()) palavra = APrefixo + " " + palavra;
  const Situacao sit = SituacaoPorStatus(AStatusCode);
  try {
    TIntegracaoRecurso->Close();
    TIntegracaoRecurso->ParamByName("nome_recurso").SetAsString(ARecurso);
    TIntegracaoRecurso->ParamByName("id_integracao_api").SetAsString(AIdAPI);
    TIntegracaoRecurso->Open();
    if (!TIntegracaoRecurso->IsEmpty()) {
      // The row, its texts and the resource's pointer are one change: a failure in any of
      // them writes none.
      data::Transaction t(*FDConnection);
      const double id = ProximoValorSequence("torva_mat.sq_integracao_log");
      const double recurso = TIntegracaoRecurso->FieldByName("id_integracao_recurso").AsFloat();
      // One time serves both the log row and ponteiro_integracao, so the two agree exactly.
      const rtl::TDateTime agora = rtl::Now(*Ambiente.Relogio);
      TIntegracaoLog->Close();
      TIntegracaoLog->ParamByName("id_integracao_log").SetAsFloat(id);
      TIntegracaoLog->ParamByName("id_integracao_recurso").SetAsFloat(recurso);
      TIntegracaoLog->ParamByName("identificador").SetAsString(palavra);
      TIntegracaoLog->ParamByName("chave").SetAsString(AChave);
      TIntegracaoLog->Open();
      TIntegracaoLog->Insert();
      TIntegracaoLog->FieldByName("id_integracao_log").SetAsFloat(id);
      TIntegracaoLog->FieldByName("id_integracao_recurso").SetAsFloat(recurso);
      TIntegracaoLog->FieldByName("timestamp_log").SetAsDateTime(agora);
      TIntegracaoLog->FieldByName("identificador").SetAsString(palavra);
      TIntegracaoLog->FieldByName("chave").SetAsString(AChave);
      TIntegracaoLog->FieldByName("situacao").SetAsString(sit.situacao);
      TIntegracaoLog->FieldByName("resolve_integracao").SetAsInteger(sit.resolve);
      // Post runs TIntegracaoLogAfterPost, which sends the row to the database. The update below
      // finds its row by this id and would change nothing if it ran earlier.
      TIntegracaoLog->Post();

      data::TFDQuery q;
      q.SetConnection(FDConnection);
      q.SQL().Add("update torva_mat.integracao_log");
      q.SQL().Add("   set json_envio = :json_envio,");
      q.SQL().Add("       json_retorno = :json_retorno,");
      q.SQL().Add("       mensagem_retorno = :mensagem_retorno");
      q.SQL().Add(" where id_integracao_log = :id_integracao_log");
      // Request and reply may be long, so they are bound as memos. The reply goes into both
      // json_retorno and mensagem_retorno.
      q.ParamByName("json_envio").SetAsMemo(AJsonEnvio);
      q.ParamByName("json_retorno").SetAsMemo(AJsonRetorno);
      q.ParamByName("mensagem_retorno").SetAsMemo(AJsonRetorno);
      q.ParamByName("id_integracao_log").SetAsFloat(id);
      q.ExecSQL();

      // The pointer moves after failed calls as well; ultima_mensagem tells them apart: 200 gives
      // "Integração OK", 404 "Integração com pendências".
      TIntegracaoRecurso->Edit();
      TIntegracaoRecurso->FieldByName("ponteiro_integracao").SetAsDateTime(agora);
      TIntegracaoRecurso->FieldByName("ultima_mensagem").SetAsString(sit.ultima_mensagem);
      TIntegracaoRecurso->Post();
      t.Commit();
    }
  } catch (const std::exception&) {
    // A log that cannot be written never disturbs the call it records.
  }
  // Runs after success and failure alike, so no half-edited row remains for the next call. Each
  // Close has its own try, so that an error in the first does not skip the second.
  for (data::TFDQuery* q : {TIntegracaoRecurso, TIntegracaoLog}) {
    try {
      q->Close();
    } catch (const std::exception&) {
    }
  }
}

}  // namespace orv::services
