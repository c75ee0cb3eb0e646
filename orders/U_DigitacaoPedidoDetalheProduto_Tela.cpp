// The order-item form's components, as its form description lists them: the five pages and
// what each holds, and the binding of every handler.

#include "framework/C_Single_Form5.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedidoDetalheProduto.h"

namespace orv::orders {

using namespace orv::ui;

namespace {

// A data-aware control on its parent, bound to field campo of fonte.
template <class T>
T* Liga(TComponent* o, const char* name, TWinControl* parent, data::TDataSource* fonte, const char* campo) {
  T* c = Create<T>(o, name, parent);
  c->SetDataSource(fonte);
  c->SetDataField(campo);
  return c;
}

TLabel* Rotulo(TComponent* o, const char* name, TWinControl* parent, const char* caption) {
  TLabel* l = Create<TLabel>(o, name, parent);
  l->Caption = caption;
  return l;
}

TSpeedButton* Botao(TComponent* o, const char* name, TWinControl* parent, const char* caption, const char* hint = "") {
  TSpeedButton* b = Create<TSpeedButton>(o, name, parent);
  b->Caption = caption;
  b->Hint = hint;
  b->ShowHint = *hint != 0;
  return b;
}

TPanel* Faixa(TComponent* o, const char* name, TWinControl* parent, int altura) {
  TPanel* p = Create<TPanel>(o, name, parent);
  p->Align = alTop;
  p->Height = altura;
  return p;
}

TDBRadioGroup* Opcoes(TComponent* o, const char* name, TWinControl* parent, data::TDataSource* fonte,
                      const char* campo, const char* caption, std::initializer_list<std::pair<const char*, const char*>> itens) {
  TDBRadioGroup* g = Liga<TDBRadioGroup>(o, name, parent, fonte, campo);
  g->Caption = caption;
  g->Columns = static_cast<int>(itens.size());
  for (const auto& [texto, valor] : itens) {
    g->Items.Add(texto);
    g->Values.Add(valor);
  }
  return g;
}

TDBGrid* Grade(TComponent* o, const char* name, TWinControl* parent, data::TDataSource* fonte,
               std::initializer_list<std::pair<const char*, const char*>> colunas) {
  TDBGrid* g = Create<TDBGrid>(o, name, parent);
  g->SetDataSource(fonte);
  g->ReadOnly = true;
  g->Options.Exclude(dgEditing);
  for (const auto& [campo, titulo] : colunas) {
    TColumn& c = g->Columns().Add();
    c.FieldName = campo;
    c.Title.Caption = titulo;
  }
  return g;
}

}  // namespace

void TF_DigitacaoPedidoDetalheProduto::MontaTela() {
  PageControl1 = Create<TPageControl>(this, "PageControl1", this);
  PageControl1->Align = alClient;
  MontaGeral();
  MontaCriterios();
  MontaFaturamento();
  tabObs = Create<TTabSheet>(this, "tabObs", PageControl1);
  tabObs->Caption = "Observação";
  DBMemo1 = Liga<TDBMemo>(this, "DBMemo1", tabObs, Detalhe().DSQ_Item_Pedido, "OBSERVACAO");
  DBMemo1->Align = alClient;
  MontaExportacao();
  PageControl1->SetActivePage(TabSheet1);
}

void TF_DigitacaoPedidoDetalheProduto::MontaGeral() {
  data::TDataSource* item = Detalhe().DSQ_Item_Pedido;
  TabSheet1 = Create<TTabSheet>(this, "TabSheet1", PageControl1);
  TabSheet1->Caption = "Geral";

  pnlTabelaPreco = Faixa(this, "pnlTabelaPreco", TabSheet1, 30);
  Rotulo(this, "Label_TabelaPreco", pnlTabelaPreco, "Tabela de Preço");
  cmbTabelaPreco = Liga<TDBLookupComboBox>(this, "cmbTabelaPreco", pnlTabelaPreco, item, "SEQUENCIAL_TABELA_PRECO");
  cmbTabelaPreco->KeyField = "SEQUENCIAL_TABELA_PRECO";
  cmbTabelaPreco->ListField = "DESCRICAO";
  cmbTabelaPreco->SetListSource(DS_TabelaPreco);

  pnlProduto = Faixa(this, "pnlProduto", TabSheet1, 30);
  Rotulo(this, "Label_Produto", pnlProduto, "Produto");
  Codigo_Produto = Liga<TDBEdit>(this, "Codigo_Produto", pnlProduto, item, "CODIGO_PRODUTO");
  B_Produto = Botao(this, "B_Produto", pnlProduto, "...");
  DBText1 = Liga<TDBText>(this, "DBText1", pnlProduto, item, "NOME");

  pnlUnidade = Faixa(this, "pnlUnidade", TabSheet1, 90);
  dbRgTipoUnidadeMedida = Opcoes(this, "dbRgTipoUnidadeMedida", pnlUnidade, item, "TIPO_UNIDADE_MEDIDA", "Unidade",
                                 {{"Unidade", "U"}, {"Quilos", "P"}});
  AdrockDBRadioGroup2 = Opcoes(this, "AdrockDBRadioGroup2", pnlUnidade, item, "MODO_EMBARQUE", "Expedição",
                               {{"Leitor", "L"}, {"Manual", "B"}});
  Rotulo(this, "Label_Quantidade", pnlUnidade, "Quantidade");
  DBEdit2 = Liga<TDBEdit>(this, "DBEdit2", pnlUnidade, item, "QUANTIDADE");
  gbEstoqueVirtual = Create<TGroupBox>(this, "gbEstoqueVirtual", pnlUnidade);
  gbEstoqueVirtual->Caption = "Estoque Comercial";
  DBText10 = Liga<TDBText>(this, "DBText10", gbEstoqueVirtual, DSQ_Estoque_venda, "DISPONIVEL_CAIXA");
  DBText11 = Liga<TDBText>(this, "DBText11", gbEstoqueVirtual, DSQ_Estoque_venda, "DISPONIVEL_PESO");
  DBText14 = Liga<TDBText>(this, "DBText14", gbEstoqueVirtual, DSQ_Estoque_venda, "UNIDADE_MEDIDA");
  btnAtualizaEstoque = Botao(this, "btnAtualizaEstoque", gbEstoqueVirtual, "", "Atualizar Situação do Cliente");
  gbEstoqueDisponibilidade = Create<TGroupBox>(this, "gbEstoqueDisponibilidade", pnlUnidade);
  gbEstoqueDisponibilidade->Caption = "Estoque Vendas (Cota)";
  DBText16 = Liga<TDBText>(this, "DBText16", gbEstoqueDisponibilidade, DS_Disponibilidade, "DISPONIVEL");
  DBText17 = Liga<TDBText>(this, "DBText17", gbEstoqueDisponibilidade, DS_Disponibilidade, "DISPONIVEL_PESO");
  DBText18 = Liga<TDBText>(this, "DBText18", gbEstoqueDisponibilidade, DS_Disponibilidade, "UNIDADE_MEDIDA");
  SpeedButton1 = Botao(this, "SpeedButton1", gbEstoqueDisponibilidade, "", "Atualizar Situação do Cliente");
  pnlRefaturamento = Faixa(this, "pnlRefaturamento", pnlUnidade, 30);
  Rotulo(this, "Label_QtdeExpedido", pnlRefaturamento, "Quantidade Expedida");
  edtQtdeExpedido = Liga<TDBEdit>(this, "edtQtdeExpedido", pnlRefaturamento, item, "QUANTIDADE_EXPEDIDO");
  pnlRefaturamento->Hide();

  pnlValores = Faixa(this, "pnlValores", TabSheet1, 230);
  Rotulo(this, "Label_ValorUnitario", pnlValores, "Valor Unitário");
  DBEdit3 = Liga<TDBEdit>(this, "DBEdit3", pnlValores, item, "VALOR_UNITARIO");
  DBEdit3->Top = 124;
  // The discount is not offered: its caption goes with it.
  Rotulo(this, "Label_Desconto", pnlValores, "Desconto")->Hide();
  DBEdit5 = Liga<TDBEdit>(this, "DBEdit5", pnlValores, item, "DESCONTO");
  DBEdit5->Top = 149;
  DBEdit5->Hide();
  Label9 = Rotulo(this, "Label9", pnlValores, "Comissão");
  DBEdit1 = Liga<TDBEdit>(this, "DBEdit1", pnlValores, item, "COMISSAO");
  Label12 = Rotulo(this, "Label12", pnlValores, "%");
  for (TControl* c : std::initializer_list<TControl*>{Label9, DBEdit1, Label12}) c->Hide();
  lbDescMedia = Rotulo(this, "lbDescMedia", pnlValores, "Peso Médio :");
  lbMedia = Rotulo(this, "lbMedia", pnlValores, "0,000");
  lb_descricao_preco = Rotulo(this, "lb_descricao_preco", pnlValores, "");
  Rotulo(this, "Label_Total", pnlValores, "Total Item");
  DBText3 = Liga<TDBText>(this, "DBText3", pnlValores, item, "VALOR_TOTAL");
  Rotulo(this, "Label_TotalPedido", pnlValores, "Total Pedido");
  DBText4 = Liga<TDBText>(this, "DBText4", pnlValores, item, "VALOR_TOTAL_GERAL_PEDIDO");

  pnlItemPedidoQtdeAuxiliar = Faixa(this, "pnlItemPedidoQtdeAuxiliar", TabSheet1, 30);
  Rotulo(this, "Label_QtdeAuxiliar", pnlItemPedidoQtdeAuxiliar, "Quantidade Auxiliar");
  DBEdit10 = Liga<TDBEdit>(this, "DBEdit10", pnlItemPedidoQtdeAuxiliar, item, "QUANTIDADE_AUXILIAR");
  pnlItemPedidoQtdeAuxiliar->Hide();
  PnlItemPedidoCampanhaFIFO = Faixa(this, "PnlItemPedidoCampanhaFIFO", TabSheet1, 30);
  Rotulo(this, "Label_CampanhaFIFO", PnlItemPedidoCampanhaFIFO, "Campanha FIFO");
  edtI_CamanhaFIFO = Liga<TDBEdit>(this, "edtI_CamanhaFIFO", PnlItemPedidoCampanhaFIFO, item, "ID_CAMPANHA_FIFO");
  B_Campanha = Botao(this, "B_Campanha", PnlItemPedidoCampanhaFIFO, "...");
  DBText13 = Liga<TDBText>(this, "DBText13", PnlItemPedidoCampanhaFIFO, item, "DESCRICAO_CAMPANHA");
  pnlProdutoCliente = Faixa(this, "pnlProdutoCliente", TabSheet1, 30);
  Rotulo(this, "Label_ItemPedidoCliente", pnlProdutoCliente, "Item Pedido Cliente");
  edtItemPedidoCliente =
      Liga<TDBEdit>(this, "edtItemPedidoCliente", pnlProdutoCliente, item, "CODIGO_ITEM_PEDIDO_CLIENTE");
  Rotulo(this, "Label_CodigoProdutoCliente", pnlProdutoCliente, "Código Produto Cliente");
  edtCodigoProdutoCliente =
      Liga<TDBEdit>(this, "edtCodigoProdutoCliente", pnlProdutoCliente, item, "CODIGO_PRODUTO_CLIENTE");
  pnlProdutoCliente->Hide();
}

void TF_DigitacaoPedidoDetalheProduto::MontaCriterios() {
  data::TDataSource* item = Detalhe().DSQ_Item_Pedido;
  TabSheet2 = Create<TTabSheet>(this, "TabSheet2", PageControl1);
  TabSheet2->Caption = "Critério Expedição";
  DBCheckBox1 = Liga<TDBCheckBox>(this, "DBCheckBox1", TabSheet2, item, "PERMITE_CARREGAR_PRODUCAO_DIA");
  DBCheckBox1->Caption = "Permite Carregar Produção Dia";
  pnlDesativarValidacaoOrdemVenda = Faixa(this, "pnlDesativarValidacaoOrdemVenda", TabSheet2, 25);
  DBCheckBox2 = Liga<TDBCheckBox>(this, "DBCheckBox2", pnlDesativarValidacaoOrdemVenda, item, "DESATIVAR_CONTRATO");
  DBCheckBox2->Caption = "Desativar Validação da Ordem de Venda";
  for (TDBCheckBox* c : {DBCheckBox1, DBCheckBox2}) {
    c->ValueChecked = "1";
    c->ValueUnchecked = "0";
  }
  Label18 = Rotulo(this, "Label18", TabSheet2, "Ordem de Venda");
  DBEdit9 = Liga<TDBEdit>(this, "DBEdit9", TabSheet2, item, "ID_ORDEM_VENDA");
  b_OrdemVenda = Botao(this, "b_OrdemVenda", TabSheet2, "...");
  DBText9 = Liga<TDBText>(this, "DBText9", TabSheet2, item, "DESC_ORDEM_VENDA");
  Label28 = Rotulo(this, "Label28", TabSheet2, "Mercado Destino");
  dbedtDestinoAbate = Liga<TDBEdit>(this, "dbedtDestinoAbate", TabSheet2, item, "ID_DESTINO_ABATE");
  btnDestinoAbate = Botao(this, "btnDestinoAbate", TabSheet2, "...");
  DBText15 = Liga<TDBText>(this, "DBText15", TabSheet2, item, "DESCRICAO_DESTINO_ABATE");

  gbCriterioExpedicao = Create<TGroupBox>(this, "gbCriterioExpedicao", TabSheet2);
  gbCriterioExpedicao->Caption = "Critério FIFO / FEFO";
  RBDataProducao = Create<TRadioButton>(this, "RBDataProducao", gbCriterioExpedicao);
  RBDataProducao->Caption = "Data de Produção";
  RbDataValidade = Create<TRadioButton>(this, "RbDataValidade", gbCriterioExpedicao);
  RbDataValidade->Caption = "Data de Validade";
  DBGrid1 = Grade(this, "DBGrid1", gbCriterioExpedicao, DS_CriterioExpedicao,
                  {{"DATA_INICIAL", "Data Inicial"}, {"DATA_FINAL", "Data Final"}, {"QUANTIDADE", "Quantidade"}});
  B_Adiciona = Botao(this, "B_Adiciona", gbCriterioExpedicao, "", "Inclui Itens Pedido");
  B_Altera = Botao(this, "B_Altera", gbCriterioExpedicao, "", "Altera Itens Pedido");
  B_Exclui = Botao(this, "B_Exclui", gbCriterioExpedicao, "", "Exclui Itens Pedido");

  gbReservas = Create<TGroupBox>(this, "gbReservas", TabSheet2);
  gbReservas->Caption = "Reservas";
  DBGridReservaPallet = Grade(this, "DBGridReservaPallet", gbReservas, DS_ReservaPallet,
                              {{"ID_PALLET", "Pallet"}, {"CAMARA", "Câmara"}, {"ENDERECO", "Endereço"},
                               {"QUANTIDADE", "Qtde."}, {"QUANTIDADE_RESERVADA", "Reserva"}});
  btnReservaPallet = Botao(this, "btnReservaPallet", gbReservas, "Reservar Pallet");
  btnExcluiReservaPallet = Botao(this, "btnExcluiReservaPallet", gbReservas, "Excluir Pallet");
  DBGridReservaCaixa = Grade(this, "DBGridReservaCaixa", gbReservas, DS_ReservaCaixa,
                             {{"ID_LOTE_ENTRADA", "Número Caixa"}, {"ID_PALLET", "Pallet"}, {"CAMARA", "Câmara"},
                              {"ENDERECO", "Endereço"}});
  btnReservaCaixa = Botao(this, "btnReservaCaixa", gbReservas, "Reservar Caixa");
  btnExcluiReservaCaixa = Botao(this, "btnExcluiReservaCaixa", gbReservas, "Excluir Caixa");
  lblTotalDoITem = Rotulo(this, "lblTotalDoITem", gbReservas, "Total do Item:");
  lblTotalDoITemValor = Rotulo(this, "lblTotalDoITemValor", gbReservas, "");
  lblFaltam = Rotulo(this, "lblFaltam", gbReservas, "Faltam:");
  lblFaltamValor = Rotulo(this, "lblFaltamValor", gbReservas, "");
}

void TF_DigitacaoPedidoDetalheProduto::MontaFaturamento() {
  data::TDataSource* item = Detalhe().DSQ_Item_Pedido;
  TabSheet3 = Create<TTabSheet>(this, "TabSheet3", PageControl1);
  TabSheet3->Caption = "Critério Faturamento";
  Rotulo(this, "Label_ProdutoFaturamento", TabSheet3, "Produto");
  DBEdit4 = Liga<TDBEdit>(this, "DBEdit4", TabSheet3, item, "CODIGO_PRODUTO_FATURAMENTO");
  b_DescFaturamento = Botao(this, "b_DescFaturamento", TabSheet3, "...");
  DBText5 = Liga<TDBText>(this, "DBText5", TabSheet3, item, "NOME_PRODUTO_FATURAMENTO");
  Rotulo(this, "Label_UnidadeFaturamento", TabSheet3, "Unidade");
  DBEdit6 = Liga<TDBEdit>(this, "DBEdit6", TabSheet3, item, "UNIDADE_MEDIDA_FATURAMENTO");
  btnUnidade = Botao(this, "btnUnidade", TabSheet3, "...");
  DBText6 = Liga<TDBText>(this, "DBText6", TabSheet3, item, "DESC_UNIDADE_MEDIDA_FAT");
  Rotulo(this, "Label_QuantidadeFaturamento", TabSheet3, "Quantidade");
  DBEdit7 = Liga<TDBEdit>(this, "DBEdit7", TabSheet3, item, "QUANTIDADE_FATURAMENTO");
  Rotulo(this, "Label_ValorFaturamento", TabSheet3, "Valor Unitário");
  DBEdit8 = Liga<TDBEdit>(this, "DBEdit8", TabSheet3, item, "VALOR_UNITARIO_FATURAMENTO");
  Rotulo(this, "Label_TotalFaturamento", TabSheet3, "Valor Total");
  DBText7 = Liga<TDBText>(this, "DBText7", TabSheet3, item, "VALOR_TOTAL_FATURAMENTO");
}

void TF_DigitacaoPedidoDetalheProduto::MontaExportacao() {
  TabSheetExport = Create<TTabSheet>(this, "TabSheetExport", PageControl1);
  TabSheetExport->Caption = "Exportação";
  Rotulo(this, "Label_Drawback", TabSheetExport, "Drawback");
  DBEditdrAWN = Liga<TDBEdit>(this, "DBEditdrAWN", TabSheetExport, Detalhe().DSQ_Item_Pedido, "NUMERO_DRAWNBACK");
  lblpesoexpr = Rotulo(this, "lblpesoexpr", TabSheetExport, "");
  lblQuantExpt = Rotulo(this, "lblQuantExpt", TabSheetExport, "");
  GroupBoxExp = Create<TGroupBox>(this, "GroupBoxExp", TabSheetExport);
  GroupBoxExp->Caption = "Nota Entrada Referenciada (Exportação Indireta)";
  GroupBoxExp->Align = alClient;
  cxGridExportacao = Create<TcxGrid>(this, "cxGridExportacao", GroupBoxExp);
  cxGridExportacao->Align = alClient;
  cxGridExportacaoDBTV = cxGridExportacao->CreateView<TcxGridDBTableView>("cxGridExportacaoDBTV");
  cxGridExportacaoDBTV->DataController().SetDataSource(DS_ItemPedidoExportacao);
  cxGridExportacaoDBTV->OptionsData = {false, false, false};
  for (const auto& [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
           {"ESPECIE", "Espécie"},
           {"SERIE", "Série"},
           {"NOTA_ENTRADA", "Documento"},
           {"FORNECEDOR", "Fornecedor"},
           {"DATA_ENTRADA", "Emissão"},
           {"QUANTIDADE", "Qtd. Compra"},
           {"QUANTIDADE_EXPORTADA", "Qtd. Exportada"},
           {"NUMERO_RE", "Nro. RE"}}) {
    TcxGridDBColumn* c = cxGridExportacaoDBTV->CreateColumn(std::string("cxGridExportacaoDBTV") + campo);
    c->Caption = titulo;
    c->DataBinding.FieldName = campo;
    c->Options.Editing = false;
  }
  cxGridExportacaoDBTV->DataController().Summary().AddFooterItem(skSum, "QUANTIDADE_EXPORTADA",
                                                                 &cxGridExportacaoDBTV->Columns(6), " ,0.000;- ,0.000");
  cxGridExportacao->AddLevel(cxGridExportacaoDBTV, "cxGridExportacaoLevel1");
  Panel5expindireta = Create<TPanel>(this, "Panel5expindireta", GroupBoxExp);
  Panel5expindireta->Align = alRight;
  btnincluiNEEXP = Botao(this, "btnincluiNEEXP", Panel5expindireta, "", "Inclui Nota Referenciada");
  btnAlteraItemExp = Botao(this, "btnAlteraItemExp", Panel5expindireta, "", "Altera Nota Relacionada de exportação");
  btnexcluiItemExp = Botao(this, "btnexcluiItemExp", Panel5expindireta, "", "Exclui Nota Relacionada de Exportação");
}

void TF_DigitacaoPedidoDetalheProduto::LigaEventos() {
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  Novo1->OnClick = [this](TObject* s) { Novo1Click(s); };
  Grava1->OnClick = [this](TObject* s) { Grava1Click(s); };
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };
  AdrockDBRadioGroup2->OnClick = [this](TObject* s) { AdrockDBRadioGroup2Click(s); };

  Codigo_Produto->OnEnter = [this](TObject* s) { Codigo_ProdutoEnter(s); };
  Codigo_Produto->OnExit = [this](TObject* s) { Codigo_ProdutoExit(s); };
  Codigo_Produto->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { Codigo_ProdutoKeyDown(s, k, sh); };
  B_Produto->OnClick = [this](TObject* s) { B_ProdutoClick(s); };
  cmbTabelaPreco->OnCloseUp = [this](TObject* s) { cmbTabelaPrecoCloseUp(s); };
  cmbTabelaPreco->OnExit = [this](TObject* s) { cmbTabelaPrecoExit(s); };

  for (TDBEdit* e : {DBEdit2, edtQtdeExpedido, DBEdit10}) {
    e->OnEnter = [this](TObject* s) { DBEdit2Enter(s); };
    e->OnExit = [this](TObject* s) { DBEdit2Exit(s); };
  }
  dbRgTipoUnidadeMedida->OnClick = [this](TObject* s) { dbRgTipoUnidadeMedidaClick(s); };
  dbRgTipoUnidadeMedida->OnExit = [this](TObject* s) { dbRgTipoUnidadeMedidaExit(s); };
  DBEdit3->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
  DBEdit3->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit3KeyDown(s, k, sh); };
  DBEdit5->OnExit = [this](TObject* s) { DBEdit5Exit(s); };
  DBEdit5->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit5KeyDown(s, k, sh); };
  DBEdit1->OnExit = [this](TObject* s) { DBEdit1Exit(s); };
  b_DescFaturamento->OnClick = [this](TObject* s) { b_DescFaturamentoClick(s); };
  DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
  DBEdit4->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit4KeyDown(s, k, sh); };
  btnUnidade->OnClick = [this](TObject* s) { btnUnidadeClick(s); };
  DBEdit6->OnExit = [this](TObject* s) { DBEdit6Exit(s); };
  DBEdit6->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit6KeyDown(s, k, sh); };
  DBEdit7->OnExit = [this](TObject* s) { CalculaValorFaturamento(s); };
  DBEdit8->OnExit = [this](TObject* s) { CalculaValorFaturamento(s); };

  btnAtualizaEstoque->OnClick = [this](TObject* s) { btnAtualizaEstoqueClick(s); };
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  btnReservaPallet->OnClick = [this](TObject* s) { btnReservaPalletClick(s); };
  btnReservaCaixa->OnClick = [this](TObject* s) { btnReservaCaixaClick(s); };
  btnExcluiReservaPallet->OnClick = [this](TObject* s) { btnExcluiReservaPalletClick(s); };
  btnExcluiReservaCaixa->OnClick = [this](TObject* s) { btnExcluiReservaCaixaClick(s); };

  B_Adiciona->OnClick = [this](TObject* s) { b_adicionaClick(s); };
  B_Altera->OnClick = [this](TObject* s) { b_alteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  DBGrid1->OnDblClick = [this](TObject*) { B_Altera->Click(); };
  RBDataProducao->OnClick = [this](TObject* s) { AjustaColunasCriterio(s); };
  RbDataValidade->OnClick = [this](TObject* s) { AjustaColunasCriterio(s); };
  Q_CriterioExpedicao->AfterInsert = [this](data::TDataSet& d) { Q_CriterioExpedicaoAfterInsert(d); };
  Q_CriterioExpedicao->BeforePost = [this](data::TDataSet& d) { Q_CriterioExpedicaoBeforePost(d); };
  Q_CriterioExpedicao->AfterPost = [this](data::TDataSet& d) { Q_CriterioExpedicaoAfterPost(d); };
  Q_CriterioExpedicao->AfterDelete = [this](data::TDataSet& d) { Q_CriterioExpedicaoAfterPost(d); };
  btnincluiNEEXP->OnClick = [this](TObject* s) { btnincluiNEEXPClick(s); };
  btnAlteraItemExp->OnClick = [this](TObject* s) { btnAlteraItemExpClick(s); };
  btnexcluiItemExp->OnClick = [this](TObject* s) { btnexcluiItemExpClick(s); };
  Q_ItemPedidoExportacao->AfterInsert = [this](data::TDataSet& d) { Q_ItemPedidoExportacaoAfterInsert(d); };
  Q_ItemPedidoExportacao->BeforePost = [this](data::TDataSet& d) { Q_ItemPedidoExportacaoBeforePost(d); };
  B_Campanha->OnClick = [this](TObject* s) { B_CampanhaClick(s); };
  edtI_CamanhaFIFO->OnExit = [this](TObject* s) { edtI_CamanhaFIFOExit(s); };
  edtI_CamanhaFIFO->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { edtI_CamanhaFIFOKeyDown(s, k, sh); };
  btnDestinoAbate->OnClick = [this](TObject* s) { btnDestinoAbateClick(s); };
  dbedtDestinoAbate->OnExit = [this](TObject* s) { dbedtDestinoAbateExit(s); };
  dbedtDestinoAbate->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { dbedtDestinoAbateKeyDown(s, k, sh); };
  b_OrdemVenda->OnClick = [this](TObject* s) { b_OrdemVendaClick(s); };
  DBEdit9->OnExit = [this](TObject* s) { DBEdit9Exit(s); };
  DBEdit9->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit9KeyDown(s, k, sh); };
  DBCheckBox2->OnClick = [this](TObject* s) { DBCheckBox2Click(s); };
}

}  // namespace orv::orders
