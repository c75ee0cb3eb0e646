#pragma once
// TF_DigitacaoPedidoConsultaSaldo, "Consulta Saldo Estoque": the sales availability balance of
// one day, for the region or sales team typed in the order list's search box. The order list
// creates it owned by itself, shows it modally and releases it; the dialog reads the list's
// company (Q_Empresa), period start (Data), RegVenda and EqpVenda when it is shown, and only
// reads the database.
//
// The company's FILTRO_DIGITACAO_PEDIDO chooses the rows: "R" by sales region
// (Q_ConsultaEstoqueR, report RB_RelatorioR), "E" by sales team (Q_ConsultaEstoqueE, report
// RB_RelatorioE), anything else none. A region or team the user could not see in the order
// list gives no rows: region mode needs the employee's VISUALIZAR_PEDIDOS 1 or the region
// among the user's regions (TORVA_FIN.REGIAO_USUARIO), team mode membership of the team
// (TORVA_VEN.EQUIPE_VENDA_USUARIO).

#include <memory>
#include <string>

#include "framework/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/report/report.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

namespace orv::orders {

class TF_DigitacaoPedido;

class TF_DigitacaoPedidoConsultaSaldo : public framework::TF_Single_Form5 {
 public:
  // owner is the order list (or, when it is not one, F_DigitacaoPedido is read instead).
  explicit TF_DigitacaoPedidoConsultaSaldo(ui::TComponent* owner);
  ~TF_DigitacaoPedidoConsultaSaldo() override;

  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* SpeedButton1;
  ui::TDBGrid* DBGrid1;
  data::TQuery* Q_ConsultaEstoqueR;
  data::TQuery* Q_ConsultaEstoqueE;
  data::TDataSource* DS_ConsultaEstoqueR;
  data::TDataSource* DS_ConsultaEstoqueE;

  // The two reports, A4, over their mode's query; device "Screen", printing on the library's
  // printer from the viewer. ppShape1 / ppShape2 are the detail lines' background.
  std::unique_ptr<report::TReport> RB_RelatorioR;
  std::unique_ptr<report::TReport> RB_RelatorioE;
  report::TImage* ppImage1;
  report::TImage* ppImage2;
  report::TShape* ppShape1;
  report::TShape* ppShape2;

  // The company's distribution mode, read when the dialog is shown.
  std::string vFiltro_digitacao_pedido;

  // Reads the mode and opens the mode's query. A region text that is no whole number fails
  // with rtl::EConvertError before anything opens; database errors propagate.
  void FormShow(ui::TObject* Sender);
  // Previews the mode's report in a TF_Preview owned by the dialog, released afterwards; with
  // no mode, nothing.
  void SpeedButton1Click(ui::TObject* Sender);
  // The company logo, loaded into the report's image once per dialog when it is enabled; no
  // logo (or a failure) leaves it empty. Each run starts with a shaded detail line.
  void RB_RelatorioRBeforePrint(report::TReport& Sender);
  void RB_RelatorioEBeforePrint(report::TReport& Sender);
  // Toggles the background of the next detail line between RGB(219, 219, 219) and white.
  void ppDetailBand1BeforePrint(report::TBand& Sender, bool& PrintBand);
  void ppDetailBand2BeforePrint(report::TBand& Sender, bool& PrintBand);

 private:
  void MontaGrade();
  std::unique_ptr<report::TReport> MontaRelatorio(int n, const char* titulo_grupo, const char* campo_grupo,
                                                  data::TQuery* dados, report::TImage*& logo,
                                                  report::TShape*& fundo);
  TF_DigitacaoPedido* Lista() const;

  TF_DigitacaoPedido* lista_;
};

}  // namespace orv::orders
