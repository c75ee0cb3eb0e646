/*
 * Lists pallets with their free quantity, grouped from the same kCaixasLivres fragment that the
 * box dialog uses, and reserves the ticked ones against a running balance of what the item still
 * misses. The balance starts from the item form's quantity and reserved total, goes down with each
 * insert and ends the walk when it is used up. A local guard object does the refresh and the
 * closing, so they happen on every way out after the confirmation.
 */
#include "orders/U_DigitacaoPedidoDetalheReservaPallet.h"

#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"
#include "platform/rtl/rounding.h"

// The pallet reservation dialog: one row per pallet with free boxes of the product; the
// ticked ones take what the item still misses, in the order of the list.

namespace orv::orders {

TF_DigitacaoPedidoDetalheReservaPallet* F_DigitacaoPedidoDetalheReservaPallet = nullptr;

using namespace orv::ui;
using namespace produto;

namespace {

// One row per pallet, product and address. The quantity adds L.QUANTIDADE for products moved as
// 'L' and counts boxes otherwise: three free boxes of 20 give 60 with 'L' and 3 without. The dates
// are the earliest among the pallet's free boxes.
std::string SelecaoPallets() {
  return std::string(
             "SELECT /*PRG# 271*/ TMP.* FROM (SELECT L.ID_PALLET, 0 SELECIONADO, PR.SEQUENCIAL_PRODUTO,"
             " PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, C.CODIGO_CAMARA, C.ID_CAMARA,"
             " C.DESCRICAO CAMARA_DESCRICAO, E.ID_ENDERECO_ALMOXARIFADO, E.DESCRICAO ENDERECO_DESCRICAO,"
             " MIN(NVL(L.DATA_IMPRESSAO, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO))) DATA_PRODUCAO,"
             " MIN(L.DATA_VALIDADE) DATA_VALIDADE,"
             " SUM(CASE WHEN PR.FORMA_MOVIMENTACAO = 'L' THEN L.QUANTIDADE ELSE 1 END) QUANTIDADE\n") +
         kCaixasLivres +
         " GROUP BY PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, C.CODIGO_CAMARA, C.ID_CAMARA,"
         " C.DESCRICAO, E.ID_ENDERECO_ALMOXARIFADO, E.DESCRICAO, L.ID_PALLET) TMP";
}

}  // namespace

TF_DigitacaoPedidoDetalheReservaPallet::TF_DigitacaoPedidoDetalheReservaPallet(TComponent* owner)
    : TF_DigitacaoPedidoDetalheReserva(owner, SelecaoPallets(), "WHERE TMP.ID_PALLET LIKE", "ID_PALLET",
                                       "&Pesquisar Pallet") {
  Caption = "Detalhe - Seleção de Pallet";
  Coluna("ID_PALLET", "Pallet");
  Coluna("CAMARA_DESCRICAO", "Câmara");
  Coluna("ENDERECO_DESCRICAO", "Endereço");
  Coluna("DATA_PRODUCAO", "Menor Data Produção");
  Coluna("DATA_VALIDADE", "Menor Data Validade");
  Coluna("QUANTIDADE", "Disponível", true);
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
}

TF_DigitacaoPedidoDetalheReservaPallet::~TF_DigitacaoPedidoDetalheReservaPallet() {
  if (F_DigitacaoPedidoDetalheReservaPallet == this) F_DigitacaoPedidoDetalheReservaPallet = nullptr;
}

void TF_DigitacaoPedidoDetalheReservaPallet::B_GravaClick(TObject*) {
  if (MessageDlg("Deseja incluir os Pallet's selecionados na reserva?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  TF_DigitacaoPedidoDetalheProduto& item = Item();
  // Whatever happened, the item form shows what is reserved now and the dialog closes.
  struct Fim {
    TF_DigitacaoPedidoDetalheReservaPallet& d;
    TF_DigitacaoPedidoDetalheProduto& item;
    // Destructors are noexcept by default, so an exception from the refresh that left this one
    // would end the program.
    ~Fim() {
      try {
        item.AtualizaDadosReserva();
      } catch (...) {
        // The failure that brought us here is the one to report.
      }
      d.Close();
    }
  } fim{*this, item};
  // Each side is rounded before subtracting, which keeps the balance whole: quantity 100 with 30
  // reserved leaves 70.
  std::int64_t faltam = rtl::Round(item.CampoItem("QUANTIDADE").AsFloat()) -
                        rtl::Round(item.Q_Reserva->FieldByName("TOTAL_RESERVA").AsFloat());
  if (faltam <= 0) return;
  const rtl::Variant sequencial_item = item.CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value();
  PercorreMarcados([&] {
    const double quantidade = Q_Selecao->FieldByName("QUANTIDADE").AsFloat();
    auto q = Consulta({"insert /*PRG# 271*/ into torva_ven.item_reserva_pallet",
                       "  (sequencial_item_pedido, id_pallet, data_reserva, usuario_reserva, quantidade_reservada)",
                       "values (:sequencial_item_pedido, :id_pallet, sysdate, user, :quantidade_reservada)"});
    q->ParamByName("sequencial_item_pedido").SetValue(sequencial_item);
    q->ParamByName("id_pallet").SetValue(Q_Selecao->FieldByName("ID_PALLET").Value());
    // The last pallet is taken only in part. With 70 missing, pallets of 40 and 50 reserve 40 and
    // then 30.
    q->ParamByName("quantidade_reservada").SetAsFloat(quantidade <= faltam ? quantidade : static_cast<double>(faltam));
    q->ExecSQL();
    faltam -= rtl::Round(quantidade);
    // The full pallet quantity has been subtracted, so the balance may end below zero (70 - 40 -
    // 50 = -20); zero or less stops the walk and later ticked pallets get no insert.
    return faltam > 0;
  });
}

}  // namespace orv::orders
