#pragma once
// TF_PesquisaGlobal: the oldest search dialog, created at start-up and opened by no screen.
// The caller writes the statement into Query itself (with a parameter :WordSearch in its
// condition when the search panel is wanted), sets ResultField and WordSearch, and calls Open;
// after OK, GetResults gives any column of the chosen row.
//
// The search: the typed text, trimmed and upper-cased, becomes a LIKE pattern by the chosen
// option ("Conteúdo" %t%, "Iniciado por" t%, "Terminado por" %t), is bound to WordSearch and
// the query reopened, each time the text or the option changes. The title sort toggles
// between ascending and descending on the same column (OrdemAlternada); a sort that fails
// shows "Erro no filtro!" and the list comes back as it was.
//
// Session must be set before Open: the alias registry where "Data_Base" is found.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

namespace pesquisa {

// The parameter the search binds its pattern to.
inline constexpr std::string_view kParametroWordSearch = "WordSearch";

// The statement sql sorted by field: everything from the first "order by" (any case, after
// the first "where" when there is one) gives way to " order by " + the quoted field +
// " ASC /* ORDER ASC */", or " DESC /* ORDER DESC */" when that same ascending order is what
// sql ends with.
std::string OrdemAlternada(std::string_view sql, std::string_view field);

}  // namespace pesquisa

class TF_PesquisaGlobal : public ui::TForm {
 public:
  explicit TF_PesquisaGlobal(ui::TComponent* owner);
  ~TF_PesquisaGlobal() override;

  // Not owned; must outlive the dialog.
  data::TDBSession* Session = nullptr;
  // 1-based column of the chosen row that Open returns.
  int ResultField = 1;
  // Shows the search panel; Query then needs the parameter WordSearch.
  bool WordSearch = false;

  // Opens Query (with the empty text's pattern when WordSearch) and runs the dialog. Returns
  // column ResultField of the chosen row; Null on cancel, on an empty list or a column out of
  // range. A statement that fails to open raises. Query is closed afterwards.
  rtl::Variant Open();
  // Column index (1-based) of the row chosen by the last Open; Null when it was cancelled or
  // the index is out of range.
  rtl::Variant GetResults(int index) const;

  ui::TPanel* Panel_ToolBar;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TPanel* Panel1;
  ui::TEdit* Word_Search;
  // "Conteúdo", "Iniciado por", "Terminado por".
  ui::TRadioGroup* RadioGroup1;
  // The grid over DataSource1 (read-only; a double click chooses the row, a title click sorts).
  ui::TDBGrid* DBGrid1;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* OK1;
  ui::TMenuItem* Cancela1;
  std::unique_ptr<data::TQuery> Query;
  std::unique_ptr<data::TDataSource> DataSource1;

  // Binds the pattern of the typed text and reopens Query.
  void Pesquisa();
  void DBGrid1TitleClick(const std::string& field_name);
  void FormShow(ui::TObject* Sender);
  void B_OKClick(ui::TObject* Sender);
  void B_CancelaClick(ui::TObject* Sender);

 private:
  std::vector<rtl::Variant> results_;
  bool abrindo_ = false;  // Open is filling the controls: their changes search nothing
};

// The library-wide instance (each library has its own); null before start-up and after LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;

}  // namespace orv::framework
