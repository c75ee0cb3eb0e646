#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "framework/C_Single_Form5.h"
#include "orders/U_DigitacaoPedido.h"

namespace orv::orders {

TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe = nullptr;

using namespace orv::ui;

TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(TComponent* owner) : TF_DetailGrid5(owner) {
  Caption = "Detalhe Pedido";
  Width = 1016;
  Height = 712;
  btnHabilitaPedido = framework::BotaoBarra(this, "btnHabilitaPedido", ToolBar1, "&Habilita", "");
  data::TDataSource* fonte = nullptr;
  if (auto* lista = dynamic_cast<TF_DigitacaoPedido*>(owner)) fonte = lista->DS_MainTable;
  pnCabecalho = Create<TPanel>(this, "pnCabecalho", this);
  pnCabecalho->Align = alTop;
  auto texto = [&](const char* name, const char* campo) {
    auto* t = Create<TDBText>(this, name, pnCabecalho);
    t->SetDataSource(fonte);
    t->SetDataField(campo);
    return t;
  };
  auto edit = [&](const char* name, const char* campo) {
    auto* e = Create<TDBEdit>(this, name, pnCabecalho);
    e->SetDataSource(fonte);
    e->SetDataField(campo);
    return e;
  };
  DBText_NumeroPedido = texto("DBText_NumeroPedido", "NUMERO_PEDIDO");
  DBText_Situacao = texto("DBText_Situacao", "SITUACAO_PED");
  DBEdit1 = edit("DBEdit1", "CODIGO_ENTIDADE_REPRESENTANTE");
  DBEdit4 = edit("DBEdit4", "CODIGO_ENTIDADE_CLIENTE");
  DBText_NomeCliente = texto("DBText_NomeCliente", "NOME_CLIENTE");
  FirstTabField = DBEdit1;
}

TF_DigitacaoPedidoDetalhe::~TF_DigitacaoPedidoDetalhe() {
  if (F_DigitacaoPedidoDetalhe == this) F_DigitacaoPedidoDetalhe = nullptr;
}

}  // namespace orv::orders
