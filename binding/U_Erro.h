#pragma once
// The error window and the application's exception handler. Translate turns a failure's raw
// message into the text for users (torva.pkg_erro.mensagem_erro), shows it and keeps the raw
// text for support; a failure tagged "CTB_ONLINE" records the accounting inconsistencies and
// shows their list.

#include <memory>
#include <string>

#include "framework/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/edits.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::binding {

class TF_Erro : public ui::TForm {
 public:
  explicit TF_Erro(ui::TComponent* owner);

  ui::TImage* Image1;
  ui::TImage* Image2;
  ui::TMemo* Memo1;
  ui::TSpeedButton* SpeedButton1;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Copiarinformaestcnicas1;
  ui::TMenuItem* Fechar1;

  // The raw message of the failure last shown.
  std::string sMensagemTecnica;

  // The application's exception handler (installed by DBSync). Never raises for a failing
  // translation: when asking the database for the user text fails, the raw text is shown. A
  // "CTB_ONLINE" failure whose list is empty still shows its user text.
  void Translate(ui::TObject* Sender, const std::exception& E);
  void SpeedButton1Click(ui::TObject* Sender);
  void Copiarinformaestcnicas1Click(ui::TObject* Sender);

 private:
  void MostraMensagem(const std::string& mensagem);
  void TrataInconsistencia(const std::string& mensagem);
};

class TF_ProcessarContabilizacaoInconsistencia : public framework::TF_Single_Form5 {
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(ui::TComponent* owner);

  // On "Data_Base" of the data module's session.
  data::TQuery* Q_Inconsistencia;
  data::TDataSource* DS_Inconsistencia;
  // Columns Empresa, Data, Chave, Espécie, Documento, Descrição; the footer counts the rows.
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* cxGrid1DBTableView1;
  ui::TcxGridDBColumn* cxGrid1DBTableView1CODIGO_EMPRESA;
  ui::TcxGridDBColumn* cxGrid1DBTableView1DATA;
  ui::TcxGridDBColumn* cxGrid1DBTableView1CHAVE;
  ui::TcxGridDBColumn* cxGrid1DBTableView1ESPECIE;
  ui::TcxGridDBColumn* cxGrid1DBTableView1DOCUMENTO;
  ui::TcxGridDBColumn* cxGrid1DBTableView1DESCRICAO;
  ui::TSpeedButton* B_Imprime;
  // The A4 list of the inconsistencies over the list's query (its pipeline Q_Relatorio is the
  // grid's data source): a page header with the title, the company and period labels and the
  // column titles, one detail band per row (the error's whole text as a memo), and a page
  // footer with the product line, the print date and the page number. Its device is "Printer";
  // its printer is the library's (Impressora) unless a caller sets another.
  std::unique_ptr<report::TReport> Relatorio;
  report::TLabel* pplbEmpresa;
  report::TLabel* pplbPeriodo;

  std::string sEmpresaContabil;
  std::string sPeriodoContabil;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  // Prints Relatorio on its printer; fails with "Nenhuma impressora instalada." without one.
  void B_ImprimeClick(ui::TObject* Sender);
  void RelatorioBeforePrint(report::TReport& Sender);

 private:
  void CriaRelatorio();
};

// The library-wide instances; null outside their lives.
extern TF_Erro* F_Erro;
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
// The printer of the library: the deployment's (ORV_PRINTER), or the front end the host
// installs; null for none. Not owned.
extern report::PrintSink* Impressora;

}  // namespace orv::binding
