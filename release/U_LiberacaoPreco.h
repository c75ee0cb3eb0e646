#pragma once
// TF_LiberacaoPreco, "Liberação de Preço": the price releases of one company
// (TORVA_VEN.LIBERACAO_PRECO) and the checks every save of a release passes, above all the test
// of the released price against the user's release ranges. The order-detail form creates it,
// owned by itself, into F_LiberacaoPreco and drives it without showing it: company in
// DBLookupComboBox1, the hand-over record of the record form, B_LocalizaClick, then
// B_NovoClick with B_Novo (a new release) or B_Altera (the release MainTable was positioned on
// by ID_LIBERACAO_PRECO). A test may put a stand-in, owned by the same form, into
// F_LiberacaoPreco instead (B_LocalizaClick and B_NovoClick are virtual). Shown, it is a list
// screen with its company box, tool bar, the bulk release sheet ("Planilha de Liberação"),
// listing and title sort.
//
// Creation (in the constructor, so a failure reaches the creator and leaves nothing behind)
// creates the record form F_LiberacaoPrecoDetalhe, owned by the list, and opens Q_Empresa and
// Q_Parametros for its first company; database errors propagate. Every query runs on the
// library's "Data_Base".
//
// Saving a release (the record form's Grava posts MainTable inside its transaction):
// MainTableBeforePost refuses with a box and a silent abort what the checks refuse, leaving the
// release in edit; a discount inside one of the user's ranges is accepted at once, without the
// table, condition and quantity checks; one outside them is saved only with the employee's
// permission, marked LIBERADO_PRECO_FORA_ALCADA = 1.

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "release/C_LiberacaoPreco.h"

namespace orv::release {

class TF_LiberacaoPrecoDetalhe;

class TF_LiberacaoPreco : public TCF_LiberacaoPreco {
 public:
  explicit TF_LiberacaoPreco(ui::TComponent* owner);
  ~TF_LiberacaoPreco() override;

  // The companies the database user may see, RAZAO_SOCIAL shown as "( 01) Legal name"; its
  // current row is the chosen company (DBLookupComboBox1 moves it).
  data::TQuery* Q_Empresa;
  data::TDataSource* DS_Empresa;
  // The sales parameters of the listed company.
  data::TQuery* Q_Parametros;
  // The employee row's PERMITE_PREC_FORA_FX_LIBERACAO.
  data::TQuery* Q_PermissaoUsuario;

  // The chosen company (CODIGO_EMPRESA of Q_Empresa's current row; 0 without one).
  double EmpresaEscolhida() const;
  // The record form this list created (null after it went).
  TF_LiberacaoPrecoDetalhe* Detalhe() const { return detalhe_; }

  void FormCreate(ui::TObject* Sender);
  void FormDestroy(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  // Lists the releases of the chosen company and re-reads its parameters.
  virtual void B_LocalizaClick(ui::TObject* Sender);
  // By Sender: B_Novo inserts a release with the record form (modal), B_Altera or DBGrid1
  // changes MainTable's current one, B_Exclui (while enabled) deletes it after the question;
  // anything else does nothing. Returns when the record form has closed; its failures pass.
  virtual void B_NovoClick(ui::TObject* Sender);
  void B_PrintClick(ui::TObject* Sender);
  void DBGrid1TitleClick(ui::TColumn* Column);
  void DBLookupComboBox1CloseUp(ui::TObject* Sender);
  // "Planilha de Liberação": the bulk release sheet, modal; the list is read again afterwards.
  void SpeedButton1Click(ui::TObject* Sender);
  void MainTableAfterInsert(data::TDataSet& DataSet);
  void MainTableBeforePost(data::TDataSet& DataSet);
  void MainTableAfterOpen(data::TDataSet& DataSet);

 private:
  friend class TF_LiberacaoPrecoDetalhe;
  void CopiaUltimaLiberacao();
  // The error or warning box (button OK), then a silent abort.
  [[noreturn]] void Recusa(const std::string& texto, bool erro);
  TF_LiberacaoPrecoDetalhe* detalhe_ = nullptr;
};

// The list the order-detail form keeps (each library has its own); null while there is none.
extern TF_LiberacaoPreco* F_LiberacaoPreco;

}  // namespace orv::release
