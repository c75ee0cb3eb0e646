// The storing of the card operator's replies: the order's card state and one row of the
// card-transaction history, in one block on the operation's integration connection.

#include <cmath>

#include "platform/data/transaction.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/soap/types.h"
#include "services/U_CieloCheckout.h"

namespace orv::services {

namespace {

const char* const kRetornoVazio = "Retorno da API vazio. Por favor verifique.";
constexpr double kValidade = 360.0 / 24.0;  // 360 hours

// A required member; the platform's wording when missing.
const net::Json& Membro(const net::Json& objeto, const char* nome) {
  if (!objeto.is_object() || !objeto.contains(nome))
    throw rtl::Exception(std::string("Retorno da API sem o campo \"") + nome + "\".");
  return objeto.at(nome);
}

std::string Texto(const net::Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return {};
  return v.dump();
}

// Whole cents, written as a number or a text.
double Centavos(const net::Json& v) {
  if (v.is_number()) return v.get<double>();
  double d = 0;
  const rtl::FormatSettings ponto{};
  if (!rtl::TryStrToFloat(rtl::Trim(Texto(v)), d, ponto))
    throw rtl::Exception("Valor inválido no retorno da API: \"" + Texto(v) + "\".");
  return d;
}

// An ISO 8601 date of the reply, read as UTC.
rtl::TDateTime Data(const net::Json& v) { return soap::TXSDateTime::Parse(Texto(v)).AsUTCDateTime(); }

net::Json Objeto(const std::string& texto) {
  if (texto.empty()) throw rtl::Exception(kRetornoVazio);
  net::Json j = net::ParseJson(texto);
  if (!j.is_object()) throw rtl::Exception("Retorno da API não é um objeto JSON.");
  return j;
}

// Runs a block on the integration connection as one change.
void ExecutaBloco(data::TFDConnection& conexao, std::initializer_list<const char*> linhas,
             const std::function<void(data::TParams&)>& parametros) {
  data::TFDQuery q;
  q.SetConnection(&conexao);
  for (const char* l : linhas) q.SQL().Add(l);
  parametros(q.Params());
  data::Transaction t(conexao);
  q.ExecSQL();
  t.Commit();
}

void Valor(data::TParams& p, const char* nome, const rtl::Variant& v) { p.ParamByName(nome).SetValue(v); }

// The order's card state, the operation letter (payments by link, by order number) and the
// order's state for a status code; false when the code writes nothing.
struct Decisao {
  const char* cartao;
  const char* operacao_link;
  const char* operacao_numero;
  const char* situacao;
};

bool Decide(int codigo, Decisao& d) {
  switch (codigo) {
    case 3:
      d = {"R", "C", "C", "C"};
      return true;
    case 4:
    case 5:
    case 8:
      d = {"C", "C", "C", "C"};
      return true;
    case 2:
    case 7:
      d = {"A", "P", "F", "A"};
      return true;
    default:
      return false;
  }
}

}  // namespace

int TCieloCheckout::RetornaCodigoStatus(const std::string& AStatus) {
  std::string s = AStatus;
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  struct Par {
    const char* texto;
    int codigo;
  };
  static const Par kCodigos[] = {{"PENDENTE", 1},   {"PENDING", 1},        {"PAGO", 2},         {"PAID", 2},
                                 {"NEGADO", 3},     {"DENIED", 3},         {"EXPIRADO", 4},     {"EXPIRED", 4},
                                 {"CANCELADO", 5},  {"CANCELED", 5},       {"ANULADO", 5},      {"VOIDED", 5},
                                 {"NÃO FINALIZADO", 6}, {"NOT FINISHED", 6}, {"AUTORIZADO", 7}, {"AUTHORIZED", 7},
                                 {"CHARGEBACK", 8}};
  for (const Par& p : kCodigos)
    if (s == p.texto) return p.codigo;
  return 0;
}

void TCieloCheckout::GravaRetornoLinkPagamento(const std::string& AIdPedido, const std::string& AJson,
                                               data::TFDConnection& AConexao, const std::string& AOperacao) {
  const rtl::TDateTime agora = rtl::Now(*Ambiente.Relogio);
  const bool exclusao = AOperacao == "D";
  rtl::Variant link = rtl::Variant::Null(), url = rtl::Variant::Null(), vigencia = rtl::Variant::Null(),
               valor = rtl::Variant::Null();
  if (!exclusao) {
    const net::Json j = Objeto(AJson);
    link = rtl::Variant(Texto(Membro(j, "id")));
    url = rtl::Variant(Texto(Membro(j, "shortUrl")));
    valor = rtl::Variant(Centavos(Membro(j, "price")) / 100.0);
    vigencia = rtl::Variant::FromDateTime(j.contains("expirationDate") ? Data(j.at("expirationDate"))
                                                                       : agora + kValidade);
  }
  const double pedido = rtl::StrToFloat(rtl::Trim(AIdPedido), rtl::FormatSettings{});
  auto parametros = [&](data::TParams& p) {
    Valor(p, "ID_LINK", link);
    Valor(p, "URL_LINK", url);
    Valor(p, "SITUACAO", exclusao ? rtl::Variant::Null() : rtl::Variant(std::string("E")));
    Valor(p, "CARTAO_SITUACAO", rtl::Variant(std::string(exclusao ? "C" : "P")));
    Valor(p, "SEQUENCIAL_PEDIDO", rtl::Variant(pedido));
    Valor(p, "OPERACAO", rtl::Variant(std::string(exclusao ? "C" : "A")));
    Valor(p, "DATA", rtl::Variant::FromDateTime(agora));
    Valor(p, "DATA_EVENTO", rtl::Variant::FromDateTime(agora));
    Valor(p, "VIGENCIA_AUTORIZACAO", vigencia);
    Valor(p, "VALOR", valor);
    Valor(p, "STATUS", rtl::Variant(exclusao ? 5 : 1));
    Valor(p, "LINK_PREAUTORIZACAO", url);
  };
  if (exclusao)
    ExecutaBloco(AConexao,
            {"BEGIN",
             "  UPDATE TORVA_VEN.PEDIDO SET ID_LINK = :ID_LINK, URL_LINK = :URL_LINK,",
             "         SITUACAO = NVL(:SITUACAO, SITUACAO), CARTAO_SITUACAO = :CARTAO_SITUACAO",
             "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
             "  INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,",
             "         OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)",
             "  VALUES (TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA,",
             "         :DATA_EVENTO, :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, :LINK_PREAUTORIZACAO);",
             "END;"},
            parametros);
  else
    ExecutaBloco(AConexao,
            {"BEGIN",
             "  UPDATE TORVA_VEN.PEDIDO SET ID_LINK = :ID_LINK, URL_LINK = :URL_LINK,",
             "         SITUACAO = NVL(:SITUACAO, SITUACAO), CARTAO_SITUACAO = :CARTAO_SITUACAO",
             "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
             "  INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,",
             "         OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)",
             "  VALUES (TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA,",
             "         :DATA_EVENTO, :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, :LINK_PREAUTORIZACAO);",
             "  TORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:SEQUENCIAL_PEDIDO);",
             "END;"},
            parametros);
}

void TCieloCheckout::GravaRetornoPagamentoIDLink(const std::string& AIdPedido, const std::string& AJson,
                                                 data::TFDConnection& AConexao, const std::string& AOperacao) {
  if (AOperacao == "D") return;
  const rtl::TDateTime agora = rtl::Now(*Ambiente.Relogio);
  const net::Json j = Objeto(AJson);
  const net::Json& pedidos = Membro(j, "orders");
  if (!pedidos.is_array()) throw rtl::Exception("Retorno da API: \"orders\" não é uma lista.");
  if (pedidos.empty()) return;
  const net::Json& pedido = pedidos.at(0);
  const net::Json& pagamento = Membro(pedido, "payment");
  const std::string numero = Texto(Membro(pedido, "orderNumber"));
  const rtl::TDateTime evento = Data(Membro(pagamento, "createdDate"));
  const std::string status = Texto(Membro(pagamento, "status"));
  const double centavos = Centavos(Membro(pagamento, "price"));
  Membro(j, "productId");
  Decisao d;
  if (!Decide(RetornaCodigoStatus(status), d)) return;
  const int codigo = RetornaCodigoStatus(status);
  ExecutaBloco(AConexao,
          {"BEGIN",
           "  TORVA.PKG_RPL.ENABLE_REPLICATION_MODE;",
           "  UPDATE TORVA_VEN.PEDIDO",
           "     SET ORDER_NUMBER_LINK = DECODE(NVL(:ORDER_NUMBER_LINK,''), NULL, ORDER_NUMBER_LINK, :ORDER_NUMBER_LINK),",
           "         SITUACAO = :SITUACAO, CARTAO_SITUACAO = :CARTAO_SITUACAO, DATA_ALTERACAO = :DATA",
           "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
           "  INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,",
           "         OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)",
           "  VALUES (TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA,",
           "         :DATA_EVENTO, :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, NULL);",
           "  COMMIT;",
           "  TORVA.PKG_RPL.DISABLE_REPLICATION_MODE;",
           "END;"},
          [&](data::TParams& p) {
            Valor(p, "ORDER_NUMBER_LINK", numero.empty() ? rtl::Variant::Null() : rtl::Variant(numero));
            Valor(p, "SITUACAO", rtl::Variant(std::string(d.situacao)));
            Valor(p, "CARTAO_SITUACAO", rtl::Variant(std::string(d.cartao)));
            Valor(p, "DATA", rtl::Variant::FromDateTime(agora));
            Valor(p, "SEQUENCIAL_PEDIDO", rtl::Variant(rtl::StrToFloat(rtl::Trim(AIdPedido), rtl::FormatSettings{})));
            Valor(p, "OPERACAO", rtl::Variant(std::string(d.operacao_link)));
            Valor(p, "DATA_EVENTO", rtl::Variant::FromDateTime(evento));
            Valor(p, "VIGENCIA_AUTORIZACAO", rtl::Variant::FromDateTime(agora + kValidade));
            Valor(p, "VALOR", rtl::Variant(centavos / 100.0));
            Valor(p, "STATUS", rtl::Variant(codigo));
          });
}

void TCieloCheckout::GravaRetornoPagamentoOrderNumber(const std::string& AIdPedido, const std::string& AJson,
                                                      data::TFDConnection& AConexao, const std::string& AOperacao) {
  if (AOperacao == "D") return;
  const rtl::TDateTime agora = rtl::Now(*Ambiente.Relogio);
  const net::Json j = Objeto(AJson);
  const net::Json& itens = Membro(Membro(j, "cart"), "items");
  std::string preco;  // empty when the cart has no items: no amount to store
  if (itens.is_array() && !itens.empty()) {
    const net::Json& item = itens.at(0);
    preco = item.is_object() && item.contains("unitPrice") ? Texto(item.at("unitPrice")) : "0";
  }
  const net::Json& pagamento = Membro(j, "payment");
  const rtl::TDateTime evento = Data(Membro(pagamento, "createdDate"));
  const rtl::TDateTime vigencia = Data(Membro(pagamento, "finishedDate")) + kValidade;
  const std::string status = Texto(Membro(pagamento, "status"));
  const std::string autorizacao = pagamento.contains("authorizationCode") ? Texto(pagamento.at("authorizationCode")) : "";
  const std::string bandeira = pagamento.contains("brand") ? Texto(pagamento.at("brand")) : "";
  const int codigo = RetornaCodigoStatus(status);
  Decisao d;
  if (!Decide(codigo, d)) return;
  const double centavos = Centavos(net::Json(preco));
  ExecutaBloco(AConexao,
          {"BEGIN",
           "  UPDATE TORVA_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO_SITUACAO",
           "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CARTAO_SITUACAO <> :CARTAO_SITUACAO;",
           "  INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,",
           "         OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, BANDEIRA, CODIGO_AUTORIZACAO)",
           "  VALUES (TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA,",
           "         :DATA_EVENTO, :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, :BANDEIRA, :CODIGO_AUTORIZACAO);",
           "END;"},
          [&](data::TParams& p) {
            Valor(p, "CARTAO_SITUACAO", rtl::Variant(std::string(d.cartao)));
            Valor(p, "SEQUENCIAL_PEDIDO", rtl::Variant(rtl::StrToFloat(rtl::Trim(AIdPedido), rtl::FormatSettings{})));
            Valor(p, "OPERACAO", rtl::Variant(std::string(d.operacao_numero)));
            Valor(p, "DATA", rtl::Variant::FromDateTime(agora));
            Valor(p, "DATA_EVENTO", rtl::Variant::FromDateTime(evento));
            Valor(p, "VIGENCIA_AUTORIZACAO", rtl::Variant::FromDateTime(vigencia));
            Valor(p, "VALOR", rtl::Variant(centavos / 100.0));
            Valor(p, "STATUS", rtl::Variant(codigo));
            Valor(p, "BANDEIRA", bandeira.empty() ? rtl::Variant::Null() : rtl::Variant(bandeira));
            Valor(p, "CODIGO_AUTORIZACAO", autorizacao.empty() ? rtl::Variant::Null() : rtl::Variant(autorizacao));
          });
}

void TCieloCheckout::GravaRetornoTransacao(const std::string& AIdPedido, const std::string& AJson,
                                           data::TFDConnection& AConexao, double AValor,
                                           const std::string& AOperacao) {
  const rtl::TDateTime agora = rtl::Now(*Ambiente.Relogio);
  const net::Json j = Objeto(AJson);
  const net::Json& s = Membro(j, "status");
  double numero = 0;
  if (s.is_number_integer()) {
    numero = s.get<double>();
  } else {
    const rtl::FormatSettings ponto{};
    if (!rtl::TryStrToFloat(rtl::Trim(Texto(s)), numero, ponto) || numero != std::floor(numero))
      throw rtl::Exception("Status inválido no retorno da API: \"" + Texto(s) + "\".");
  }
  const int status = static_cast<int>(numero);
  const bool captura = AOperacao == "U";
  if (captura) {
    const char* recusa = nullptr;
    switch (status) {
      case 1:
      case 6:
        recusa = "Transação em processamento";
        break;
      case 3:
        recusa = "Transação não autorizada";
        break;
      case 4:
        recusa = "Transação expirada";
        break;
      case 5:
        recusa = "Transação cancelada pelo logista";
        break;
      case 8:
        recusa = "Transação cancelada pelo cliente";
        break;
      default:
        break;
    }
    if (recusa != nullptr) throw rtl::Exception(std::string("Erro ao capturar a transação: ") + recusa);
  }
  if (status < 1 || status > 8) return;
  ExecutaBloco(AConexao,
          {"BEGIN",
           "  UPDATE TORVA_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO_SITUACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;",
           "  INSERT INTO TORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,",
           "         OPERACAO, DATA, DATA_EVENTO, VALOR, STATUS)",
           "  VALUES (TORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :SEQUENCIAL_PEDIDO, :OPERACAO, :DATA,",
           "         :DATA_EVENTO, :VALOR, :STATUS);",
           "END;"},
          [&](data::TParams& p) {
            Valor(p, "CARTAO_SITUACAO", rtl::Variant(std::string(captura ? "A" : "C")));
            Valor(p, "SEQUENCIAL_PEDIDO", rtl::Variant(rtl::StrToFloat(rtl::Trim(AIdPedido), rtl::FormatSettings{})));
            Valor(p, "OPERACAO", rtl::Variant(std::string(captura ? "V" : "C")));
            Valor(p, "DATA", rtl::Variant::FromDateTime(agora));
            Valor(p, "DATA_EVENTO", rtl::Variant::FromDateTime(agora));
            Valor(p, "VALOR", rtl::Variant(AValor / 100.0));
            Valor(p, "STATUS", rtl::Variant(status));
          });
}

}  // namespace orv::services
