// Queries on the reference database: result fields, parameters, statements and blocks,
// BLOBs, master and detail.
#include <gtest/gtest.h>

#include <string>

#include "data_fixture.h"
#include "platform/data/data_source.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/streams.h"

namespace orv::data::testing {
namespace {

class QueryTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    host->Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (1, 'Um', 1)");
    host->Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (2, 'Dois', 0)");
    host->Execute("INSERT INTO TORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (3, NULL, 1)");
  }
};

TEST_F(QueryTest, FieldsComeFromTheResultWithTheirTypesAndSizes) {
  auto q = NewQuery({"SELECT ID_ENTIDADE, NOME, SYSDATE HOJE, NVL(NOME, '-') APELIDO, ATIVA + 1 A,",
                     "       NOME \"Nome Citado\"", "  FROM TORVA_VEN.ENTIDADE ORDER BY ID_ENTIDADE"});
  q->Open();
  ASSERT_EQ(q->FieldCount(), 6);
  struct Expect {
    const char* name;
    TFieldType type;
    int size;
  } expect[] = {{"ID_ENTIDADE", ftFloat, 0}, {"NOME", ftString, 60}, {"HOJE", ftDateTime, 0},
                {"APELIDO", ftString, 0},    {"A", ftFloat, 0},      {"Nome Citado", ftString, 60}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(q->Fields(i).FieldName, expect[i].name);
    EXPECT_EQ(q->Fields(i).DataType(), expect[i].type) << expect[i].name;
    EXPECT_EQ(q->Fields(i).Size, expect[i].size) << expect[i].name;
    EXPECT_EQ(q->Fields(i).FieldNo(), i + 1);
  }
  EXPECT_NE(dynamic_cast<TFloatField*>(&q->FieldByName("id_entidade")), nullptr);
  EXPECT_EQ(q->FieldByName("Id_Entidade").AsInteger(), 1);
  EXPECT_EQ(q->FieldByName("NOME").Value().Type(), rtl::varString);
  EXPECT_GT(q->FieldByName("HOJE").AsDateTime(), rtl::EncodeDate(2020, 1, 1));
  EXPECT_EQ(q->RecordCount(), 3);
  q->Last();
  EXPECT_TRUE(q->FieldByName("NOME").IsNull());
  EXPECT_EQ(q->FieldByName("APELIDO").AsString(), "-");
  EXPECT_EQ(q->FieldByName("A").AsString(), "2");

  // The criteria layout of the filter dialog: expressions, no rows.
  auto layout = NewQuery(
      {"select  rpad(' ',2) conector, ", "           rpad(' ',30) campo,", "    from dual", "where 1 = 0"});
  layout->SQL().Insert(2, "           rpad(' ',40) valor1");
  layout->Open();
  EXPECT_TRUE(layout->IsEmpty());
  EXPECT_EQ(layout->FieldByName("CAMPO").DataType(), ftString);
  EXPECT_EQ(layout->FieldCount(), 3);
}

TEST_F(QueryTest, ParametersByNameAndPositionWithTextBindsIntoNumberAndDateColumns) {
  auto ins = NewQuery({"/*PRG# 0001*/ INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER)",
                       "VALUES (:Chave, :NUMERO, :DATA, :chave || '-' || :CARACTER)"});
  ASSERT_EQ(ins->ParamCount(), 4);  // :Chave twice is one parameter
  EXPECT_EQ(ins->Params()[0].Name, "Chave");
  EXPECT_EQ(&ins->ParamByName("CHAVE"), &ins->Params()[0]);
  EXPECT_THROW(
      try { ins->ParamByName("NADA"); } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Parameter 'NADA' not found");
        throw;
      },
      rtl::EDatabaseError);
  ins->ParamByName("chave").SetAsInteger(7);
  ins->ParamByName("NUMERO").SetAsString("12.5");
  ins->ParamByName("DATA").SetAsString("15/03/2024");
  ins->ParamByName("CARACTER").SetAsString("x");
  EXPECT_EQ(ins->ParamByName("NUMERO").DataType, ftString);
  ins->ExecSQL();
  EXPECT_EQ(ins->RowsAffected(), 1);
  EXPECT_EQ(HostValue("SELECT NUMERO * 2 FROM TORVA.CLAUSULA_IN"), "25");
  EXPECT_EQ(HostValue("SELECT TO_CHAR(DATA, 'YYYY-MM-DD') FROM TORVA.CLAUSULA_IN"), "2024-03-15");

  auto sel =
      NewQuery({"SELECT NUMERO, DATA, CARACTER FROM TORVA.CLAUSULA_IN", " WHERE NUMERO = :1 AND DATA = :2"});
  sel->Params()[0].SetAsString("12.5");
  sel->Params()[1].SetAsString("15/03/2024");
  sel->Open();
  ASSERT_FALSE(sel->IsEmpty());
  EXPECT_EQ(sel->FieldByName("NUMERO").AsFloat(), 12.5);
  EXPECT_EQ(sel->FieldByName("DATA").AsDateTime(), rtl::EncodeDate(2024, 3, 15));
  EXPECT_EQ(sel->FieldByName("CARACTER").AsString(), "7-x");

  // Quoted names keep their letters.
  auto quoted = NewQuery({"SELECT :\"Preço Liberado\" * 2 P FROM DUAL"});
  quoted->ParamByName("preço liberado").SetAsFloat(1.25);
  quoted->Open();
  EXPECT_EQ(quoted->Params()[0].Name, "Preço Liberado");
  EXPECT_EQ(quoted->FieldByName("P").AsFloat(), 2.5);

  // A parameter never set binds Null.
  sel->Close();
  sel->Params()[1].Clear();
  sel->Open();
  EXPECT_TRUE(sel->IsEmpty());
}

TEST_F(QueryTest, ChangingTheSqlClosesTheQueryAndKeepsTheValuesOfParametersOfTheSameName) {
  auto q = NewQuery({"SELECT NOME FROM TORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID"});
  q->ParamByName("ID").SetAsFloat(2);
  q->Open();
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Dois");
  q->SQL().Add("AND ATIVA = :ATIVA");
  EXPECT_FALSE(q->Active());
  ASSERT_EQ(q->ParamCount(), 2);
  EXPECT_EQ(q->ParamByName("ID").AsFloat(), 2);
  EXPECT_TRUE(q->ParamByName("ATIVA").IsNull());
  q->ParamByName("ATIVA").SetAsInteger(0);
  q->Open();
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Dois");
  rtl::TStringList other;
  other.Add("SELECT COUNT(*) N FROM TORVA_VEN.ENTIDADE WHERE ATIVA = :ativa");
  q->SQL() = other;
  EXPECT_FALSE(q->Active());
  q->Open();
  EXPECT_EQ(q->FieldByName("N").AsInteger(), 1);
}

TEST_F(QueryTest, StatementsAndBlocksRunWithExecSqlAndOutBindsComeBack) {
  auto block = NewQuery({"BEGIN", "  :DOBRO := :A * 2;", "  :TEXTO := 'x' || :A;",
                         "  UPDATE TORVA_VEN.ENTIDADE SET ATIVA = 0;", "END;"});
  block->ParamByName("A").SetAsInteger(21);
  block->ParamByName("DOBRO").ParamType = ptOutput;
  block->ParamByName("TEXTO").ParamType = ptOutput;
  block->ParamByName("TEXTO").DataType = ftString;
  block->ExecSQL();
  EXPECT_EQ(block->ParamByName("DOBRO").AsFloat(), 42);
  EXPECT_EQ(block->ParamByName("TEXTO").AsString(), "x21");
  EXPECT_EQ(HostValue("SELECT SUM(ATIVA) FROM TORVA_VEN.ENTIDADE"), "0");

  auto missing = NewQuery({"SELECT * FROM TORVA.NAO_EXISTE"});
  try {
    missing->Open();
    FAIL() << "opened";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("ORA-00942", 0), 0u) << e.what();
    EXPECT_EQ(e.ErrorCode(), 942);
  }
  EXPECT_FALSE(missing->Active());
  auto dml = NewQuery({"DELETE TORVA_VEN.ENTIDADE"});
  EXPECT_THROW(dml->Open(), rtl::EDatabaseError);
  EXPECT_EQ(HostValue("SELECT COUNT(*) FROM TORVA_VEN.ENTIDADE"), "3");  // not run by Open
  auto empty = NewQuery({});
  EXPECT_THROW(empty->ExecSQL(), rtl::EDatabaseError);
}

TEST_F(QueryTest, BlobsRoundTripByteForByte) {
  const std::string bytes("\x00\x01[Checked]\r\n\xff\xfe", 16);
  rtl::TStringStream source(bytes);
  auto ins =
      NewQuery({"INSERT INTO TORVA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA)",
                "VALUES (1, USER, :FORM, :PREFERENCIA)"});
  ins->ParamByName("FORM").SetAsString("F_Teste");
  ins->ParamByName("PREFERENCIA").LoadFromStream(source, ftOraBlob);
  ins->ExecSQL();

  auto sel = NewQuery({"SELECT P.PREFERENCIA FROM TORVA.PREFERENCIA_USUARIO P WHERE P.FORM = :FORM"});
  sel->ParamByName("FORM").SetAsString("F_Teste");
  sel->Open();
  auto* blob = dynamic_cast<TBlobField*>(&sel->FieldByName("PREFERENCIA"));
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(blob->BlobSize(), 16);
  rtl::TMemoryStream out;
  blob->SaveToStream(out);
  EXPECT_EQ(out.Bytes(), bytes);
  EXPECT_EQ(blob->DisplayText(), "(BLOB)");

  // Back through an update object, written from a stream.
  TUpdateSQL& upd = *rtl::Create<TUpdateSQL>(module.get(), "UPD");
  upd.ModifySQL.Add("UPDATE TORVA.PREFERENCIA_USUARIO SET PREFERENCIA = :PREFERENCIA WHERE FORM = 'F_Teste'");
  sel->SetUpdateObject(&upd);
  sel->Edit();
  rtl::TStringStream next(std::string("\xff\x00\xff", 3));
  blob->LoadFromStream(next);
  EXPECT_TRUE(blob->Modified());
  sel->Post();
  EXPECT_FALSE(blob->Modified());
  EXPECT_EQ(HostValue("SELECT LENGTH(PREFERENCIA) FROM TORVA.PREFERENCIA_USUARIO"), "3");
}

TEST_F(QueryTest, QueriesFindTheirDatabaseByAliasWithoutRegardToCase) {
  auto lower = NewQuery({"SELECT COUNT(*) N FROM TORVA_VEN.ENTIDADE"}, "data_base");
  lower->Open();
  EXPECT_EQ(lower->Database(), database);
  EXPECT_EQ(lower->FieldByName("N").AsInteger(), 3);
  EXPECT_EQ(session.FindDatabase("DATA_BASE"), database);
  EXPECT_EQ(database->DataSetCount(), 1);

  auto other = NewQuery({"SELECT 1 FROM DUAL"}, "Outra");
  try {
    other->Open();
    FAIL() << "opened";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Q: Unknown database: Outra");
  }
}

TEST_F(QueryTest, ADetailQueryTakesItsParametersFromTheMastersRowAndFollowsIt) {
  auto master = NewQuery({"SELECT ID_ENTIDADE FROM TORVA_VEN.ENTIDADE ORDER BY ID_ENTIDADE"});
  TDataSource& ds = *rtl::Create<TDataSource>(module.get(), "DS");
  ds.SetDataSet(master.get());
  auto detail =
      NewQuery({"SELECT NVL(NOME, '?') NOME FROM TORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE"});
  detail->SetDataSource(&ds);
  master->Open();
  detail->Open();
  EXPECT_EQ(detail->FieldByName("NOME").AsString(), "Um");
  master->Next();
  EXPECT_EQ(detail->FieldByName("NOME").AsString(), "Dois");
  EXPECT_EQ(detail->ParamByName("ID_ENTIDADE").AsInteger(), 2);
  EXPECT_FALSE(detail->ParamByName("ID_ENTIDADE").Bound);
  master->Last();
  EXPECT_EQ(detail->FieldByName("NOME").AsString(), "?");
  // Without its source the detail stays where it is.
  detail->SetDataSource(nullptr);
  master->First();
  EXPECT_EQ(detail->FieldByName("NOME").AsString(), "?");
  EXPECT_THROW(master->SetDataSource(&ds), rtl::EDatabaseError);
}

}  // namespace
TEST_F(QueryTest, OwnedDatasetsAreFoundByNameAndTheirLinksSurviveWhicheverGoesFirst) {
  auto* form = rtl::Create<rtl::TComponent>(module.get(), "F_Lista");
  auto* q = rtl::Create<TQuery>(form, "MainTable");
  auto* upd = rtl::Create<TUpdateSQL>(form, "UPD_MainTable");
  auto* ds = rtl::Create<TDataSource>(module.get(), "DS_MainTable");
  q->DatabaseName = "Data_Base";  // found through the owners' session
  q->SQL().Add("SELECT ID_ENTIDADE FROM TORVA_VEN.ENTIDADE");
  q->SetUpdateObject(upd);
  ds->SetDataSet(q);
  EXPECT_EQ(form->FindComponent("maintable"), q);
  EXPECT_EQ(q->Session(), &session);
  q->Open();
  EXPECT_EQ(ds->State(), dsBrowse);

  upd->Free();  // the query forgets its update object
  EXPECT_EQ(q->UpdateObject(), nullptr);
  EXPECT_FALSE(q->CanModify());
  form->Free();  // and the query goes with its form; the source outlives it
  EXPECT_EQ(ds->DataSet(), nullptr);
  EXPECT_EQ(ds->State(), dsInactive);
  EXPECT_EQ(module->FindComponent("F_Lista"), nullptr);
}

}  // namespace orv::data::testing
