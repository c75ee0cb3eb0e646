#pragma once
// TF_DigitacaoPedidoDetalhe, "Detalhe Pedido": the order-detail form. It edits the order
// list's current MainTable row in place (F_DigitacaoPedido->DS_MainTable); the list creates one
// for each use, opens it with NovoRegistro / AlteraRegistro and releases it afterwards. Items,
// commissions, the store-network rows and the lookups are the form's own queries.
//
// The form's units, by concern:
//   U_DigitacaoPedidoDetalhe.cpp            creation, show, close query, close, destroy, the
//                                           save hook, tab change, panel heights
//   U_DigitacaoPedidoDetalhe_Tela.cpp       the components as the form description lists them
//   U_DigitacaoPedidoDetalhe_Consultas.cpp  the form's own queries
//   U_DigitacaoPedidoDetalhe_Situacao.cpp   the order's shown state and the control state
//   U_DigitacaoPedidoDetalhe_Cliente.cpp    client search, fill-in and exit
//   U_DigitacaoPedidoDetalhe_Agente.cpp     representative and sales team
//   U_DigitacaoPedidoDetalhe_Categoria.cpp  order category and price table
//   U_DigitacaoPedidoDetalhe_Condicao.cpp   payment condition, charge type, purchase-order number
//   U_DigitacaoPedidoDetalhe_Entrega.cpp    delivery, discounts, section, port, remittance, freight
//   U_DigitacaoPedidoDetalhe_Notas.cpp      return invoice, reserved invoice number, taxpayer release
//   U_DigitacaoPedidoDetalhe_Credito.cpp    credit situation and the three limit tests
//   U_DigitacaoPedidoDetalhe_Gravacao.cpp   saving, closing and reopening, the card payment link
//   U_DigitacaoPedidoDetalhe_Itens.cpp      the item buttons, the item query's handlers, the
//                                           forecast quantity of mix orders, the item count
//   U_DigitacaoPedidoDetalhe_ItensConsultas.cpp  the item query and its statements, the grid
//   U_DigitacaoPedidoDetalhe_ItensCadeia.cpp the item checks of every item save
//   U_DigitacaoPedidoDetalhe_Precos.cpp     price list, maximum and minimum prices, "&Calcular",
//                                           the price release of an item
//   U_DigitacaoPedidoDetalhe_Grade.cpp      the item buttons' rules, the grid's colours and hint
//   U_DigitacaoPedidoDetalhe_Cortes.cpp     product cuts (the cut dialog and the cut list)
//   U_DigitacaoPedidoDetalhe_Distribuicao.cpp  the store-network distribution grid
//
// Checks that refuse show their message and end the action with a silent abort
// (rtl::EAbort): the header stays in edit with what was typed.

#include <array>
#include <memory>
#include <set>
#include <string>

#include "framework/C_DetailGrid5.h"
#include "orders/U_DigitacaoPedidoDetalhe_Itens.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/stored_proc.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/clock.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"
#include "release/U_Solicita_Alteracao_Limite_Credito.h"
#include "services/U_CieloCheckout.h"
#include "services/U_HistoricoTransacaoPagamento.h"

namespace orv::orders {

class TF_DigitacaoPedido;

class TF_DigitacaoPedidoDetalhe : public framework::TF_DetailGrid5 {
 public:
  // owner is the order list whose row the form edits.
  explicit TF_DigitacaoPedidoDetalhe(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalhe() override;

  // ---- tool bar
  ui::TSpeedButton* B_FecharPedido;

  // ---- header panels (Panel_Abaixo_DbEdits)
  ui::TPanel* Panel_Abaixo_DbEdits;
  ui::TPanel* Panel_Cabecalho;
  ui::TPanel* Panel7;
  ui::TDBText* DBText_NumeroPedido;
  ui::TDBText* txtSituacaoPedido;
  ui::TPanel* Panel_Agente_Cliente;
  ui::TDBText* DBText_RegiaoVenda;
  ui::TDBText* DBText_Empresa;
  ui::TDBText* DBText_DataEmissao;
  ui::TDBText* DBText_Criacao;
  ui::TPanel* Panel_EquipeVenda;
  ui::TDBEdit* dbEquipeVenda;
  ui::TSpeedButton* b_EquipeVenda;
  ui::TDBText* DBText_EquipeVenda;
  ui::TPanel* Panel_AgenteCliente;
  ui::TDBEdit* DBEdit4;
  ui::TSpeedButton* B_Cliente;
  ui::TDBText* DBText_NomeCliente;
  ui::TDBEdit* DBEdit1;
  ui::TSpeedButton* b_representante;
  ui::TDBText* DBText_NomeRepresentante;
  ui::TPanel* Panel_Secao;
  ui::TDBEdit* DBEdit9;
  ui::TSpeedButton* b_secao;
  ui::TDBText* DBText_Secao;
  ui::TPanel* Panel_Categoria_Tabela_Condi_Esp;
  ui::TPanel* Panel4;
  ui::TDBEdit* DBEdit3;
  ui::TSpeedButton* B_Categoria;
  ui::TDBText* DBText_Categoria;
  ui::TDBEdit* DBEdit5;
  ui::TSpeedButton* B_TabelaPreco;
  ui::TDBText* DBText_TabelaPreco;
  ui::TDBEdit* DBEdit6;
  ui::TSpeedButton* B_CondicaoPagamento;
  ui::TDBText* DBText_CondicaoPagamento;
  ui::TDBEdit* DBEdit11;
  ui::TSpeedButton* B_EspeciePagamento;
  ui::TDBText* DBText_EspecieCobranca;
  ui::TPanel* pnlNotaDevolucao;
  ui::TDBEdit* DBNotaDevolucao;
  ui::TSpeedButton* b_nota_dev;
  ui::TDBText* DBtDev;
  ui::TPanel* pnlDataEntrega;
  ui::TCheckBox* CheckBox1;
  ui::TDBDateEdit* AdrockDBDateTimeEdit1;

  // ---- client situation (right of the header)
  ui::TGroupBox* gbSituacaoCliente;
  ui::TPanel* pnlSituacao;
  ui::TLabel* Label20;
  ui::TDBText* dbLimitePedidoR;
  ui::TDBText* dbLimiteCreditoR;
  ui::TDBText* dbTolLimiteCreditoR;
  ui::TDBText* dbDebitoR;
  ui::TDBText* dbSaldoR;
  ui::TDBText* dbPedPendenteR;
  ui::TDBText* dbLimiteCreditoC;
  ui::TDBText* dbTolLimiteCreditoC;
  ui::TDBText* dbSaldoC;
  ui::TDBText* dbLimitePedidoC;
  ui::TDBText* dbPedPendenteC;
  ui::TPanel* pnlSituacaoPagamento;
  ui::TDBText* DBText_CartaoSituacao;
  ui::TSpeedButton* btnSituacaoPagamento;
  ui::TPanel* pnlVencimentos;
  ui::TDBText* DBText_Vencimentos;
  ui::TSpeedButton* B_SolicitaCredito;
  ui::TSpeedButton* btnAtualizaLimiteCredito;
  ui::TDBText* dbObsAtualizacaoLimiteCredito;
  ui::TPanel* pnlLogoAnaliseCredito;
  ui::TDBImage* DBImage_LogoAnalise;
  ui::TGroupBox* gbConsultaSefaz;
  ui::TLabel* txtSituacaoConsultaSefaz;
  ui::TSpeedButton* btnHabilitaPedido;

  // ---- tabs
  ui::TPageControl* PageControl1;
  ui::TTabSheet* Tab_Produto;
  ui::TGroupBox* gbQtdeNegociadaMixProduto;
  ui::TDBEdit* edtQuantidadePrevista;
  ui::TButton* btnCalcular;
  ui::TDBCheckBox* ckbDistribuicaoRede;
  ui::TcxGrid* cxGridItens;
  ui::TcxGridDBTableView* cxGridItensDBTV;
  ui::TcxGridDBColumn* cxGridItensDBTVNUMERO_TABELA;
  ui::TcxGridDBColumn* cxGridItensDBTVDESCRICAO_TABELA;
  ui::TcxGridDBColumn* cxGridItensDBTVUNIDADES_VENDIDAS;
  ui::TcxGridDBColumn* cxGridItensDBTVPRECO_MINIMO;
  ui::TcxGridDBColumn* cxGridItensDBTVQUANTIDADE_EXPEDIDO;
  ui::TcxGridDBColumn* cxGridItensDBTVVALOR_UNITARIO;
  ui::TcxHintStyleController* cxHintStyleController1;
  ui::TPanel* pnlBotoesItens;
  ui::TSpeedButton* B_Adiciona;
  ui::TSpeedButton* B_Altera;
  ui::TSpeedButton* B_Exclui;
  ui::TSpeedButton* btnListaCortesProdutos;
  ui::TSpeedButton* btnCortarProdutoPedido;
  ui::TSpeedButton* btnLiberarPrecoVenda;
  ui::TPanel* pnlMensagemGrid;
  ui::TTabSheet* TabSheet1;
  ui::TLabel* lbDescontoPromocional;
  ui::TDBEdit* DBEdit7;
  ui::TLabel* lbPercPromocional;
  ui::TLabel* lbDescontoEspecial;
  ui::TDBEdit* DBEdit8;
  ui::TLabel* lbPercEspecial;
  ui::TLabel* lbDescontoFinanceiro;
  ui::TDBEdit* DBEdit10;
  ui::TLabel* lbPercFinanceiro;
  ui::TLabel* lbSuframa;
  ui::TTabSheet* Tab_LocalEntrega;
  ui::TPanel* pnlOrdem;
  ui::TDBEdit* DBEdit_Ordem;
  ui::TPanel* panelPedidoCliente;
  ui::TDBEdit* DBEdit12;
  ui::TDBEdit* DBEdit13;
  ui::TPanel* pnlNumeroReservado;
  ui::TDBEdit* DBEdit_NumeroReservado;
  ui::TDBEdit* DBEdit_SerieReservado;
  ui::TPageControl* PgC_LocalEntrega;
  ui::TTabSheet* TbS_Local;
  ui::TLabel* lb_endereco_cliente;
  ui::TLabel* lb_bairro_cliente;
  ui::TLabel* lb_cidade_cliente;
  ui::TCheckBox* check_enderecoprincipal;
  ui::TCheckBox* check_outro;
  ui::TSpeedButton* B_Local_Entrega;
  ui::TDBLookupComboBox* DBLookupComboBox2;
  ui::TLabel* lb_bairro_local_entrega;
  ui::TLabel* lb_cidade_local_entrega;
  ui::TLabel* lb_cep_local_entrega;
  ui::TLabel* lb_uf_local_entrega;
  ui::TTabSheet* TbS_HistoricoReentrega;
  ui::TDBGrid* DBGrid_HistoricoReentrega;
  ui::TTabSheet* TabFretes;
  ui::TLabel* lblValorFrete;
  ui::TDBEdit* edtValorFrete;
  ui::TDBLookupComboBox* dblkModalidadeFrete;
  ui::TDBCheckBox* chkCobrarFrete;
  ui::TTabSheet* Tab_Exp;
  ui::TDBEdit* DBEdit14;
  ui::TSpeedButton* b_porto;
  ui::TDBText* DBText_Porto;
  ui::TTabSheet* tabRemessaContaOrdem;
  ui::TDBEdit* DBEdit15;
  ui::TSpeedButton* SpeedButton4;
  ui::TDBText* DBText_ClienteRemessa;
  ui::TDBMemo* DBMemo_ObservacaoRemessa;
  ui::TTabSheet* tabDistribuicaoRede;
  ui::TButton* btnDestinos;
  ui::TcxGrid* cxGridDistribuicaoRede;
  ui::TcxGridDBBandedTableView* cxGridDistribuicaoRedeDBBTV;
  // cxGridDistribuicaoRedeDBBTVQUANTIDADE_1 .. _50, by their number less one.
  std::array<ui::TcxGridDBBandedColumn*, 50> cxGridDistribuicaoRedeDBBTVQUANTIDADE{};
  ui::TTabSheet* tabComissao;
  ui::TDBGrid* DBGrid_Comissao;

  // ---- observations (bottom)
  ui::TPanel* pnObervacao;
  ui::TGroupBox* gbObservacaoPedido;
  ui::TDBMemo* DBMemo_ObservacaoPedido;
  ui::TGroupBox* gbObservacaoCorpoNota;
  ui::TDBMemo* DBMemo_ObservacaoCorpoNota;
  ui::TGroupBox* gbObservacaoExpedicao;
  ui::TDBMemo* DBMemo_ObservacaoExpedicao;
  ui::TGroupBox* gbObservacaoFaturamento;
  ui::TDBMemo* DBMemo_ObservacaoFaturamento;

  // ---- the form's datasets (all on "Data_Base")
  data::TQuery* Q_Item_Pedido;
  data::TUpdateSQL* UpdQ_Item_Pedido;
  data::TDataSource* DSQ_Item_Pedido;
  data::TQuery* Q_UpdateItemPedido;
  data::TQuery* Q_Credito_Cliente;
  data::TDataSource* DsQ_Credito_Cliente;
  data::TQuery* Q_CreditoCliente;
  data::TQuery* Q_CreditoClienteRPL;
  data::TStoredProc* prcAtualizaHistCreditoCliente;
  data::TQuery* Q_Pedidos_Dia;
  data::TQuery* Q_LogoAnaliseCredito;
  data::TDataSource* DsLogoAnaliseCredito;
  data::TQuery* Q_ValidaBotaoSolicitaCredito;
  data::TQuery* Q_Cliente;
  data::TQuery* Q_Entidade;
  data::TQuery* Q_Categoria;
  data::TQuery* Q_VerificaTabelaPrecoCliente;
  data::TQuery* Q_EspecieCobranca;
  data::TQuery* Q_LocalEntrega;
  data::TDataSource* DS_LocalEntrega;
  data::TQuery* Q_ModalidadePadrao;
  data::TDataSource* DS_ModalidadePadrao;
  data::TQuery* Q_HistoricoReentrega;
  data::TDataSource* DS_HistoricoReentrega;
  data::TQuery* Q_ItemDistribuicaoRede;
  data::TDataSource* DS_ItemDistribuicaoRede;
  data::TUpdateSQL* UPD_ItemDistribuicaoRede;
  data::TQuery* Q_ItemComissao;
  data::TDataSource* DS_ItemComissao;
  data::TQuery* Q_BuscaSituacao;
  data::TQuery* Q_ExcluirPedido;
  data::TQuery* Q_PPL_TABELA_PRECO;
  data::TQuery* Q_LiberacaoPreco;
  data::TQuery* Q_VerificaExpedicao;
  data::TQuery* Q_Valor;
  data::TQuery* Q_TipoComissao;
  data::TQuery* Q_CALCULA_FATOR;
  data::TQuery* Q_LocalizaColuna;

  // ---- state of the form
  bool sair = false;
  bool GravandoPedido = false;
  bool FechandoPedido = false;
  bool permiteFechar = true;
  bool exibeMensagem = true;
  bool modifica_item = false;
  bool Agente_OK = false;
  bool Cliente_OK = false;
  bool Categoria_OK = false;
  bool TabelaPreco_OK = false;
  bool CondicaoPagamento_OK = false;
  bool EspeciePagamento_OK = false;
  bool Secao_OK = false;
  bool NotaDevolucao_Ok = true;
  bool QuantidadePrevista_OK = true;
  bool DataEntrega_OK = true;
  bool vRepresentanteDigitando = false;
  std::string vTipoRepresentante;
  std::string vUf_Cliente;
  std::string vUpdateItemPedido;
  double v_codigo_pais_empresa = 0;
  double v_total_itens_nota = 0;
  int limite_itens_pedido = 0;
  int especie_pagamento_cliente = 0;
  int especie_pagamento_cliente_padrao = 0;
  int sequencial_linha = 0;
  double old_sequencial_produto = 0;
  int qtd_item_expedido = 0;
  bool necessitaAprovacao = false;
  double promocional_ate = 0;
  double especial_ate = 0;
  double financeiro_ate = 0;
  double vcodClienteAntigo = 0;
  double vcodClienteNovo = 0;
  bool vExecutouAtualizacaoLimiteCredCliente = false;
  int vFiltroCategoriaVenda = 0;
  std::string vFiltro_digitacao_pedido;
  rtl::Variant vUtilizaLimiteCreditoRpl;
  int vExigeInfPedidoCompraXML = 0;
  int vExigeInfQtdeAuxiliar = 0;
  bool v_gerado_automatico_ordem_transferencia = false;
  bool vPERMITE_LIBERAR_PRECO_VENDA = false;
  bool vValidarCotaEstoqueComercial = false;
  std::string nro_nota_Dev;
  // The currency index of the order's price table (0: none).
  double IndiceTabelaPreco = 0;

  // ---- what the form reaches outside itself (tests put stand-ins' makers here)
  // The item grid's side of the header parts (TItensPedidoGrade).
  std::unique_ptr<TItensPedido> Itens;
  // The order-item form the item buttons open; empty: item entry is not available.
  TFabricaItemPedido FabricaItemPedido;
  services::TFabricaCieloCheckout FabricaCieloCheckout;
  services::TFabricaHistoricoTransacaoPagamento FabricaHistoricoTransacaoPagamento;
  release::TFabricaSolicitaLimiteCredito FabricaSolicitaLimiteCredito;
  // The pause between attempts of the replicated credit refresh.
  rtl::Sleeper* Espera;

  // ---- life cycle and layout (U_DigitacaoPedidoDetalhe.cpp)
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormCloseQuery(ui::TObject* Sender, bool& CanClose);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void PageControl1Change(ui::TObject* Sender);
  void Q_ItemComissaoAfterOpen(data::TDataSet& DataSet);
  // The save hook (OnCommit): posts the list's observations row inside the save.
  void GravaObservacoesPedido(bool Deleting);
  void AjustaAlturaPaineis();

  // ---- shown state and control state (U_DigitacaoPedidoDetalhe_Situacao.cpp)
  void atualizaSituacao();
  void atualizaCorSituacaoPedido();
  void HabilitaCamposPedido();
  bool alterarPedido();
  void VerificaOrdemTransferencia(double pedido);
  void BloqueiaPedidoTransferencia();
  // The rules the show applies.
  void RegraCampoCategoria();
  void RegraBotoesItens();
  void RegraRepresentanteConectado();
  void RegraCamposClienteAgente();
  void RegraBotaoSolicitaCredito();
  // The colour of the shown state text; clNone for a text without one.
  static ui::TColor CorSituacaoPedido(const std::string& situacao_ped);

  // ---- client (U_DigitacaoPedidoDetalhe_Cliente.cpp)
  void B_ClienteClick(ui::TObject* Sender);
  void DBEdit4KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit4Enter(ui::TObject* Sender);
  void DBEdit4Exit(ui::TObject* Sender);
  void PreencheClienteRepresentante();
  void Q_ClienteAfterOpen(data::TDataSet& DataSet);

  // ---- representative and sales team (U_DigitacaoPedidoDetalhe_Agente.cpp)
  void b_representanteClick(ui::TObject* Sender);
  void DBEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit1Exit(ui::TObject* Sender);
  std::string BuscaEquipeVendaPadrao(double codigoRepresentante);
  void b_EquipeVendaClick(ui::TObject* Sender);
  void dbEquipeVendaExit(ui::TObject* Sender);
  void dbEquipeVendaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

  // ---- category and price table (U_DigitacaoPedidoDetalhe_Categoria.cpp)
  void B_CategoriaClick(ui::TObject* Sender);
  void DBEdit3Exit(ui::TObject* Sender);
  void DBEdit3KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void Q_CategoriaAfterOpen(data::TDataSet& DataSet);
  void B_TabelaPrecoClick(ui::TObject* Sender);
  void DBEdit5Exit(ui::TObject* Sender);
  void DBEdit5KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  // The price-table list: "L" the search's two columns, anything else the item form's five.
  std::string alimentaSqlTabelaPreco(const std::string& pTipo);
  bool ValidaTabelaPreco();
  // The defaults the client exit sets.
  void CategoriaPadrao();
  void TabelaPrecoPadrao();

  // ---- payment condition, charge type, purchase order (U_DigitacaoPedidoDetalhe_Condicao.cpp)
  void B_CondicaoPagamentoClick(ui::TObject* Sender);
  void DBEdit6Exit(ui::TObject* Sender);
  void DBEdit6KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void HabilitaCondicaoPagamento();
  void B_EspeciePagamentoClick(ui::TObject* Sender);
  void DBEdit11Exit(ui::TObject* Sender);
  void DBEdit11KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  double buscaEspecieCobrancaPadrao(double codigoEmpresa, double codigoCliente, double codigoCategoria,
                                    double sequencialCondicaoPagamento);
  void FormActivate(ui::TObject* Sender);
  void DBEdit12Exit(ui::TObject* Sender);
  void CondicaoPagamentoPadrao();
  void EspecieCobrancaPadrao();

  // ---- delivery, discounts, section, port, remittance, freight (U_DigitacaoPedidoDetalhe_Entrega.cpp)
  void HabilitaDataEntrega();
  void CheckBox1Click(ui::TObject* Sender);
  void AdrockDBDateTimeEdit1Enter(ui::TObject* Sender);
  void AdrockDBDateTimeEdit1Exit(ui::TObject* Sender);
  void AdrockDBDateTimeEdit1PropertiesChange(ui::TObject* Sender);
  void check_enderecoprincipalClick(ui::TObject* Sender);
  void check_outroClick(ui::TObject* Sender);
  void B_Local_EntregaClick(ui::TObject* Sender);
  void DBLookupComboBox2CloseUp(ui::TObject* Sender);
  void DBLookupComboBox2Exit(ui::TObject* Sender);
  void Q_HistoricoReentregaBeforeOpen(data::TDataSet& DataSet);
  void Visualiza_Descontos();
  void b_secaoClick(ui::TObject* Sender);
  void DBEdit9Exit(ui::TObject* Sender);
  void DBEdit9KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void b_portoClick(ui::TObject* Sender);
  void DBEdit14Exit(ui::TObject* Sender);
  void DBEdit14KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void ConfiguraAbasCategoria();
  void SpeedButton4Click(ui::TObject* Sender);
  void DBEdit15Exit(ui::TObject* Sender);
  void DBEdit15KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void CarregaModalidadeFrete();
  void dblkModalidadeFreteCloseUp(ui::TObject* Sender);
  void cxDBCheckBox1PropertiesChange(ui::TObject* Sender);
  // The delivery-place query reopened for the order's client and its place.
  void AbreLocalEntrega();

  // ---- return invoice, reserved number, taxpayer release (U_DigitacaoPedidoDetalhe_Notas.cpp)
  void DBNotaDevolucaoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void b_nota_devClick(ui::TObject* Sender);
  void DBNotaDevolucaoExit(ui::TObject* Sender);
  void ConfiguraNumeracaoReservada();
  bool ativaConsultaSEFAZ(double categoriaPedido);
  void btnHabilitaPedidoClick(ui::TObject* Sender);
  // The client occurrence of a release, written under usuario (the user who approved it).
  void RegistraOcorrenciaCliente(const std::string& historico, double codigoCliente, const std::string& usuario);

  // ---- credit (U_DigitacaoPedidoDetalhe_Credito.cpp)
  void AtualizaCreditoCliente();
  void AjustaPainelSituacaoCliente();
  void ConfiguraLimiteRede();
  bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem);
  bool UltrapassouLimitePedido(double valorPendente);
  bool UltrapassouLimiteDia(double valorPendente);
  void Q_Credito_ClienteAfterOpen(data::TDataSet& DataSet);
  void btnAtualizaLimiteCreditoClick(ui::TObject* Sender);
  void B_SolicitaCreditoClick(ui::TObject* Sender);

  // ---- save, close, reopen (U_DigitacaoPedidoDetalhe_Gravacao.cpp)
  void B_GravaClick(ui::TObject* Sender);
  void B_NovoClick(ui::TObject* Sender);
  void B_FecharPedidoClick(ui::TObject* Sender);
  void btnSituacaoPagamentoClick(ui::TObject* Sender);
  bool ValidaValorMinimoEspecie();
  bool ValidaPedidoCliente();
  void ValidaFecharAutomatico();
  void GeraSuperLinkCartao();
  void FecharPedido();
  void ReabrirPedido();
  void AtualizaBotaoFechar();
  bool PermiteAlterarPedidoCliente();

  // ---- items (U_DigitacaoPedidoDetalhe_Itens.cpp): the grid's buttons and what the header
  // parts ask of the items; each goes to Itens.
  void B_AdicionaClick(ui::TObject* Sender);
  void B_AlteraClick(ui::TObject* Sender);
  void B_ExcluiClick(ui::TObject* Sender);
  void ValidaIndiceDolar();
  void AtualizaPrecoMinimoItens();
  void Q_Item_PedidoAfterScroll(data::TDataSet& DataSet);
  void Q_Item_PedidoBeforeOpen(data::TDataSet& DataSet);
  void MontaColunasDistribuicaoRede();
  // The order's items in the database; 0 for a new order.
  int QuantidadeItensPedido();
  // Whether the network order's distribution already produced its child orders.
  bool ExistePedidoDistribuido();
  // On a new order whose header values are all accepted, the first item is asked for at once.
  void RegraPrimeiroItem();

  // ---- the item query and the item buttons' frame (U_DigitacaoPedidoDetalhe_Itens.cpp)
  void Q_Item_PedidoAfterOpen(data::TDataSet& DataSet);
  void Q_Item_PedidoBeforeInsert(data::TDataSet& DataSet);
  void Q_Item_PedidoAfterInsert(data::TDataSet& DataSet);
  void Q_Item_PedidoAfterPost(data::TDataSet& DataSet);
  void Q_Item_PedidoBeforeDelete(data::TDataSet& DataSet);
  void Q_Item_PedidoAfterDelete(data::TDataSet& DataSet);
  void edtQuantidadePrevistaExit(ui::TObject* Sender);
  // Q_Item_Pedido closed and opened again for the order.
  void ReabreItens();
  // Adding (inclusao), changing or deleting an item through the item form (the buttons' frame).
  enum class TOperacaoItem { Adiciona, Altera, Exclui };
  void OperacaoItem(TOperacaoItem operacao);
  // The item form while an add, change or delete has it open; null otherwise.
  TFormularioItemPedido* ItemPedido() const { return item_pedido_; }
  // Rounding of the item checks: to 2 or 4 decimals, ties to even; truncation toward zero.
  static double Arredonda(int decimais, double valor);
  static double TruncarDecimais(int decimais, double valor);

  // ---- the item checks of every item save (U_DigitacaoPedidoDetalhe_ItensCadeia.cpp)
  void Q_Item_PedidoBeforePost(data::TDataSet& DataSet);

  // ---- prices (U_DigitacaoPedidoDetalhe_Precos.cpp)
  void ValidaPrecoMaximo(double valorUnitario, double precoTabela, double precoLiberado, double precoMaximo);
  void AbrePrecoTabela(double tabela, double produto, double empresa, double cliente, double condicao, double linha,
                       double regiao, double representante, double especie, double secao, double peso,
                       double quantidade, double item, double campanha, rtl::TDateTime data);
  void btnCalcularClick(ui::TObject* Sender);
  void btnLiberarPrecoVendaClick(ui::TObject* Sender);
  // The minimum price the grid shows for a record of its data (0 when none was put there).
  double PrecoMinimoGrade(int registro) const;

  // ---- the item grid (U_DigitacaoPedidoDetalhe_Grade.cpp)
  void cxGridItensDBTVDblClick(ui::TObject* Sender);
  void cxGridItensDBTVCustomDrawCell(ui::TcxCustomGridTableView* Sender, ui::TcxCanvas& ACanvas,
                                     const ui::TcxGridTableDataCellViewInfo& AViewInfo, bool& ADone);
  void cxGridItensDBTVMouseMove(ui::TcxCustomGridTableView* Sender, const ui::TcxGridHitInfo& AHitInfo, int X, int Y);
  void cxGridItensDBTVMouseLeave(ui::TObject* Sender);
  // The button rules (Q_Item_PedidoAfterScroll).
  void RegraBotoesItemAtual();

  // ---- product cuts (U_DigitacaoPedidoDetalhe_Cortes.cpp)
  void btnCortarProdutoPedidoClick(ui::TObject* Sender);
  void btnListaCortesProdutosClick(ui::TObject* Sender);
  bool VerificaItemEmExpedicao(double item);

  // ---- store-network distribution (U_DigitacaoPedidoDetalhe_Distribuicao.cpp)
  void ckbDistribuicaoRedeClick(ui::TObject* Sender);
  void btnDestinosClick(ui::TObject* Sender);
  void GeraLinhasDistribuicaoRede();
  void MontaColunasDistribuicaoRedeGrade();
  double calculaTotalDistribuido(const rtl::Variant& novoValor, int coluna);
  // cxGridDistribuicaoRedeDBBTVQUANTIDADE_<coluna>PropertiesValidate.
  void ValidaQuantidadeDistribuida(int coluna, rtl::Variant& DisplayValue, std::string& ErrorText, bool& Error);
  void Q_ItemDistribuicaoRedeAfterOpen(data::TDataSet& DataSet);
  void Q_ItemDistribuicaoRedeBeforePost(data::TDataSet& DataSet);
  void Q_ItemDistribuicaoRedeAfterPost(data::TDataSet& DataSet);
  void cxGridDistribuicaoRedeExit(ui::TObject* Sender);
  // The 50 quantity columns editable (an open network order) or read-only.
  void EdicaoDistribuicaoRede(bool editavel);

  // The order list whose row the form edits, and a column of that row.
  TF_DigitacaoPedido& Lista() const;
  data::TField& CampoPedido(std::string_view nome) const;
  bool Inserindo() const;
  // The item row is being inserted: in insert state, or posted by a save that then failed (back
  // in edit, its insert still pending), so that a retry is checked as the new item it is.
  bool InserindoItem() const;
  bool Editando() const;

 private:
  void MontaTela();
  void MontaCabecalho();
  void MontaSituacaoCliente();
  void MontaAbas();
  void MontaObservacoes();
  void MontaConsultas();
  void MontaConsultasItens();
  void MontaGradeItens();
  void MontaGradeDistribuicaoRede();
  void LigaEventosItens();
  void LigaEventos();
  // Q_Cliente (and, with entidade, Q_Entidade) reopened for the order's client.
  void AbreCliente(bool entidade);
  // The client exit's cascade of the header's defaults (region kept when the client is the
  // one the field held on entry and the order has a region).
  void CascataCliente(bool mesmo_cliente, double regiao);
  // The credit row: the replicated history refreshed (up to three attempts), the row opened
  // for the order, and the per-order limit that applies (0: none).
  void AtualizaHistoricoCredito();
  void AbreCreditoCliente();
  double LimitePorPedido();
  // The save and close paths' pieces: a block of the order run in a transaction of its own,
  // the pending store-network row posted, and the offer to close an order not in a load list.
  void ExecutaBloco(const std::string& bloco);
  void PostaDistribuicaoRede();
  void OfereceFechar();
  // Read-only everything but B_Sair (an order a transfer generated).
  void SomenteLeitura();
  // The enable part of the connected-representative rule.
  void RegraCampoAgenteConectado();
  // After "writable everything": the header fields the show's rules lock stay as the rules
  // set them (category, agent, client, delivery date, section).
  void TravasCabecalho();

  rtl::SystemSleeper espera_sistema_;
  // The client exit's cascade is running: the first item is asked for once, at its end, not
  // by each default's own exit on the way (the item form would open again after each).
  bool adia_primeiro_item_ = false;
  // The form is closing (its close handler runs): the close path does not close it again.
  bool fechando_form_ = false;
  // Orders this form created a payment link for (never a second one for the same order).
  std::set<double> links_criados_;
  // The item form of the operation running (ItemPedido).
  TFormularioItemPedido* item_pedido_ = nullptr;
  // The header total raised by an item save whose commit is not yet known: the header's total
  // before it, taken back when the save did not commit (the item's cached updates still
  // pending at the next look).
  struct TAumentoTotal {
    bool pendente = false;
    double total_anterior = 0;
  } aumento_total_;
  // Takes back the header total raised by an item save that did not commit.
  void ConfereAumentoTotal();
  // The last record the "Nº Itens" hint was shown for (-1: none).
  int registro_dica_ = -1;
  // The chain's value added to the header total by the save being made (what P of the checks is).
  double valor_pendente_item_ = 0;
};

// The detail form the list has open; null otherwise.
extern TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe;

}  // namespace orv::orders
