#include "framework/U_PesquisaGlobal2.h"

namespace orv::framework {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {
const char* const kOperadores2[] = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>", nullptr};
}  // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(ui::TComponent* owner) : TF_PesquisaGlobal5(owner) {
  SetName("F_PesquisaGlobal2");
  B_Localiza->SetName("B_Pesquisa");
  B_Localiza->Caption = "&Pesquisar";
  ComboBox2->Items.Clear();
  for (const char* const* op = kOperadores2; *op; ++op) ComboBox2->Items.Add(*op);
  OnShow = [this](ui::TObject*) {
    SetActiveControl(Word_Search->CanFocus() ? static_cast<ui::TWinControl*>(Word_Search) : DBGrid1);
  };
}

rtl::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style) {
  return Executa(SQL, ResultField, DefaultField, DefaultOperator, Style, "");
}

}  // namespace orv::framework
