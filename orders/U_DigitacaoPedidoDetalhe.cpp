#include "orders/U_DigitacaoPedidoDetalhe.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalheProduto.h"
#include "orders/U_DigitacaoPedidoDetalhe_Interno.h"
#include "platform/rtl/exceptions.h"
#include "release/U_LiberacaoPreco.h"

// The order-detail form's frame: creation, show, close query, close, destroy, the save hook,
// the tab change and the header's height.

namespace orv::orders {

TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe = nullptr;

using namespace orv::ui;
using namespace detalhe;

TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(TComponent* owner)
    : TF_DetailGrid5(owner), Itens(std::make_unique<TItensPedidoGrade>()), Espera(&espera_sistema_) {
  Caption = "Detalhe Pedido";
  ClientWidth = 1016;
  ClientHeight = 712;
  MontaConsultas();
  MontaTela();
  LigaEventos();
  FabricaItemPedido = [](TF_DigitacaoPedidoDetalhe& d) {
    return std::make_unique<TFormularioItemPedidoDe<TF_DigitacaoPedidoDetalheProduto>>(
        d, F_DigitacaoPedidoDetalheProduto, "F_DigitacaoPedidoDetalheProduto");
  };
}

TF_DigitacaoPedidoDetalhe::~TF_DigitacaoPedidoDetalhe() {
  if (F_DigitacaoPedidoDetalhe == this) F_DigitacaoPedidoDetalhe = nullptr;
}

TF_DigitacaoPedido& TF_DigitacaoPedidoDetalhe::Lista() const {
  if (auto* lista = dynamic_cast<TF_DigitacaoPedido*>(Owner())) return *lista;
  if (F_DigitacaoPedido != nullptr) return *F_DigitacaoPedido;
  throw rtl::Exception("TF_DigitacaoPedidoDetalhe: there is no order list");
}

data::TField& TF_DigitacaoPedidoDetalhe::CampoPedido(std::string_view nome) const {
  return Lista().MainTable->FieldByName(nome);
}

bool TF_DigitacaoPedidoDetalhe::Inserindo() const { return Lista().MainTable->State() == data::dsInsert; }
bool TF_DigitacaoPedidoDetalhe::InserindoItem() const {
  const data::TQuery& item = *Q_Item_Pedido;
  return item.State() == data::dsInsert || (item.State() == data::dsEdit && item.UpdateStatus() == data::usInserted);
}
bool TF_DigitacaoPedidoDetalhe::Editando() const { return Lista().MainTable->State() == data::dsEdit; }

// ---- creation and destruction --------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::FormCreate(TObject* Sender) {
  v_gerado_automatico_ordem_transferencia = false;
  TF_DetailGrid5::FormCreate(Sender);
  // The first field is chosen by the show, which focuses it once the form is prepared.
  FirstTabField = nullptr;
  promocional_ate = 0;
  especial_ate = 0;
  financeiro_ate = 0;
  release::F_LiberacaoPreco = Create<release::TF_LiberacaoPreco>(this);
}

void TF_DigitacaoPedidoDetalhe::FormDestroy(TObject*) {
  release::TF_LiberacaoPreco* liberacao = release::F_LiberacaoPreco;
  release::F_LiberacaoPreco = nullptr;
  if (liberacao != nullptr && liberacao->Owner() == this) liberacao->Free();
}

// ---- show ----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::FormShow(TObject* Sender) {
  TF_DigitacaoPedido& lista = Lista();
  data::TQuery& pedido = *lista.MainTable;
  data::TQuery& parametros = *lista.Q_Parametros;
  const bool inserindo = pedido.State() == data::dsInsert;
  const bool editando = pedido.State() == data::dsEdit;

  TF_DetailGrid5::FormShow(Sender);
  OnCommit = [this](bool deleting) { GravaObservacoesPedido(deleting); };
  const bool multi_tabela = Numero(framework::BuscaConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
  cxGridItensDBTVNUMERO_TABELA->Visible = multi_tabela;
  cxGridItensDBTVDESCRICAO_TABELA->Visible = multi_tabela;
  cxGridItensDBTV->OptionsView.ColumnAutoWidth = !multi_tabela;
  Q_Credito_Cliente->SQL().SetText(Q_CreditoCliente->SQL().Text());

  data::TQuery& observacoes = *lista.Q_Observacoes;
  observacoes.Close();
  observacoes.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido.FieldByName("SEQUENCIAL_PEDIDO").Value());
  observacoes.Open();
  if (observacoes.State() != data::dsEdit) observacoes.Edit();

  ValidaIndiceDolar();
  vExigeInfPedidoCompraXML = 0;
  vExigeInfQtdeAuxiliar = 0;
  GravandoPedido = false;
  permiteFechar = true;
  exibeMensagem = true;
  const std::string qtde_negociada = pedido.FieldByName("TIPO_QTDE_NEGOCIADA").AsString();
  const int variacao = pedido.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsInteger();
  lista.vExibirQtdeNegociadaMixProduto = qtde_negociada == "P" && variacao == 1;
  lista.vQtdeNegociadaPorItem = qtde_negociada == "I" && variacao == 1;

  if (!inserindo) {
    // The client's own state, by its client code (the field shows its entity code).
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("Select c.uf from torva_fin.cliente c");
    q->SQL().Add("where c.codigo_cliente = :p_codigo_cliente");
    q->ParamByName("p_codigo_cliente").SetAsFloat(pedido.FieldByName("CODIGO_CLIENTE").AsFloat());
    q->Open();
    vUf_Cliente = q->IsEmpty() ? std::string() : q->FieldByName("uf").AsString();
    Tab_Exp->TabVisible = vUf_Cliente == "EX";
  }
  ConfiguraAbasCategoria();

  vUpdateItemPedido = UpdQ_Item_Pedido->ModifySQL.Text();
  UpdQ_Item_Pedido->ModifySQL.Clear();
  const bool cortes = parametros.FieldByName("CORTE_AUTOMATICO_PEDIDO").AsInteger() != 0;
  for (TSpeedButton* b : {btnListaCortesProdutos, btnCortarProdutoPedido}) {
    b->SetEnabled(cortes);
    b->SetVisible(cortes);
  }
  const int obs_corpo = parametros.FieldByName("PED_EXIBIR_OBS_CORPO").AsInteger();
  const int obs_faturamento = parametros.FieldByName("PED_EXIBIR_OBS_FATURAMENTO").AsInteger();
  gbObservacaoCorpoNota->SetVisible(obs_corpo == 1);
  gbObservacaoFaturamento->SetVisible(obs_faturamento == 1);
  const int largura = pnObervacao->Width / (obs_corpo + obs_faturamento + 2);
  for (TGroupBox* g : {gbObservacaoPedido, gbObservacaoCorpoNota, gbObservacaoExpedicao, gbObservacaoFaturamento})
    g->Width = largura;
  UpdQ_Item_Pedido->ModifySQL.SetText(parametros.FieldByName("ALTERA_COMISSAO_ITEM_PEDIDO").AsInteger() != 0
                                          ? Q_UpdateItemPedido->SQL().Text()
                                          : vUpdateItemPedido);

  const rtl::Variant empresa = pedido.FieldByName("CODIGO_EMPRESA").Value();
  vFiltroCategoriaVenda = static_cast<int>(
      Numero(framework::BuscaCampo("TORVA_VEN.PARAMETROS", "FILTRO_CATEGORIA_PEDIDO", "CODIGO_EMPRESA", "", empresa)));
  vFiltro_digitacao_pedido =
      Texto(framework::BuscaCampo("TORVA_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", "", empresa));
  Panel_EquipeVenda->SetVisible(vFiltro_digitacao_pedido == "E");
  FirstTabField = Panel_EquipeVenda->Visible() ? static_cast<TWinControl*>(dbEquipeVenda) : DBEdit1;
  limite_itens_pedido = static_cast<int>(Numero(framework::BuscaConfiguracao("limite_itens_pedido")));
  pnlNumeroReservado->Hide();
  vUtilizaLimiteCreditoRpl = parametros.FieldByName("UTILIZA_LIMITE_CREDITO_RPL").Value();
  vcodClienteAntigo = pedido.FieldByName("CODIGO_ENTIDADE_CLIENTE").AsFloat();
  pnlOrdem->SetVisible(lista.vGerarRomaneioPedido == 0);
  modifica_item = Agente_OK = Cliente_OK = Categoria_OK = TabelaPreco_OK = CondicaoPagamento_OK =
      EspeciePagamento_OK = Secao_OK = false;
  NotaDevolucao_Ok = QuantidadePrevista_OK = true;
  DataEntrega_OK = parametros.FieldByName("LAYOUT_EXPORTACAO_DADOS").AsInteger() != 3;
  RegraCampoCategoria();
  Panel_Secao->Hide();
  if (editando) {
    Visualiza_Descontos();
    vExigeInfQtdeAuxiliar = pedido.FieldByName("INFORMAR_QTDE_AUX_MOV_ESTOQUE").AsInteger();
    ConfiguraNumeracaoReservada();
    AbreCliente(false);
    Label20->Caption = Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO").AsString() == "D" ? "Limite p/ Dia"
                                                                                       : "Limite p/ Pedido";
    ConfiguraLimiteRede();
  } else {
    TabSheet1->TabVisible = false;
    tabRemessaContaOrdem->TabVisible = false;
  }

  const bool outro_local = !pedido.FieldByName("SEQUENCIAL_LOCAL_ENTREGA").IsNull();
  MarcaSemEvento(*check_enderecoprincipal, !outro_local);
  MarcaSemEvento(*check_outro, outro_local);
  AbreLocalEntrega();

  vExecutouAtualizacaoLimiteCredCliente = false;
  AtualizaCreditoCliente();
  Q_Item_Pedido->Close();
  Q_Item_Pedido->ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido.FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_Item_Pedido->Open();
  sair = false;
  if (editando) {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO");
    q->SQL().Add("  FROM TORVA_FIN.ESPECIE_COBRANCA E");
    q->SQL().Add("     , TORVA_FIN.ESPECIE_COBRANCA_CLIENTE EC");
    q->SQL().Add(" WHERE EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA");
    q->SQL().Add("   AND EC.CODIGO_CLIENTE = :CLIENTE");
    q->SQL().Add(
        "   AND TORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, "
        ":SEQUENCIAL_CONDICAO_PAGAMENTO) = 1");
    q->ParamByName("CLIENTE").SetAsFloat(pedido.FieldByName("CODIGO_CLIENTE").AsFloat());
    q->ParamByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
        .SetAsFloat(pedido.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat());
    q->Open();
    especie_pagamento_cliente = q->IsEmpty() ? 0 : 1;
  }
  MarcaSemEvento(*CheckBox1, !pedido.FieldByName("DATA_ENTREGA").IsNull());
  HabilitaDataEntrega();
  btnHabilitaPedido->SetEnabled(pedido.FieldByName("SITUACAO_SINTEGRA").AsString() == "N");
  txtSituacaoConsultaSefaz->Caption = pedido.FieldByName("DESCRICAO_SITUACAO_SINTEGRA").AsString();

  for (TControl* c : std::initializer_list<TControl*>{chkCobrarFrete, lblValorFrete, edtValorFrete}) c->Hide();
  if (parametros.FieldByName("UTILIZA_FRETE_PEDIDO").AsInteger() == 1) {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add(" SELECT /*PRG#270*/ visualiza_frete_pedido ");
    q->SQL().Add("   FROM torva_rh.funcionario ");
    q->SQL().Add("  WHERE username = USER ");
    q->Open();
    if (!q->IsEmpty() && q->FieldByName("visualiza_frete_pedido").AsInteger() == 1)
      for (TControl* c : std::initializer_list<TControl*>{chkCobrarFrete, lblValorFrete, edtValorFrete}) c->Show();
  }
  RegraBotoesItens();
  RegraRepresentanteConectado();
  TabFretes->TabVisible = true;
  RegraCamposClienteAgente();
  B_Altera->SetEnabled(true);
  try {
    gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(pedido.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsFloat()));
  } catch (const FrontEndError&) {
    throw;
  } catch (const std::exception&) {
    gbConsultaSefaz->Hide();
  }
  AjustaPainelSituacaoCliente();
  Q_Item_Pedido->First();
  v_codigo_pais_empresa = Numero(framework::BuscaConfiguracao("codigo_pais_empresa"));
  v_total_itens_nota = Numero(framework::BuscaConfiguracao("total_itens_nota"));
  const bool nota_devolucao = editando && !pedido.FieldByName("NOTA_DEVOLUCAO").IsNull();
  pnlNotaDevolucao->SetVisible(nota_devolucao);
  NotaDevolucao_Ok = !nota_devolucao;
  VerificaOrdemTransferencia(pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  BloqueiaPedidoTransferencia();
  AtualizaBotaoFechar();
  vPERMITE_LIBERAR_PRECO_VENDA = Numero(framework::BuscaCampo("TORVA_RH.FUNCIONARIO", "NVL(PERMITE_LIBERAR_PRECO_VENDA,0)",
                                                              "USERNAME", "", rtl::Variant(framework::UsuarioAtual()))) == 1;
  const bool variacao_unidade = variacao > 0;
  cxGridItensDBTVUNIDADES_VENDIDAS->Visible = variacao_unidade;
  cxGridItensDBTVPRECO_MINIMO->Visible = variacao_unidade;
  btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption == "&Fechar" &&
                                   pedido.FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull());
  btnLiberarPrecoVenda->SetVisible(vPERMITE_LIBERAR_PRECO_VENDA);
  AtualizaPrecoMinimoItens();
  const bool rede = pedido.FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1;
  if (rede) {
    Q_ItemDistribuicaoRede->Close();
    Q_ItemDistribuicaoRede->ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido.FieldByName("SEQUENCIAL_PEDIDO").Value());
    Q_ItemDistribuicaoRede->Open();
  }
  tabDistribuicaoRede->TabVisible = rede;
  HabilitaCamposPedido();
  atualizaCorSituacaoPedido();
  CarregaModalidadeFrete();
  chkCobrarFrete->Alignment = taLeftJustify;
  dblkModalidadeFrete->SetKeyValue(pedido.FieldByName("CODIGO_MODALIDADE_FRETE").Value());
  dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
  AjustaAlturaPaineis();
  Q_ValidaBotaoSolicitaCredito->Close();
  Q_ValidaBotaoSolicitaCredito->ParamByName("CODIGO_EMPRESA").SetValue(framework::EmpresaAtual());
  Q_ValidaBotaoSolicitaCredito->Open();
  RegraBotaoSolicitaCredito();
  if (parametros.FieldByName("BUSCA_ESPECIE_COBRANCA_VENDA").AsInteger() == 1) {
    Pinta(*DBEdit11, false);
    DBEdit11->SetEnabled(false);
    B_EspeciePagamento->SetEnabled(false);
  }
  if (PermiteAlterarPedidoCliente()) {
    DBEdit12->ReadOnly = false;
    DBEdit12->SetEnabled(true);
  }
  if (Tab_LocalEntrega->TabVisible) PageControl1->SetActivePage(Tab_LocalEntrega);
  PageControl1->SetActivePage(Tab_Produto);
  pnlSituacaoPagamento->SetVisible(pedido.FieldByName("TIPO_ESPECIE_COBRANCA").AsString() == "CT");
  AjustaPainelSituacaoCliente();
  vValidarCotaEstoqueComercial = pedido.FieldByName("UTILIZA_COTA_ESTOQUE").AsInteger() == 1;
  PgC_LocalEntrega->SetActivePage(TbS_Local);
  TbS_HistoricoReentrega->TabVisible = false;
  if (pedido.FieldByName("REENTREGA").AsInteger() == 1) {
    Q_HistoricoReentrega->Close();
    Q_HistoricoReentrega->Open();
    if (!Q_HistoricoReentrega->IsEmpty()) {
      TbS_HistoricoReentrega->TabVisible = true;
      DBGrid_HistoricoReentrega->SetEnabled(true);
    }
  }
  // The control state of the show may have opened a transfer order again: it stays read-only.
  if (v_gerado_automatico_ordem_transferencia) SomenteLeitura();
  Foca(FirstTabField);
}

// ---- the save hook -------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::GravaObservacoesPedido(bool Deleting) {
  if (Deleting) return;
  data::TQuery& observacoes = *Lista().Q_Observacoes;
  if (!observacoes.Active()) return;
  // Posted on every save, not only while in edit: after a save that failed and rolled back,
  // the texts already posted would otherwise never reach the database.
  if (observacoes.State() != data::dsEdit) observacoes.Edit();
  observacoes.Post();
}

// ---- leaving -------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::FormCloseQuery(TObject*, bool& CanClose) {
  sair = true;
  GravandoPedido = true;
  if (MainTable->FieldByName("FECHADO").AsInteger() == 1) {
    CanClose = permiteFechar;
    return;
  }
  if (ValidaValorMinimoEspecie()) {
    CanClose = permiteFechar;
    return;
  }
  if (ValidaPedidoCliente()) CanClose = permiteFechar;
}

void TF_DigitacaoPedidoDetalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  if (exibeMensagem) TF_DetailGrid5::FormClose(Sender, Action);
  if (Action == caNone) return;
  fechando_form_ = true;
  struct Fim {
    bool& flag;
    ~Fim() { flag = false; }
  } fim{fechando_form_};
  ValidaFecharAutomatico();
  sair = true;
  for (TControl* c : std::initializer_list<TControl*>{DBEdit1, b_representante, DBEdit4, B_Cliente})
    c->SetEnabled(true);
}

void TF_DigitacaoPedidoDetalhe::B_SairClick(TObject* Sender) {
  GravandoPedido = false;
  sair = true;
  TF_DetailGrid5::B_SairClick(Sender);
}

// ---- tabs and heights ----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::PageControl1Change(TObject*) {
  if (PageControl1->CanFocus()) PageControl1->SetFocus();
  const bool sem_faturamento = Lista().MainTable->FieldByName("DATA_FATURAMENTO").IsNull();
  DBMemo_ObservacaoPedido->SetEnabled(sem_faturamento);
  DBMemo_ObservacaoCorpoNota->SetEnabled(sem_faturamento);
  if (PageControl1->ActivePage() == tabDistribuicaoRede) MontaColunasDistribuicaoRede();
  if (PageControl1->ActivePage() == tabComissao) {
    Q_ItemComissao->Close();
    Q_ItemComissao->ParamByName("sequencial_pedido")
        .SetValue(Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty()
                      ? Q_Item_Pedido->FieldByName("SEQUENCIAL_PEDIDO").Value()
                      : rtl::Variant::Null());
    Q_ItemComissao->Open();
  }
}

void TF_DigitacaoPedidoDetalhe::Q_ItemComissaoAfterOpen(data::TDataSet& DataSet) {
  for (const char* campo : {"VALOR_BASE", "ALIQUOTA_COMISSAO", "VALOR_COMISSAO"})
    DataSet.FieldByName(campo).SetDisplayFormat("###,###0.00");
}

void TF_DigitacaoPedidoDetalhe::AjustaAlturaPaineis() {
  int categoria = 0;
  for (TPanel* p : {Panel4, pnlNotaDevolucao, pnlDataEntrega})
    if (p->Visible()) categoria += p->Height;
  if (gbConsultaSefaz->Visible() && categoria < 170) categoria = 170;
  Panel_Categoria_Tabela_Condi_Esp->Height = categoria;
  int altura = 0;
  for (TPanel* p : {Panel7, Panel_Agente_Cliente, Panel_EquipeVenda, Panel_AgenteCliente, Panel_Secao,
                    Panel_Categoria_Tabela_Condi_Esp})
    if (p->Visible()) altura += p->Height;
  Panel_Abaixo_DbEdits->Height = altura;
}

}  // namespace orv::orders
