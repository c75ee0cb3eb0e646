#pragma once
// TF_LiberacaoPrecoProdutoPadrao, "Produtos Padrão": the products the bulk release sheet always
// lists (torva_ven.liberacao_preco_produto), the same for every company and client. The sheet
// creates it (owned by the sheet), shows it modally and releases it. Adding and removing run in
// the session's open work and commit nothing of their own (the sheet's next row save commits).

#include "framework/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/dbgrids.h"

namespace orv::release {

class TF_LiberacaoPrecoProdutoPadrao : public framework::TF_Single_Form5 {
 public:
  explicit TF_LiberacaoPrecoProdutoPadrao(ui::TComponent* owner);
  ~TF_LiberacaoPrecoProdutoPadrao() override;

  ui::TSpeedButton* B_Adiciona;
  ui::TSpeedButton* B_Exclui;
  ui::TDBGrid* DBGrid1;
  data::TQuery* Q_ProdutosPadrao;
  data::TDataSource* DS_ProdutosPadrao;

  void FormShow(ui::TObject* Sender);
  // A product that is not standard yet, chosen in the search, becomes one.
  void B_AdicionaClick(ui::TObject* Sender);
  // The current product stops being standard, after the question.
  void B_ExcluiClick(ui::TObject* Sender);
};

extern TF_LiberacaoPrecoProdutoPadrao* F_LiberacaoPrecoProdutoPadrao;

// The product search of the dialog and of the sheet's rows: "Código", "Descrição" of the products
// that are not standard; the chosen code, or Null when the user cancels.
rtl::Variant PesquisaProdutoNaoPadrao();

}  // namespace orv::release
