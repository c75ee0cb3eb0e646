#pragma once
// TCF_LiberacaoPrecoDetalhe: the layout of the price-release record form (no behaviour):
// caption "Detalhes da Liberação de Preço", the parties, table, condition, product and date in
// Panel1, the expected quantity in Panel2, prices, cost, commission and the releasing user in
// Panel3. The data controls are bound to the DS_MainTable of the list that owns the form.

#include "framework/C_DetailGrid5.h"
#include "platform/data/data_source.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace orv::release {

class TCF_LiberacaoPrecoDetalhe : public framework::TF_DetailGrid5 {
 public:
  // fonte: the list's DS_MainTable.
  TCF_LiberacaoPrecoDetalhe(ui::TComponent* owner, data::TDataSource* fonte);

  ui::TPanel* Panel1;
  ui::TLabel* Label1;  // "Representante"
  ui::TDBEdit* DBEdit3;
  ui::TDBText* DBText3;
  ui::TSpeedButton* SpeedButton2;
  ui::TLabel* Label2;  // "Cliente"
  ui::TDBEdit* DBEdit1;
  ui::TDBText* DBText1;
  ui::TSpeedButton* SpeedButton8;
  ui::TDBCheckBox* ckhLiberarRede;
  ui::TLabel* Label3;  // "Tabela de Preço"
  ui::TDBEdit* DBEdit5;
  ui::TDBText* DBText5;
  ui::TSpeedButton* SpeedButton3;
  ui::TLabel* Label4;  // "Condição"
  ui::TDBEdit* DBEdit6;
  ui::TDBText* DBText6;
  ui::TSpeedButton* SpeedButton4;
  ui::TLabel* Label5;  // "Produto"
  ui::TDBEdit* DBEdit2;
  ui::TDBText* DBText2;
  ui::TSpeedButton* SpeedButton1;
  ui::TLabel* Label7;  // "Data"
  ui::TDBDateEdit* AdrockDBDateTimeEdit1;

  ui::TPanel* Panel2;
  ui::TLabel* Label8;  // "Quantidade Prevista"
  ui::TDBEdit* DBEdit9;

  ui::TPanel* Panel3;
  ui::TLabel* Label9;  // "Preço Anterior"
  ui::TDBText* DBText4;
  ui::TLabel* Label6;  // "Preço Liberado"
  ui::TDBEdit* DBEdit4;
  ui::TDBCheckBox* DBChk_VendaLiberada;
  ui::TLabel* Label10;  // "Preço Custo Anterior"
  ui::TDBText* DBText8;
  ui::TLabel* Label11;  // "Preço Custo Liberado"
  ui::TDBEdit* DBEdit8;
  ui::TDBCheckBox* cxDBCheckBox1;
  ui::TLabel* Label12;  // "Comissão"
  ui::TDBEdit* DBEdit7;
  ui::TDBCheckBox* AdrockDBCheckBox1;
  ui::TLabel* Label13;  // "Usuário Liberação"
  ui::TDBText* DBText7;
};

}  // namespace orv::release
