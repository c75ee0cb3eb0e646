#include "orders/U_DigitacaoPedido.h"

#include <vector>

#include "framework/C_Single_Form5.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_RotinasGerais.h"
#include "framework/U_RotinasGerais_Tela.h"
#include "framework/U_RotinasTexto.h"
#include "framework/U_DataModule_Library.h"
#include "orders/ConsultaPedidos.h"
#include "orders/U_DigitacaoPedidoConsultaSaldo.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"
#include "orders/U_DigitacaoPedido_Interno.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "services/U_SEFAZ.h"

// The order list's components, as its form description lists them: filters, search box,
// state boxes, selection and action bars, the queries and the banded grid.

namespace orv::orders {

using namespace orv::ui;
using framework::SubstituiTextoSQL;
using framework::TiraEspacos;
using namespace digitacao_pedido;

namespace {

TLabel* Rotulo(TComponent* owner, const char* name, TWinControl* parent, const char* caption) {
  auto* l = Create<TLabel>(owner, name, parent);
  l->Caption = caption;
  return l;
}

TComboBox* Lista(TComponent* owner, const char* name, TWinControl* parent, std::initializer_list<const char*> itens,
                 int indice) {
  auto* c = Create<TComboBox>(owner, name, parent);
  c->Style = csDropDownList;
  for (const char* item : itens) c->Items.Add(item);
  c->SetItemIndex(indice);
  return c;
}

TButton* Botao(TComponent* owner, const char* name, TWinControl* parent, const char* caption) {
  auto* b = Create<TButton>(owner, name, parent);
  b->Caption = caption;
  return b;
}

void Linhas(data::TQuery& q, std::initializer_list<const char*> linhas) {
  for (const char* linha : linhas) q.SQL().Add(linha);
}

}  // namespace

void TF_DigitacaoPedido::MontaTela() {
  // Tool bar and popup menu of the base, as this list uses them.
  B_Novo->SetEnabled(false);
  B_Exclui->Hide();
  B_Pesquisa_Principal->Caption = "Est&oque";
  B_Pesquisa_Principal->Show();
  Exclui1->Visible = false;
  Localiza1 = framework::ItemMenu(this, PopupMenu1, "Localiza1", "Localiza", "");
  Estoque1 = framework::ItemMenu(this, PopupMenu1, "Estoque1", "Estoque", "");
  Localiza1->OnClick = [this](TObject*) { B_Localiza->Click(); };
  Estoque1->OnClick = [this](TObject* s) { B_Pesquisa_PrincipalClick(s); };
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  Altera1->OnClick = [this](TObject* s) { Altera1Click(s); };
  Exclui1->OnClick = [this](TObject* s) { Exclui1Click(s); };
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  B_Pesquisa_Principal->OnClick = [this](TObject* s) { B_Pesquisa_PrincipalClick(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };

  // Data.
  SetSession(framework::SessaoBiblioteca());
  auto consulta = [this](const char* name) { return framework::CriaConsulta(this, name); };
  MainTable->SQL().SetText(SqlListaPedidos());
  UPD_MainTable->InsertSQL.SetText(SqlInserePedido());
  UPD_MainTable->ModifySQL.SetText(SqlAlteraPedido());
  UPD_MainTable->DeleteSQL.SetText(SqlExcluiPedido());
  MainTable->AfterOpen = [this](data::TDataSet& d) { MainTableAfterOpen(d); };
  MainTable->OnNewRecord = [this](data::TDataSet& d) { MainTableNewRecord(d); };
  MainTable->AfterInsert = [this](data::TDataSet& d) { MainTableAfterInsert(d); };

  Q_ItemPedido = consulta("Q_ItemPedido");
  Q_ItemPedido->SetCachedUpdates(true);
  Q_ItemPedido->SQL().SetText(orders::SqlItemPedido());
  Q_ItemPedido->BeforeOpen = [this](data::TDataSet& d) { Q_ItemPedidoBeforeOpen(d); };
  DS_ItemPedido = Create<data::TDataSource>(this, "DS_ItemPedido");
  DS_ItemPedido->SetDataSet(Q_ItemPedido);

  Q_Empresa = consulta("Q_Empresa");
  Linhas(*Q_Empresa,
         {"SELECT /*PRG# 0263*/ E.CODIGO_EMPRESA,",
          "       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL,",
          "       P.FRETE_PADRAO CODIGO_MODALIDADE_FRETE,", "       P.TIPO_NOME_CLIENTE,",
          "       NVL(P.EXPEDICAO_MANUAL_SIMPLIFICADA, 0) EXPEDICAO_MANUAL_SIMPLIFICADA",
          "  FROM TORVA_FIS.EMPRESA E, TORVA_VEN.PARAMETROS P", " WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA",
          "   AND E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM TORVA.EMPRESAS_PERMITIDAS EP)",
          " ORDER BY 2"});
  Q_Empresa->AfterOpen = [this](data::TDataSet& d) { Q_EmpresaAfterOpen(d); };
  Q_Empresa->AfterScroll = [this](data::TDataSet& d) { Q_EmpresaAfterScroll(d); };
  DsQ_Empresa = Create<data::TDataSource>(this, "DsQ_Empresa");
  DsQ_Empresa->SetDataSet(Q_Empresa);

  Q_Parametros = consulta("Q_Parametros");
  Linhas(*Q_Parametros,
         {"SELECT /*PRG# 0263*/ UTILIZA_ORDEM_CARREGAMENTO, UTILIZA_LIMITE_CREDITO_RPL, CONSULTA_SINTEGRA,",
          "       CONSULTA_SINTEGRA_MARCHANT, UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA,",
          "       TABELA_PRECO_DESCENTRALIZADA, FILTRO_DIGITACAO_PEDIDO, VALIDAR_TIPO_FRETE_ROMANEIO,",
          "       ALTERA_COMISSAO_ITEM_PEDIDO, CORTE_AUTOMATICO_PEDIDO,",
          "       NVL(LAYOUT_EXPORTACAO_DADOS, 0) LAYOUT_EXPORTACAO_DADOS,",
          "       NVL(EMITIR_ALERTA_PEDIDO_PENDENTE, 0) EMITIR_ALERTA_PEDIDO_PENDENTE,",
          "       NVL(EMITIR_ALERT_PEDIDO_DT_FUTURA, 0) EMITIR_ALERT_PEDIDO_DT_FUTURA,",
          "       NVL(CANCELAR_AUT_PEDIDOS, 0) CANCELAR_AUT_PEDIDOS,",
          "       NVL(BUSCA_ESPECIE_COBRANCA_VENDA, 0) BUSCA_ESPECIE_COBRANCA_VENDA,",
          "       ID_ESPECIE_COBRANCA_PADRAO, ITEM_PEDIDO_ABAIXO_TABELA,",
          "       NVL(TIPO_DIAS_MAXIMO_ENTREGA, 'C') TIPO_DIAS_MAXIMO_ENTREGA,",
          "       NVL(PED_EXIBIR_OBS_CORPO, 0) PED_EXIBIR_OBS_CORPO,",
          "       NVL(UTILIZA_ESTOQUE_RESERVADO, 0) UTILIZA_ESTOQUE_RESERVADO,",
          "       NVL(PED_EXIBIR_OBS_FATURAMENTO, 0) PED_EXIBIR_OBS_FATURAMENTO", "  FROM TORVA_VEN.PARAMETROS",
          " WHERE CODIGO_EMPRESA = :codigo_empresa"});

  // The rights row of the user, matched exactly: a LIKE pattern would let "_" in a user name
  // pick another employee's rights.
  Q_VerificaPermissao = consulta("Q_VerificaPermissao");
  Linhas(*Q_VerificaPermissao,
         {"SELECT /*PRG# 0263*/ VISUALIZAR_PEDIDOS, VISUALIZA_PEDIDOS_USUARIO, ALTERAR_PEDIDOS,",
          "       ALTERA_PEDIDO_APROVADO, CANCELAR_PEDIDO, VISUALIZAR_REGIOES", "  FROM TORVA_RH.FUNCIONARIO",
          " WHERE USERNAME = :USUARIO"});
  Q_Funcionario = consulta("Q_Funcionario");
  Linhas(*Q_Funcionario, {"SELECT /*PRG# 0263*/ PERMITE_LIBERAR_PRECO_VENDA FROM TORVA_RH.FUNCIONARIO",
                          " WHERE USERNAME = USER"});

  Q_Observacoes = consulta("Q_Observacoes");
  Q_Observacoes->SetCachedUpdates(true);
  Q_Observacoes->SQL().SetText(SqlObservacoes());
  UPD_Observacoes = Create<data::TUpdateSQL>(this, "UPD_Observacoes");
  UPD_Observacoes->ModifySQL.SetText(SqlAlteraObservacoes());
  Q_Observacoes->SetUpdateObject(UPD_Observacoes);
  Q_Observacoes->AfterPost = [this](data::TDataSet& d) { Q_ObservacoesAfterPost(d); };
  DS_Observacoes = Create<data::TDataSource>(this, "DS_Observacoes");
  DS_Observacoes->SetDataSet(Q_Observacoes);

  // Filters.
  pnFiltros = Create<TPanel>(this, "pnFiltros", this);
  pnFiltros->Align = alTop;
  lbEmpresa = Rotulo(this, "lbEmpresa", pnFiltros, "Emp&resa");
  ComboEmpresa = Create<TDBLookupComboBox>(this, "ComboEmpresa", pnFiltros);
  ComboEmpresa->KeyField = "CODIGO_EMPRESA";
  ComboEmpresa->ListField = "RAZAO_SOCIAL";
  ComboEmpresa->SetListSource(DsQ_Empresa);
  ComboEmpresa->OnCloseUp = [this](TObject* s) { ComboEmpresaCloseUp(s); };
  lbPeriodo = Rotulo(this, "lbPeriodo", pnFiltros, "Perío&do");
  ComboTipoData = Lista(this, "ComboTipoData", pnFiltros, {"Emitidos", "Faturados"}, 0);
  ComboPeriodo = Lista(this, "ComboPeriodo", pnFiltros,
                       {"Hoje", "Ontem", "Esta Semana", "Semana Passada", "Este Mês", "Mês Passado",
                        "Periodo Personalizado"},
                       pdHoje);
  ComboPeriodo->OnCloseUp = [this](TObject* s) { ComboPeriodoCloseUp(s); };
  pnData = Create<TPanel>(this, "pnData", pnFiltros);
  pnData->Hide();
  Data = Create<TDateEdit>(this, "Data", pnData);
  lbA = Rotulo(this, "lbA", pnData, "a");
  DataFinal = Create<TDateEdit>(this, "DataFinal", pnData);
  lbPesquisa = Rotulo(this, "lbPesquisa", pnFiltros, "&Pesquisa");
  ComboCampo = Lista(this, "ComboCampo", pnFiltros,
                     {"Número Pedido", "Categoria", "Romaneio", "Cliente", "CNPJ/CPF Cliente", "Equipe de Venda",
                      "Região de Venda"},
                     cpNumeroPedido);
  ComboCampo->OnCloseUp = [this](TObject* s) { ComboCampoCloseUp(s); };
  ComboOperador = Lista(this, "ComboOperador", pnFiltros,
                        {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}, 3);
  Word_Search = Create<TEdit>(this, "Word_Search", pnFiltros);
  Word_Search->CharCase = ecUpperCase;
  Word_Search->OnChange = [this](TObject* s) { Word_SearchChange(s); };
  Word_Search->OnEnter = [this](TObject* s) { Word_SearchEnter(s); };
  Word_Search->OnExit = [this](TObject* s) { Word_SearchExit(s); };
  Word_Search->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
  auto painel_busca = [&](const char* painel, const char* botao, const char* dica, const char* rotulo,
                          TSpeedButton*& b, TLabel*& l) {
    auto* p = Create<TPanel>(this, painel, pnFiltros);
    p->Hide();
    b = Create<TSpeedButton>(this, botao, p);
    b->Hint = dica;
    b->ShowHint = true;
    l = Rotulo(this, rotulo, p, "");
    return p;
  };
  pnCliente = painel_busca("pnCliente", "btnPesquisaCliente", "Pesquisar Cliente", "lbCliente", btnPesquisaCliente,
                           lbCliente);
  pnEquipeVendas = painel_busca("pnEquipeVendas", "btnPesqEquipeVendas", "Pesquisar Equipe de Vendas",
                                "lbEquipeVendas", btnPesqEquipeVendas, lbEquipeVendas);
  pnRegiaoVenda = painel_busca("pnRegiaoVenda", "btnPesqRegiaoVenda", "Pesquisar Região de Vendas", "lbRegiaoVenda",
                               btnPesqRegiaoVenda, lbRegiaoVenda);
  btnPesquisaCliente->OnClick = [this](TObject* s) { btnPesquisaClienteClick(s); };
  btnPesqEquipeVendas->OnClick = [this](TObject* s) { btnPesqEquipeVendasClick(s); };
  btnPesqRegiaoVenda->OnClick = [this](TObject* s) { btnPesqRegiaoVendaClick(s); };

  pnLiberacao = Create<TPanel>(this, "pnLiberacao", pnFiltros);
  cb_somente_aguardando_liberacao = Create<TCheckBox>(this, "cb_somente_aguardando_liberacao", pnLiberacao);
  cb_somente_aguardando_liberacao->Caption = "Somente Pedidos aguardando li&beração de preço";
  cb_somente_aguardando_liberacao->OnClick = [this](TObject* s) { cb_somente_aguardando_liberacaoClick(s); };

  gbSituacoes = Create<TGroupBox>(this, "gbSituacoes", pnFiltros);
  cbSituacoes = Create<TCheckBox>(this, "cbSituacoes", gbSituacoes);
  cbSituacoes->Caption = " &Todas Situações ";
  cbSituacoes->SetChecked(true);
  cbSituacoes->OnClick = [this](TObject* s) { cbSituacoesClick(s); };
  const std::pair<const char*, const char*> legendas[] = {
      {"cbIncompletos", " Incompletos"}, {"cbPendentes", " Pendentes"},       {"cbAprovados", " Aprovados"},
      {"cbEmExpedicao", " Em Expedição"}, {"cbFaturados", " Faturados"},     {"cbCancelados", " Cancelados"},
      {"cbReprovados", " Reprovados"},   {"cbExpedidos", " Expedidos"}};
  for (auto [nome, legenda] : legendas) {
    auto* box = Create<TCheckBox>(this, nome, gbSituacoes);
    box->Caption = legenda;
    box->SetChecked(true);
    box->OnClick = [this](TObject* s) { cbSituacaoClick(s); };
    for (const Situacao& s : kSituacoes)
      if (std::string_view(s.nome) == nome) {
        this->*s.box = box;
        box->Font.Color = s.cor;
      }
  }

  // Selection and action bars.
  pnSelecao = Create<TPanel>(this, "pnSelecao", this);
  pnSelecao->Align = alBottom;
  b_SelecionarTodos = Botao(this, "b_SelecionarTodos", pnSelecao, "Selecionar Todos");
  b_DesmarcarTodos = Botao(this, "b_DesmarcarTodos", pnSelecao, "Desmarcar Todos");
  b_InverterSelecao = Botao(this, "b_InverterSelecao", pnSelecao, "Inverter Seleção");
  b_Expandir = Botao(this, "b_Expandir", pnSelecao, "Expandir Ítens");
  b_Retrair = Botao(this, "b_Retrair", pnSelecao, "Retrair Ítens");
  btnExportaExcel = Botao(this, "btnExportaExcel", pnSelecao, "Exportar para Excel");
  b_SelecionarTodos->OnClick = [this](TObject* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos->OnClick = [this](TObject* s) { b_DesmarcarTodosClick(s); };
  b_InverterSelecao->OnClick = [this](TObject* s) { b_InverterSelecaoClick(s); };
  b_Expandir->OnClick = [this](TObject* s) { b_ExpandirClick(s); };
  b_Retrair->OnClick = [this](TObject* s) { b_RetrairClick(s); };
  btnExportaExcel->OnClick = [this](TObject* s) { btnExportaExcelClick(s); };
  pnAcoes = Create<TPanel>(this, "pnAcoes", this);
  pnAcoes->Align = alBottom;
  B_Carregamento = framework::BotaoBarra(this, "B_Carregamento", pnAcoes, "&Gerar Romaneio", "");
  B_Cancela = framework::BotaoBarra(this, "B_Cancela", pnAcoes, "&Cancela", "");
  B_MoverPedido = framework::BotaoBarra(this, "B_MoverPedido", pnAcoes, "&Mover", "");
  cxButton1 = Botao(this, "cxButton1", ToolBar1, "");
  cxButton1->Hide();
  cxButton1->OnClick = [this](TObject* s) { cxButton1Click(s); };
}

void TF_DigitacaoPedido::MontaGrade() {
  grd_Pedido = Create<TcxGrid>(this, "grd_Pedido", this);
  grd_Pedido->Align = alClient;
  view_Pedido = grd_Pedido->CreateView<TcxGridDBBandedTableView>("view_Pedido");
  TcxGridDBBandedTableView& v = *view_Pedido;
  v.DataController().SetDataSource(DS_MainTable);
  v.DataController().KeyFieldNames = "SEQUENCIAL_PEDIDO";
  v.OptionsView.Footer = true;
  v.OptionsView.GroupByBox = false;
  v.OptionsData.Deleting = false;
  v.OptionsData.Inserting = false;
  v.Styles.ContentOdd.Color = RGB(244, 244, 244);
  v.AddBand("").FixedKind = fkLeft;
  const char* const faixas[] = {"Pedido", "Condições Comerciais", "Cliente", "Faturamento",
                                "Criação", "Alteração",          "Cancelamento"};
  for (const char* faixa : faixas) v.AddBand(faixa);
  v.AddBand("").FixedKind = fkRight;
  TcxGridBand& oculta = v.AddBand("Outros");
  oculta.Visible = false;
  const int kOculta = v.BandCount() - 1;

  auto coluna = [&](int faixa, const char* campo, const char* titulo, const char* formato = "") {
    TcxGridDBBandedColumn* c = v.CreateColumn(std::string("view_Pedido") + campo, faixa);
    c->Caption = titulo;
    c->DataBinding.FieldName = campo;
    c->Options.Editing = false;
    c->Properties.DisplayFormat = formato;
    return c;
  };
  view_PedidoNUMERO_PEDIDO = nullptr;
  coluna(0, "CODIGO_EMPRESA", "Emp.");
  view_PedidoNUMERO_PEDIDO = coluna(0, "NUMERO_PEDIDO", "Nº Pedido");
  coluna(0, "SITUACAO_PED", "Situação");
  coluna(1, "SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria");
  coluna(1, "SEQUENCIAL_ROMANEIO", "Romaneio");
  coluna(1, "DATA_ENTREGA", "Data Entrega", "dd/mm/yyyy");
  coluna(1, "CODIGO_CLIENTE", "Cliente");
  view_PedidoNOME_CLIENTE = coluna(1, "NOME_CLIENTE", "Nome Fantasia");
  view_PedidoPESO = coluna(1, "PESO", "Peso Total", ",0.000");
  view_PedidoTOTAL_DESCONTOS = coluna(1, "TOTAL_DESCONTOS", "Desconto", ",0.00");
  view_PedidoVALOR_TOTAL_GRID = coluna(1, "VALOR_TOTAL_GRID", "Valor Total", ",0.00");
  coluna(2, "CODIGO_REPRESENTANTE", "Agente Vendas");
  coluna(2, "NOME_FANTASIA_REPRESENTANTE", "Nome");
  coluna(2, "DESCRICAO_TABELA_PRECO", "Tabela de Preço");
  coluna(2, "DESCRICAO_CONDICAO_PAGAMENTO", "Condição Pagamento");
  coluna(2, "DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança");
  coluna(3, "TIPO_PESSOA", "Tipo Pessoa");
  coluna(3, "CGC_CLIENTE", "CNPJ/CPF");
  coluna(3, "CLIENTE_CEP", "CEP");
  coluna(3, "CLIENTE_CIDADE", "Cidade");
  coluna(3, "CLIENTE_UF", "UF");
  coluna(3, "REGIAO_VENDA", "Região de Venda");
  coluna(4, "MODELO_NF", "Modelo");
  coluna(4, "ESPECIE", "Espécie");
  coluna(4, "NR_NF", "Nota Fiscal");
  coluna(4, "SERIE", "Série");
  coluna(4, "DATA_FATURAMENTO", "Data", "dd/mm/yyyy");
  coluna(4, "SITUACAO_NF", "Situação");
  coluna(5, "USUARIO_CRIACAO", "Usuário");
  // The creation moment comes as text with seconds; the column's date editor shows it in its
  // own format.
  coluna(5, "DATA_CRIACAO_TRATADA", "Data", "dd/mm/yyyy hh:mm")->Properties.Kind = ekDateEdit;
  coluna(6, "USUARIO_ALTERACAO", "Usuário");
  coluna(6, "DATA_ALTERACAO", "Data", "dd/mm/yyyy hh:mm");
  coluna(7, "USUARIO_CANCELAMENTO", "Usuário");
  coluna(7, "DATA_CANCELAMENTO", "Data");
  view_PedidoSELECIONA = coluna(8, "SELECIONA", "Imprime");
  view_PedidoSELECIONA->Options.Editing = true;
  view_PedidoSELECIONA->Properties.Kind = ekCheckBox;
  view_PedidoSELECIONA->Properties.ValueChecked = rtl::Variant(std::string("1"));
  view_PedidoSELECIONA->Properties.ValueUnchecked = rtl::Variant(0);
  view_PedidoSELECIONA->Properties.ImmediatePost = true;
  view_PedidoSELECIONA->Properties.OnEditValueChanged = [this](TObject* s) {
    view_PedidoSELECIONAPropertiesEditValueChanged(s);
  };
  // Every other column of the row, kept out of sight.
  for (const char* campo : {"SEQUENCIAL_PEDIDO", "SITUACAO", "SITUACAO_PEDIDO", "CONDICAO_PEDIDO", "ID_CONTRATO",
                            "ROM_EXPEDIDO", "VALOR_TOTAL", "QTD_PEDIDOS"})
    coluna(kOculta, campo, campo);

  TcxDataSummary& soma = v.DataController().Summary();
  TcxGridDBTableSummaryItem& pedidos = soma.AddFooterItem(skSum, "QTD_PEDIDOS", view_PedidoNUMERO_PEDIDO, ",0");
  pedidos.OnGetText = [](TcxGridDBTableSummaryItem*, const rtl::Variant&, bool, std::string& texto) {
    texto = texto == "0" ? std::string() : texto + " Pedidos";
  };
  soma.AddFooterItem(skSum, "PESO", view_PedidoPESO, ",0.000");
  soma.AddFooterItem(skSum, "TOTAL_DESCONTOS", view_PedidoTOTAL_DESCONTOS, ",0.00");
  soma.AddFooterItem(skSum, "VALOR_TOTAL", view_PedidoVALOR_TOTAL_GRID, ",0.00");
  v.OnFocusedRecordChanged = [this](TcxCustomGridTableView* s, int a, int b, bool c) {
    view_PedidoFocusedRecordChanged(s, a, b, c);
  };
  v.OnCustomDrawCell = [this](TcxCustomGridTableView* s, TcxCanvas& c, const TcxGridTableDataCellViewInfo& i,
                              bool& d) { view_PedidoCustomDrawCell(s, c, i, d); };
  v.OnCellDblClick = [this](TcxCustomGridTableView* s, const TcxGridTableDataCellViewInfo& i, TShiftState sh,
                            bool& h) { view_PedidoCellDblClick(s, i, sh, h); };
  lvl_Pedido = &grd_Pedido->AddLevel(view_Pedido, "lvl_Pedido");

  view_ItemPedido = grd_Pedido->CreateView<TcxGridDBTableView>("view_ItemPedido");
  TcxGridDBTableView& it = *view_ItemPedido;
  it.DataController().SetDataSource(DS_ItemPedido);
  it.DataController().MasterKeyFieldNames = "SEQUENCIAL_PEDIDO";
  it.DataController().DetailKeyFieldNames = "SEQUENCIAL_PEDIDO";
  it.DataController().DataModeController.DetailInSQLMode = true;
  it.OptionsView.Footer = true;
  it.OptionsView.GroupByBox = false;
  it.OptionsData = {false, false, false};
  auto item = [&](const char* campo, const char* titulo, const char* formato = "") {
    TcxGridDBColumn* c = it.CreateColumn(std::string("view_ItemPedido") + campo);
    c->Caption = titulo;
    c->DataBinding.FieldName = campo;
    c->Options.Editing = false;
    c->Properties.DisplayFormat = formato;
    return c;
  };
  item("CODIGO_PRODUTO", "Produto");
  item("NOME", "Descrição");
  TcxGridDBColumn* quantidade = item("QUANTIDADE", "Quantidade", ",0.000;(,0.000)");
  TcxGridDBColumn* peso = item("PESO_LIQUIDO", "Peso", ",0.000;(,0.000)");
  item("TIPO_UNIDADE", "Und.");
  item("VALOR_UNITARIO", "Unitário", ",0.00;(,0.00)");
  TcxGridDBColumn* total = item("VALOR_TOTAL", "Total", ",0.00;(,0.00)");
  TcxGridDBColumn* original = item("QUANTIDADE_ORIGINAL", "Qtde Original", ",0.000;(,0.000)");
  TcxDataSummary& soma_itens = it.DataController().Summary();
  soma_itens.AddFooterItem(skSum, "VALOR_TOTAL", total, ",0.00");
  soma_itens.AddFooterItem(skSum, "QUANTIDADE", quantidade, ",0.000");
  soma_itens.AddFooterItem(skSum, "PESO_LIQUIDO", peso, ",0.000");
  soma_itens.AddFooterItem(skSum, "QUANTIDADE_ORIGINAL", original, ",0.000");
  lvl_ItemPedido = &grd_Pedido->AddLevel(view_ItemPedido, "lvl_ItemPedido", lvl_Pedido);
  cxGridBandTV = view_Pedido;
}

}  // namespace orv::orders
