// Cached updates and update objects on the reference database, and the save protocol that
// the record form builds on them: post, apply, commit; on failure roll back and keep editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_fixture.h"
#include "platform/data/transaction.h"
#include "platform/rtl/exceptions.h"

namespace orv::data::testing {
namespace {

class CachedTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    host->Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Um', 1)");
    host->Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (2, 'Dois', 1)");
    upd.InsertSQL.Add(
        "INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (:ID_ENTIDADE, :NOME, :ATIVA)");
    upd.ModifySQL.Add(
        "UPDATE TORVA_VEN.ENTIDADE SET ID_ENTIDADE = :ID_ENTIDADE, NOME = :NOME, ATIVA = :ATIVA");
    upd.ModifySQL.Add(" WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
    upd.DeleteSQL.Add("DELETE TORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
    q = NewQuery({"SELECT ID_ENTIDADE, NOME, ATIVA FROM TORVA_VEN.ENTIDADE ORDER BY ID_ENTIDADE"});
    q->SetCachedUpdates(true);
    q->SetUpdateObject(&upd);
    q->Open();
  }

  std::vector<std::string> Rows(TDataSet& ds) {
    std::vector<std::string> out;
    for (ds.First(); !ds.Eof(); ds.Next())
      out.push_back(ds.Fields(0).AsString() + ":" + ds.Fields(1).AsString());
    return out;
  }
  std::vector<std::string> Stored() {
    auto check = NewQuery({"SELECT ID_ENTIDADE, NOME FROM TORVA_VEN.ENTIDADE ORDER BY ID_ENTIDADE"});
    check->Open();
    return Rows(*check);
  }

  // The record form's save (Grava): a transaction when none is open, post, apply, commit;
  // on failure roll back, back into edit, re-raise; after the commit, mark the cache done.
  void Grava(TQuery& table) {
    Transaction transacao(*table.Database(), Joined::EndedWithSave);
    try {
      table.Post();
      table.ApplyUpdates();
      transacao.Commit();
    } catch (...) {
      transacao.Rollback();
      table.Edit();
      throw;
    }
    table.CommitUpdates();
  }

  TUpdateSQL& upd = *rtl::Create<TUpdateSQL>(module.get(), "UPD");
  rtl::Unowned<TQuery> q;
};

TEST_F(CachedTest, ChangesShowWhileCachedAndReachTheDatabaseWhenApplied) {
  q->First();
  q->Edit();
  q->FieldByName("ID_ENTIDADE").SetAsInteger(10);  // the key itself, found by its old value
  q->FieldByName("NOME").SetAsString("Dez");
  q->Post();
  q->Next();
  q->Delete();
  q->Append();
  q->FieldByName("ID_ENTIDADE").SetAsInteger(3);
  q->FieldByName("NOME").SetAsString("Tres");
  q->FieldByName("ATIVA").SetAsInteger(1);
  q->Post();
  EXPECT_EQ(q->UpdateStatus(), usInserted);
  EXPECT_EQ(Rows(*q), (std::vector<std::string>{"10:Dez", "3:Tres"}));
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_TRUE(q->UpdatesPending());
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1:Um", "2:Dois"}));

  q->ApplyUpdates();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"3:Tres", "10:Dez"}));
  EXPECT_TRUE(q->UpdatesPending());  // until committed
  q->CommitUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  q->First();
  EXPECT_EQ(q->UpdateStatus(), usUnmodified);
  EXPECT_EQ(q->FieldByName("ID_ENTIDADE").OldValue().AsInteger(), 10);
}

TEST_F(CachedTest, CancelUpdatesAndCloseDiscardTheCache) {
  q->First();
  q->Edit();
  q->FieldByName("NOME").SetAsString("Mudado");
  q->Post();
  q->Last();
  q->Delete();
  q->Append();
  q->FieldByName("ID_ENTIDADE").SetAsInteger(9);
  q->Post();
  q->CancelUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(Rows(*q), (std::vector<std::string>{"1:Um", "2:Dois"}));

  q->First();
  q->Edit();
  q->FieldByName("NOME").SetAsString("Outro");
  q->Post();
  q->Close();
  q->Open();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(Rows(*q), (std::vector<std::string>{"1:Um", "2:Dois"}));
}

TEST_F(CachedTest, OldValueAfterRetypingTheSameValue) {
  q->First();
  TField& nome = q->FieldByName("NOME");
  q->Edit();
  nome.SetAsString("Um");
  EXPECT_EQ(rtl::VarToStr(nome.OldValue()), rtl::VarToStr(nome.NewValue()));
  EXPECT_TRUE(nome.Modified());
  nome.SetAsString("Outro");
  EXPECT_EQ(nome.OldValue().AsString(), "Um");
  EXPECT_EQ(nome.NewValue().AsString(), "Outro");
  q->Post();
  EXPECT_EQ(nome.OldValue().AsString(), "Um");  // still pending
  q->Edit();
  EXPECT_EQ(nome.OldValue().AsString(), "Um");
  q->Cancel();
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(nome.OldValue().AsString(), "Outro");
  q->Insert();
  EXPECT_TRUE(nome.OldValue().IsNull());
  q->Cancel();
}

TEST_F(CachedTest, SaveProtocolCommitsTheRecord) {
  q->First();
  q->Edit();
  q->FieldByName("NOME").SetAsString("Salvo");
  Grava(*q);
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1:Salvo", "2:Dois"}));
}

TEST_F(CachedTest, AFailedSaveRollsBackAndLeavesTheRecordInEditWithTheCacheIntact) {
  // The first change applies, the second breaks a constraint: nothing of either remains.
  q->Last();
  q->Edit();
  q->FieldByName("NOME").SetAsString("Dois!");
  q->Post();
  q->First();
  q->Edit();
  q->FieldByName("NOME").SetAsString("Um!");
  q->FieldByName("ATIVA").Clear();  // NOT NULL
  try {
    Grava(*q);
    FAIL() << "saved";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("ORA-01407"), std::string::npos) << e.what();
  }
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_TRUE(q->UpdatesPending());
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Um!");
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1:Um", "2:Dois"}));

  q->FieldByName("ATIVA").SetAsInteger(1);
  Grava(*q);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1:Um!", "2:Dois!"}));
  EXPECT_FALSE(q->UpdatesPending());
}

TEST_F(CachedTest, TheSaveCommitsTheCallersOpenTransactionTogether) {
  database->StartTransaction();
  auto other = NewQuery({"INSERT INTO TORVA.CONFIG_TORVA (CALCULO_FATURAMENTO) VALUES ('METODO_J')"});
  other->ExecSQL();
  q->First();
  q->Edit();
  q->FieldByName("NOME").SetAsString("Junto");
  Grava(*q);
  EXPECT_FALSE(database->InTransaction());
  host->Execute("ROLLBACK");  // nothing is left to roll back
  EXPECT_EQ(HostValue("SELECT CALCULO_FATURAMENTO FROM TORVA.CONFIG_TORVA"), "METODO_J");
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1:Junto", "2:Dois"}));
}

TEST_F(CachedTest, AnAbortInBeforePostEndsTheSaveSilently) {
  q->BeforePost = [](TDataSet& ds) {
    if (ds.FieldByName("NOME").IsNull()) rtl::Abort();
  };
  q->First();
  q->Edit();
  q->FieldByName("NOME").Clear();
  EXPECT_THROW(Grava(*q), rtl::EAbort);
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_FALSE(database->InTransaction());
}

TEST_F(CachedTest, AlwaysEmptyQueryWithCommentOnlyUpdateSqlIsAnInMemoryTable) {
  auto criteria = [this] {
    return NewQuery({"select  rpad(' ',2) conector, ", "           rpad(' ',30) campo,",
                     "           rpad(' ',15) operador,", "           rpad(' ',40) valor1,",
                     "           rpad(' ',40) valor2", "    from dual", "where 1 = 0"},
                    "Data_base");
  };
  TUpdateSQL& comments = *rtl::Create<TUpdateSQL>(module.get(), "Upd_Criterio");
  comments.ModifySQL.Add("/* inserido para permitir alterar */");
  comments.InsertSQL.Add("/* inserido para permitir inserir */");
  comments.DeleteSQL.Add("/* inserido para permitir excluir */");
  auto source = criteria();
  source->SetCachedUpdates(true);
  source->SetUpdateObject(&comments);
  source->Open();
  EXPECT_TRUE(source->IsEmpty());
  source->AppendRecord({"E", "NOME", "CONTENDO", "ana"});
  source->AppendRecord({"OU", "CODIGO", "IGUAL", "7"});
  source->First();
  source->Edit();
  source->FieldByName("VALOR1").SetAsString("ANA");
  source->Post();
  source->ApplyUpdates();
  source->CommitUpdates();
  EXPECT_EQ(source->RecordCount(), 2);

  // The list form's copy of the criteria: field by field, by position.
  TUpdateSQL& comments2 = *rtl::Create<TUpdateSQL>(module.get(), "Upd_Criterio2");
  auto target = criteria();
  target->SetCachedUpdates(true);
  target->SetUpdateObject(&comments2);
  target->Close();
  target->Open();
  for (source->First(); !source->Eof(); source->Next()) {
    target->Append();
    for (int i = 0; i < source->FieldCount(); ++i) target->Fields(i).SetValue(source->Fields(i).Value());
    target->Post();
  }
  EXPECT_EQ(Rows(*target), (std::vector<std::string>{"E:NOME", "OU:CODIGO"}));
  target->First();
  EXPECT_EQ(target->FieldByName("VALOR1").AsString(), "ANA");
  source->Close();
  source->Open();
  EXPECT_TRUE(source->IsEmpty());
}

TEST_F(CachedTest, WithoutCachedUpdatesTheUpdateObjectWritesOnPostAndDelete) {
  q->SetCachedUpdates(false);
  q->First();
  q->Edit();
  q->FieldByName("NOME").SetAsString("Direto");
  q->Post();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1:Direto", "2:Dois"}));
  q->Edit();
  q->FieldByName("ATIVA").Clear();
  EXPECT_THROW(q->Post(), rtl::EDatabaseError);
  EXPECT_EQ(q->State(), dsEdit);
  q->Cancel();
  q->Last();
  q->Delete();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1:Direto"}));

  auto plain = NewQuery({"SELECT NOME FROM TORVA_VEN.ENTIDADE"});
  plain->Open();
  try {
    plain->Edit();
    FAIL() << "edited";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Q: Cannot modify a read-only dataset");
  }
}

TEST_F(CachedTest, UpdateSqlCanBeSwappedAndNamesNoFieldAreRefused) {
  q->First();
  q->Edit();
  q->FieldByName("NOME").SetAsString("Novo");
  q->Post();
  upd.ModifySQL.Clear();
  upd.ModifySQL.Add("UPDATE TORVA_VEN.ENTIDADE SET NOME = UPPER(:NOME) WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(Stored(), (std::vector<std::string>{"1:NOVO", "2:Dois"}));

  upd.ModifySQL.SetText("UPDATE TORVA_VEN.ENTIDADE SET NOME = :NOME WHERE ID_ENTIDADE = :CODIGO");
  q->Edit();
  q->FieldByName("NOME").SetAsString("X");
  q->Post();
  try {
    q->ApplyUpdates();
    FAIL() << "applied";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("ORA-01008"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(q->UpdatesPending());
}

}  // namespace
}  // namespace orv::data::testing
