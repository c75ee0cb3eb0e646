// The items' call points of the order-detail form: the item grid's buttons and what the
// header parts ask of the items go to the form's Itens; the item count, the store-network
// test and the header's first-item rule live here.

#include "orders/U_DigitacaoPedidoDetalhe_Itens.h"

#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

void TItensPedidoPendentes::Adiciona(TF_DigitacaoPedidoDetalhe&) {
  MessageDlg(kDigitacaoItensIndisponivel, mtInformation, {mbOK});
}
void TItensPedidoPendentes::Altera(TF_DigitacaoPedidoDetalhe&) {
  MessageDlg(kDigitacaoItensIndisponivel, mtInformation, {mbOK});
}
void TItensPedidoPendentes::Exclui(TF_DigitacaoPedidoDetalhe&) {
  MessageDlg(kDigitacaoItensIndisponivel, mtInformation, {mbOK});
}

void TF_DigitacaoPedidoDetalhe::B_AdicionaClick(TObject*) { Itens->Adiciona(*this); }
void TF_DigitacaoPedidoDetalhe::B_AlteraClick(TObject*) { Itens->Altera(*this); }
void TF_DigitacaoPedidoDetalhe::B_ExcluiClick(TObject*) { Itens->Exclui(*this); }
void TF_DigitacaoPedidoDetalhe::ValidaIndiceDolar() { Itens->ValidaIndiceDolar(*this); }
void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoItens() { Itens->AtualizaPrecoMinimoItens(*this); }
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterScroll(data::TDataSet&) { Itens->AposMoverItem(*this); }
void TF_DigitacaoPedidoDetalhe::MontaColunasDistribuicaoRede() { Itens->MontaColunasDistribuicaoRede(*this); }
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeOpen(data::TDataSet&) {}

int TF_DigitacaoPedidoDetalhe::QuantidadeItensPedido() {
  auto q = Consulta({"SELECT COUNT(*) QTDE FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q->Open();
  return q->FieldByName("QTDE").AsInteger();
}

bool TF_DigitacaoPedidoDetalhe::ExistePedidoDistribuido() {
  if (!CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull() || CampoPedido("DISTRIBUICAO_REDE").AsInteger() != 1)
    return false;
  auto q = Consulta({"SELECT 1 FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO"});
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q->Open();
  return !q->IsEmpty();
}

void TF_DigitacaoPedidoDetalhe::RegraPrimeiroItem() {
  if (adia_primeiro_item_) return;
  if (Inserindo() && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK &&
      CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK)
    B_Adiciona->Click();
}

}  // namespace orv::orders
