#include "framework/U_PesquisaGlobalXE.h"

#include "platform/rtl/exceptions.h"

namespace orv::framework {

TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(ui::TComponent* owner) : TF_PesquisaGlobal5(owner) {
  SetName("F_PesquisaGlobalXE");
  auto query = std::make_unique<data::TFDQuery>();
  query->SetName("Query");
  query->AfterOpen = [this](data::TDataSet&) { QueryAfterOpen(); };
  FDQuery = query.get();
  DataSource1->SetDataSet(FDQuery);
  Query = std::move(query);
}

void TF_PesquisaGlobalXE::PreparaQuery() {
  if (Connection == nullptr)
    throw rtl::EDatabaseError("F_PesquisaGlobalXE: nenhuma conexão foi atribuída (Connection)");
  FDQuery->SetConnection(Connection);
}

}  // namespace orv::framework
