#pragma once
// TF_DigitacaoPedidoParametroRelatorio, "Impressão de Pedidos": prints the orders the order
// list hands over under key 2 of the key list. The list creates it through the application
// object into F_DigitacaoPedidoParametroRelatorio, replaces the marker "/*FILTRO*/" of
// Q_Pedidos by its key-2 condition (which names PEDIDO.SEQUENCIAL_PEDIDO), shows it modally
// and releases it.
//
// Layouts (RadioGroup1): 0 "Venda" (Report1), 1 "Venda (Matricial)" (the text layout on
// RDprint1), 2 "Distribuição" (Report2); a company whose MODELO_IMPRESSAO_PEDIDO is 'B' always
// prints RepModeloB, one order per page. Formats (RadioGroup2): 0 "Contínuo", 1 "Um por
// Página", 2 "Dois por Página"; the text layout never runs continuous.
//
// Print mark: after a run sent to the printer (not a preview), the orders that were printed,
// and only those, get IMPRESSO 1, in one transaction of the form's own when none is open; a
// transaction the host has open takes the marks with its own work and is not committed here.

#include <memory>
#include <set>

#include "framework/U_Print_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/print/rdprint.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/stdctrls.h"

namespace orv::orders {

class TF_DigitacaoPedidoParametroRelatorio : public framework::TF_Print_Form5 {
 public:
  explicit TF_DigitacaoPedidoParametroRelatorio(ui::TComponent* owner);
  ~TF_DigitacaoPedidoParametroRelatorio() override;

  ui::TLabel* Label5;
  ui::TLabel* Label2;
  ui::TRadioGroup* RadioGroup1;
  ui::TRadioGroup* RadioGroup2;
  ui::TCheckBox* CheckBox2;

  data::TQuery* Q_Pedidos;
  data::TDataSource* DS_Pedidos;
  // The items of one order, parameter sequencial_pedido.
  data::TQuery* Q_ItemPedido;
  data::TDataSource* DS_ItemPedido;
  // Marks one order (SEQUENCIAL_PEDIDO) printed.
  data::TQuery* Q_Pedido_Impresso;

  // A4 portrait over Q_Pedidos, grouped by NUMERO_PEDIDO, the items in a sub-report over
  // Q_ItemPedido. Device "Screen" between runs.
  std::unique_ptr<report::TReport> Report1;     // "Venda"
  std::unique_ptr<report::TReport> Report2;     // "Distribuição"
  std::unique_ptr<report::TReport> RepModeloB;  // model B
  report::TBand* ppGroupHeaderBand1;  // Report2
  report::TBand* ppGroupHeaderBand2;  // Report1
  report::TBand* ppGroupHeaderBandB;  // RepModeloB
  report::TDBText* ppDBTextUnitario;   // unit price of "Venda"
  report::TDBText* ppDBTextUnitarioB;  // unit price of model B
  report::TLabel* ppLabelCadastro;
  report::TLabel* ppLabelCadastroB;
  report::TImage* ppImage1;
  report::TImage* ppImage2;
  report::TImage* ppImageB;

  // The text layout: 80 columns, 33 lines a page (66 for two orders a page), accents
  // transliterated for the printer. A preview shows the job as the printer sets it (the
  // preview window, F_Preview); a print hands it to the printer.
  std::unique_ptr<print::TRDprint> RDprint1;
  // Whether the last text job was a preview.
  bool VisualizaTexto = false;
  // The printer of the page reports and of the text layout; the library's (binding::Impressora)
  // when null. Not owned.
  report::PrintSink* Impressora = nullptr;

  // Orders placed on the current page by the page formats.
  int vQtdePedidos = 0;

  void FormShow(ui::TObject* Sender);
  // Sender B_Visualiza previews, anything else prints.
  void B_ImprimeClick(ui::TObject* Sender);
  void RadioGroup1Click(ui::TObject* Sender);
  void RadioGroup2Click(ui::TObject* Sender);
  // The current row of Q_Pedidos in the text layout, its block starting at line s.
  void ImprimePedidoTexto(unsigned s);

  // Report events.
  void ppDBText1Print();
  void ppDBText20Print();
  void ppDetailBand4BeforePrint(report::TBand& Sender, bool& PrintBand);
  void ppGroupHeaderBand1AfterPrint(report::TBand& Sender);
  void ppGroupHeaderBand2AfterPrint(report::TBand& Sender);
  void Report1BeforePrint(report::TReport& Sender);
  void Report2BeforePrint(report::TReport& Sender);
  void RepModeloBBeforePrint(report::TReport& Sender);

 private:
  bool ModeloB() const;
  void AbreItens();
  void AvisoCadastral();
  void PreparaRelatorio(report::TReport& relatorio, report::TBand& grupo, report::TImage& logo);
  void ContaPedidoNaPagina(report::TBand& grupo);
  void ImprimeTexto(bool visualiza);
  void ImprimeRelatorio(report::TReport& relatorio, bool visualiza);
  void MarcaImpressos();
  void CriaRelatorios();
  std::unique_ptr<report::TReport> MontaRelatorio(int layout);

  std::set<int> impressos_;
  std::set<const report::TImage*> logos_carregados_;
};

extern TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio;

}  // namespace orv::orders
