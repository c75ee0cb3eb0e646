// The order-item form's product entry: the product search and exit (price table, shipping
// defaults, the representative's line, blocked material, discount, price, commission, stock,
// the client's code, FIFO campaigns), the item's own price table, the price-change right of a
// table, the commission rights and the shipped-quantity check.

#include "framework/U_RotinasGerais.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalheProduto_Interno.h"
#include "platform/ui/keys.h"

namespace orv::orders {

using namespace orv::ui;
using namespace produto;

namespace {

// The restriction of products to those whose material is on the return invoice's entry
// items (the invoice: a bind or a number).
std::string NaNotaDevolucao(const std::string& nota) {
  return " AND P.CODIGO_PRODUTO IN ( SELECT pr.codigo_produto FROM torva_ven.produto pr, torva_mat.material m,"
         " torva_mat.item_entrada i WHERE m.codigo_material = pr.codigo_material"
         " AND i.codigo_material = m.codigo_material AND i.sequencial_nota_entrada = " +
         nota + ")";
}

}  // namespace

// ---- product ---------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoEnter(TObject*) {
  Old_produto = CampoItem("CODIGO_PRODUTO").AsString();
  DBEdit3->SetEnabled(true);
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_F3) {
    B_Produto->Click();
  } else if (Key == VK_RETURN && framework::TiraEspacos(Codigo_Produto->Text()).empty()) {
    KeyPreview = false;
    B_Sair->Click();
  }
}

void TF_DigitacaoPedidoDetalheProduto::B_ProdutoClick(TObject*) {
  if (!B_Produto->Enabled()) return;
  Foca(Codigo_Produto);
  std::string sql =
      "SELECT /*PRG# 271*/ substr(P.descricao, 0, 70) \"Descrição\", P.Codigo_Produto \"Código\""
      " FROM TORVA_VEN.Produto P, TORVA_VEN.LINHA_REPRESENTANTE L, TORVA_VEN.ITEM_PRECO I"
      " WHERE L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA AND L.CODIGO_REPRESENTANTE = " +
      TextoNumero(CampoPedido("CODIGO_REPRESENTANTE").AsFloat()) +
      " AND I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_TABELA_PRECO = " +
      TextoNumero(vSequencialTabelaPreco);
  if (CampoPedido("TIPO_PRECO").AsString() == "CO")
    sql += " AND i.sequencial_condicao_pagamento = " + TextoNumero(CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat());
  if (CampoPedido("NOTA_DEVOLUCAO").AsFloat() > 0) sql += NaNotaDevolucao(TextoNumero(CampoPedido("NOTA_DEVOLUCAO").AsFloat()));
  sql += " Group by P.Descricao, P.Codigo_Produto ORDER BY P.DESCRICAO";
  const rtl::Variant escolhido = Pesquisa(sql, 2, 1, kContendo, framework::pgWordSearch);
  if (escolhido.IsNull()) return;
  CampoItem("CODIGO_PRODUTO").SetValue(escolhido);
  Codigo_ProdutoExit(Codigo_Produto);
}

bool TF_DigitacaoPedidoDetalheProduto::PertenceTabelaPreco(const std::string&) {
  const bool por_condicao = CampoPedido("TIPO_PRECO").AsString() == "CO";
  const bool devolucao = CampoPedido("NOTA_DEVOLUCAO").AsFloat() > 0;
  auto q = Consulta({"select /*PRG# 271*/ 1 from torva_ven.item_preco i, torva_ven.produto p",
                     " where p.sequencial_produto = i.sequencial_produto",
                     "   and i.sequencial_tabela_preco = :sequencial_tabela_preco",
                     "   and p.codigo_produto = :codigo_produto"});
  if (por_condicao) q->SQL().Add("AND i.sequencial_condicao_pagamento = :sequencial_condicao_pagamento");
  if (devolucao) q->SQL().Add(NaNotaDevolucao(":NOTA_DEVOLUCAO"));
  q->ParamByName("sequencial_tabela_preco").SetAsFloat(vSequencialTabelaPreco);
  q->ParamByName("codigo_produto").SetValue(CampoItem("CODIGO_PRODUTO").Value());
  if (por_condicao)
    q->ParamByName("sequencial_condicao_pagamento").SetValue(CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").Value());
  if (devolucao) q->ParamByName("NOTA_DEVOLUCAO").SetValue(CampoPedido("NOTA_DEVOLUCAO").Value());
  q->Open();
  return !q->IsEmpty();
}

void TF_DigitacaoPedidoDetalheProduto::PadroesExpedicao() {
  auto q = Consulta({"select /*PRG# 271*/ p.tipo_unidade_expedicao, u.descricao desc_unidade_produto,",
                     "       p.forma_expedicao_padrao, nvl(p.codigo_unidade_peso, p.codigo_unidade_medida)"
                     " codigo_unidade_medida, m.tipo_material",
                     "  from torva_ven.produto p",
                     "  left join torva_mat.unidade_medida u"
                     " on u.codigo_unidade_medida = nvl(p.codigo_unidade_peso, p.codigo_unidade_medida)",
                     "  left join torva_mat.material m on m.codigo_material = p.codigo_material",
                     " where p.codigo_produto = :codigo_produto"});
  q->ParamByName("codigo_produto").SetValue(CampoItem("CODIGO_PRODUTO").Value());
  q->Open();
  if (q->IsEmpty()) return;
  std::string modo = "B";
  if (q->FieldByName("tipo_material").AsString() == "S" || Lista().ProcessoSimplificadoExpedicaoManual) {
    AdrockDBRadioGroup2->SetEnabled(false);
  } else if (!(GroupBoxExp->Visible() && TabSheetExport->TabVisible) &&
             q->FieldByName("forma_expedicao_padrao").AsString() == "L") {
    modo = "L";
  }
  CampoItem("MODO_EMBARQUE").SetAsString(modo);
  CampoItem("DESC_UNIDADE_PRODUTO").SetValue(q->FieldByName("desc_unidade_produto").Value());
  // A product without a unit type of its own keeps the item's.
  if (!q->FieldByName("tipo_unidade_expedicao").IsNull())
    CampoItem("TIPO_UNIDADE_MEDIDA").SetValue(q->FieldByName("tipo_unidade_expedicao").Value());
  CampoItem("CODIGO_UNIDADE_MEDIDA").SetValue(q->FieldByName("codigo_unidade_medida").Value());
}

bool TF_DigitacaoPedidoDetalheProduto::LinhaLiberadaAgente() {
  return detalhe::Existe({"select /*PRG# 271*/ l.* from torva_ven.produto p, torva_ven.linha_representante l",
                          "where p.sequencial_linha = l.sequencial_linha",
                          "  and l.codigo_representante = :codigo_representante",
                          "  and p.codigo_produto = :codigo_produto"},
                         {{"codigo_representante", CampoPedido("CODIGO_REPRESENTANTE").Value()},
                          {"codigo_produto", CampoItem("CODIGO_PRODUTO").Value()}});
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoExit(TObject*) {
  TF_DigitacaoPedidoDetalhe& detalhe = Detalhe();
  TF_DigitacaoPedido& lista = Lista();
  Q_Disponibilidade->Close();
  const bool com_produto = !CampoItem("CODIGO_PRODUTO").IsNull();
  if (com_produto) {
    New_produto = CampoItem("CODIGO_PRODUTO").AsString();
    if (!PertenceTabelaPreco(New_produto)) {
      CampoItem("CODIGO_PRODUTO").Clear();
      CampoItem("NOME").Clear();
      Foca(Codigo_Produto);
      Recusa("Este produto não pertence à tabela de preço selecionada ! ", mtWarning);
    }
    const double devolucao = CampoPedido("NOTA_DEVOLUCAO").AsFloat();
    if (InserindoItem() && New_produto != Old_produto && devolucao == 0) PadroesExpedicao();
    if (!LinhaLiberadaAgente()) {
      MessageDlg("Este produto pertence a uma linha que não está liberada para o agente.\r"
                 "Verifique as preferências do cadastro do agente.",
                 mtWarning, {mbOK});
      CampoItem("CODIGO_PRODUTO").Clear();
      Foca(Codigo_Produto);
      return;
    }
    if (Old_produto != CampoItem("CODIGO_PRODUTO").AsString()) {
      auto q = Consulta({" Select /*PRG#270*/ permite_carregar_producao_dia, tipo_classificacao from torva_ven.produto",
                         " where codigo_produto = :codigo_produto"});
      q->ParamByName("codigo_produto").SetValue(CampoItem("CODIGO_PRODUTO").Value());
      q->Open();
      CampoItem("PERMITE_CARREGAR_PRODUCAO_DIA").SetValue(q->FieldByName("permite_carregar_producao_dia").Value());
      const bool cco = q->FieldByName("tipo_classificacao").AsString() == "CCO";
      for (TControl* c : std::initializer_list<TControl*>{Label28, dbedtDestinoAbate, btnDestinoAbate, DBText15})
        c->SetVisible(cco);
      if (!cco) {
        CampoItem("ID_DESTINO_ABATE").Clear();
        CampoItem("DESCRICAO_DESTINO_ABATE").Clear();
      }
    }
    const rtl::Variant codigo = CampoItem("CODIGO_PRODUTO").Value();
    CampoItem("NOME").SetValue(framework::BuscaCampo("TORVA_VEN.Produto", "Descricao", "Codigo_Produto", "", codigo));

    const rtl::Variant material = framework::BuscaCampo("TORVA_VEN.Produto", "codigo_material", "Codigo_Produto", "", codigo);
    Q_Verifica->Close();
    Q_Verifica->ParamByName("codigo_material").SetValue(material);
    Q_Verifica->Open();
    if (Q_Verifica->FieldByName("TIPO").AsString() == "B") {
      Application().MessageBox("Não é possível realizar esta operação com um material bloqueado", "Material bloqueado",
                               MB_OK | MB_ICONWARNING);
      Foca(Codigo_Produto);
      rtl::Abort();
    }

    const bool desconto = detalhe::Existe(
        {"Select /*PRG# 271*/ 1 from Torva_ven.Linha_Representante L, torva_ven.produto p",
         " where L.Sequencial_Linha = p.sequencial_linha", "   and L.Codigo_Representante = :codigo_representante",
         "   and p.codigo_produto = :codigo_produto", "and   L.Desconto           <> 0"},
        {{"codigo_representante", CampoPedido("CODIGO_REPRESENTANTE").Value()}, {"codigo_produto", codigo}});
    DBEdit5->SetEnabled(desconto);
    DBEdit5->Color = desconto ? clWindow : clSilver;

    Q_Linha->Close();
    Q_Linha->ParamByName("codigo_produto").SetValue(codigo);
    Q_Linha->Open();
    if (!Q_Linha->IsEmpty()) detalhe.sequencial_linha = Q_Linha->FieldByName("sequencial_linha").AsInteger();

    rtl::Variant unidade;
    {
      auto q = Consulta({"select /*PRG# 271*/ sequencial_produto, nvl(codigo_unidade_peso, codigo_unidade_medida)"
                         " codigo_unidade_medida from torva_ven.produto where codigo_produto = :codigo_produto"});
      q->ParamByName("codigo_produto").SetValue(codigo);
      q->Open();
      sequencial_produto = q->FieldByName("sequencial_produto").AsFloat();
      unidade = q->FieldByName("codigo_unidade_medida").Value();
      if (!q->IsEmpty()) AbreDisponibilidade(sequencial_produto);
    }

    const bool acrescer = CampoPedido("CONDICAO_DESCONTO_ACRESCER").AsInteger() == 1;
    bool busca = false;
    if (lista.vQtdeNegociadaPorItem) {
      busca = true;
    } else if (InserindoItem()) {
      if (detalhe.vExigeInfQtdeAuxiliar == 1) CampoItem("CODIGO_UNIDADE_MEDIDA").SetValue(unidade);
      busca = !(AlteraPreco && !acrescer);
    } else {
      const bool outro = Texto(CampoItem("CODIGO_PRODUTO").OldValue()) != CampoItem("CODIGO_PRODUTO").AsString();
      busca = outro || (CampoItem("VALOR_UNITARIO").IsNull() && (!AlteraPreco || acrescer));
    }
    if (busca) CampoItem("VALOR_UNITARIO").SetAsFloat(BuscaPrecoItem());
  }

  CalculaComissao();
  if (com_produto) Estoque_Vendas(CampoItem("CODIGO_PRODUTO").AsFloat());
  if (detalhe.vExigeInfPedidoCompraXML == 1 && com_produto && framework::TiraEspacos(edtCodigoProdutoCliente->Text()).empty()) {
    Q_CodigoProdutoClienteAnterior->Close();
    Q_CodigoProdutoClienteAnterior->ParamByName("CODIGO_PRODUTO").SetValue(CampoItem("CODIGO_PRODUTO").Value());
    Q_CodigoProdutoClienteAnterior->ParamByName("CODIGO_CLIENTE").SetValue(CampoPedido("CODIGO_CLIENTE").Value());
    Q_CodigoProdutoClienteAnterior->ParamByName("CODIGO_EMPRESA").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
    Q_CodigoProdutoClienteAnterior->ParamByName("SEQUENCIAL_PEDIDO").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
    Q_CodigoProdutoClienteAnterior->Open();
    if (!Q_CodigoProdutoClienteAnterior->IsEmpty())
      CampoItem("CODIGO_PRODUTO_CLIENTE").SetValue(Q_CodigoProdutoClienteAnterior->FieldByName("CODIGO_PRODUTO_CLIENTE").Value());
  }
  OfereceCampanhas();
  HabilitaFormaExpedicao();
  Application().ProcessMessages();
}

void TF_DigitacaoPedidoDetalheProduto::OfereceCampanhas() {
  if (CampoItem("CODIGO_PRODUTO").IsNull()) {
    PnlItemPedidoCampanhaFIFO->Hide();
    return;
  }
  const bool ha = detalhe::Existe(
      {"select /*PRG# 271*/ 1 from torva_ven.campanha_fifo cf",
       " where cf.codigo_empresa = :codigo_empresa",
       "   and :data_emissao between cf.data_vigencia_inicial and cf.data_vigencia_final",
       "   and exists (select 1 from torva_ven.campanha_fifo_item i, torva_ven.produto p",
       "                where i.id_campanha_fifo = cf.id_campanha_fifo and p.sequencial_produto = i.sequencial_produto",
       "                  and p.codigo_produto = :codigo_produto)",
       "   and exists (select 1 from torva_ven.campanha_fifo_tabela_preco t, torva_ven.tabela_preco tp",
       "                where t.id_campanha_fifo = cf.id_campanha_fifo",
       "                  and tp.sequencial_tabela_preco = t.sequencial_tabela_preco and tp.numero_tabela = :numero_tabela)",
       "   and exists (select 1 from torva_ven.campanha_fifo_representante r, torva_fin.representante rp,"
       " torva_ven.entidade e",
       "                where r.id_campanha_fifo = cf.id_campanha_fifo",
       "                  and rp.codigo_representante = r.codigo_representante and e.id_entidade = rp.id_entidade",
       "                  and e.codigo_entidade = :codigo_entidade_representante)"},
      {{"codigo_empresa", CampoPedido("CODIGO_EMPRESA").Value()},
       {"data_emissao", CampoPedido("DATA_EMISSAO").Value()},
       {"codigo_produto", CampoItem("CODIGO_PRODUTO").Value()},
       {"numero_tabela", CampoPedido("NUMERO_TABELA").Value()},
       {"codigo_entidade_representante", CampoPedido("CODIGO_ENTIDADE_REPRESENTANTE").Value()}});
  if (ha) {
    PnlItemPedidoCampanhaFIFO->Show();
    Foca(edtI_CamanhaFIFO);
  } else {
    PnlItemPedidoCampanhaFIFO->Hide();
    CampoItem("ID_CAMPANHA_FIFO").Clear();
  }
}

// ---- commission ------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::CalculaComissao() {
  Q_Comissao->Close();
  Q_Comissao->ParamByName("sequencial_pedido").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
  Q_Comissao->Open();
  if (Q_Comissao->FieldByName("ALTERA_COMISSAO_ITEM_PEDIDO").AsInteger() != 1 ||
      Q_Parametro_Funcionario->FieldByName("PERMITE_VISUALIZAR_COMISSAO").AsInteger() != 1)
    return;
  auto q = Consulta({"Select /*PRG# 271*/ torva_ven.pkg_pedido.comissao(:sequencial_pedido,p.sequencial_produto,"
                     " :sequencial_tabela_preco) Comissao",
                     "  from torva_ven.produto p where p.codigo_produto = :codigo_produto"});
  q->ParamByName("sequencial_pedido").SetValue(CampoPedido("SEQUENCIAL_PEDIDO").Value());
  q->ParamByName("sequencial_tabela_preco").SetValue(CampoItem("SEQUENCIAL_TABELA_PRECO").Value());
  q->ParamByName("codigo_produto").SetValue(CampoItem("CODIGO_PRODUTO").Value());
  q->Open();
  const rtl::Variant comissao = q->FieldByName("Comissao").Value();
  // Without a product there is no commission to miss.
  if (comissao.IsNull() && !CampoItem("CODIGO_PRODUTO").IsNull() &&
      Q_Comissao->FieldByName("UTILIZA_COMISSAO_PEDIDO").AsInteger() == 0 &&
      !Q_Comissao->FieldByName("ID_TIPO_COMISSAO").IsNull() && Q_Comissao->FieldByName("COMPOSICAO").AsString() != "R")
    Recusa("Verifique a configuração do Tipo de Comissão do Agente: !", mtWarning);
  data::TQuery& item = Item();
  if (!EmEdicao(item)) item.Edit();
  if (InserindoItem() || CampoItem("COMISSAO").IsNull()) CampoItem("COMISSAO").SetValue(comissao);
  OldComissao = Numero(comissao);
  MostraComissao();
}

bool TF_DigitacaoPedidoDetalheProduto::ValidaPermissaoUsuario(double Value) {
  if (Q_Parametro_Funcionario->FieldByName("PERMITE_VISUALIZAR_COMISSAO").AsInteger() != 1) return true;
  const data::TField& modo = Q_Parametro_Funcionario->FieldByName("MODO_ALTERACAO_COMISSAO");
  if (modo.IsNull()) return true;
  if (modo.AsInteger() == 0 && Value < OldComissao) {
    MessageDlg("Usuário não possui permissão para reduzir o percentual de comissão!", mtInformation, {mbOK});
    return false;
  }
  if (modo.AsInteger() == 1 && Value > OldComissao) {
    MessageDlg("Usuário não possui permissão para aumentar o percentual de comissão!", mtInformation, {mbOK});
    return false;
  }
  return true;
}

// ---- the item's price table -------------------------------------------------------------------

namespace {

// The table chosen in the list, when it is not the one the item is priced in: the product
// typed for the other table goes.
bool TrocaTabela(data::TQuery& tabelas, double& atual, data::TQuery& item) {
  if (!tabelas.Active() || tabelas.IsEmpty()) return false;
  const double escolhida = tabelas.FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat();
  if (escolhida == atual) return false;
  atual = escolhida;
  item.FieldByName("CODIGO_PRODUTO").Clear();
  item.FieldByName("NOME").Clear();
  return true;
}

}  // namespace

void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoCloseUp(TObject*) {
  if (!TrocaTabela(*Q_TabelaPreco, vSequencialTabelaPreco, Item())) return;
  Codigo_ProdutoExit(Codigo_Produto);
  validaTabelaPrecoItem();
}

void TF_DigitacaoPedidoDetalheProduto::cmbTabelaPrecoExit(TObject*) {
  if (TrocaTabela(*Q_TabelaPreco, vSequencialTabelaPreco, Item())) validaTabelaPrecoItem();
}

bool TF_DigitacaoPedidoDetalheProduto::validaTabelaPrecoItem() {
  const rtl::Variant numero = Q_TabelaPreco->FieldByName("NUMERO_TABELA").Value();
  const rtl::Variant condicao = CampoPedido("SEQUENCIAL_CONDICAO_PAGAMENTO").Value();
  if (!detalhe::Existe({"SELECT /*PRG# 271*/ 1",
                        "FROM  TORVA_VEN.TABELA_PRECO_CONDICAO TC, TORVA_VEN.TABELA_PRECO T",
                        " WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.TIPO_PRECO = 'CA'",
                        "   AND TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
                        "   AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO",
                        "UNION",
                        "SELECT 1",
                        "FROM  TORVA_VEN.ITEM_PRECO IP, TORVA_VEN.TABELA_PRECO T",
                        " WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.TIPO_PRECO = 'CO'",
                        "   AND IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
                        "   AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO",
                        "UNION",
                        "SELECT 1",
                        "FROM  TORVA_VEN.TABELA_PRECO T",
                        " WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.TIPO_PRECO = 'UN'"},
                       {{"NUMERO_TABELA", numero}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", condicao}}))
    Recusa("Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de preço informada neste "
           "Item !",
           mtWarning);
  // The occurrences of the table chosen in the list (several companies' tables may share its
  // number).
  auto bloqueio = Consulta({"SELECT /*PRG# 271*/ O.SITUACAO FROM TORVA_VEN.OCORRENCIA_TABELA_PRECO O",
                            " WHERE O.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
                            "   AND O.DATA = (SELECT MAX(O2.DATA) FROM TORVA_VEN.OCORRENCIA_TABELA_PRECO O2",
                            "                  WHERE O2.SEQUENCIAL_TABELA_PRECO = O.SEQUENCIAL_TABELA_PRECO)"});
  bloqueio->ParamByName("SEQUENCIAL_TABELA_PRECO").SetValue(Q_TabelaPreco->FieldByName("SEQUENCIAL_TABELA_PRECO").Value());
  bloqueio->Open();
  if (bloqueio->FieldByName("SITUACAO").AsString() == "B")
    Recusa("Não é possível realizar esta operação com uma Tabela Bloqueada!", mtWarning);
  const bool descentralizada = Lista().Q_Parametros->FieldByName("TABELA_PRECO_DESCENTRALIZADA").AsInteger() == 1;
  const std::string da_empresa = descentralizada ? " AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA" : "";
  auto dono = Consulta({"SELECT /*PRG# 271*/ T.SEQUENCIAL_TABELA_PRECO",
                        "  FROM TORVA_VEN.TABELA_PRECO T, TORVA_VEN.TABELA_PRECO_REPRESENTANTE TR",
                        " WHERE T.NUMERO_TABELA = :NUMERO_TABELA",
                        "   AND TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
                        "   AND TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
                        "   AND NOT EXISTS (SELECT 1 FROM TORVA_FIN.CLIENTE_TABELA_PRECO CT"
                        " WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE)"});
  dono->SQL().Add(da_empresa);
  dono->SQL().Add("UNION ALL");
  dono->SQL().Add("SELECT T.SEQUENCIAL_TABELA_PRECO FROM TORVA_VEN.TABELA_PRECO T, TORVA_FIN.CLIENTE_TABELA_PRECO CT");
  dono->SQL().Add(" WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO");
  dono->SQL().Add("   AND CT.CODIGO_CLIENTE = :CODIGO_CLIENTE");
  dono->SQL().Add(da_empresa);
  dono->ParamByName("NUMERO_TABELA").SetValue(numero);
  dono->ParamByName("CODIGO_REPRESENTANTE").SetValue(CampoPedido("CODIGO_REPRESENTANTE").Value());
  dono->ParamByName("CODIGO_CLIENTE").SetValue(CampoPedido("CODIGO_CLIENTE").Value());
  if (descentralizada) dono->ParamByName("CODIGO_EMPRESA").SetValue(CampoPedido("CODIGO_EMPRESA").Value());
  dono->Open();
  if (dono->IsEmpty()) Recusa("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!", mtWarning);
  return true;
}

bool TF_DigitacaoPedidoDetalheProduto::PermiteAlterarPreco(double sequencialTabelaPreco) {
  auto q = Consulta({"select /*PRG# 271*/ nvl(tp.permitir_alterar_preco,1)Permissao",
                     "  from torva_ven.tabela_preco t",
                     "  left join torva_ven.tipo_tabela tp on tp.Id_Tipo_Tabela = t.Id_Tipo_Tabela",
                     " where t.sequencial_tabela_preco = :sequencial_tabela_preco"});
  q->ParamByName("sequencial_tabela_preco").SetAsFloat(sequencialTabelaPreco);
  q->Open();
  return q->IsEmpty() || q->FieldByName("Permissao").AsInteger() == 1;
}

// ---- shipped quantity ------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::VerificaExpedicao() {
  const bool unidades = CampoItem("TIPO_UNIDADE_MEDIDA").AsString() == "U";
  auto q = Consulta({unidades ? "SELECT /*PRG# 271*/ SUM(nvl(QUANTIDADE_EXPEDIDO,0))EXPEDIDO"
                              : "SELECT /*PRG# 271*/ SUM(nvl(QUANTIDADE_PESO,0))EXPEDIDO",
                     "FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :chave"});
  q->ParamByName("chave").SetValue(CampoItem("SEQUENCIAL_ITEM_PEDIDO").Value());
  q->Open();
  const double expedido = q->FieldByName("EXPEDIDO").AsFloat();
  if (expedido > 0 && Lista().origem != "BO" && CampoItem("QUANTIDADE").AsFloat() < expedido)
    throw rtl::Exception("Este Item está Expedido. Somente quantidades maiores do que a expedida (" +
                         Formata("###,###,##0.000", expedido) + ") serão aceitas.");
}

}  // namespace orv::orders
