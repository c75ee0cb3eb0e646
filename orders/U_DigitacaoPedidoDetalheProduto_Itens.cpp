// The order-detail form's item buttons as they open the item form, with the item row's
// handlers they need (U_DigitacaoPedidoDetalheProduto.h, TItensPedidoFormulario).

#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"

namespace orv::orders {

using namespace orv::ui;
using namespace produto;

namespace {

void LigaItem(TF_DigitacaoPedidoDetalhe& d) {
  data::TQuery& item = *d.Q_Item_Pedido;
  if (!item.AfterInsert)
    item.AfterInsert = [&d](data::TDataSet& i) {
      i.FieldByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(framework::ProximoSequencial("torva_ven.SQ_ITEM_PEDIDO"));
      i.FieldByName("SEQUENCIAL_PEDIDO").SetValue(d.CampoPedido("SEQUENCIAL_PEDIDO").Value());
      i.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("U");
      i.FieldByName("DESCONTO").SetAsFloat(0);
      const bool manual = d.Lista().ProcessoSimplificadoExpedicaoManual || d.pnlNotaDevolucao->Visible();
      i.FieldByName("MODO_EMBARQUE").SetAsString(manual ? "B" : "L");
      i.FieldByName("DESATIVAR_CONTRATO").SetAsInteger(0);
      i.FieldByName("EXPEDIDO_ITEM").SetAsInteger(0);
      i.FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")
          .SetAsInteger(Texto(framework::BuscaConfiguracao("CALCULO_FATURAMENTO")) == "METODO_J" ? 1 : 0);
    };
  if (!item.BeforePost)
    item.BeforePost = [&d](data::TDataSet& i) {
      i.FieldByName("SEQUENCIAL_PRODUTO")
          .SetValue(framework::BuscaCampo("TORVA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "",
                                          i.FieldByName("CODIGO_PRODUTO").Value()));
      data::TField& tabela = i.FieldByName("SEQUENCIAL_TABELA_PRECO");
      if (Numero(tabela.Value()) == d.CampoPedido("SEQUENCIAL_TABELA_PRECO").AsFloat()) tabela.Clear();
      data::TField& tipo = i.FieldByName("TIPO_UNIDADE_MEDIDA");
      if (tipo.AsString() == "UN") tipo.SetAsString("U");
      else if (tipo.AsString() == "KG") tipo.SetAsString("P");
    };
}

// The header saved when it is being typed, and put back into edit.
void GravaCabecalho(TF_DigitacaoPedidoDetalhe& d) {
  data::TQuery& pedido = *d.Lista().MainTable;
  if (!EmEdicao(pedido)) return;
  d.Grava();
  pedido.Edit();
}

void ReabreItens(TF_DigitacaoPedidoDetalhe& d) {
  data::TQuery& item = *d.Q_Item_Pedido;
  item.Close();
  item.ParamByName("SEQUENCIAL_PEDIDO").SetValue(d.CampoPedido("SEQUENCIAL_PEDIDO").Value());
  item.Open();
}

// The item form for one operation, freed (and its global cleared) afterwards.
class FormularioItem {
 public:
  explicit FormularioItem(TF_DigitacaoPedidoDetalhe& d) {
    F_DigitacaoPedidoDetalheProduto = Create<TF_DigitacaoPedidoDetalheProduto>(&d, "F_DigitacaoPedidoDetalheProduto");
  }
  ~FormularioItem() {
    TF_DigitacaoPedidoDetalheProduto* f = F_DigitacaoPedidoDetalheProduto;
    F_DigitacaoPedidoDetalheProduto = nullptr;
    if (f != nullptr) f->Free();
  }
  FormularioItem(const FormularioItem&) = delete;
  FormularioItem& operator=(const FormularioItem&) = delete;
  TF_DigitacaoPedidoDetalheProduto* operator->() const { return F_DigitacaoPedidoDetalheProduto; }
};

}  // namespace

void TItensPedidoFormulario::Adiciona(TF_DigitacaoPedidoDetalhe& d) {
  LigaItem(d);
  FormularioItem f(d);
  struct Reabre {
    TF_DigitacaoPedidoDetalhe& d;
    ~Reabre() {
      try {
        ReabreItens(d);
      } catch (...) {
        // The failure that brought us here is the one to report.
      }
    }
  } reabre{d};
  d.modifica_item = false;
  GravaCabecalho(d);
  d.Q_Item_Pedido->CancelUpdates();
  f->NovoRegistro(*d.Q_Item_Pedido);
}

void TItensPedidoFormulario::Altera(TF_DigitacaoPedidoDetalhe& d) {
  if (!d.Q_Item_Pedido->Active() || d.Q_Item_Pedido->IsEmpty()) return;
  LigaItem(d);
  FormularioItem f(d);
  d.modifica_item = true;
  if (d.alterarPedido()) {
    GravaCabecalho(d);
  } else if (EmEdicao(*d.Lista().MainTable)) {
    d.Lista().MainTable->Cancel();
    d.Lista().MainTable->Edit();
  }
  f->AlteraRegistro(*d.Q_Item_Pedido);
  ReabreItens(d);
}

void TItensPedidoFormulario::Exclui(TF_DigitacaoPedidoDetalhe& d) {
  if (!d.Q_Item_Pedido->Active() || d.Q_Item_Pedido->IsEmpty()) return;
  LigaItem(d);
  FormularioItem f(d);
  GravaCabecalho(d);
  int retorno = mrNone;
  f->ExcluiRegistro(*d.Q_Item_Pedido, true, retorno);
  ReabreItens(d);
}

}  // namespace orv::orders
