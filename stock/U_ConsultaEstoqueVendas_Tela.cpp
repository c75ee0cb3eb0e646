#include "stock/U_ConsultaEstoqueVendas.h"

#include "framework/C_Single_Form5.h"
#include "framework/U_DataModule_Library.h"
#include "stock/ConsultaEstoque.h"

// The screen's components: its queries, tool bar, menu, filters and the two grids with their
// bands, columns, totals and styles.

namespace orv::stock {

using namespace orv::ui;

namespace {

TLabel* Rotulo(TComponent* owner, const char* name, TWinControl* parent, const char* caption) {
  auto* l = Create<TLabel>(owner, name, parent);
  l->Caption = caption;
  return l;
}

TMenuItem* Item(TComponent* owner, TPopupMenu* menu, int at, const char* name, const char* caption) {
  auto* item = Create<TMenuItem>(owner, name);
  item->Caption = caption;
  menu->Items()->Insert(at, item);
  return item;
}

}  // namespace

void TF_ConsultaEstoqueVendas::MontaDados() {
  auto consulta = [this](const char* name, const std::string& sql) { return framework::CriaConsulta(this, name, sql); };
  // The product rows are edited by the totals check in memory only: the update object writes
  // nothing.
  Q_Consulta = consulta("Q_Consulta", SqlConsulta());
  Q_Consulta->SetCachedUpdates(true);
  UPD_Consulta = Create<data::TUpdateSQL>(this, "UPD_Consulta");
  Q_Consulta->SetUpdateObject(UPD_Consulta);
  DS_Consulta = Create<data::TDataSource>(this, "DS_Consulta");
  DS_Consulta->SetDataSet(Q_Consulta);
  Q_ConsultaDetalhe = consulta("Q_ConsultaDetalhe", SqlConsultaDetalhe());
  Q_ConsultaDetalhe->SetDataSource(DS_Consulta);
  DS_ConsultaDetalhe = Create<data::TDataSource>(this, "DS_ConsultaDetalhe");
  DS_ConsultaDetalhe->SetDataSet(Q_ConsultaDetalhe);
  Q_AtualizaGrid = consulta("Q_AtualizaGrid", SqlAtualizaGrid());
  Q_AtualizaEstoque = consulta("Q_AtualizaEstoque", SqlAtualizaEstoque());
  Q_ParametroVenda = consulta("Q_ParametroVenda", SqlParametroVenda());
  Q_Funcionario = consulta("Q_Funcionario", SqlFuncionario());
  QR_CampanhaFIFO = consulta("QR_CampanhaFIFO", SqlCampanhaFIFO());
  DS_CampanhaFIFO = Create<data::TDataSource>(this, "DS_CampanhaFIFO");
  DS_CampanhaFIFO->SetDataSet(QR_CampanhaFIFO);
  Q_ConsultaRel = consulta("Q_ConsultaRel", SqlConsultaRel());

  Q_Consulta->AfterOpen = [this](data::TDataSet& d) { Q_ConsultaAfterOpen(d); };
  Q_ConsultaDetalhe->AfterOpen = [this](data::TDataSet& d) { Q_ConsultaDetalheAfterOpen(d); };
  QR_CampanhaFIFO->BeforeOpen = [this](data::TDataSet& d) { QR_CampanhaFIFOBeforeOpen(d); };
  Q_ConsultaRel->AfterOpen = [this](data::TDataSet& d) { Q_ConsultaRelAfterOpen(d); };
}

void TF_ConsultaEstoqueVendas::MontaTela() {
  // Tool bar: the consultation base's own detail and print buttons have no action here.
  b_detalhe->Hide();
  b_detalhe->Width = 0;
  b_imprime->Hide();
  b_imprime->Width = 0;
  B_Localiza->Hint = "Localizar Registros";
  B_DetalhePedido = framework::BotaoBarra(this, "B_DetalhePedido", ToolBar1, "&Detalhes Pedido",
                                          "Exibir detalhes do Pedido Selecionado");
  B_DetalhePedido->SetEnabled(false);
  b_AtualizarEstoque = framework::BotaoBarra(this, "b_AtualizarEstoque", ToolBar1, "&Atualizar Estoque",
                                             "Executa o processo de atualização do estoque");
  ToolButton3 = Create<TToolButton>(this, "ToolButton3", ToolBar1);
  ToolButton3->Style = tbsDivider;
  B_Imprimir = framework::BotaoBarra(this, "B_Imprimir", ToolBar1, "&Imprimir", "Imprime Relatorio Estoque Vendas");

  // The popup menu: the screen's items before the base's "&Sair".
  Localizar1 = Item(this, PopupMenu3, 0, "Localizar1", "Localizar");
  N1 = Item(this, PopupMenu3, 1, "N1", "-");
  DetalhesPedido1 = Item(this, PopupMenu3, 2, "DetalhesPedido1", "Detalhes Pedido");
  N2 = Item(this, PopupMenu3, 3, "N2", "-");
  Imprimir1 = Item(this, PopupMenu3, 4, "Imprimir1", "Imprimir");

  // Filters.
  Panel1 = Create<TPanel>(this, "Panel1", this);
  Panel1->Align = alTop;
  Label3 = Rotulo(this, "Label3", Panel1, "Código Almoxarifado");
  Memo1 = Create<TMemo>(this, "Memo1", Panel1);
  Memo1->Hint = "Selecione o Almoxarifado clicando na lupa ao lado ou teclando F3";
  Memo1->ShowHint = true;
  b_Almoxarifado = Create<TSpeedButton>(this, "b_Almoxarifado", Panel1);
  LbAlmoxarifado = Rotulo(this, "LbAlmoxarifado", Panel1, "<Todos>");

  Pn_Filtro = Create<TPanel>(this, "Pn_Filtro", Panel1);
  Pn_Filtro->Hide();
  GB_Filtro = Create<TGroupBox>(this, "GB_Filtro", Pn_Filtro);
  GB_Filtro->Caption = "Filtros";
  Pnl_Campanha = Create<TPanel>(this, "Pnl_Campanha", GB_Filtro);
  Lbl_Campanha = Rotulo(this, "Lbl_Campanha", Pnl_Campanha, "Campanha FIFO");
  DBLkCB_Campanha = Create<TDBLookupComboBox>(this, "DBLkCB_Campanha", Pnl_Campanha);
  DBLkCB_Campanha->KeyField = "ID_CAMPANHA_FIFO";
  DBLkCB_Campanha->ListField = "DESCRICAO";
  DBLkCB_Campanha->SetListSource(DS_CampanhaFIFO);
  Pnl_Regiao = Create<TPanel>(this, "Pnl_Regiao", GB_Filtro);
  Lbl_Regiao = Rotulo(this, "Lbl_Regiao", Pnl_Regiao, "Região Venda");
  NumEdit1 = Create<framework::TNumEdit>(this, "NumEdit1", Pnl_Regiao);
  NumEdit1->SetDecimals(0);
  NumEdit1->ShowSeparator = true;
  NumEdit1->SetAlignment(taRightJustify);
  NumEdit1->SetValue(0);
  SpeedButton1 = Create<TSpeedButton>(this, "SpeedButton1", Pnl_Regiao);
  l_DescVenda = Rotulo(this, "l_DescVenda", Pnl_Regiao, "");

  RG_BaseEstoque = Create<TRadioGroup>(this, "RG_BaseEstoque", Panel1);
  RG_BaseEstoque->Caption = "Exibir detalhes com base em";
  RG_BaseEstoque->Items.Add("Estoque Físico");
  RG_BaseEstoque->Items.Add("Cota de Estoque");
  RG_BaseEstoque->SetItemIndex(0);

  GroupBox1 = Create<TGroupBox>(this, "GroupBox1", Panel1);
  GroupBox1->Caption = "Atualização Automática";
  B_LigaTimer = Create<TToggleSwitch>(this, "B_LigaTimer", GroupBox1);
  lblAtualizacaoAutomatica = Rotulo(this, "lblAtualizacaoAutomatica", GroupBox1, "Desativada");
  lblAtualizacaoAutomatica->Font.Color = clRed;
  TimerAtualiacaoAuto = Create<TTimer>(this, "TimerAtualiacaoAuto");
  TimerAtualiacaoAuto->SetEnabled(false);
  TimerAtualiacaoAuto->SetInterval(45000);

  PnlDataEntrega = Create<TPanel>(this, "PnlDataEntrega", Panel1);
  Label1 = Rotulo(this, "Label1", PnlDataEntrega, "Estoque Atualizado em ");
  // The job's last run stands beside its caption, in the box.
  lbl_ultimaAtualizacaoJob = Rotulo(this, "lbl_ultimaAtualizacaoJob", PnlDataEntrega, "");
  lbl_ultimaAtualizacaoJob->Font.Style = {fsBold};
  lbl_ultimaAtualizacaoJob->Font.Color = clNavy;
  Label2 = Rotulo(this, "Label2", PnlDataEntrega, "Entrega Programada até");
  cxDataEntrega = Create<TDateEdit>(this, "cxDataEntrega", PnlDataEntrega);
  ckbProducao_Disponivel = Create<TCheckBox>(this, "ckbProducao_Disponivel", PnlDataEntrega);
  ckbProducao_Disponivel->Caption = "Descontar Produção Dia do Disponível";
}

namespace {

struct Campo {
  const char* caption;
  const char* campo;
};

// The weight and box columns of the product view's bands 1 to 10, with their band.
struct BandaQuantidades {
  const char* titulo;
  const char* peso;
  const char* caixa;
};
constexpr BandaQuantidades kBandasProduto[] = {
    {"Estoque Físico", "ESTOQUE_PESO", "ESTOQUE_CAIXA"},
    {"Pedido", "PEDIDO_PESO", "PEDIDO_CAIXA"},
    {"Produção Dia", "PRODUCAO_DIA_PESO", "PRODUCAO_DIA_CAIXA"},
    {"Bloqueado", "PESO_BLOQUEADO", "QUANTIDADE_BLOQUEADA"},
    {"Disponível", "DISPONIVEL_PESO", "DISPONIVEL_CAIXA"},
    {"Disponível", "DISPONIVEL_PESO_PRODUCAO", "DISPONIVEL_CAIXA_PRODUCAO"},
    {"Cota de Estoque", "COTA_PESO", "COTA_CAIXA"},
    {"Campanha Venda", "COTA_PESO_CAMPANHA", "COTA_CAIXA_CAMPANHA"},
    {"Vendido", "COTA_PESO_VENDA", "COTA_CAIXA_VENDA"},
    {"Saldo da Cota", "COTA_PESO_DISPONIVEL", "COTA_CAIXA_DISPONIVEL"},
};

// Named after the view and the field (the unit columns of the bands after their band too).
TcxGridDBBandedColumn* Coluna(TcxGridDBBandedTableView* view, const char* field, const char* caption, int band,
                              const std::string& sufixo = {}) {
  TcxGridDBBandedColumn* c = view->CreateColumn(std::string(view->Name()) + field + sufixo, band);
  c->DataBinding.FieldName = field;
  c->Caption = caption;
  c->Options.Editing = false;
  return c;
}

TcxStyle Estilo(const char* name, TColor color, TColor text, bool bold = false) {
  return TcxStyle{name, color, text, bold};
}

}  // namespace

void TF_ConsultaEstoqueVendas::MontaGrades() {
  cxStyle20 = Estilo("cxStyle20", RGB(196, 196, 255), clBlack);
  cxStyle21 = Estilo("cxStyle21", RGB(223, 223, 255), clBlack);
  cxStyle4 = Estilo("cxStyle4", RGB(217, 234, 247), clBlack);
  cxStyle9 = Estilo("cxStyle9", RGB(49, 106, 197), clWhite, true);
  cxStyle23 = Estilo("cxStyle23", clDefault, clDefault, true);
  StylePreto = Estilo("StylePreto", RGB(196, 196, 255), clBlack);
  StyleVermelho = Estilo("StyleVermelho", RGB(196, 196, 255), clRed);
  StyleBranco = Estilo("StyleBranco", RGB(196, 196, 255), clWhite);

  // Products, grouped by family and line.
  grdFamiliaGrupo = Create<TcxGrid>(this, "grdFamiliaGrupo", this);
  grdFamiliaGrupo->Align = alTop;
  DBTVConsulta = grdFamiliaGrupo->CreateView<TcxGridDBBandedTableView>("DBTVConsulta");
  grdFamiliaGrupoLevel1 = &grdFamiliaGrupo->AddLevel(DBTVConsulta, "grdFamiliaGrupoLevel1");
  TcxGridDBBandedTableView& tv = *DBTVConsulta;
  tv.AddBand("");
  for (const BandaQuantidades& b : kBandasProduto) tv.AddBand(b.titulo);
  tv.AddBand("");
  // Product and company (and quota row) make a row: one product has a row per company.
  tv.DataController().KeyFieldNames = "SEQUENCIAL_PRODUTO;CODIGO_EMPRESA;ID_DISPONIBILIDADE_PRODUTO";
  DBTVConsultaCODIGO_PRODUTO = Coluna(&tv, "CODIGO_PRODUTO", "Produto", 0);
  Coluna(&tv, "DESCRICAO_PRODUTO", "Descrição", 0);
  for (const char* oculta : {"CODIGO_FAMILIA", "CODIGO_LINHA"}) Coluna(&tv, oculta, oculta, 0)->Visible = false;
  TcxGridDBBandedColumn* familia = Coluna(&tv, "DESCRICAO_FAMILIA", "Família", 0);
  TcxGridDBBandedColumn* linha = Coluna(&tv, "DESCRICAO_LINHA", "Linha", 0);
  familia->SetGroupIndex(0);
  linha->SetGroupIndex(1);
  familia->Visible = linha->Visible = false;
  TcxDataSummary& somas = tv.DataController().Summary();
  for (int b = 0; b < 10; ++b) {
    const BandaQuantidades& q = kBandasProduto[b];
    TcxGridDBBandedColumn* peso = Coluna(&tv, q.peso, "Quantidade", b + 1);
    Coluna(&tv, "UNIDADE_MEDIDA", "Und.", b + 1, std::to_string(b + 1));
    TcxGridDBBandedColumn* caixa = Coluna(&tv, q.caixa, "Volumes", b + 1);
    somas.AddGroupItem(skSum, q.peso, peso, ",0.000");
    somas.AddGroupItem(skSum, q.caixa, caixa, ",0");
    somas.AddFooterItem(skSum, q.peso, peso, ",0.000");
    somas.AddFooterItem(skSum, q.caixa, caixa, ",0.#");
  }
  Coluna(&tv, "PRECO_MEDIO", "Preço Médio", 11);
  tv.OptionsView.Footer = true;
  tv.OptionsView.GroupFooters = gfAlwaysVisible;
  tv.OptionsView.GroupByBox = false;
  tv.OptionsSelection.CellSelect = false;
  tv.OptionsSelection.HideSelection = false;
  tv.OptionsData.Editing = false;
  tv.Styles.Content = &cxStyle20;
  tv.Styles.ContentEven = cxStyle20;
  tv.Styles.Inactive = &cxStyle20;
  tv.Styles.Selection = &cxStyle9;
  tv.Styles.Header = tv.Styles.BandHeader = tv.Styles.Footer = &cxStyle23;
  tv.DataController().SetDataSource(DS_Consulta);

  Splitter1 = Create<TSplitter>(this, "Splitter1", this);
  Splitter1->Align = alTop;

  // Orders of the focused product.
  grdPedidos = Create<TcxGrid>(this, "grdPedidos", this);
  grdPedidos->Align = alClient;
  DBTVConsultaDetalhe = grdPedidos->CreateView<TcxGridDBBandedTableView>("DBTVConsultaDetalhe");
  grdPedidosLevel1 = &grdPedidos->AddLevel(DBTVConsultaDetalhe, "grdPedidosLevel1");
  TcxGridDBBandedTableView& td = *DBTVConsultaDetalhe;
  for (const char* banda : {"", "Vendido", "Expedido", "Cortes", ""}) td.AddBand(banda);
  td.DataController().KeyFieldNames = "CHAVE";
  for (const Campo& c : {Campo{"Pedido", "NUMERO_PEDIDO"}, Campo{"Romaneio", "SEQUENCIAL_ROMANEIO"},
                          Campo{"Cliente", "CODIGO_CLIENTE"}})
    Coluna(&td, c.campo, c.caption, 0);
  DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTE = Coluna(&td, "RAZAO_SOCIAL_CLIENTE", "Nome Fantasia", 0);
  DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTE->Properties.Kind = ekHyperLink;
  DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTE->Properties.ReadOnly = true;
  for (const Campo& c : {Campo{"Cidade Cliente", "CIDADE"}, Campo{"Entrega", "DATA_ENTREGA"},
                          Campo{"Emissão", "DATA_EMISSAO"}})
    Coluna(&td, c.campo, c.caption, 0);
  const char* const quantidades[][2] = {{"QUANTIDADE_PEDIDO_PESO", "QUANTIDADE_PEDIDO_CAIXA"},
                                        {"QUANTIDADE_EXPEDIDO_PESO", "QUANTIDADE_EXPEDIDO_CAIXA"},
                                        {"PESO_CORTE_NULO", "QTDE_CORTE_NULO"}};
  TcxDataSummary& totais = td.DataController().Summary();
  for (int b = 0; b < 3; ++b) {
    TcxGridDBBandedColumn* peso = Coluna(&td, quantidades[b][0], "Quantidade", b + 1);
    Coluna(&td, "UNIDADE_MEDIDA", "Und.", b + 1, std::to_string(b + 1));
    TcxGridDBBandedColumn* caixa = Coluna(&td, quantidades[b][1], "Volumes", b + 1);
    if (b < 2) {
      totais.AddFooterItem(skSum, quantidades[b][0], peso, ",0.000");
      totais.AddFooterItem(skSum, quantidades[b][1], caixa, ",0.#");
    }
  }
  Coluna(&td, "VALOR_UNITARIO", "Valor Unitário", 4);
  TcxGridDBBandedColumn* valor = Coluna(&td, "VALOR_TOTAL", "Valor Total", 4);
  valor->Visible = false;
  totais.AddFooterItem(skSum, "VALOR_TOTAL", valor, ",0.00");
  for (const Campo& c : {Campo{"Valor Tabela", "VALOR_UNITARIO_TABELA"}, Campo{"Agente", "CODIGO_REPRESENTANTE"},
                          Campo{"Razão Social", "RAZAO_SOCIAL_REPRESENTANTE"}, Campo{"Situação", "SITUACAO"}})
    Coluna(&td, c.campo, c.caption, 4);
  DBTVConsultaDetalheUSUARIO_DIGITACAO = Coluna(&td, "USUARIO_DIGITACAO", "Usuário Digitação", 4);
  DBTVConsultaDetalheVALIDA_COTA_ESTOQUE = Coluna(&td, "VALIDA_COTA_ESTOQUE", "Valida Cota Estoque", 4);
  DBTVConsultaDetalheVALIDA_COTA_ESTOQUE->Properties.Kind = ekCheckBox;
  DBTVConsultaDetalheVALIDA_COTA_ESTOQUE->Properties.ValueChecked = rtl::Variant("1");
  DBTVConsultaDetalheVALIDA_COTA_ESTOQUE->Properties.ValueUnchecked = rtl::Variant("0");
  DBTVConsultaDetalheVALIDA_COTA_ESTOQUE->Properties.NullStyle = nssUnchecked;
  DBTVConsultaDetalheVALIDA_COTA_ESTOQUE->Properties.ReadOnly = true;
  td.OptionsView.Footer = true;
  td.OptionsView.GroupByBox = false;
  td.OptionsSelection.CellSelect = false;
  td.OptionsSelection.HideSelection = false;
  td.OptionsData.Editing = false;
  td.Styles.Content = &cxStyle21;
  td.Styles.ContentEven = cxStyle21;
  td.Styles.ContentOdd = cxStyle4;
  td.Styles.Selection = &cxStyle9;
  td.Styles.Header = td.Styles.BandHeader = td.Styles.Footer = &cxStyle23;
  td.DataController().SetDataSource(DS_ConsultaDetalhe);
}

}  // namespace orv::stock
