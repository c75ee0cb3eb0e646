/*
 * Lists the free boxes of the product by putting its own select list in front of the shared
 * kCaixasLivres fragment, and hands that query to the base dialog with the search condition, the
 * key column and the button caption. Once the user confirms, the save handler walks the ticked
 * rows and inserts one reservation per box for the current item of the item form. It then has that
 * form refresh its reservation data and closes the dialog.
 */
#include "orders/U_DigitacaoPedidoDetalheReservaCaixa.h"

#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"

// The box reservation dialog: one row per free box, each ticked one reserved.

namespace orv::orders {

TF_DigitacaoPedidoDetalheReservaCaixa* F_DigitacaoPedidoDetalheReservaCaixa = nullptr;

using namespace orv::ui;
using namespace produto;

namespace {

// The select is wrapped as T so that the search condition given to the base can name
// T.NUMERO_CAIXA. DATA_PRODUCAO is the first date present among printing, label and production.
std::string SelecaoCaixas() {
  return std::string(
             "SELECT /*PRG# 271*/ T.* FROM (SELECT 0 SELECIONADO, L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA,"
             " PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO,"
             " NVL(L.DATA_IMPRESSAO, NVL(L.DATA_ETIQUETA, L.DATA_PRODUCAO)) DATA_PRODUCAO, L.DATA_VALIDADE,"
             " C.CODIGO_CAMARA, C.ID_CAMARA, C.DESCRICAO CAMARA_DESCRICAO, E.DESCRICAO ENDERECO_DESCRICAO,"
             " L.ID_PALLET, E.ID_ENDERECO_ALMOXARIFADO\n") +
         kCaixasLivres + ") T";
}

}  // namespace

TF_DigitacaoPedidoDetalheReservaCaixa::TF_DigitacaoPedidoDetalheReservaCaixa(TComponent* owner)
    : TF_DigitacaoPedidoDetalheReserva(owner, SelecaoCaixas(), "WHERE T.NUMERO_CAIXA LIKE", "ID_LOTE_ENTRADA",
                                       "&Pesquisar Caixa") {
  Caption = "Detalhe - Seleção de Caixas";
  Coluna("NUMERO_CAIXA", "Caixa");
  Coluna("ID_PALLET", "Pallet");
  Coluna("CAMARA_DESCRICAO", "Câmara");
  Coluna("ENDERECO_DESCRICAO", "Endereço");
  Coluna("DATA_PRODUCAO", "Data Produção");
  Coluna("DATA_VALIDADE", " Data Validade");
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
}

TF_DigitacaoPedidoDetalheReservaCaixa::~TF_DigitacaoPedidoDetalheReservaCaixa() {
  // The global may already point to a newer dialog, which must keep it.
  if (F_DigitacaoPedidoDetalheReservaCaixa == this) F_DigitacaoPedidoDetalheReservaCaixa = nullptr;
}

void TF_DigitacaoPedidoDetalheReservaCaixa::B_GravaClick(TObject*) {
  if (MessageDlg("Deseja incluir as Caixas selecionados na reserva?", mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  // Read once before the walk, since the same item goes into every insert.
  const rtl::Variant item = Item().CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value();
  PercorreMarcados([&] {
    auto q = Consulta({"insert /*PRG# 271*/ into torva_ven.item_reserva_caixa",
                       "  (sequencial_item_pedido, id_lote_Entrada, data_reserva, usuario_reserva)",
                       "values (:sequencial_item_pedido, :id_lote_entrada, sysdate, user)"});
    q->ParamByName("sequencial_item_pedido").SetValue(item);
    q->ParamByName("id_lote_entrada").SetValue(Q_Selecao->FieldByName("ID_LOTE_ENTRADA").Value());
    q->ExecSQL();
    // True lets the walk go on: boxes are not counted against the quantity the item misses, as
    // pallets are.
    return true;
  });
  Item().AtualizaDadosReserva();
  Close();
}

}  // namespace orv::orders
