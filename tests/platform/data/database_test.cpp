// The database object: attaching to the host's connection, its parameter list, its own
// connections through the database's account check, transactions, and stored procedures.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "platform/data/fd_connection.h"
#include "platform/data/stored_proc.h"
#include "platform/data/transaction.h"
#include "platform/db/routines.h"
#include "platform/db/handle.h"
#include "platform/db/sqlite_backend.h"
#include "erp/database/accounts.h"

namespace orv::data::testing {
namespace {

rtl::TStringList Lines(std::initializer_list<const char*> lines) {
  rtl::TStringList out;
  for (const char* l : lines) out.Add(l);
  return out;
}

using DatabaseTest = DataTest;

TEST_F(DatabaseTest, AttachingRunsNoAfterConnectAndDetachingLeavesTheHostConnectionOpen) {
  TDatabase& db1 = *rtl::Create<TDatabase>(module.get(), "Database2");
  db1.DatabaseName = "Segunda";
  int connects = 0;
  db1.AfterConnect = [&](TDatabase&) { ++connects; };
  db1.SetHandle(host->handle());
  EXPECT_TRUE(db1.Connected());
  EXPECT_TRUE(db1.Attached());
  EXPECT_EQ(db1.Handle(), host->handle());
  EXPECT_EQ(connects, 0);
  EXPECT_THROW(db1.SetParams(Lines({"LANGUAGE=2"})), rtl::EDatabaseError);

  auto q = NewQuery({"SELECT COUNT(*) N FROM DUAL"}, "segunda");
  q->Open();
  EXPECT_EQ(db1.DataSetCount(), 1);
  db1.SetHandle(nullptr);
  EXPECT_FALSE(db1.Connected());
  EXPECT_FALSE(q->Active());                        // its datasets close with it
  EXPECT_EQ(HostValue("SELECT 1 FROM DUAL"), "1");  // the host's connection lives on

  db1.SetParams(Lines({"LANGUAGE=2", "USER NAME=VENDAS1"}));
  db1.SetHandle(host->handle());
  EXPECT_EQ(connects, 0);
  EXPECT_EQ(db1.Params().Values("language"), "2");
  q->Open();
  EXPECT_EQ(q->FieldByName("N").AsInteger(), 1);

  // Closing every dataset of the database, then the database (the library's rebinding).
  database->CloseDataSets();
  db1.CloseDataSets();
  EXPECT_FALSE(q->Active());
  // A connection the engine did not open cannot be borrowed.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
  db::Handle handle{ORV_DB_HANDLE_MAGIC, ORV_DB_HANDLE_ABI, ORV_DB_SQLITE, raw, nullptr, nullptr};
  EXPECT_THROW(db1.SetHandle(&handle), rtl::EDatabaseError);
  EXPECT_FALSE(db1.Connected());
  handle.magic = 0;
  EXPECT_THROW(db1.SetHandle(&handle), rtl::EDatabaseError);
  sqlite3_close(raw);
}

TEST_F(DatabaseTest, TransactionsOfTheConnection) {
  EXPECT_FALSE(database->InTransaction());
  database->StartTransaction();
  EXPECT_TRUE(host->InTransaction());  // one connection, one transaction
  EXPECT_THROW(database->StartTransaction(), rtl::EDatabaseError);
  database->Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (5, 'Cinco')");
  database->Rollback();
  EXPECT_EQ(HostValue("SELECT COUNT(*) FROM TORVA_VEN.ENTIDADE"), "0");
  database->Commit();  // none open: nothing

  auto closed_db = rtl::CreateUnowned<TDatabase>();  // in no session
  TDatabase& closed = *closed_db;
  EXPECT_FALSE(closed.InTransaction());
  try {
    closed.StartTransaction();
    FAIL() << "started";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Cannot perform this operation on a closed database");
  }
}

// The save guard: a transaction of its own when none is open, ended only by it; inside the
// caller's, joined and left to the caller, unless the save ends whatever is open.
TEST_F(DatabaseTest, TheSaveGuardEndsOnlyWhatItStartedUnlessTheSaveEndsAll) {
  struct Caso {
    const char* nome;
    bool chamador;  // the caller holds a transaction open, with its own row 1
    Joined joined;
    bool falha;     // the save fails after its row 2
    const char* gravado;     // rows stored once the caller has rolled back what it still holds
    bool aberta;             // a transaction is still open after the save
  };
  const Caso casos[] = {
      {"own, commit", false, Joined::LeftToCaller, false, "2", false},
      {"own, failure", false, Joined::LeftToCaller, true, "", false},
      {"joined, commit", true, Joined::LeftToCaller, false, "", true},
      {"joined, failure", true, Joined::LeftToCaller, true, "", true},
      {"ended with the save, commit", true, Joined::EndedWithSave, false, "1,2", false},
      {"ended with the save, failure", true, Joined::EndedWithSave, true, "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    host->Execute("DELETE FROM TORVA_VEN.ENTIDADE");
    if (c.chamador) {
      database->StartTransaction();
      database->Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'Um')");
    }
    try {
      Transaction t(*database, c.joined);
      EXPECT_EQ(t.Started(), !c.chamador);
      database->Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (2, 'Dois')");
      if (c.falha) throw rtl::Exception("falhou");
      t.Commit();
    } catch (const rtl::Exception&) {
      EXPECT_TRUE(c.falha);
    }
    EXPECT_EQ(database->InTransaction(), c.aberta);
    database->Rollback();  // the caller gives up what it still holds
    EXPECT_EQ(HostValue("SELECT NVL(WM_CONCAT(ID_ENTIDADE), '') FROM (SELECT ID_ENTIDADE FROM TORVA_VEN.ENTIDADE "
                        "ORDER BY ID_ENTIDADE)"),
              c.gravado);
  }
  // Work that commits on its own (a block ending in COMMIT) stays committed when the guard
  // then goes without a commit of its own.
  {
    Transaction t(*database);
    database->Execute("BEGIN INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (3, 'Tres'); COMMIT; END;");
  }
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(HostValue("SELECT COUNT(*) FROM TORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 3"), "1");
}

TEST_F(DatabaseTest, StoredProceduresRunByNameWithInOutAndInOutParameters) {
  db::RoutineSignature sig{"TORVA_VEN.ATUALIZA_TESTE", false, "", {}};
  sig.params = {{"P_CODIGO", db::ParamDir::In, "NUMBER", false, {}},
                {"P_ATUALIZOU", db::ParamDir::InOut, "NUMBER", false, {}},
                {"P_NOME", db::ParamDir::Out, "VARCHAR2", false, {}}};
  db::Routine routine{sig, [](db::RoutineCall& c) {
                        c.args[1] = db::Value::Integer(c.args[1].as_integer() + 1);
                        c.args[2] = db::Value::Text("codigo " + c.args[0].as_text());
                      }};
  db::RegisterRoutines(db::SqliteConnection(*host), {routine}, {});

  TStoredProc& proc = *rtl::Create<TStoredProc>(module.get(), "SP_ATUALIZA");
  proc.DatabaseName = "Data_Base";
  proc.SetStoredProcName("TORVA_VEN.ATUALIZA_TESTE");
  proc.Prepare();
  ASSERT_EQ(proc.ParamCount(), 3);
  EXPECT_EQ(proc.Params()[1].Name, "P_ATUALIZOU");
  EXPECT_EQ(proc.Params()[1].ParamType, ptInputOutput);
  EXPECT_EQ(proc.Params()[2].DataType, ftString);
  proc.ParamByName("P_CODIGO").SetAsFloat(42);
  proc.ParamByName("P_ATUALIZOU").SetAsFloat(0);
  proc.ExecProc();
  EXPECT_EQ(proc.ParamByName("P_ATUALIZOU").AsInteger(), 1);
  EXPECT_EQ(proc.ParamByName("P_NOME").AsString(), "codigo 42");
  EXPECT_EQ(proc.ParamByName("P_CODIGO").AsFloat(), 42);

  TStoredProc& function = *rtl::Create<TStoredProc>(module.get(), "SP_FUNCAO");
  function.DatabaseName = "Data_Base";
  function.SetStoredProcName("TORVA.PKG_TORVA.GET_EMPRESA");
  function.ExecProc();
  EXPECT_EQ(function.ParamByName("Result").AsInteger(), 1);
}

// An own connection to a database file, through the database's account check.
class OwnConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() /
            ("orv_data_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
               .string();
    Remove();
    erp::InstallDatabaseSide();
    owner = erp::CreateDatabase(path, false);
    erp::CreateAccount(*owner, "VENDAS9", "senha-certa", 1000);
    erp::CreateRole(*owner, "TORVA_USER", "papel-certo", 1000);
    database.DatabaseName = "Data_Base";
    rtl::TStringList p;
    p.Add("SERVER NAME=" + path);
    p.Add("USER NAME=VENDAS9");
    p.Add("PASSWORD=senha-certa");
    database.SetParams(p);
  }
  void TearDown() override {
    database.Close();
    owner.reset();
    Remove();
  }
  void Remove() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  }

  std::string path;
  std::unique_ptr<db::Session> owner;
  rtl::Unowned<rtl::TComponent> module = rtl::CreateUnowned<rtl::TComponent>();
  TDBSession& session = *rtl::Create<TDBSession>(module.get(), "Session");
  TDatabase& database = *rtl::Create<TDatabase>(module.get(), "Database_Login");
};

TEST_F(OwnConnectionTest, ADatasetOnAnUnattachedDatabaseConnectsWithTheParametersHeldThen) {
  std::vector<std::string> seen;
  database.AfterConnect = [&](TDatabase& db) {
    seen.push_back(db.Params().Values("USER NAME"));
    db.Execute("SET ROLE TORVA_USER IDENTIFIED BY papel-certo");
    TQuery role(&session);  // a query for one statement
    role.DatabaseName = "Data_Base";
    role.SQL().Add("BEGIN TORVA.SET_NLS_PARAMETERS; END;");
    role.ExecSQL();
  };
  TQuery& q = *rtl::Create<TQuery>(module.get(), "Q_Usuario");  // the module's session
  q.DatabaseName = "DATA_BASE";
  q.SQL().Add("SELECT USER U FROM DUAL");
  q.Open();
  EXPECT_EQ(seen, std::vector<std::string>{"VENDAS9"});
  EXPECT_TRUE(database.Connected());
  EXPECT_FALSE(database.Attached());
  EXPECT_EQ(q.FieldByName("U").AsString(), "VENDAS9");

  // Auto-commit: the owner's connection sees the row at once.
  database.Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'Um')");
  EXPECT_EQ(db::CellText(*owner->QueryValue("SELECT NOME FROM TORVA_VEN.ENTIDADE")), "Um");
  database.Close();
  EXPECT_FALSE(database.Connected());
  EXPECT_FALSE(q.Active());
}

TEST_F(OwnConnectionTest, AWrongPasswordIsRefusedAndAFailingAfterConnectUndoesTheConnection) {
  rtl::TStringList p = database.Params();
  p.SetValue("PASSWORD", "senha-errada");
  database.SetParams(p);
  int connects = 0;
  database.AfterConnect = [&](TDatabase&) { ++connects; };
  try {
    database.SetConnected(true);
    FAIL() << "connected";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "ORA-01017: invalid username/password; logon denied");
  }
  EXPECT_FALSE(database.Connected());
  EXPECT_EQ(connects, 0);

  p.SetValue("PASSWORD", "senha-certa");
  database.SetParams(p);
  database.AfterConnect = [](TDatabase& db) {
    db.Execute("BEGIN RAISE_APPLICATION_ERROR(-20001, 'sem papel'); END;");
  };
  EXPECT_THROW(database.Open(), rtl::EDatabaseError);
  EXPECT_FALSE(database.Connected());
}

TEST_F(OwnConnectionTest, TheSecondLayerWritesItsOwnChangesThroughItsConnection) {
  TFDConnection& conn = *rtl::Create<TFDConnection>(module.get(), "FDConnection1");
  conn.BeforeConnect = [this](TDatabase& c) {
    c.SetParamValue("Database", path);
    c.SetParamValue("User_Name", "VENDAS9");
    c.SetParamValue("Password", "senha-certa");
  };
  conn.AfterConnect = [](TDatabase& c) { c.Execute("SET ROLE TORVA_USER IDENTIFIED BY papel-certo"); };
  owner->Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'Um')");
  TFDQuery& q = *rtl::Create<TFDQuery>(module.get(), "FDQuery1");
  q.SetConnection(&conn);
  q.SQL().Add("SELECT E.ID_ENTIDADE, E.NOME, UPPER(E.NOME) MAIUSCULO");
  q.SQL().Add("  FROM TORVA_VEN.ENTIDADE E WHERE E.ID_ENTIDADE > :MINIMO");
  q.ParamByName("MINIMO").SetAsInteger(0);
  q.SetCachedUpdates(true);
  q.AfterPost = [](TDataSet& ds) { EXPECT_EQ(static_cast<TFDQuery&>(ds).ApplyUpdates(-1), 0); };
  q.Open();
  EXPECT_TRUE(conn.Connected());
  EXPECT_EQ(q.FieldByName("MAIUSCULO").AsString(), "UM");  // the owner's committed row

  q.Edit();
  q.FieldByName("NOME").SetAsString("Primeiro");
  q.Post();
  q.Append();
  q.FieldByName("ID_ENTIDADE").SetAsInteger(2);
  q.FieldByName("NOME").SetAsString("Dois");
  q.Post();
  auto names = [this] {
    std::string out;
    auto cur = owner->Query("SELECT ID_ENTIDADE || '=' || NOME FROM TORVA_VEN.ENTIDADE ORDER BY ID_ENTIDADE");
    while (cur->Next()) out += (out.empty() ? "" : ",") + cur->Get(0).as_text();
    return out;
  };
  EXPECT_EQ(names(), "1=Primeiro,2=Dois");

  // A failure is counted, not raised, and the change stays pending.
  q.AfterPost = nullptr;
  q.Edit();
  q.FieldByName("ID_ENTIDADE").SetAsInteger(1);  // the other row's key
  q.Post();
  EXPECT_EQ(q.ApplyUpdates(-1), 1);
  EXPECT_NE(q.UpdateError().find("ORA-00001"), std::string::npos) << q.UpdateError();
  EXPECT_TRUE(q.UpdatesPending());
  q.CancelUpdates();
  q.CommitUpdates();

  // Without cached updates, at once; rows found by their key fields.
  q.SetCachedUpdates(false);
  q.UpdateOptions.KeyFields = "ID_ENTIDADE";
  q.First();
  q.Delete();
  EXPECT_EQ(names(), "2=Dois");
}

}  // namespace
}  // namespace orv::data::testing
