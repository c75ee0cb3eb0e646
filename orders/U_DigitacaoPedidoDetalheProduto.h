#pragma once
// TF_DigitacaoPedidoDetalheProduto, "Detalhe Itens": the order-item form. It edits the
// order-detail form's current Q_Item_Pedido row in place (through DSQ_Item_Pedido) and saves
// it with the record form's Grava, so the item's own handlers on the detail form (the item
// chain before the post, the write after it) run while this form is open. The detail form
// creates one per item operation, owned by itself, into F_DigitacaoPedidoDetalheProduto, runs
// NovoRegistro / AlteraRegistro / ExcluiRegistro on Q_Item_Pedido and frees it afterwards.
//
// The form's units, by concern:
//   U_DigitacaoPedidoDetalheProduto.cpp            creation, show and control state, the save
//                                                  buttons, the next item, leaving
//   U_DigitacaoPedidoDetalheProduto_Tela.cpp       the components as the form lists them
//   U_DigitacaoPedidoDetalheProduto_Consultas.cpp  the form's own queries
//   U_DigitacaoPedidoDetalheProduto_Produto.cpp    product entry, item price table, commission
//   U_DigitacaoPedidoDetalheProduto_Preco.cpp      average weight, price, item total, billing
//   U_DigitacaoPedidoDetalheProduto_Estoque.cpp    commercial stock, sales quota, reservations
//   U_DigitacaoPedidoDetalheProduto_Criterios.cpp  shipping criteria, indirect export, FIFO
//                                                  campaign, slaughter destination, sales order
//
// Checks that refuse show their message and end the action with the silent abort
// (rtl::EAbort): the item stays in edit with what was typed.

#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"

namespace orv::orders {

class TF_DigitacaoPedido;
class TF_DigitacaoPedidoDetalhe;
class TF_DigitacaoPedidoDetalheProdutoExportacao;

class TF_DigitacaoPedidoDetalheProduto : public framework::TF_DetailGrid5 {
 public:
  // owner is the order-detail form whose item the form edits.
  explicit TF_DigitacaoPedidoDetalheProduto(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalheProduto() override;

  // ---- pages
  ui::TPageControl* PageControl1;
  ui::TTabSheet* TabSheet1;
  ui::TTabSheet* TabSheet2;
  ui::TTabSheet* TabSheet3;
  ui::TTabSheet* tabObs;
  ui::TTabSheet* TabSheetExport;

  // ---- "Geral": price table, product, unit, quantity, stock
  ui::TPanel* pnlTabelaPreco;
  ui::TDBLookupComboBox* cmbTabelaPreco;
  ui::TPanel* pnlProduto;
  ui::TDBEdit* Codigo_Produto;
  ui::TSpeedButton* B_Produto;
  ui::TDBText* DBText1;
  ui::TPanel* pnlUnidade;
  ui::TDBRadioGroup* dbRgTipoUnidadeMedida;
  ui::TDBRadioGroup* AdrockDBRadioGroup2;
  ui::TDBEdit* DBEdit2;
  ui::TGroupBox* gbEstoqueVirtual;
  ui::TDBText* DBText10;
  ui::TDBText* DBText11;
  ui::TDBText* DBText14;
  ui::TSpeedButton* btnAtualizaEstoque;
  ui::TGroupBox* gbEstoqueDisponibilidade;
  ui::TDBText* DBText16;
  ui::TDBText* DBText17;
  ui::TDBText* DBText18;
  ui::TSpeedButton* SpeedButton1;
  ui::TPanel* pnlRefaturamento;
  ui::TDBEdit* edtQtdeExpedido;
  // ---- "Geral": values
  ui::TPanel* pnlValores;
  ui::TDBEdit* DBEdit3;
  ui::TDBEdit* DBEdit5;
  ui::TLabel* Label9;
  ui::TDBEdit* DBEdit1;
  ui::TLabel* Label12;
  ui::TLabel* lbDescMedia;
  ui::TLabel* lbMedia;
  ui::TLabel* lb_descricao_preco;
  ui::TDBText* DBText3;
  ui::TDBText* DBText4;
  ui::TPanel* pnlItemPedidoQtdeAuxiliar;
  ui::TDBEdit* DBEdit10;
  ui::TPanel* PnlItemPedidoCampanhaFIFO;
  ui::TDBEdit* edtI_CamanhaFIFO;
  ui::TSpeedButton* B_Campanha;
  ui::TDBText* DBText13;
  ui::TPanel* pnlProdutoCliente;
  ui::TDBEdit* edtItemPedidoCliente;
  ui::TDBEdit* edtCodigoProdutoCliente;

  // ---- "Critério Expedição"
  ui::TDBCheckBox* DBCheckBox1;
  ui::TPanel* pnlDesativarValidacaoOrdemVenda;
  ui::TDBCheckBox* DBCheckBox2;
  ui::TLabel* Label18;
  ui::TDBEdit* DBEdit9;
  ui::TSpeedButton* b_OrdemVenda;
  ui::TDBText* DBText9;
  ui::TLabel* Label28;
  ui::TDBEdit* dbedtDestinoAbate;
  ui::TSpeedButton* btnDestinoAbate;
  ui::TDBText* DBText15;
  ui::TGroupBox* gbCriterioExpedicao;
  ui::TRadioButton* RBDataProducao;
  ui::TRadioButton* RbDataValidade;
  ui::TDBGrid* DBGrid1;
  ui::TSpeedButton* B_Adiciona;
  ui::TSpeedButton* B_Altera;
  ui::TSpeedButton* B_Exclui;
  ui::TGroupBox* gbReservas;
  ui::TDBGrid* DBGridReservaPallet;
  ui::TSpeedButton* btnReservaPallet;
  ui::TSpeedButton* btnExcluiReservaPallet;
  ui::TDBGrid* DBGridReservaCaixa;
  ui::TSpeedButton* btnReservaCaixa;
  ui::TSpeedButton* btnExcluiReservaCaixa;
  ui::TLabel* lblTotalDoITem;
  ui::TLabel* lblTotalDoITemValor;
  ui::TLabel* lblFaltam;
  ui::TLabel* lblFaltamValor;

  // ---- "Critério Faturamento"
  ui::TDBEdit* DBEdit4;
  ui::TSpeedButton* b_DescFaturamento;
  ui::TDBText* DBText5;
  ui::TDBEdit* DBEdit6;
  ui::TSpeedButton* btnUnidade;
  ui::TDBText* DBText6;
  ui::TDBEdit* DBEdit7;
  ui::TDBEdit* DBEdit8;
  ui::TDBText* DBText7;

  // ---- "Observação", "Exportação"
  ui::TDBMemo* DBMemo1;
  ui::TDBEdit* DBEditdrAWN;
  ui::TLabel* lblpesoexpr;
  ui::TLabel* lblQuantExpt;
  ui::TGroupBox* GroupBoxExp;
  ui::TcxGrid* cxGridExportacao;
  ui::TcxGridDBTableView* cxGridExportacaoDBTV;
  ui::TPanel* Panel5expindireta;
  ui::TSpeedButton* btnincluiNEEXP;
  ui::TSpeedButton* btnAlteraItemExp;
  ui::TSpeedButton* btnexcluiItemExp;

  // ---- the form's datasets (on "Data_Base")
  data::TQuery* Q_Estoque_venda;
  data::TDataSource* DSQ_Estoque_venda;
  data::TQuery* Q_Disponibilidade;
  data::TDataSource* DS_Disponibilidade;
  data::TQuery* Q_Verifica;
  data::TQuery* Q_Linha;
  data::TQuery* Q_Comissao;
  data::TQuery* Q_Parametro_Funcionario;
  data::TQuery* Q_CodigoProdutoClienteAnterior;
  data::TQuery* Q_TabelaPreco;
  data::TDataSource* DS_TabelaPreco;
  data::TQuery* Q_PPL_TABELA_PRECO;
  data::TQuery* Q_CriterioExpedicao;
  data::TUpdateSQL* Upd_CriterioExpedicao;
  data::TDataSource* DS_CriterioExpedicao;
  data::TQuery* Q_Peso;
  data::TQuery* Q_ItemPedidoExportacao;
  data::TUpdateSQL* Upd_ItemPedidoExportacao;
  data::TDataSource* DS_ItemPedidoExportacao;
  data::TQuery* Q_ReservaPallet;
  data::TDataSource* DS_ReservaPallet;
  data::TQuery* Q_ReservaCaixa;
  data::TDataSource* DS_ReservaCaixa;
  data::TQuery* Q_Reserva;

  // ---- public state (read by the detail form's item checks and the dialogs)
  double xPeso = 0;
  double MediaPeso = 0;
  int MediaQuantidade = 0;
  double Quantidade = 0;
  int peso_anterior = 0;
  double v_preco_tabela = 0;
  std::string vUnidadeMedida;
  int vVisualizaCriterioFat = 0;
  double OldComissao = 0;

  // ---- opening, control state, saving, leaving (U_DigitacaoPedidoDetalheProduto.cpp)
  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(ui::TObject* Sender);
  void FormKeyPress(ui::TObject* Sender, char32_t& Key);
  void HabilitaEdicaoItem();
  void HabilitaFormaExpedicao();
  bool PermiteAlterarFormaExpedicao();
  int BloqueiaFormaExpedicao(double codigoEmpresa);
  void AdrockDBRadioGroup2Click(ui::TObject* Sender);
  void B_NovoClick(ui::TObject* Sender);
  void B_GravaClick(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void Novo1Click(ui::TObject* Sender);
  void Grava1Click(ui::TObject* Sender);
  void InsereProximoItem();
  void DBEdit3Exit(ui::TObject* Sender);
  void DBEdit3KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit5Exit(ui::TObject* Sender);
  void DBEdit5KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBEdit1Exit(ui::TObject* Sender);
  // Focuses the product on a new item, the quantity on a changed one (when they can take it).
  void FocaEditAposMensagem();

  // ---- product, item price table, commission (U_DigitacaoPedidoDetalheProduto_Produto.cpp)
  void Codigo_ProdutoEnter(ui::TObject* Sender);
  void Codigo_ProdutoExit(ui::TObject* Sender);
  void Codigo_ProdutoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void B_ProdutoClick(ui::TObject* Sender);
  void cmbTabelaPrecoCloseUp(ui::TObject* Sender);
  void cmbTabelaPrecoExit(ui::TObject* Sender);
  // Refuses (a message, the silent abort) a table of the list the order's condition, client or
  // representative may not use; true otherwise.
  bool validaTabelaPrecoItem();
  bool PermiteAlterarPreco(double sequencialTabelaPreco);
  // False (after its message) when the employee may not give that commission.
  bool ValidaPermissaoUsuario(double Value);
  // Raises an error when the item's quantity is below what was shipped of it.
  void VerificaExpedicao();

  // ---- weight, price, total, billing criterion (U_DigitacaoPedidoDetalheProduto_Preco.cpp)
  void CalculaPesoMedio();
  double BuscaPrecoItem();
  void Valor_Total();
  static double Arredonda(int decimais, double valor);
  void DBEdit2Enter(ui::TObject* Sender);
  void DBEdit2Exit(ui::TObject* Sender);
  void dbRgTipoUnidadeMedidaClick(ui::TObject* Sender);
  void dbRgTipoUnidadeMedidaExit(ui::TObject* Sender);
  void b_DescFaturamentoClick(ui::TObject* Sender);
  void DBEdit4Exit(ui::TObject* Sender);
  void DBEdit4KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void btnUnidadeClick(ui::TObject* Sender);
  void DBEdit6Exit(ui::TObject* Sender);
  void DBEdit6KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void CalculaValorFaturamento(ui::TObject* Sender);

  // ---- stock, quota, reservations (U_DigitacaoPedidoDetalheProduto_Estoque.cpp)
  void Estoque_Vendas(double codigoProduto);
  // The sales quota reopened for the product (its campaign: the item's).
  void AbreDisponibilidade(double sequencialProduto);
  void AtualizaDadosReserva();
  void btnAtualizaEstoqueClick(ui::TObject* Sender);
  void SpeedButton1Click(ui::TObject* Sender);
  void btnReservaPalletClick(ui::TObject* Sender);
  void btnReservaCaixaClick(ui::TObject* Sender);
  void btnExcluiReservaPalletClick(ui::TObject* Sender);
  void btnExcluiReservaCaixaClick(ui::TObject* Sender);

  // ---- criteria, export, campaign, destination, sales order (..._Criterios.cpp)
  void b_adicionaClick(ui::TObject* Sender);
  void b_alteraClick(ui::TObject* Sender);
  void B_ExcluiClick(ui::TObject* Sender);
  void Q_CriterioExpedicaoAfterInsert(data::TDataSet& DataSet);
  void Q_CriterioExpedicaoBeforePost(data::TDataSet& DataSet);
  void Q_CriterioExpedicaoAfterPost(data::TDataSet& DataSet);
  void AbreCriteriosExpedicao();
  void AtualizaCriterioExpedicao();
  void AjustaColunasCriterio(ui::TObject* Sender = nullptr);
  void ConfiguraExportacaoIndireta();
  void btnincluiNEEXPClick(ui::TObject* Sender);
  void btnAlteraItemExpClick(ui::TObject* Sender);
  void btnexcluiItemExpClick(ui::TObject* Sender);
  void Q_ItemPedidoExportacaoAfterInsert(data::TDataSet& DataSet);
  void Q_ItemPedidoExportacaoBeforePost(data::TDataSet& DataSet);
  void validaQuantidadeExpIndireta();
  void PageControl1Change(ui::TObject* Sender);
  void B_CampanhaClick(ui::TObject* Sender);
  void edtI_CamanhaFIFOExit(ui::TObject* Sender);
  void edtI_CamanhaFIFOKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  bool ValidaCampanhaProduto(const std::string& codigoProduto);
  void btnDestinoAbateClick(ui::TObject* Sender);
  void dbedtDestinoAbateExit(ui::TObject* Sender);
  void dbedtDestinoAbateKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void b_OrdemVendaClick(ui::TObject* Sender);
  void DBEdit9Exit(ui::TObject* Sender);
  void DBEdit9KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBCheckBox2Click(ui::TObject* Sender);

  // The detail form, its item row, the order list and a column of the order's row.
  TF_DigitacaoPedidoDetalhe& Detalhe() const;
  data::TQuery& Item() const;
  TF_DigitacaoPedido& Lista() const;
  data::TField& CampoPedido(std::string_view nome) const;
  data::TField& CampoItem(std::string_view nome) const;
  bool InserindoItem() const;
  bool EditandoItem() const;
  // The price table the item is priced and searched in.
  double SequencialTabelaPreco() const { return vSequencialTabelaPreco; }

 private:
  void MontaTela();
  void MontaGeral();
  void MontaCriterios();
  void MontaFaturamento();
  void MontaExportacao();
  void MontaConsultas();
  void LigaEventos();
  // FormShow's pieces.
  void AbreTabelasPrecoItem();
  void EstadoPorPedido();
  void ConfiguraComissao();
  // Codigo_ProdutoExit's pieces.
  bool PertenceTabelaPreco(const std::string& codigo);
  void PadroesExpedicao();
  bool LinhaLiberadaAgente();
  void CalculaComissao();
  void OfereceCampanhas();
  // The commission edit and its labels placed below the discount when it shows.
  void MostraComissao();
  // The item saved (base Grava) and put back into edit, so that its id is in the database.
  void GravaItemAntes();
  // What B_Novo and B_Grava do before their save.
  void PreparaGravacao();

  double sequencial_produto = 0;
  double vSequencialTabelaPreco = 0;
  bool vMultiTabelaAppPedido = false;
  double Codigo_Almoxarifado = 0;
  std::string Old_produto;
  std::string New_produto;
  double Old_quantidade = 0;
  double New_quantidade = 0;
  double quantidade_pedido = 0;
  int situacao_alteracao = 0;
  bool AlteraPreco = false;
  bool Gravou = false;
};

// The item form the detail form has open; null otherwise.
extern TF_DigitacaoPedidoDetalheProduto* F_DigitacaoPedidoDetalheProduto;

}  // namespace orv::orders
