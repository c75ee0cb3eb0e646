// The order-detail form's components, as its form description lists them: the tool bar's
// close button, the header panels, the client situation, the tabs and the observation memos,
// and the binding of every handler.

#include "framework/C_Single_Form5.h"
#include "orders/U_DigitacaoPedido.h"
#include "orders/U_DigitacaoPedidoDetalhe.h"

namespace orv::orders {

using namespace orv::ui;

namespace {

// A read-only grid's column of a field, titled (before the grid gets its data source, which
// lays its columns out).
void Coluna(TDBGrid& grade, const char* campo, const char* titulo) {
  // Add returns a reference to the grid's own column, so the settings below act on it directly.
  // Columns appear in the order of the calls.
  TColumn& coluna = grade.Columns().Add();
  coluna.FieldName = campo;
  coluna.Title.Caption = titulo;
}

// The owner frees the component, while the parent is the control it is drawn in. The two differ in
// nearly every call here: the form owns the control and a panel or tab shows it.
TLabel* Rotulo(TComponent* owner, const char* name, TWinControl* parent, const char* caption) {
  auto* l = Create<TLabel>(owner, name, parent);
  l->Caption = caption;
  return l;
}

// Shows a field without letting the user type in it. The text follows the current row of the
// source, so no code has to refresh it.
TDBText* Texto(TComponent* owner, const char* name, TWinControl* parent, data::TDataSource* fonte,
               const char* campo) {
  auto* t = Create<TDBText>(owner, name, parent);
  t->SetDataSource(fonte);
  t->SetDataField(campo);
  return t;
}

// The editable counterpart of Texto: what the user types goes to the named field of the source's
// current row, and only while that dataset can be edited.
TDBEdit* Campo(TComponent* owner, const char* name, TWinControl* parent, data::TDataSource* fonte,
               const char* campo) {
  auto* e = Create<TDBEdit>(owner, name, parent);
  e->SetDataSource(fonte);
  e->SetDataField(campo);
  return e;
}

TSpeedButton* Botao(TComponent* owner, const char* name, TWinControl* parent, const char* caption,
                    const char* hint = "") {
  auto* b = Create<TSpeedButton>(owner, name, parent);
  b->Caption = caption;
  b->Hint = hint;
  // An empty hint turns the hint off, so buttons with the caption "..." show no blank bubble. The
  // pointer is read here and must not be null.
  b->ShowHint = *hint != 0;
  return b;
}

// Panels stack from the top unless another alignment is given. With alTop the width follows the
// parent and altura is the height that counts; with alRight or alClient the parent sets the height
// too.
TPanel* Painel(TComponent* owner, const char* name, TWinControl* parent, int altura, TAlign align = alTop) {
  auto* p = Create<TPanel>(owner, name, parent);
  p->Align = align;
  p->Height = altura;
  return p;
}

TDBMemo* Memo(TComponent* owner, const char* name, TWinControl* parent, data::TDataSource* fonte, const char* campo) {
  auto* m = Create<TDBMemo>(owner, name, parent);
  m->SetDataSource(fonte);
  m->SetDataField(campo);
  return m;
}

// The page control is the parent of the sheet, which makes it one of its tabs. Tabs stand in the
// order in which they are created.
TTabSheet* Aba(TComponent* owner, const char* name, TPageControl* pagina, const char* caption) {
  auto* a = Create<TTabSheet>(owner, name, pagina);
  a->Caption = caption;
  return a;
}

}  // namespace

// The order matters: MontaSituacaoCliente places its boxes in Panel_Cabecalho, which
// MontaCabecalho creates. All of these steps must be done before LigaEventos, which goes through
// the pointers they set.
void TF_DigitacaoPedidoDetalhe::MontaTela() {
  // ToolBar1 is not created by the methods called here, so it must exist before this runs. The
  // caption is only a start value: HabilitaCamposPedido switches it between "&Fechar" and
  // "&Reabrir".
  B_FecharPedido = framework::BotaoBarra(this, "B_FecharPedido", ToolBar1, "&Fechar", "Fechar Pedido");
  MontaCabecalho();
  MontaSituacaoCliente();
  MontaAbas();
  MontaObservacoes();
}

void TF_DigitacaoPedidoDetalhe::MontaCabecalho() {
  // The header is bound to the list form's main table, so both forms work on the same row. The
  // list form must already exist, and its source must outlive these controls.
  data::TDataSource* pedido = Lista().DS_MainTable;
  Panel_Cabecalho = Painel(this, "Panel_Cabecalho", this, 300);
  Panel_Abaixo_DbEdits = Painel(this, "Panel_Abaixo_DbEdits", Panel_Cabecalho, 0);
  // Replaces the top alignment that Painel gave, so the panel takes whatever the boxes on the
  // right of the header leave free. That is why its height is passed as 0.
  Panel_Abaixo_DbEdits->Align = alClient;

  Panel7 = Painel(this, "Panel7", Panel_Abaixo_DbEdits, 30);
  Rotulo(this, "Label_Pedido", Panel7, "Pedido");
  DBText_NumeroPedido = Texto(this, "DBText_NumeroPedido", Panel7, pedido, "NUMERO_PEDIDO");
  txtSituacaoPedido = Texto(this, "txtSituacaoPedido", Panel7, pedido, "SITUACAO_PED");
  // White text needs a coloured ground, so the label starts with the colour of "Pendente". It
  // keeps that colour until atualizaCorSituacaoPedido finds one for the order's own state.
  txtSituacaoPedido->Font.Color = clWhite;
  txtSituacaoPedido->Font.Style = {fsBold};
  txtSituacaoPedido->Color = CorSituacaoPedido("Pendente");

  Panel_Agente_Cliente = Painel(this, "Panel_Agente_Cliente", Panel_Abaixo_DbEdits, 40);
  Rotulo(this, "Label_Regiao", Panel_Agente_Cliente, "Região de Venda");
  DBText_RegiaoVenda = Texto(this, "DBText_RegiaoVenda", Panel_Agente_Cliente, pedido, "REGIAO_VENDA");
  Rotulo(this, "Label_Empresa", Panel_Agente_Cliente, "Empresa");
  // The company name comes from the list form's company query, not from the order's row, so it
  // follows that query's current record.
  DBText_Empresa = Texto(this, "DBText_Empresa", Panel_Agente_Cliente, Lista().DsQ_Empresa, "RAZAO_SOCIAL");
  Rotulo(this, "Label_Data", Panel_Agente_Cliente, "Data");
  DBText_DataEmissao = Texto(this, "DBText_DataEmissao", Panel_Agente_Cliente, pedido, "DATA_EMISSAO");
  Rotulo(this, "Label_Criacao", Panel_Agente_Cliente, "Criação");
  DBText_Criacao = Texto(this, "DBText_Criacao", Panel_Agente_Cliente, pedido, "CRIACAO");

  Panel_EquipeVenda = Painel(this, "Panel_EquipeVenda", Panel_Abaixo_DbEdits, 30);
  Rotulo(this, "Label_EquipeVenda", Panel_EquipeVenda, "Equipe de Venda");
  // The pattern of the header from here on: an edit for the code, a "..." button beside it, and a
  // text for the description. The description is a field of the order's row too, so it changes
  // only when that field is written.
  dbEquipeVenda = Campo(this, "dbEquipeVenda", Panel_EquipeVenda, pedido, "CODIGO_EQUIPE_VENDA");
  b_EquipeVenda = Botao(this, "b_EquipeVenda", Panel_EquipeVenda, "...");
  DBText_EquipeVenda = Texto(this, "DBText_EquipeVenda", Panel_EquipeVenda, pedido, "DESCRICAO_EQUIPE_VENDA");

  Panel_AgenteCliente = Painel(this, "Panel_AgenteCliente", Panel_Abaixo_DbEdits, 55);
  Rotulo(this, "Label_Agente", Panel_AgenteCliente, "Agente");
  // Two rules govern this field: RegraCampoAgenteConectado sets whether it is read-only,
  // RegraCamposClienteAgente whether it is enabled. A change to one has to be checked against the
  // other.
  DBEdit1 = Campo(this, "DBEdit1", Panel_AgenteCliente, pedido, "CODIGO_ENTIDADE_REPRESENTANTE");
  b_representante = Botao(this, "b_representante", Panel_AgenteCliente, "...");
  DBText_NomeRepresentante =
      Texto(this, "DBText_NomeRepresentante", Panel_AgenteCliente, pedido, "NOME_FANTASIA_REPRESENTANTE");
  Rotulo(this, "Label_Cliente", Panel_AgenteCliente, "Cliente");
  // Locked together with its button while an existing order is edited, so the client can be chosen
  // only outside that mode.
  DBEdit4 = Campo(this, "DBEdit4", Panel_AgenteCliente, pedido, "CODIGO_ENTIDADE_CLIENTE");
  B_Cliente = Botao(this, "B_Cliente", Panel_AgenteCliente, "...");
  DBText_NomeCliente = Texto(this, "DBText_NomeCliente", Panel_AgenteCliente, pedido, "NOME_CLIENTE");

  Panel_Secao = Painel(this, "Panel_Secao", Panel_Abaixo_DbEdits, 30);
  Rotulo(this, "Label_Secao", Panel_Secao, "Seção");
  // TravasCabecalho frees this field and its button only while a new order is being inserted.
  DBEdit9 = Campo(this, "DBEdit9", Panel_Secao, pedido, "ID_SECAO_COMERCIAL");
  b_secao = Botao(this, "b_secao", Panel_Secao, "...");
  DBText_Secao = Texto(this, "DBText_Secao", Panel_Secao, pedido, "DESCRICAO_SECAO_COMERCIAL");

  // The height is the sum of the three panels inside: 110 for Panel4, 30 for pnlNotaDevolucao and
  // 30 for pnlDataEntrega. Changing one of them means changing this number as well.
  Panel_Categoria_Tabela_Condi_Esp = Painel(this, "Panel_Categoria_Tabela_Condi_Esp", Panel_Abaixo_DbEdits, 170);
  Panel4 = Painel(this, "Panel4", Panel_Categoria_Tabela_Condi_Esp, 110);
  Rotulo(this, "Label_Categoria", Panel4, "Categoria");
  // Governed by RegraCampoCategoria, which locks it for a child order or when SITUACAO is "F".
  DBEdit3 = Campo(this, "DBEdit3", Panel4, pedido, "SEQUENCIAL_CATEGORIA_PEDIDO");
  B_Categoria = Botao(this, "B_Categoria", Panel4, "...");
  DBText_Categoria = Texto(this, "DBText_Categoria", Panel4, pedido, "DESCRICAO_CATEGORIA");
  Rotulo(this, "Label_TabelaPreco", Panel4, "Tabela Preço");
  // Free only while the order has no items, as HabilitaCamposPedido decides from
  // QuantidadeItensPedido().
  DBEdit5 = Campo(this, "DBEdit5", Panel4, pedido, "NUMERO_TABELA");
  B_TabelaPreco = Botao(this, "B_TabelaPreco", Panel4, "...");
  DBText_TabelaPreco = Texto(this, "DBText_TabelaPreco", Panel4, pedido, "DESCRICAO_TABELA_PRECO");
  Rotulo(this, "Label_CondicaoPagamento", Panel4, "Condição Pagamento");
  DBEdit6 = Campo(this, "DBEdit6", Panel4, pedido, "CODIGO_CONDICAO_PAGAMENTO");
  B_CondicaoPagamento = Botao(this, "B_CondicaoPagamento", Panel4, "...");
  DBText_CondicaoPagamento = Texto(this, "DBText_CondicaoPagamento", Panel4, pedido, "DESCRICAO_CONDICAO_PAGAMENTO");
  Rotulo(this, "Label_EspecieCobranca", Panel4, "Espécie Cobrança");
  // Whether this can be changed depends on how many charge types the client may use under the
  // chosen payment condition; HabilitaCamposPedido counts them.
  DBEdit11 = Campo(this, "DBEdit11", Panel4, pedido, "ID_ESPECIE_COBRANCA");
  B_EspeciePagamento = Botao(this, "B_EspeciePagamento", Panel4, "...");
  DBText_EspecieCobranca = Texto(this, "DBText_EspecieCobranca", Panel4, pedido, "DESCRICAO_ESPECIE_COBRANCA");

  pnlNotaDevolucao = Painel(this, "pnlNotaDevolucao", Panel_Categoria_Tabela_Condi_Esp, 30);
  // Starts hidden. A hidden panel takes no room among aligned ones, so the delivery date panel
  // moves up into its place.
  pnlNotaDevolucao->Hide();
  Rotulo(this, "Label_NotaDevolucao", pnlNotaDevolucao, "Chave Nota Devolução");
  DBNotaDevolucao = Campo(this, "DBNotaDevolucao", pnlNotaDevolucao, pedido, "NOTA_DEVOLUCAO");
  b_nota_dev = Botao(this, "b_nota_dev", pnlNotaDevolucao, "...");
  DBtDev = Texto(this, "DBtDev", pnlNotaDevolucao, pedido, "DESC_ENTRADA_DEV");

  // The delivery date has a panel of its own, so that a child order can have just this part
  // enabled while other controls stay locked.
  pnlDataEntrega = Painel(this, "pnlDataEntrega", Panel_Categoria_Tabela_Condi_Esp, 30);
  // A plain check box with no field behind it. Its tick has to be set from code, as
  // HabilitaCamposPedido does for a child order by testing whether DATA_ENTREGA is filled.
  CheckBox1 = Create<TCheckBox>(this, "CheckBox1", pnlDataEntrega);
  CheckBox1->Caption = "Data Entrega";
  AdrockDBDateTimeEdit1 = Create<TDBDateEdit>(this, "AdrockDBDateTimeEdit1", pnlDataEntrega);
  AdrockDBDateTimeEdit1->SetDataSource(pedido);
  AdrockDBDateTimeEdit1->SetDataField("DATA_ENTREGA");
  // Starts disabled to match the unticked box. TravasCabecalho later sets the editor from the box
  // again.
  AdrockDBDateTimeEdit1->SetEnabled(false);
}

void TF_DigitacaoPedidoDetalhe::MontaSituacaoCliente() {
  // Needs Panel_Cabecalho, so MontaCabecalho must have run. Aligned to the right, the box takes
  // its width from the space of Panel_Abaixo_DbEdits, which fills the rest.
  gbSituacaoCliente = Create<TGroupBox>(this, "gbSituacaoCliente", Panel_Cabecalho);
  gbSituacaoCliente->Caption = "Situação do Cliente ";
  gbSituacaoCliente->Align = alRight;
  pnlSituacao = Painel(this, "pnlSituacao", gbSituacaoCliente, 116);
  // Makes a caption and its value in one call and names the label after the value: "dbSaldoR" gets
  // "Label_dbSaldoR". The joined name is a temporary that lives until the Rotulo call ends.
  auto figura = [this](const char* name, const char* titulo, const char* campo) {
    Rotulo(this, (std::string("Label_") + name).c_str(), pnlSituacao, titulo);
    return Texto(this, name, pnlSituacao, DsQ_Credito_Cliente, campo);
  };
  // Built without the helper because the two limit texts below share this one label. They read
  // different fields, VALOR_LIMITE_PEDIDO_REDE and VALOR_LIMITE_PEDIDO.
  Label20 = Rotulo(this, "Label20", pnlSituacao, "Limite p/ Pedido");
  dbLimitePedidoR = Texto(this, "dbLimitePedidoR", pnlSituacao, DsQ_Credito_Cliente, "VALOR_LIMITE_PEDIDO_REDE");
  dbLimitePedidoC = Texto(this, "dbLimitePedidoC", pnlSituacao, DsQ_Credito_Cliente, "VALOR_LIMITE_PEDIDO");
  // Texts ending in R and their partners in C read the same fields: dbLimiteCreditoR and
  // dbLimiteCreditoC both show VALOR_CREDITO_TOTAL. Only the captions differ, so the meaning of
  // the figure depends on the row the credit query returns.
  dbLimiteCreditoR = figura("dbLimiteCreditoR", "Limite Crédito Rede", "VALOR_CREDITO_TOTAL");
  dbTolLimiteCreditoR = figura("dbTolLimiteCreditoR", "Tolerância Rede", "VALOR_TOLERANCIA_CTG");
  dbDebitoR = figura("dbDebitoR", "Débito Financeiro", "VALOR_DEBITO_FINANCEIRO");
  dbPedPendenteR = figura("dbPedPendenteR", "Pedidos Pendentes Rede", "VALOR_DEBITO_PED_EXIBICAO");
  dbSaldoR = figura("dbSaldoR", "Saldo Rede", "VALOR_DISPONIVEL_EXIBICAO");
  dbLimiteCreditoC = figura("dbLimiteCreditoC", "Limite Crédito", "VALOR_CREDITO_TOTAL");
  dbTolLimiteCreditoC = figura("dbTolLimiteCreditoC", "Tolerância", "VALOR_TOLERANCIA_CTG");
  dbPedPendenteC = figura("dbPedPendenteC", "Pedidos Pendentes", "VALOR_DEBITO_PED_EXIBICAO");
  dbSaldoC = figura("dbSaldoC", "Saldo", "VALOR_DISPONIVEL_EXIBICAO");

  pnlSituacaoPagamento = Painel(this, "pnlSituacaoPagamento", gbSituacaoCliente, 30);
  // Hidden at first, so the payment state takes no room until code shows the panel.
  pnlSituacaoPagamento->Hide();
  // Bound to the order's row, unlike the credit figures around it, because the card's state
  // belongs to the order and not to the client.
  DBText_CartaoSituacao =
      Texto(this, "DBText_CartaoSituacao", pnlSituacaoPagamento, Lista().DS_MainTable, "DESCRICAO_CARTAO_SITUACAO");
  // Shows no caption, so the hint is the only text that tells what it does. HabilitaCamposPedido
  // enables it again even on a closed order.
  btnSituacaoPagamento = Botao(this, "btnSituacaoPagamento", pnlSituacaoPagamento, "",
                               "Consultar Histórico das Transações de Pagamento");
  pnlVencimentos = Painel(this, "pnlVencimentos", gbSituacaoCliente, 35);
  DBText_Vencimentos = Texto(this, "DBText_Vencimentos", pnlVencimentos, DsQ_Credito_Cliente, "VENCIMENTOS");
  // Only created here. RegraBotaoSolicitaCredito decides from two queries whether it is visible
  // and whether it can be pressed.
  B_SolicitaCredito = Botao(this, "B_SolicitaCredito", pnlVencimentos, "Solicitar &Crédito");
  B_SolicitaCredito->Height = 25;
  btnAtualizaLimiteCredito = Botao(this, "btnAtualizaLimiteCredito", gbSituacaoCliente, "",
                                   "Atualizar Situação do Cliente");
  // Three parts of this box start hidden: this button, the update note and the logo panel. Code
  // has to show them when they apply.
  btnAtualizaLimiteCredito->Hide();
  dbObsAtualizacaoLimiteCredito =
      Texto(this, "dbObsAtualizacaoLimiteCredito", gbSituacaoCliente, DsQ_Credito_Cliente, "OBSERVACAO_ATUALIZACAO");
  dbObsAtualizacaoLimiteCredito->Hide();
  pnlLogoAnaliseCredito = Painel(this, "pnlLogoAnaliseCredito", gbSituacaoCliente, 40);
  pnlLogoAnaliseCredito->Hide();
  DBImage_LogoAnalise = Create<TDBImage>(this, "DBImage_LogoAnalise", pnlLogoAnaliseCredito);
  // The logo has a source of its own, so it does not change with the credit row; its query has to
  // be opened for the picture to appear.
  DBImage_LogoAnalise->SetDataSource(DsLogoAnaliseCredito);
  DBImage_LogoAnalise->SetDataField("SUPPLIER_LOGOTIPO");

  gbConsultaSefaz = Create<TGroupBox>(this, "gbConsultaSefaz", Panel_Cabecalho);
  gbConsultaSefaz->Caption = "Situação Cliente Sefaz";
  gbConsultaSefaz->Align = alRight;
  // A plain label with no field behind it. It stays blank until code writes the result, and it
  // does not clear itself when another order is shown.
  txtSituacaoConsultaSefaz = Rotulo(this, "txtSituacaoConsultaSefaz", gbConsultaSefaz, "");
  btnHabilitaPedido = Botao(this, "btnHabilitaPedido", gbConsultaSefaz, "&Habilitar Pedido");
}

void TF_DigitacaoPedidoDetalhe::MontaAbas() {
  data::TDataSource* pedido = Lista().DS_MainTable;
  PageControl1 = Create<TPageControl>(this, "PageControl1", this);
  // Fills what the header at the top and the observation panel at the bottom leave, so it is the
  // part that grows and shrinks with the form.
  PageControl1->Align = alClient;

  Tab_Produto = Aba(this, "Tab_Produto", PageControl1, "&Produtos");
  gbQtdeNegociadaMixProduto = Create<TGroupBox>(this, "gbQtdeNegociadaMixProduto", Tab_Produto);
  gbQtdeNegociadaMixProduto->Caption = "Quantidade Negociada Por Pedido (Mix de Produtos)";
  // The whole group starts hidden, and the quantity field and the button inside it stay out of
  // sight with it.
  gbQtdeNegociadaMixProduto->Hide();
  edtQuantidadePrevista = Campo(this, "edtQuantidadePrevista", gbQtdeNegociadaMixProduto, pedido,
                                "QUANTIDADE_PREVISTA");
  // A TButton takes the focus when clicked, which a speed button does not. Clicking it therefore
  // leaves the quantity field first, and the typed value reaches the order's row before the click
  // handler runs.
  btnCalcular = Create<TButton>(this, "btnCalcular", gbQtdeNegociadaMixProduto);
  btnCalcular->Caption = "&Calcular";
  btnCalcular->Hint = "Calcula Preço Mínimo para os itens do pedido";
  btnCalcular->ShowHint = true;
  ckbDistribuicaoRede = Create<TDBCheckBox>(this, "ckbDistribuicaoRede", Tab_Produto);
  ckbDistribuicaoRede->Caption = "Distribuição Rede";
  // The stored values must stay "1" and "0", because HabilitaCamposPedido compares
  // DISTRIBUICAO_REDE with 1 to decide whether the order is distributed.
  ckbDistribuicaoRede->ValueChecked = "1";
  ckbDistribuicaoRede->ValueUnchecked = "0";
  ckbDistribuicaoRede->SetDataSource(pedido);
  ckbDistribuicaoRede->SetDataField("DISTRIBUICAO_REDE");
  MontaGradeItens();
  // The height of 0 has no effect, since a panel aligned to the right takes the height of its tab.
  pnlBotoesItens = Painel(this, "pnlBotoesItens", Tab_Produto, 0, alRight);
  // The three item buttons are governed by RegraBotoesItens, which under METODO_C also looks at
  // the current item before it allows deletion.
  B_Adiciona = Botao(this, "B_Adiciona", pnlBotoesItens, "&Adiciona", "Inclui Itens Pedido");
  B_Altera = Botao(this, "B_Altera", pnlBotoesItens, "&Altera", "Altera Itens Pedido");
  B_Exclui = Botao(this, "B_Exclui", pnlBotoesItens, "&Exclui", "Exclui Itens Pedido");
  btnLiberarPrecoVenda = Botao(this, "btnLiberarPrecoVenda", pnlBotoesItens, "Liberar Preço", "Liberar Preço de Venda");
  btnCortarProdutoPedido = Botao(this, "btnCortarProdutoPedido", pnlBotoesItens, "Cortar", "Cortar Produto do Pedido");
  btnListaCortesProdutos =
      Botao(this, "btnListaCortesProdutos", pnlBotoesItens, "Cortes", "Lista de Cortes de Produtos");
  // A legend for items below the minimum price. It starts hidden so that it shows only when code
  // finds a reason for it.
  pnlMensagemGrid = Painel(this, "pnlMensagemGrid", Tab_Produto, 20, alBottom);
  pnlMensagemGrid->Caption = "* Preço unitário venda menor que o preço mínimo permitido";
  pnlMensagemGrid->Font.Color = clRed;
  pnlMensagemGrid->Hide();

  TabSheet1 = Aba(this, "TabSheet1", PageControl1, "&Descontos");
  // The captions and percent signs on this tab are kept in members, unlike most labels, so that
  // code can reach each one together with its field.
  lbDescontoPromocional = Rotulo(this, "lbDescontoPromocional", TabSheet1, "Desconto Promocional");
  DBEdit7 = Campo(this, "DBEdit7", TabSheet1, pedido, "DESCONTO_PROMOCIONAL");
  lbPercPromocional = Rotulo(this, "lbPercPromocional", TabSheet1, "%");
  lbDescontoEspecial = Rotulo(this, "lbDescontoEspecial", TabSheet1, "Desconto Especial");
  DBEdit8 = Campo(this, "DBEdit8", TabSheet1, pedido, "DESCONTO_ESPECIAL");
  lbPercEspecial = Rotulo(this, "lbPercEspecial", TabSheet1, "%");
  lbDescontoFinanceiro = Rotulo(this, "lbDescontoFinanceiro", TabSheet1, "Desconto Financeiro");
  DBEdit10 = Campo(this, "DBEdit10", TabSheet1, pedido, "DESCONTO_DUPLICATA");
  lbPercFinanceiro = Rotulo(this, "lbPercFinanceiro", TabSheet1, "%");
  // Created blank and bound to no field, so its text has to be written by code.
  lbSuframa = Rotulo(this, "lbSuframa", TabSheet1, "");

  Tab_LocalEntrega = Aba(this, "Tab_LocalEntrega", PageControl1, "&Entrega");
  pnlOrdem = Painel(this, "pnlOrdem", Tab_LocalEntrega, 30);
  Rotulo(this, "Label_Ordem", pnlOrdem, "Ordem");
  DBEdit_Ordem = Campo(this, "DBEdit_Ordem", pnlOrdem, pedido, "ORDEM_CARREGAMENTO");
  panelPedidoCliente = Painel(this, "panelPedidoCliente", Tab_LocalEntrega, 30);
  Rotulo(this, "Label_PedidoCliente", panelPedidoCliente, "Pedido Cliente");
  DBEdit12 = Campo(this, "DBEdit12", panelPedidoCliente, pedido, "PEDIDO_CLIENTE");
  Rotulo(this, "Label_FilialCliente", panelPedidoCliente, "Filial Cliente");
  DBEdit13 = Campo(this, "DBEdit13", panelPedidoCliente, pedido, "OBS_CONT");
  pnlNumeroReservado = Painel(this, "pnlNumeroReservado", Tab_LocalEntrega, 30);
  Rotulo(this, "Label_NumeroReservado", pnlNumeroReservado, "Número Nota  Fiscal");
  DBEdit_NumeroReservado = Campo(this, "DBEdit_NumeroReservado", pnlNumeroReservado, pedido, "NUMERO_RESERVADO_NOTA");
  Rotulo(this, "Label_SerieReservado", pnlNumeroReservado, "Série");
  DBEdit_SerieReservado = Campo(this, "DBEdit_SerieReservado", pnlNumeroReservado, pedido, "SERIE_RESERVADO_NOTA");
  // A second page control inside the tab. It fills what the three 30-high panels above it leave,
  // and it has its own current page, apart from PageControl1.
  PgC_LocalEntrega = Create<TPageControl>(this, "PgC_LocalEntrega", Tab_LocalEntrega);
  PgC_LocalEntrega->Align = alClient;
  TbS_Local = Aba(this, "TbS_Local", PgC_LocalEntrega, "Local");
  lb_endereco_cliente = Rotulo(this, "lb_endereco_cliente", TbS_Local, "");
  lb_bairro_cliente = Rotulo(this, "lb_bairro_cliente", TbS_Local, "");
  lb_cidade_cliente = Rotulo(this, "lb_cidade_cliente", TbS_Local, "");
  // Both boxes are plain and independent, so neither unticks the other by itself. Keeping them in
  // step is up to their click handlers.
  check_enderecoprincipal = Create<TCheckBox>(this, "check_enderecoprincipal", TbS_Local);
  check_enderecoprincipal->Caption = "Endereço Principal";
  check_outro = Create<TCheckBox>(this, "check_outro", TbS_Local);
  check_outro->Caption = "Outro";
  B_Local_Entrega = Botao(this, "B_Local_Entrega", TbS_Local, "...");
  // Has a list to choose from but no data field, so choosing an address does not write to the
  // order by itself. That has to happen in code, and its close-up and exit events are bound for
  // it.
  DBLookupComboBox2 = Create<TDBLookupComboBox>(this, "DBLookupComboBox2", TbS_Local);
  DBLookupComboBox2->KeyField = "SEQUENCIAL_LOCAL_ENTREGA";
  DBLookupComboBox2->ListField = "ENDERECO_LOCAL_ENTREGA";
  DBLookupComboBox2->SetListSource(DS_LocalEntrega);
  // These four labels are filled by code, not by binding, so they must be written again whenever
  // the chosen delivery address changes.
  lb_bairro_local_entrega = Rotulo(this, "lb_bairro_local_entrega", TbS_Local, "");
  lb_cidade_local_entrega = Rotulo(this, "lb_cidade_local_entrega", TbS_Local, "");
  lb_cep_local_entrega = Rotulo(this, "lb_cep_local_entrega", TbS_Local, "");
  lb_uf_local_entrega = Rotulo(this, "lb_uf_local_entrega", TbS_Local, "");
  TbS_HistoricoReentrega = Aba(this, "TbS_HistoricoReentrega", PgC_LocalEntrega, "Histórico Reentrega");
  DBGrid_HistoricoReentrega = Create<TDBGrid>(this, "DBGrid_HistoricoReentrega", TbS_HistoricoReentrega);
  DBGrid_HistoricoReentrega->ReadOnly = true;
  // Here the field names double as titles, with accents and spaces. They must match the column
  // names of the query exactly, so renaming one there breaks the column here.
  for (const char* campo : {"Romaneio", "Boletim Ocorrência", "Motivo", "Observação", "Usuário", "Data"})
    Coluna(*DBGrid_HistoricoReentrega, campo, campo);
  DBGrid_HistoricoReentrega->SetDataSource(DS_HistoricoReentrega);

  TabFretes = Aba(this, "TabFretes", PageControl1, "&Fretes");
  lblValorFrete = Rotulo(this, "lblValorFrete", TabFretes, "Valor do Frete ");
  edtValorFrete = Campo(this, "edtValorFrete", TabFretes, pedido, "VALOR_FRETE");
  Rotulo(this, "Label_ModalidadeFrete", TabFretes, "Modalidade Frete");
  dblkModalidadeFrete = Create<TDBLookupComboBox>(this, "dblkModalidadeFrete", TabFretes);
  dblkModalidadeFrete->KeyField = "CODIGO_MODALIDADE_FRETE";
  dblkModalidadeFrete->ListField = "DESC_MODALIDADE";
  // The list source offers the choices, and the data source below receives the chosen
  // CODIGO_MODALIDADE_FRETE. Both are needed, and unlike DBLookupComboBox2 this box writes
  // straight to the order's row.
  dblkModalidadeFrete->SetListSource(DS_ModalidadePadrao);
  dblkModalidadeFrete->SetDataSource(pedido);
  dblkModalidadeFrete->SetDataField("CODIGO_MODALIDADE_FRETE");
  chkCobrarFrete = Create<TDBCheckBox>(this, "chkCobrarFrete", TabFretes);
  chkCobrarFrete->Caption = "Cobrar Frete do Cliente";
  // Writes "1" or "0" to COBRAR_FRETE_VENDA, the same pair that the distribution box uses.
  chkCobrarFrete->ValueChecked = "1";
  chkCobrarFrete->ValueUnchecked = "0";
  chkCobrarFrete->SetDataSource(pedido);
  chkCobrarFrete->SetDataField("COBRAR_FRETE_VENDA");

  // The access key is x because E already belongs to the tab "&Entrega"; with the same letter one
  // key would point at two tabs.
  Tab_Exp = Aba(this, "Tab_Exp", PageControl1, "E&xportação");
  Rotulo(this, "Label_Porto", Tab_Exp, "Porto Origem");
  DBEdit14 = Campo(this, "DBEdit14", Tab_Exp, pedido, "SEQUENCIAL_PORTO");
  b_porto = Botao(this, "b_porto", Tab_Exp, "...");
  DBText_Porto = Texto(this, "DBText_Porto", Tab_Exp, pedido, "DESCRICAO_PORTO");

  tabRemessaContaOrdem = Aba(this, "tabRemessaContaOrdem", PageControl1, "Remessa por Conta e Ordem");
  Rotulo(this, "Label_ClienteRemessa", tabRemessaContaOrdem, "Cliente");
  DBEdit15 = Campo(this, "DBEdit15", tabRemessaContaOrdem, pedido, "CODIGO_CLIENTE_REMESSA");
  SpeedButton4 = Botao(this, "SpeedButton4", tabRemessaContaOrdem, "...");
  DBText_ClienteRemessa = Texto(this, "DBText_ClienteRemessa", tabRemessaContaOrdem, pedido, "RAZAO_CLIENTE_REMESSA");
  // The text belongs to the observations dataset while the client fields above belong to the
  // order, so this tab edits two datasets and a save has to cover both.
  DBMemo_ObservacaoRemessa = Memo(this, "DBMemo_ObservacaoRemessa", tabRemessaContaOrdem, Lista().DS_Observacoes,
                                  "OBSERVACAO_NOTA_REMESSA");

  tabDistribuicaoRede = Aba(this, "tabDistribuicaoRede", PageControl1, "Distribuição Rede");
  // Like btnCalcular a TButton, so it can hold the focus and be reached with the Tab key.
  btnDestinos = Create<TButton>(this, "btnDestinos", tabDistribuicaoRede);
  btnDestinos->Caption = "Destinos";
  btnDestinos->Hint = "Adicionar Clientes Distribuição";
  btnDestinos->ShowHint = true;
  MontaGradeDistribuicaoRede();

  tabComissao = Aba(this, "tabComissao", PageControl1, "Comissão");
  DBGrid_Comissao = Create<TDBGrid>(this, "DBGrid_Comissao", tabComissao);
  DBGrid_Comissao->ReadOnly = true;
  // Pairs of field name and title, in the order the columns appear. A new column needs only a new
  // pair, whose first part must be a field of the commission query.
  static const std::pair<const char*, const char*> kComissao[] = {
      {"DATA_CRIACAO", "Data Criação"},  {"DATA_LIBERACAO", "Data Liberação"},
      {"NOME", "Espécie"},               {"OPERACAO", "Operação"},
      {"DOCUMENTO", "Documento"},        {"SEQUENCIAL_TITULO_LIBERACAO", "Título Liberação"},
      {"VALOR_BASE", "Valor Base"},      {"ALIQUOTA_COMISSAO", "Aliquota (%)"},
      {"VALOR_COMISSAO", "Valor Comissão"},
  };
  for (const auto& [campo, titulo] : kComissao) Coluna(*DBGrid_Comissao, campo, titulo);
  // The source is set once all nine columns exist, since the grid lays them out at that moment.
  DBGrid_Comissao->SetDataSource(DS_ItemComissao);
}

void TF_DigitacaoPedidoDetalhe::MontaObservacoes() {
  // The four memos share this source and so the same row, apart from the order's main table.
  // Editing one of them puts this dataset, not the order's, into edit mode.
  data::TDataSource* obs = Lista().DS_Observacoes;
  pnObervacao = Painel(this, "pnObervacao", this, 90, alBottom);
  pnObervacao->Width = 1000;
  // Returns the group box and hands the memo back through the last parameter, because the form
  // keeps a pointer to both. It captures by reference, so it must not be kept beyond this method.
  auto caixa = [&](const char* name, const char* titulo, const char* memo, const char* campo, TDBMemo*& m) {
    auto* g = Create<TGroupBox>(this, name, pnObervacao);
    g->Caption = titulo;
    g->Align = alLeft;
    m = Memo(this, memo, g, obs, campo);
    return g;
  };
  // This memo can be opened again on a locked order: HabilitaCamposPedido enables it together with
  // the save button when it finds a note with situacao 'D'.
  gbObservacaoPedido = caixa("gbObservacaoPedido", " Observações do Pedido ", "DBMemo_ObservacaoPedido",
                             "OBSERVACAO_PEDIDO", DBMemo_ObservacaoPedido);
  gbObservacaoCorpoNota = caixa("gbObservacaoCorpoNota", " Observações do Corpo da Nota  ",
                                "DBMemo_ObservacaoCorpoNota", "OBSERVACAO_CORPO_NOTA", DBMemo_ObservacaoCorpoNota);
  // The field names are easy to mix up: OBSERVACAO holds the dispatch text, OBSERVACAO_NOTA the
  // invoicing text of the next box, and OBSERVACAO_CORPO_NOTA the text of the note's body.
  gbObservacaoExpedicao = caixa("gbObservacaoExpedicao", " Observações de Expedição ", "DBMemo_ObservacaoExpedicao",
                                "OBSERVACAO", DBMemo_ObservacaoExpedicao);
  gbObservacaoFaturamento = caixa("gbObservacaoFaturamento", " Observações Faturamento",
                                  "DBMemo_ObservacaoFaturamento", "OBSERVACAO_NOTA", DBMemo_ObservacaoFaturamento);
}

// Must run after the Monta methods and once the queries exist, since every line goes through one
// of their pointers. Each handler captures the form itself, so it may be called only while the
// form lives.
void TF_DigitacaoPedidoDetalhe::LigaEventos() {
  // Takes effect only if this method runs before the form raises the event, so the binding can't
  // be moved into FormCreate.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  // The flag is passed by reference so that FormCloseQuery can refuse the closing. FormClose
  // likewise gets the close action by reference and may change it.
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  // These three buttons are not created by the Monta methods, so they must already exist when the
  // handlers are bound.
  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  B_FecharPedido->OnClick = [this](TObject* s) { B_FecharPedidoClick(s); };
  PageControl1->OnChange = [this](TObject* s) { PageControl1Change(s); };

  // The key is passed by reference through the lambda, so that the handler can set it to 0 and
  // keep the control from processing it. Passing it by value would lose that.
  DBEdit4->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit4KeyDown(s, k, sh); };
  DBEdit4->OnEnter = [this](TObject* s) { DBEdit4Enter(s); };
  DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
  B_Cliente->OnClick = [this](TObject* s) { B_ClienteClick(s); };
  DBEdit1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
  DBEdit1->OnExit = [this](TObject* s) { DBEdit1Exit(s); };
  b_representante->OnClick = [this](TObject* s) { b_representanteClick(s); };
  // RegraRepresentanteConectado also calls this handler directly with a null sender, so it must
  // not depend on the sender being the edit.
  dbEquipeVenda->OnExit = [this](TObject* s) { dbEquipeVendaExit(s); };
  dbEquipeVenda->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { dbEquipeVendaKeyDown(s, k, sh); };
  b_EquipeVenda->OnClick = [this](TObject* s) { b_EquipeVendaClick(s); };
  DBEdit3->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
  DBEdit3->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit3KeyDown(s, k, sh); };
  B_Categoria->OnClick = [this](TObject* s) { B_CategoriaClick(s); };
  DBEdit5->OnExit = [this](TObject* s) { DBEdit5Exit(s); };
  DBEdit5->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit5KeyDown(s, k, sh); };
  B_TabelaPreco->OnClick = [this](TObject* s) { B_TabelaPrecoClick(s); };
  DBEdit6->OnExit = [this](TObject* s) { DBEdit6Exit(s); };
  DBEdit6->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit6KeyDown(s, k, sh); };
  B_CondicaoPagamento->OnClick = [this](TObject* s) { B_CondicaoPagamentoClick(s); };
  DBEdit11->OnExit = [this](TObject* s) { DBEdit11Exit(s); };
  DBEdit11->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit11KeyDown(s, k, sh); };
  B_EspeciePagamento->OnClick = [this](TObject* s) { B_EspeciePagamentoClick(s); };
  DBEdit12->OnExit = [this](TObject* s) { DBEdit12Exit(s); };
  DBNotaDevolucao->OnExit = [this](TObject* s) { DBNotaDevolucaoExit(s); };
  DBNotaDevolucao->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBNotaDevolucaoKeyDown(s, k, sh); };
  b_nota_dev->OnClick = [this](TObject* s) { b_nota_devClick(s); };
  // The box has no field of its own, so this handler is where a click by the user takes effect.
  CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
  AdrockDBDateTimeEdit1->OnEnter = [this](TObject* s) { AdrockDBDateTimeEdit1Enter(s); };
  AdrockDBDateTimeEdit1->OnExit = [this](TObject* s) { AdrockDBDateTimeEdit1Exit(s); };
  // The handler is named after PropertiesChange but is bound to OnChange. It can run while the
  // date is still being typed, before the exit handler does.
  AdrockDBDateTimeEdit1->OnChange = [this](TObject* s) { AdrockDBDateTimeEdit1PropertiesChange(s); };
  check_enderecoprincipal->OnClick = [this](TObject* s) { check_enderecoprincipalClick(s); };
  check_outro->OnClick = [this](TObject* s) { check_outroClick(s); };
  B_Local_Entrega->OnClick = [this](TObject* s) { B_Local_EntregaClick(s); };
  // Two events cover the two ways of choosing: closing the list, and leaving the box after using
  // the keyboard. One choice can raise both, so the handlers must tolerate running one after the
  // other.
  DBLookupComboBox2->OnCloseUp = [this](TObject* s) { DBLookupComboBox2CloseUp(s); };
  DBLookupComboBox2->OnExit = [this](TObject* s) { DBLookupComboBox2Exit(s); };
  b_secao->OnClick = [this](TObject* s) { b_secaoClick(s); };
  DBEdit9->OnExit = [this](TObject* s) { DBEdit9Exit(s); };
  DBEdit9->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit9KeyDown(s, k, sh); };
  b_porto->OnClick = [this](TObject* s) { b_portoClick(s); };
  DBEdit14->OnExit = [this](TObject* s) { DBEdit14Exit(s); };
  DBEdit14->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit14KeyDown(s, k, sh); };
  SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
  DBEdit15->OnExit = [this](TObject* s) { DBEdit15Exit(s); };
  DBEdit15->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit15KeyDown(s, k, sh); };
  dblkModalidadeFrete->OnCloseUp = [this](TObject* s) { dblkModalidadeFreteCloseUp(s); };
  // The handler's name does not match the control: chkCobrarFrete calls
  // cxDBCheckBox1PropertiesChange, so a search by the control's name will not find it.
  chkCobrarFrete->OnClick = [this](TObject* s) { cxDBCheckBox1PropertiesChange(s); };
  btnHabilitaPedido->OnClick = [this](TObject* s) { btnHabilitaPedidoClick(s); };
  btnAtualizaLimiteCredito->OnClick = [this](TObject* s) { btnAtualizaLimiteCreditoClick(s); };
  B_SolicitaCredito->OnClick = [this](TObject* s) { B_SolicitaCreditoClick(s); };
  btnSituacaoPagamento->OnClick = [this](TObject* s) { btnSituacaoPagamentoClick(s); };
  B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };

  // The dataset handlers must be bound before the queries are first opened; a query opened earlier
  // would skip its handler for that opening without any error.
  Q_Credito_Cliente->AfterOpen = [this](data::TDataSet& d) { Q_Credito_ClienteAfterOpen(d); };
  Q_Cliente->AfterOpen = [this](data::TDataSet& d) { Q_ClienteAfterOpen(d); };
  Q_Categoria->AfterOpen = [this](data::TDataSet& d) { Q_CategoriaAfterOpen(d); };
  Q_HistoricoReentrega->BeforeOpen = [this](data::TDataSet& d) { Q_HistoricoReentregaBeforeOpen(d); };
  Q_ItemComissao->AfterOpen = [this](data::TDataSet& d) { Q_ItemComissaoAfterOpen(d); };
  // Raised when the items are opened and whenever the current row changes. HabilitaCamposPedido
  // also calls the handler directly, so it has to work without a real row move.
  Q_Item_Pedido->AfterScroll = [this](data::TDataSet& d) { Q_Item_PedidoAfterScroll(d); };
  // Runs before the query is sent to the database, the last moment at which its parameters can
  // still be set for this opening.
  Q_Item_Pedido->BeforeOpen = [this](data::TDataSet& d) { Q_Item_PedidoBeforeOpen(d); };
  // The remaining item events are bound by this separate method. It comes last, so a handler it
  // assigns to an event already bound above would replace that one.
  LigaEventosItens();
}

}  // namespace orv::orders
