#pragma once
// TF_Relatorio_Default5: the default layout of the system's generated reports, A4 portrait:
// the title right-aligned in the page header beside the session company's logo, and the
// emission date and page number in the page footer. The logo is loaded once per report,
// before the first page (CarregaLogotipo); without one the picture stays as designed.

#include "platform/report/report.h"

namespace orv::framework {

// The product's name line of the reports' page footers.
inline constexpr const char* kLinhaProduto = "Orvalis";

class TF_Relatorio_Default5 : public report::TReport {
 public:
  TF_Relatorio_Default5();

  report::TBand* QRBand2;  // page header
  report::TLabel* QRLabel1;
  report::TImage* QRImage1;
  report::TShape* QRShape2;
  report::TBand* QRBand4;  // page footer
  report::TLabel* QRLabel4;
  report::TLabel* QRLabel5;
  report::TSysData* QRSysData1;
  report::TLabel* QRLabel6;
  report::TSysData* QRSysData2;
  report::TShape* ShapeRodape;

  // Lays the report out into the viewer window (TF_Preview, shown modally) and frees it.
  void Preview();

  // Both load the logo (CarregaLogotipo); the title keeps to the band's right edge.
  void QuickRepBeforePrint(report::TReport& Sender);
  void QRBand2BeforePrint(report::TBand& Sender, bool& PrintBand);
  // Once per report (QRImage1's Tag goes from 0 to 1), when QRImage1 is enabled.
  void CarregaLogotipo();
};

}  // namespace orv::framework
