#pragma once
// TCF_LiberacaoPreco: the layout of the price-release list (no behaviour): caption "Liberação de
// Preço", a top panel with the company box, the read-only release grid and the spreadsheet
// button on the tool bar.

#include "framework/C_EntryGrid5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

namespace orv::release {

class TCF_LiberacaoPreco : public framework::TF_EntryGrid5 {
 public:
  explicit TCF_LiberacaoPreco(ui::TComponent* owner);

  ui::TPanel* Panel1;
  ui::TLabel* Label1;
  ui::TDBLookupComboBox* DBLookupComboBox1;
  ui::TSpeedButton* SpeedButton1;
  ui::TDBGrid* DBGrid1;
};

}  // namespace orv::release
