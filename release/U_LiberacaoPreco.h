#pragma once
// TF_LiberacaoPreco, "Liberação de Preço": the list of one company's price releases. The
// order-detail form creates it, owned by itself, into F_LiberacaoPreco, never shows it, and
// drives it: company in DBLookupComboBox1, B_LocalizaClick, then B_NovoClick with B_Novo
// (a new release) or B_Altera (the release MainTable was positioned on). It frees it with
// itself; a test may put a stand-in, owned by the same form, into F_LiberacaoPreco instead
// (B_LocalizaClick and B_NovoClick are virtual).
//
// Creation (in the constructor, so a failure reaches the creator and leaves nothing behind)
// creates the record form F_LiberacaoPrecoDetalhe, owned by the list, and opens Q_Empresa and
// Q_Parametros for its first company; database errors propagate. Every query runs on the
// library's "Data_Base".
//
// This is the list's frame: it lists and opens the record form, but the release's defaults
// and saving checks come with the price-release screens, so until then it refuses to save or
// delete a release ("Liberação de preço não disponível.").

#include "framework/C_EntryGrid5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

namespace orv::release {

inline constexpr const char* kLiberacaoPrecoIndisponivel = "Liberação de preço não disponível.";

class TF_LiberacaoPreco : public framework::TF_EntryGrid5 {
 public:
  explicit TF_LiberacaoPreco(ui::TComponent* owner);
  ~TF_LiberacaoPreco() override;

  ui::TPanel* Panel1;
  ui::TLabel* Label1;
  // The chosen company: setting KeyValue moves Q_Empresa to it.
  ui::TDBLookupComboBox* DBLookupComboBox1;
  ui::TDBGrid* DBGrid1;
  // The companies the database user may see, RAZAO_SOCIAL shown as "( 01) Legal name".
  data::TQuery* Q_Empresa;
  data::TDataSource* DS_Empresa;
  // The sales parameters of the listed company.
  data::TQuery* Q_Parametros;

  void FormCreate(ui::TObject* Sender);
  void FormDestroy(ui::TObject* Sender);
  // Lists the releases of Q_Empresa's current company (and re-reads its parameters).
  virtual void B_LocalizaClick(ui::TObject* Sender);
  // By Sender: B_Novo inserts a release with the record form (modal), B_Altera or DBGrid1
  // changes MainTable's current one, B_Exclui (while enabled) deletes it after the question;
  // anything else does nothing. Returns when the record form has closed; its failures pass.
  virtual void B_NovoClick(ui::TObject* Sender);
  void MainTableBeforePost(data::TDataSet& DataSet);
  void MainTableBeforeDelete(data::TDataSet& DataSet);
};

// The list the order-detail form keeps (each library has its own); null while there is none.
extern TF_LiberacaoPreco* F_LiberacaoPreco;

}  // namespace orv::release
