#pragma once
// TF_PesquisaGlobalXE: TF_PesquisaGlobal5 over the second data-access layer, created at
// start-up and opened by no screen. Open, the search and the sort are TF_PesquisaGlobal5's; the
// statement runs in a TFDQuery on Connection instead of by alias.
//
// The library carries no such connection: whoever wants this dialog sets Connection (a
// connection of their own) first. Open without one raises rtl::EDatabaseError before anything
// is shown.

#include "framework/U_PesquisaGlobal5.h"
#include "platform/data/fd_connection.h"

namespace orv::framework {

class TF_PesquisaGlobalXE : public TF_PesquisaGlobal5 {
 public:
  explicit TF_PesquisaGlobalXE(ui::TComponent* owner);

  // Not owned; must outlive every Open.
  data::TFDConnection* Connection = nullptr;
  // The dialog's query (Query) as this layer's query.
  data::TFDQuery* FDQuery;

 protected:
  void PreparaQuery() override;
};

// The library-wide instance of orvalis; null before start-up, after LibExit and in orvalis_2.
extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;

}  // namespace orv::framework
