// The screens both libraries carry: the framework's dialogs (subsystem 1) and order entry with
// what it opens (subsystems 2 to 4), each made as its opener makes it. A screen a listed one
// creates with itself (the order list's F_SEFAZ, a list's record form) needs no entry.

#include "binding/U_Erro.h"
#include "framework/C_Consult_Form5.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "framework/U_Preview.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoCancelamento.h"
#include "orders/U_DigitacaoPedidoConsultaSaldo.h"
#include "orders/U_DigitacaoPedidoCorteProduto.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "orders/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "orders/U_DigitacaoPedidoDetalheReservaPallet.h"
#include "orders/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "orders/U_DigitacaoPedidoListaCortesProdutos.h"
#include "orders/U_DigitacaoPedidoMover.h"
#include "orders/U_DigitacaoPedidoParametroRelatorio.h"
#include "release/U_AdicionaPedidoRomaneio.h"
#include "release/U_AdicionaPedidoRomaneioCarregamento.h"
#include "release/U_DigitacaoPedidoSelecionaRomaneio.h"
#include "release/U_LiberacaoPreco.h"
#include "release/U_LiberacaoPrecoProduto.h"
#include "release/U_LiberacaoPrecoProdutoPadrao.h"
#include "release/U_Solicita_Alteracao_Limite_Credito.h"
#include "services/BrivantaCheckout_API_Conn.h"
#include "services/U_ExpedicaoLogin.h"
#include "services/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "services/U_HistoricoTransacaoPagamento.h"
#include "tests/corpus/corpus.h"

namespace orv::corpus {

namespace {

using orders::F_DigitacaoPedido;
using orders::F_DigitacaoPedidoDetalhe;

// The order list as its export makes it; the order screens read it through F_DigitacaoPedido.
orders::TF_DigitacaoPedido& Lista(TAbertura& a) {
  if (F_DigitacaoPedido == nullptr) a.App.CreateForm(F_DigitacaoPedido);
  return *F_DigitacaoPedido;
}

// The order-detail form as the list makes it for "&Altera".
orders::TF_DigitacaoPedidoDetalhe& Detalhe(TAbertura& a) {
  if (F_DigitacaoPedidoDetalhe == nullptr)
    F_DigitacaoPedidoDetalhe =
        ui::Create<orders::TF_DigitacaoPedidoDetalhe>(&Lista(a), "F_DigitacaoPedidoDetalhe");
  return *F_DigitacaoPedidoDetalhe;
}

// The order-item form as the detail form makes it for an item button; its export dialog comes
// with it.
orders::TF_DigitacaoPedidoDetalheProduto& Produto(TAbertura& a) {
  if (orders::F_DigitacaoPedidoDetalheProduto == nullptr)
    orders::F_DigitacaoPedidoDetalheProduto =
        ui::Create<orders::TF_DigitacaoPedidoDetalheProduto>(&Detalhe(a), "F_DigitacaoPedidoDetalheProduto");
  return *orders::F_DigitacaoPedidoDetalheProduto;
}

// The load-list form as the order list makes it for "&Gerar Romaneio" (the company's kind).
release::TF_AdicionaPedidoRomaneio& Romaneio(TAbertura& a) {
  if (release::F_AdicionaPedidoRomaneio == nullptr)
    release::F_AdicionaPedidoRomaneio = Lista(a).FabricaAdicionaPedidoRomaneio(&a.App);
  return *release::F_AdicionaPedidoRomaneio;
}

// The bulk release sheet as the price-release list (opened from the order list) makes it.
release::TF_LiberacaoPrecoProduto& Planilha(TAbertura& a) {
  if (release::F_LiberacaoPrecoProduto == nullptr)
    release::F_LiberacaoPrecoProduto =
        ui::Create<release::TF_LiberacaoPrecoProduto>(ui::Create<release::TF_LiberacaoPreco>(&Lista(a)));
  return *release::F_LiberacaoPrecoProduto;
}

}  // namespace

std::vector<TTela> TelasFramework() {
  return {
      {"TF_Preview", [](TAbertura& a) { ui::Create<framework::TF_Preview>(&a.App); }},
      {"TF_Login_Confirmacao", [](TAbertura& a) { ui::Create<framework::TF_Login_Confirmacao>(&a.App); }},
      {"TF_MotivoSintegra", [](TAbertura& a) { ui::Create<framework::TF_MotivoSintegra>(&a.App); }},
      {"TF_Consult_Form5", [](TAbertura& a) { ui::Create<framework::TF_Consult_Form5>(&a.App); }},
      {"TF_ProcessarContabilizacaoInconsistencia",
       [](TAbertura& a) { a.App.CreateForm(binding::F_ProcessarContabilizacaoInconsistencia); }},
  };
}

std::vector<TTela> TelasPedidos() {
  return {
      {"TF_DigitacaoPedido", [](TAbertura& a) { Lista(a); }},
      {"TF_FiltroGlobal2 (filtro da lista)", [](TAbertura& a) { a.Mantem(Lista(a).CriaFiltro(Lista(a))); }},
      {"TF_DigitacaoPedidoDetalhe", [](TAbertura& a) { Detalhe(a); }},
      {"TF_DigitacaoPedidoDetalheProduto", [](TAbertura& a) { Produto(a); }},
      {"TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao",
       [](TAbertura& a) {
         orders::F_DigitacaoPedidoDetalheProdutoCriterioExpedicao =
             ui::Create<orders::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(&Produto(a));
       }},
      {"TF_DigitacaoPedidoDetalheReservaCaixa",
       [](TAbertura& a) {
         orders::F_DigitacaoPedidoDetalheReservaCaixa = ui::Create<orders::TF_DigitacaoPedidoDetalheReservaCaixa>(&Produto(a));
       }},
      {"TF_DigitacaoPedidoDetalheReservaPallet",
       [](TAbertura& a) {
         orders::F_DigitacaoPedidoDetalheReservaPallet =
             ui::Create<orders::TF_DigitacaoPedidoDetalheReservaPallet>(&Produto(a));
       }},
      {"TF_DigitacaoPedidoCorteProduto",
       [](TAbertura& a) {
         orders::F_DigitacaoPedidoCorteProduto = ui::Create<orders::TF_DigitacaoPedidoCorteProduto>(&Detalhe(a));
       }},
      {"TF_DigitacaoPedidoListaCortesProdutos",
       [](TAbertura& a) {
         orders::F_DigitacaoPedidoListaCortesProdutos =
             ui::Create<orders::TF_DigitacaoPedidoListaCortesProdutos>(&Detalhe(a));
       }},
      {"TF_DigitacaoPedidoDetalhesRedeLojas",
       [](TAbertura& a) {
         orders::F_DigitacaoPedidoDetalhesRedeLojas =
             ui::Create<orders::TF_DigitacaoPedidoDetalhesRedeLojas>(&Detalhe(a));
       }},
      {"TF_DigitacaoPedidoConsultaSaldo",
       [](TAbertura& a) {
         ui::Create<orders::TF_DigitacaoPedidoConsultaSaldo>(&Lista(a), "F_DigitacaoPedidoConsultaSaldo");
       }},
      {"TF_DigitacaoPedidoParametroRelatorio",
       [](TAbertura& a) {
         Lista(a);
         orders::F_DigitacaoPedidoParametroRelatorio =
             ui::Create<orders::TF_DigitacaoPedidoParametroRelatorio>(&a.App);
       }},
      {"TF_DigitacaoPedidoCancelamento",
       [](TAbertura& a) {
         Lista(a);
         orders::F_DigitacaoPedidoCancelamento =
             a.Guarda(rtl::CreateUnowned<orders::TF_DigitacaoPedidoCancelamento>());
       }},
      {"TF_DigitacaoPedidoMover",
       [](TAbertura& a) {
         orders::F_DigitacaoPedidoMover = ui::Create<orders::TF_DigitacaoPedidoMover>(&Lista(a));
       }},
      {"TF_AdicionaPedidoRomaneio", [](TAbertura& a) { Romaneio(a); }},
      {"TF_AdicionaPedidoRomaneioCarregamento",
       [](TAbertura& a) {
         release::F_AdicionaPedidoRomaneioCarregamento =
             Lista(a).FabricaAdicionaPedidoRomaneioCarregamento(&a.App);
       }},
      {"TF_DigitacaoPedidoSelecionaRomaneio",
       [](TAbertura& a) {
         release::F_DigitacaoPedidoSelecionaRomaneio = ui::Create<release::TF_DigitacaoPedidoSelecionaRomaneio>(&Romaneio(a));
       }},
      {"TCieloCheckout", [](TAbertura& a) { a.Guarda(Lista(a).FabricaCieloCheckout()); }},
      {"TF_LiberacaoPreco", [](TAbertura& a) { ui::Create<release::TF_LiberacaoPreco>(&Lista(a)); }},
      {"TF_LiberacaoPrecoProduto", [](TAbertura& a) { Planilha(a); }},
      {"TF_LiberacaoPrecoProdutoPadrao",
       [](TAbertura& a) {
         release::F_LiberacaoPrecoProdutoPadrao =
             ui::Create<release::TF_LiberacaoPrecoProdutoPadrao>(&Planilha(a));
       }},
      {"TF_Solicita_Alteracao_Limite_Credito",
       [](TAbertura& a) { Lista(a).FabricaSolicitaLimiteCredito(&a.App); }},
      {"TF_HistoricoTransacaoPagamento",
       [](TAbertura& a) { services::TFabricaHistoricoTransacaoPagamento()(&Detalhe(a)); }},
      // Each card operation's integration module.
      {"TBrivantaCheckoutConn", [](TAbertura& a) { a.Guarda(rtl::CreateUnowned<services::TBrivantaCheckoutConn>()); }},
      // The dispatch check as a load-list form makes it, and its release login.
      {"TF_ExpedicaoNovoConsultaClienteSefaz",
       [](TAbertura& a) { Romaneio(a).FabricaExpedicao(&Romaneio(a)); }},
      {"TF_ExpedicaoLogin",
       [](TAbertura& a) {
         ui::Create<services::TF_ExpedicaoLogin>(services::TFabricaExpedicaoConsultaClienteSefaz()(&a.App));
       }},
  };
}

std::vector<TInstrucao> InstrucoesPedidos() {
  std::vector<TInstrucao> r;
  for (const char* filtro : {"R", "E"})
    for (bool um : {false, true})
      r.push_back({std::string("release SqlRomaneios(\"") + filtro + "\", " + (um ? "true" : "false") + ")",
                   [filtro, um] { return release::TF_DigitacaoPedidoSelecionaRomaneio::SqlRomaneios(filtro, um); }});
  return r;
}

}  // namespace orv::corpus
