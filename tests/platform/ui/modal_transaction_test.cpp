// Nothing waits for the user while a connection of the library holds a transaction open: a
// modal run, a message box and a dialog are refused (FrontEndError naming them and the
// connection) while a database object's transaction is open, and run again once it has ended.
// A transaction whose lock is taken at its first write lets them run until that write.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "erp/database/database.h"
#include "platform/data/database.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/testing/scripted_user.h"

namespace orv::ui::test {
namespace {

using testing::FormUser;
using testing::ScriptedUser;

class ModalTransactionTest : public ::testing::Test {
 protected:
  struct Libera {
    TComponent* c;
    ~Libera() { c->Free(); }
  };
  void SetUp() override {
    erp::InstallDatabaseSide();
    host = erp::CreateDatabase(":memory:", false);
    db = Create<data::TDatabase>(&app, "Database1");
    db->SetHandle(host->handle());
  }
  struct Espera {
    const char* nome;
    std::function<void(ScriptedUser&)> espera;  // what the user is expected to meet
    std::function<void()> mostra;
    const char* texto;  // in the refusal
  };
  std::vector<Espera> Esperas() {
    return {
        {"box", [](ScriptedUser& u) { u.ExpectBox("Confirma?", mrYes); },
         [this] { app.MessageBox("Confirma?", "Atenção", MB_YESNO); }, "Confirma?"},
        {"modal form",
         [](ScriptedUser& u) { u.ExpectForm("F_Pergunta", [](FormUser& f) { f.Click("B_OK"); }); },
         [this] {
           auto* f = Create<TForm>(&app, "F_Pergunta");
           const Libera libera{f};
           Create<TButton>(f, "B_OK", f)->ModalResult = mrOk;
           f->ShowModal();
         },
         "F_Pergunta"},
        {"dialog", [](ScriptedUser& u) { u.ExpectPrintDialog(true); },
         [this] {
           auto* d = Create<TPrintDialog>(&app, "PrintDialog1");
           const Libera libera{d};
           d->Execute();
         },
         "PrintDialog1"},
    };
  }
  void Refusa(const Espera& e) {
    try {
      e.mostra();
      ADD_FAILURE() << "it waited";
    } catch (const FrontEndError& erro) {
      const std::string texto = erro.what();
      EXPECT_NE(texto.find(e.texto), std::string::npos) << texto;
      EXPECT_NE(texto.find("while Database1 holds a transaction open"), std::string::npos) << texto;
    }
  }
  void Mostra(ScriptedUser& user, const Espera& e) {
    e.espera(user);
    e.mostra();
    user.VerifyDone();
  }

  TApplication app;
  std::unique_ptr<db::Session> host;
  data::TDatabase* db = nullptr;
};

TEST_F(ModalTransactionTest, NothingWaitsForTheUserWhileATransactionIsOpen) {
  ScriptedUser user(app);
  for (const Espera& e : Esperas()) {
    SCOPED_TRACE(e.nome);
    db->StartTransaction();
    Refusa(e);
    db->Rollback();
    Mostra(user, e);
    // Whoever opened it on the connection: the host's own session too.
    host->StartTransaction();
    Refusa(e);
    host->Commit();
    Mostra(user, e);
  }
}

TEST_F(ModalTransactionTest, ATransactionLockingAtItsFirstWriteLetsTheUserBeAskedUntilThen) {
  ScriptedUser user(app);
  for (const Espera& e : Esperas()) {
    SCOPED_TRACE(e.nome);
    db->StartTransactionAtFirstWrite();
    EXPECT_TRUE(db->InTransaction());
    db->Execute("SELECT COUNT(*) FROM TORVA_VEN.PEDIDO");
    Mostra(user, e);
    EXPECT_FALSE(host->InTransaction()) << "a read takes no lock";
    db->Execute("UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO = NULL WHERE SEQUENCIAL_PEDIDO = 0");
    EXPECT_TRUE(host->InTransaction()) << "the first write takes it";
    Refusa(e);
    db->Commit();
    EXPECT_FALSE(db->InTransaction());
    Mostra(user, e);
  }
  // Ended before any write: nothing was ever held.
  db->StartTransactionAtFirstWrite();
  db->Rollback();
  EXPECT_FALSE(db->InTransaction());
  EXPECT_FALSE(host->InTransaction());
}

}  // namespace
}  // namespace orv::ui::test
