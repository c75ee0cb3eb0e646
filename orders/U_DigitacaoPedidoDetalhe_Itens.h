#pragma once
// The items of the order as the order-detail form's header parts reach them: what the item
// grid (its buttons, its scroll and the price pipeline) and the order-item form do for the
// header. The form holds one in its member Itens and calls it at the points the header
// parts name; the item parts put the real one there, tests a recording one.
//
// Until the item grid and the item form are built, the form holds TItensPedidoPendentes: the
// item buttons tell the user that item entry is not available yet, and the rest does nothing.

#include <string>

namespace orv::orders {

class TF_DigitacaoPedidoDetalhe;

class TItensPedido {
 public:
  virtual ~TItensPedido() = default;
  // "&Adiciona", "&Altera", "&Exclui" of the item grid (and the header's first-item rule,
  // which presses "&Adiciona" on a new order whose header is complete).
  virtual void Adiciona(TF_DigitacaoPedidoDetalhe& form) = 0;
  virtual void Altera(TF_DigitacaoPedidoDetalhe& form) = 0;
  virtual void Exclui(TF_DigitacaoPedidoDetalhe& form) = 0;
  // The currency index of the item query (IndiceTabelaPreco), when the form shows.
  virtual void ValidaIndiceDolar(TF_DigitacaoPedidoDetalhe& form) = 0;
  // The minimum prices of the items, after the show, a close and a reopen.
  virtual void AtualizaPrecoMinimoItens(TF_DigitacaoPedidoDetalhe& form) = 0;
  // The item buttons after the current item moved, or after the order's state changed.
  virtual void AposMoverItem(TF_DigitacaoPedidoDetalhe& form) = 0;
  // The store-network grid, when its tab becomes the active one.
  virtual void MontaColunasDistribuicaoRede(TF_DigitacaoPedidoDetalhe& form) = 0;
};

// The text the item buttons show while item entry is not there.
inline constexpr const char* kDigitacaoItensIndisponivel = "A digitação dos itens do pedido ainda não está disponível.";

class TItensPedidoPendentes : public TItensPedido {
 public:
  void Adiciona(TF_DigitacaoPedidoDetalhe& form) override;
  void Altera(TF_DigitacaoPedidoDetalhe& form) override;
  void Exclui(TF_DigitacaoPedidoDetalhe& form) override;
  void ValidaIndiceDolar(TF_DigitacaoPedidoDetalhe&) override {}
  void AtualizaPrecoMinimoItens(TF_DigitacaoPedidoDetalhe&) override {}
  void AposMoverItem(TF_DigitacaoPedidoDetalhe&) override {}
  void MontaColunasDistribuicaoRede(TF_DigitacaoPedidoDetalhe&) override {}
};

}  // namespace orv::orders
