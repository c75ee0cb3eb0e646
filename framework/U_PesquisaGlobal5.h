#pragma once
// TF_PesquisaGlobal5: the library-wide search dialog. Open wraps the caller's SELECT between
// the marker comments, shows its rows, lets the user narrow them with a word search on one
// column and sort by a column, and returns one column of the chosen row (Null on cancel).
//
// The SQL line work (wrapping, the search condition, the sort) is in the free functions
// below, which the other search dialogs share. Only names of the result's own columns reach
// the statement text, quoted as identifiers; typed values always travel as binds.
//
// One instance lives for the whole library: the start-up block creates it with
// Create<TF_PesquisaGlobal5>(owner, "F_PesquisaGlobal5") (or TApplication::CreateForm) and sets
// Session before the first Open.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

// Style of a search dialog: the list only, or the list with the word-search panel.
enum class pgStyle { pgSingle = 0, pgWordSearch = 1 };
using enum pgStyle;

namespace pesquisa {

inline constexpr std::string_view kMarcaWhere = "/* Clausula WHERE */";
inline constexpr std::string_view kMarcaOrderBy = "/* Clausula ORDER BY */";
// The bind of the word search's value.
inline constexpr std::string_view kParametro = "Valor_Pesquisa";

// name in double quotes, a double quote inside it doubled.
std::string Identificador(std::string_view name);
// Index of the last line holding text, or -1.
int UltimaLinha(const rtl::TStringList& sql, std::string_view text);
// sql := "SELECT * FROM (", statement, ")", both markers and, when order_field is not blank,
// ORDER BY the trimmed order_field quoted.
void Envolve(rtl::TStringList& sql, std::string_view statement, std::string_view order_field);
// Replaces the search condition: the lines from the last WHERE marker up to (not including)
// the last ORDER BY marker give way to the marker and the line "WHERE " + condition. Nothing
// changes when the ORDER BY marker is missing or comes first.
void AplicaCondicao(rtl::TStringList& sql, std::string_view condition);
// Drops the last ORDER BY marker line and what follows, then adds the marker and ORDER BY the
// quoted field. Without such a line the two lines are added at the end.
void AplicaOrdem(rtl::TStringList& sql, std::string_view field);

// The letter-case option of the search.
enum class Caixa { Maiuscula, Minuscula, Identico };

struct Condicao {
  std::string texto;  // what follows "WHERE " (or, from Predicado, the column expression)
  std::string valor;  // the value bound to kParametro
};
// The comparison of the word search by the operator's caption ("Iniciado", "Finalizado",
// "Contendo", "=", "<", ...): "LIKE :Valor_Pesquisa" with the trimmed value inside its
// pattern, or the operator and the bind with the trimmed value.
Condicao Predicado(std::string_view operador, std::string_view valor);
// The condition of the word search on column (a result column's name) by the case option
// and the operator's caption.
Condicao MontaCondicao(std::string_view column, Caixa caixa, std::string_view operador, std::string_view texto);

// The frame the search and filter dialogs share: single border, centred, and the white tool bar
// Panel_ToolBar with B_OK "&OK" and B_Cancela "&Cancela" (owned by form).
struct BarraDialogo {
  ui::TPanel* barra;
  ui::TSpeedButton* ok;
  ui::TSpeedButton* cancela;
};
BarraDialogo MontaDialogo(ui::TForm& form, const std::string& caption);
// A menu item of menu, owned by owner.
ui::TMenuItem* ItemMenu(ui::TComponent* owner, ui::TPopupMenu* menu, const char* name, const char* caption,
                        ui::TShortCut shortcut);

// The controls of the word-search dialogs (this one and the stock library's multi-selection
// dialog), named as on both forms and owned by the form: the tool bar Panel_ToolBar with B_OK
// "&OK", B_Cancela "&Cancela", B_Localiza "&Localizar" (disabled until there is search text) and
// the hidden B_Tabela "&Tabela"; the search row Panel1 with Word_Search, ComboBox1 (columns) and
// ComboBox2 (the operators "Iniciado" to "<>"), both drop-down lists, and the case options
// "&Maiúsculas" (checked), "Mi&núsculas" and "&Idêntico"; the form's menu PopupMenu1
// ("&Localizar" F3, "OK" Enter, "Cancela" Esc, acting from every control but the search text)
// and the search text's PopupMenu2 ("Localizar" Enter, which takes Enter first).
struct ControlesPesquisa {
  ui::TPanel* Panel_ToolBar = nullptr;
  ui::TSpeedButton* B_OK = nullptr;
  ui::TSpeedButton* B_Cancela = nullptr;
  ui::TSpeedButton* B_Localiza = nullptr;
  ui::TSpeedButton* B_Tabela = nullptr;
  ui::TPanel* Panel1 = nullptr;
  ui::TEdit* Word_Search = nullptr;
  ui::TComboBox* ComboBox1 = nullptr;
  ui::TComboBox* ComboBox2 = nullptr;
  ui::TRadioButton* RadioMaiuscula = nullptr;
  ui::TRadioButton* RadioMinuscula = nullptr;
  ui::TRadioButton* RadioIdentico = nullptr;
  ui::TPopupMenu* PopupMenu1 = nullptr;
  ui::TMenuItem* Pesquisar1 = nullptr;
  ui::TMenuItem* OK1 = nullptr;
  ui::TMenuItem* Cancela1 = nullptr;
  ui::TPopupMenu* PopupMenu2 = nullptr;
  ui::TMenuItem* Localizar1 = nullptr;

  // The case option the radio buttons choose.
  Caixa CaixaEscolhida() const;
  // B_Localiza is enabled exactly when there is search text.
  void Word_SearchChange(ui::TObject* Sender);

 protected:
  // Creates the controls on form, captioned caption.
  void MontaControles(ui::TForm& form, const std::string& caption);
  // Binds the buttons and menu items: B_Localiza, "&Localizar" and the search text's Enter run
  // localiza (Enter then focuses grid, unless the run ended or the dialog closed), B_OK and "OK"
  // run ok, B_Cancela and "Cancela" run cancela; Word_SearchChange follows the search text.
  // grid takes the form's menu.
  void LigaAcoes(ui::TForm& form, ui::TWinControl& grid, ui::TNotifyEvent localiza, ui::TNotifyEvent ok,
                 ui::TNotifyEvent cancela);
};

// The SQL-wait cursor while a statement runs; the previous cursor comes back on any exit.
class CursorEspera {
 public:
  CursorEspera();
  ~CursorEspera();
  CursorEspera(const CursorEspera&) = delete;
  CursorEspera& operator=(const CursorEspera&) = delete;

 private:
  ui::TCursor saved_;
};

}  // namespace pesquisa

class TF_PesquisaGlobal5 : public ui::TForm, public pesquisa::ControlesPesquisa {
 public:
  explicit TF_PesquisaGlobal5(ui::TComponent* owner);
  ~TF_PesquisaGlobal5() override;

  // The library's alias registry where "Data_Base" is found. Not owned; must outlive the
  // dialog.
  data::TDBSession* Session = nullptr;

  // Runs the dialog on statement; see the file comment. ResultField, DefaultField and
  // DefaultOperator are 1-based. Returns the chosen row's value of column ResultField, Null
  // when cancelled or the list is empty. A statement that fails to open raises.
  rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                    pgStyle Style, const std::string& OrderField);
  // The same for a statement with binds of its own (name without the colon, value): their
  // values stay with the dialog's own searches and sorts of this run.
  using TVinculos = std::vector<std::pair<std::string, rtl::Variant>>;
  rtl::Variant Open(const std::string& SQL, const TVinculos& Binds, int ResultField, int DefaultField,
                    int DefaultOperator, pgStyle Style, const std::string& OrderField);

  // The grid over DataSource1 (read-only; a double click chooses the row, a title click sorts).
  ui::TDBGrid* DBGrid1;
  std::unique_ptr<data::TQuery> Query;
  std::unique_ptr<data::TDataSource> DataSource1;

  // The word search on the chosen column, operator and case option.
  void B_LocalizaClick(ui::TObject* Sender);
  // The title click on the grid's column of field_name: sort ascending by it.
  void DBGrid1TitleClick(const std::string& field_name);
  void B_OKClick(ui::TObject* Sender);
  void B_CancelaClick(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);

 protected:
  // Whether a search that finds exactly one row chooses it.
  virtual bool EscolheUnico() const { return true; }
  // Whether a ROWID column is hidden and kept out of the column list.
  virtual bool OcultaRowId() const { return true; }
  // The query the dialog runs; a variant may bind it to another layer before opening.
  virtual void PreparaQuery() {}
  rtl::Variant Executa(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                       pgStyle Style, const std::string& OrderField);
  void QueryAfterOpen();

  pgStyle style_ = pgSingle;
  TVinculos vinculos_;
};

// The library-wide instance (each library has its own); null before start-up and after LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

}  // namespace orv::framework
