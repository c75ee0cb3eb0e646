#include "framework/U_Login_Confirmacao.h"

#include "framework/U_RotinasGerais.h"
#include "framework/U_DataModule_Library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace orv::framework {

using namespace orv::ui;

TF_Login_Confirmacao::TF_Login_Confirmacao(TComponent* owner) : TFilter(owner) {
  SetName("F_Login_Confirmacao");
  Caption = "Login";
  BorderIcons = {biSystemMenu};
  Image1 = Create<TImage>(this, "Image1", this);
  Label1 = Create<TLabel>(this, "Label1", this);
  Label1->Caption = "Digite o nome do usuário e a senha";
  Label2 = Create<TLabel>(this, "Label2", this);
  Label2->Caption = "Usuário";
  Usuario = Create<TEdit>(this, "Usuario", this);
  Usuario->CharCase = ecUpperCase;
  Usuario->AutoSelect = false;
  Label2->SetFocusControl(Usuario);
  Label3 = Create<TLabel>(this, "Label3", this);
  Label3->Caption = "Senha";
  Senha = Create<TEdit>(this, "Senha", this);
  Senha->CharCase = ecLowerCase;
  Senha->PasswordChar = U'*';
  Senha->AutoSelect = false;
  Label3->SetFocusControl(Senha);
  // Attached to no control: its items and short cuts never act.
  PopupMenu1 = Create<TPopupMenu>(this, "PopupMenu1");
  Ok1 = Create<TMenuItem>(this, "Ok1");
  Ok1->Caption = "Ok";
  PopupMenu1->Items()->Add(Ok1);
  Cancel1 = Create<TMenuItem>(this, "Cancel1");
  Cancel1->Caption = "Cancel";
  PopupMenu1->Items()->Add(Cancel1);

  Query1 = Create<data::TQuery>(this, "Query1");
  Query1->DatabaseName = "Data_Base";
  Query1->SQL().Add("SELECT /*PRG #4760*/ * FROM DUAL");
  Database_Login = Create<data::TDatabase>(this, "Database_Login");
  Database_Login->AliasName = "Data_Base";
  Database_Login->DatabaseName = "Database_Senha";
  Database_Login->SessionName = "Default";
  Database_Login->LoginPrompt = false;

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  Usuario->OnExit = [this](TObject* s) { UsuarioExit(s); };
  Usuario->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { UsuarioKeyDown(s, k, sh); };
  Senha->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { SenhaKeyDown(s, k, sh); };
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
}

data::TDBSession& TF_Login_Confirmacao::LibrarySession() const {
  if (framework::DataModule_Library == nullptr) throw rtl::EDatabaseError("Unknown database: Data_Base");
  return *framework::DataModule_Library->Session;
}

void TF_Login_Confirmacao::FormShow(TObject*) {
  Query1->SetSession(&LibrarySession());
  Query1->Open();
}

void TF_Login_Confirmacao::FormActivate(TObject*) { Usuario->SetText(UsuarioAtual()); }

void TF_Login_Confirmacao::FormClose(TObject*, TCloseAction&) { Database_Login->Close(); }

// Enter does not move between the edits.
void TF_Login_Confirmacao::FormKeyPress(TObject*, char32_t&) {}

void TF_Login_Confirmacao::UsuarioExit(TObject*) { Usuario->SetText(rtl::AnsiUpperCase(Usuario->Text())); }

void TF_Login_Confirmacao::UsuarioKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_ESCAPE) B_Cancela->Click();
}

void TF_Login_Confirmacao::SenhaKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    B_OK->Click();
  } else if (Key == VK_ESCAPE) {
    B_Cancela->Click();
  }
}

std::string TF_Login_Confirmacao::Conecta() {
  try {
    Query1->SetSession(&LibrarySession());
    Query1->Open();
    Database_Login->Close();
    data::TDatabase* library = Query1->Database();
    Database_Login->SetParams(library->Params());
    Database_Login->SetParamValue("SERVER NAME", library->Params().Values("SERVER NAME"));
    Database_Login->SetParamValue("USER NAME", Usuario->Text());
    Database_Login->SetParamValue("PASSWORD", Senha->Text());
    Database_Login->Open();
    // The account the server accepted the password for, as it names it.
    data::TQuery who;
    who.SetDatabase(Database_Login);
    who.SQL().Add("select user \"USER\" from dual");
    who.Open();
    return who.FieldByName("USER").AsString();
  } catch (const std::exception&) {
    // Every failure reads the same to the user; the server's text is not shown.
    Database_Login->Close();
    return {};
  }
}

void TF_Login_Confirmacao::B_OKClick(TObject*) {
  conectou = false;
  current_user.clear();
  std::string proven = Conecta();
  if (!proven.empty() && !AceitaUsuarioAtual && rtl::AnsiSameText(proven, UsuarioAtual())) {
    Database_Login->Close();
    MessageDlg("Informe um usuário diferente do usuário atual!", mtError, {mbOK});
    Usuario->SetFocus();
    return;
  }
  if (!proven.empty()) {
    current_user = proven;
    conectou = true;
    Close();
    return;
  }
  MessageDlg("Senha e usuário não combinam !", mtError, {mbOK});
  Senha->SetFocus();
}

void TF_Login_Confirmacao::B_CancelaClick(TObject*) {
  conectou = false;
  current_user.clear();
  Close();
}

bool TF_Login_Confirmacao::permiteClienteDevRomaneio() {
  if (!conectou || current_user.empty()) return false;
  data::TQuery q(&LibrarySession());
  q.DatabaseName = "Data_Base";
  q.SQL().Add("SELECT PERMITE_CLIENTE_DEV_ROMANEIO");
  q.SQL().Add("  FROM TORVA_RH.FUNCIONARIO");
  q.SQL().Add(" WHERE USERNAME = :USUARIO");
  q.ParamByName("USUARIO").SetAsString(current_user);
  q.Open();
  return !q.IsEmpty() && !q.FieldByName("PERMITE_CLIENTE_DEV_ROMANEIO").IsNull() &&
         q.FieldByName("PERMITE_CLIENTE_DEV_ROMANEIO").AsInteger() == 1;
}

}  // namespace orv::framework
