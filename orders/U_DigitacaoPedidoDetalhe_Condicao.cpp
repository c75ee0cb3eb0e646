// The payment condition and the charge type of the order: searches, exits, the defaults of
// the client exit, the default charge type, the lock of the condition once the order has
// items, the charge-type check when the form becomes active, and the immediate write of the
// client's purchase-order number.
//
// Where a client code or a representative code is compared, the header's CODIGO_CLIENTE and
// CODIGO_REPRESENTANTE are used: the client and agent fields show entity codes.

#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/ui/keys.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

namespace {

bool BuscaEspecieVenda(TF_DigitacaoPedido& lista) {
  return lista.Q_Parametros->FieldByName("BUSCA_ESPECIE_COBRANCA_VENDA").AsInteger() != 0;
}

// "Não há", or the minimum instalment with two decimals ("1.500,50").
std::string TextoMinimoParcela(const data::TDataSet& especie) {
  if (especie.FieldByName("VALIDA_MINIMO_PARCELAS").AsInteger() != 1) return "Não há";
  return FormataValor(",0.00", especie.FieldByName("VALOR_MINIMO_PARCELA").AsFloat());
}

// The charge type id with its description, kind and minimum-instalment text onto the header;
// false when there is no such charge type.
bool TomaEspecie(TF_DigitacaoPedidoDetalhe& form, double id) {
  auto q = Consulta({"SELECT DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA"
                     "  FROM TORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ID"});
  q->ParamByName("ID").SetAsFloat(id);
  q->Open();
  if (q->IsEmpty()) return false;
  form.CampoPedido("ID_ESPECIE_COBRANCA").SetAsFloat(id);
  form.CampoPedido("DESCRICAO_ESPECIE_COBRANCA").SetValue(q->FieldByName("DESCRICAO").Value());
  form.CampoPedido("TIPO_ESPECIE_COBRANCA").SetValue(q->FieldByName("TIPO").Value());
  form.CampoPedido("DESCR_VALOR_MIN_PARCELA").SetAsString(TextoMinimoParcela(*q));
  return true;
}

// The representative's only charge type, or 0 when it has none or several.
double UnicaEspecieDoRepresentante(double representante) {
  auto q = Consulta({"SELECT ID_ESPECIE_COBRANCA, COUNT(*) OVER () QTDE FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES"
                     " WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"});
  q->ParamByName("CODIGO_REPRESENTANTE").SetAsFloat(representante);
  q->Open();
  return !q->IsEmpty() && q->FieldByName("QTDE").AsInteger() == 1 ? q->FieldByName("ID_ESPECIE_COBRANCA").AsFloat() : 0;
}

// The client's charge types allowed for the condition, the default ones first.
const char* const kEspeciesDoCliente =
    "SELECT E.ID_ESPECIE_COBRANCA, E.DESCRICAO, NVL(EC.PADRAO, 0) PADRAO"
    "  FROM TORVA_FIN.ESPECIE_COBRANCA E, TORVA_FIN.ESPECIE_COBRANCA_CLIENTE EC"
    " WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA AND EC.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    "   AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,"
    " :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"
    " ORDER BY NVL(EC.PADRAO, 0) DESC";

}  // namespace

// ---- payment condition ----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick(TObject* Sender) {
  Foca(DBEdit6);
  const std::string sql = "SELECT DISTINCT P.DESCRICAO \"Descrição\", P.CODIGO_CONDICAO_PAGAMENTO \"Código\"" +
                          CondicoesDoCliente(TextoNumero(CampoPedido("CODIGO_CLIENTE").AsFloat()),
                                             TextoNumero(CampoPedido("CODIGO_EMPRESA").AsFloat())) +
                          " AND " + CondicaoServeTabela(TextoNumero(Numero(CampoPedido("NUMERO_TABELA").Value())));
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(sql, 2, 1, 3, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  CampoPedido("CODIGO_CONDICAO_PAGAMENTO").SetValue(escolhido);
  DBEdit6Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit6KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3 && B_CondicaoPagamento->Enabled()) B_CondicaoPagamento->Click();
}

void TF_DigitacaoPedidoDetalhe::CondicaoPagamentoPadrao() {
  if (!(CampoPedido("CODIGO_CONDICAO_PAGAMENTO").IsNull() || framework::RegistroAlterado(Lista().MainTable)) || sair)
    return;
  auto lista = [this](const char* principal) {
    auto q = Consulta({"SELECT DISTINCT P.SEQUENCIAL_CONDICAO_PAGAMENTO, P.CODIGO_CONDICAO_PAGAMENTO, P.DESCRICAO",
                       CondicoesDoCliente(":CODIGO_CLIENTE", ":CODIGO_EMPRESA"), " AND ",
                       CondicaoServeTabela(":NUMERO_TABELA"), principal,
                       " ORDER BY P.CODIGO_CONDICAO_PAGAMENTO"});
    q->ParamByName("CODIGO_CLIENTE").SetAsFloat(CampoPedido("CODIGO_CLIENTE").AsFloat());
    q->ParamByName("CODIGO_EMPRESA").SetAsFloat(CampoPedido("CODIGO_EMPRESA").AsFloat());
    q->ParamByName("NUMERO_TABELA").SetAsFloat(Numero(CampoPedido("NUMERO_TABELA").Value()));
    q->Open();
    return q;
  };
  auto toma = [this](data::TQuery& q) {
    CampoPedido("CODIGO_CONDICAO_PAGAMENTO").SetValue(q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").Value());
    CampoPedido("DESCRICAO_CONDICAO_PAGAMENTO").SetValue(q.FieldByName("DESCRICAO").Value());
    CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .SetValue(framework::BuscaCampo("TORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                        "CODIGO_CONDICAO_PAGAMENTO", "", q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").Value()));
  };
  auto todas = lista("");
  if (todas->RecordCount() == 1) {
    toma(*todas);
    Libera(*DBEdit6, B_CondicaoPagamento, false);
    CondicaoPagamento_OK = true;
    return;
  }
  auto principais = lista(" AND S.PRINCIPAL = 1");
  if (!principais->IsEmpty()) toma(*principais);
  Libera(*DBEdit6, B_CondicaoPagamento, true);
}

void TF_DigitacaoPedidoDetalhe::DBEdit6Exit(TObject*) {
  data::TQuery& pedido = *Lista().MainTable;
  const std::string codigo = TiraEspacos(DBEdit6->Text());
  if (codigo.empty()) {
    if (EmEdicao(pedido)) {
      CampoPedido("DESCRICAO_CONDICAO_PAGAMENTO").Clear();
      CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").Clear();
    }
    return;
  }
  const rtl::Variant id = framework::BuscaCampo("TORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                                "CODIGO_CONDICAO_PAGAMENTO", "", rtl::Variant(codigo));
  if ((id.IsNull() || id.IsEmpty()) && codigo == "0") return;
  if (!framework::RegistroAlterado(&pedido)) return;
  CampoPedido("DESCRICAO_CONDICAO_PAGAMENTO")
      .SetValue(framework::BuscaCampo("TORVA_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "CODIGO_CONDICAO_PAGAMENTO", "",
                                      rtl::Variant(codigo)));
  CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(id);
  auto existe = [&](const std::string& sql) {
    auto q = Consulta({sql});
    q->ParamByName("CODIGO_CONDICAO_PAGAMENTO").SetAsString(codigo);
    if (sql.find(":CODIGO_CLIENTE") != std::string::npos) {
      q->ParamByName("CODIGO_CLIENTE").SetAsFloat(CampoPedido("CODIGO_CLIENTE").AsFloat());
      q->ParamByName("CODIGO_EMPRESA").SetAsFloat(CampoPedido("CODIGO_EMPRESA").AsFloat());
    }
    if (sql.find(":NUMERO_TABELA") != std::string::npos)
      q->ParamByName("NUMERO_TABELA").SetAsFloat(Numero(CampoPedido("NUMERO_TABELA").Value()));
    q->Open();
    return !q->IsEmpty();
  };
  if (!existe("SELECT 1" + CondicoesDoCliente(":CODIGO_CLIENTE", ":CODIGO_EMPRESA") +
              " AND P.CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO"))
    Recusa("Esta Condição de Pagamento não é autorizada para este Cliente!", mtError);
  if (!existe("SELECT 1 FROM TORVA_VEN.PARCELA_CONDICAO PC, TORVA_VEN.CONDICAO_PAGAMENTO P"
              " WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO"
              " AND P.CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO"))
    Recusa("Esta Condição de Pagamento não possui parcelas cadastradas !", mtWarning);
  if (!existe("SELECT 1 FROM TORVA_VEN.CONDICAO_PAGAMENTO P WHERE P.CODIGO_CONDICAO_PAGAMENTO = "
              ":CODIGO_CONDICAO_PAGAMENTO AND " +
              CondicaoServeTabela(":NUMERO_TABELA")))
    Recusa("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !", mtWarning);
  CondicaoPagamento_OK = true;
  RegraPrimeiroItem();
  Visualiza_Descontos();
  AtualizaCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento() {
  Libera(*DBEdit6, B_CondicaoPagamento, QuantidadeItensPedido() <= 0);
}

// ---- charge type ----------------------------------------------------------------------------

double TF_DigitacaoPedidoDetalhe::buscaEspecieCobrancaPadrao(double codigoEmpresa, double codigoCliente,
                                                             double codigoCategoria,
                                                             double sequencialCondicaoPagamento) {
  double especie = 0;
  {
    auto q = Consulta({kEspeciesDoCliente});
    q->ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
    q->ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(sequencialCondicaoPagamento);
    q->Open();
    if (!q->IsEmpty()) especie = q->FieldByName("ID_ESPECIE_COBRANCA").AsFloat();
  }
  if (especie == 0) {
    auto q = Consulta({"SELECT MAX(P.ID_ESPECIE_COBRANCA) ID_ESPECIE_COBRANCA FROM TORVA_VEN.PEDIDO P"
                       " WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE AND P.SITUACAO = 'F'"
                       "   AND P.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND P.CODIGO_EMPRESA = :EMPRESA"
                       "   AND P.DATA_CRIACAO = (SELECT MAX(U.DATA_CRIACAO) FROM TORVA_VEN.PEDIDO U"
                       " WHERE U.CODIGO_CLIENTE = :CODIGO_CLIENTE AND U.SITUACAO = 'F'"
                       " AND U.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND U.CODIGO_EMPRESA = :EMPRESA)"});
    q->ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
    q->ParamByName("CATEGORIA").SetAsFloat(codigoCategoria);
    q->ParamByName("EMPRESA").SetAsFloat(codigoEmpresa);
    q->Open();
    especie = q->FieldByName("ID_ESPECIE_COBRANCA").AsFloat();
  }
  if (especie == 0) especie = Lista().Q_Parametros->FieldByName("ID_ESPECIE_COBRANCA_PADRAO").AsFloat();
  return especie;
}

void TF_DigitacaoPedidoDetalhe::EspecieCobrancaPadrao() {
  TF_DigitacaoPedido& lista = Lista();
  const bool busca_venda = BuscaEspecieVenda(lista);
  const double cliente = CampoPedido("CODIGO_CLIENTE").AsFloat();
  auto trava = [this] {
    DBEdit11->ReadOnly = true;
    B_EspeciePagamento->SetEnabled(false);
  };
  if (EmEdicao(*lista.MainTable)) {
    auto q = Consulta({"SELECT ID_ESPECIE_COBRANCA, COUNT(*) OVER () QTDE FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE"
                       " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"});
    q->ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
    q->Open();
    const int quantas = q->IsEmpty() ? 0 : q->FieldByName("QTDE").AsInteger();
    if (quantas == 1) {
      CampoPedido("ID_ESPECIE_COBRANCA").SetValue(q->FieldByName("ID_ESPECIE_COBRANCA").Value());
      DBEdit11Exit(this);
      trava();
    } else if (quantas == 0 && busca_venda) {
      const double padrao =
          buscaEspecieCobrancaPadrao(CampoPedido("CODIGO_EMPRESA").AsFloat(), cliente,
                                     CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").AsFloat(),
                                     CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat());
      TomaEspecie(*this, padrao);
      trava();
    } else if (quantas == 0) {
      const double unica = UnicaEspecieDoRepresentante(CampoPedido("CODIGO_REPRESENTANTE").AsFloat());
      if (unica != 0) {
        CampoPedido("ID_ESPECIE_COBRANCA").SetAsFloat(unica);
        DBEdit11Exit(this);
        trava();
      }
    }
  }
  if (!(CampoPedido("ID_ESPECIE_COBRANCA").IsNull() || framework::RegistroAlterado(lista.MainTable)) || sair) return;
  especie_pagamento_cliente_padrao = 0;
  auto q = Consulta({kEspeciesDoCliente});
  q->ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
  q->ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat());
  q->Open();
  especie_pagamento_cliente = q->RecordCount();
  for (q->First(); !q->Eof(); q->Next()) especie_pagamento_cliente_padrao += q->FieldByName("PADRAO").AsInteger();
  q->First();
  if (especie_pagamento_cliente == 1) {
    TomaEspecie(*this, q->FieldByName("ID_ESPECIE_COBRANCA").AsFloat());
    Libera(*DBEdit11, B_EspeciePagamento, false);
    EspeciePagamento_OK = true;
    return;
  }
  if (especie_pagamento_cliente_padrao == 1) {
    TomaEspecie(*this, q->FieldByName("ID_ESPECIE_COBRANCA").AsFloat());
    Libera(*DBEdit11, B_EspeciePagamento, !busca_venda);
  }
  if (especie_pagamento_cliente > 1 && especie_pagamento_cliente_padrao == 0) {
    const double unica = UnicaEspecieDoRepresentante(CampoPedido("CODIGO_REPRESENTANTE").AsFloat());
    if (unica != 0) TomaEspecie(*this, unica);
  }
}

void TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick(TObject* Sender) {
  Foca(DBEdit11);
  if (BuscaEspecieVenda(Lista())) return;
  const double condicao = CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat();
  const bool do_cliente = especie_pagamento_cliente != 0;
  const std::string sql =
      std::string("SELECT E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\","
                  " DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista',"
                  " 'CT', 'Cartão de Crédito', E.TIPO) \"Tipo\" FROM TORVA_FIN.ESPECIE_COBRANCA E, ") +
      (do_cliente ? "TORVA_FIN.ESPECIE_COBRANCA_CLIENTE L WHERE L.CODIGO_CLIENTE = " +
                        TextoNumero(CampoPedido("CODIGO_CLIENTE").AsFloat())
                  : "TORVA_FIN.ESPECIE_COBRANCA_REPRES L WHERE L.CODIGO_REPRESENTANTE = " +
                        TextoNumero(CampoPedido("CODIGO_REPRESENTANTE").AsFloat())) +
      " AND L.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA"
      " AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, " +
      TextoNumero(condicao) + ") = 1";
  auto q = Consulta({sql});
  q->Open();
  if (q->IsEmpty())
    Recusa(do_cliente ? "As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na Condição, verifique!"
                      : "As Espécies de Cobrança permitidas neste Representante não estão cadastradas na Condição, "
                        "verifique!",
           mtWarning);
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(sql, 2, 1, 3, framework::pgWordSearch, "");
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  CampoPedido("ID_ESPECIE_COBRANCA").SetValue(escolhido);
  DBEdit11Exit(Sender);
}

void TF_DigitacaoPedidoDetalhe::DBEdit11KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3 && B_EspeciePagamento->Enabled()) B_EspeciePagamento->Click();
}

void TF_DigitacaoPedidoDetalhe::DBEdit11Exit(TObject*) {
  TF_DigitacaoPedido& lista = Lista();
  data::TQuery& pedido = *lista.MainTable;
  if (TiraEspacos(DBEdit11->Text()).empty() && CampoPedido("ID_ESPECIE_COBRANCA").IsNull()) {
    if (EmEdicao(pedido))
      for (const char* campo : {"DESCRICAO_ESPECIE_COBRANCA", "TIPO_ESPECIE_COBRANCA", "DESCR_VALOR_MIN_PARCELA"})
        CampoPedido(campo).Clear();
    return;
  }
  const double especie = Numero(CampoPedido("ID_ESPECIE_COBRANCA").Value());
  if (especie == 0 || !framework::RegistroAlterado(&pedido)) return;
  const double condicao = CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat();
  if (condicao > 0) {
    const auto registro = framework::BuscaRegistro(
        "TORVA_FIN.ESPECIE_COBRANCA", "DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA",
        "ID_ESPECIE_COBRANCA",
        "TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ID_ESPECIE_COBRANCA, " + TextoNumero(condicao) +
            ") = 1",
        rtl::Variant(especie));
    if (registro == nullptr) {
      CampoPedido("DESCRICAO_ESPECIE_COBRANCA").Clear();
      CampoPedido("DESCR_VALOR_MIN_PARCELA").Clear();
      Recusa("Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!", mtWarning);
    }
    TomaEspecie(*this, especie);
  }
  if (!BuscaEspecieVenda(lista)) {
    const bool do_cliente = especie_pagamento_cliente != 0;
    auto q = Consulta({do_cliente ? "SELECT 1 FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE ID_ESPECIE_COBRANCA = :ID"
                                    " AND CODIGO_CLIENTE = :CODIGO"
                                  : "SELECT 1 FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES WHERE ID_ESPECIE_COBRANCA = :ID"
                                    " AND CODIGO_REPRESENTANTE = :CODIGO"});
    q->ParamByName("ID").SetAsFloat(especie);
    q->ParamByName("CODIGO").SetAsFloat(CampoPedido(do_cliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE").AsFloat());
    q->Open();
    if (q->IsEmpty())
      Recusa(do_cliente ? "Essa Espécie Cobrança não é autorizada para este Cliente!"
                        : "Essa Espécie Cobrança não é deste Representante!",
             mtWarning);
  }
  EspeciePagamento_OK = true;
  const bool cartao = CampoPedido("TIPO_ESPECIE_COBRANCA").AsString() == "CT";
  pnlSituacaoPagamento->SetVisible(cartao);
  if (cartao && EmEdicao(pedido) && CampoPedido("DESCRICAO_CARTAO_SITUACAO").IsNull())
    CampoPedido("DESCRICAO_CARTAO_SITUACAO").SetAsString("Aguardando geração do link.");
  AjustaPainelSituacaoCliente();
  RegraPrimeiroItem();
  Foca(CheckBox1);
}

void TF_DigitacaoPedidoDetalhe::FormActivate(TObject* Sender) {
  TF_DetailGrid5::FormActivate(Sender);
  TF_DigitacaoPedido& lista = Lista();
  if (Inserindo() || BuscaEspecieVenda(lista)) return;
  // Nothing to check on an order without charge type: its close refuses it.
  if (CampoPedido("ID_ESPECIE_COBRANCA").IsNull()) return;
  auto conta = [](const char* sql, double codigo, double especie) {
    auto q = Consulta({sql});
    q->ParamByName("CODIGO").SetAsFloat(codigo);
    if (especie >= 0) q->ParamByName("ID").SetAsFloat(especie);
    q->Open();
    return q->Fields(0).AsInteger();
  };
  const double cliente = CampoPedido("CODIGO_CLIENTE").AsFloat();
  const double especie = CampoPedido("ID_ESPECIE_COBRANCA").AsFloat();
  bool autorizada = false;
  if (conta("SELECT COUNT(*) FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO", cliente, -1) > 0)
    autorizada = conta("SELECT COUNT(*) FROM TORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO"
                       " AND ID_ESPECIE_COBRANCA = :ID",
                       cliente, especie) > 0;
  else
    autorizada = conta("SELECT COUNT(*) FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES WHERE CODIGO_REPRESENTANTE = :CODIGO"
                       " AND ID_ESPECIE_COBRANCA = :ID",
                       CampoPedido("CODIGO_REPRESENTANTE").AsFloat(), especie) > 0;
  if (autorizada) return;
  MessageDlg("Essa Espécie Cobrança não é autorizada para este Cliente!", mtError, {mbOK});
  DBEdit11->SetEnabled(true);
  DBEdit11->ReadOnly = false;
  DBEdit11->Color = clWhite;
  B_EspeciePagamento->SetEnabled(true);
  Foca(DBEdit11);
  rtl::Abort();
}

// ---- client purchase-order number -----------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit12Exit(TObject*) {
  if (!PermiteAlterarPedidoCliente() || CampoPedido("PEDIDO_CLIENTE").IsNull()) return;
  auto q = Consulta({"update TORVA_VEN.PEDIDO set PEDIDO_CLIENTE = :PEDIDO_CLIENTE"
                     " where sequencial_pedido = :sequencial_pedido"});
  q->ParamByName("PEDIDO_CLIENTE").SetAsString(DBEdit12->Text());
  q->ParamByName("sequencial_pedido").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q->ExecSQL();
}

}  // namespace orv::orders
