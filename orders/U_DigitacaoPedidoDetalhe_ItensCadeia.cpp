// The checks of every item save (Q_Item_PedidoBeforePost): the row normalised (price table,
// product key, unit price, shipped figures, billing product, unit type), the price list run
// for it, and the refusals in their order; the first refusal ends the save with the row kept
// in the item form as far as the checks had set it.

#include <string>

#include "framework/C_DetailGrid5.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasTexto.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"

namespace orv::orders {

using namespace orv::ui;
using namespace detalhe;

namespace {

using F = TF_DigitacaoPedidoDetalhe;

// Unit prices are compared only after both sides pass through these helpers, so digits beyond the
// precision kept do not decide whether a price is too low; totals use two decimals in the same
// way.
double R4(double v) { return F::Arredonda(4, v); }
double R2(double v) { return F::Arredonda(2, v); }
double T4(double v) { return F::TruncarDecimais(4, v); }

// The unit type read ("UN", "KG") or written ('U', 'P'): by weight when it occurs in "KG,P".
bool PorPeso(const std::string& tipo) {
  // The empty test is needed because find returns 0 for an empty string, which would make an item
  // without a unit type count as sold by weight. "KG" is found at 0 and "P" at 3, while "UN" and
  // "U" give npos.
  return !tipo.empty() && std::string("KG,P").find(tipo) != std::string::npos;
}

// The checks below ask inserindo or editando before calling this, so the old value is not
// consulted for a new item.
bool Mudou(const data::TField& f) { return !(f.Value() == f.OldValue()); }

// The checks' view of the item form: every value 0 and every focus nothing without one.
class ItemAberto {
 public:
  explicit ItemAberto(TFormularioItemPedido* item) : item_(item) {}
  bool Existe() const { return item_ != nullptr; }
  bool Visivel() const { return item_ != nullptr && item_->Formulario().Visible(); }
  // Hands out the pointer without a null test, so a use through -> must stand behind Existe(), as
  // the calls in the checks do.
  TFormularioItemPedido* operator->() const { return item_; }
  TWinControl* Controle(const char* nome) const {
    // dynamic_cast turns both a null result and a component of another kind into nullptr, so the
    // caller of Controle must expect null.
    return item_ ? dynamic_cast<TWinControl*>(item_->Formulario().FindComponent(nome)) : nullptr;
  }
  TLabel* Media() const {
    // A null here makes step 2 skip the label, and the average then stays 0.
    return item_ ? dynamic_cast<TLabel*>(item_->Formulario().FindComponent("lbMedia")) : nullptr;
  }
  // The item form takes the focus back (when it shows).
  void Foca() const {
    // The namespace is spelled out because inside this class the name Foca means this member,
    // which takes no argument and hides the free function.
    if (Visivel()) detalhe::Foca(&item_->Formulario());
  }
  // After a message: the named control gets the focus (when it can take it), else the
  // control the form's message was about.
  void FocaAposMensagem(const char* controle) const {
    // Without a visible form nothing is focused. A named control ends the method early, so
    // FocaEditAposMensagem runs only when the refusal named none.
    if (!Visivel()) return;
    if (controle != nullptr) {
      detalhe::Foca(Controle(controle));
      return;
    }
    item_->FocaEditAposMensagem();
  }

 private:
  // Borrowed, not owned: the view lives for one run of the checks and releases nothing.
  TFormularioItemPedido* item_;
};

}  // namespace

// The steps feed one another, so their order matters. Step 1 fixes the price table, step 10 the
// product key and step 11 the pricing quantity; step 12 opens the price list with all three, and
// steps 13 to 15 read its row through ppl. Steps 22 and 24 rewrite fields that step 29 then
// compares with their old values.
void TF_DigitacaoPedidoDetalhe::Q_Item_PedidoBeforePost(data::TDataSet& DataSet) {
  // A save retried after one that did not commit starts from the header's total as it was.
  ConfereAumentoTotal();
  // Cleared before any check can abort, so a refused save leaves 0 here; the amount is set only on
  // the method's last line, when no refusal remains.
  valor_pendente_item_ = 0;
  TF_DigitacaoPedido& lista = Lista();
  const ItemAberto item(item_pedido_);
  const bool inserindo = InserindoItem();
  // InserindoItem decides first, so the two flags are never both true: a record in dsEdit that it
  // still counts as an insertion is treated as new. Steps 6, 16 and 29 rely on this, since they
  // compare with old values.
  const bool editando = DataSet.State() == data::dsEdit && !inserindo;
  // Returns a reference, so a Set or Clear through it changes the record being posted directly.
  auto campo = [&](const char* nome) -> data::TField& { return DataSet.FieldByName(nome); };
  // The focus moves after the message closes and before Abort, which raises an exception and
  // leaves the method. Nothing after a call to recusa runs, so the callers need no return.
  auto recusa = [&](const std::string& texto, TMsgDlgType tipo, const char* controle = nullptr) {
    MessageDlg(texto, tipo, {mbOK});
    item.FocaAposMensagem(controle);
    rtl::Abort();
  };
  // Binds by name and opens the query before returning it, so a caller can ask IsEmpty or read a
  // field at once. Where the result is used inside a condition, the temporary lives until the end
  // of that full expression.
  auto consulta = [&](std::initializer_list<std::string_view> sql,
                      std::initializer_list<std::pair<const char*, rtl::Variant>> binds) {
    auto q = Consulta(sql);
    for (const auto& [nome, valor] : binds) q->ParamByName(nome).SetValue(valor);
    q->Open();
    return q;
  };

  // 1. The item's price table: its own only when it is not the order's.
  data::TField& tabela_item = campo("SEQUENCIAL_TABELA_PRECO");
  const double tabela_pedido = CampoPedido("SEQUENCIAL_TABELA_PRECO").AsFloat();
  double tabela = tabela_pedido;
  if (!tabela_item.IsNull()) {
    tabela = tabela_item.AsFloat();
    // The item query delivers the table in force, the order's when the item has none, so a reread
    // item arrives with this field filled. Clearing an equal value keeps null meaning "the order's
    // table". With the order on 12, an item on 12 becomes null and is priced on 12; an item on 15
    // keeps 15, is priced on it and goes through validaTabelaPrecoItem.
    if (tabela == tabela_pedido) tabela_item.Clear();
    if (item.Existe() && !tabela_item.IsNull()) item->validaTabelaPrecoItem();
  }
  // 2. The average label read as a number: its thousands separators go.
  double media_rotulo = 0;
  if (TLabel* media = item.Media()) {
    const rtl::FormatSettings& fs = rtl::ProcessFormatSettings();
    // Picks whichever of the two separators is not the decimal one: with a decimal comma "1.234,5"
    // becomes "1234,5". The caption is rewritten as well, so the form shows the shortened text
    // from then on.
    const char fora = fs.DecimalSeparator == ',' ? '.' : ',';
    std::string texto = media->Caption;
    std::erase(texto, fora);
    media->Caption = texto;
    media_rotulo = NumeroTexto(texto);
  }
  // 3.
  if (inserindo || Mudou(campo("VALOR_TOTAL"))) vExecutouAtualizacaoLimiteCredCliente = false;
  // 4.
  if (limite_itens_pedido > 0 && inserindo && QuantidadeItensPedido() >= limite_itens_pedido)
    recusa("Quantidade de itens maior que a quantidade permitida.", mtWarning);
  // 5.
  if (old_sequencial_produto == 0) old_sequencial_produto = campo("SEQUENCIAL_PRODUTO").AsFloat();
  // 6. The shipping mode of an item already picked: a real error, for the error window.
  if (editando && Mudou(campo("MODO_EMBARQUE"))) {
    // This query is built once and reused for every item, so it is closed, bound to this item's
    // key and opened again. It returns a row per batch of the item, and a single one is enough to
    // block the change.
    Q_VerificaExpedicao->Close();
    Q_VerificaExpedicao->ParamByName("SEQUENCIAL_ITEM_PEDIDO")
        .SetValue(campo("SEQUENCIAL_ITEM_PEDIDO").Value());
    Q_VerificaExpedicao->Open();
    if (!Q_VerificaExpedicao->IsEmpty()) {
      item.Foca();
      throw rtl::Exception(
          "Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a \"Forma de "
          "Expedição\"!");
    }
  }
  // 7.
  if (campo("QUANTIDADE").AsFloat() <= 0)
    recusa("Valor inválido para o campo quantidade.\rValor informado: " + campo("QUANTIDADE").AsString(),
           mtWarning);
  // 8.
  if (consulta({" select /*PRG#270*/ l.* from torva_ven.produto p, torva_ven.linha_representante l ",
                "  where p.sequencial_linha = l.sequencial_linha ",
                "    and l.codigo_representante = :codigo_representante",
                "    and p.codigo_produto = :codigo_produto"},
               {{"codigo_representante", CampoPedido("CODIGO_REPRESENTANTE").Value()},
                {"codigo_produto", campo("CODIGO_PRODUTO").Value()}})
          ->IsEmpty())
    recusa(
        "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências "
        "do "
        "cadastro do agente.",
        mtWarning);
  // 9. The grid's figures, written at the end.
  const bool por_peso = PorPeso(campo("TIPO_UNIDADE_MEDIDA").AsString());
  // By unit, the quantity typed gives the units and the item form gives the weight; by weight it
  // is the reverse. So 10 UN gives 10 units and MediaPeso(), and 250 KG gives 250 of weight and
  // MediaQuantidade(). The figure the form would supply is 0 without one.
  const double unidades = !por_peso       ? campo("QUANTIDADE").AsFloat()
                          : item.Existe() ? item->MediaQuantidade()
                                          : 0;
  const double peso = !por_peso ? (item.Existe() ? item->MediaPeso() : 0) : campo("QUANTIDADE").AsFloat();
  // 10. The product's key and net weight.
  {
    auto q =
        Consulta({"SELECT /*PRG#270*/ P.sequencial_produto SEQUENCIAL, P.PESO_LIQUIDO , M.TIPO_MATERIAL ",
                  "FROM TORVA_VEN.Produto p ,", "TORVA_MAT.MATERIAL M", "WHERE (p.Codigo_Produto = :cod )",
                  "AND  m.codigo_material  = p.codigo_material  "});
    q->ParamByName("cod").SetAsString(campo("CODIGO_PRODUTO").AsString());
    q->Open();
    // An unknown product code gives no row: the key becomes 0, the weight reads as 0 and the
    // material type as empty, so the test below refuses it with the net weight message. Only
    // material of type "S" passes without a net weight.
    const bool linha = !q->IsEmpty();
    campo("SEQUENCIAL_PRODUTO").SetAsFloat(linha ? q->FieldByName("SEQUENCIAL").AsFloat() : 0);
    if ((linha ? q->FieldByName("PESO_LIQUIDO").AsFloat() : 0) <= 0 &&
        (linha ? q->FieldByName("TIPO_MATERIAL").AsString() : std::string()) != "S")
      recusa("Produto sem Peso Líquido Cadastrado!", mtWarning);
  }
  // Taken after step 10 has rewritten the key, so the later queries use the product just looked up
  // and not the one the record arrived with.
  const rtl::Variant produto = campo("SEQUENCIAL_PRODUTO").Value();
  // 11. The pricing quantity.
  double quantidade = 0;
  if (lista.vExibirQtdeNegociadaMixProduto) {
    // The larger of the two wins: 300 typed on an order that foresees 1000 is priced as 1000.
    quantidade = std::max(campo("QUANTIDADE").AsFloat(), CampoPedido("QUANTIDADE_PREVISTA").AsFloat());
  } else if (inserindo || Mudou(campo("QUANTIDADE"))) {
    Q_CALCULA_FATOR->Close();
    Q_CALCULA_FATOR->ParamByName("sequencial_tabela_preco").SetAsFloat(tabela);
    Q_CALCULA_FATOR->ParamByName("sequencial_produto").SetValue(produto);
    // For an item by weight the factor is asked for the number read from the average label in step
    // 2, not for the kilograms typed.
    Q_CALCULA_FATOR->ParamByName("quantidade")
        .SetAsFloat(por_peso ? media_rotulo : campo("QUANTIDADE").AsFloat());
    Q_CALCULA_FATOR->Open();
    quantidade = Q_CALCULA_FATOR->FieldByName("quantidade_fator").AsFloat();
  } else {
    // With the quantity unchanged, the figure already in the record serves; the item query
    // computed it with the same CALCULA_FATOR function.
    quantidade = campo("QUANTIDADE_ITEM_FATOR").AsFloat();
  }
  // 12. The price list.
  AbrePrecoTabela(
      tabela, Numero(produto), lista.Q_Empresa->FieldByName("CODIGO_EMPRESA").AsFloat(),
      CampoPedido("CODIGO_CLIENTE").AsFloat(), CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat(),
      sequencial_linha, CampoPedido("SEQUENCIAL_REGIAO_VENDA").AsFloat(),
      CampoPedido("CODIGO_REPRESENTANTE").AsFloat(), CampoPedido("ID_ESPECIE_COBRANCA").AsFloat(),
      CampoPedido("ID_SECAO_COMERCIAL").AsFloat(), 0, quantidade, campo("SEQUENCIAL_ITEM_PEDIDO").AsFloat(),
      campo("ID_CAMPANHA_FIFO").AsFloat(), CampoPedido("DATA_EMISSAO").AsDateTime());
  auto ppl = [&](const char* coluna) {
    // An empty list reads as 0 in every column. For VENDA_LIBERADA that is a refusal, so a product
    // the list does not return stops at step 12.
    return Q_PPL_TABELA_PRECO->IsEmpty() ? 0.0 : Numero(Q_PPL_TABELA_PRECO->FieldByName(coluna).Value());
  };
  if (ppl("VENDA_LIBERADA") != 1) {
    item.Foca();
    MessageDlg("Este produto não está liberado na tabela de preço ! ", mtWarning, {mbOK});
    rtl::Abort();
  }
  // 13. The floor of a FIFO campaign.
  const bool campanha = campo("ID_CAMPANHA_FIFO").AsFloat() != 0;
  // The price checks and step 22 all work from this one reading; apart from the refusal below,
  // which clears it, this method writes the field only in step 22.
  const double vu = campo("VALOR_UNITARIO").AsFloat();
  double fifo = 0;
  if (campo("CODIGO_PRODUTO").AsFloat() > 0 && campo("ID_CAMPANHA_FIFO").AsFloat() > 0) {
    // A campaign without a price gives 0, which switches the floor off. With a floor of 12.5, a
    // price of 12.4999 is refused and 12.5 passes.
    fifo = ppl("PRECO_FIFO");
    if (fifo > 0 && R4(vu) < R4(fifo)) {
      MessageDlg(rtl::Format(
                     "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ %.4F ) !",
                     {rtl::Variant(fifo)}),
                 mtWarning, {mbOK});
      // Quantity and price are emptied after the message, so both have to be typed again before
      // the next save.
      campo("QUANTIDADE").Clear();
      campo("VALOR_UNITARIO").Clear();
      item.Foca();
      rtl::Abort();
    }
  }
  // 14. The minimum prices (never for an item of a FIFO campaign).
  auto recusa_preco = [&](double limite) {
    // For a campaign item this returns instead of aborting, unlike recusa. The code after a call
    // to recusa_preco therefore does run for such items and must allow for it.
    if (campanha) return;
    recusa(rtl::Format("Valor unitário não pode ser menor que %.4F !", {rtl::Variant(limite)}), mtWarning,
           "DBEdit3");
  };
  auto peso_negociado = [&] {
    // An empty list gives null here, not the 0 that ppl would return. The branches with a released
    // price call this before their test, so the record carries the weight even when the save is
    // then refused.
    campo("PESO_MINIMO_NEGOCIADO")
        .SetValue(Q_PPL_TABELA_PRECO->IsEmpty()
                      ? rtl::Variant::Null()
                      : Q_PPL_TABELA_PRECO->FieldByName("PESO_MINIMO_NEGOCIADO").Value());
  };
  const double liberado = ppl("PRECO_LIBERADO");
  // The first case that applies wins. When the parameter is not 0, the table price is recorded and
  // no minimum is tested. Next, a payment condition flagged 1 takes the released price as the
  // floor, or the agreed price when none is released. Otherwise the list's own minimums apply, and
  // only if ValidaTabelaPreco() says so.
  if (lista.Q_Parametros->FieldByName("ITEM_PEDIDO_ABAIXO_TABELA").AsInteger() != 0) {
    campo("VALOR_UNITARIO_TABELA").SetAsFloat(ppl("PRECO_MINIMO_TABELA"));
  } else if (CampoPedido("CONDICAO_DESCONTO_ACRESCER").AsInteger() == 1) {
    double limite = 0;
    if (liberado > 0) {
      peso_negociado();
      limite = R4(liberado);
    } else {
      limite = R4(ppl("PRECO_ACORDO"));
    }
    // The price is truncated before it is compared because step 22 stores it cut to 4 decimals.
    // Against a limit of 10, a price of 9.99996 would be stored as 9.9999, so it is refused here;
    // rounding alone would have let it through as 10.
    if (limite > R4(T4(vu))) recusa_preco(limite);
  } else if (ValidaTabelaPreco()) {
    if (ppl("TABELA_PRECO_BASE") != 0) {
      if (Q_PPL_TABELA_PRECO->IsEmpty() ||
          Q_PPL_TABELA_PRECO->FieldByName("SEQUENCIAL_PRODUTO_BASE").IsNull())
        recusa("O Produto " + campo("CODIGO_PRODUTO").AsString() + " não está informado na Tabela Base " +
                   (Q_PPL_TABELA_PRECO->IsEmpty()
                        ? std::string()
                        : Q_PPL_TABELA_PRECO->FieldByName("NUMERO_TABELA_BASE").AsString()) +
                   " .Verifique!",
               mtWarning, "Codigo_Produto");
      // A price under the base price is not refused for that alone; it only opens the tests
      // inside. Without a release the promotion price and then the table price are the floors;
      // with one, the released price is. With base 10 and table 9.5, a price of 9.7 passes; with 9
      // released, 9.2 passes too.
      if (R4(ppl("PRECO_BASE")) > R4(T4(vu))) {
        if (liberado <= 0) {
          const double promocao = ppl("PRECO_PROMOCAO");
          if (promocao > 0 && R4(promocao) > R4(vu)) recusa_preco(R4(promocao));
          if (R4(ppl("PRECO_TABELA")) > R4(T4(vu))) recusa_preco(R4(ppl("PRECO_TABELA")));
        } else {
          peso_negociado();
          if (R4(T4(liberado)) > R4(T4(vu))) recusa_preco(R4(T4(liberado)));
        }
      }
    } else if (R4(ppl("PRECO_MINIMO")) > R4(vu)) {
      recusa_preco(R4(ppl("PRECO_MINIMO")));
    }
    // Reached when no minimum refused the price, and also by campaign items that are under one.
    // The table and minimum prices are recorded on the item before the maximum is examined.
    peso_negociado();
    campo("VALOR_UNITARIO_TABELA").SetAsFloat(ppl("PRECO_MINIMO_TABELA"));
    campo("VALOR_UNITARIO_MINIMO").SetAsFloat(ppl("PRECO_MINIMO"));
    ValidaPrecoMaximo(R4(vu), R4(ppl("PRECO_TABELA")), R4(liberado), R4(ppl("PRECO_MAXIMO")));
  }
  // 15. A commission composed on the table price.
  {
    auto q = consulta({"select /*PRG#270*/ t.composicao", "from torva_fin.tipo_comissao t,",
                       "torva_fin.representante r", "where t.id_tipo_comissao     = r.id_tipo_comissao",
                       "and r.codigo_representante = :codigo_representante"},
                      {{"codigo_representante", CampoPedido("CODIGO_REPRESENTANTE").Value()}});
    // This overwrites the table price that step 14 may have set, so it has to come after it. The
    // configuration chooses the source: "T" asks the database function, anything else takes the
    // minimum table price from the list already open.
    if (!q->IsEmpty() && q->FieldByName("composicao").AsString() == "O") {
      if (Texto(framework::BuscaConfiguracao("valor_unitario_tabela_preco")) == "T") {
        auto v = consulta(
            {"SELECT /*PRG#270*/ TORVA_VEN.PKG_TABELA_PRECO.valor_unitario_tabela(:SEQUENCIAL_TABELA_PRECO,",
             ":SEQUENCIAL_PRODUTO,", ":SEQUENCIAL_LINHA,", ":SEQUENCIAL_CONDICAO_PAGAMENTO,",
             ":CODIGO_CLIENTE,", ":SEQUENCIAL_REGIAO_VENDA) valor_tabela FROM DUAL"},
            {{"SEQUENCIAL_TABELA_PRECO", rtl::Variant(tabela)},
             {"SEQUENCIAL_PRODUTO", produto},
             {"SEQUENCIAL_LINHA", rtl::Variant(static_cast<double>(sequencial_linha))},
             {"SEQUENCIAL_CONDICAO_PAGAMENTO", CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").Value()},
             {"CODIGO_CLIENTE", CampoPedido("CODIGO_CLIENTE").Value()},
             {"SEQUENCIAL_REGIAO_VENDA", CampoPedido("SEQUENCIAL_REGIAO_VENDA").Value()}});
        campo("VALOR_UNITARIO_TABELA").SetValue(v->FieldByName("valor_tabela").Value());
      } else {
        campo("VALOR_UNITARIO_TABELA").SetAsFloat(ppl("PRECO_MINIMO_TABELA"));
      }
    }
  }
  // 16. Credit, for a new item or one whose total grows.
  const double pendente = editando
                              ? R2(campo("VALOR_TOTAL").AsFloat() - Numero(campo("VALOR_TOTAL").OldValue()))
                              : R2(campo("VALOR_TOTAL").AsFloat());
  // For an edit only the growth counts: a total going from 1000.00 to 1250.00 asks the limits for
  // 250.00, and one that shrinks skips them. A new item is tested with its whole total.
  if (inserindo || (editando && pendente > 0)) {
    // Has to come before the limits, because the choice between the day and the order limit reads
    // Q_Cliente.
    AbreCliente(false);
    auto advertencia = [&](const char* texto) {
      Application().MessageBox(texto, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
      item.Foca();
      rtl::Abort();
    };
    // The credit limit is tested for every client. After it, a client of type "D" is tested
    // against the day limit and any other against the order limit, never both.
    if (UltrapassouLimiteCredito(pendente, true))
      advertencia("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
    else if (Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO").AsString() == "D") {
      if (UltrapassouLimiteDia(pendente))
        advertencia("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
    } else if (UltrapassouLimitePedido(pendente)) {
      advertencia("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
    }
  }
  // 17. What the header's total gains: added once the item is written (Q_Item_PedidoAfterPost),
  // so that a refusal below, or a failure writing it, leaves the total as it was.
  const double aumento = pendente;
  // 18.
  if (consulta({" select /*PRG#270*/ * from torva_ven.item_preco ",
                "  where sequencial_produto = :sequencial_produto ",
                "    and sequencial_tabela_preco = :sequencial_tabela_preco "},
               {{"sequencial_produto", produto}, {"sequencial_tabela_preco", rtl::Variant(tabela)}})
          ->IsEmpty())
    recusa("Este produto não pertence à esta tabela! ", mtWarning);
  // 19. The shipped figures as stored, while the item has batches.
  {
    // The outer join keeps the item's row when it has no batch, and counting the joined key then
    // gives 0. An item not yet stored gives no row. In both cases the three figures are reset to
    // 0; with batches the stored values replace what the record held.
    auto q = consulta({"SELECT ip.expedido, ", "ip.quantidade_expedido,", "ip.quantidade_peso,",
                       "COUNT(ipl.id_item_pedido_lote) tem_item_lote ", "FROM torva_ven.item_pedido ip, ",
                       "torva_ven.item_pedido_lote ipl, ", "torva_ven.produto p ",
                       "WHERE ip.sequencial_produto = p.sequencial_produto",
                       "AND ipl.sequencial_item_pedido (+) = ip.sequencial_item_pedido",
                       "AND ip.sequencial_item_pedido = :sequencial_item_pedido",
                       "GROUP BY ip.expedido, ip.quantidade_expedido, ip.quantidade_peso"},
                      {{"sequencial_item_pedido", campo("SEQUENCIAL_ITEM_PEDIDO").Value()}});
    const bool lotes = !q->IsEmpty() && q->FieldByName("tem_item_lote").AsInteger() > 0;
    campo("QUANTIDADE_EXPEDIDO")
        .SetValue(lotes ? q->FieldByName("quantidade_expedido").Value() : rtl::Variant(0));
    campo("QUANTIDADE_PESO").SetValue(lotes ? q->FieldByName("quantidade_peso").Value() : rtl::Variant(0));
    campo("EXPEDIDO_ITEM").SetValue(lotes ? q->FieldByName("expedido").Value() : rtl::Variant(0));
  }
  // 20.
  const double quantidade_aberta = item.Existe() ? item->Quantidade() : 0;
  // Runs after step 19, which would otherwise put the stored flag back over this 0. Without an
  // item form the comparison is with 0, so any quantity that passed step 7 counts as raised.
  if (campo("QUANTIDADE").AsFloat() != quantidade_aberta && campo("QUANTIDADE").AsFloat() > quantidade_aberta)
    campo("EXPEDIDO_ITEM").SetAsInteger(0);
  // 21.
  if (!lista.ProcessoSimplificadoExpedicaoManual) {
    // Coming after step 20, mode "B" sets the flag to 1 even if a raised quantity has just reset
    // it. Mode "L" resets it only while both shipped figures are 0; other modes keep what the
    // steps before left.
    const std::string modo = campo("MODO_EMBARQUE").AsString();
    if (modo == "B")
      campo("EXPEDIDO_ITEM").SetAsInteger(1);
    else if (modo == "L" && campo("QUANTIDADE_EXPEDIDO").AsFloat() == 0 &&
             campo("QUANTIDADE_PESO").AsFloat() == 0)
      campo("EXPEDIDO_ITEM").SetAsInteger(0);
  }
  // 22. The unit price stored: the campaign's floor, else truncated to 4 decimals.
  if (vu < fifo && campo("ID_CAMPANHA_FIFO").AsFloat() > 0) {
    // Step 13 has refused any price clearly under the floor, so only a difference beyond the
    // fourth decimal gets here. With a floor of 12.5, a price of 12.49999 is stored as 12.5 and
    // not cut to 12.4999.
    campo("VALOR_UNITARIO").SetAsFloat(fifo);
  } else {
    // The cut can turn a tiny price into nothing, 0.00004 into 0, which is why the zero test of
    // step 23 reads the field after this and not vu.
    Q_Valor->Close();
    Q_Valor->ParamByName("valor").SetAsFloat(vu);
    Q_Valor->Open();
    campo("VALOR_UNITARIO").SetValue(Q_Valor->FieldByName("valor").Value());
  }
  // 23.
  if (campo("VALOR_UNITARIO").AsFloat() == 0)
    recusa("O item está com o valor unitário zerado. Verifique!", mtError, "DBEdit3");
  // 24. The billing product.
  const std::string produto_faturamento = TiraEspacos(campo("CODIGO_PRODUTO_FATURAMENTO").AsString());
  // The key follows the code on every save, so a key left over from an earlier code is cleared or
  // replaced.
  if (campo("CODIGO_PRODUTO_FATURAMENTO").AsString().empty())
    campo("SEQUENCIAL_PRODUTO_FATURAMENTO").Clear();
  else
    campo("SEQUENCIAL_PRODUTO_FATURAMENTO")
        .SetValue(framework::BuscaCampo("torva_ven.produto", "sequencial_produto", "codigo_produto", "",
                                        campo("CODIGO_PRODUTO_FATURAMENTO").Value()));
  // 25. The billing unit must be one the product converts to.
  const std::string unidade_faturamento = TiraEspacos(campo("UNIDADE_MEDIDA_FATURAMENTO").AsString());
  if (!unidade_faturamento.empty()) {
    // The conversions looked up are those of the billing product when one is given, else those of
    // the item's own product.
    const std::string codigo =
        !produto_faturamento.empty() ? produto_faturamento : TiraEspacos(campo("CODIGO_PRODUTO").AsString());
    if (consulta(
            {" SELECT /*PRG #271 */ U.DESCRICAO", "FROM TORVA_MAT.UNIDADE_MEDIDA U,",
             "TORVA_MAT.CONVERSAO_UNIDADE C,", "TORVA_VEN.PRODUTO P",
             "WHERE U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO",
             "AND C.UNIDADE_MEDIDA_CONVERSAO = :CODIGO_UNIDADE_FATURAMENTO",
             "AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL", "AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO"},
            {{"CODIGO_UNIDADE_FATURAMENTO", rtl::Variant(campo("UNIDADE_MEDIDA_FATURAMENTO").AsString())},
             {"CODIGO_PRODUTO", rtl::Variant(codigo)}})
            ->IsEmpty())
      recusa(
          "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de "
          "unidade do "
          "cadastro de produto.",
          mtWarning);
  }
  // 26.
  if (item.Existe() && item->vVisualizaCriterioFat() == 1 &&
      campo("UNIDADE_MEDIDA_FATURAMENTO").AsString() == item->vUnidadeMedida()) {
    MessageDlg(
        "A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida informada "
        "no folder "
        "geral opção \"Tipo de Medida\".",
        mtError, {mbOK});
    detalhe::Foca(item.Controle("DBEdit6"));
    rtl::Abort();
  }
  // 27., 28.
  if (item.Existe()) item->VerificaExpedicao();
  // Asked only for an edit made with the item form; a false answer ends the save without a message
  // from this method.
  if (editando && item.Existe() && !item->ValidaPermissaoUsuario(campo("COMISSAO").AsFloat())) rtl::Abort();
  // 29. Orders the grouping of platform orders produced or took.
  const bool criterio = item.Existe() && item->vVisualizaCriterioFat() == 1;
  // Only an edit that touches one of these columns is examined. The two product keys were
  // rewritten in steps 10 and 24, so the comparison sees the keys about to be stored. A change of
  // unit price alone counts only when the item form shows the billing criterion.
  if (editando && Texto(framework::BuscaConfiguracao("utiliza_pedido_plataforma")) == "1" &&
      (Mudou(campo("SEQUENCIAL_PRODUTO_FATURAMENTO")) || Mudou(campo("UNIDADE_MEDIDA_FATURAMENTO")) ||
       Mudou(campo("QUANTIDADE_FATURAMENTO")) || Mudou(campo("VALOR_UNITARIO_FATURAMENTO")) ||
       Mudou(campo("SEQUENCIAL_PRODUTO")) || Mudou(campo("QUANTIDADE")) ||
       (criterio && Mudou(campo("VALOR_UNITARIO"))))) {
    const rtl::Variant pedido = CampoPedido("SEQUENCIAL_PEDIDO").Value();
    auto recusa_sem_foco = [](const char* texto) {
      MessageDlg(texto, mtError, {mbOK});
      rtl::Abort();
    };
    // The order's kind chooses the lookup: a platform order is searched among the orders a
    // grouping took in, any other as the order a grouping produced.
    if (CampoPedido("PEDIDO_PLATAFORMA").AsInteger() == 1) {
      if (!consulta({"SELECT /*PRG #270*/ V.* FROM ( ",
                     "SELECT (SELECT COUNT(*) FROM TORVA_VEN.DISTRIBUICAO_PEDIDO DP, "
                     "TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO ID"
                     " WHERE ID.ID_DISTRIBUICAO_PEDIDO = DP.ID_DISTRIBUICAO_PEDIDO"
                     " AND ID.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) TEM_DISTRIBUICAO,",
                     "       (SELECT COUNT(*) FROM TORVA_VEN.DISTRIBUICAO_PEDIDO DP, "
                     "TORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO ID,"
                     " TORVA_MAT.NOTA_SAIDA NS WHERE ID.ID_DISTRIBUICAO_PEDIDO = DP.ID_DISTRIBUICAO_PEDIDO"
                     " AND ID.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND NS.SEQUENCIAL_PEDIDO (+) = "
                     "DP.SEQUENCIAL_PEDIDO"
                     " AND (NS.SEQUENCIAL_NOTA_SAIDA IS NULL OR NS.SITUACAO <> 'C')) TEM_NOTA FROM DUAL) V",
                     " WHERE ((V.TEM_DISTRIBUICAO <> 0) AND (V.TEM_NOTA = 1))"},
                    {{"SEQUENCIAL_PEDIDO", pedido}})
               ->IsEmpty())
        recusa_sem_foco(
            "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!");
    } else if (!consulta(
                    {"SELECT /*PRG #270*/ D.SEQUENCIAL_PEDIDO ", "  FROM TORVA_VEN.DISTRIBUICAO_PEDIDO D ",
                     " WHERE D.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "},
                    {{"SEQUENCIAL_PEDIDO", pedido}})
                    ->IsEmpty()) {
      recusa_sem_foco(
          "Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário "
          "Desfazer o "
          "Agrupamento para efetuar a alteração!");
    }
  }
  // 30.
  if (consulta(
          {"SELECT P.SITUACAO FROM TORVA_VEN.PEDIDO P ", " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
          {{"SEQUENCIAL_PEDIDO", CampoPedido("SEQUENCIAL_PEDIDO").Value()}})
          ->FieldByName("SITUACAO")
          .AsString() == "F") {
    // The status came from a new query on the order's row, not from the header in memory, so an
    // order invoiced since the form was opened is refused too.
    MessageDlg("Alteração não permitida! O Pedido já foi faturado!", mtError, {mbOK});
    rtl::Abort();
  }
  // 31. Items per invoice (country 5860).
  if (v_codigo_pais_empresa == 5860 && v_total_itens_nota > 0) {
    // Counts the order's other items plus this one; leaving out the item's own key keeps an edit
    // from being counted twice. With a limit of 20, 19 others give 20 and pass, while 20 others
    // give 21 and are refused.
    auto q = consulta({" select count(1) + 1 quantidade_itens", "   from torva_ven.item_pedido ",
                       "  where sequencial_pedido = :sequencial_pedido ",
                       "    and sequencial_item_pedido <> :sequencial_item_pedido "},
                      {{"sequencial_pedido", CampoPedido("SEQUENCIAL_PEDIDO").Value()},
                       {"sequencial_item_pedido", campo("SEQUENCIAL_ITEM_PEDIDO").Value()}});
    if (q->FieldByName("quantidade_itens").AsFloat() > v_total_itens_nota)
      recusa("Este pedido excedeu o total de " + TextoNumero(v_total_itens_nota) +
                 " itens! Por favor, gere um novo pedido! ",
             mtError);
  }
  // 32. The client's purchase-order item and product code.
  if (vExigeInfPedidoCompraXML == 1) {
    if (campo("CODIGO_ITEM_PEDIDO_CLIENTE").AsFloat() <= 0)
      recusa("ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!", mtWarning,
             "edtItemPedidoCliente");
    // Trimmed first, so a code made only of blanks counts as missing.
    if (TiraEspacos(campo("CODIGO_PRODUTO_CLIENTE").AsString()).empty())
      recusa("ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!", mtWarning,
             "edtCodigoProdutoCliente");
  }
  // 33.
  if (vExigeInfQtdeAuxiliar == 1 && campo("MODO_EMBARQUE").AsString() == "B" &&
      campo("QUANTIDADE_AUXILIAR").AsFloat() <= 0)
    recusa("ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!", mtWarning,
           "DBEdit10");
  // 34.-36.
  if (por_peso && item.Existe()) campo("PESO_MEDIO_ESTOQUE").SetAsFloat(item->xPeso());
  // The figures from step 9 are written only now, past the last refusal, so a refused save does
  // not change them.
  campo("QUANTIDADE_ITEM").SetAsFloat(unidades);
  campo("PESO_ITEM").SetAsFloat(peso);
  const std::string tipo = campo("TIPO_UNIDADE_MEDIDA").AsString();
  // The item query delivers "UN" or "KG", while the table stores 'U' or 'P'. A record already
  // converted by an earlier attempt matches neither test and stays as it is; PorPeso accepts both
  // forms for the same reason.
  if (tipo == "KG")
    campo("TIPO_UNIDADE_MEDIDA").SetAsString("P");
  else if (tipo == "UN")
    campo("TIPO_UNIDADE_MEDIDA").SetAsString("U");
  // May be negative: an edit from 1000.00 down to 900.00 leaves -100.00 here, although it skipped
  // the credit checks.
  valor_pendente_item_ = aumento;
}

}  // namespace orv::orders
