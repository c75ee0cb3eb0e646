#pragma once
// TF_ExpedicaoLogin, "Login": a user proves his database password so that a load list whose
// clients could not be consulted may be dispatched. The proof is a connection of its own
// (Database_Login) to the library database's server with the typed user and password;
// Conectou tells the caller whether it opened, and Current_User names the account the server
// accepted (the caller checks that account's right, never the text typed).

#include <string>

#include "framework/C_Filter.h"
#include "platform/data/database.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"

namespace orv::services {

class TF_ExpedicaoLogin : public framework::TFilter {
 public:
  explicit TF_ExpedicaoLogin(ui::TComponent* owner);

  ui::TImage* Image1;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TEdit* Usuario;
  ui::TLabel* Label3;
  ui::TEdit* Senha;
  data::TDatabase* Database_Login;

  bool Conectou = false;
  // The proven account (upper case) and its id; empty and 0 unless Conectou.
  std::string Current_User;
  int Codigo_User = 0;

  void FormShow(ui::TObject* Sender);
  void UsuarioExit(ui::TObject* Sender);
  void SenhaExit(ui::TObject* Sender);
  void B_OKClick(ui::TObject* Sender);
  void B_CancelaClick(ui::TObject* Sender);
};

}  // namespace orv::services
