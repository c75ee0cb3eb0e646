#pragma once
// TF_DigitacaoPedidoDetalhesRedeLojas, "Redes Lojas": the stores of the order client's network
// (the clients sharing its head-office tax number) that the order's items are distributed
// to. The order-detail form creates it for one modal run; it reads the order list's current
// order and hands nothing back: "&Confirmar" writes the ticked stores into the order's
// distribution rows and closes; "&Sair" writes nothing. An unticked store leaves its column,
// its quantities kept there (hidden, still counted in each row's total); a newly ticked one
// takes the first column without store or quantities, else the first left by a store, which
// it starts empty.

#include "framework/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/cxgrid.h"

namespace orv::orders {

class TF_DigitacaoPedidoDetalhesRedeLojas : public framework::TF_Single_Form5 {
 public:
  explicit TF_DigitacaoPedidoDetalhesRedeLojas(ui::TComponent* owner);
  ~TF_DigitacaoPedidoDetalhesRedeLojas() override;

  ui::TSpeedButton* B_Adicionar;
  ui::TcxGrid* cxGridRedesLojas;
  ui::TcxGridDBTableView* cxGridRedesLojasDBTV;
  ui::TcxGridDBColumn* cxGridRedesLojasDBTVSELECIONADO;
  data::TQuery* Q_RedesLojas;
  data::TUpdateSQL* UPD_RedesLojas;
  data::TDataSource* DS_RedesLojas;
  // The column of one store among the order's distribution rows.
  data::TQuery* Q_LocalizaColuna;

  // The stores ticked at the moment.
  int qtdeAdicionada = 0;

  void FormShow(ui::TObject* Sender);
  void cxGridRedesLojasDBTVSELECIONADOPropertiesChange(ui::TObject* Sender);
  void B_AdicionarClick(ui::TObject* Sender);
  void cxGridRedesLojasDBTVCustomDrawCell(ui::TcxCustomGridTableView* Sender, ui::TcxCanvas& ACanvas,
                                          const ui::TcxGridTableDataCellViewInfo& AViewInfo, bool& ADone);
  void GravaDistribuicaoRede();

 private:
  // The order the stores are chosen for: the owning detail form's.
  rtl::Variant Pedido() const;
  // The column a new store of the order takes (see the file comment); 0 when all 50 hold one.
  int ColunaLivre(const rtl::Variant& pedido);
  // A block of the order's distribution run and committed on its own.
  void ExecutaBloco(const std::string& bloco,
                    std::initializer_list<std::pair<const char*, rtl::Variant>> binds);
};

extern TF_DigitacaoPedidoDetalhesRedeLojas* F_DigitacaoPedidoDetalhesRedeLojas;

}  // namespace orv::orders
