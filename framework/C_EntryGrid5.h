#pragma once
// TF_EntryGrid5: base of list screens over one query, MainTable (cached updates, update object
// UPD_MainTable whose SQL descendants set). The base reads the user's rights on show and keeps
// the tool bar in step with them and with the list (Ativa_Desativa_Botoes); it creates,
// changes and deletes nothing itself: descendants bind B_Novo, B_Altera and B_Exclui.
//
// The criteria filter and the listing report are dialogs of their own, reached through the
// hooks CriaFiltro (TF_FiltroGlobal2 unless replaced) and ImprimeListagem (TF_Listagem5
// previewed unless replaced); without a hook the button does nothing. The confirmed criteria
// are remembered in Q_Criterio_Filtro2 while the window is open.
//
// Queries run on "Data_Base" of the session given to SetSession before the form is shown.

#include <functional>
#include <memory>
#include <string>

#include "framework/C_Global_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/i18n/silang.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"

namespace orv::framework {

class TF_EntryGrid5;

// The criteria filter dialog as the list uses it: its criteria table, the filter run on the
// list's query (rewriting and reopening it when the user confirms), and whether the user did.
class TFiltroCriterios {
 public:
  virtual ~TFiltroCriterios() = default;
  virtual data::TDataSet& Q_Criterio() = 0;
  virtual void Filtro(data::TQuery& MTable) = 0;
  virtual bool OK() const = 0;
};

class TF_EntryGrid5 : public TF_Global_Form5 {
 public:
  explicit TF_EntryGrid5(ui::TComponent* owner);

  data::TQuery* MainTable;
  data::TDataSource* DS_MainTable;
  data::TUpdateSQL* UPD_MainTable;
  data::TQuery* Q_Criterio_Filtro2;
  data::TUpdateSQL* Upd_Criterio;

  ui::TSpeedButton* B_Novo;
  ui::TSpeedButton* B_Altera;
  ui::TSpeedButton* B_Exclui;
  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* B_Localiza;
  ui::TSpeedButton* B_Pesquisa_Principal;
  ui::TSpeedButton* B_Filtro;
  ui::TSpeedButton* B_Print;
  ui::TToolButton* ToolButton2;
  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Novo1;
  ui::TMenuItem* Altera1;
  ui::TMenuItem* Exclui1;
  ui::TMenuItem* N1;
  ui::TMenuItem* Filtro1;
  ui::TMenuItem* Imprime1;
  ui::TMenuItem* N2;
  ui::TMenuItem* Sair1;
  i18n::TsiLang* siLang_F_EntryGrid5;

  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  // The grid the listing is built from (a descendant sets one); not owned.
  ui::TCustomGrid* Grid = nullptr;
  ui::TComponent* cxGridTV = nullptr;
  ui::TComponent* cxGridBandTV = nullptr;
  // The criteria dialog while it is open.
  TFiltroCriterios* F_FiltroGlobal2 = nullptr;

  // Makes the criteria dialog (owned by the caller of the hook, freed when the filter ends); by
  // default a TF_FiltroGlobal2 owned by the list form, on MainTable's session.
  std::function<std::unique_ptr<TFiltroCriterios>(TF_EntryGrid5& lista)> CriaFiltro;
  // Builds and previews the listing of the set grid with the given title; by default the
  // TF_Listagem5 of the first one set (Grid a TDBGrid, cxGridTV a table view, cxGridBandTV a
  // banded view).
  std::function<void(TF_EntryGrid5& lista, const std::string& titulo)> ImprimeListagem;

  // Binds MainTable and Q_Criterio_Filtro2 to session's "Data_Base".
  void SetSession(data::TDBSession* session);

  void Ativa_Desativa_Botoes();
  // Sorts Q ascending by the column field_name: what follows the last "/* Clausula ORDER BY */"
  // line is replaced (a marker on the first line is kept), "/* Clausula WHERE */" is added when
  // the SQL has none, and Q is opened. A failure leaves Q closed with the rewritten SQL.
  void CliqueTitulo(data::TQuery& Q, const std::string& field_name);
  // Empties target and appends a copy of every row of source (fields by position).
  static void CopiaCriterios(data::TDataSet& target, data::TDataSet& source);

  void FormCreate(ui::TObject* Sender) {}
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(ui::TObject* Sender);
  void FormKeyPress(ui::TObject* Sender, char32_t& Key);
  void MainTableAfterOpen(data::TDataSet& DataSet) { Ativa_Desativa_Botoes(); }
  void MainTableAfterPost(data::TDataSet& DataSet) { Ativa_Desativa_Botoes(); }
  void MainTableAfterDelete(data::TDataSet& DataSet) { Ativa_Desativa_Botoes(); }
  void B_AlteraClick(ui::TObject* Sender) {}
  void B_ExcluiClick(ui::TObject* Sender) {}
  void B_LocalizaClick(ui::TObject* Sender);
  void B_FiltroClick(ui::TObject* Sender);
  void B_PrintClick(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
};

}  // namespace orv::framework
