// The prices of the items beside their checks: the price list every price step runs, the
// maximum price, the grid's minimum prices, "&Calcular" (mix orders take the price list's
// minimum prices) and the hand-over of an item to the price-release forms.

#include <utility>

#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasTexto.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/rtl/format.h"
#include "release/U_LiberacaoPreco.h"
#include "release/U_LiberacaoPrecoDetalhe.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

// Leaves its answer open in Q_PPL_TABELA_PRECO, where callers read PRECO_MINIMO and its
// neighbours; the next call replaces it, so read before calling again. Nearly all the arguments
// are doubles matched by position, so two swapped ones still compile and simply price the wrong
// thing.
void TF_DigitacaoPedidoDetalhe::AbrePrecoTabela(double tabela, double produto, double empresa, double cliente,
                                                double condicao, double linha, double regiao,
                                                double representante, double especie, double secao,
                                                double peso, double quantidade, double item, double campanha,
                                                rtl::TDateTime data) {
  data::TQuery& q = *Q_PPL_TABELA_PRECO;
  // Closed first so that Open runs the query again with the new parameters; opening a query that
  // is already open would keep the old rows.
  q.Close();
  q.ParamByName("SEQ_TABELA_PRECO").SetAsFloat(tabela);
  q.ParamByName("SEQ_PRODUTO").SetAsFloat(produto);
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
  q.ParamByName("SEQ_CONDICAO_PAGAMENTO").SetAsFloat(condicao);
  q.ParamByName("DATA").SetAsDateTime(data);
  q.ParamByName("SEQUENCIAL_LINHA").SetAsFloat(linha);
  q.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(regiao);
  q.ParamByName("CODIGO_REPRESENTANTE").SetAsFloat(representante);
  q.ParamByName("SEQ_ESPECIE_COBRANCA").SetAsFloat(especie);
  q.ParamByName("ID_SECAO_COMERCIAL").SetAsFloat(secao);
  q.ParamByName("PESO").SetAsFloat(peso);
  q.ParamByName("QUANTIDADE_PREVISTA").SetAsFloat(quantidade);
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
  q.ParamByName("ID_CAMPANHA_FIFO").SetAsFloat(campanha);
  q.Open();
}

// A released price replaces the maximum; a maximum of 0 is a limit like any other.
void TF_DigitacaoPedidoDetalhe::ValidaPrecoMaximo(double valorUnitario, double /*precoTabela*/,
                                                  double precoLiberado, double precoMaximo) {
  auto ArredondaValor = [](std::uint8_t decimais, double valor) {
    return Arredonda(decimais == 4 ? 4 : 2, valor);
  };
  // The approval flag is refreshed before the early returns, so necessitaAprovacao follows the
  // order's category even when the price itself needs no check.
  Q_Categoria->Close();
  Q_Categoria->ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
      .SetValue(CampoPedido("SEQUENCIAL_CATEGORIA_PEDIDO").Value());
  Q_Categoria->Open();
  necessitaAprovacao =
      !Q_Categoria->IsEmpty() && Q_Categoria->FieldByName("NECESSITA_APROVACAO").AsString() == "S";
  if (valorUnitario == 0) return;
  // Both sides are rounded to four decimals, so noise beyond them does not refuse a price:
  // 10.00004 against a maximum of 10 passes, 10.0001 does not. An item without a price (0) has
  // already left above.
  if (ArredondaValor(4, precoMaximo) >= ArredondaValor(4, valorUnitario)) return;
  // An item of a FIFO campaign is exempt from the maximum.
  if (Q_Item_Pedido->Active() && Q_Item_Pedido->FieldByName("ID_CAMPANHA_FIFO").AsFloat() != 0) return;
  double limite = precoMaximo;
  // Reached only by a price above the maximum, so a released price can widen the limit but not
  // narrow it. With a maximum of 10 and a release at 12, a price of 11 passes, while 12.5 is
  // refused and the message names 12. A release of 0 counts as none.
  if (precoLiberado > 0) {
    if (ArredondaValor(4, precoLiberado) >= ArredondaValor(4, valorUnitario)) return;
    limite = precoLiberado;
  }
  const std::string texto =
      "O valor máximo permitido é de " + rtl::FloatToStrF(limite, rtl::ffCurrency, 12, 4);
  // Being over the limit is only a warning when the category needs approval and billing is
  // calculated by METODO_O: the method returns and the caller goes on. In the other cases the
  // abort below stops the caller too.
  if (necessitaAprovacao && Texto(framework::BuscaConfiguracao("CALCULO_FATURAMENTO")) == "METODO_O") {
    MessageDlg(texto + ". O Pedido será enviado para Aprovação!", mtWarning, {mbOK});
    return;
  }
  MessageDlg(texto, mtWarning, {mbOK});
  rtl::Abort();
}

// Reads the text shown in the cell, which AtualizaPrecoMinimoItens writes with four decimals, and
// turns it back into a number. The result is therefore no finer than that, and depends on the grid
// having been filled first.
double TF_DigitacaoPedidoDetalhe::PrecoMinimoGrade(int registro) const {
  return NumeroTexto(cxGridItensDBTV->DataController().DisplayTexts(registro, *cxGridItensDBTVPRECO_MINIMO));
}

// The grid's "Preço Mínimo" of every item, by its own table and product line; the items'
// rows are not edited.
void TItensPedidoGrade::AtualizaPrecoMinimoItens(TF_DigitacaoPedidoDetalhe& f) {
  // A closed order keeps the minimum prices it shows; they are not worked out again from today's
  // price list.
  if (f.CampoPedido("FECHADO").AsInteger() > 0) return;
  if (f.CampoPedido("VARIACAO_UNIDADE_VENDIDA").AsFloat() > 0) f.pnlMensagemGrid->Hide();
  TcxGridDataController& dados = f.cxGridItensDBTV->DataController();
  const bool mix = f.Lista().vExibirQtdeNegociadaMixProduto;
  for (int r = 0; r < dados.RecordCount(); ++r) {
    auto valor = [&](const char* campo) { return Numero(dados.Values(r, campo)); };
    // In a mix order the quantity that sets the price is the larger of the planned one and the
    // items' total: planned 1000 with 800 entered is priced at 1000, with 1200 entered at 1200.
    // Other orders price each item by its own quantity.
    const double prevista = f.CampoPedido("QUANTIDADE_PREVISTA").AsFloat();
    const double quantidade =
        mix ? std::max(prevista, valor("TOTAL_QUANTIDADE_ITEM")) : valor("QUANTIDADE_ITEM_FATOR");
    // The item's own price table wins, and the order's table stands in when the item has none.
    const rtl::Variant tabela_item = dados.Values(r, "SEQUENCIAL_TABELA_PRECO");
    const double tabela =
        Texto(tabela_item).empty() ? f.CampoPedido("SEQUENCIAL_TABELA_PRECO").AsFloat() : Numero(tabela_item);
    f.AbrePrecoTabela(
        tabela, valor("SEQUENCIAL_PRODUTO"), f.CampoPedido("CODIGO_EMPRESA").AsFloat(),
        f.CampoPedido("CODIGO_CLIENTE").AsFloat(), f.CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat(),
        valor("SEQUENCIAL_LINHA"), f.CampoPedido("SEQUENCIAL_REGIAO_VENDA").AsFloat(),
        f.CampoPedido("CODIGO_REPRESENTANTE").AsFloat(), f.CampoPedido("ID_ESPECIE_COBRANCA").AsFloat(),
        f.CampoPedido("ID_SECAO_COMERCIAL").AsFloat(), 0, quantidade, valor("SEQUENCIAL_ITEM_PEDIDO"),
        valor("ID_CAMPANHA_FIFO"), f.CampoPedido("DATA_EMISSAO").AsDateTime());
    // Read straight after the query, before the next item replaces its rows. An item the price
    // list does not answer for shows 0.0000 rather than the previous item's price.
    const double minimo =
        f.Q_PPL_TABELA_PRECO->IsEmpty() ? 0 : f.Q_PPL_TABELA_PRECO->FieldByName("PRECO_MINIMO").AsFloat();
    dados.SetValue(r, "PRECO_MINIMO", rtl::Variant(rtl::FormatFloat("###,##0.0000", minimo)));
  }
}

// ---- "&Calcular" ------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::btnCalcularClick(TObject*) {
  if (!btnCalcular->Enabled()) return;
  data::TQuery& pedido = *Lista().MainTable;
  // Settles a header that is being edited: saved if alterarPedido agrees, otherwise its changes
  // are dropped, and then opened again through Altera. It does nothing when the order is not in
  // edit mode. modifica_item is set before alterarPedido and Grava run.
  auto grava_cabecalho = [&](bool modifica) {
    if (!EmEdicao(pedido)) return;
    modifica_item = modifica;
    if (alterarPedido())
      Grava();
    else
      pedido.Cancel();
    Altera();
  };
  // The planned quantity has not been reached. Refusing to lower it aborts the whole calculation
  // before anything is saved or priced.
  if (CampoPedido("RESTANTE_MIX_PRODUTO").AsFloat() > 0) {
    if (MessageDlg("ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade "
                   "prevista e "
                   "prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade "
                   "prevista).",
                   mtConfirmation, {mbYes, mbNo}) != mrYes)
      rtl::Abort();
    // Pending header changes are settled first, so the new planned quantity goes into a fresh
    // edit. The edit state is tested again because the order may not have been in edit mode at
    // all.
    grava_cabecalho(true);
    if (!EmEdicao(pedido)) pedido.Edit();
    const double total =
        Q_Item_Pedido->IsEmpty() ? 0 : Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat();
    // The planned quantity becomes the items' total as a whole number, so 1234.6 gives 1235, or 0
    // without items. With that nothing remains to be reached, hence the 0 in the next field.
    CampoPedido("QUANTIDADE_PREVISTA").SetAsFloat(Arredonda(0, total));
    CampoPedido("RESTANTE_MIX_PRODUTO").SetAsFloat(0);
  }
  // This second pass is what saves the quantity set just above, before the items are priced. If
  // alterarPedido declines, that change is cancelled with the rest.
  grava_cabecalho(false);
  Foca(cxGridItens);
  // Drops item edits not yet applied, so the loop starts from the rows as they were read. The
  // controls are detached meanwhile, so the grid does not follow the cursor through every item.
  Q_Item_Pedido->CancelUpdates();
  Q_Item_Pedido->DisableControls();
  // A failing update ends the loop with its error; the items already updated stay so.
  struct Religa {
    // Reattaches the controls if the loop throws. On the normal path the pointer is cleared before
    // the explicit EnableControls, because the calls are counted and one too many would upset the
    // balance.
    data::TQuery* itens;
    ~Religa() {
      if (itens != nullptr) itens->EnableControls();
    }
  } religa{Q_Item_Pedido};
  TF_DigitacaoPedido& lista = Lista();
  for (Q_Item_Pedido->First(); !Q_Item_Pedido->Eof(); Q_Item_Pedido->Next()) {
    auto item = [&](const char* campo) { return Q_Item_Pedido->FieldByName(campo).AsFloat(); };
    AbrePrecoTabela(
        CampoPedido("SEQUENCIAL_TABELA_PRECO").AsFloat(), item("SEQUENCIAL_PRODUTO"),
        lista.Q_Empresa->FieldByName("CODIGO_EMPRESA").AsFloat(), CampoPedido("CODIGO_CLIENTE").AsFloat(),
        CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat(), sequencial_linha,
        CampoPedido("SEQUENCIAL_REGIAO_VENDA").AsFloat(), CampoPedido("CODIGO_REPRESENTANTE").AsFloat(),
        CampoPedido("ID_ESPECIE_COBRANCA").AsFloat(), CampoPedido("ID_SECAO_COMERCIAL").AsFloat(), 0,
        item("TOTAL_QUANTIDADE_ITEM"), item("SEQUENCIAL_ITEM_PEDIDO"), item("ID_CAMPANHA_FIFO"),
        CampoPedido("DATA_EMISSAO").AsDateTime());
    const double minimo =
        Q_PPL_TABELA_PRECO->IsEmpty() ? 0 : Q_PPL_TABELA_PRECO->FieldByName("PRECO_MINIMO").AsFloat();
    // An item without a minimum in the price list is passed over and keeps the price it has,
    // instead of being set to zero.
    if (minimo > 0) {
      // The minimum becomes both the item's unit price and its stored minimum, while the table
      // price comes from PRECO_MINIMO_TABELA. The update goes directly to the table, so the open
      // item query still holds the old values.
      auto q = Consulta({"UPDATE TORVA_VEN.ITEM_PEDIDO ", "   SET VALOR_UNITARIO = :VALOR_UNITARIO,",
                         "       PESO_MINIMO_NEGOCIADO = :PESO_MINIMO_NEGOCIADO,",
                         "       VALOR_UNITARIO_TABELA = :VALOR_UNITARIO_TABELA,",
                         "       VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO",
                         " WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"});
      q->ParamByName("VALOR_UNITARIO").SetAsFloat(minimo);
      q->ParamByName("PESO_MINIMO_NEGOCIADO")
          .SetValue(Q_PPL_TABELA_PRECO->FieldByName("PESO_MINIMO_NEGOCIADO").Value());
      q->ParamByName("VALOR_UNITARIO_TABELA")
          .SetAsFloat(Q_PPL_TABELA_PRECO->FieldByName("PRECO_MINIMO_TABELA").AsFloat());
      q->ParamByName("VALOR_UNITARIO_MINIMO").SetAsFloat(minimo);
      q->ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item("SEQUENCIAL_ITEM_PEDIDO"));
      q->ExecSQL();
    }
    Q_Item_Pedido->CancelUpdates();
  }
  religa.itens = nullptr;
  Q_Item_Pedido->EnableControls();
  // Reads the items again, which is what brings the prices written by the updates into the grid.
  ReabreItens();
}

// ---- the price release of an item -------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::btnLiberarPrecoVendaClick(TObject* Sender) {
  if (!Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty()) return;
  // While part of the planned quantity is still missing, the quantity that a release would be
  // based on is not settled.
  if (CampoPedido("RESTANTE_MIX_PRODUTO").AsFloat() > 0) {
    MessageDlg("Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero",
               mtError, {mbOK});
    return;
  }
  release::TF_LiberacaoPreco& liberacao = *release::F_LiberacaoPreco;
  release::TF_LiberacaoPrecoDetalhe& detalhe = *release::F_LiberacaoPrecoDetalhe;
  // From here on each way out, the early return included, empties the hand-over record and rereads
  // the items, so a later opening of the release form does not find this order's data. The
  // destructor is marked noexcept(false) because ReabreItens may throw, and an exception leaving
  // an ordinary destructor would end the program.
  struct Final {
    TF_DigitacaoPedidoDetalhe& form;
    release::TF_LiberacaoPrecoDetalhe& detalhe;
    ~Final() noexcept(false) {
      detalhe.vLiberacaoTelaPedido.clear();
      try {
        form.ReabreItens();
      } catch (...) {
        // The failure that brought us here, if any, is the one to report.
        if (std::uncaught_exceptions() == 0) throw;
      }
    }
  } final{*this, detalhe};
  auto item = [&](const char* campo) -> data::TField& { return Q_Item_Pedido->FieldByName(campo); };
  // Looks for a release that already fits this client, representative, table, product and quantity
  // on the order's issue date. Whether it finds one decides between changing that release and
  // creating a new one.
  data::TQuery& q = *Q_LiberacaoPreco;
  q.Close();
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(CampoPedido("CODIGO_CLIENTE").AsFloat());
  q.ParamByName("CODIGO_REPRESENTANTE").SetAsFloat(CampoPedido("CODIGO_REPRESENTANTE").AsFloat());
  q.ParamByName("SEQUENCIAL_TABELA_PRECO").SetAsFloat(CampoPedido("SEQUENCIAL_TABELA_PRECO").AsFloat());
  q.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(item("SEQUENCIAL_PRODUTO").AsFloat());
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(CampoPedido("CODIGO_EMPRESA").AsFloat());
  q.ParamByName("DATA_VENCIMENTO").SetAsDate(CampoPedido("DATA_EMISSAO").AsDateTime());
  q.ParamByName("QUANTIDADE").SetAsFloat(CampoPedido("QUANTIDADE_PREVISTA").AsFloat());
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item("SEQUENCIAL_ITEM_PEDIDO").AsFloat());
  q.Open();
  liberacao.DBLookupComboBox1->SetKeyValue(CampoPedido("CODIGO_EMPRESA").Value());
  // The single blank record must exist before front() is taken below. The reference r stays valid
  // until the destructor clears the list, so the list must not be resized in between.
  detalhe.vLiberacaoTelaPedido.assign(1, release::TLiberacaoTelaPedido{});
  liberacao.B_LocalizaClick(Sender);
  release::TLiberacaoTelaPedido& r = detalhe.vLiberacaoTelaPedido.front();
  // An existing release is located in the release form's own query and opened for change. Only the
  // item's price is handed over, as the other data is already in that release.
  if (!q.IsEmpty()) {
    liberacao.MainTable->Locate("ID_LIBERACAO_PRECO", q.FieldByName("ID_LIBERACAO_PRECO").Value());
    r.PRECO_LIBERADO = item("VALOR_UNITARIO").AsFloat();
    liberacao.B_NovoClick(liberacao.B_Altera);
    return;
  }
  // The release form takes the entity codes of client and representative, whereas the search above
  // used the order's CODIGO_CLIENTE and CODIGO_REPRESENTANTE. The two pairs are not
  // interchangeable.
  r.CODIGO_CLIENTE = CampoPedido("CODIGO_ENTIDADE_CLIENTE").AsFloat();
  r.CODIGO_EMPRESA = CampoPedido("CODIGO_EMPRESA").AsFloat();
  r.CODIGO_REPRESENTANTE = CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").AsFloat();
  r.SEQUENCIAL_TABELA_PRECO = CampoPedido("SEQUENCIAL_TABELA_PRECO").AsFloat();
  r.NUMERO_TABELA = CampoPedido("NUMERO_TABELA").AsFloat();
  r.CODIGO_PRODUTO = item("CODIGO_PRODUTO").AsFloat();
  r.PRECO_LIBERADO = item("VALOR_UNITARIO").AsFloat();
  r.DATA = CampoPedido("DATA_EMISSAO").AsDateTime();
  const std::string negociada = CampoPedido("TIPO_QTDE_NEGOCIADA").AsString();
  // The minimum weight follows how the quantity was negotiated: with 1000 planned and an item of
  // 200, 'P' gives 1000, 'I' gives 200, and another type gives 0.
  r.PESO_MINIMO_LIBERACAO = negociada == "P"   ? CampoPedido("QUANTIDADE_PREVISTA").AsFloat()
                            : negociada == "I" ? item("QUANTIDADE_ITEM_FATOR").AsFloat()
                                               : 0;
  r.SEQUENCIAL_CONDICAO_PAGAMENTO = CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat();
  r.CODIGO_CONDICAO_PAGAMENTO = CampoPedido("CODIGO_CONDICAO_PAGAMENTO").AsString();
  r.SEQUENCIAL_ITEM_PEDIDO = item("SEQUENCIAL_ITEM_PEDIDO").AsFloat();
  // Called last, when the record is complete. The button passed as sender is what tells a new
  // release from the change made with B_Altera above.
  liberacao.B_NovoClick(liberacao.B_Novo);
}

}  // namespace orv::orders
