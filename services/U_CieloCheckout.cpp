#include "services/U_CieloCheckout.h"

#include <cmath>

#include "platform/net/secrets.h"
#include "platform/net/url.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace orv::services {

namespace {

// Numbers as the operator and the digit strings write them.
const rtl::FormatSettings kPonto{};

// Amounts are written as digit strings: the value with two (weights three) decimals and its
// separators removed, so cents (grams).
#define ORV_CENTAVOS(expr) "REPLACE(REPLACE(TO_CHAR(" expr ", 'fm999G999G999D00'), '.', ''), ',', '')"
#define ORV_GRAMAS(expr) "REPLACE(REPLACE(TO_CHAR(" expr ", 'fm999G999G999D000'), '.', ''), ',', '')"

// Weight of an item in the order's total weight.
#define ORV_PESO_ITEM                                                                           \
  "CASE WHEN I.EXPEDIDO = 1 THEN DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_PESO)" \
  " WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(P.PESO_LIQUIDO, 0))" \
  " ELSE NVL(I.QUANTIDADE, 0) END"

// The most recent card-history amount of the order, 0 without history.
#define ORV_VALOR_ENVIADO                                                                              \
  "NVL((SELECT H.VALOR FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO H"                                    \
  " WHERE H.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO AND H.ID_HISTORICO_TRANSACAO_CARTAO ="            \
  " (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO) FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO H2"         \
  " WHERE H2.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)), 0)"

const char* const kSqlPedido[] = {
    "SELECT PD.NUMERO_PEDIDO, PD.SEQUENCIAL_PEDIDO, PD.ID_LINK, PD.ORDER_NUMBER_LINK, PD.SITUACAO,",
    "       PD.CARTAO_SITUACAO, EC.PREC_ACRESC_PRE_AUTORIZADO, EC.TIPO_INTEGRACAO_API, EC.ID_INTEGRACAO_API,",
    "       EC.ID_AUTO_TEXTO_INTEGRACAO,",
    "       " ORV_CENTAVOS("NVL(TORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(PD.SEQUENCIAL_PEDIDO), 0)") " VALOR_TOTAL,",
    "       " ORV_GRAMAS("NVL((SELECT SUM(" ORV_PESO_ITEM ") FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PRODUTO P"
                 " WHERE I.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO), 0)") " PESO,",
    "       " ORV_CENTAVOS(ORV_VALOR_ENVIADO) " VALOR_ENVIADO,",
    "       " ORV_CENTAVOS("NVL((SELECT SUM(T.VALOR) FROM TORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R, TORVA_FIN.TITULO_RECEBER T"
                   " WHERE R.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO"
                   " AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER), " ORV_VALOR_ENVIADO ")") " VALOR_TOTAL_NOTA,",
    "       REPLACE(SUBSTR((SELECT WM_CONCAT(RPAD(SUBSTR(P.DESCRICAO, 1, 20), 20, ' ') || ' - ' ||",
    "                      TO_CHAR(NVL(CASE WHEN I.EXPEDIDO = 1 AND I.EMBALAGEM = 'L'",
    "                                       THEN DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_PESO)",
    "                                       WHEN I.TIPO_UNIDADE_MEDIDA = 'U'",
    "                                       THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(P.PESO_LIQUIDO, 0))",
    "                                       ELSE I.QUANTIDADE END, 0), '9G999D000') || '(KG) - ' ||",
    "                      TO_CHAR(ROUND(NVL(I.VALOR_UNITARIO, 0) *",
    "                        CASE WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U'",
    "                              AND NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) = 'KG'",
    "                             THEN DECODE(NVL(I.QUANTIDADE_PESO, 0), 0,",
    "                                  I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(P.PESO_LIQUIDO, 0)), I.QUANTIDADE_PESO)",
    "                             WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U'",
    "                             THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_EXPEDIDO)",
    "                             WHEN I.EXPEDIDO = 1",
    "                             THEN DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, I.QUANTIDADE, I.QUANTIDADE_PESO)",
    "                             WHEN I.TIPO_UNIDADE_MEDIDA = 'U'",
    "                              AND NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) = 'KG'",
    "                             THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, NVL(P.PESO_LIQUIDO, 0))",
    "                             ELSE NVL(I.QUANTIDADE, 0) END, 2), 'L999G999D00') || '|')",
    "                 FROM TORVA_VEN.ITEM_PEDIDO I, TORVA_VEN.PRODUTO P",
    "                WHERE I.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO",
    "                  AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO), 1, 512), '|,', '|') DESCRICAO_PRODUTOS",
    "  FROM TORVA_VEN.PEDIDO PD, TORVA_FIN.ESPECIE_COBRANCA EC",
    " WHERE EC.ID_ESPECIE_COBRANCA = PD.ID_ESPECIE_COBRANCA",
    "   AND PD.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
};

#undef ORV_CENTAVOS
#undef ORV_GRAMAS
#undef ORV_PESO_ITEM
#undef ORV_VALOR_ENVIADO

// How an operation stores a successful reply.
enum class Gravacao { LinkPagamento, PagamentoIDLink, PagamentoOrderNumber, Transacao };

double Numero(const std::string& texto) {
  double v = 0;
  return rtl::TryStrToFloat(rtl::Trim(texto), v, kPonto) ? v : 0;
}

// A text for a path segment: what the operator gave us never changes the path's shape.
std::string Segmento(const std::string& valor) { return net::UrlEncode(valor); }

}  // namespace

struct TCieloCheckout::Operacao {
  const char* recurso;
  const char* letra;  // method and log word
  Gravacao gravacao;
  const char* letra_gravacao;
  // The operation's own checks on the order summary (throwing their message) and its path
  // suffix.
  std::function<std::string(data::TFDQuery& pedido)> sufixo;
  bool corpo_link = false;  // the payment-link body (create and update) instead of {}
  bool criacao = false;
};

TCieloCheckout::TCieloCheckout(ui::TComponent* owner) : ui::TDataModule(owner) {
  SetName("CieloCheckout");
  TPedido = rtl::Create<data::TFDQuery>(this, "TPedido");
  for (const char* l : kSqlPedido) TPedido->SQL().Add(l);
  TDadosAPI = rtl::Create<data::TFDQuery>(this, "TDadosAPI");
  for (const char* l : {"select id_integracao_api, nome, trim(usuario) usuario, senha, token, validade_token",
                        "  from torva_mat.integracao_api",
                        " where id_integracao_api = :id_integracao_api"})
    TDadosAPI->SQL().Add(l);
}

namespace {

void ExigeLink(data::TFDQuery& p) {
  if (rtl::Trim(p.FieldByName("ID_LINK").AsString()).empty())
    throw rtl::Exception("ID Link Checkout Cielo não localizado, Verifique.");
}

// Capture and void: the invoiced amount must be covered by the amount sent; when it is less,
// only it is captured or voided.
std::string Valor(data::TFDQuery& p, const char* acao) {
  const double enviado = Numero(p.FieldByName("VALOR_ENVIADO").AsString());
  const double nota = Numero(p.FieldByName("VALOR_TOTAL_NOTA").AsString());
  if (enviado < nota)
    throw rtl::Exception(
        "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.");
  std::string s = Segmento(p.FieldByName("ORDER_NUMBER_LINK").AsString()) + acao;
  if (enviado != nota) s += "?amount=" + std::to_string(std::llround(nota));
  return s;
}

}  // namespace

std::string TCieloCheckout::CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
  return Executa(AIdPedido, AJsonRetorno,
                 {"CriarLinkPagamento", "I", Gravacao::LinkPagamento, "I", [](data::TFDQuery&) { return std::string(); },
                  true, true});
}

std::string TCieloCheckout::AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
  return Executa(AIdPedido, AJsonRetorno,
                 {"AtualizarLinkPagamento", "U", Gravacao::LinkPagamento, "U",
                  [](data::TFDQuery& p) {
                    ExigeLink(p);
                    return Segmento(p.FieldByName("ID_LINK").AsString());
                  },
                  true});
}

std::string TCieloCheckout::ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
  return Executa(AIdPedido, AJsonRetorno,
                 {"ConsultarLinkPagamento", "G", Gravacao::LinkPagamento, "G", [](data::TFDQuery& p) {
                    ExigeLink(p);
                    return Segmento(p.FieldByName("ID_LINK").AsString());
                  }});
}

std::string TCieloCheckout::ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
  return Executa(AIdPedido, AJsonRetorno,
                 {"ExcluirLinkPagamento", "D", Gravacao::LinkPagamento, "D", [](data::TFDQuery& p) {
                    ExigeLink(p);
                    return Segmento(p.FieldByName("ID_LINK").AsString());
                  }});
}

std::string TCieloCheckout::ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno) {
  return Executa(AIdPedido, AJsonRetorno,
                 {"ConsultarPagamentoIDLink", "G", Gravacao::PagamentoIDLink, "G", [](data::TFDQuery& p) {
                    ExigeLink(p);
                    return Segmento(p.FieldByName("ID_LINK").AsString()) + "/payments";
                  }});
}

std::string TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido,
                                                                  std::string& AJsonRetorno) {
  return Executa(AIdPedido, AJsonRetorno,
                 {"ConsultarPagamentoCheckoutOrderNumber", "G", Gravacao::PagamentoOrderNumber, "G",
                  [](data::TFDQuery& p) {
                    if (p.FieldByName("ORDER_NUMBER_LINK").AsString().empty())
                      throw rtl::Exception("Order Number Link não gerado para o pedido, Verifique.");
                    return Segmento(p.FieldByName("ORDER_NUMBER_LINK").AsString());
                  }});
}

std::string TCieloCheckout::CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno) {
  return Executa(AIdPedido, AJsonRetorno,
                 {"CapturarTransacao", "U", Gravacao::Transacao, "U",
                  [](data::TFDQuery& p) { return Valor(p, "/capture"); }});
}

std::string TCieloCheckout::CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno) {
  return Executa(AIdPedido, AJsonRetorno,
                 {"CancelarTransacao", "U", Gravacao::Transacao, "D", [](data::TFDQuery& p) {
                    if (p.FieldByName("CARTAO_SITUACAO").AsString() == "C")
                      throw rtl::Exception("A Transação já está cancelado no sistema Cielo, Verifique.");
                    return Valor(p, "/void");
                  }});
}

std::string TCieloCheckout::Executa(const std::string& AIdPedido, std::string& AJsonRetorno, const Operacao& op) {
  std::string resultado;
  rtl::Unowned<TBrivantaCheckoutConn> conn = rtl::CreateUnowned<TBrivantaCheckoutConn>();
  conn->Ambiente = Ambiente;
  TPedido->SetConnection(conn->FDConnection);
  TDadosAPI->SetConnection(conn->FDConnection);
  struct Fim {
    TCieloCheckout& self;
    TBrivantaCheckoutConn& conn;
    ~Fim() {
      try {
        self.TPedido->Close();
        self.TDadosAPI->Close();
        conn.FDConnection->Close();
      } catch (const std::exception&) {
      }
      self.TPedido->SetConnection(nullptr);
      self.TDadosAPI->SetConnection(nullptr);
    }
  } fim{*this, *conn};
  try {
    if (op.criacao) AtualizaPercPreAutorizacao(AIdPedido, *conn->FDConnection);
    double id = 0;
    if (!rtl::TryStrToFloat(rtl::Trim(AIdPedido), id, kPonto)) id = 0;
    TPedido->Close();
    TPedido->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(id);
    TPedido->Open();
    if (TPedido->IsEmpty()) throw rtl::Exception("Pedido não foi encontrado, Verifique.");
    const data::TField& tipo = TPedido->FieldByName("TIPO_INTEGRACAO_API");
    if (tipo.IsNull() || tipo.AsInteger() != 1)
      throw rtl::Exception("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
    const std::string sufixo = op.sufixo(*TPedido);
    const std::string api = TPedido->FieldByName("ID_INTEGRACAO_API").AsString();
    if (!conn->RecursoHabilitado(api, op.recurso)) {
      // Nothing was sent, so nothing is stored; a deletion that did not happen says so.
      return op.gravacao == Gravacao::LinkPagamento && std::string(op.letra_gravacao) == "D"
                 ? kExclusaoLinkNaoHabilitada
                 : "OK";
    }
    const bool vigente = op.gravacao == Gravacao::PagamentoIDLink ? AutorizacaoVigente(AIdPedido, *conn->FDConnection)
                                                                   : true;
    ValidaToken(AIdPedido, api, *conn->FDConnection);
    const std::string servico = conn->RetornaNomeServico(api, op.recurso);
    const net::Json corpo = op.corpo_link ? CorpoLink(op.criacao) : net::Json::object();
    int status = 0;
    try {
      resultado = conn->RequestJson(api, op.letra, servico, op.recurso, AIdPedido, corpo, sufixo, status,
                                    AJsonRetorno, op.letra, TAutenticacao::OAUTH2,
                                    op.gravacao == Gravacao::PagamentoIDLink, vigente);
    } catch (const std::exception& e) {
      resultado = e.what();
    }
    if (resultado != "OK") return resultado;
    const double valor_nota = Numero(TPedido->FieldByName("VALOR_TOTAL_NOTA").AsString());
    try {
      switch (op.gravacao) {
        case Gravacao::LinkPagamento:
          GravaRetornoLinkPagamento(AIdPedido, AJsonRetorno, *conn->FDConnection, op.letra_gravacao);
          break;
        case Gravacao::PagamentoIDLink:
          GravaRetornoPagamentoIDLink(AIdPedido, AJsonRetorno, *conn->FDConnection, op.letra_gravacao);
          break;
        case Gravacao::PagamentoOrderNumber:
          GravaRetornoPagamentoOrderNumber(AIdPedido, AJsonRetorno, *conn->FDConnection, op.letra_gravacao);
          break;
        case Gravacao::Transacao:
          GravaRetornoTransacao(AIdPedido, AJsonRetorno, *conn->FDConnection, valor_nota, op.letra_gravacao);
          break;
      }
    } catch (const std::exception& e) {
      resultado = e.what();
    }
  } catch (const std::exception& e) {
    resultado = e.what();
  }
  return resultado;
}

net::Json TCieloCheckout::CorpoLink(bool criacao) {
  const std::string numero = TPedido->FieldByName("NUMERO_PEDIDO").AsString();
  net::Json corpo = net::Json::object();
  corpo["Type"] = "Asset";
  corpo["name"] = "Pedido (" + numero + ")";
  corpo["description"] = TPedido->FieldByName("DESCRICAO_PRODUTOS").AsString();
  if (criacao) corpo["showDescription"] = "true";
  corpo["price"] = TPedido->FieldByName("VALOR_TOTAL").AsString();
  corpo["weight"] = TPedido->FieldByName("PESO").AsString();
  corpo["shipping"] = net::Json::object({{"type", "Free"}});
  corpo["SoftDescriptor"] = "Pedido" + numero;
  return corpo;
}

void TCieloCheckout::AtualizaPercPreAutorizacao(const std::string& AIdPedido, data::TFDConnection& AConexao) {
  const std::string id = rtl::Trim(AIdPedido);
  if (id.empty() || id == "0") return;
  data::TFDQuery q;
  q.SetConnection(&AConexao);
  for (const char* l : {"begin", "  torva_ven.pkg_pedido.atualiza_perc_pre_autorizacao(:p_sequencial_pedido);",
                        "  commit;", "end;"})
    q.SQL().Add(l);
  q.ParamByName("p_sequencial_pedido").SetAsFloat(Numero(id));
  q.ExecSQL();
}

bool TCieloCheckout::AutorizacaoVigente(const std::string& AIdPedido, data::TFDConnection& AConexao) {
  data::TFDQuery q;
  q.SetConnection(&AConexao);
  for (const char* l : {"SELECT NVL(MAX(TRUNC(H.VIGENCIA_AUTORIZACAO)),P.DATA_ENTREGA) VIGENCIA",
                        "  FROM TORVA_VEN.HISTORICO_TRANSACAO_CARTAO H, TORVA_VEN.PEDIDO P",
                        " WHERE P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO",
                        "   AND H.SEQUENCIAL_PEDIDO = :p_sequencial_pedido",
                        "   AND H.OPERACAO = 'A'",
                        " GROUP BY P.DATA_ENTREGA",
                        "HAVING NVL(MAX(H.VIGENCIA_AUTORIZACAO),P.DATA_ENTREGA) >= SYSDATE"})
    q.SQL().Add(l);
  q.ParamByName("p_sequencial_pedido").SetAsFloat(Numero(AIdPedido));
  q.Open();
  return !q.IsEmpty();
}

void TCieloCheckout::ValidaToken(const std::string& AIdPedido, const std::string& AIdAPI,
                                 data::TFDConnection& AConexao) {
  TDadosAPI->Close();
  TDadosAPI->ParamByName("id_integracao_api").SetAsString(AIdAPI);
  TDadosAPI->Open();
  const data::TField& validade = TDadosAPI->FieldByName("VALIDADE_TOKEN");
  if (!validade.IsNull() && rtl::Now(*Ambiente.Relogio) < validade.AsDateTime()) return;
  try {
    const auto [token, ate] = GeraToken(AIdPedido, AIdAPI);
    data::TFDQuery q;
    q.SetConnection(&AConexao);
    q.SQL().Add("UPDATE TORVA_MAT.INTEGRACAO_API SET TOKEN = :TOKEN, VALIDADE_TOKEN = :VALIDADE_TOKEN");
    q.SQL().Add(" WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
    q.ParamByName("TOKEN").SetAsString(net::SealSecret(token));  // stored sealed when the deployment has a key
    q.ParamByName("VALIDADE_TOKEN").SetAsDateTime(ate);
    q.ParamByName("ID_INTEGRACAO_API").SetAsString(AIdAPI);
    q.ExecSQL();
  } catch (const std::exception&) {
    throw rtl::Exception("Falha ao gerar novo token.");
  }
}

std::pair<std::string, rtl::TDateTime> TCieloCheckout::GeraToken(const std::string& AIdPedido,
                                                                 const std::string& AIdAPI) {
  rtl::Unowned<TBrivantaCheckoutConn> conn = rtl::CreateUnowned<TBrivantaCheckoutConn>();
  conn->Ambiente = Ambiente;
  struct Fecha {
    TBrivantaCheckoutConn& c;
    ~Fecha() {
      try {
        c.FDConnection->Close();
      } catch (const std::exception&) {
      }
    }
  } fecha{*conn};
  const char* falha = "Falha ao gerar o Token de Autenticação.";
  if (!conn->RecursoHabilitado(AIdAPI, "Token")) throw rtl::Exception(falha);
  int status = 0;
  std::string retorno;
  // No resource name: the token's request and its reply are never logged.
  const std::string r = conn->RequestJson(AIdAPI, "I", conn->RetornaNomeServico(AIdAPI, "Token"), "", AIdPedido,
                                          net::Json::object(), "", status, retorno, "I", TAutenticacao::BASIC, false,
                                          true);
  if (r != "OK" || status < 200 || status > 299) throw rtl::Exception(falha);
  const net::Json j = net::ParseJson(retorno);
  const net::Json& expira = j.at("expires_in");
  const double segundos = expira.is_string() ? rtl::StrToFloat(expira.get<std::string>(), kPonto)
                                             : expira.get<double>();
  const rtl::TDateTime ate = rtl::Now(*Ambiente.Relogio) + segundos * 1000.0 / 86400000.0;
  return {j.at("access_token").get<std::string>(), ate};
}

namespace {

// Depth-first search of Part's rule; throws on what the rule calls a failure.
void BuscaCampo(const net::Json& objeto, const std::string& chave, std::string& resultado) {
  for (auto it = objeto.begin(); it != objeto.end(); ++it) {
    const net::Json& v = it.value();
    if (v.is_object()) {
      BuscaCampo(v, chave, resultado);
    } else if (v.is_array()) {
      const net::Json& primeiro = v.at(0);
      if (!primeiro.is_object()) throw rtl::Exception("array item is not an object");
      BuscaCampo(primeiro, chave, resultado);
    } else if (rtl::SameText(rtl::Trim(it.key()), chave)) {
      resultado = v.is_string() ? v.get<std::string>() : v.dump();
      return;
    }
    if (!resultado.empty()) return;
  }
}

// Every character outside ASCII becomes "?".
std::string ParaAscii(const std::string& texto) {
  std::string out;
  for (std::size_t i = 0; i < texto.size();) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    out += '?';
    i += n;
  }
  return out;
}

}  // namespace

std::string TCieloCheckout::getCamposJsonString(const std::string& json, const std::string& value) {
  try {
    const net::Json j = net::ParseJson(ParaAscii(json));
    if (!j.is_object()) return {};
    std::string resultado;
    BuscaCampo(j, value, resultado);
    return resultado;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace orv::services
