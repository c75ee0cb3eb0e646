// The package routines the order-detail form calls: the order's close validation, the
// store-network distribution and its undoing, due dates and business days, the client's
// replicated credit history, discount conditions, delivery places and the charge types allowed
// per payment condition.

#include <cmath>
#include <string>
#include <vector>

#include "erp/database/packages.h"
#include "erp/database/packages_internal.h"
#include "platform/base/utf8.h"

namespace orv::erp {
namespace {

using db::Params;
using db::RoutineCall;
using db::Value;
using paquete::Function;
using paquete::In;
using paquete::InOut;
using paquete::Procedure;
using paquete::Recusa;
using paquete::Run;
using paquete::Select;

constexpr int kLojasDistribuicao = 50;

// ---- close validation -------------------------------------------------------------------------

// The first reason the order may not be closed, Null when it may: it must exist, be neither
// cancelled nor invoiced, have every party and commercial term of its header, items with
// quantity and price, and a client the taxpayer registry did not block.
void ValidarPedido(RoutineCall& c) {
  const Params p{{"P", c.args[0]}};
  auto cur = c.session.Query(
      "SELECT SITUACAO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_TABELA_PRECO,"
      " SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA, SITUACAO_SINTEGRA"
      " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
      p, db::Origin::Nested);
  std::string recusa;
  if (!cur->Next()) {
    recusa = "Pedido não encontrado.";
  } else {
    const std::string situacao = cur->Get(0).as_text();
    struct Exigido {
      int coluna;
      const char* falta;
    };
    const Exigido exigidos[] = {{1, "Pedido sem cliente informado."},
                                {2, "Pedido sem agente informado."},
                                {3, "Pedido sem categoria informada."},
                                {4, "Pedido sem tabela de preço informada."},
                                {5, "Pedido sem condição de pagamento informada."},
                                {6, "Pedido sem espécie de cobrança informada."}};
    if (situacao == "C") recusa = "Pedido cancelado não pode ser fechado.";
    else if (situacao == "F") recusa = "Pedido faturado não pode ser fechado.";
    for (const Exigido& e : exigidos) {
      const Value v = cur->Get(e.coluna);
      if (recusa.empty() && (v.is_null() || v.as_double() == 0)) recusa = e.falta;
    }
    if (recusa.empty() && cur->Get(7).as_text() == "B") recusa = "Cliente não habilitado na Sefaz: venda bloqueada.";
  }
  cur.reset();
  if (recusa.empty() &&
      Select(c, "SELECT COUNT(*) FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", p).as_integer() == 0)
    recusa = "Pedido sem itens.";
  if (recusa.empty()) {
    const Value produto = Select(c,
                                 "SELECT MIN(PR.CODIGO_PRODUTO) FROM TORVA_VEN.ITEM_PEDIDO I"
                                 " JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                                 " WHERE I.SEQUENCIAL_PEDIDO = :P"
                                 " AND (NVL(I.QUANTIDADE, 0) <= 0 OR NVL(I.VALOR_UNITARIO, 0) <= 0)",
                                 p);
    if (!produto.is_null()) recusa = "O produto " + produto.as_text() + " do pedido está sem quantidade ou sem preço.";
  }
  // At most 250 characters, never a character cut in two: the text the close block reads.
  if (!recusa.empty()) c.result = Value::Text(std::string(base::utf8::Left(recusa, 250)));
}

// ---- store-network distribution ---------------------------------------------------------------

// The header columns a child order of the distribution takes from its parent.
constexpr const char* kColunasFilho =
    "CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REPRESENTANTE, ID_EQUIPE_VENDA,"
    " SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, ID_ESPECIE_COBRANCA,"
    " ID_SECAO_COMERCIAL, COMISSAO, DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO, DESCONTO_ESPECIAL, DESCONTO_DUPLICATA,"
    " MERCADO, PEDIDO_CLIENTE, DATA_CHEGADA, DATA_ENTREGA, TIPO_FRETE, CODIGO_MODALIDADE_FRETE, SITUACAO_SINTEGRA,"
    " USUARIO_DIGITACAO, FORMA_PEDIDO, ORIGEM";

constexpr const char* kColunasItemFilho =
    "SEQUENCIAL_PRODUTO, SEQUENCIAL_TABELA_PRECO, TIPO_UNIDADE_MEDIDA, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO,"
    " VALOR_UNITARIO_TABELA, COMISSAO, MODO_EMBARQUE";
constexpr const char* kValoresItemFilho =
    "I.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_TABELA_PRECO, I.TIPO_UNIDADE_MEDIDA, I.PESO_MEDIO_ESTOQUE, I.VALOR_UNITARIO,"
    " I.VALOR_UNITARIO_TABELA, I.COMISSAO, I.MODO_EMBARQUE";

// An approved, closed network order: one child order per destination store, holding the
// quantities the distribution gives the store, then the parent is cancelled. An order
// awaiting approval is distributed when approved; other orders, and an order already
// distributed, are left as they are.
void GeraPedidoDistribuicaoRede(RoutineCall& c) {
  const Value& pedido = c.args[0];
  const Params p{{"P", pedido}};
  if (Select(c,
             "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P AND NVL(DISTRIBUICAO_REDE, 0) = 1"
             " AND SITUACAO = 'A' AND NVL(FECHADO, 0) = 1",
             p)
              .as_integer() == 0)
    return;
  if (Select(c, "SELECT COUNT(*) FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :P", p).as_integer() > 0) return;
  int filhos = 0;
  for (int n = 1; n <= kLojasDistribuicao; ++n) {
    const std::string coluna = std::to_string(n);
    const std::string das_linhas =
        " FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D JOIN TORVA_VEN.ITEM_PEDIDO I"
        " ON I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_PEDIDO = :P";
    const Value loja = Select(c, "SELECT MAX(D.CODIGO_CLIENTE_" + coluna + ")" + das_linhas, p);
    if (loja.is_null()) continue;
    if (Select(c, "SELECT NVL(SUM(D.QUANTIDADE_" + coluna + "), 0)" + das_linhas, p).as_double() <= 0) continue;
    const Value filho = Select(c, "SELECT TORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL");
    Run(c,
        std::string("INSERT INTO TORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_CLIENTE,"
                    " SEQUENCIAL_PEDIDO_ORIGEM, DISTRIBUICAO_REDE, SITUACAO, FECHADO, REVALIDAR_PEDIDO, ") +
            kColunasFilho + ") SELECT :F, :F, :L, SEQUENCIAL_PEDIDO, 0, 'A', 1, 0, " + kColunasFilho +
            " FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
        Params{{"F", filho}, {"L", loja}, {"P", pedido}});
    Run(c,
        std::string("INSERT INTO TORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, QUANTIDADE,"
                    " QUANTIDADE_ORIGINAL, EXPEDIDO, ") +
            kColunasItemFilho + ") SELECT TORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :F, D.QUANTIDADE_" + coluna +
            ", D.QUANTIDADE_" + coluna + ", 0, " + kValoresItemFilho + das_linhas +
            " AND D.QUANTIDADE_" + coluna + " > 0",
        Params{{"F", filho}, {"P", pedido}});
    ++filhos;
  }
  if (filhos > 0)
    Run(c,
        "UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE, USUARIO_CANCELAMENTO = USER"
        " WHERE SEQUENCIAL_PEDIDO = :P",
        p);
}

// The child orders of the distribution go (items first); refused when one of them was
// already invoiced.
void DesfazPedidoDistribRede(RoutineCall& c) {
  const Params p{{"P", c.args[0]}};
  const Value faturado = Select(c,
                                "SELECT MIN(F.NUMERO_PEDIDO) FROM TORVA_VEN.PEDIDO F"
                                " WHERE F.SEQUENCIAL_PEDIDO_ORIGEM = :P AND (F.SITUACAO = 'F' OR EXISTS (SELECT 1"
                                " FROM TORVA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = F.SEQUENCIAL_PEDIDO))",
                                p);
  if (!faturado.is_null())
    Recusa("O pedido " + faturado.as_text() + " da distribuição já foi faturado e não pode ser desfeito.");
  Run(c,
      "DELETE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO IN (SELECT F.SEQUENCIAL_PEDIDO"
      " FROM TORVA_VEN.PEDIDO F WHERE F.SEQUENCIAL_PEDIDO_ORIGEM = :P)",
      p);
  Run(c, "DELETE FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :P", p);
}

// ---- due dates and business days --------------------------------------------------------------

// Day numbers count from Saturday 30/12/1899.
bool FimDeSemana(double dia) {
  const long long n = static_cast<long long>(std::floor(dia));
  const long long resto = ((n % 7) + 7) % 7;
  return resto == 0 || resto == 1;
}

// The day itself when banks work on it, else the next day they do: Saturdays, Sundays and
// the holidays of the company (or of every company) are skipped.
double DiaUtil(RoutineCall& c, const Value& empresa, double dia) {
  dia = std::floor(dia);
  for (int guarda = 0; guarda < 366; ++guarda) {
    if (!FimDeSemana(dia) &&
        Select(c,
               "SELECT COUNT(*) FROM TORVA_FIN.FERIADO WHERE DATA = :D"
               " AND (CODIGO_EMPRESA IS NULL OR CODIGO_EMPRESA = :E)",
               Params{{"D", Value::Date(dia)}, {"E", empresa}})
                .as_integer() == 0)
      return dia;
    dia += 1;
  }
  return dia;
}

void VencimentoProrrogado(RoutineCall& c) {
  if (c.args[1].is_null()) return;
  c.result = Value::Date(DiaUtil(c, c.args[0], c.args[1].as_date()));
}

// The due dates of the condition's instalments, counted from the delivery date (today when
// there is none) and moved to business days: "dd/mm/yyyy - dd/mm/yyyy ...". Null without
// instalments.
void VencimentoTitulos(RoutineCall& c) {
  const double base = c.args[0].is_null() ? std::floor(Select(c, "SELECT SYSDATE FROM DUAL").as_date())
                                          : std::floor(c.args[0].as_date());
  auto cur = c.session.Query(
      "SELECT NVL(DIAS, 0) FROM TORVA_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :C ORDER BY PARCELA",
      Params{{"C", c.args[1]}}, db::Origin::Nested);
  std::vector<double> dias;
  while (cur->Next()) dias.push_back(cur->Get(0).as_double());
  cur.reset();
  std::string texto;
  for (double d : dias) {
    const Value data = Select(c, "SELECT TO_CHAR(:D, 'DD/MM/YYYY') FROM DUAL",
                              Params{{"D", Value::Date(DiaUtil(c, c.args[2], base + d))}});
    if (!texto.empty()) texto += " - ";
    texto += data.as_text();
  }
  if (!texto.empty()) c.result = Value::Text(texto);
}

// ---- credit ----------------------------------------------------------------------------------

// The replicated credit history of the client gets a new row with its figures as they stand
// now; P_ATUALIZOU becomes 1.
void AtualizaHistCreditoCliente(RoutineCall& c) {
  const Value& cliente = c.args[0];
  if (Select(c, "SELECT COUNT(*) FROM TORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C", Params{{"C", cliente}})
          .as_integer() == 0)
    Recusa("Cliente não encontrado.");
  // The figures as the client's package computes them now.
  const Params cp{{"C", cliente}};
  const double credito = Select(c, "SELECT TORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO(:C) FROM DUAL", cp).as_double();
  const double debito = Select(c, "SELECT TORVA_FIN.PKG_CLIENTE.VALOR_DEBITO(:C) FROM DUAL", cp).as_double();
  const double pendentes =
      Select(c, "SELECT TORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:C, 0, 0) FROM DUAL", cp).as_double();
  Run(c,
      "INSERT INTO TORVA_VEN.HISTORICO_LIMITE_CREDITO_RPL (ID_HISTORICO_LIMITE_CREDITO, CODIGO_CLIENTE,"
      " DATA_ATUALIZACAO, VALOR_CREDITO_TOTAL, VALOR_DEBITO_FINANCEIRO, VALOR_PEDIDOS_PENDENTES, VALOR_DEBITO_TOTAL,"
      " VALOR_DISPONIVEL, OBSERVACAO, SITUACAO_ATUALIZACAO, CODIGO_EMPRESA_LOCAL)"
      " VALUES (TORVA_VEN.SQ_HISTORICO_LIMITE_CREDITO.NEXTVAL, :C, SYSDATE, :CR, :DB, :PP, :DT, :DI,"
      " 'ATUALIZADO EM ' || TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI'), 1, :E)",
      Params{{"C", cliente},
             {"CR", Value::Float(credito)},
             {"DB", Value::Float(debito)},
             {"PP", Value::Float(pendentes)},
             {"DT", Value::Float(debito + pendentes)},
             {"DI", Value::Float(credito - debito - pendentes)},
             {"E", c.args[2]}});
  c.args[1] = Value::Integer(1);
}

// ---- discount conditions -----------------------------------------------------------------------

// The column of the most specific discount condition that fits the order's company,
// representative, client, charge type and payment condition (each Null column fits any);
// 0 when none fits.
db::RoutineBody CondicaoDesconto(const char* coluna) {
  const std::string sql = std::string("SELECT NVL(") + coluna +
                          ", 0) FROM (SELECT D." + coluna +
                          " FROM TORVA_VEN.CONDICAO_DESCONTO D"
                          " WHERE (D.CODIGO_EMPRESA IS NULL OR D.CODIGO_EMPRESA = :E)"
                          " AND (D.CODIGO_REPRESENTANTE IS NULL OR D.CODIGO_REPRESENTANTE = :R)"
                          " AND (D.CODIGO_CLIENTE IS NULL OR D.CODIGO_CLIENTE = :C)"
                          " AND (D.SEQUENCIAL_ESPECIE_COBRANCA IS NULL OR D.SEQUENCIAL_ESPECIE_COBRANCA = :T)"
                          " AND (D.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL OR D.SEQUENCIAL_CONDICAO_PAGAMENTO = :P)"
                          " ORDER BY D.CODIGO_CLIENTE DESC NULLS LAST, D.CODIGO_REPRESENTANTE DESC NULLS LAST,"
                          " D.CODIGO_EMPRESA DESC NULLS LAST, D.SEQUENCIAL_ESPECIE_COBRANCA DESC NULLS LAST,"
                          " D.SEQUENCIAL_CONDICAO_PAGAMENTO DESC NULLS LAST, D.ID_CONDICAO_DESCONTO)"
                          " WHERE ROWNUM = 1";
  return [sql](RoutineCall& c) {
    const Value v = Select(
        c, sql,
        Params{{"E", c.args[0]}, {"R", c.args[1]}, {"C", c.args[2]}, {"T", c.args[3]}, {"P", c.args[4]}});
    c.result = v.is_null() ? Value::Integer(0) : v;
  };
}

std::vector<db::RoutineParam> ArgumentosDesconto() {
  return {In("P_CODIGO_EMPRESA", "NUMBER"), In("P_CODIGO_REPRESENTANTE", "NUMBER"), In("P_CODIGO_CLIENTE", "NUMBER"),
          In("P_ID_ESPECIE_COBRANCA", "NUMBER"), In("P_SEQUENCIAL_CONDICAO_PAGAMENTO", "NUMBER")};
}

}  // namespace

std::vector<db::Routine> PackageRoutinesPedidos() {
  std::vector<db::Routine> r;
  const std::vector<db::RoutineParam> pedido = {In("P_SEQUENCIAL_PEDIDO", "NUMBER")};
  r.push_back(Function("TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", "VARCHAR2", pedido, ValidarPedido));
  r.push_back(Procedure("TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE", pedido, GeraPedidoDistribuicaoRede));
  r.push_back(Procedure("TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE", pedido, DesfazPedidoDistribRede));
  r.push_back(Function("TORVA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS", "VARCHAR2",
                       {In("P_DATA_ENTREGA", "DATE"), In("P_SEQUENCIAL_CONDICAO_PAGAMENTO", "NUMBER"),
                        In("P_CODIGO_EMPRESA", "NUMBER")},
                       VencimentoTitulos));
  r.push_back(Function("TORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO", "DATE",
                       {In("P_CODIGO_EMPRESA", "NUMBER"), In("P_DATA", "DATE")}, VencimentoProrrogado));

  r.push_back(Function("TORVA_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA", "VARCHAR2",
                       {In("P_CODIGO_CLIENTE", "NUMBER"), In("P_SEQUENCIAL_LOCAL_ENTREGA", "NUMBER")},
                       [](RoutineCall& c) {
                         c.result = Select(c,
                                           "SELECT L.RAZAO_SOCIAL || ' - ' || L.ENDERECO || ', ' || L.NUMERO || ' - ' ||"
                                           " L.CIDADE || '/' || L.UF FROM TORVA_FIN.LOCAL_ENTREGA L"
                                           " WHERE L.CODIGO_CLIENTE = :C AND L.SEQUENCIAL_LOCAL_ENTREGA = :L",
                                           Params{{"C", c.args[0]}, {"L", c.args[1]}});
                       }));
  r.push_back(Procedure("TORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE",
                        {In("P_CODIGO_CLIENTE", "NUMBER"), InOut("P_ATUALIZOU", "NUMBER"),
                         In("P_EMPRESA_LOCAL", "NUMBER")},
                        AtualizaHistCreditoCliente));

  struct Desconto {
    const char* funcao;
    const char* coluna;
  };
  for (const Desconto& d : {Desconto{"DESCONTO_PROMOCIONAL", "DESCONTO_PROMOCIONAL"},
                            Desconto{"DESCONTO_PROMOCIONAL_ATE", "DESCONTO_PROMOCIONAL_ATE"},
                            Desconto{"DESCONTO_ESPECIAL", "DESCONTO_ESPECIAL"},
                            Desconto{"DESCONTO_ESPECIAL_ATE", "DESCONTO_ESPECIAL_ATE"},
                            Desconto{"DESCONTO_FINANCEIRO", "DESCONTO_FINANCEIRO"},
                            Desconto{"DESCONTO_FINANCEIRO_ATE", "DESCONTO_FINANCEIRO_ATE"}})
    r.push_back(Function((std::string("TORVA_VEN.PKG_CONDICAO_DESCONTO.") + d.funcao).c_str(), "NUMBER",
                         ArgumentosDesconto(), CondicaoDesconto(d.coluna)));

  r.push_back(Function("TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA", "NUMBER",
                       {In("P_ID_ESPECIE_COBRANCA", "NUMBER"), In("P_SEQUENCIAL_CONDICAO_PAGAMENTO", "NUMBER")},
                       [](RoutineCall& c) {
                         const Value restritas = Select(c,
                                                        "SELECT COUNT(*) FROM TORVA_FIN.ESPECIE_COBRANCA_CONDICAO"
                                                        " WHERE ID_ESPECIE_COBRANCA = :T",
                                                        Params{{"T", c.args[0]}});
                         const Value permitida = Select(c,
                                                        "SELECT COUNT(*) FROM TORVA_FIN.ESPECIE_COBRANCA_CONDICAO"
                                                        " WHERE ID_ESPECIE_COBRANCA = :T"
                                                        " AND SEQUENCIAL_CONDICAO_PAGAMENTO = :P",
                                                        Params{{"T", c.args[0]}, {"P", c.args[1]}});
                         c.result = Value::Integer(restritas.as_integer() == 0 || permitida.as_integer() > 0 ? 1 : 0);
                       }));
  return r;
}

}  // namespace orv::erp
