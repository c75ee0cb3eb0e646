#pragma once
// TF_Login_Confirmacao: a second person approves an action by proving a database user name
// and password. The proof is a connection of its own (Database_Login) opened on the library
// database's server with the typed credentials; the caller reads conectou and, when true,
// current_user, the account the proof was made for.
//
// Only a proven account is ever exposed: current_user is empty unless the last OK proved it,
// and permiteClienteDevRomaneio asks for that account's right, never for the text typed in
// Usuario. The session's own user does not count as a second person unless the caller sets
// AceitaUsuarioAtual.

#include <string>

#include "framework/C_Filter.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace orv::framework {

class TF_Login_Confirmacao : public TFilter {
 public:
  explicit TF_Login_Confirmacao(ui::TComponent* owner);

  ui::TImage* Image1;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TEdit* Usuario;
  ui::TLabel* Label3;
  ui::TEdit* Senha;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Ok1;
  ui::TMenuItem* Cancel1;
  // On "Data_Base" of the data module's session.
  data::TQuery* Query1;
  data::TDatabase* Database_Login;

  // The last OK proved an account.
  bool conectou = false;
  // The proven account's user name (upper case); empty unless conectou.
  std::string current_user;
  // The session's own user may approve (only where the calling action means a re-entry of
  // one's own password rather than a second person).
  bool AceitaUsuarioAtual = false;

  // Whether the proven account may add clients with returns to a load list; false when no
  // account was proven. Database errors propagate.
  bool permiteClienteDevRomaneio();

  void FormActivate(ui::TObject* Sender);
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  // Enter does not move between the edits (the base's Enter rule is off).
  void FormKeyPress(ui::TObject* Sender, char32_t& Key);
  void UsuarioExit(ui::TObject* Sender);
  void UsuarioKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void SenhaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void B_OKClick(ui::TObject* Sender);
  void B_CancelaClick(ui::TObject* Sender);

 private:
  // Opens Database_Login with the library database's parameters and the typed credentials;
  // the proven user name, or empty on any failure.
  std::string Conecta();
  data::TDBSession& LibrarySession() const;
};

}  // namespace orv::framework
