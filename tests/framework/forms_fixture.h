#pragma once
// A reference database with a small list table TORVA.TESTE_LISTA (CODIGO, NOME) and the
// session user's rights row, "Data_Base" borrowing its connection, and a cached query over
// the table with an update object.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "erp/database/database.h"
#include "platform/ui/application.h"
#include "platform/ui/testing/scripted_user.h"

namespace orv::framework::test {

class FormsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    erp::InstallDatabaseSide();
    host = erp::CreateDatabase(":memory:", false);
    host->Execute("CREATE TABLE TORVA.TESTE_LISTA (CODIGO NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40))");
    host->Execute("INSERT INTO TORVA.TESTE_LISTA (CODIGO, NOME) VALUES (1, 'UM')");
    host->Execute("INSERT INTO TORVA.TESTE_LISTA (CODIGO, NOME) VALUES (2, 'DOIS')");
    SetRights("0", "0", "0");
    database.DatabaseName = "Data_Base";
    database.SetHandle(host->handle());
    table.DatabaseName = "Data_Base";
    table.SQL().Add("SELECT CODIGO, NOME FROM TORVA.TESTE_LISTA ORDER BY CODIGO");
    table.SetCachedUpdates(true);
    update.InsertSQL.Add("INSERT INTO TORVA.TESTE_LISTA (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    update.ModifySQL.Add("UPDATE TORVA.TESTE_LISTA SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    update.DeleteSQL.Add("DELETE FROM TORVA.TESTE_LISTA WHERE CODIGO = :OLD_CODIGO");
    table.SetUpdateObject(&update);
    table.OnNewRecord = [this](data::TDataSet& d) { d.FieldByName("CODIGO").SetAsInteger(next_code++); };
  }
  void TearDown() override {
    table.Close();
    database.Close();
  }

  // The session user's rights row; "NULL" for a function that returns Null.
  void SetRights(const std::string& no_insert, const std::string& no_update, const std::string& no_delete) {
    host->Execute("DELETE FROM TORVA.PERMISSAO_USUARIO");
    host->Execute("INSERT INTO TORVA.PERMISSAO_USUARIO (USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (USER, " +
                  no_insert + ", " + no_update + ", " + no_delete + ")");
  }
  // The stored names in code order, as one text ("1=UM;2=DOIS;").
  std::string Stored() {
    data::TQuery q(&session);
    q.DatabaseName = "Data_Base";
    q.SQL().Add("SELECT CODIGO, NOME FROM TORVA.TESTE_LISTA ORDER BY CODIGO");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) out += q.Fields(0).AsString() + "=" + q.Fields(1).AsString() + ";";
    return out;
  }

  ui::TApplication app;
  std::unique_ptr<db::Session> host;
  data::TDBSession session;
  data::TDatabase database{&session};
  data::TQuery table{&session};
  data::TUpdateSQL update;
  int next_code = 10;
};

}  // namespace orv::framework::test
