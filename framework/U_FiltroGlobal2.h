#pragma once
// TF_FiltroGlobal2: the criteria filter of the list screens. The user fills criteria rows
// (connector, column, operator, one or two values) in Q_Criterio; on OK Filtro rewrites the
// WHERE part of the list query between the marker comments, proves the new statement on
// QryTeste and only then gives it to the list and reopens it.
//
// Only a column of the list's own result may be named: the column is looked up among the
// list query's data fields and its own name goes into the text, quoted as an identifier. A
// name that is no such column, or an operator outside the list, refuses the filter as a
// statement the database refused would. Every value is a bind.
//
// The list form creates the dialog per use, owned by itself: it copies the criteria it
// remembers into Q_Criterio, calls Filtro(MainTable), and when OK is true copies Q_Criterio's
// rows back. Session must be set before Filtro (the list's alias registry).

#include <memory>
#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

namespace filtro {

// The layout of a criteria table: CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2 (an always-empty
// statement the list form's own criteria query uses too).
const rtl::TStringList& SQLCriterios();
// The comment-only statements of the criteria tables' update object.
void ComentaAtualizacao(data::TUpdateSQL& update);

struct Criterio {
  std::string Conector;  // "E" or "OU" (not read for the first row)
  std::string Campo;
  std::string Operador;  // "IGUAL", "CONTENDO", "ENTRE", "DENTRO", "NULO", ...
  std::string Valor1;
  std::string Valor2;
};

enum class Falha {
  Nenhuma,
  DataInvalida,      // a value for a date column is no date in the short date format
  CriterioInvalido,  // a column that is not in the list's result, or an unknown operator
};

struct Montagem {
  Falha falha = Falha::Nenhuma;
  rtl::TStringList W;  // the statement with the new conditions
  rtl::TStringList R;  // the ordering part, from the ORDER BY marker on
  data::TParams binds; // the criteria's values, named so that no list parameter is hidden
};

// Builds the filtered statement from the list query's SQL, its fields (for the column check
// and the bind types) and parameters (whose names the binds avoid).
Montagem Monta(const rtl::TStringList& sql, const data::TDataSet& lista, const data::TParams& parametros,
               const std::vector<Criterio>& criterios);

}  // namespace filtro

class TF_FiltroGlobal2 : public ui::TForm {
 public:
  explicit TF_FiltroGlobal2(ui::TComponent* owner);
  ~TF_FiltroGlobal2() override;

  // The alias registry where "Data_Base" is found. Not owned; must outlive the dialog.
  data::TDBSession* Session = nullptr;

  // The last Filtro rewrote and reopened the list.
  bool OK = false;
  // The list query's first column.
  std::string CampoDefault;
  // The list query's parameters while its SQL is rewritten.
  data::TParams ParametersValues;

  // Runs the dialog on the list query (see the file comment). Cancel, an invalid date (after
  // its message) and a refused statement (after "Erro no Critério de Seleção!") leave MTable
  // as it was; a failure to reopen MTable with a proven statement propagates.
  void Filtro(data::TQuery& MTable);

  // The criteria rows, in memory (Filtro opens it empty when it is closed).
  std::unique_ptr<data::TQuery> Q_Criterio;
  std::unique_ptr<data::TUpdateSQL> Upd_Criterio;
  std::unique_ptr<data::TDataSource> DS_Criterio;
  std::unique_ptr<data::TQuery> QryTeste;

  ui::TPanel* Panel_ToolBar;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TLabel* Label3;
  ui::TLabel* Label4;
  // The criteria rows, 8 in view, over DS_Criterio. Its panel's controls edit the current row:
  // DBComboBox3 CONECTOR, DBComboBox1 CAMPO (its items the list's columns, filled by Filtro),
  // DBComboBox2 OPERADOR, DBEdit1 VALOR1, DBEdit2 VALOR2; the navigator inserts and deletes
  // rows (no confirmation).
  ui::TDBCtrlGrid* DBCtrlGrid1;
  ui::TDBComboBox* DBComboBox1;
  ui::TDBComboBox* DBComboBox2;
  ui::TDBComboBox* DBComboBox3;
  ui::TDBEdit* DBEdit1;
  ui::TDBEdit* DBEdit2;
  ui::TDBNavigator* DBNavigator1;

  void B_OK1Click(ui::TObject* Sender);
  void B_Cancela1Click(ui::TObject* Sender);
  void Q_CriterioAfterInsert(data::TDataSet& DataSet);
  // The operator of the current row changed: NULO clears both values, any but ENTRE VALOR2.
  void DBComboBox2Change(ui::TObject* Sender);
  void DBEdit1Click(ui::TObject* Sender);
  void DBEdit2Click(ui::TObject* Sender);

 private:
  std::vector<filtro::Criterio> Criterios();
  void AbreCriterios();
};

}  // namespace orv::framework
