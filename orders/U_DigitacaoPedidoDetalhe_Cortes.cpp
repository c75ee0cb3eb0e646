// Product cuts from the order-detail form: the cut of the current item (refused for an item
// whose goods are already being picked) and the list of the client's cuts; both dialogs run
// modally, and the items and the credit panel are read again however they end.

#include "orders/U_DigitacaoPedidoCorteProduto.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "orders/U_DigitacaoPedidoListaCortesProdutos.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

namespace {

// Frees the dialog (its modal run is over, so at once: the next one takes its name) and reads
// the items and the credit again, also when the dialog raised (its failure is then the one
// that goes on).
template <class Dialogo>
struct Encerra {
  TF_DigitacaoPedidoDetalhe& form;
  Dialogo*& dialogo;
  ~Encerra() noexcept(false) {
    if (dialogo != nullptr) dialogo->Free();
    dialogo = nullptr;
    auto atualiza = [this] {
      form.ReabreItens();
      form.AtualizaCreditoCliente();
    };
    if (std::uncaught_exceptions() == 0) {
      atualiza();
      return;
    }
    try {
      atualiza();
    } catch (...) {
    }
  }
};

}  // namespace

bool TF_DigitacaoPedidoDetalhe::VerificaItemEmExpedicao(double item) {
  auto q = Consulta(
      {"SELECT ip.expedido, ", "       p.codigo_produto || ' - ' || p.descricao descricao, ",
       "       COUNT(ipl.id_item_pedido_lote) tem_item_lote ", "  FROM torva_ven.item_pedido ip",
       "  JOIN torva_ven.produto p ON p.sequencial_produto = ip.sequencial_produto",
       "  LEFT JOIN torva_ven.item_pedido_lote ipl ON ipl.sequencial_item_pedido = ip.sequencial_item_pedido",
       " WHERE ip.sequencial_item_pedido = :sequencial_item_pedido",
       " GROUP BY ip.expedido, p.codigo_produto, p.descricao"});
  q->ParamByName("sequencial_item_pedido").SetAsFloat(item);
  q->Open();
  if (q->IsEmpty() || q->FieldByName("tem_item_lote").AsInteger() <= 0) return true;
  MessageDlg("ATENÇÃO: O produto " + q->FieldByName("descricao").AsString() +
                 " encontra-se em expedição! Não será possível realizar o corte de produtos.",
             mtInformation, {mbOK});
  return false;
}

void TF_DigitacaoPedidoDetalhe::btnCortarProdutoPedidoClick(TObject*) {
  if (!btnCortarProdutoPedido->Enabled() || !Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty()) return;
  if (!VerificaItemEmExpedicao(Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsFloat())) rtl::Abort();
  F_DigitacaoPedidoCorteProduto = Create<TF_DigitacaoPedidoCorteProduto>(this);
  Encerra<TF_DigitacaoPedidoCorteProduto> encerra{*this, F_DigitacaoPedidoCorteProduto};
  F_DigitacaoPedidoCorteProduto->ShowModal();
}

void TF_DigitacaoPedidoDetalhe::btnListaCortesProdutosClick(TObject*) {
  if (!btnListaCortesProdutos->Enabled()) return;
  F_DigitacaoPedidoListaCortesProdutos = Create<TF_DigitacaoPedidoListaCortesProdutos>(this);
  Encerra<TF_DigitacaoPedidoListaCortesProdutos> encerra{*this, F_DigitacaoPedidoListaCortesProdutos};
  F_DigitacaoPedidoListaCortesProdutos->ShowModal();
}

}  // namespace orv::orders
