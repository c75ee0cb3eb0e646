// The order-item form's figures: the average unit weight or units of the item, the price the
// price list gives, the item total, the quantity and unit edits, and the billing criterion.

#include <algorithm>

#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"
#include "platform/rtl/rounding.h"
#include "platform/ui/keys.h"

namespace orv::orders {

using namespace orv::ui;
using namespace produto;

double TF_DigitacaoPedidoDetalheProduto::Arredonda(int decimais, double valor) {
  return rtl::RoundDecimals(decimais, valor);
}

// ---- average weight --------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::CalculaPesoMedio() {
  xPeso = MediaPeso = 0;
  MediaQuantidade = 0;
  const bool unidades = CampoItem("TIPO_UNIDADE_MEDIDA").AsString() == "U";
  const bool quilo = CampoItem("CODIGO_UNIDADE_MEDIDA").AsString() == "KG";
  double unidades_expedidas = 0;
  {
    auto q = Consulta({"SELECT /*PRG# 271*/ SUM(NVL(IP.QUANTIDADE_PESO,0)) PESO_LIQUIDO,"
                       " SUM(NVL(IP.QUANTIDADE_EXPEDIDO,0)) QUANTIDADE",
                       "  FROM TORVA_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO"});
    q->ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
    q->Open();
    xPeso = MediaPeso = q->FieldByName("PESO_LIQUIDO").AsFloat();
    unidades_expedidas = q->FieldByName("QUANTIDADE").AsFloat();
  }
  if (CampoItem("EXPEDIDO_ITEM").AsInteger() == 1 && xPeso != 0 && unidades_expedidas != 0) {
    if (!unidades) {
      lbDescMedia->Caption = "Unidade Média :";
      MediaQuantidade = static_cast<int>(unidades_expedidas);
      lbMedia->Caption = NaTela(",0", MediaQuantidade);
    } else {
      lbDescMedia->Caption = "Peso Médio :";
      if (!quilo) {
        lbMedia->Caption = "0,000";
      } else {
        xPeso = xPeso / unidades_expedidas;
        lbMedia->Caption = NaTela(",0.000", xPeso);
      }
    }
    return;
  }

  const bool reservado = Lista().Q_Parametros->FieldByName("UTILIZA_ESTOQUE_RESERVADO").AsInteger() == 1;
  {
    auto q = reservado ? Consulta({"SELECT /*PRG# 271*/ torva_ven.pkg_item_pedido.peso_medio(p.sequencial_produto,"
                                   " :codigo_empresa, :data_emissao, :codigo_almoxarifado) peso",
                                   "  FROM torva_ven.produto p WHERE p.codigo_produto = :codigo_produto"})
                       : Consulta({"SELECT /*PRG# 271*/ p.peso_liquido peso",
                                   "  FROM torva_ven.produto p WHERE p.codigo_produto = :codigo_produto"});
    q->ParamByName("codigo_produto").SetValue(CampoItem("CODIGO_PRODUTO").Value());
    if (reservado) {
      q->ParamByName("codigo_empresa").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
      q->ParamByName("data_emissao").SetAsDateTime(framework::DataServidor());
      q->ParamByName("codigo_almoxarifado").SetAsFloat(Codigo_Almoxarifado);
    }
    q->Open();
    if (!q->IsEmpty()) xPeso = MediaPeso = q->FieldByName("peso").AsFloat();
    if ((q->IsEmpty() || xPeso == 0) && reservado) {
      xPeso = Numero(framework::BuscaCampo("torva_ven.produto", "peso_liquido", "codigo_produto", "",
                                           CampoItem("CODIGO_PRODUTO").Value()));
      MediaPeso = xPeso * CampoItem("QUANTIDADE").AsFloat();
    }
  }
  if (!unidades) {
    lbDescMedia->Caption = "Unidade Média :";
    const double quantidade = CampoItem("QUANTIDADE").AsFloat();
    if (xPeso <= 0 || quantidade <= 0) {
      MediaQuantidade = 0;
    } else {
      MediaQuantidade = std::max(1, framework::ArredondaMoedaInteiro(rtl::Currency::FromDouble(Arredonda(4, quantidade / xPeso))));
    }
    lbMedia->Caption = NaTela(",0", MediaQuantidade);
  } else {
    lbDescMedia->Caption = "Peso Médio :";
    lbMedia->Caption = quilo ? NaTela(",0.000", xPeso) : "0,000";
  }
}

// ---- price -----------------------------------------------------------------------------------

double TF_DigitacaoPedidoDetalheProduto::BuscaPrecoItem() {
  TF_DigitacaoPedido& lista = Lista();
  lb_descricao_preco->Caption.clear();
  // The average as the label shows it; a text that does not read as a number (one with a
  // thousands separator) counts as 1.
  auto media = [this] {
    double v = 0;
    return rtl::TryStrToFloat(lbMedia->Caption, v) ? v : 0.0;
  };
  if (media() <= 0) CalculaPesoMedio();
  double a = media();
  if (a <= 0) a = 1;

  data::TQuery& ppl = *Q_PPL_TABELA_PRECO;
  ppl.Close();
  ppl.ParamByName("SEQ_TABELA_PRECO").SetAsFloat(vSequencialTabelaPreco);
  ppl.ParamByName("SEQ_PRODUTO").SetAsFloat(sequencial_produto);
  ppl.ParamByName("CODIGO_EMPRESA").SetValue(lista.Q_Empresa->FieldByName("CODIGO_EMPRESA").Value());
  ppl.ParamByName("CODIGO_CLIENTE").SetValue(CampoPedido("CODIGO_CLIENTE").Value());
  ppl.ParamByName("SEQ_CONDICAO_PAGAMENTO").SetValue(CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
  ppl.ParamByName("DATA").SetAsDateTime(CampoPedido("DATA_EMISSAO").AsDateTime());
  ppl.ParamByName("SEQUENCIAL_LINHA").SetAsFloat(Detalhe().sequencial_linha);
  ppl.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetValue(CampoPedido("SEQUENCIAL_REGIAO_VENDA").Value());
  ppl.ParamByName("CODIGO_REPRESENTANTE").SetValue(CampoPedido("CODIGO_REPRESENTANTE").Value());
  ppl.ParamByName("SEQ_ESPECIE_COBRANCA").SetValue(CampoPedido("ID_ESPECIE_COBRANCA").Value());
  ppl.ParamByName("ID_SECAO_COMERCIAL").SetValue(CampoPedido("ID_SECAO_COMERCIAL").Value());
  double peso = 0;
  double prevista = 0;
  if (lista.vExibirQtdeNegociadaMixProduto) {
    prevista = std::max(CampoItem("TOTAL_QUANTIDADE_ITEM").AsFloat(), CampoPedido("QUANTIDADE_PREVISTA").AsFloat());
  } else {
    const double quantidade = CampoItem("QUANTIDADE").AsFloat();
    peso = CampoItem("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? quantidade * a : quantidade;
  }
  ppl.ParamByName("PESO").SetAsFloat(peso);
  ppl.ParamByName("QUANTIDADE_PREVISTA").SetAsFloat(prevista);
  ppl.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  ppl.ParamByName("ID_CAMPANHA_FIFO").SetValue(CampoItem("ID_CAMPANHA_FIFO").Value());
  ppl.Open();
  auto r4 = [&ppl](const char* coluna) { return Arredonda(4, ppl.FieldByName(coluna).AsFloat()); };

  v_preco_tabela = r4("PRECO_MINIMO") > 0 ? r4("PRECO_MINIMO") : r4("PRECO_TABELA");
  // The price list gives a FIFO campaign's price apart: an item of a campaign that prices the
  // product is sold at it.
  if (CampoItem("ID_CAMPANHA_FIFO").AsFloat() > 0 && r4("PRECO_FIFO") > 0) v_preco_tabela = r4("PRECO_FIFO");
  const std::string tabela = NaTela("###,###,##0.0000", v_preco_tabela);
  double preco = 0;
  bool liberado = false;
  if (r4("PRECO_LIBERADO") > 0) {
    preco = r4("PRECO_LIBERADO");
    liberado = true;
    lb_descricao_preco->Caption = "(*Preço Liberado*) - Valor Tabela: " + tabela;
  } else if (r4("PRECO_PROMOCAO") > 0) {
    preco = r4("PRECO_PROMOCAO");
    lb_descricao_preco->Caption = "(*Preço Promocional*) - Valor Tabela: " + tabela;
  }
  if (preco == 0) {
    lb_descricao_preco->Caption.clear();
    preco = v_preco_tabela;
  }
  if (!liberado && r4("PRECO_ACORDO") > 0) {
    preco = r4("PRECO_ACORDO");
    lb_descricao_preco->Caption = "(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: " + tabela;
  }
  return preco;
}

// ---- item total ------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::Valor_Total() {
  CalculaPesoMedio();
  const double unitario = CampoItem("VALOR_UNITARIO").AsFloat();
  const double quantidade = CampoItem("QUANTIDADE").AsFloat();
  double bruto = unitario * quantidade;
  // A price per kilo of a unit item applies to its estimated weight.
  if (CampoItem("TIPO_UNIDADE_MEDIDA").AsString() == "U" && CampoItem("CODIGO_UNIDADE_MEDIDA").AsString() == "KG")
    bruto = unitario * quantidade * xPeso;
  const double total = bruto - CampoItem("DESCONTO").AsFloat() / 100 * bruto;
  data::TQuery& item = Item();
  if (!EmEdicao(item)) item.Edit();
  const bool moeda = Numero(framework::BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 &&
                     Numero(framework::BuscaConfiguracao("MOEDA_ESTRANGEIRA1")) == Detalhe().IndiceTabelaPreco;
  // The item grid, the order's totals and its credit read this amount as the database rounds
  // it, so the form rounds it the same way: one item never shows two totals at a tie.
  CampoItem("VALOR_TOTAL").SetAsFloat(moeda ? total : rtl::RoundDecimalsAsDatabase(2, total));
}

// ---- quantity and unit -----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::DBEdit2Enter(TObject*) {
  vUnidadeMedida = CampoItem("TIPO_UNIDADE_MEDIDA").AsString() != "U" ? "KG" : "UN";
  if (framework::TiraEspacos(Codigo_Produto->Text()).empty()) Foca(Codigo_Produto);
  Old_quantidade = CampoItem("QUANTIDADE").AsFloat();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit2Exit(TObject*) {
  if (ActiveControl() != nullptr) VerificaExpedicao();
  New_quantidade = CampoItem("QUANTIDADE").AsFloat();
  if (!EmEdicao(Item()) || New_quantidade == Old_quantidade) return;
  const bool livre = AlteraPreco && CampoPedido("CONDICAO_DESCONTO_ACRESCER").AsInteger() != 1;
  bool busca = false;
  if (Lista().vQtdeNegociadaPorItem) busca = true;
  else if (InserindoItem()) busca = Detalhe().vExigeInfQtdeAuxiliar == 1 && !livre;
  else busca = CampoItem("VALOR_UNITARIO").IsNull() && !livre;
  if (busca || Numero(CampoItem("ID_CAMPANHA_FIFO").Value()) != 0) CampoItem("VALOR_UNITARIO").SetAsFloat(BuscaPrecoItem());
  Valor_Total();
}

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaClick(TObject*) {
  if (EmEdicao(Item())) CampoItem("QUANTIDADE").Clear();
}

void TF_DigitacaoPedidoDetalheProduto::dbRgTipoUnidadeMedidaExit(TObject*) {
  const bool edicao = EmEdicao(Item());
  if (edicao) {
    CampoItem("QUANTIDADE").SetDisplayFormat("###,###,##0.000");
    CampoItem("DESC_UNIDADE").SetAsString(CampoItem("TIPO_UNIDADE_MEDIDA").AsString() != "U" ? "QUILOS" : "UNIDADE");
    CalculaPesoMedio();
  }
  auto q = Consulta({"SELECT /*PRG# 271*/ P.SEQUENCIAL_PRODUTO CHAVE, P.CODIGO_PRODUTO CODIGO, P.DESCRICAO DESCRICAO",
                     "  FROM TORVA_VEN.PRODUTO P WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"});
  q->ParamByName("CODIGO_PRODUTO").SetValue(CampoItem("CODIGO_PRODUTO").Value());
  q->Open();
  DBText1->Caption = q->FieldByName("DESCRICAO").AsString();
  if (edicao) CampoItem("NOME").SetValue(q->FieldByName("DESCRICAO").Value());
}

// ---- billing criterion -----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::b_DescFaturamentoClick(TObject*) {
  Foca(DBEdit4);
  const rtl::Variant escolhido = Pesquisa(
      "SELECT /*PRG# 271*/ P.DESCRICAO \"Descrição\", P.CODIGO_PRODUTO \"Cod. Produto\" FROM TORVA_VEN.Produto P"
      " ORDER BY P.DESCRICAO",
      2, 2, kContendo, framework::pgWordSearch);
  if (escolhido.IsNull()) return;
  CampoItem("CODIGO_PRODUTO_FATURAMENTO").SetValue(escolhido);
  DBEdit4Exit(DBEdit4);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit4Exit(TObject*) {
  if (!EmEdicao(Item())) return;
  CampoItem("NOME_PRODUTO_FATURAMENTO")
      .SetValue(framework::BuscaCampo("torva_ven.produto", "descricao", "codigo_produto", "",
                                      CampoItem("CODIGO_PRODUTO_FATURAMENTO").Value()));
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit4KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3) b_DescFaturamento->Click();
}

namespace {

// The units the product (by code) converts to; the code travels as a bind.
const char* const kSqlUnidadesConversao =
    "SELECT /*PRG# 271*/ U.DESCRICAO \"Descrição\", U.CODIGO_UNIDADE_MEDIDA \"Código\""
    "  FROM TORVA_MAT.UNIDADE_MEDIDA U, TORVA_MAT.CONVERSAO_UNIDADE C, TORVA_VEN.PRODUTO P"
    " WHERE C.UNIDADE_MEDIDA_CONVERSAO = U.CODIGO_UNIDADE_MEDIDA"
    "   AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL"
    "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO";

}  // namespace

void TF_DigitacaoPedidoDetalheProduto::btnUnidadeClick(TObject*) {
  std::string produto = framework::TiraEspacos(CampoItem("CODIGO_PRODUTO_FATURAMENTO").AsString());
  if (produto.empty()) produto = CampoItem("CODIGO_PRODUTO").AsString();
  Foca(DBEdit6);
  const rtl::Variant escolhido = framework::F_PesquisaGlobal5->Open(
      kSqlUnidadesConversao, {{"CODIGO_PRODUTO", rtl::Variant(produto)}}, 2, 2, kIniciado, framework::pgSingle, "");
  if (escolhido.IsNull()) return;
  CampoItem("UNIDADE_MEDIDA_FATURAMENTO").SetValue(escolhido);
  DBEdit6Exit(DBEdit6);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit6Exit(TObject*) {
  if (!EmEdicao(Item())) return;
  if (CampoItem("UNIDADE_MEDIDA_FATURAMENTO").IsNull()) {
    CampoItem("DESC_UNIDADE_MEDIDA_FAT").Clear();
    return;
  }
  std::string produto = framework::TiraEspacos(CampoItem("CODIGO_PRODUTO_FATURAMENTO").AsString());
  if (produto.empty()) produto = CampoItem("CODIGO_PRODUTO").AsString();
  auto q = Consulta({"SELECT /*PRG# 271*/ U.DESCRICAO",
                     "  FROM TORVA_MAT.UNIDADE_MEDIDA U, TORVA_MAT.CONVERSAO_UNIDADE C, TORVA_VEN.PRODUTO P",
                     " WHERE C.UNIDADE_MEDIDA_CONVERSAO = U.CODIGO_UNIDADE_MEDIDA",
                     "   AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO",
                     "   AND U.CODIGO_UNIDADE_MEDIDA = :UNIDADE"});
  q->ParamByName("CODIGO_PRODUTO").SetAsString(produto);
  q->ParamByName("UNIDADE").SetValue(CampoItem("UNIDADE_MEDIDA_FATURAMENTO").Value());
  q->Open();
  if (q->IsEmpty()) {
    MessageDlg("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade "
               "do cadastro de produto.",
               mtWarning, {mbOK});
    CampoItem("DESC_UNIDADE_MEDIDA_FAT").Clear();
    rtl::Abort();
  }
  CampoItem("DESC_UNIDADE_MEDIDA_FAT").SetValue(q->FieldByName("DESCRICAO").Value());
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit6KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3) btnUnidade->Click();
}

void TF_DigitacaoPedidoDetalheProduto::CalculaValorFaturamento(TObject*) {
  if (!EmEdicao(Item())) return;
  CampoItem("VALOR_TOTAL_FATURAMENTO")
      .SetAsFloat(CampoItem("VALOR_UNITARIO_FATURAMENTO").AsFloat() * CampoItem("QUANTIDADE_FATURAMENTO").AsFloat());
}

}  // namespace orv::orders
