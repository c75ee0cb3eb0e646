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
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "services/U_SEFAZ.h"

namespace orv::orders {

TF_DigitacaoPedido* F_DigitacaoPedido = nullptr;

using namespace orv::ui;
using framework::SubstituiTextoSQL;
using framework::TiraEspacos;

namespace {

enum Campo { cpNumeroPedido, cpCategoria, cpRomaneio, cpCliente, cpCnpjCliente, cpEquipeVenda, cpRegiaoVenda };
enum Periodo { pdHoje, pdOntem, pdEstaSemana, pdSemanaPassada, pdEsteMes, pdMesPassado, pdPersonalizado };

// The state boxes in the order the state filter lists them, with their state texts and the
// colours they show (the grid draws each order row in its state's colour).
struct Situacao {
  TCheckBox* TF_DigitacaoPedido::*box;
  const char* nome;
  const char* texto;
  TColor cor;
};
const Situacao kSituacoes[] = {
    {&TF_DigitacaoPedido::cbIncompletos, "cbIncompletos", "Incompleto", clRed},
    {&TF_DigitacaoPedido::cbPendentes, "cbPendentes", "Pendente", RGB(30, 144, 255)},
    {&TF_DigitacaoPedido::cbExpedidos, "cbExpedidos", "Expedido", clGreen},
    {&TF_DigitacaoPedido::cbEmExpedicao, "cbEmExpedicao", "Em Expedição", RGB(0, 255, 128)},
    {&TF_DigitacaoPedido::cbAprovados, "cbAprovados", "Aprovado", clBlue},
    {&TF_DigitacaoPedido::cbCancelados, "cbCancelados", "Cancelado", RGB(140, 0, 140)},
    {&TF_DigitacaoPedido::cbFaturados, "cbFaturados", "Faturado", clGray},
    {&TF_DigitacaoPedido::cbReprovados, "cbReprovados", "Reprovado", RGB(255, 111, 40)},
};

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

TF_DigitacaoPedido::TF_DigitacaoPedido(TComponent* owner) : TF_EntryGrid5(owner) {
  SetName("F_DigitacaoPedido");
  Caption = "Digitação Pedido Venda";
  MontaTela();
  MontaGrade();
  MontaAcoes();
  FormCreate(this);
}

TF_DigitacaoPedido::~TF_DigitacaoPedido() {
  if (F_DigitacaoPedido == this) F_DigitacaoPedido = nullptr;
}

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
  coluna(5, "DATA_CRIACAO_TRATADA", "Data", "dd/mm/yyyy hh:mm");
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

// ---- life cycle --------------------------------------------------------------------------------

void TF_DigitacaoPedido::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  SqlItemPedido = Q_ItemPedido->SQL().Text();
  Q_Empresa->Close();
  Q_Empresa->Open();
  ComboEmpresa->SetKeyValue(framework::EmpresaAtual());
  MainTableOriginal = MainTable->SQL().Text();
  F_SEFAZ = Create<services::TF_SEFAZ>(this, "F_SEFAZ");
  validarGravacaoPedido = true;
  BuscaPermissaoUsuario();
  B_Cancela->SetEnabled(Q_VerificaPermissao->FieldByName("CANCELAR_PEDIDO").AsInteger() == 1);
  // The parameters of the company the list searches (the combo's), also when that company is
  // not among the ones the user may see.
  Q_Parametros->Close();
  Q_Parametros->ParamByName("codigo_empresa").SetValue(ComboEmpresa->KeyValue());
  Q_Parametros->Open();
  vFiltro_digitacao_pedido = Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO").AsString();
  const rtl::Variant gerar = framework::BuscaConfiguracao("gerar_romaneio_pedido");
  vGerarRomaneioPedido = gerar.IsNull() || gerar.IsEmpty() ? 0 : static_cast<int>(gerar.AsDouble());
  B_Carregamento->SetVisible(vGerarRomaneioPedido != 0);
}

void TF_DigitacaoPedido::FormShow(TObject* Sender) {
  SqlItemPedido = Q_ItemPedido->SQL().Text();
  origem = "CA";
  Data->SetDate(rtl::DateOf(framework::DataServidor()));
  DataFinal->SetDate(Data->Date());
  TF_EntryGrid5::FormShow(Sender);
  MainTable->ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
  {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("select /*PRG# 0263*/ controla_numeracao_pedido, calculo_faturamento from torva.config_torva");
    q->Open();
    v_controla_numeracao_pedido = q->FieldByName("controla_numeracao_pedido").AsInteger();
    vCalculoFaturamento = q->FieldByName("calculo_faturamento").AsString();
  }
  Q_Funcionario->Close();
  Q_Funcionario->Open();
  MarcaSemEvento(*cb_somente_aguardando_liberacao, false);
  pnLiberacao->SetVisible(Q_Funcionario->FieldByName("PERMITE_LIBERAR_PRECO_VENDA").AsInteger() == 1);
  ChamadaTelaDetalhe = false;
  try {
    framework::CarregaPreferencias(Name(), *gbSituacoes);
  } catch (const std::exception&) {
    // The boxes keep their design-time state.
  }
}

void TF_DigitacaoPedido::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (F_SEFAZ != nullptr) {
    F_SEFAZ->Free();
    F_SEFAZ = nullptr;
  }
}

// ---- shared context ----------------------------------------------------------------------------

std::string TF_DigitacaoPedido::EqpVenda() const {
  return ComboCampo->ItemIndex() == cpEquipeVenda ? TiraEspacos(Word_Search->Text()) : "0";
}

std::string TF_DigitacaoPedido::RegVenda() const {
  return ComboCampo->ItemIndex() == cpRegiaoVenda ? TiraEspacos(Word_Search->Text()) : "0";
}

void TF_DigitacaoPedido::BuscaPermissaoUsuario() {
  Q_VerificaPermissao->Close();
  Q_VerificaPermissao->ParamByName("USUARIO").SetAsString(framework::UsuarioAtual());
  Q_VerificaPermissao->Open();
}

void TF_DigitacaoPedido::HabilitaFiltrosPeriodo(bool habilita) {
  for (TControl* c : std::initializer_list<TControl*>{lbPeriodo, ComboTipoData, ComboPeriodo, Data, DataFinal, lbA,
                                                      cb_somente_aguardando_liberacao, gbSituacoes, cbSituacoes})
    c->SetEnabled(habilita);
  for (const Situacao& s : kSituacoes) (this->*s.box)->SetEnabled(habilita);
}

void TF_DigitacaoPedido::MarcaSemEvento(TCheckBox& box, bool checked) {
  TNotifyEvent handler = std::move(box.OnClick);
  box.OnClick = nullptr;
  box.SetChecked(checked);
  box.OnClick = std::move(handler);
}

std::string TF_DigitacaoPedido::TextoPesquisa() const { return TiraEspacos(Word_Search->Text()); }

bool TF_DigitacaoPedido::Cancelado() const {
  return MainTable->FieldByName("SITUACAO").AsString() == "C" &&
         MainTable->FieldByName("SITUACAO_PEDIDO").AsString() == "CA" &&
         MainTable->FieldByName("CONDICAO_PEDIDO").AsString() == "CANCELADO";
}

ui::TColor TF_DigitacaoPedido::CorSituacao(const std::string& situacao_ped) {
  for (const Situacao& s : kSituacoes)
    if (situacao_ped == s.texto) return s.cor;
  return clWindowText;
}

// ---- the search --------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  MainTable->Close();
  MainTable->SQL().SetText(MainTableOriginal);
  for (const char* p : {"CODIGO_EMPRESA", "SOMENTE_AGUARDANDO_LIBERACAO", "CONSULTA", "REGIAO_VENDA",
                        "CODIGO_EQUIPE_VENDA"})
    MainTable->ParamByName(p).DataType = data::ftFloat;

  const int campo = ComboCampo->ItemIndex();
  std::string texto = TextoPesquisa();
  if (campo == cpEquipeVenda) texto = framework::ApenasDigitos(texto);
  const bool por_numero = (campo == cpNumeroPedido || campo == cpRomaneio) && !TextoPesquisa().empty();
  if (!TextoPesquisa().empty()) {
    static const char* const kColunas[] = {"PEDIDO.NUMERO_PEDIDO", "SEQUENCIAL_CATEGORIA_PEDIDO",
                                           "ROMANEIO.SEQUENCIAL_ROMANEIO", "CODIGO_CLIENTE",
                                           "CGC_CLIENTE",          "CODIGO_EQUIPE_VENDA",
                                           "SEQUENCIAL_REGIAO_VENDA"};
    static const char* const kOperadores[] = {"", "", "", "=", "<", "<=", ">", ">=", "<>"};
    const std::string coluna = kColunas[campo];
    const int operador = ComboOperador->ItemIndex() < 0 ? 3 : ComboOperador->ItemIndex();
    std::string condicao;
    rtl::Variant valor;
    if (operador <= 2) {
      condicao = " AND TO_CHAR(" + coluna + ") LIKE :VALOR_PESQUISA ";
      valor = rtl::Variant(operador == 0 ? "%" + texto + "%" : operador == 1 ? texto + "%" : "%" + texto);
    } else {
      condicao = " AND " + coluna + " " + kOperadores[operador] + " :VALOR_PESQUISA ";
      if (campo == cpNumeroPedido || campo == cpCnpjCliente) {
        valor = rtl::Variant(texto);
      } else {
        double numero = 0;
        if (!rtl::TryStrToFloat(texto, numero))
          throw rtl::Exception("'" + texto + "' não é um número válido para a pesquisa.");
        valor = rtl::Variant(numero);
      }
    }
    const char* marcador = campo == cpNumeroPedido ? "/*FILTRO_PEDIDO*/"
                           : campo == cpRomaneio   ? "/*FILTRO_ROMANEIO*/"
                                                   : "/*FILTRO*/";
    SubstituiTextoSQL(*MainTable, marcador, condicao);
    data::TParam& p = MainTable->ParamByName("VALOR_PESQUISA");
    if (valor.IsStr()) p.SetAsString(valor.StringRef());
    else p.SetAsFloat(valor.AsDouble());
  }
  MainTable->ParamByName("DATA").DataType = data::ftDate;
  MainTable->ParamByName("DATA_FINAL").DataType = data::ftDate;
  if (!por_numero) {
    SubstituiTextoSQL(*MainTable, "/*FILTRO_DATA*/",
                      " AND  DECODE(:TIPO_DATA, 0, TRUNC(PEDIDO.DATA_EMISSAO), TRUNC(PEDIDO.DATA_FATURAMENTO)) BETWEEN "
                      "TRUNC(:DATA) AND TRUNC(:DATA_FINAL)");
    MainTable->ParamByName("TIPO_DATA").DataType = data::ftInteger;
    MainTable->ParamByName("TIPO_DATA").SetAsInteger(ComboTipoData->ItemIndex());
    const rtl::TDateTime hoje = rtl::DateOf(framework::DataServidor());
    const rtl::TDateTime segunda = hoje - ((rtl::DayOfWeek(hoje) + 5) % 7);
    const rtl::TDateTime primeiro = framework::PrimeiroDiaMes(hoje);
    rtl::TDateTime inicio = hoje, fim = hoje;
    switch (ComboPeriodo->ItemIndex()) {
      case pdOntem: inicio = fim = hoje - 1; break;
      case pdEstaSemana: inicio = segunda; break;
      case pdSemanaPassada: inicio = segunda - 7; fim = segunda - 1; break;
      case pdEsteMes: inicio = primeiro; break;
      case pdMesPassado: inicio = framework::PrimeiroDiaMes(primeiro - 1); fim = primeiro - 1; break;
      case pdPersonalizado: inicio = rtl::DateOf(Data->Date()); fim = rtl::DateOf(DataFinal->Date()); break;
      default: break;
    }
    MainTable->ParamByName("DATA").SetAsDate(inicio);
    MainTable->ParamByName("DATA_FINAL").SetAsDate(fim);

    std::vector<std::string> situacoes;
    for (const Situacao& s : kSituacoes)
      if ((this->*s.box)->Checked()) situacoes.push_back(s.texto);
    if (!situacoes.empty() && situacoes.size() < std::size(kSituacoes)) {
      std::string lista;
      for (const std::string& s : situacoes) lista += (lista.empty() ? " '" : ", '") + s + "' ";
      SubstituiTextoSQL(*MainTable, "/*FILTRO_SITUACAO*/", " AND (SITUACAO_PED IN ( " + lista + " ) ) ");
    }
  }
  MainTable->ParamByName("SOMENTE_AGUARDANDO_LIBERACAO")
      .SetAsFloat(cb_somente_aguardando_liberacao->Enabled() && cb_somente_aguardando_liberacao->Checked() ? 1 : 0);
  BuscaPermissaoUsuario();
  MainTable->ParamByName("CONSULTA").SetAsFloat(0);
  MainTable->ParamByName("REGIAO_VENDA").SetAsFloat(0);
  MainTable->ParamByName("CODIGO_EQUIPE_VENDA").SetAsFloat(0);
  MainTable->ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
  MainTable->Open();
  MainTable->First();
  AtualizaBotaoCancela();
}

void TF_DigitacaoPedido::AtualizaBotaoCancela() {
  if (MainTable->IsEmpty() || Cancelado()) {
    B_Cancela->SetEnabled(false);
    return;
  }
  if (!Q_VerificaPermissao->Active()) BuscaPermissaoUsuario();
  B_Cancela->SetEnabled(Q_VerificaPermissao->FieldByName("CANCELAR_PEDIDO").AsInteger() == 1);
}

void TF_DigitacaoPedido::MainTableAfterOpen(data::TDataSet& DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  if (data::TField* f = DataSet.FindField("DESCONTO_PROMOCIONAL")) f->DisplayFormat = ",0.000000";
  for (const char* campo : {"DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "VALOR_FRETE"})
    if (data::TField* f = DataSet.FindField(campo)) f->DisplayFormat = ",0.00";
  CarregaItensPedidosListados();
}

void TF_DigitacaoPedido::CarregaItensPedidosListados() {
  if (MainTable->IsEmpty()) {
    Q_ItemPedido->Close();
    return;
  }
  // The walk over the orders must not look like the user moving through them.
  view_Pedido->BeginUpdate();
  MainTable->DisableControls();
  struct Fim {
    TcxCustomGridTableView* view;
    data::TQuery* tabela;
    ~Fim() {
      tabela->EnableControls();
      view->EndUpdate();
    }
  } fim{view_Pedido, MainTable};
  framework::ApagaClausulaIn(2);
  for (MainTable->First(); !MainTable->Eof(); MainTable->Next())
    framework::GravaClausulaIn(2, MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_ItemPedido->Close();
  Q_ItemPedido->SQL().SetText(SqlItemPedido);
  SubstituiTextoSQL(*Q_ItemPedido, "/*FILTRO*/",
                    " AND IT.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM TORVA.CLAUSULA_IN WHERE CHAVE = 2) ");
  Q_ItemPedido->Open();
  MainTable->First();
}

void TF_DigitacaoPedido::Q_ItemPedidoBeforeOpen(data::TDataSet&) {
  if (MainTable->Active() && !MainTable->IsEmpty())
    Q_ItemPedido->ParamByName("codigo_empresa").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
}

// ---- company, period, search box ---------------------------------------------------------------

void TF_DigitacaoPedido::Q_EmpresaAfterOpen(data::TDataSet& DataSet) {
  Q_EmpresaAfterScroll(DataSet);
  view_PedidoNOME_CLIENTE->Caption =
      DataSet.FieldByName("TIPO_NOME_CLIENTE").AsString() == "R" ? "Razão Social" : "Nome Fantasia";
}

void TF_DigitacaoPedido::Q_EmpresaAfterScroll(data::TDataSet& DataSet) {
  ProcessoSimplificadoExpedicaoManual = DataSet.FieldByName("EXPEDICAO_MANUAL_SIMPLIFICADA").AsInteger() != 0;
}

void TF_DigitacaoPedido::ComboEmpresaCloseUp(TObject*) {
  B_Localiza->Click();
  Q_Parametros->Close();
  Q_Parametros->ParamByName("codigo_empresa").SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA").Value());
  Q_Parametros->Open();
}

void TF_DigitacaoPedido::ComboPeriodoCloseUp(TObject*) {
  if (ComboPeriodo->ItemIndex() == pdPersonalizado) {
    pnData->Show();
    Data->SetFocus();
  } else {
    pnData->Hide();
    ComboPeriodo->SetFocus();
  }
}

void TF_DigitacaoPedido::ComboCampoCloseUp(TObject*) {
  Word_Search->Clear();
  lbCliente->Caption.clear();
  lbEquipeVendas->Caption.clear();
  lbRegiaoVenda->Caption.clear();
  pnCliente->SetVisible(ComboCampo->ItemIndex() == cpCliente);
  pnEquipeVendas->SetVisible(ComboCampo->ItemIndex() == cpEquipeVenda);
  pnRegiaoVenda->SetVisible(ComboCampo->ItemIndex() == cpRegiaoVenda);
  HabilitaFiltrosPeriodo(true);
  ComboOperador->SetItemIndex(3);
  Word_Search->SetFocus();
}

void TF_DigitacaoPedido::Word_SearchChange(TObject*) {
  const int campo = ComboCampo->ItemIndex();
  HabilitaFiltrosPeriodo(!((campo == cpNumeroPedido || campo == cpRomaneio) && !TextoPesquisa().empty()));
}

void TF_DigitacaoPedido::Word_SearchEnter(TObject*) {
  if (ComboCampo->ItemIndex() == cpEquipeVenda || ComboCampo->ItemIndex() == cpRegiaoVenda) BuscaPermissaoUsuario();
}

void TF_DigitacaoPedido::Word_SearchExit(TObject*) {
  const std::string texto = TextoPesquisa();
  switch (ComboCampo->ItemIndex()) {
    case cpCliente: {
      if (Word_Search->Text().empty()) {
        lbCliente->Caption.clear();
        break;
      }
      const bool razao = Q_Empresa->Active() && Q_Empresa->FieldByName("TIPO_NOME_CLIENTE").AsString() == "R";
      double codigo = 0;
      lbCliente->Caption = rtl::TryStrToFloat(texto, codigo)
                               ? rtl::VarToStr(framework::BuscaCampo("TORVA_FIN.CLIENTE",
                                                                     razao ? "RAZAO_SOCIAL" : "NOME_FANTAZIA",
                                                                     "CODIGO_CLIENTE", "", rtl::Variant(codigo)))
                               : std::string();
      break;
    }
    case cpEquipeVenda: {
      double codigo = 0;
      lbEquipeVendas->Caption =
          rtl::TryStrToFloat(texto, codigo)
              ? rtl::VarToStr(framework::BuscaCampo(
                    "TORVA_VEN.EQUIPE_VENDA EQP", "EQP.DESCRICAO", "EQP.CODIGO_EQUIPE_VENDA",
                    "EXISTS (SELECT 1 FROM TORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE "
                    "EU.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA AND EU.USERNAME = USER)",
                    rtl::Variant(codigo)))
              : std::string();
      break;
    }
    case cpRegiaoVenda: {
      double regiao = 0;
      if (texto.empty() || !rtl::TryStrToFloat(RegVenda(), regiao)) {
        lbRegiaoVenda->Caption.clear();
        break;
      }
      const bool todas = Q_VerificaPermissao->Active() &&
                         Q_VerificaPermissao->FieldByName("VISUALIZAR_PEDIDOS").AsInteger() != 0;
      lbRegiaoVenda->Caption = rtl::VarToStr(
          framework::BuscaCampo("TORVA_FIN.REGIAO_VENDA RV", "RV.NOME", "RV.SEQUENCIAL_REGIAO_VENDA",
                                todas ? ""
                                      : "EXISTS (SELECT 1 FROM TORVA_FIN.REGIAO_USUARIO RU WHERE "
                                        "RU.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = USER)",
                                rtl::Variant(regiao)));
      break;
    }
    default: break;
  }
}

void TF_DigitacaoPedido::Word_SearchKeyDown(TObject*, Word& Key, TShiftState) {
  if ((Key != VK_RETURN && Key != VK_TAB) || TextoPesquisa().empty()) return;
  B_Localiza->Click();
  // The order-number short cut opens the one order found, as "Altera" would, but never an
  // order "Altera" refuses.
  if (!ChamadaTelaDetalhe && ComboCampo->ItemIndex() == cpNumeroPedido && ComboOperador->ItemIndex() == 3 &&
      MainTable->Active() && MainTable->RecordCount() == 1 && B_Altera->Enabled())
    B_Altera->Click();
}

// ---- lookups of the search box -----------------------------------------------------------------

namespace {
void PoeNaBusca(TEdit& busca, const rtl::Variant& escolhido, const std::function<void()>& sai) {
  if (escolhido.IsNull() || escolhido.IsEmpty()) return;
  busca.SetText(rtl::VarToStr(escolhido));
  sai();
}
}  // namespace

void TF_DigitacaoPedido::btnPesquisaClienteClick(TObject*) {
  const bool razao = Q_Empresa->Active() && Q_Empresa->FieldByName("TIPO_NOME_CLIENTE").AsString() == "R";
  const std::string sql = std::string("SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", ") +
                          (razao ? " C.RAZAO_SOCIAL \"Razão Social\" " : " C.NOME_FANTAZIA \"Nome Fantasia\" ") +
                          "  FROM  TORVA_FIN.CLIENTE C ";
  PoeNaBusca(*Word_Search, framework::F_PesquisaGlobal5->Open(sql, 1, 2, 1, framework::pgWordSearch, ""),
             [this] { Word_SearchExit(Word_Search); });
}

void TF_DigitacaoPedido::btnPesqEquipeVendasClick(TObject*) {
  const std::string sql =
      " SELECT /*PRG #0263*/ DISTINCT         EQP.CODIGO_EQUIPE_VENDA \"Código\",         EQP.DESCRICAO "
      "\"Descrição\"    FROM TORVA_VEN.EQUIPE_VENDA EQP,         TORVA_VEN.EQUIPE_VENDA_USUARIO EQP_U   WHERE "
      "EQP.ID_EQUIPE_VENDA = EQP_U.ID_EQUIPE_VENDA     AND EQP_U.USERNAME = USER   ORDER BY EQP.DESCRICAO ";
  PoeNaBusca(*Word_Search, framework::F_PesquisaGlobal5->Open(sql, 1, 2, 1, framework::pgWordSearch, ""),
             [this] { Word_SearchExit(Word_Search); });
}

void TF_DigitacaoPedido::btnPesqRegiaoVendaClick(TObject*) {
  const bool todas =
      Q_VerificaPermissao->Active() && Q_VerificaPermissao->FieldByName("VISUALIZAR_PEDIDOS").AsInteger() != 0;
  std::string sql =
      "SELECT /*PRG# 0263*/ 0 \"Código\", '< Todas >' \"Nome\" FROM DUAL UNION SELECT DISTINCT "
      "RV.SEQUENCIAL_REGIAO_VENDA \"Código\", RV.NOME \"Nome\" FROM TORVA_FIN.REGIAO_VENDA RV";
  if (!todas)
    sql += " WHERE RV.SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA FROM TORVA_FIN.REGIAO_USUARIO RU "
           "WHERE RU.USUARIO = USER)";
  PoeNaBusca(*Word_Search, framework::F_PesquisaGlobal5->Open(sql, 1, 2, 1, framework::pgWordSearch, ""),
             [this] { Word_SearchExit(Word_Search); });
}

// ---- state boxes -------------------------------------------------------------------------------

void TF_DigitacaoPedido::cbSituacaoClick(TObject* Sender) {
  auto* box = dynamic_cast<TCheckBox*>(Sender);
  if (box != nullptr && !box->Checked()) MarcaSemEvento(*cbSituacoes, false);
  bool todas = true;
  for (const Situacao& s : kSituacoes) todas = todas && (this->*s.box)->Checked();
  if (todas) MarcaSemEvento(*cbSituacoes, true);
}

void TF_DigitacaoPedido::cbSituacoesClick(TObject*) {
  for (const Situacao& s : kSituacoes) MarcaSemEvento(*(this->*s.box), cbSituacoes->Checked());
}

void TF_DigitacaoPedido::cb_somente_aguardando_liberacaoClick(TObject*) { B_Localiza->Click(); }

// ---- grid --------------------------------------------------------------------------------------

void TF_DigitacaoPedido::view_PedidoFocusedRecordChanged(TcxCustomGridTableView*, int, int AFocusedRecord, bool) {
  if (AFocusedRecord < 0 || !MainTable->Active() || MainTable->IsEmpty()) return;
  BuscaPermissaoUsuario();
  const data::TField& rom_expedido = MainTable->FieldByName("ROM_EXPEDIDO");
  B_Carregamento->SetEnabled(rom_expedido.IsNull() || rom_expedido.AsInteger() == 0);
  if (Cancelado()) {
    B_Cancela->SetEnabled(false);
    B_Carregamento->SetEnabled(false);
  } else {
    AtualizaBotaoCancela();
  }
  B_Altera->SetEnabled(MainTable->FieldByName("ID_CONTRATO").IsNull());
  Altera1->Enabled = B_Altera->Enabled();
}

void TF_DigitacaoPedido::view_PedidoCustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas& ACanvas,
                                                   const TcxGridTableDataCellViewInfo& AViewInfo, bool&) {
  if (AViewInfo.Selected) {
    ACanvas.Font.Color = clWhite;
    ACanvas.Brush.Color = RGB(10, 36, 106);
    return;
  }
  const std::string situacao = rtl::VarToStr(Sender->DataController().Values(AViewInfo.RecordIndex, "SITUACAO_PED"));
  if (!situacao.empty()) ACanvas.Font.Color = CorSituacao(situacao);
}

void TF_DigitacaoPedido::view_PedidoCellDblClick(TcxCustomGridTableView*, const TcxGridTableDataCellViewInfo&,
                                                 TShiftState, bool&) {
  // Only while "Altera" allows it: the button's state is what keeps contract orders closed.
  if (B_Altera->Enabled()) B_Altera->Click();
}

void TF_DigitacaoPedido::b_ExpandirClick(TObject*) { view_Pedido->ViewData().Expand(true); }
void TF_DigitacaoPedido::b_RetrairClick(TObject*) { view_Pedido->ViewData().Collapse(true); }

void TF_DigitacaoPedido::btnExportaExcelClick(TObject*) {
  if (!MainTableOriginal.empty()) framework::ExportaGridExcel(*view_Pedido);
}

void TF_DigitacaoPedido::cxButton1Click(TObject*) {
  if (MessageDlg("Deseja salvar as personalização de filtros da tela?", mtConfirmation, {mbYes, mbNo}) == mrYes)
    framework::GravaPreferencias(Name(), *gbSituacoes);
}

void TF_DigitacaoPedido::SelecionaPedidos(int valor) {
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  TcxGridDataController& dados = view_Pedido->DataController();
  const data::TBookmark marca = MainTable->GetBookmark();
  dados.BeginUpdate();
  MainTable->DisableControls();
  struct Fim {
    TF_DigitacaoPedido& lista;
    TcxGridDataController& dados;
    data::TBookmark marca;
    ~Fim() {
      lista.vSelecao = false;
      if (lista.MainTable->BookmarkValid(marca)) lista.MainTable->GotoBookmark(marca);
      lista.MainTable->EnableControls();
      dados.EndUpdate();
    }
  } fim{*this, dados, marca};
  std::vector<rtl::Variant> pedidos;
  std::vector<int> valores;
  for (int r : dados.FilteredRecordIndexes()) {
    const int atual = rtl::VarToStr(dados.Values(r, "SELECIONA")) == "1" ? 1 : 0;
    const int novo_valor = valor < 0 ? (atual == 1 ? 0 : 1) : valor;
    if (atual == novo_valor) continue;
    pedidos.push_back(dados.Values(r, "SEQUENCIAL_PEDIDO"));
    valores.push_back(novo_valor);
  }
  for (std::size_t i = 0; i < pedidos.size(); ++i) {
    if (!MainTable->Locate("SEQUENCIAL_PEDIDO", pedidos[i])) continue;
    vSelecao = true;
    MainTable->Edit();
    MainTable->FieldByName("SELECIONA").SetAsInteger(valores[i]);
    MainTable->Post();
  }
}

void TF_DigitacaoPedido::InverteSelecaoPedidos() { SelecionaPedidos(-1); }

int TF_DigitacaoPedido::QuantidadePedidosSelecionados() {
  int n = 0;
  if (view_PedidoSELECIONA->Field() == nullptr) return 0;
  for (int r : view_Pedido->DataController().FilteredRecordIndexes())
    if (rtl::VarToStr(view_Pedido->DataController().Values(r, "SELECIONA")) == "1") ++n;
  return n;
}

// ---- opening orders ----------------------------------------------------------------------------

void TF_DigitacaoPedido::Altera1Click(TObject* Sender) {
  if (B_Altera->Enabled()) B_AlteraClick(Sender);
}

void TF_DigitacaoPedido::B_AlteraClick(TObject*) { AbrePedido(false); }
void TF_DigitacaoPedido::B_NovoClick(TObject*) { AbrePedido(true); }

void TF_DigitacaoPedido::AbrePedido(bool novo_pedido) {
  if (!novo_pedido) BuscaPermissaoUsuario();
  F_DigitacaoPedidoDetalhe = Create<TF_DigitacaoPedidoDetalhe>(this, "F_DigitacaoPedidoDetalhe");
  struct Libera {
    ~Libera() {
      if (F_DigitacaoPedidoDetalhe != nullptr) F_DigitacaoPedidoDetalhe->Release();
      F_DigitacaoPedidoDetalhe = nullptr;
    }
  } libera;
  F_DigitacaoPedidoDetalhe->btnHabilitaPedido->SetEnabled(false);
  if (novo_pedido) {
    novo = true;
    altera = false;
    try {
      F_DigitacaoPedidoDetalhe->NovoRegistro(*MainTable);
    } catch (...) {
      // A row whose defaults failed (no sequence) is not left half made in the list.
      if (MainTable->State() == data::dsInsert) MainTable->Cancel();
      throw;
    }
  } else {
    const bool expedido = MainTable->FieldByName("CONDICAO_PEDIDO").AsString() == "EXPEDIDO" ||
                          MainTable->FieldByName("MODO_EMBARQUE").AsInteger() > 0;
    const bool aprovado = MainTable->FieldByName("CATG_NECESSITA_APROVACAO").AsString() == "S" &&
                          MainTable->FieldByName("SITUACAO").AsString() == "A" &&
                          MainTable->FieldByName("SITUACAO_PED").AsString() == "Aprovado";
    const char* recusa = nullptr;
    if (expedido) {
      if (Q_VerificaPermissao->FieldByName("ALTERAR_PEDIDOS").AsInteger() != 1)
        recusa = "ATENÇÃO! Usuário sem permissão para alterar pedido Expedido! Verifique as permissões do funcionário!";
    } else if (aprovado && Q_VerificaPermissao->FieldByName("ALTERA_PEDIDO_APROVADO").AsInteger() != 1) {
      recusa = "ATENÇÃO! Usuário sem permissão para alterar pedido Aprovado! Verifique as permissões do funcionário!";
    }
    if (recusa != nullptr) {
      MessageDlg(recusa, mtWarning, {mbOK});
      B_Altera->SetEnabled(false);
      Altera1->Enabled = false;
      return;
    }
    altera = true;
    novo = false;
    F_DigitacaoPedidoDetalhe->AlteraRegistro(*MainTable);
  }
  const rtl::Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").Value();
  LocalizaAposTelaDetalhe();
  if (!pedido.IsNull() && !pedido.IsEmpty()) MainTable->Locate("SEQUENCIAL_PEDIDO", pedido);
}

void TF_DigitacaoPedido::LocalizaAposTelaDetalhe() {
  struct Chamada {
    bool& flag;
    ~Chamada() { flag = false; }
  } chamada{ChamadaTelaDetalhe};
  ChamadaTelaDetalhe = true;
  B_Localiza->Click();
}

void TF_DigitacaoPedido::B_Pesquisa_PrincipalClick(TObject*) {
  auto* saldo = Create<TF_DigitacaoPedidoConsultaSaldo>(this, "F_DigitacaoPedidoConsultaSaldo");
  struct Libera {
    TF_DigitacaoPedidoConsultaSaldo* form;
    ~Libera() { form->Release(); }
  } libera{saldo};
  saldo->ShowModal();
}

// ---- new order ---------------------------------------------------------------------------------

void TF_DigitacaoPedido::MainTableNewRecord(data::TDataSet&) {
  if (F_DigitacaoPedidoDetalhe != nullptr) F_DigitacaoPedidoDetalhe->DBEdit1->SetEnabled(true);
}

void TF_DigitacaoPedido::MainTableAfterInsert(data::TDataSet& DataSet) {
  if (F_DigitacaoPedidoDetalhe != nullptr) F_DigitacaoPedidoDetalhe->IndiceTabelaPreco = 0;
  const rtl::Variant empresa = ComboEmpresa->KeyValue();
  std::string sequencia;
  {
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("select /*PRG# 0263*/ sq_pedido from torva_ven.parametros");
    q->SQL().Add("where codigo_empresa = :codigo_empresa");
    q->ParamByName("codigo_empresa").SetValue(empresa);
    q->Open();
    sequencia = q->IsEmpty() || q->FieldByName("sq_pedido").IsNull() ? "Torva_Ven.SQ_Pedido"
                                                                      : q->FieldByName("sq_pedido").AsString();
  }
  vExibirQtdeNegociadaMixProduto = false;
  vQtdeNegociadaPorItem = false;
  const double pedido = framework::ProximoSequencial(sequencia);
  auto campo = [&](const char* nome) -> data::TField& { return DataSet.FieldByName(nome); };
  campo("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  campo("CODIGO_EMPRESA").SetValue(empresa);
  campo("USUARIO_DIGITACAO").SetAsString(framework::UsuarioAtual());
  double regiao = 0;
  if (!rtl::TryStrToFloat(RegVenda(), regiao)) regiao = 0;
  campo("SEQUENCIAL_REGIAO_VENDA").SetAsInteger(static_cast<int>(regiao));
  const std::string equipe = TiraEspacos(EqpVenda());
  if (vFiltro_digitacao_pedido == "E" && !equipe.empty() && equipe != "0") {
    campo("CODIGO_EQUIPE_VENDA").SetAsString(equipe);
    double codigo = 0;
    const rtl::Variant id = rtl::TryStrToFloat(equipe, codigo)
                                ? framework::BuscaCampo("TORVA_VEN.EQUIPE_VENDA", "ID_EQUIPE_VENDA",
                                                        "CODIGO_EQUIPE_VENDA", "", rtl::Variant(codigo))
                                : rtl::Variant::Null();
    if (id.IsNull() || id.IsEmpty()) campo("ID_EQUIPE_VENDA").Clear();
    else campo("ID_EQUIPE_VENDA").SetAsFloat(id.AsDouble());
    campo("DESCRICAO_EQUIPE_VENDA").SetAsString(lbEquipeVendas->Caption);
  }
  const rtl::TDateTime agora = framework::DataServidor();
  const rtl::TDateTime hoje = rtl::DateOf(agora);
  campo("MERCADO").SetAsString("I");
  campo("SITUACAO").SetAsString("A");
  campo("DATA_CHEGADA").SetAsDateTime(hoje);
  campo("CRIACAO").SetAsString(rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora));
  const rtl::TDateTime inicio = rtl::DateOf(Data->Date());
  campo("DATA_EMISSAO").SetAsDateTime(hoje >= inicio ? hoje : inicio);
  campo("PERCENTUAL_FATURAMENTO").SetAsFloat(0);
  campo("PERCENTUAL_RECEBIMENTO").SetAsFloat(0);
  campo("NUMERO_PEDIDO").SetAsString(rtl::IntToStr(static_cast<std::int64_t>(pedido)));
  campo("ORDEM_CARREGAMENTO").SetAsInteger(0);
  campo("REGIAO_VENDA").SetAsString(lbRegiaoVenda->Caption);
  campo("TIPO_FRETE").SetAsString("C");
  for (const char* zero : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "PEDIDO_PLATAFORMA",
                           "VALOR_FRETE", "DISTRIBUICAO_REDE", "FECHADO"})
    campo(zero).SetAsInteger(0);
  campo("SITUACAO_PED").SetAsString("Incompleto");
  campo("CODIGO_MODALIDADE_FRETE").SetValue(Q_Empresa->FieldByName("CODIGO_MODALIDADE_FRETE").Value());
  campo("COBRAR_FRETE_VENDA").SetAsInteger(0);
  campo("REENTREGA").SetAsInteger(0);
  campo("DESCRICAO_CARTAO_SITUACAO").SetAsString("Aguardando geração do link.");
  if (v_controla_numeracao_pedido == 1) {
    const double ocorrencia = framework::ProximoSequencial("TORVA_VEN.SQ_OCORRENCIA_PEDIDO");
    auto q = framework::DataModule_Library->NovaQuery();
    q->SQL().Add("insert /*PRG# 0263*/ into torva_ven.ocorrencia_pedido (id_ocorrencia_pedido, sequencial_pedido,");
    q->SQL().Add("  codigo_empresa, data_ult_alteracao, status_pedido, usuario_ult_alt_pedido, status_faturamento,");
    q->SQL().Add("  data_pedido)");
    q->SQL().Add("values (:id_ocorrencia_pedido, :sequencial_pedido, :codigo_empresa, SysDate, 0, :usuario, 0, SysDate)");
    q->ParamByName("id_ocorrencia_pedido").SetAsFloat(ocorrencia);
    q->ParamByName("sequencial_pedido").SetAsFloat(pedido);
    q->ParamByName("codigo_empresa").SetValue(empresa);
    q->ParamByName("usuario").SetAsString(framework::UsuarioAtual());
    q->ExecSQL();
  }
  verificaPedidoPedentes();
  verificaPedidoEntregaFutura();
}

// ---- observations ------------------------------------------------------------------------------

void TF_DigitacaoPedido::Q_ObservacoesAfterPost(data::TDataSet& DataSet) {
  DataSet.ApplyUpdates();
  DataSet.CommitUpdates();
}

// ---- alerts of a new order ---------------------------------------------------------------------

namespace {
// The company's approved or waiting orders without a load list whose representative is the
// session user's own.
const char* const kPedidosDoAgente =
    "  FROM TORVA_VEN.PEDIDO P"
    "  JOIN TORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"
    "  JOIN TORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = R.ID_ENTIDADE"
    "  JOIN TORVA_RH.FUNCIONARIO F ON F.ID_ENTIDADE = EN.ID_ENTIDADE AND F.USERNAME = USER"
    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    "   AND P.SITUACAO IN ('E', 'A')"
    "   AND P.SEQUENCIAL_ROMANEIO IS NULL";
}  // namespace

void TF_DigitacaoPedido::verificaPedidoPedentes() {
  if (!Q_Parametros->Active()) Q_Parametros->Open();
  if (Q_Parametros->FieldByName("EMITIR_ALERTA_PEDIDO_PENDENTE").AsInteger() != 1) return;
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add(std::string("SELECT /*PRG# 0263*/ GREATEST(NVL(P.DATA_ENTREGA, P.DATA_EMISSAO) + "
                           "NVL((SELECT MAX(X.DIAS_CANCELAMENTO) FROM TORVA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN X "
                           "WHERE X.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE AND X.CODIGO_EMPRESA = "
                           "P.CODIGO_EMPRESA), NVL((SELECT PA.DIAS_CANCELAMENTO_PEDIDO FROM TORVA_VEN.PARAMETROS PA "
                           "WHERE PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA), 0)) - TRUNC(SYSDATE), 0) DIAS") +
               kPedidosDoAgente + "   AND P.DATA_EMISSAO < TRUNC(SYSDATE)" + " ORDER BY P.SEQUENCIAL_PEDIDO");
  q->ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA").Value());
  q->Open();
  if (q->IsEmpty()) return;
  std::string texto =
      "Atenção! Existem pedidos pendentes digitados em dias anteriores, verifique para atualizar as infromações.";
  if (Q_Parametros->FieldByName("CANCELAR_AUT_PEDIDOS").AsInteger() == 1)
    texto += " Não havendo atualizações o pedido será cancelado em " +
             rtl::IntToStr(static_cast<std::int64_t>(q->FieldByName("DIAS").AsFloat())) + " dias!";
  MessageDlg(texto, mtWarning, {mbOK});
}

void TF_DigitacaoPedido::verificaPedidoEntregaFutura() {
  if (!Q_Parametros->Active()) Q_Parametros->Open();
  if (Q_Parametros->FieldByName("EMITIR_ALERT_PEDIDO_DT_FUTURA").AsInteger() != 1) return;
  auto q = framework::DataModule_Library->NovaQuery();
  q->SQL().Add(std::string("SELECT /*PRG# 0263*/ COUNT(*) QUANTIDADE") + kPedidosDoAgente +
               "   AND TRUNC(P.DATA_CRIACAO) < TRUNC(SYSDATE)"
               "   AND P.DATA_ENTREGA > TRUNC(SYSDATE)");
  q->ParamByName("CODIGO_EMPRESA").SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA").Value());
  q->Open();
  if (q->FieldByName("QUANTIDADE").AsInteger() == 0) return;
  MessageDlg(
      "Atenção! Existem pedidos digitados em dias anteriores com data entrega futura, verifique os pedidos para "
      "evitar futuros problemas!",
      mtWarning, {mbOK});
}

}  // namespace orv::orders
