#pragma once
// TF_CEP, "Pesquisa CEP": the postal-code lookup. Consulta looks one postal code up in the
// postal-code service and leaves the address in Dados, copying the city and the postal code
// into TORVA_FIN.CIDADE and TORVA_FIN.CEP; Pesquisa is the modal search by address. The
// taxpayer-registry form creates one for itself (owner: the application) and frees it with
// itself.

#include <memory>
#include <string>

#include "framework/C_Filter.h"
#include "platform/data/data_source.h"
#include "platform/data/memory_dataset.h"
#include "platform/data/query.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "services/WS_CEP.h"

namespace orv::services {

struct TDadosCEP {
  double IDCidade = 0;
  std::string CodigoMunicipio;
  std::string CEP;  // "99999-999"
  std::string Endereco;
  std::string UF;
  std::string Municipio;
  std::string Bairro;
};

class TF_CEP : public framework::TFilter {
 public:
  explicit TF_CEP(ui::TComponent* owner);

  TDadosCEP Dados;

  ui::TLabel* Label1;
  ui::TEdit* edtUf;
  ui::TLabel* Label2;
  ui::TEdit* edtMunic;
  ui::TLabel* Label3;
  ui::TEdit* edtEnd;
  ui::TLabel* Label4;
  ui::TEdit* edtBairro;
  ui::TLabel* Label5;
  ui::TSpinEdit* spnLimite;
  ui::TLabel* Label6;
  ui::TSpeedButton* B_Localiza;
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* cxGrid1DBTableView1;
  data::TClientDataSet* CDS;
  data::TDataSource* DS;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Pesquisar1;
  ui::TMenuItem* OK1;
  ui::TMenuItem* Cancela1;
  data::TQuery* Q_Cidade;
  data::TQuery* Q_CEP;

  // The service's address; empty for the deployment's default.
  std::string Endereco;

  // 0 found (Dados filled, tables in step), -1 not found or not "99999-999", 9 the service or
  // the tables failed.
  int Consulta(const std::string& pCEP);
  // The modal search: -2 when left without OK, else Consulta of the chosen row's postal code.
  int Pesquisa();
  void Inicializa();
  // The city and the postal code of Dados in the ERP's tables, as one change.
  void SincronizaTabelas();

  void B_LocalizaClick(ui::TObject* Sender);
  void B_OKClick(ui::TObject* Sender);
  void B_CancelaClick(ui::TObject* Sender);
  void cxGrid1DBTableView1DblClick(ui::TObject* Sender);
  void Pesquisar1Click(ui::TObject* Sender);
  void OK1Click(ui::TObject* Sender);
  void Cancela1Click(ui::TObject* Sender);
};

// "12345678" as "12345-678": a hyphen before the sixth character of a text that has one.
std::string FormataCEP(const std::string& cep);

}  // namespace orv::services
