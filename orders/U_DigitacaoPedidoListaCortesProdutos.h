#pragma once
// TF_DigitacaoPedidoListaCortesProdutos, "Lista de Cortes de Produtos": the cuts of the order's
// client still pending (or, with "Meu Pedido", of the order alone) and those given up. Ticked
// pending cuts are brought back into the order ("&Recuperar": as much of each as the stock
// covers, after the client's credit limits; the rest stays pending) or given up for good
// ("&Descartar"). Each writes in one committed block; the ticks live in the dialog. The
// order-detail form creates it for one modal run.

#include "framework/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::orders {

class TF_DigitacaoPedidoDetalhe;

class TF_DigitacaoPedidoListaCortesProdutos : public framework::TF_Single_Form5 {
 public:
  // owner: the order-detail form whose order (and client) the list is about.
  explicit TF_DigitacaoPedidoListaCortesProdutos(ui::TComponent* owner);
  ~TF_DigitacaoPedidoListaCortesProdutos() override;

  ui::TSpeedButton* btnRecuperar;
  ui::TSpeedButton* btnDescartar;
  ui::TMenuItem* Recuperar1;
  ui::TMenuItem* Descartar1;
  ui::TRadioGroup* rdgTipoFiltro;
  ui::TPageControl* pgcCortes;
  ui::TTabSheet* tabPendentes;
  ui::TTabSheet* tabDescartados;
  ui::TPanel* pnlBotoes;
  ui::TButton* btnSelecionarTodos;
  ui::TButton* btnDesmarcarTodos;
  ui::TButton* btnInverterSelecao;
  ui::TcxGrid* cxGridPendentes;
  ui::TcxGridDBBandedTableView* cxGridPendentesDBBTV;
  ui::TcxGridDBBandedColumn* cxGridPendentesDBBTVFLAG;
  ui::TcxGrid* cxGridDescartados;
  ui::TcxGridDBBandedTableView* cxGridDescartadosDBBTV;
  data::TQuery* Q_Pendentes;
  data::TUpdateSQL* UPD_Pendentes;
  data::TDataSource* DS_Pendentes;
  data::TQuery* Q_Descartados;
  data::TDataSource* DS_Descartados;

  void FormShow(ui::TObject* Sender);
  void Q_PendentesBeforeOpen(data::TDataSet& DataSet);
  void Q_PendentesAfterOpen(data::TDataSet& DataSet);
  void Q_DescartadosBeforeOpen(data::TDataSet& DataSet);
  void Q_DescartadosAfterOpen(data::TDataSet& DataSet);
  void rdgTipoFiltroClick(ui::TObject* Sender);
  void btnSelecionarTodosClick(ui::TObject* Sender);
  void btnDesmarcarTodosClick(ui::TObject* Sender);
  void btnInverterSelecaoClick(ui::TObject* Sender);
  void btnRecuperarClick(ui::TObject* Sender);
  void btnDescartarClick(ui::TObject* Sender);

 private:
  enum class TMarca { Todos, Nenhum, Inverte };
  void MarcaLinhas(TMarca marca);
  void ReabreListas();
  // The ticked pending cuts (with com_estoque, only those with free stock) under key 19, and
  // the value of what the stock covers of them; returns how many rows were ticked.
  int MarcadosNaChave(bool com_estoque, double& valor);
  void Filtra(data::TDataSet& DataSet);
  TF_DigitacaoPedidoDetalhe& detalhe_;
};

extern TF_DigitacaoPedidoListaCortesProdutos* F_DigitacaoPedidoListaCortesProdutos;

}  // namespace orv::orders
