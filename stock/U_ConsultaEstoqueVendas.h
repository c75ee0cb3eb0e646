#pragma once
// TF_ConsultaEstoqueVendas, "Consulta de Estoque": the sales stock of the chosen warehouses per
// product, in the physical basis (stock, reservations of open orders, day production, blocked
// and available quantities) or the quota basis (the sales quota, its campaign part, what was
// sold and its balance), grouped by family and line, with the orders of the focused product
// under it. It refreshes on request or every 45 s, keeps the grids' expanded groups, selection
// and focus across a refresh (TcxGridStatus), runs the stock-update job, prints the stock
// report and opens an order of its order grid in the sales-order screens.
//
// The creation steps run in the constructor and the show steps with their failures raised to
// the caller of Show (the export's host); failures of later handlers reach the application's
// error window. Closing hides the screen. Every query runs on the library's "Data_Base".
//
// Units: U_ConsultaEstoqueVendas.cpp (life cycle, search, basis, refresh, job), _Tela.cpp
// (components), _Grades.cpp (grids, styles, totals check), _Filtros.cpp (warehouses, region
// or sector, campaign), _Status.cpp (TcxGridStatus), _Pedido.cpp (drill-down, client details),
// _Relatorio.cpp (stock report).

#include <memory>
#include <string>
#include <vector>

#include "framework/C_Consult_Form5.h"
#include "framework/NumEdit.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/timer.h"

namespace orv::framework {
class TF_Preview;
}

namespace orv::orders {
class TF_DigitacaoPedido;
}

namespace orv::stock {

// One captured row of a view: its record's key value and its grouping level.
class TRecordInfo {
 public:
  rtl::Variant KeyValues;
  int ALevel = 0;
};

// A list of row infos that owns them.
class TRecordInfos {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TRecordInfo* GetItem(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
  void Add(std::unique_ptr<TRecordInfo> info) { items_.push_back(std::move(info)); }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TRecordInfo>> items_;
};

// A view's state by key value: its expanded rows (in display order), its selection (records and
// the range of selected columns, -1 for none), its focused row and its first visible row.
// Captured at construction; Restore re-applies it to the view (the same one after its data was
// read again): every group collapsed, then the expanded rows, the selection, the focus and the
// top row; keys that no longer exist are skipped. The grid's drawing is suspended meanwhile and
// turned back on (with a redraw) in every case.
class TcxGridStatus {
 public:
  explicit TcxGridStatus(ui::TcxCustomGridTableView& AGridView);
  ~TcxGridStatus();
  TcxGridStatus(const TcxGridStatus&) = delete;
  TcxGridStatus& operator=(const TcxGridStatus&) = delete;

  void Restore(ui::TcxCustomGridTableView& AGridView);

  TRecordInfos GroupRecords;
  TRecordInfos SelectedRecords;
  int SelStartItem = -1;
  int SelEndItem = -1;
  std::unique_ptr<TRecordInfo> AFocusedRow;
  std::unique_ptr<TRecordInfo> TopRow;

  // The row showing info's record, expanding the groups on the way (one level at a time) as
  // it walks the rows from the top; -1 when there is none (or no info).
  static int FindRowForInfo(ui::TcxCustomGridTableView& AGridView, const TRecordInfo* AInfo);

 private:
  static std::unique_ptr<TRecordInfo> NewRecordInfo(ui::TcxCustomGridTableView& AGridView, int ARowIndex);
  void CaptureSelection(ui::TcxCustomGridTableView& AGridView);
  void CaptureExpandedGroups(ui::TcxCustomGridTableView& AGridView);
  void CaptureFocus(ui::TcxCustomGridTableView& AGridView);
  void ReapplyExpandedGroups(ui::TcxCustomGridTableView& AGridView);
  void ReapplySelection(ui::TcxCustomGridTableView& AGridView);
  void ReapplyFocus(ui::TcxCustomGridTableView& AGridView);
};

class TF_ConsultaEstoqueVendas : public framework::TF_Consult_Form5 {
 public:
  explicit TF_ConsultaEstoqueVendas(ui::TComponent* owner);
  ~TF_ConsultaEstoqueVendas() override;

  // ---- tool bar and menu
  ui::TSpeedButton* B_DetalhePedido;
  ui::TSpeedButton* b_AtualizarEstoque;
  ui::TToolButton* ToolButton3;
  ui::TSpeedButton* B_Imprimir;
  ui::TMenuItem* Localizar1;
  ui::TMenuItem* N1;
  ui::TMenuItem* DetalhesPedido1;
  ui::TMenuItem* N2;
  ui::TMenuItem* Imprimir1;

  // ---- filters
  ui::TPanel* Panel1;
  ui::TLabel* Label3;
  ui::TMemo* Memo1;
  ui::TSpeedButton* b_Almoxarifado;
  ui::TLabel* LbAlmoxarifado;
  ui::TPanel* Pn_Filtro;
  ui::TGroupBox* GB_Filtro;
  ui::TPanel* Pnl_Campanha;
  ui::TLabel* Lbl_Campanha;
  ui::TDBLookupComboBox* DBLkCB_Campanha;
  ui::TPanel* Pnl_Regiao;
  ui::TLabel* Lbl_Regiao;
  framework::TNumEdit* NumEdit1;
  ui::TSpeedButton* SpeedButton1;
  ui::TLabel* l_DescVenda;
  ui::TRadioGroup* RG_BaseEstoque;
  ui::TGroupBox* GroupBox1;
  ui::TToggleSwitch* B_LigaTimer;
  ui::TLabel* lblAtualizacaoAutomatica;
  ui::TTimer* TimerAtualiacaoAuto;
  ui::TLabel* lbl_ultimaAtualizacaoJob;
  ui::TPanel* PnlDataEntrega;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TDateEdit* cxDataEntrega;
  ui::TCheckBox* ckbProducao_Disponivel;

  // ---- grids
  ui::TcxGrid* grdFamiliaGrupo;
  ui::TcxGridDBBandedTableView* DBTVConsulta;
  ui::TcxGridLevel* grdFamiliaGrupoLevel1;
  ui::TSplitter* Splitter1;
  ui::TcxGrid* grdPedidos;
  ui::TcxGridDBBandedTableView* DBTVConsultaDetalhe;
  ui::TcxGridLevel* grdPedidosLevel1;
  ui::TcxGridDBColumn* DBTVConsultaCODIGO_PRODUTO;
  ui::TcxGridDBColumn* DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTE;
  ui::TcxGridDBColumn* DBTVConsultaDetalheUSUARIO_DIGITACAO;
  ui::TcxGridDBColumn* DBTVConsultaDetalheVALIDA_COTA_ESTOQUE;
  // Styles, RGB as the screen paints them.
  ui::TcxStyle cxStyle20, cxStyle21, cxStyle4, cxStyle9, cxStyle23, StylePreto, StyleVermelho, StyleBranco;

  // ---- data
  data::TQuery* Q_Consulta;
  data::TUpdateSQL* UPD_Consulta;
  data::TDataSource* DS_Consulta;
  data::TQuery* Q_ConsultaDetalhe;
  data::TDataSource* DS_ConsultaDetalhe;
  data::TQuery* Q_AtualizaGrid;
  data::TQuery* Q_AtualizaEstoque;
  data::TQuery* Q_ParametroVenda;
  data::TQuery* Q_Funcionario;
  data::TQuery* QR_CampanhaFIFO;
  data::TDataSource* DS_CampanhaFIFO;
  data::TQuery* Q_ConsultaRel;

  // The grids' states across a re-query; none outside a search or a drill-down refresh.
  std::unique_ptr<TcxGridStatus> LayoutConsulta;
  std::unique_ptr<TcxGridStatus> LayoutDetalhe;

  // ---- report (U_ConsultaEstoqueVendas_Relatorio.cpp)
  std::unique_ptr<report::TReport> ppLayout;
  report::TImage* ppLogotipo = nullptr;
  report::TCheckBoxItem* chkDescProdDiaRel = nullptr;
  report::TLabel* ppLabelAlmoxarifado = nullptr;
  report::TLabel* ppLabelDataProgramada = nullptr;
  report::TBand* ppHeaderBand2 = nullptr;
  // The report viewer of the print under way (released afterwards).
  framework::TF_Preview* F_Preview = nullptr;

  // ---- handlers
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(ui::TObject* Sender);
  void B_LocalizaClick(ui::TObject* Sender);
  void Memo1Change(ui::TObject* Sender);
  void Memo1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void b_AlmoxarifadoClick(ui::TObject* Sender);
  void SpeedButton1Click(ui::TObject* Sender);
  void NumEdit1Exit(ui::TObject* Sender);
  void cxDataEntregaExit(ui::TObject* Sender);
  void QR_CampanhaFIFOBeforeOpen(data::TDataSet& DataSet);
  void RG_BaseEstoqueClick(ui::TObject* Sender);
  void ckbProducao_DisponivelClick(ui::TObject* Sender);
  void B_LigaTimerClick(ui::TObject* Sender);
  void TimerAtualiacaoAutoTimer(ui::TObject* Sender);
  void b_AtualizarEstoqueClick(ui::TObject* Sender);
  void DBTVConsultaKeyUp(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBTVConsultaStylesGetContentStyle(ui::TcxCustomGridTableView* Sender, int ARecordIndex,
                                         ui::TcxGridDBColumn* AItem, const ui::TcxStyle*& AStyle);
  void DBTVConsultaCanFocusRecord(ui::TcxCustomGridTableView* Sender, int ARecordIndex, bool& AAllow);
  void DBTVConsultaDetalheCanFocusRecord(ui::TcxCustomGridTableView* Sender, int ARecordIndex, bool& AAllow);
  void Q_ConsultaAfterOpen(data::TDataSet& DataSet);
  void Q_ConsultaDetalheAfterOpen(data::TDataSet& DataSet);
  void B_DetalhePedidoClick(ui::TObject* Sender);
  void DBTVConsultaDetalheRAZAO_SOCIAL_CLIENTEPropertiesStartClick(ui::TObject* Sender);
  void B_ImprimirClick(ui::TObject* Sender);
  void Q_ConsultaRelAfterOpen(data::TDataSet& DataSet);
  void ppLayoutBeforePrint(report::TReport& Sender);
  void ppHeaderBand2BeforePrint(report::TBand& Sender, bool& PrintBand);

  // ---- screen routines
  // Key 1 := the valid, distinct warehouse codes of the list (0 for an empty list).
  void PreencheClausulaAlmoxarifados();
  // The product row's balances again from the database when they disagree with its orders.
  void AtualizaTotaisProduto();
  // Band 8 ("Campanha Venda") shows when any campaign exists.
  void ConfiguraBandaCampanha();
  // The bands, buttons and panels of the chosen basis (the filter panel with filtro).
  void AplicaLayoutBase(bool filtro);
  // 'C' for the quota basis, 'F' for the physical one.
  std::string BaseEstoque() const;
  // Whether the order of the order query's current row changed in the database since the query
  // was read (a snapshot of its rows before the change button, when one was taken).
  bool PedidoAlterado(data::TQuery& AQuery);

  // COTA_ESTOQUE_SEGMENTAR of the session company, trimmed ("" before the show).
  std::string Segmentacao() const;

 private:
  void MontaTela();
  void MontaGrades();
  void MontaRelatorio();
  void MontaDados();
  // Show steps, raising their failures.
  void Exibe();
  // The search's body; the automatic refresh stops after a failure of one it started.
  void Localiza();
  void AbrePedido();
  // The order's rows of the order query (key, then every column's value), for PedidoAlterado.
  using Linha = std::vector<rtl::Variant>;
  std::vector<std::pair<std::string, Linha>> LinhasDoPedido(data::TDataSet& query, const rtl::Variant& pedido) const;

  bool exibindo_ = false;
  bool timer_em_curso_ = false;
  // Set by the drill-down: the order's rows before the change button (see PedidoAlterado).
  bool instantaneo_ = false;
  rtl::Variant pedido_instantaneo_;
  std::vector<std::pair<std::string, Linha>> linhas_pedido_;
  std::vector<std::string> colunas_pedido_;
};

// The screen the export created last; null once freed.
extern TF_ConsultaEstoqueVendas* F_ConsultaEstoqueVendas;

// Opens the order list `lista` (kept hidden by its caller) on one order alone: the order's
// company, number and issue day, every other criterion off, as the order drill-down reads it.
void AbreListaNoPedido(orders::TF_DigitacaoPedido& lista, const rtl::Variant& empresa, const rtl::Variant& pedido,
                       rtl::TDateTime emissao);

// RAMO_ATIVIDADE of the company ("FRIG" for a meat packer); empty when there is no such company.
std::string RamoAtividadeEmpresa(const rtl::Variant& codigo_empresa);

// The last run of the stock-update job as date and time text ("dd/mm/yyyy hh:nn:ss"); empty
// without a job or on any failure.
std::string UltimaAtualizacaoEstoque(TF_ConsultaEstoqueVendas& AForm);

}  // namespace orv::stock
