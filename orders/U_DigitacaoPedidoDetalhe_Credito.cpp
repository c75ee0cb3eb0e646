// The client's credit situation beside the header (computed now, or taken from the history
// replicated from the head office), its panel, the credit-request and refresh buttons, and
// the three limit tests the saves call: credit limit, per-order limit and per-day limit.

#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/data/transaction.h"
#include "platform/ui/application.h"
#include "release/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

namespace {

constexpr int kTentativasHistorico = 3;
constexpr int kPausaHistoricoMs = 1000;

}  // namespace

void TF_DigitacaoPedidoDetalhe::AjustaPainelSituacaoCliente() {
  pnlVencimentos->Height = B_SolicitaCredito->Visible() ? 35 : 35 - B_SolicitaCredito->Height;
  pnlSituacao->Height = 116;
  gbSituacaoCliente->Height = 168 + (pnlSituacaoPagamento->Visible() ? pnlSituacaoPagamento->Height : 0) +
                              (pnlVencimentos->Visible() ? pnlVencimentos->Height : 0);
  gbConsultaSefaz->Top = gbSituacaoCliente->Top + gbSituacaoCliente->Height;
}

void TF_DigitacaoPedidoDetalhe::ConfiguraLimiteRede() {
  const bool rede = Q_Cliente->Active() && !Q_Cliente->IsEmpty() && !Q_Cliente->FieldByName("CGC_MATRIZ").IsNull() &&
                    Q_Cliente->FieldByName("IGNORAR_LIMITE_CREDITO_MATRIZ").AsInteger() != 1;
  for (TControl* c : std::initializer_list<TControl*>{dbLimitePedidoR, dbLimiteCreditoR, dbTolLimiteCreditoR, dbDebitoR,
                                                      dbSaldoR, dbPedPendenteR})
    c->SetVisible(rede);
  for (TControl* c :
       std::initializer_list<TControl*>{dbLimiteCreditoC, dbTolLimiteCreditoC, dbSaldoC, dbLimitePedidoC, dbPedPendenteC})
    c->SetVisible(!rede);
  // Each figure's caption shows with it.
  for (TControl* c : std::initializer_list<TControl*>{dbLimiteCreditoR, dbTolLimiteCreditoR, dbDebitoR, dbSaldoR,
                                                      dbPedPendenteR, dbLimiteCreditoC, dbTolLimiteCreditoC, dbSaldoC,
                                                      dbPedPendenteC})
    if (auto* rotulo = dynamic_cast<TControl*>(FindComponent("Label_" + c->Name()))) rotulo->SetVisible(c->Visible());
  if (rede) {
    ckbDistribuicaoRede->SetEnabled(CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull());
  } else {
    if (CampoPedido("DISTRIBUICAO_REDE").AsInteger() != 0 && EmEdicao(*Lista().MainTable))
      CampoPedido("DISTRIBUICAO_REDE").SetAsInteger(0);
    ckbDistribuicaoRede->SetEnabled(false);
  }
}

void TF_DigitacaoPedidoDetalhe::AtualizaCreditoCliente() {
  AjustaPainelSituacaoCliente();
  Q_Credito_Cliente->Close();
  AbreCliente(false);
  if (Q_Cliente->IsEmpty()) return;
  // The credit row opens also when choosing its template or refreshing the history failed,
  // before the failure goes on.
  try {
    if (Numero(vUtilizaLimiteCreditoRpl) != 1) {
      Q_Credito_Cliente->SQL().SetText(Q_CreditoCliente->SQL().Text());
    } else {
      Q_Credito_Cliente->SQL().SetText(Q_CreditoClienteRPL->SQL().Text());
      if (!vExecutouAtualizacaoLimiteCredCliente && !TiraEspacos(CampoPedido("CODIGO_ENTIDADE_CLIENTE").AsString()).empty())
        AtualizaHistoricoCredito();
    }
  } catch (...) {
    try {
      AbreCreditoCliente();
    } catch (const FrontEndError&) {
      throw;
    } catch (...) {
    }
    throw;
  }
  AbreCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::AtualizaHistoricoCredito() {
  data::TStoredProc& proc = *prcAtualizaHistCreditoCliente;
  if (!proc.Prepared()) proc.Prepare();
  proc.ParamByName("P_CODIGO_CLIENTE").SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE").Value());
  proc.ParamByName("P_EMPRESA_LOCAL").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
  data::TDatabase& banco = *Lista().MainTable->Database();
  for (int tentativa = 0; tentativa < kTentativasHistorico; ++tentativa) {
    // Each attempt commits only a transaction it started itself: inside a save the refresh
    // stays in the save's transaction, which decides for it.
    data::Transaction transacao(banco);
    bool atualizou = false;
    try {
      proc.ParamByName("P_ATUALIZOU").SetAsInteger(0);
      proc.ExecProc();
      atualizou = proc.ParamByName("P_ATUALIZOU").AsInteger() == 1;
      transacao.Commit();
    } catch (const FrontEndError&) {
      throw;
    } catch (const std::exception&) {
      transacao.Rollback();
      Espera->Sleep(kPausaHistoricoMs);
    }
    if (atualizou) break;
  }
  vExecutouAtualizacaoLimiteCredCliente = true;
}

void TF_DigitacaoPedidoDetalhe::AbreCreditoCliente() {
  data::TQuery& q = *Q_Credito_Cliente;
  q.Close();
  q.ParamByName("CODIGO_CLIENTE").SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE").Value());
  if (data::TParam* p = q.Params().FindParam("sequencial_pedido"))
    p->SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q.ParamByName("data_entrega").SetValue(CampoPedido("DATA_ENTREGA").Value());
  q.ParamByName("sequencial_condicao_pagamento").SetValue(CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
  q.ParamByName("codigo_empresa").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
  q.ParamByName("sequencial_categoria_pedido").SetValue(CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  q.Open();
}

void TF_DigitacaoPedidoDetalhe::Q_Credito_ClienteAfterOpen(data::TDataSet& DataSet) {
  for (const char* campo : {"valor_limite_pedido_rede", "valor_limite_pedido", "valor_debito_total",
                            "valor_credito_total", "valor_disponivel", "valor_disponivel_exibicao",
                            "valor_debito_financeiro", "valor_tolerancia_ctg", "valor_debito_pedidos_pendentes",
                            "VALOR_DEBITO_PED_EXIBICAO"})
    DataSet.FieldByName(campo).SetDisplayFormat("#,###,###,##0.00");
  const bool linha = !DataSet.IsEmpty();
  dbObsAtualizacaoLimiteCredito->Font.Color =
      linha && DataSet.FieldByName("situacao_atualizacao").AsInteger() == 0 ? clRed : clBlack;
  const TColor saldo = linha && DataSet.FieldByName("valor_disponivel").AsFloat() <= 0 ? clRed : clNavy;
  dbSaldoC->Font.Color = saldo;
  dbSaldoR->Font.Color = saldo;
  if (linha && DataSet.FieldByName("forma_analise_credito").AsInteger() == 2) {
    pnlLogoAnaliseCredito->Show();
    dbObsAtualizacaoLimiteCredito->Hide();
    btnAtualizaLimiteCredito->Hide();
    B_SolicitaCredito->Hide();
    Q_LogoAnaliseCredito->Close();
    Q_LogoAnaliseCredito->ParamByName("CODIGO_CLIENTE").SetValue(DataSet.FieldByName("codigo_cliente").Value());
    Q_LogoAnaliseCredito->Open();
    return;
  }
  pnlLogoAnaliseCredito->Hide();
  Q_LogoAnaliseCredito->Close();
  if (Numero(vUtilizaLimiteCreditoRpl) == 1) {
    dbObsAtualizacaoLimiteCredito->Show();
    btnAtualizaLimiteCredito->Show();
  }
  Q_ValidaBotaoSolicitaCredito->Close();
  Q_ValidaBotaoSolicitaCredito->ParamByName("CODIGO_EMPRESA").SetValue(framework::EmpresaAtual());
  Q_ValidaBotaoSolicitaCredito->Open();
  const bool permissao = !Q_ValidaBotaoSolicitaCredito->IsEmpty();
  B_SolicitaCredito->SetVisible(permissao &&
                                Q_ValidaBotaoSolicitaCredito->FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO").AsInteger() == 1);
  B_SolicitaCredito->SetEnabled(permissao && Q_ValidaBotaoSolicitaCredito->FieldByName("SOLICITAR_CREDITO").AsInteger() == 1);
}

// ---- limit tests ----------------------------------------------------------------------------

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(double valorPendente, bool atualizaItem) {
  if (CampoPedido("TIPO_ESPECIE_COBRANCA").AsString() == "CT") return false;
  if (!Q_Credito_Cliente->Active() || Numero(vUtilizaLimiteCreditoRpl) == 0) AtualizaCreditoCliente();
  if (!Q_Credito_Cliente->Active() || Q_Credito_Cliente->IsEmpty()) return false;
  const double disponivel = Q_Credito_Cliente->FieldByName("valor_disponivel").AsFloat();
  if (atualizaItem && Q_Item_Pedido->Active()) {
    if (!EmEdicao(*Q_Item_Pedido)) Q_Item_Pedido->Edit();
    Q_Item_Pedido->FieldByName("LIMITE_CREDITO_CLIENTE").SetAsFloat(disponivel);
  }
  Q_Categoria->Close();
  Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  Q_Categoria->Open();
  return !Q_Categoria->IsEmpty() && Q_Categoria->FieldByName("BLOQUEIO_POR_LIMITE").AsInteger() == 1 &&
         Q_Credito_Cliente->FieldByName("bloqueio_limite_cliente").AsInteger() == 1 && valorPendente > disponivel;
}

double TF_DigitacaoPedidoDetalhe::LimitePorPedido() {
  // A limit that cannot be read refuses the order: letting it through unchecked would pass
  // any value.
  try {
    if (!Q_Credito_Cliente->Active()) AtualizaCreditoCliente();
    if (!Q_Credito_Cliente->Active() || Q_Credito_Cliente->IsEmpty()) return 0;
    const double cliente = Q_Credito_Cliente->FieldByName("valor_limite_pedido").AsFloat();
    if (cliente > 0) return cliente;
    if (cliente < 0) return 0;
    const double rede = Q_Credito_Cliente->FieldByName("valor_limite_pedido_rede").AsFloat();
    return rede > 0 ? rede : 0;
  } catch (const FrontEndError&) {
    throw;
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    Recusa(std::string("Não foi possível ler o limite de crédito do cliente. O pedido não pode ser gravado.\r") +
               e.what(),
           mtError);
  }
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double valorPendente) {
  if (CampoPedido("TIPO_ESPECIE_COBRANCA").AsString() == "CT") return false;
  const double limite = LimitePorPedido();
  if (limite <= 0) return false;
  return AcimaDoLimite(CampoPedido("VALOR_TOTAL").AsFloat() + valorPendente, limite);
}

bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(double valorPendente) {
  if (CampoPedido("TIPO_ESPECIE_COBRANCA").AsString() == "CT") return false;
  const double limite = LimitePorPedido();
  if (limite <= 0) return false;
  double outros = 0;
  try {
    Q_Pedidos_Dia->Close();
    Q_Pedidos_Dia->ParamByName("P_CODIGO_CLIENTE").SetValue(Q_Cliente->FieldByName("CODIGO_CLIENTE").Value());
    Q_Pedidos_Dia->ParamByName("P_SEQUENCIAL_PEDIDO").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
    Q_Pedidos_Dia->ParamByName("P_DATA_EMISSAO").SetAsDateTime(rtl::DateOf(CampoPedido("DATA_EMISSAO").AsDateTime()));
    Q_Pedidos_Dia->ParamByName("LIMITE_REDE")
        .SetAsFloat(Q_Credito_Cliente->FieldByName("valor_limite_pedido_rede").AsFloat());
    Q_Pedidos_Dia->Open();
    outros = Q_Pedidos_Dia->FieldByName("VALOR_TOTAL").AsFloat();
  } catch (const FrontEndError&) {
    throw;
  } catch (const std::exception& e) {
    Recusa(std::string("Não foi possível ler os pedidos do dia do cliente. O pedido não pode ser gravado.\r") + e.what(),
           mtError);
  }
  return AcimaDoLimite(outros + CampoPedido("VALOR_TOTAL").AsFloat() + valorPendente, limite);
}

// ---- buttons --------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::btnAtualizaLimiteCreditoClick(TObject*) {
  if (Application().MessageBox("Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?",
                               ".:: Atenção ::.", MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  if (TiraEspacos(CampoPedido("CODIGO_CLIENTE").AsString()).empty()) {
    Application().MessageBox("É necessário informar o cliente para poder atualizar a Situação !!", ".:: Advertência ::.",
                             MB_OK | MB_ICONWARNING);
    if (!Foca(DBEdit4)) Foca(Panel_AgenteCliente);
    return;
  }
  if (vExecutouAtualizacaoLimiteCredCliente &&
      Application().MessageBox(
          "O cliente deste pedido já atualizou os dados recentemente. Deseja realmente atualizar os dados novamente?",
          ".:: Atenção ::.", MB_YESNO | MB_ICONWARNING) == IDYES)
    vExecutouAtualizacaoLimiteCredCliente = false;
  AtualizaCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::B_SolicitaCreditoClick(TObject*) {
  if (CampoPedido("CODIGO_ENTIDADE_CLIENTE").IsNull()) {
    MessageDlg("É Necessário Selecionar um Cliente Para Solicitar Crédito", mtInformation, {mbOK});
    Foca(DBEdit4);
    rtl::Abort();
  }
  release::TF_Solicita_Alteracao_Limite_Credito* lista = FabricaSolicitaLimiteCredito(&Application());
  struct Solta {
    release::TF_Solicita_Alteracao_Limite_Credito* form;
    ~Solta() { form->Release(); }
  } solta{lista};
  if (release::F_Solicita_Alteracao_Limite_Credito_Detalhe != nullptr)
    release::F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(CampoPedido("CODIGO_CLIENTE").AsFloat(), "PD");
}

}  // namespace orv::orders
