#pragma once
// TF_DetailGrid5: base of record forms. The form edits the current record of a query its
// opener owns (a list's MainTable, another form's item query) and saves it with Grava:
//
//   NovoRegistro(q)     inserts a record in q and shows the form modally;
//   AlteraRegistro(q)   edits q's current record and shows the form modally;
//   ExcluiRegistro(q)   deletes q's current record without showing the form.
//
// Grava and the delete commit the session's whole open transaction, including work the caller
// did in it before; OnCommit runs inside it, after the cached updates were applied and before
// the commit, so that a descendant's extra writes commit or roll back with the record.
//
// Rights (TORVA.PKG_TORVA get_NO_*, read at each call): without the insert right NovoRegistro
// and "&Novo" refuse; without the delete right ExcluiRegistro refuses; without the update
// right AlteraRegistro shows the record read-only: every action control but B_Sair / Sair1
// (buttons of any kind, menu items) is disabled and the grids are read-only, until the next
// NovoRegistro of the same instance. A refusal shows a warning and ends the action silently
// (rtl::EAbort).
//
// The query must run on a database of a TDBSession (its "Data_Base" is where the rights are
// read) and should use cached updates; the form does not own it.

#include <array>
#include <functional>
#include <string>

#include "framework/C_Global_Form5.h"
#include "platform/data/query.h"
#include "platform/i18n/silang.h"
#include "platform/ui/menus.h"

namespace orv::framework {

// The state of one component the read-only mode changed; entry 0 holds the form's OnShow.
struct TSavedObject {
  rtl::TComponent* SavedObject = nullptr;
  std::string SavedClass;
  bool Enabled = false;
  bool ReadOnly = false;
  ui::TNotifyEvent OnShow;
  ui::TNotifyEvent OnEnter;
  ui::TNotifyEvent OnExit;
  ui::TKeyEvent OnKeyDown;
};

class TF_DetailGrid5 : public TF_Global_Form5 {
 public:
  explicit TF_DetailGrid5(ui::TComponent* owner);

  ui::TSpeedButton* B_Novo;
  ui::TSpeedButton* B_Grava;
  ui::TToolButton* ToolButton1;
  ui::TSpeedButton* B_Sair;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Novo1;
  ui::TMenuItem* Grava1;
  ui::TMenuItem* N1;
  ui::TMenuItem* Sair1;
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem* Adiciona1;
  ui::TMenuItem* Modifica1;
  ui::TMenuItem* Exclui1;
  i18n::TsiLang* siLang_F_DetailGrid5;

  // The opener's query being edited; not owned.
  data::TQuery* MainTable = nullptr;
  // Focused on show; the form's design-time ActiveControl at creation.
  ui::TWinControl* FirstTabField = nullptr;
  // Runs inside the save (false) and delete (true) transactions; a failure rolls them back.
  std::function<void(bool deleting)> OnCommit;
  // Kept for descendants; the base never calls it.
  std::function<void()> OnCancel;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  // Room for the form's show handler and 512 components; beyond that the read-only mode still
  // disables the components but cannot give their state back.
  std::array<TSavedObject, 513> SavedObjects;
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;

  void NovoRegistro(data::TQuery& MTable);
  void AlteraRegistro(data::TQuery& MTable);
  // Deletes MTable's current record when Retorno is (or, with Pergunta, the user answers)
  // mrYes; anything else deletes nothing. A failure rolls back, cancels MTable's cached
  // updates and propagates.
  void ExcluiRegistro(data::TQuery& MTable, bool Pergunta, int& Retorno);

  // The save transaction: starts one unless the session has one open (its write lock taken
  // at its first write, so that the record's checks, which may ask the user, hold nothing),
  // posts MainTable, applies its cached updates, runs OnCommit(false) and commits. On failure rolls back,
  // puts MainTable back into edit and re-raises unchanged. Afterwards the cached updates are
  // marked committed.
  void Grava();
  void Novo();
  void Altera();
  void Cancela();
  // Puts the text being typed into the record and runs the focused control's exit handler
  // exactly once (also when it raises), then gives the focus back.
  void ExecutaOnExit();

  void FormCreate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormActivate(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void FormKeyPress(ui::TObject* Sender, char32_t& Key);
  void B_NovoClick(ui::TObject* Sender);
  void B_GravaClick(ui::TObject* Sender);
  void B_SairClick(ui::TObject* Sender);
  void Novo1Click(ui::TObject* Sender);
  void Grava1Click(ui::TObject* Sender);
  void Sair1Click(ui::TObject* Sender);

 private:
  void LeDireitos();
  void DesfazSomenteLeitura();
  void ExigeDireito(bool withheld, const char* message);
  data::TDatabase& Banco();
};

}  // namespace orv::framework
