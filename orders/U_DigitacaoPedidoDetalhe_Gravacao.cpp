// Saving ("&Grava", "&Novo"), closing and reopening the order ("&Fechar" / "&Reabrir"): the
// minimum order value of the charge type, the client's purchase-order number, the automatic
// close of an order already in a load list, the card payment link, the close and reopen
// blocks of the database, the close button's state and the payment history.

#include <cmath>

#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "framework/U_RotinasTexto.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/data/transaction.h"
#include "platform/ui/application.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

namespace {

// The order's validation by the database, refused with its text as application error -20001.
const char* const kValidaPedido =
    "DECLARE\n"
    "  v_mensagem VARCHAR2(250);\n"
    "BEGIN\n"
    "  v_mensagem := TORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO);\n"
    "  IF v_mensagem IS NOT NULL THEN\n"
    "    RAISE_APPLICATION_ERROR(-20001, v_mensagem);\n"
    "  END IF;\n";

// Validates and closes (FECHADO 1, REVALIDAR_PEDIDO 0) and generates the store-network
// distribution, or changes nothing. It commits with the save of the order's row that follows
// it, so that the close and that save are one unit.
const std::string kFechaPedido = std::string(kValidaPedido) +
                                 "  UPDATE TORVA_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0"
                                 " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                                 "  TORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO);\n"
                                 "END;";

// Reopens an order whose distribution produced child orders: back to approved, not
// cancelled, open and to be validated again, the child orders undone.
const char* const kReabrePedidoDistribuido =
    "BEGIN\n"
    "  UPDATE TORVA_VEN.PEDIDO SET SITUACAO = 'A', DATA_CANCELAMENTO = NULL, SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL,"
    " FECHADO = 0, REVALIDAR_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
    "  TORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(:SEQUENCIAL_PEDIDO);\n"
    "  COMMIT;\n"
    "END;";

// Reopens an order: open, and to be validated again at its next close.
const char* const kReabrePedido =
    "BEGIN\n"
    "  UPDATE TORVA_VEN.PEDIDO SET FECHADO = 0, REVALIDAR_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
    "  COMMIT;\n"
    "END;";

// Text of a whole number as the messages and the card client take it.
std::string Inteiro(double v) { return rtl::IntToStr(static_cast<std::int64_t>(std::llround(v))); }

}  // namespace

// Runs one of the order's blocks inside a transaction of its own (joining one already open):
// a failure anywhere in it rolls back what it started.
void TF_DigitacaoPedidoDetalhe::ExecutaBloco(const std::string& bloco) {
  data::Transaction transacao(*Lista().MainTable->Database());
  auto q = Consulta({bloco});
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q->ExecSQL();
  transacao.Commit();
}

void TF_DigitacaoPedidoDetalhe::PostaDistribuicaoRede() {
  if (Q_ItemDistribuicaoRede->Active() && EmEdicao(*Q_ItemDistribuicaoRede)) Q_ItemDistribuicaoRede->Post();
}

// ---- save -----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::OfereceFechar() {
  if (!CampoPedido("SEQUENCIAL_ROMANEIO").IsNull()) return;
  if (MessageDlg("Fechar o pedido?", mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  FecharPedido();
}

void TF_DigitacaoPedidoDetalhe::B_GravaClick(TObject* Sender) {
  PostaDistribuicaoRede();
  GravandoPedido = true;
  ValidaValorMinimoEspecie();
  ValidaPedidoCliente();
  ValidaFecharAutomatico();
  OfereceFechar();
  TF_DetailGrid5::B_GravaClick(Sender);
  GravandoPedido = false;
}

void TF_DigitacaoPedidoDetalhe::B_NovoClick(TObject* Sender) {
  for (TControl* c : std::initializer_list<TControl*>{DBEdit1, b_representante, DBEdit4, B_Cliente}) c->SetEnabled(true);
  TF_DigitacaoPedido& lista = Lista();
  GravandoPedido = true;
  ValidaValorMinimoEspecie();
  ValidaPedidoCliente();
  lista.altera = false;
  Foca(vFiltro_digitacao_pedido == "R" ? static_cast<TWinControl*>(DBEdit1) : dbEquipeVenda);
  AtualizaBotaoFechar();
  ValidaFecharAutomatico();
  OfereceFechar();
  TF_DetailGrid5::B_NovoClick(Sender);
  GravandoPedido = false;
  lista.novo = true;
  lista.altera = false;
  vExecutouAtualizacaoLimiteCredCliente = false;
}

bool TF_DigitacaoPedidoDetalhe::ValidaValorMinimoEspecie() {
  qtd_item_expedido = 0;
  exibeMensagem = true;
  if (especie_pagamento_cliente != 0) return true;
  const double pedido = CampoPedido("SEQUENCIAL_PEDIDO").AsFloat();
  {
    auto q = Consulta({"SELECT COUNT(*) QTDE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
                       " AND EXPEDIDO = 1 AND NVL(QUANTIDADE_EXPEDIDO, 0) = 0"});
    q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    q->Open();
    qtd_item_expedido = q->FieldByName("QTDE").AsInteger();
  }
  auto representante = Consulta({"SELECT PEDIDO_MINIMO FROM TORVA_FIN.ESPECIE_COBRANCA_REPRES"
                                 " WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"
                                 "   AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"});
  representante->ParamByName("ID_ESPECIE_COBRANCA").SetValue(CampoPedido("ID_ESPECIE_COBRANCA").Value());
  representante->ParamByName("CODIGO_REPRESENTANTE").SetValue(CampoPedido("CODIGO_REPRESENTANTE").Value());
  representante->Open();
  const bool sem_itens = !Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty();
  if (qtd_item_expedido == 0 && (representante->IsEmpty() || sem_itens)) return true;
  const double minimo = representante->IsEmpty() ? 0 : representante->FieldByName("PEDIDO_MINIMO").AsFloat();
  const double total = sem_itens ? 0 : Q_Item_Pedido->FieldByName("VALOR_TOTAL_GERAL_PEDIDO").AsFloat();
  if (AcimaDoLimite(minimo, total) && qtd_item_expedido == 0 &&
      (GravandoPedido || FechandoPedido)) {
    const std::string texto = "O Valor do pedido está abaixo do valor mínimo ( " + FormataValor("##,###,##0.00", minimo) +
                              " ) para a Espécie Pagamento ( " + Inteiro(CampoPedido("ID_ESPECIE_COBRANCA").AsFloat()) +
                              " )!";
    if (!sair) {
      MessageDlg(texto, mtError, {mbOK});
      GravandoPedido = permiteFechar = FechandoPedido = false;
      rtl::Abort();
    }
    if (MessageDlg(texto + "\r" + "Deseja continuar digitando o pedido?", mtError, mbOKCancel) == mrOk) {
      GravandoPedido = sair = permiteFechar = FechandoPedido = false;
      rtl::Abort();
    }
    // Leaving without reaching the minimum: the order's items go.
    Q_ExcluirPedido->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    Q_ExcluirPedido->ExecSQL();
    permiteFechar = true;
    FechandoPedido = false;
  } else {
    if (EmEdicao(*Lista().MainTable) && !sair) {
      Grava();
      Altera();
    }
    permiteFechar = true;
  }
  exibeMensagem = false;
  return true;
}

bool TF_DigitacaoPedidoDetalhe::ValidaPedidoCliente() {
  if (vExigeInfPedidoCompraXML != 1 || !Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty()) return true;
  const std::string pedido_cliente = TiraEspacos(CampoPedido("PEDIDO_CLIENTE").AsString());
  if (!pedido_cliente.empty() && pedido_cliente != "S/N") {
    sair = true;
    permiteFechar = true;
    return true;
  }
  GravandoPedido = sair = permiteFechar = false;
  Recusa("Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!", mtError);
}

void TF_DigitacaoPedidoDetalhe::ValidaFecharAutomatico() {
  auto q = Consulta({"select fechado, sequencial_romaneio from torva_ven.pedido where sequencial_pedido = :sequencial_pedido"});
  q->ParamByName("sequencial_pedido").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q->Open();
  if (q->IsEmpty() || B_FecharPedido->Caption != "&Fechar" || q->FieldByName("sequencial_romaneio").AsFloat() <= 0)
    return;
  if (!EmEdicao(*Lista().MainTable)) Altera();
  B_FecharPedido->Click();
}

// ---- card payment link ----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::GeraSuperLinkCartao() {
  if (EmEdicao(*Lista().MainTable)) {
    Grava();
    Altera();
  }
  const double pedido = CampoPedido("SEQUENCIAL_PEDIDO").AsFloat();
  Q_EspecieCobranca->Close();
  Q_EspecieCobranca->ParamByName("ID_ESPECIE_COBRANCA").SetValue(CampoPedido("ID_ESPECIE_COBRANCA").Value());
  Q_EspecieCobranca->Open();
  if (Q_EspecieCobranca->IsEmpty() || Q_EspecieCobranca->FieldByName("TIPO").AsString() != "CT" ||
      Q_EspecieCobranca->FieldByName("TIPO_INTEGRACAO_API").AsInteger() != 1)
    return;
  // One link per order: a close that failed after creating it, retried, does not make another.
  if (links_criados_.count(pedido) > 0 ||
      !framework::BuscaCampo("TORVA_VEN.PEDIDO", "ID_LINK", "SEQUENCIAL_PEDIDO", "", rtl::Variant(pedido)).IsNull())
    return;
  try {
    rtl::Unowned<services::TCieloCheckout> cliente = FabricaCieloCheckout();
    std::string json;
    const std::string resultado = cliente->CriarLinkPagamento(Inteiro(pedido), json);
    if (resultado != "OK") throw rtl::Exception(resultado);
    links_criados_.insert(pedido);
  } catch (const FrontEndError&) {
    throw;
  } catch (const std::exception& e) {
    throw rtl::Exception(std::string("Erro ao comunicar com a Cielo \r") + e.what());
  }
}

// ---- close and reopen -----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::FecharPedido() {
  PostaDistribuicaoRede();
  TF_DigitacaoPedido& lista = Lista();
  if (EmEdicao(*lista.MainTable)) {
    if (!CheckBox1->Checked() && !CampoPedido("DATA_ENTREGA").IsNull()) CampoPedido("DATA_ENTREGA").Clear();
    Grava();
    Altera();
    if (tabRemessaContaOrdem->TabVisible && CampoPedido("CODIGO_CLIENTE_REMESSA").AsFloat() <= 0)
      Recusa("Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.",
             mtWarning);
    if (!Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty()) {
      Q_Item_Pedido->Close();
      Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
      Q_Item_Pedido->Open();
      if (Q_Item_Pedido->IsEmpty()) Recusa("Atenção! É Necessário informar os itens do pedido.", mtWarning);
    }
    const bool mix = lista.vExibirQtdeNegociadaMixProduto;
    if (mix) {
      if (edtQuantidadePrevista->OnExit) edtQuantidadePrevista->OnExit(edtQuantidadePrevista);
      if (CampoPedido("QUANTIDADE_PREVISTA").AsFloat() > Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat())
        Recusa(
            "Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade Prevista para "
            "realizar o Fechamento do Pedido!",
            mtError);
    }
    // The payment link is created only when the close goes ahead: the database's validation
    // runs first, so a refused close leaves no link behind.
    ExecutaBloco(std::string(kValidaPedido) + "END;");
    GeraSuperLinkCartao();
    {
      // The close block and the save of the row after it: one unit. The record form's save
      // commits the block's work with the row, or rolls both back.
      data::Transaction fechamento(*lista.MainTable->Database());
      auto q = Consulta({kFechaPedido});
      q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
      q->ExecSQL();
      if (mix)
        CampoPedido("QUANTIDADE_PREVISTA")
            .SetAsFloat(Arredonda(0, Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat()));
      Grava();
      fechamento.Commit();
    }
    Altera();
    CampoPedido("FECHADO").SetAsInteger(1);
    btnCalcular->SetEnabled(false);
    B_FecharPedido->Caption = "&Reabrir";
  }
  AtualizaPrecoMinimoItens();
  exibeMensagem = false;
}

void TF_DigitacaoPedidoDetalhe::B_FecharPedidoClick(TObject*) {
  struct Fim {
    bool& fechando;
    ~Fim() { fechando = false; }
  } fim{FechandoPedido};
  if (B_FecharPedido->Caption != "&Fechar") {
    ReabrirPedido();
  } else {
    if (CampoPedido("DISTRIBUICAO_REDE").AsInteger() == 1) PostaDistribuicaoRede();
    FechandoPedido = true;
    ValidaValorMinimoEspecie();
    FecharPedido();
    if (CampoPedido("FECHADO").AsInteger() == 1) {
      if (CampoPedido("DISTRIBUICAO_REDE").AsInteger() == 1) {
        Q_BuscaSituacao->Close();
        Q_BuscaSituacao->ParamByName("SEQUENCIAL_PEDIDO").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
        Q_BuscaSituacao->Open();
        const std::string situacao =
            Q_BuscaSituacao->IsEmpty() ? std::string() : Q_BuscaSituacao->FieldByName("SITUACAO_PED").AsString();
        if (situacao == "Cancelado")
          MessageDlg("Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.", mtInformation,
                     {mbOK});
        else if (situacao == "Pendente")
          MessageDlg(
              "Atenção! Para gerar a Distribuição o pedido precisa primeiro ser Aprovado, sendo que no momento da "
              "aprovação a distribuição será gerada automativamente!",
              mtWarning, {mbOK});
      }
      if (!fechando_form_) Close();
    }
  }
  AtualizaBotaoFechar();
  Q_Item_PedidoAfterScroll(*Q_Item_Pedido);
  btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption == "&Fechar" &&
                                   CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull());
  atualizaSituacao();
  dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
}

void TF_DigitacaoPedidoDetalhe::ReabrirPedido() {
  TF_DigitacaoPedido& lista = Lista();
  if (EmEdicao(*lista.MainTable)) {
    if (Numero(framework::BuscaCampo("TORVA_RH.FUNCIONARIO", "NVL(PERMITE_REABRIR_PEDIDO, 0)", "USERNAME", "",
                                     rtl::Variant(framework::UsuarioAtual()))) != 1)
      Recusa("Atenção! Usuário sem permissão para Reabrir pedido. Verifique!", mtWarning);
    const rtl::Variant tipo = framework::BuscaCampo("TORVA_FIN.ESPECIE_COBRANCA", "TIPO", "ID_ESPECIE_COBRANCA", "",
                                                    CampoPedido("ID_ESPECIE_COBRANCA").Value());
    if (Texto(tipo) == "CT" && !CampoPedido("CARTAO_SITUACAO").IsNull())
      Recusa(
          "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de "
          "Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!",
          mtError);
    const std::string numero = CampoPedido("NUMERO_PEDIDO").AsString();
    {
      auto q = Consulta({"select 1 from torva_pcp.ordem_transferencia where transf_sequencial_pedido = :p"});
      q->ParamByName("p").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
      q->Open();
      if (!q->IsEmpty())
        Recusa("Operação não permitida! O Pedido " + numero +
                   " é proveniente de uma transferência e não pode ser alterado nesta tela.",
               mtError);
    }
    {
      auto q = Consulta({"select 1 from torva_ven.pedido p join torva_ven.romaneio r"
                         " on r.sequencial_romaneio = p.sequencial_romaneio where p.sequencial_pedido = :p"
                         " and r.placa_veiculo is not null and r.numero_lacre is not null"});
      q->ParamByName("p").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
      q->Open();
      if (!q->IsEmpty())
        Recusa("Operação não permitida! O Pedido " + numero + " já teve seu romaneio encerrado ao receber o lacre.",
               mtError);
    }
    if (ExistePedidoDistribuido()) {
      ExecutaBloco(kReabrePedidoDistribuido);
      CampoPedido("FECHADO").SetAsInteger(0);
      // The row takes what the database now holds: a later save writes these columns back.
      CampoPedido("SITUACAO").SetAsString("A");
      CampoPedido("DATA_CANCELAMENTO").Clear();
      CampoPedido("SEQUENCIAL_MOTIVO_CANCELAMENTO").Clear();
    } else {
      ExecutaBloco(kReabrePedido);
      CampoPedido("FECHADO").SetAsInteger(0);
      if (CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull()) framework::HabilitaControles(*this, true);
      else framework::HabilitaControles(*pnlDataEntrega, true);
      if (!EmEdicao(*lista.MainTable)) Altera();
    }
  }
  btnCalcular->SetEnabled(false);
  B_FecharPedido->Caption = "&Fechar";
  exibeMensagem = true;
}

void TF_DigitacaoPedidoDetalhe::AtualizaBotaoFechar() {
  const bool fechado = CampoPedido("FECHADO").AsInteger() == 1;
  const bool mix = CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull() && Lista().vExibirQtdeNegociadaMixProduto;
  gbQtdeNegociadaMixProduto->SetVisible(mix);
  if (mix) {
    QuantidadePrevista_OK = CampoPedido("QUANTIDADE_PREVISTA").AsFloat() > 0;
    if (!fechado) {
      btnCalcular->SetEnabled(QuantidadeItensPedido() > 0);
      edtQuantidadePrevista->ReadOnly = false;
      edtQuantidadePrevista->Color = clWindow;
    } else {
      btnCalcular->SetEnabled(false);
      edtQuantidadePrevista->ReadOnly = true;
      edtQuantidadePrevista->Color = clBtnFace;
    }
  } else {
    QuantidadePrevista_OK = true;
  }
  B_FecharPedido->Caption = fechado ? "&Reabrir" : "&Fechar";
}

void TF_DigitacaoPedidoDetalhe::btnSituacaoPagamentoClick(TObject*) {
  services::TF_HistoricoTransacaoPagamento* historico = FabricaHistoricoTransacaoPagamento(this);
  struct Solta {
    services::TF_HistoricoTransacaoPagamento* form;
    ~Solta() { form->Release(); }
  } solta{historico};
  historico->SetSequencialPedido(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  historico->ShowModal();
}

bool TF_DigitacaoPedidoDetalhe::PermiteAlterarPedidoCliente() {
  if (CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull()) return false;
  auto q = Consulta({"SELECT 1 FROM TORVA_MAT.NOTA_SAIDA N, TORVA_NFE.NOTA_FISCAL F"
                     " WHERE N.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND F.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_SAIDA"
                     "   AND F.TIPO_DOCUMENTO = 1 AND F.SITUACAO = 'A'"});
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q->Open();
  return q->IsEmpty();
}

}  // namespace orv::orders
