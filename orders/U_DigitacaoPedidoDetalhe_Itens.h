#pragma once
// The items of the order as the order-detail form's parts meet them.
//
// TItensPedido is what the header parts ask of the item grid (its buttons, its scroll, the
// price pipeline after a show, a close or a reopen, the store-network grid). The form holds
// one in its member Itens: TItensPedidoGrade, the real one, unless a test put a recording one
// there.
//
// TFormularioItemPedido is the order-item form as the item grid drives and reads it while it
// is open on the current row of Q_Item_Pedido: the record form itself, and the state its
// save's checks (Q_Item_PedidoBeforePost, Q_Item_PedidoAfterPost) read back or hand the
// focus to. The form's FabricaItemPedido makes one per add, change or delete; while it is
// empty the item buttons tell the user that item entry is not available.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/C_DetailGrid5.h"
#include "platform/data/query.h"
#include "platform/rtl/component.h"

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

// The item grid of the form (U_DigitacaoPedidoDetalhe_Itens*.cpp).
class TItensPedidoGrade final : public TItensPedido {
 public:
  void Adiciona(TF_DigitacaoPedidoDetalhe& form) override;
  void Altera(TF_DigitacaoPedidoDetalhe& form) override;
  void Exclui(TF_DigitacaoPedidoDetalhe& form) override;
  void ValidaIndiceDolar(TF_DigitacaoPedidoDetalhe& form) override;
  void AtualizaPrecoMinimoItens(TF_DigitacaoPedidoDetalhe& form) override;
  void AposMoverItem(TF_DigitacaoPedidoDetalhe& form) override;
  void MontaColunasDistribuicaoRede(TF_DigitacaoPedidoDetalhe& form) override;
};

// The text the item buttons show while there is no item form to open.
inline constexpr const char* kDigitacaoItensIndisponivel =
    "A digitação dos itens do pedido ainda não está disponível.";

// The order-item form for one operation. Destroying it frees the form.
class TFormularioItemPedido {
 public:
  virtual ~TFormularioItemPedido() = default;
  // The record form on the detail form's Q_Item_Pedido: NovoRegistro adds (the form shows
  // modally and saves with Grava, which posts the row through Q_Item_PedidoBeforePost),
  // AlteraRegistro changes, ExcluiRegistro deletes without showing it. Visible() tells
  // whether it is open; its average label lbMedia and the controls DBEdit3 (unit price),
  // DBEdit6, DBEdit10, Codigo_Produto, edtItemPedidoCliente and edtCodigoProdutoCliente are
  // found by their names.
  virtual framework::TF_DetailGrid5& Formulario() = 0;
  // The commercial stock it shows for the item's product (Q_Estoque_venda); false when that
  // query has no row.
  virtual bool EstoqueVenda(double& disponivel_caixa, double& disponivel_peso) = 0;
  // Its fields of the same names: the average units and weight, the item's quantity when the
  // form opened on an existing item (else 0), the average weight of one unit, the unit of
  // measure of the tab "Geral" and whether the billing criterion shows (1).
  virtual int MediaQuantidade() = 0;
  virtual double MediaPeso() = 0;
  virtual double Quantidade() = 0;
  virtual double xPeso() = 0;
  virtual std::string vUnidadeMedida() = 0;
  virtual int vVisualizaCriterioFat() = 0;
  // Its checks of the item's own price table and of its shipping state: each refuses by itself
  // (message and silent abort). ValidaPermissaoUsuario answers whether the user may give the
  // commission (false after its own message).
  virtual void validaTabelaPrecoItem() = 0;
  virtual void VerificaExpedicao() = 0;
  virtual bool ValidaPermissaoUsuario(double comissao) = 0;
  // Gives the focus back to the control the last message was about.
  virtual void FocaEditAposMensagem() = 0;
};

// Makes the item form, owned by the detail form, for one operation.
using TFabricaItemPedido =
    std::function<std::unique_ptr<TFormularioItemPedido>(TF_DigitacaoPedidoDetalhe& dono)>;

// The item form class F (a TF_DetailGrid5) as TFormularioItemPedido, through its own members
// of the names above: the query Q_Estoque_venda (columns DISPONIVEL_CAIXA, DISPONIVEL_PESO),
// the fields MediaQuantidade, MediaPeso, Quantidade, xPeso, vUnidadeMedida and
// vVisualizaCriterioFat, and validaTabelaPrecoItem (refuses by itself; its result is not
// read), VerificaExpedicao, ValidaPermissaoUsuario and FocaEditAposMensagem. The form is
// created owned by the detail form (named `nome` when given) and published in `global` (its
// unit's global, which its own code reads) while it lives. The detail form's factory is then
//   [](TF_DigitacaoPedidoDetalhe& d) {
//     return std::make_unique<TFormularioItemPedidoDe<F>>(d, F_Global);
//   }
template <class F>
class TFormularioItemPedidoDe final : public TFormularioItemPedido {
 public:
  TFormularioItemPedidoDe(rtl::TComponent& dono, F*& global, std::string_view nome = {}) : global_(global) {
    form_ = rtl::Create<F>(&dono, nome);
    global_ = form_;
  }
  ~TFormularioItemPedidoDe() override {
    if (global_ == form_) global_ = nullptr;
    form_->Free();
  }
  TFormularioItemPedidoDe(const TFormularioItemPedidoDe&) = delete;
  TFormularioItemPedidoDe& operator=(const TFormularioItemPedidoDe&) = delete;

  framework::TF_DetailGrid5& Formulario() override { return *form_; }
  bool EstoqueVenda(double& disponivel_caixa, double& disponivel_peso) override {
    data::TQuery* q = form_->Q_Estoque_venda;
    if (q == nullptr || !q->Active() || q->IsEmpty()) return false;
    disponivel_caixa = q->FieldByName("DISPONIVEL_CAIXA").AsFloat();
    disponivel_peso = q->FieldByName("DISPONIVEL_PESO").AsFloat();
    return true;
  }
  int MediaQuantidade() override { return form_->MediaQuantidade; }
  double MediaPeso() override { return form_->MediaPeso; }
  double Quantidade() override { return form_->Quantidade; }
  double xPeso() override { return form_->xPeso; }
  std::string vUnidadeMedida() override { return form_->vUnidadeMedida; }
  int vVisualizaCriterioFat() override { return form_->vVisualizaCriterioFat; }
  void validaTabelaPrecoItem() override { form_->validaTabelaPrecoItem(); }
  void VerificaExpedicao() override { form_->VerificaExpedicao(); }
  bool ValidaPermissaoUsuario(double comissao) override { return form_->ValidaPermissaoUsuario(comissao); }
  void FocaEditAposMensagem() override { form_->FocaEditAposMensagem(); }

 private:
  F* form_ = nullptr;
  F*& global_;
};

}  // namespace orv::orders
