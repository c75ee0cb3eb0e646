#pragma once
// TF_Listagem5: the listing a list screen prints of what its grid shows, built at run time on
// the default layout: one bold title in the column header band and one data text in the
// detail band per grid column, side by side 10 pixels apart, each as wide as its column.
// Columns that do not fit in portrait turn the page to landscape (the footer's emission and
// page items move 328 pixels right); a column that does not fit even then is left out.
// Numbers are right-aligned; from the grid pack's views texts and dates are too.

#include <string>

#include "framework/U_Relatorio_Default5.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"

namespace orv::framework {

class TF_Listagem5 : public TF_Relatorio_Default5 {
 public:
  TF_Listagem5();

  report::TBand* ColumnHeaderBand1;
  report::TBand* DetailBand1;

  // The report's dataset is the grid's (its data source's; the view's data controller's);
  // without one the listing stays empty. The data-aware grid and the table view list every
  // column (hidden ones too), the banded view only the visible ones. The caller sets the
  // title (QRLabel1), previews the report and frees it.
  void CriaRelatorio(ui::TDBGrid& Grid);
  void CriaRelatorio(ui::TcxGridDBTableView& View);
  void CriaRelatorio(ui::TcxGridDBBandedTableView& View);

  // Adds one column: title and field at the next position, then the orientation and
  // dropping rules above.
  void AdicionaColunaRelatorio(const std::string& titulo, const std::string& campo, int largura, bool direita);
};

}  // namespace orv::framework
