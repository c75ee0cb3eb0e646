#pragma once
// TF_PesquisaGlobal5Report: the multi-selection search dialog of orvalis_2, one instance created
// at start-up into F_PesquisaGlobal5Report and reused. The caller fills parametrosPesquisa and
// calls Open, which shows the rows of the statement, lets the user narrow them with a word
// search on one column and, in multiple-selection mode, tick several rows; it returns the
// result column of the chosen rows as texts.
//
// Statement layout. In multiple-selection mode the first column is the selection flag SEL (a
// constant 0, ticked in the query's cache only: nothing is ever written to the database), then
// at most nine data columns; in single mode at most nine data columns (columns beyond those are
// not shown). The active flag (nomeCampoAtivo, or ATIVO when the statement mentions it) is
// never a search column and must come last, as the grid hides its last bound column for it;
// while there is one, the rows can be narrowed to active or inactive ones.
//
// The search line: only the name of a result column reaches the statement text (quoted); the
// search value travels as the bind Valor_Pesquisa.

#include <memory>
#include <string>
#include <string_view>

#include "framework/U_PesquisaGlobal5.h"
#include "platform/data/data_source.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

// What the caller fills before Open; LimpaParametros gives these defaults.
struct TParametrosPesquisa {
  std::string Sql;
  // 1-based among the statement's columns, the selection flag not counted.
  rtl::Variant ResultField = rtl::Variant(1);
  // 1-based in the list of search columns.
  rtl::Variant DefaultField = rtl::Variant(2);
  // 1-based in the operator list; 3 is "Contendo".
  rtl::Variant DefaultOperator = rtl::Variant(3);
  // The active flag's column name in capitals; empty for none.
  std::string nomeCampoAtivo;
  // Not read by the dialog.
  pgStyle Style = pgWordSearch;
  bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public ui::TForm, public pesquisa::ControlesPesquisa {
 public:
  // Its creation handler (FormCreate) resets the parameters.
  explicit TF_PesquisaGlobal5Report(ui::TComponent* owner);
  ~TF_PesquisaGlobal5Report() override;

  // The library's alias registry where "Data_Base" is found. Not owned; must outlive the
  // dialog.
  data::TDBSession* Session = nullptr;
  TParametrosPesquisa parametrosPesquisa;

  // Runs the dialog modally on parametrosPesquisa. On OK: in multiple-selection mode the
  // single row's value when the query has exactly one row, else the values of the ticked rows
  // in display order (possibly none); in single mode the current row's value. The list is the
  // caller's. Null when cancelled, and when anything fails: the failure then goes to the
  // application's error handling. The parameters are reset in every case; the query is closed.
  std::unique_ptr<rtl::TStringList> Open();
  void LimpaParametros();

  // The comparison of the search for the operator's caption and the value (trimmed, bound to
  // Valor_Pesquisa): "LIKE" with the value inside its pattern, or the operator itself.
  static pesquisa::Condicao Predicado(std::string_view operador, std::string_view valor);

  ui::TPanel* pnlAtivo;
  ui::TCheckBox* chkAtivos;
  ui::TCheckBox* chkInativos;
  ui::TPanel* pnlMultiplasSelecao;
  ui::TSpeedButton* b_SelecionarTodos;
  ui::TSpeedButton* b_DesmarcarTodos;
  ui::TSpeedButton* b_InverterSelecao;
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* cxGrid1DBTableView1;
  // Columns by index: 0 the selection check box, 1 to 9 the data, 10 the hidden active flag.
  ui::TcxGridDBColumn* grdColunSelecionado;
  ui::TcxGridDBColumn* grdAtivo;
  std::unique_ptr<data::TQuery> Query;
  std::unique_ptr<data::TUpdateSQL> UpdateSQL1;
  std::unique_ptr<data::TDataSource> DataSource1;

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormCloseQuery(ui::TObject* Sender, bool& CanClose);
  // The search on the chosen column, operator, case option and active filter; a single row
  // found presses OK.
  void B_LocalizaClick(ui::TObject* Sender);
  void B_OKClick(ui::TObject* Sender);
  void B_CancelaClick(ui::TObject* Sender);
  // Tick every row, none, or the opposite of each, in display order; the current row stays.
  void b_SelecionarTodosClick(ui::TObject* Sender);
  void b_DesmarcarTodosClick(ui::TObject* Sender);
  void b_InverterSelecaoClick(ui::TObject* Sender);
  void cxGrid1DBTableView1DblClick(ui::TObject* Sender);
  // White on dark blue for the selected row; red for a row whose active flag is not 1 while
  // the active filter shows; black otherwise.
  void cxGrid1DBTableView1CustomDrawCell(ui::TcxCustomGridTableView* Sender, ui::TcxCanvas& ACanvas,
                                         const ui::TcxGridTableDataCellViewInfo& AViewInfo, bool& ADone);

 private:
  enum class Marcacao { Todos, Nenhum, Inverte };
  // The query's text: the statement inside "SELECT T.*  FROM (" ... ") T " and both markers.
  void MontaConsulta();
  void Marca(Marcacao marcacao);
  // The ticked rows' (or the single row's) values of the result column, or the current row's.
  std::unique_ptr<rtl::TStringList> Escolhidos();
  void AjustaLarguras();

  // Set by Open: showing the dialog puts the focus in the search text.
  bool foco_pesquisa_ = false;
};

// The library-wide instance of orvalis_2; null before start-up, after LibExit and in orvalis.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

}  // namespace orv::framework
