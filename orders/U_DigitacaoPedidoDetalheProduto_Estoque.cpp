// The order-item form's stock figures (the commercial stock of the default warehouse for the
// shipping date, or the sales quota of the order's region and sector) and the item's pallet
// and box reservations, which the reservation dialogs add and this form lists and deletes.

#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"
#include "orders/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "orders/U_DigitacaoPedidoDetalheReservaPallet.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/rounding.h"

namespace orv::orders {

using namespace orv::ui;
using namespace produto;

namespace {

// The figures in three decimals; the controls showing them read them again.
void FormatoQuantidade(data::TQuery& q, std::initializer_list<const char*> campos) {
  for (const char* campo : campos) q.FieldByName(campo).SetDisplayFormat(",0.000");
  q.DisableControls();
  q.EnableControls();
}

}  // namespace

void TF_DigitacaoPedidoDetalheProduto::Estoque_Vendas(double codigoProduto) {
  if (!gbEstoqueVirtual->Visible()) return;
  Q_Estoque_venda->Close();
  Q_Estoque_venda->ParamByName("codigo_empresa").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
  Q_Estoque_venda->ParamByName("CODIGO_ALMOXARIFADO").SetAsString(TextoNumero(Codigo_Almoxarifado));
  Q_Estoque_venda->ParamByName("CODIGO_PRODUTO").SetAsString(TextoNumero(codigoProduto));
  rtl::Variant embarque = CampoPedido("DATA_EMBARQUE").Value();
  if (embarque.IsNull()) embarque = CampoPedido("DATA_ENTREGA").Value();
  if (embarque.IsNull()) embarque = rtl::Variant::FromDateTime(rtl::DateOf(framework::DataServidor()));
  Q_Estoque_venda->ParamByName("DATA_EMBARQUE").SetAsDateTime(rtl::Variant(embarque).AsDateTime());
  Q_Estoque_venda->Open();
  FormatoQuantidade(*Q_Estoque_venda, {"DISPONIVEL_PESO", "DISPONIVEL_CAIXA"});
}

void TF_DigitacaoPedidoDetalheProduto::AbreDisponibilidade(double sequencialProduto) {
  Q_Disponibilidade->Close();
  Q_Disponibilidade->ParamByName("p_sequencial_regiao_venda").SetValue(CampoPedido("SEQUENCIAL_REGIAO_VENDA").Value());
  Q_Disponibilidade->ParamByName("p_sequencial_setor_venda").SetValue(CampoPedido("SEQUENCIAL_SETOR_VENDA").Value());
  Q_Disponibilidade->ParamByName("p_sequencial_produto").SetAsFloat(sequencialProduto);
  Q_Disponibilidade->ParamByName("p_codigo_empresa").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
  Q_Disponibilidade->ParamByName("p_data").SetAsDateTime(CampoPedido("DATA_EMISSAO").AsDateTime());
  Q_Disponibilidade->ParamByName("p_id_campanha_fifo").SetValue(CampoItem("ID_CAMPANHA_FIFO").Value());
  Q_Disponibilidade->Open();
  FormatoQuantidade(*Q_Disponibilidade, {"DISPONIVEL_PESO", "DISPONIVEL"});
}

void TF_DigitacaoPedidoDetalheProduto::btnAtualizaEstoqueClick(TObject*) {
  Q_Estoque_venda->Close();
  if (!framework::TiraEspacos(Codigo_Produto->Text()).empty()) Estoque_Vendas(CampoItem("CODIGO_PRODUTO").AsFloat());
  Q_Estoque_venda->Open();
}

void TF_DigitacaoPedidoDetalheProduto::SpeedButton1Click(TObject*) {
  Q_Disponibilidade->Close();
  Q_Disponibilidade->Open();
}

// ---- reservations ----------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::AtualizaDadosReserva() {
  const rtl::Variant item = CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value();
  for (data::TQuery* q : {Q_ReservaPallet, Q_ReservaCaixa, Q_Reserva}) {
    q->Close();
    q->ParamByName("sequencial_item_pedido").SetValue(item);
    q->Open();
  }
  const std::int64_t quantidade = rtl::Round(CampoItem("QUANTIDADE").AsFloat());
  const std::int64_t faltam = quantidade - rtl::Round(Q_Reserva->FieldByName("TOTAL_RESERVA").AsFloat());
  lblFaltamValor->Caption = faltam < 1 ? "0" : NaTela("00", static_cast<double>(faltam));
  lblTotalDoITemValor->Caption = NaTela("00", static_cast<double>(quantidade));
}

namespace {

// A reservation dialog of the form, in its global, over the free boxes of the item's product.
// The one of an earlier click goes first: one name per owner.
template <class Dialogo>
void AbreReserva(TF_DigitacaoPedidoDetalheProduto& form, Dialogo*& global, const char* nome) {
  if (global != nullptr && global->Owner() == &form) global->Free();
  global = nullptr;
  global = Create<Dialogo>(&form, nome);
  data::TQuery& selecao = *global->Q_Selecao;
  selecao.Close();
  selecao.ParamByName("sequencial_produto").SetValue(form.CampoItem("SEQUENCIAL_PRODUTO").Value());
  selecao.Open();
  global->ShowModal();
}

// Deletes the reservation the grid's query stands on, at once, after the user's yes.
bool ExcluiReserva(data::TQuery& reservas, const std::string& pergunta, const std::string& tabela) {
  if (!reservas.Active() || reservas.IsEmpty()) return false;
  if (MessageDlg(pergunta, mtConfirmation, {mbYes, mbNo}) != mrYes) return false;
  const std::string chave = "id_" + tabela;
  auto q = Consulta({"delete torva_ven." + tabela, "where " + chave + " = :" + chave});
  q->ParamByName(chave).SetValue(reservas.FieldByName(chave).Value());
  q->ExecSQL();
  reservas.Close();
  reservas.Open();
  return true;
}

}  // namespace

void TF_DigitacaoPedidoDetalheProduto::btnReservaPalletClick(TObject*) {
  AbreReserva(*this, F_DigitacaoPedidoDetalheReservaPallet, "F_DigitacaoPedidoDetalheReservaPallet");
}

void TF_DigitacaoPedidoDetalheProduto::btnReservaCaixaClick(TObject*) {
  AbreReserva(*this, F_DigitacaoPedidoDetalheReservaCaixa, "F_DigitacaoPedidoDetalheReservaCaixa");
}

void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaPalletClick(TObject*) {
  if (ExcluiReserva(*Q_ReservaPallet, "Deseja excluir o Pallet da reserva?", "item_reserva_pallet"))
    AtualizaDadosReserva();
}

void TF_DigitacaoPedidoDetalheProduto::btnExcluiReservaCaixaClick(TObject*) {
  if (ExcluiReserva(*Q_ReservaCaixa, "Deseja excluir a Caixa da reserva?", "item_reserva_caixa"))
    AtualizaDadosReserva();
}

}  // namespace orv::orders
