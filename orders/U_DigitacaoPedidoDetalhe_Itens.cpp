// The items of the order on the order-detail form: the item buttons' frame that opens the
// item form, the item query's handlers (open, insert, the follow-up of a written item,
// delete), the forecast quantity of mix orders, the currency index, the item count and the
// rounding the item checks share.

#include "orders/U_DigitacaoPedidoDetalhe_Itens.h"

#include <utility>

#include "framework/C_DetailGrid5.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/rtl/rounding.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

// ---- the item grid's side of the header parts -----------------------------------------------

void TItensPedidoGrade::Adiciona(TF_DigitacaoPedidoDetalhe& f) {
  f.OperacaoItem(TF_DigitacaoPedidoDetalhe::TOperacaoItem::Adiciona);
}
void TItensPedidoGrade::Altera(TF_DigitacaoPedidoDetalhe& f) {
  f.OperacaoItem(TF_DigitacaoPedidoDetalhe::TOperacaoItem::Altera);
}
void TItensPedidoGrade::Exclui(TF_DigitacaoPedidoDetalhe& f) {
  f.OperacaoItem(TF_DigitacaoPedidoDetalhe::TOperacaoItem::Exclui);
}
void TItensPedidoGrade::AposMoverItem(TF_DigitacaoPedidoDetalhe& f) { f.RegraBotoesItemAtual(); }
void TItensPedidoGrade::MontaColunasDistribuicaoRede(TF_DigitacaoPedidoDetalhe& f) {
  f.MontaColunasDistribuicaoRedeGrade();
}

void TItensPedidoGrade::ValidaIndiceDolar(TF_DigitacaoPedidoDetalhe& f) {
  if (Texto(framework::BuscaConfiguracao("codigo_pais_empresa")) != "5860") return;
  auto q = Consulta(
      {" SELECT I.DESCRICAO, I.CODIGO_INDICE FROM TORVA_VEN.TABELA_PRECO P, TORVA_FIN.INDICE I",
       "WHERE P.NUMERO_TABELA = :NUMERO_TABELA AND p.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.CODIGO_INDICE = "
       "I.CODIGO_INDICE"});
  q->ParamByName("NUMERO_TABELA").SetAsString(f.CampoPedido("NUMERO_TABELA").AsString());
  q->ParamByName("CODIGO_EMPRESA").SetAsString(f.Lista().Q_Empresa->FieldByName("CODIGO_EMPRESA").AsString());
  q->Open();
  f.IndiceTabelaPreco = q->IsEmpty() ? 0 : q->FieldByName("CODIGO_INDICE").AsFloat();
}

// The form's handlers, through its Itens.
void TF_DigitacaoPedidoDetalhe::B_AdicionaClick(TObject*) { Itens->Adiciona(*this); }
void TF_DigitacaoPedidoDetalhe::B_AlteraClick(TObject*) { Itens->Altera(*this); }
void TF_DigitacaoPedidoDetalhe::B_ExcluiClick(TObject*) { Itens->Exclui(*this); }
void TF_DigitacaoPedidoDetalhe::ValidaIndiceDolar() { Itens->ValidaIndiceDolar(*this); }
void TF_DigitacaoPedidoDetalhe::AtualizaPrecoMinimoItens() { Itens->AtualizaPrecoMinimoItens(*this); }
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterScroll(data::TDataSet&) { Itens->AposMoverItem(*this); }
void TF_DigitacaoPedidoDetalhe::MontaColunasDistribuicaoRede() { Itens->MontaColunasDistribuicaoRede(*this); }

// ---- the buttons' frame ---------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::OperacaoItem(TOperacaoItem operacao) {
  const bool adiciona = operacao == TOperacaoItem::Adiciona;
  TSpeedButton* botao = adiciona ? B_Adiciona : operacao == TOperacaoItem::Altera ? B_Altera : B_Exclui;
  if (!adiciona && (!Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty())) return;
  TF_DigitacaoPedido& lista = Lista();
  data::TQuery& pedido = *lista.MainTable;
  if (adiciona) {
    if (lista.vExibirQtdeNegociadaMixProduto) {
      const std::string prevista = TiraEspacos(edtQuantidadePrevista->Text());
      if (prevista == "0" || prevista.empty())
        Recusa("Por favor Informe a Quantidade Prevista, não pode ser 0", mtInformation);
    }
    Visualiza_Descontos();
  }
  // A second click cannot enter while the first runs; the handler comes back on every way out.
  struct Religa {
    TSpeedButton* botao;
    TNotifyEvent handler;
    ~Religa() { botao->OnClick = std::move(handler); }
  } religa{botao, std::exchange(botao->OnClick, TNotifyEvent{})};
  if (!FabricaItemPedido) {
    MessageDlg(kDigitacaoItensIndisponivel, mtInformation, {mbOK});
    return;
  }
  std::unique_ptr<TFormularioItemPedido> item = FabricaItemPedido(*this);
  struct Fecha {
    TFormularioItemPedido*& aberto;
    std::unique_ptr<TFormularioItemPedido>& item;
    ~Fecha() {
      aberto = nullptr;
      item.reset();
    }
  } fecha{item_pedido_, item};
  item_pedido_ = item.get();
  framework::TF_DetailGrid5& formulario = item->Formulario();
  try {
    if (botao->Enabled()) {
      if (EmEdicao(pedido)) {
        if (operacao == TOperacaoItem::Altera) {
          modifica_item = true;
          if (alterarPedido())
            Grava();
          else
            pedido.Cancel();
        } else {
          modifica_item = false;
          Grava();
        }
        Altera();
      }
      switch (operacao) {
        case TOperacaoItem::Adiciona:
          Q_Item_Pedido->CancelUpdates();
          formulario.NovoRegistro(*Q_Item_Pedido);
          break;
        case TOperacaoItem::Altera:
          formulario.AlteraRegistro(*Q_Item_Pedido);
          break;
        case TOperacaoItem::Exclui: {
          // The delete commits as a whole or not at all: a failure takes back the header's total.
          const double total = CampoPedido("VALOR_TOTAL").AsFloat();
          try {
            int retorno = 0;
            formulario.ExcluiRegistro(*Q_Item_Pedido, true, retorno);
          } catch (...) {
            if (!EmEdicao(pedido)) pedido.Edit();
            CampoPedido("VALOR_TOTAL").SetAsFloat(total);
            throw;
          }
          break;
        }
      }
      ConfereAumentoTotal();
    }
  } catch (...) {
    ConfereAumentoTotal();
    if (adiciona) ReabreItens();
    throw;
  }
  ReabreItens();
  item_pedido_ = nullptr;
  item.reset();
  if (adiciona) {
    const bool tem_itens = QuantidadeItensPedido() > 0;
    Libera(*DBEdit4, nullptr, !tem_itens);
    Libera(*DBEdit1, nullptr, !tem_itens);
    B_Cliente->SetEnabled(!tem_itens);
    b_representante->SetEnabled(!tem_itens &&
                                (!(vFiltro_digitacao_pedido == "E" && vRepresentanteDigitando) ||
                                 vTipoRepresentante == "S" || vTipoRepresentante == "G"));
  }
}

void TF_DigitacaoPedidoDetalhe::ReabreItens() {
  Q_Item_Pedido->Close();
  Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
  Q_Item_Pedido->Open();
}

// The raise of the header's total made by an item save stands only when the save committed:
// its record form marks the item's cached updates done after the commit, and puts the row back
// into edit after a failure, while they are still pending.
void TF_DigitacaoPedidoDetalhe::ConfereAumentoTotal() {
  if (!aumento_total_.pendente) return;
  aumento_total_.pendente = false;
  if (!Q_Item_Pedido->Active() || !Q_Item_Pedido->UpdatesPending()) return;
  data::TQuery& pedido = *Lista().MainTable;
  if (!EmEdicao(pedido)) pedido.Edit();
  CampoPedido("VALOR_TOTAL").SetAsFloat(aumento_total_.total_anterior);
}

// ---- the item query -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeOpen(data::TDataSet&) {
  if (Numero(framework::BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860)
    Q_Item_Pedido->ParamByName("V_INDICE_DOLAR").SetAsFloat(IndiceTabelaPreco);
  else
    IndiceTabelaPreco = 0;
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterOpen(data::TDataSet& DataSet) {
  auto formato = [&](const char* campo, const char* mascara) {
    if (data::TField* f = DataSet.FindField(campo)) f->SetDisplayFormat(mascara);
  };
  formato("DESCONTO", "#,###,###,##0.00");
  formato("VALOR_UNITARIO", "###,##0.0000");
  formato("VALOR_UNITARIO_FATURAMENTO", "###,##0.0000");
  formato("PRECO_CUSTO", "###,##0.00");
  formato("PESO_MINIMO_EXPEDICAO", "###,##0.00");
  formato("VALOR_TOTAL_FATURAMENTO", "###,##0.00");
  for (const char* campo :
       {"QUANTIDADE_FATURAMENTO", "QUANTIDADE_AUXILIAR", "QUANTIDADE_EXPEDIDO", "PESO_ITEM"})
    formato(campo, "###,###0.000");
  formato("QUANTIDADE_ITEM", "###,##0.#");
  const bool moeda = Numero(framework::BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 &&
                     IndiceTabelaPreco == Numero(framework::BuscaConfiguracao("MOEDA_ESTRANGEIRA1"));
  formato("VALOR_TOTAL", moeda ? "###,###0.000" : "#,###,###,##0.00");
  formato("VALOR_TOTAL_GERAL_PEDIDO", moeda ? "###,##0.000" : "###,##0.00");
  if (Lista().vExibirQtdeNegociadaMixProduto) {
    data::TQuery& pedido = *Lista().MainTable;
    const double total = DataSet.IsEmpty() ? 0 : DataSet.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat();
    const double restante =
        static_cast<double>(rtl::Round(CampoPedido("QUANTIDADE_PREVISTA").AsFloat() - total));
    if (pedido.State() == data::dsBrowse) pedido.Edit();
    CampoPedido("RESTANTE_MIX_PRODUTO").SetAsFloat(restante < 0 ? 0 : restante);
  }
  AtualizaPrecoMinimoItens();
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeInsert(data::TDataSet&) {
  ConfereAumentoTotal();
  if (CampoPedido("SITUACAO_SINTEGRA").AsString() == "B")
    Recusa("Operação não permitida! O Cliente está com a Situação Bloqueado na Sefaz", mtError);
  if (Lista().vExibirQtdeNegociadaMixProduto && CampoPedido("QUANTIDADE_PREVISTA").AsFloat() <= 0)
    Recusa(
        "Operação não permitida, foi utilizado Tabela de Preço que possui Quantidade Negociada por Pedido "
        "(Mix de "
        "Produtos) e não foi informado a Quantidade Prevista!",
        mtError);
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterInsert(data::TDataSet& DataSet) {
  TF_DigitacaoPedido& lista = Lista();
  DataSet.FieldByName("SEQUENCIAL_ITEM_PEDIDO")
      .SetAsFloat(framework::ProximoSequencial("torva_ven.SQ_ITEM_PEDIDO"));
  DataSet.FieldByName("SEQUENCIAL_PEDIDO").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
  DataSet.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("U");
  DataSet.FieldByName("DESCONTO").SetAsFloat(0);
  DataSet.FieldByName("MODO_EMBARQUE")
      .SetAsString(lista.ProcessoSimplificadoExpedicaoManual || pnlNotaDevolucao->Visible() ? "B" : "L");
  DataSet.FieldByName("PRECO_CUSTO").SetAsFloat(0);
  DataSet.FieldByName("DESATIVAR_CONTRATO").SetAsFloat(0);
  DataSet.FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA")
      .SetAsInteger(Texto(framework::BuscaConfiguracao("CALCULO_FATURAMENTO")) == "METODO_J" ? 1 : 0);
  if (Q_Credito_Cliente->Active()) {
    Q_Credito_Cliente->Close();
    Q_Credito_Cliente->Open();
  }
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterPost(data::TDataSet& DataSet) {
  // The item form's record form applies the row right after this, in the same transaction;
  // applying it here too would write it twice.
  if (item_pedido_ == nullptr && DataSet.UpdatesPending()) DataSet.ApplyUpdates();
  vExecutouAtualizacaoLimiteCredCliente = false;
  HabilitaCondicaoPagamento();
  AtualizaCreditoCliente();
  TF_DigitacaoPedido& lista = Lista();
  if (lista.Q_Parametros->FieldByName("CORTE_AUTOMATICO_PEDIDO").AsInteger() == 1 &&
      DataSet.FieldByName("MODO_EMBARQUE").AsString() == "L" && item_pedido_ != nullptr) {
    double caixa = 0, peso = 0;
    double disponivel = 0;
    if (item_pedido_->EstoqueVenda(caixa, peso))
      disponivel = DataSet.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? caixa : peso;
    if (modifica_item) disponivel += Numero(DataSet.FieldByName("QUANTIDADE").OldValue());
    if (DataSet.FieldByName("QUANTIDADE").AsFloat() > disponivel)
      MessageDlg(
          "Estoque disponível insuficiente, a quantidade remanescente será incluída no corte de pedidos!",
          mtInformation, {mbOK});
  }
  if (CampoPedido("DISTRIBUICAO_REDE").AsInteger() == 1) {
    // The item's row touched, or made with the order's stores (each in its column) copied from
    // one of its rows: the sums over that row and a row of Nulls, all Null without one.
    std::string clientes, somas, nulos;
    for (int n = 1; n <= 50; ++n) {
      const std::string i = std::to_string(n);
      clientes += ", CODIGO_CLIENTE_" + i;
      somas += ", SUM(U.CODIGO_CLIENTE_" + i + ")";
      nulos += ", NULL";
    }
    auto q = Consulta(
        {"BEGIN",
         "UPDATE TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO "
         "WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO; ",
         "IF SQL%NOTFOUND THEN",
         "  INSERT INTO TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, "
         "SEQUENCIAL_ITEM_PEDIDO" +
             clientes + ")",
         "  SELECT TORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO, S.*",
         "    FROM (SELECT " + somas.substr(2), "            FROM (SELECT " + clientes.substr(2),
         "                    FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, TORVA_VEN.ITEM_PEDIDO I",
         "                   WHERE I.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO",
         "                     AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND ROWNUM = 1",
         "                  UNION ALL SELECT " + nulos.substr(2) + " FROM DUAL) U) S;", "END IF;", "END;"});
    q->ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(DataSet.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
    q->ParamByName("SEQUENCIAL_PEDIDO").SetValue(DataSet.FieldByName("SEQUENCIAL_PEDIDO").Value());
    q->ExecSQL();
  }
  // Last: the header's total follows the item once everything of its save went through here.
  data::TQuery& pedido = *lista.MainTable;
  aumento_total_.total_anterior = CampoPedido("VALOR_TOTAL").AsFloat();
  aumento_total_.pendente = true;
  if (valor_pendente_item_ != 0) {
    if (pedido.State() == data::dsBrowse) pedido.Edit();
    CampoPedido("VALOR_TOTAL").SetAsFloat(aumento_total_.total_anterior + valor_pendente_item_);
  }
  valor_pendente_item_ = 0;
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforeDelete(data::TDataSet& DataSet) {
  old_sequencial_produto = DataSet.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
  data::TQuery& pedido = *Lista().MainTable;
  if (!EmEdicao(pedido)) pedido.Edit();
  CampoPedido("VALOR_TOTAL")
      .SetAsFloat(CampoPedido("VALOR_TOTAL").AsFloat() - DataSet.FieldByName("VALOR_TOTAL").AsFloat());
  // The header was saved just before the delete began (the buttons' frame); saving it here
  // would commit the delete's transaction before the delete is complete.
  const rtl::Variant item = DataSet.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value();
  {
    auto q = Consulta({"delete", "  from torva_ven.item_pedido_exportacao  ",
                       " where sequencial_item_pedido = :sequencial_item_pedido "});
    q->ParamByName("sequencial_item_pedido").SetValue(item);
    q->ExecSQL();
  }
  {
    auto q = Consulta({"begin ", " DELETE FROM TORVA_VEN.PEDIDO_DISTRIBUICAO_REDE  ",
                       "  WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO;  ", "end;"});
    q->ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item);
    q->ExecSQL();
  }
}

void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoAfterDelete(data::TDataSet& DataSet) {
  if (DataSet.UpdatesPending()) DataSet.ApplyUpdates();
  HabilitaCondicaoPagamento();
  vExecutouAtualizacaoLimiteCredCliente = false;
  AtualizaCreditoCliente();
}

// ---- the forecast quantity of mix orders ----------------------------------------------------

void TF_DigitacaoPedidoDetalhe::edtQuantidadePrevistaExit(TObject*) {
  if (!Lista().vExibirQtdeNegociadaMixProduto) return;
  data::TQuery& pedido = *Lista().MainTable;
  if (pedido.State() == data::dsBrowse) pedido.Edit();
  const double total = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty()
                           ? Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat()
                           : 0;
  const double restante =
      static_cast<double>(rtl::Round(CampoPedido("QUANTIDADE_PREVISTA").AsFloat() - total));
  CampoPedido("RESTANTE_MIX_PRODUTO").SetAsFloat(restante < 0 ? 0 : restante);
  QuantidadePrevista_OK = CampoPedido("QUANTIDADE_PREVISTA").AsFloat() > 0;
  if (Inserindo() && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK &&
      CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK)
    B_Adiciona->Click();
  AtualizaPrecoMinimoItens();
}

// ---- shared -----------------------------------------------------------------------------------

double TF_DigitacaoPedidoDetalhe::Arredonda(int decimais, double valor) {
  return rtl::RoundDecimals(decimais, valor);
}
double TF_DigitacaoPedidoDetalhe::TruncarDecimais(int decimais, double valor) {
  return rtl::TruncDecimals(decimais, valor);
}

int TF_DigitacaoPedidoDetalhe::QuantidadeItensPedido() {
  auto q = Consulta({"select /*PRG#4189*/ count(1) QTD_ITENS", "from   TORVA_VEN.ITEM_PEDIDO",
                     "where  SEQUENCIAL_PEDIDO = :PEDIDO"});
  q->ParamByName("PEDIDO").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q->Open();
  return q->IsEmpty() ? 0 : q->FieldByName("QTD_ITENS").AsInteger();
}

bool TF_DigitacaoPedidoDetalhe::ExistePedidoDistribuido() {
  if (!CampoPedido("SEQUENCIAL_PEDIDO_ORIGEM").IsNull() || CampoPedido("DISTRIBUICAO_REDE").AsInteger() != 1)
    return false;
  auto q = Consulta({"SELECT 1 FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO"});
  q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(CampoPedido("SEQUENCIAL_PEDIDO").AsFloat());
  q->Open();
  return !q->IsEmpty();
}

void TF_DigitacaoPedidoDetalhe::RegraPrimeiroItem() {
  if (adia_primeiro_item_) return;
  if (Inserindo() && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK &&
      CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK)
    B_Adiciona->Click();
}

}  // namespace orv::orders
