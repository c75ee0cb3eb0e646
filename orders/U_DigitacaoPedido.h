#pragma once
// TF_DigitacaoPedido, "Digitação Pedido Venda": the sales-order list, and the shared context of
// order entry. One instance per library lives in F_DigitacaoPedido while the export's screen
// is open (the stock screen makes its own, owned by itself, without showing it); the order
// screens read and write its members below. Its current MainTable row is the order being shown
// or edited: the order-detail form owns no header dataset of its own.
//
// Creation runs in the constructor, so a database failure while building the context reaches
// whoever creates the list. Every query runs on the library's "Data_Base".

#include <functional>
#include <memory>
#include <string>

#include "framework/C_EntryGrid5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"
#include "release/U_AdicionaPedidoRomaneio.h"
#include "release/U_AdicionaPedidoRomaneioCarregamento.h"
#include "release/U_Solicita_Alteracao_Limite_Credito.h"
#include "services/U_CieloCheckout.h"

namespace orv::services {
class TF_SEFAZ;
}

namespace orv::orders {

class TF_DigitacaoPedidoDetalhe;

// The routing-system return an order belongs to: both ids 0 when it belongs to none.
struct TRetornoPedido {
  int idRoteirizador = 0;
  int idRoteirizadorPedido = 0;
};

class TF_DigitacaoPedido : public framework::TF_EntryGrid5 {
 public:
  explicit TF_DigitacaoPedido(ui::TComponent* owner);
  ~TF_DigitacaoPedido() override;

  // ---- data
  data::TQuery* Q_ItemPedido;
  data::TDataSource* DS_ItemPedido;
  data::TQuery* Q_Empresa;
  data::TDataSource* DsQ_Empresa;
  data::TQuery* Q_Parametros;
  data::TQuery* Q_VerificaPermissao;
  data::TQuery* Q_Funcionario;
  data::TQuery* Q_Observacoes;
  data::TUpdateSQL* UPD_Observacoes;
  data::TDataSource* DS_Observacoes;

  // ---- filters
  ui::TPanel* pnFiltros;
  ui::TLabel* lbEmpresa;
  ui::TDBLookupComboBox* ComboEmpresa;
  ui::TLabel* lbPeriodo;
  ui::TComboBox* ComboTipoData;
  ui::TComboBox* ComboPeriodo;
  ui::TPanel* pnData;
  ui::TDateEdit* Data;
  ui::TLabel* lbA;
  ui::TDateEdit* DataFinal;
  ui::TLabel* lbPesquisa;
  ui::TComboBox* ComboCampo;
  ui::TComboBox* ComboOperador;
  ui::TEdit* Word_Search;
  ui::TPanel* pnCliente;
  ui::TSpeedButton* btnPesquisaCliente;
  ui::TLabel* lbCliente;
  ui::TPanel* pnEquipeVendas;
  ui::TSpeedButton* btnPesqEquipeVendas;
  ui::TLabel* lbEquipeVendas;
  ui::TPanel* pnRegiaoVenda;
  ui::TSpeedButton* btnPesqRegiaoVenda;
  ui::TLabel* lbRegiaoVenda;
  ui::TPanel* pnLiberacao;
  ui::TCheckBox* cb_somente_aguardando_liberacao;
  ui::TGroupBox* gbSituacoes;
  ui::TCheckBox* cbSituacoes;
  ui::TCheckBox* cbIncompletos;
  ui::TCheckBox* cbPendentes;
  ui::TCheckBox* cbAprovados;
  ui::TCheckBox* cbEmExpedicao;
  ui::TCheckBox* cbFaturados;
  ui::TCheckBox* cbCancelados;
  ui::TCheckBox* cbReprovados;
  ui::TCheckBox* cbExpedidos;

  // ---- grid
  ui::TcxGrid* grd_Pedido;
  ui::TcxGridDBBandedTableView* view_Pedido;
  ui::TcxGridLevel* lvl_Pedido;
  ui::TcxGridDBTableView* view_ItemPedido;
  ui::TcxGridLevel* lvl_ItemPedido;
  ui::TcxGridDBColumn* view_PedidoNUMERO_PEDIDO;
  ui::TcxGridDBColumn* view_PedidoNOME_CLIENTE;
  ui::TcxGridDBColumn* view_PedidoPESO;
  ui::TcxGridDBColumn* view_PedidoTOTAL_DESCONTOS;
  ui::TcxGridDBColumn* view_PedidoVALOR_TOTAL_GRID;
  ui::TcxGridDBColumn* view_PedidoSELECIONA;

  // ---- selection and action bars
  ui::TPanel* pnSelecao;
  ui::TButton* b_SelecionarTodos;
  ui::TButton* b_DesmarcarTodos;
  ui::TButton* b_InverterSelecao;
  ui::TButton* b_Expandir;
  ui::TButton* b_Retrair;
  ui::TButton* btnExportaExcel;
  ui::TPanel* pnAcoes;
  ui::TSpeedButton* B_Carregamento;
  ui::TSpeedButton* B_Cancela;
  ui::TSpeedButton* B_MoverPedido;
  ui::TButton* cxButton1;
  ui::TMenuItem* Localiza1;
  ui::TMenuItem* Estoque1;

  // ---- the order-entry context
  bool novo = false;
  bool altera = false;
  std::string origem;
  bool vQtdeNegociadaPorItem = false;
  bool vExibirQtdeNegociadaMixProduto = false;
  bool ProcessoSimplificadoExpedicaoManual = false;
  std::string usuarioInclusaoRomaneio;
  rtl::TDateTime dataInclusaoRomaneio = 0;
  std::string vFiltro_digitacao_pedido;
  int v_controla_numeracao_pedido = 0;
  std::string vCalculoFaturamento;
  int vGerarRomaneioPedido = 0;
  bool validarGravacaoPedido = false;
  bool ChamadaTelaDetalhe = false;
  std::string MainTableOriginal;
  std::string SqlItemPedido;
  bool vSelecao = false;
  // The list's own taxpayer-lookup form, kept for the list's whole life.
  services::TF_SEFAZ* F_SEFAZ = nullptr;

  // The search box's text, trimmed, when the search field is "Equipe de Venda" / "Região de
  // Venda"; "0" otherwise.
  std::string EqpVenda() const;
  std::string RegVenda() const;
  // Reopens Q_VerificaPermissao for the current database user.
  void BuscaPermissaoUsuario();
  // Enables or disables the period and state filters together.
  void HabilitaFiltrosPeriodo(bool habilita);
  // Sets "Imprime" of every order the grid shows to valor (0 or 1) / inverts it; the current
  // order stays current.
  void SelecionaPedidos(int valor);
  void InverteSelecaoPedidos();
  // Grid rows whose "Imprime" is "1".
  int QuantidadePedidosSelecionados();
  // The two alerts of a new order (warnings, OK).
  void verificaPedidoPedentes();
  void verificaPedidoEntregaFutura();
  // Their texts, empty when there is nothing to say: a new order's defaults read them inside
  // their transaction and show them once it has ended.
  std::string AlertaPedidosPendentes();
  std::string AlertaEntregaFutura();
  // Key 2 of the key list := the listed orders; the item query reopened on them.
  void CarregaItensPedidosListados();

  // ---- handlers
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormDestroy(ui::TObject* Sender);
  void B_LocalizaClick(ui::TObject* Sender);
  void B_NovoClick(ui::TObject* Sender);
  void B_AlteraClick(ui::TObject* Sender);
  void Altera1Click(ui::TObject* Sender);
  void Exclui1Click(ui::TObject* Sender) {}
  void B_Pesquisa_PrincipalClick(ui::TObject* Sender);
  void MainTableAfterOpen(data::TDataSet& DataSet);
  // The new order row: the detail form's representative field unlocked, then the order id
  // drawn from the company's sequence and every default of the header set (nothing is
  // written to the order table; with controlled numbering one occurrence row is).
  void MainTableNewRecord(data::TDataSet& DataSet);
  void MainTableAfterInsert(data::TDataSet& DataSet);
  void Q_EmpresaAfterOpen(data::TDataSet& DataSet);
  void Q_EmpresaAfterScroll(data::TDataSet& DataSet);
  void Q_ObservacoesAfterPost(data::TDataSet& DataSet);
  void Q_ItemPedidoBeforeOpen(data::TDataSet& DataSet);
  void ComboEmpresaCloseUp(ui::TObject* Sender);
  void ComboPeriodoCloseUp(ui::TObject* Sender);
  void ComboCampoCloseUp(ui::TObject* Sender);
  void Word_SearchChange(ui::TObject* Sender);
  void Word_SearchEnter(ui::TObject* Sender);
  void Word_SearchExit(ui::TObject* Sender);
  void Word_SearchKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void btnPesquisaClienteClick(ui::TObject* Sender);
  void btnPesqEquipeVendasClick(ui::TObject* Sender);
  void btnPesqRegiaoVendaClick(ui::TObject* Sender);
  void cbSituacaoClick(ui::TObject* Sender);
  void cbSituacoesClick(ui::TObject* Sender);
  void cb_somente_aguardando_liberacaoClick(ui::TObject* Sender);
  void b_SelecionarTodosClick(ui::TObject* Sender) { SelecionaPedidos(1); }
  void b_DesmarcarTodosClick(ui::TObject* Sender) { SelecionaPedidos(0); }
  void b_InverterSelecaoClick(ui::TObject* Sender) { InverteSelecaoPedidos(); }
  void b_ExpandirClick(ui::TObject* Sender);
  void b_RetrairClick(ui::TObject* Sender);
  void btnExportaExcelClick(ui::TObject* Sender);
  void cxButton1Click(ui::TObject* Sender);
  void view_PedidoFocusedRecordChanged(ui::TcxCustomGridTableView* Sender, int APrevFocusedRecord,
                                       int AFocusedRecord, bool ANewItemRecordFocusingChanged);
  void view_PedidoCustomDrawCell(ui::TcxCustomGridTableView* Sender, ui::TcxCanvas& ACanvas,
                                 const ui::TcxGridTableDataCellViewInfo& AViewInfo, bool& ADone);
  void view_PedidoCellDblClick(ui::TcxCustomGridTableView* Sender,
                               const ui::TcxGridTableDataCellViewInfo& ACellViewInfo, ui::TShiftState AShift,
                               bool& AHandled);
  void view_PedidoSELECIONAPropertiesEditValueChanged(ui::TObject* Sender) { vSelecao = true; }

  // The text colour of an order row by its shown state (clWindowText when it has none).
  static ui::TColor CorSituacao(const std::string& situacao_ped);

  // ---- list actions (U_DigitacaoPedido_Acoes.cpp) -------------------------------------------
  // Q_VerificaBoletimOcorrencia: the order's re-invoicing record (parameter SEQUENCIAL_PEDIDO);
  // Q_Nota_Saida: QUANTIDADE of its outgoing invoices that are not cancelled.
  data::TQuery* Q_VerificaBoletimOcorrencia;
  data::TQuery* Q_Nota_Saida;
  // Where the actions get their per-use forms and clients (tests put stand-ins' makers here);
  // the card client goes on to the cancellation dialog.
  release::TFabricaAdicionaPedidoRomaneio FabricaAdicionaPedidoRomaneio;
  release::TFabricaAdicionaPedidoRomaneioCarregamento FabricaAdicionaPedidoRomaneioCarregamento;
  services::TFabricaCieloCheckout FabricaCieloCheckout;
  // Runs on each detail form the list creates, before it opens (tests put the form's own
  // stand-ins there); the list hands the card client and the credit requests on to the form
  // first.
  std::function<void(TF_DigitacaoPedidoDetalhe&)> PreparaDetalhe;

  // "&Gerar Romaneio": the orders the grid shows go to a load-list form under key 2; the list
  // searches again afterwards.
  void B_CarregamentoClick(ui::TObject* Sender);
  // "&Imprime": the ticked orders (in grid order), or the current one, go to the print form.
  void B_PrintClick(ui::TObject* Sender);
  // "&Cancela" and "&Mover" on the current order.
  void B_CancelaClick(ui::TObject* Sender);
  void B_MoverPedidoClick(ui::TObject* Sender);
  // Whether the load list's orders share one freight modality (Null counts as one); false
  // after telling the user. Always true unless the company validates it.
  bool ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio);
  // Whether the client may join a load list: no overdue debt in the company, or the user
  // confirms and a second user with the right approves. On true usuarioInclusaoRomaneio and
  // dataInclusaoRomaneio say who allowed it and when. A failure of the approval aborts
  // silently.
  bool validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa);
  // The client's taxpayer state: 'H' enabled (natural persons without consulting), 'B' not
  // enabled (a block record is written), 'N' the registry could not be consulted. Writes the
  // client occurrence of each usable answer; never raises.
  char ConsultaSituacaoSefazCliente(double codigoEmpresa, double codigoCliente);
  // The current order's reserved invoice number, inside the header's save transaction: the
  // order's reservation rows are replaced by one for NUMERO_RESERVADO_NOTA (none for 0 or
  // Null); a number another order holds is refused with a warning and a silent abort.
  void geraRegistroNumeroReservado();
  TRetornoPedido verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido);
  // Asks about a routing return (No aborts silently), then runs the cancellation dialog.
  void Cancela_Pedido(double pedido);
  // Searches again with the same SQL and parameters and returns to the current order.
  void AtualizaListaMantendoPosicao();

  // ---- saving the header (U_DigitacaoPedido_Validacao*.cpp) --------------------------------
  // Q_EspecieCobranca: the charge types allowed in a sales region (parameters
  // sequencial_regiao_venda, id_especie_cobranca; 0 for any); Q_AcordoComercial: the
  // commercial discount conditions that fit an order, the most specific first.
  data::TQuery* Q_EspecieCobranca;
  data::TQuery* Q_AcordoComercial;
  // The representative of the last header saved, for other screens.
  double codigo_agente = 0;

  // The header's save chain: a post of the selection column alone passes; otherwise each
  // check that fails shows its message and aborts silently (the row stays in edit), and the
  // derived columns are set on the row as the chain passes them.
  void MainTableBeforePost(data::TDataSet& DataSet);
  // After a post: the price table locked on the detail form, the delivery-date limit (a date
  // past it aborts the enclosing save), the focus back on the header.
  void MainTableAfterPost(data::TDataSet& DataSet);
  // The invoice-number voiding records of a deleted order go with it.
  void MainTableBeforeDelete(data::TDataSet& DataSet);
  void MainTableBeforeEdit(data::TDataSet& DataSet);
  void MainTableAfterCancel(data::TDataSet& DataSet);

  // ---- price releases and credit requests (U_DigitacaoPedido_Liberacao.cpp) -----------------
  // "Liberação de Preço" on the price-release box (users who may release prices): the
  // price-release list of the release subsystem, modal; "Limite de Crédito" on the action bar:
  // the credit-limit requests, modal (the list checks the right to request itself).
  ui::TSpeedButton* B_LiberacaoPreco;
  ui::TSpeedButton* B_SolicitaLimiteCredito;
  release::TFabricaSolicitaLimiteCredito FabricaSolicitaLimiteCredito;
  void B_LiberacaoPrecoClick(ui::TObject* Sender);
  void B_SolicitaLimiteCreditoClick(ui::TObject* Sender);

 private:
  // What the load-list forms read of the list (release/ListaPedidosRomaneio.h), handed to them
  // through the two load-list factories.
  class VisaoRomaneio;
  std::unique_ptr<VisaoRomaneio> visao_romaneio_;

  void MontaValidacao();
  // The chain's steps on the parties and commercial terms, then on limits, taxes and delivery.
  void ValidaPartesPedido(data::TDataSet& pedido);
  void ValidaLimitesPedido(data::TDataSet& pedido);
  void MontaAcoes();
  void MontaLiberacao();
  void MontaTela();
  void MontaGrade();
  void AbrePedido(bool novo_pedido);
  // The search again after a detail form or a load-list form closed, with ChamadaTelaDetalhe
  // True while it runs (False afterwards, also on failure).
  void LocalizaAposTelaDetalhe();
  bool Cancelado() const;
  // "Gerar Romaneio", "Cancela" and "Altera" (with its menu item) for the current order.
  void AtualizaBotoesPedidoAtual();
  void AtualizaBotaoCancela();
  void MarcaSemEvento(ui::TCheckBox& box, bool checked);
  std::string TextoPesquisa() const;
};

// The list the export opened (each library has its own); null while none is open.
extern TF_DigitacaoPedido* F_DigitacaoPedido;

}  // namespace orv::orders
