#include "services/U_ExpedicaoLogin.h"

#include "framework/U_DataModule_Library.h"
#include "framework/U_RotinasGerais.h"
#include "platform/data/query.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"

namespace orv::services {

using namespace orv::ui;

TF_ExpedicaoLogin::TF_ExpedicaoLogin(TComponent* owner) : TFilter(owner) {
  SetName("F_ExpedicaoLogin");
  Caption = "Login";
  Image1 = Create<TImage>(this, "Image1", this);
  Label1 = Create<TLabel>(this, "Label1", this);
  Label1->Caption = "Digite o nome do usuário e a senha";
  Label2 = Create<TLabel>(this, "Label2", this);
  Label2->Caption = "&Usuário";
  Usuario = Create<TEdit>(this, "Usuario", this);
  Usuario->CharCase = ecUpperCase;
  Label2->SetFocusControl(Usuario);
  Label3 = Create<TLabel>(this, "Label3", this);
  Label3->Caption = "&Senha";
  Senha = Create<TEdit>(this, "Senha", this);
  Senha->CharCase = ecLowerCase;
  Senha->PasswordChar = U'*';
  Label3->SetFocusControl(Senha);
  Database_Login = Create<data::TDatabase>(this, "Database_Login");
  Database_Login->DatabaseName = "Database_Login";
  Database_Login->LoginPrompt = false;

  OnShow = [this](TObject* s) { FormShow(s); };
  Usuario->OnExit = [this](TObject* s) { UsuarioExit(s); };
  Senha->OnExit = [this](TObject* s) { SenhaExit(s); };
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
  Senha->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
    if (k == VK_ESCAPE) B_Cancela->Click();
  };
}

void TF_ExpedicaoLogin::FormShow(TObject*) {
  Usuario->SetText(framework::UsuarioAtual());
  Conectou = false;
  Current_User.clear();
  Codigo_User = 0;
  if (Senha->CanFocus()) Senha->SetFocus();
}

void TF_ExpedicaoLogin::UsuarioExit(TObject*) { Usuario->SetText(rtl::AnsiUpperCase(Usuario->Text())); }

void TF_ExpedicaoLogin::SenhaExit(TObject*) {
  if (!Senha->Text().empty()) B_OK->Click();
}

void TF_ExpedicaoLogin::B_OKClick(TObject*) {
  Conectou = false;
  Current_User.clear();
  Codigo_User = 0;
  try {
    Database_Login->Close();
    const rtl::TStringList& biblioteca = framework::DataModule_Library->Database1->Params();
    Database_Login->SetParamValue("SERVER NAME", biblioteca.Values("SERVER NAME"));
    Database_Login->SetParamValue("USER NAME", Usuario->Text());
    Database_Login->SetParamValue("PASSWORD", Senha->Text());
    Database_Login->Open();
    // The account the server accepted, as it names it.
    data::TQuery q;
    q.SetDatabase(Database_Login);
    q.SQL().Add("select user \"USER\", uid \"UID\" from dual");
    q.Open();
    Current_User = q.FieldByName("USER").AsString();
    Codigo_User = q.FieldByName("UID").AsInteger();
    Conectou = !Current_User.empty();
  } catch (const std::exception&) {
    // Every failure reads the same to the user; the server's text is not shown.
    Conectou = false;
  }
  Database_Login->Close();
  if (Conectou) {
    ModalResult = mrOk;
    return;
  }
  Current_User.clear();
  Codigo_User = 0;
  MessageDlg("Senha e usuário não combinam !", mtError, {mbOK});
  if (Senha->CanFocus()) Senha->SetFocus();
}

void TF_ExpedicaoLogin::B_CancelaClick(TObject*) {
  Conectou = false;
  Current_User.clear();
  Codigo_User = 0;
  ModalResult = mrCancel;
}

}  // namespace orv::services
