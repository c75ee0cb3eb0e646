#pragma once
// TF_LiberacaoPrecoDetalhe, "Detalhes da Liberação de Preço": the record form of a price
// release, the current row of the release list's MainTable. The list creates it, owned by
// itself, into F_LiberacaoPrecoDetalhe and opens it with NovoRegistro / AlteraRegistro /
// ExcluiRegistro; the release's saving checks belong to the list.
//
// This is the form's frame: its fields, and the taking over of vLiberacaoTelaPedido when it
// shows, come with the price-release screens.

#include <string>
#include <vector>

#include "framework/C_DetailGrid5.h"
#include "platform/rtl/types.h"

namespace orv::release {

// An order item handed over to the release form. CODIGO_CLIENTE and CODIGO_REPRESENTANTE
// carry entity codes (what a user types), not client and representative keys;
// SEQUENCIAL_TABELA_PRECO is not read (the table is found again by NUMERO_TABELA).
struct TLiberacaoTelaPedido {
  double CODIGO_CLIENTE = 0;
  double CODIGO_EMPRESA = 0;
  double CODIGO_REPRESENTANTE = 0;
  double SEQUENCIAL_TABELA_PRECO = 0;
  double NUMERO_TABELA = 0;
  double CODIGO_PRODUTO = 0;
  double PRECO_ANTERIOR = 0;
  double PRECO_LIBERADO = 0;
  rtl::TDateTime DATA = 0;
  double COMISSAO = 0;
  double ALTERA_COMISSAO = 0;
  double PRECO_CUSTO_ANTERIOR = 0;
  double PRECO_CUSTO_LIBERADO = 0;
  double ALTERA_PRECO_CUSTO = 0;
  double VENDA_LIBERADA = 0;
  double LIBERADO_PRECO_FORA_ALCADA = 0;
  double PESO_MINIMO_LIBERACAO = 0;
  double SEQUENCIAL_CONDICAO_PAGAMENTO = 0;
  std::string CODIGO_CONDICAO_PAGAMENTO;
  double SEQUENCIAL_ITEM_PEDIDO = 0;

  bool operator==(const TLiberacaoTelaPedido&) const = default;
};

class TF_LiberacaoPrecoDetalhe : public framework::TF_DetailGrid5 {
 public:
  explicit TF_LiberacaoPrecoDetalhe(ui::TComponent* owner);
  ~TF_LiberacaoPrecoDetalhe() override;

  // Empty, except while the order-detail form drives a release: then one record, the item.
  std::vector<TLiberacaoTelaPedido> vLiberacaoTelaPedido;
};

// The record form of the release list (each library has its own); null while there is none.
extern TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe;

}  // namespace orv::release
