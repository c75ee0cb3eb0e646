// The second-user confirmation over a connection of its own, and the reason dialog.

#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "framework/U_DataModule_Library.h"
#include "erp/database/accounts.h"
#include "erp/database/database.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"

namespace orv::framework::test {
namespace {

using namespace orv::ui;
using ui::testing::FormUser;
using ui::testing::ScriptedUser;

// A database file with three accounts; the data module's "Data_Base" borrows the host's
// connection, whose user is VENDAS1.
class ConfirmacaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = (std::filesystem::temp_directory_path() / (std::string("orv_conf_") + info->name() + "_" + std::to_string(::getpid()) + ".db")).string();
    Remove();
    erp::InstallDatabaseSide();
    host = erp::CreateDatabase(path, false);
    erp::CreateAccount(*host, "VENDAS1", "vendas1", 1000);
    erp::CreateAccount(*host, "VENDAS2", "vendas2", 1000);
    erp::CreateAccount(*host, "GERENTE", "gerente", 1000);
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('GERENTE', 1)");
    host->Execute("INSERT INTO TORVA_RH.FUNCIONARIO (USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES ('VENDAS2', 0)");
    erp::SetSessionUser(*host, "VENDAS1");
    app.CreateForm(framework::DataModule_Library);
    framework::DataModule_Library->Database1->SetParamValue("SERVER NAME", path);
    framework::DataModule_Library->Database1->SetHandle(host->handle());
    owner = Create<TForm>(&app, "F_Caller");
    dialog = Create<TF_Login_Confirmacao>(owner);
  }
  void TearDown() override {
    owner->Free();
    std::exchange(framework::DataModule_Library, nullptr)->Free();
    host.reset();
    Remove();
  }
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  }

  std::string path;
  std::unique_ptr<db::Session> host;
  TApplication app;
  TForm* owner = nullptr;
  TF_Login_Confirmacao* dialog = nullptr;
};

TEST_F(ConfirmacaoTest, TheRightPasswordProvesTheOtherUser) {
  ScriptedUser user(app);
  user.ExpectForm("F_Login_Confirmacao", [](FormUser& f) {
    EXPECT_EQ(f.Get<TEdit>("Usuario").Text(), "VENDAS1") << "prefilled with the session's user";
    f.Type("Usuario", "gerente").Type("Senha", "GERENTE").Press(VK_RETURN);
  });
  dialog->ShowModal();
  EXPECT_TRUE(dialog->conectou);
  EXPECT_EQ(dialog->current_user, "GERENTE");
  EXPECT_FALSE(dialog->Database_Login->Connected()) << "the proof's connection ends with the dialog";
  EXPECT_TRUE(dialog->permiteClienteDevRomaneio());
}

TEST_F(ConfirmacaoTest, AWrongPasswordKeepsTheDialogOpenAndCancelProvesNothing) {
  ScriptedUser user(app);
  user.ExpectForm("F_Login_Confirmacao", [this](FormUser& f) {
    f.Type("Usuario", "GERENTE").Type("Senha", "errada").Click("B_OK");
    EXPECT_TRUE(f.Form().Visible());
    EXPECT_TRUE(dialog->Senha->Focused());
    EXPECT_FALSE(dialog->conectou);
    EXPECT_TRUE(dialog->current_user.empty());
    f.Press(VK_ESCAPE);
  }).ExpectBox(ui::testing::BoxMatch{.text = "Senha e usuário não combinam !", .kind = mtError}, mrOk);
  dialog->ShowModal();
  EXPECT_FALSE(dialog->conectou);
  EXPECT_EQ(dialog->Usuario->Text(), "GERENTE");
  EXPECT_FALSE(dialog->permiteClienteDevRomaneio()) << "the right of a typed name whose password was not proven";
}

TEST_F(ConfirmacaoTest, TheRightIsTheProvenAccountsAndTheSessionUserIsNoSecondPerson) {
  {
    ScriptedUser user(app);
    user.ExpectForm("F_Login_Confirmacao", [](FormUser& f) {
          f.Type("Senha", "vendas1").Click("B_OK");  // the prefilled session user
          f.Type("Usuario", "vendas2").Type("Senha", "vendas2").Press(VK_RETURN);
        })
        .ExpectBox("Informe um usuário diferente do usuário atual!");
    dialog->ShowModal();
  }
  EXPECT_TRUE(dialog->conectou);
  EXPECT_EQ(dialog->current_user, "VENDAS2");
  dialog->Usuario->SetText("GERENTE");  // what the edit holds does not matter
  EXPECT_FALSE(dialog->permiteClienteDevRomaneio());

  dialog->AceitaUsuarioAtual = true;
  ScriptedUser user(app);
  user.ExpectForm("F_Login_Confirmacao", [](FormUser& f) { f.Type("Senha", "vendas1").Press(VK_RETURN); });
  dialog->ShowModal();
  EXPECT_TRUE(dialog->conectou);
  EXPECT_EQ(dialog->current_user, "VENDAS1");
}

class MotivoTest : public ::testing::Test {
 protected:
  void SetUp() override { dialog = Create<TF_MotivoSintegra>(&app); }
  TApplication app;
  TF_MotivoSintegra* dialog = nullptr;
};

TEST_F(MotivoTest, OkNeedsAReason) {
  ScriptedUser user(app);
  user.ExpectForm("F_MotivoSintegra", [this](FormUser& f) {
        f.Click("B_Sair");
        EXPECT_TRUE(f.Form().Visible());
        EXPECT_FALSE(dialog->ok);
        f.Type("Memo1", "  ").Click("B_Sair");  // blanks count as a reason
      })
      .ExpectBox(ui::testing::BoxMatch{.text = "Informe um Motivo!", .kind = mtWarning}, mrOk);
  dialog->ShowModal();
  EXPECT_TRUE(dialog->ok);
  EXPECT_EQ(dialog->Memo1->Text(), "  ");
}

TEST_F(MotivoTest, CancelAndTheCloseButtonLeaveOkFalse) {
  ScriptedUser user(app);
  user.ExpectForm("F_MotivoSintegra", [](FormUser& f) { f.Type("Memo1", "cliente ok").Click("SpeedButton1"); })
      .ExpectForm("F_MotivoSintegra", [](FormUser& f) { f.CloseWindow(); });
  dialog->ShowModal();
  EXPECT_FALSE(dialog->ok);
  dialog->ok = true;  // a previous run's answer does not carry over
  dialog->ShowModal();
  EXPECT_FALSE(dialog->ok);
}

}  // namespace
}  // namespace orv::framework::test
