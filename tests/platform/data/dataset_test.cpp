// The dataset's own rules (navigation, editing, events, filters, lookups, data sources), on
// the in-memory dataset so that no database is involved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/memory_dataset.h"
#include "platform/rtl/component.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

namespace orv::data {
namespace {

using rtl::Variant;

// ID, NOME (10 characters), QTD, PRECO with the rows (1,'a',2,1.5), (2,'b',3,2), (3,'c',-,4).
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cds.FieldDefs().Add("ID", ftInteger);
    cds.FieldDefs().Add("NOME", ftString, 10);
    cds.FieldDefs().Add("QTD", ftFloat);
    cds.FieldDefs().Add("PRECO", ftFloat);
  }
  void Fill() {
    cds.CreateDataSet();
    cds.AppendRecord({1, "a", 2.0, 1.5});
    cds.AppendRecord({2, "b", 3.0, 2.0});
    cds.AppendRecord({3, "c", Variant::Null(), 4.0});
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (cds.First(); !cds.Eof(); cds.Next()) out.push_back(cds.FieldByName("NOME").AsString());
    return out;
  }
  rtl::Unowned<rtl::TComponent> module = rtl::CreateUnowned<rtl::TComponent>();
  TClientDataSet& cds = *rtl::Create<TClientDataSet>(module.get(), "CDS");
};

TEST_F(MemoryTest, WalkingPastTheLastRowKeepsItsValuesAndBofEofMarkTheEnds) {
  Fill();
  cds.First();
  EXPECT_TRUE(cds.Bof());
  EXPECT_EQ(cds.RecNo(), 1);
  cds.Next();
  cds.Next();
  EXPECT_FALSE(cds.Eof());
  cds.Next();
  EXPECT_TRUE(cds.Eof());
  EXPECT_EQ(cds.FieldByName("nome").AsString(), "c");
  EXPECT_EQ(cds.RecNo(), 3);
  cds.Prior();
  EXPECT_FALSE(cds.Eof());
  EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 2);
  cds.Last();
  EXPECT_TRUE(cds.Eof());
  EXPECT_EQ(cds.RecordCount(), 3);
  EXPECT_EQ(cds.MoveBy(-5), -2);
  EXPECT_TRUE(cds.Bof());

  cds.EmptyDataSet();
  EXPECT_TRUE(cds.IsEmpty());
  EXPECT_TRUE(cds.Bof() && cds.Eof());
  EXPECT_TRUE(cds.FieldByName("NOME").IsNull());
  EXPECT_EQ(cds.FieldByName("QTD").AsFloat(), 0);
}

TEST_F(MemoryTest, FieldsConvertAndRefuseWhatTheirKindCannotHold) {
  Fill();
  cds.First();
  TField& nome = cds.FieldByName("NOME");
  TField& qtd = cds.FieldByName("QTD");
  EXPECT_EQ(cds.FindField("preco"), &cds.FieldByName("PRECO"));
  EXPECT_EQ(cds.FindField("NADA"), nullptr);
  EXPECT_THROW(
      try { cds.FieldByName("NADA"); } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "CDS: Field 'NADA' not found");
        throw;
      },
      rtl::EDatabaseError);
  EXPECT_THROW(nome.SetAsString("x"), rtl::EDatabaseError);  // browse state

  cds.Edit();
  nome.SetAsString("abcdefghijklmno");
  EXPECT_EQ(nome.AsString(), "abcdefghij");
  qtd.SetAsString("");
  EXPECT_TRUE(qtd.IsNull());
  EXPECT_THROW(qtd.SetAsString("x9"), rtl::EConvertError);
  qtd.SetValue("7");
  EXPECT_EQ(qtd.Value().Type(), rtl::varDouble);
  cds.FieldByName("ID").SetAsFloat(4.5);
  EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 4);  // to the nearest, a tie to even
  nome.SetAsString("");
  EXPECT_TRUE(nome.IsNull());
  cds.Post();
  EXPECT_EQ(qtd.AsFloat(), 7);

  qtd.SetDisplayFormat(",0.000");
  EXPECT_EQ(qtd.DisplayText(), "7.000");
  EXPECT_EQ(qtd.Text(), "7.000");
  qtd.SetEditFormat("0");
  EXPECT_EQ(qtd.Text(), "7");
  cds.Close();
  EXPECT_EQ(cds.FindField("ID"), nullptr);
}

TEST(MemoryFields, TypedFieldsReadWriteTextAndCheckTheirValues) {
  auto held = rtl::CreateUnowned<TClientDataSet>();
  TClientDataSet& cds = *held;
  cds.FieldDefs().Add("DIA", ftDate);
  cds.FieldDefs().Add("ATIVO", ftBoolean);
  cds.FieldDefs().Add("N", ftSmallint);
  cds.FieldDefs().Add("OBS", ftMemo);
  cds.FieldDefs().Add("COD", ftString, 5, true);
  cds.CreateDataSet();
  TField& dia = cds.FieldByName("DIA");
  TField& ativo = cds.FieldByName("ATIVO");
  TField& n = cds.FieldByName("N");
  EXPECT_NE(dynamic_cast<TDateField*>(&dia), nullptr);
  EXPECT_NE(dynamic_cast<TMemoField*>(&cds.FieldByName("OBS")), nullptr);
  std::vector<std::string> changes;
  n.OnValidate = [](TField& f) {
    if (f.AsInteger() < 0) throw rtl::EDatabaseError("negativo");
  };
  n.OnChange = [&](TField& f) { changes.push_back(f.AsString()); };

  cds.Append();
  dia.SetAsString("05/02/2024");
  EXPECT_EQ(dia.AsDateTime(), rtl::EncodeDate(2024, 2, 5));
  dia.SetDisplayFormat("dd/mmm");
  EXPECT_EQ(dia.DisplayText(), "05/Feb");
  EXPECT_EQ(dia.Text(), "05/02/2024");
  EXPECT_THROW(dia.SetAsString("31/02/2024"), rtl::EConvertError);
  ativo.SetAsString("f");
  EXPECT_FALSE(ativo.AsBoolean());
  EXPECT_EQ(ativo.AsString(), "False");
  EXPECT_THROW(ativo.SetAsString("talvez"), rtl::EDatabaseError);
  n.SetAsInteger(3);
  EXPECT_THROW(n.SetAsInteger(-1), rtl::EDatabaseError);
  EXPECT_EQ(n.AsInteger(), 3);  // the refused value is not kept
  EXPECT_THROW(n.SetAsInteger(40000), rtl::EDatabaseError);
  EXPECT_EQ(changes, std::vector<std::string>{"3"});
  EXPECT_EQ(cds.FieldByName("OBS").DisplayText(), "(Memo)");
  cds.FieldByName("OBS").SetAsString("linha 1\r\nlinha 2");
  EXPECT_EQ(cds.FieldByName("OBS").DisplayText(), "(MEMO)");
  try {
    cds.Post();
    FAIL() << "posted";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'COD' must have a value");
  }
  cds.FieldByName("COD").SetAsString("AB");
  cds.Post();
  EXPECT_EQ(cds.RecordCount(), 1);
}

TEST_F(MemoryTest, LocateAndLookup) {
  Fill();
  struct Case {
    const char* keys;
    std::vector<Variant> values;
    TLocateOptions options;
    int expect;  // ID found, 0 for none
  } cases[] = {
      {"ID", {2}, {}, 2},
      {"id;nome", {3, "c"}, {}, 3},
      {"ID;NOME", {3, "b"}, {}, 0},
      {"NOME", {"B"}, {}, 0},
      {"NOME", {"B"}, {loCaseInsensitive}, 2},
      {"QTD", {Variant::Null()}, {}, 3},
      {"PRECO", {"2"}, {}, 2},
      {"ID", {"x"}, {}, 0},
  };
  for (const Case& c : cases) {
    cds.First();
    const bool found = cds.Locate(c.keys, c.values, c.options);
    EXPECT_EQ(found, c.expect != 0) << c.keys;
    EXPECT_EQ(cds.FieldByName("ID").AsInteger(), c.expect ? c.expect : 1) << c.keys;
  }
  cds.Edit();
  cds.FieldByName("NOME").SetAsString("abacaxi");
  cds.Post();
  cds.Last();
  EXPECT_TRUE(cds.Locate("NOME", "ABA", {loCaseInsensitive, loPartialKey}));
  EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 1);
  cds.Last();
  EXPECT_EQ(cds.Lookup("ID", 2, "NOME").AsString(), "b");
  EXPECT_TRUE(cds.Lookup("ID", 9, "NOME").IsNull());
  EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 3);  // Lookup does not move
}

TEST_F(MemoryTest, BookmarksFollowTheirRowThroughInsertsAndDeletes) {
  Fill();
  cds.Last();
  const TBookmark third = cds.GetBookmark();
  cds.First();
  const TBookmark first = cds.GetBookmark();
  cds.InsertRecord({0, "z", 1.0, 1.0});  // before the first row
  cds.GotoBookmark(third);
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "c");
  EXPECT_LT(cds.CompareBookmarks(first, third), 0);
  cds.GotoBookmark(first);
  cds.Delete();
  EXPECT_FALSE(cds.BookmarkValid(first));
  EXPECT_THROW(cds.GotoBookmark(first), rtl::EDatabaseError);
  EXPECT_EQ(Names(), (std::vector<std::string>{"z", "b", "c"}));
}

TEST_F(MemoryTest, FiltersHideRows) {
  Fill();
  cds.AppendRecord({4, "Bolo", 1.0, 9.0});
  struct Case {
    const char* filter;
    TFilterOptions options;
    std::vector<std::string> names;
  } cases[] = {
      {"ID > 1", {}, {"b", "c", "Bolo"}},
      {"NOME = 'b'", {}, {"b"}},
      {"NOME = 'B*'", {}, {"Bolo"}},
      {"NOME = 'B*'", {foCaseInsensitive}, {"b", "Bolo"}},
      {"NOME = 'B*'", {foNoPartialCompare}, {}},
      {"NOT (ID = 2) AND PRECO < 5", {}, {"a", "c"}},
      {"QTD IS NULL OR [ID] = 1", {}, {"a", "c"}},
      {"QTD = NULL", {}, {"c"}},
      {"QTD <> NULL and id <> 4", {}, {"a", "b"}},
  };
  cds.SetFiltered(true);
  for (const Case& c : cases) {
    cds.SetFilterOptions(c.options);
    cds.SetFilter(c.filter);
    EXPECT_EQ(Names(), c.names) << c.filter;
    EXPECT_EQ(cds.RecordCount(), static_cast<int>(c.names.size())) << c.filter;
  }
  cds.SetFilter("");
  cds.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("ID").AsInteger() % 2 == 0; };
  cds.SetFiltered(false);
  cds.SetFiltered(true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"b", "Bolo"}));
  cds.SetFiltered(false);
  EXPECT_EQ(cds.RecordCount(), 4);
  EXPECT_THROW(cds.SetFilter("ID = = 2"), rtl::EDatabaseError);
  EXPECT_THROW(cds.SetFilter("NADA = 2"), rtl::EDatabaseError);
}

TEST_F(MemoryTest, EventsRunInOrderAndABeforeEventCancelsTheOperation) {
  std::vector<std::string> log;
  auto note = [&log](const char* what) { return [&log, what](TDataSet&) { log.push_back(what); }; };
  cds.BeforeOpen = note("BeforeOpen");
  cds.AfterOpen = note("AfterOpen");
  cds.BeforeScroll = note("BeforeScroll");
  cds.AfterScroll = note("AfterScroll");
  cds.BeforeInsert = note("BeforeInsert");
  cds.AfterInsert = note("AfterInsert");
  cds.BeforePost = note("BeforePost");
  cds.AfterPost = note("AfterPost");
  cds.BeforeCancel = note("BeforeCancel");
  cds.AfterCancel = note("AfterCancel");
  cds.BeforeDelete = note("BeforeDelete");
  cds.AfterDelete = note("AfterDelete");
  cds.OnNewRecord = [&log](TDataSet& ds) {
    log.push_back("OnNewRecord");
    ds.FieldByName("QTD").SetAsFloat(1);
  };
  cds.CreateDataSet();
  cds.Append();
  EXPECT_EQ(cds.FieldByName("QTD").AsFloat(), 1);
  EXPECT_FALSE(cds.Modified());  // defaults are not a change
  cds.FieldByName("NOME").SetAsString("a");
  cds.Post();
  cds.Append();
  cds.Cancel();
  cds.Delete();
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeOpen",   "AfterOpen",    "BeforeInsert", "BeforeScroll",
                                           "OnNewRecord",  "AfterInsert",  "AfterScroll",  "BeforePost",
                                           "AfterPost",    "BeforeInsert", "BeforeScroll", "OnNewRecord",
                                           "AfterInsert",  "AfterScroll",  "BeforeCancel", "AfterCancel",
                                           "BeforeDelete", "BeforeScroll", "AfterDelete",  "AfterScroll"}));

  cds.BeforePost = [](TDataSet&) { rtl::Abort(); };
  cds.Append();
  cds.FieldByName("NOME").SetAsString("x");
  EXPECT_THROW(cds.Post(), rtl::EAbort);
  EXPECT_EQ(cds.State(), dsInsert);
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "x");
  cds.Cancel();
  EXPECT_TRUE(cds.IsEmpty());

  // Moving posts a modified record.
  cds.BeforePost = nullptr;
  cds.Append();
  cds.FieldByName("NOME").SetAsString("y");
  cds.First();
  EXPECT_EQ(cds.State(), dsBrowse);
  EXPECT_EQ(cds.RecordCount(), 1);
  cds.BeforeDelete = [](TDataSet&) { rtl::Abort(); };
  EXPECT_THROW(cds.Delete(), rtl::EAbort);
  EXPECT_EQ(cds.RecordCount(), 1);
}

TEST_F(MemoryTest, CalculatedAndLookupFields) {
  TClientDataSet& names = *rtl::Create<TClientDataSet>(module.get(), "CDS_Nomes");
  names.FieldDefs().Add("COD", ftInteger);
  names.FieldDefs().Add("DESCR", ftString, 20);
  names.CreateDataSet();
  names.AppendRecord({1, "um"});
  names.AppendRecord({3, "tres"});

  TField& total = cds.AddCalcField("TOTAL", ftFloat);
  TField& descr = cds.AddCalcField("DESCR", ftString, 20, fkLookup);
  descr.LookupDataSet = &names;
  descr.KeyFields = "ID";
  descr.LookupKeyFields = "COD";
  descr.LookupResultField = "DESCR";
  int calls = 0;
  cds.OnCalcFields = [&](TDataSet& ds) {
    ++calls;
    EXPECT_EQ(ds.State(), dsCalcFields);
    ds.FieldByName("TOTAL").SetAsFloat(ds.FieldByName("QTD").AsFloat() * ds.FieldByName("PRECO").AsFloat());
  };
  Fill();
  EXPECT_EQ(cds.FieldCount(), 6);
  EXPECT_EQ(cds.Fields(4).FieldName, "TOTAL");
  cds.First();
  EXPECT_EQ(total.AsFloat(), 3);
  EXPECT_EQ(descr.AsString(), "um");
  cds.Next();
  EXPECT_EQ(total.AsFloat(), 6);
  EXPECT_TRUE(descr.IsNull());
  cds.Edit();
  cds.FieldByName("QTD").SetAsFloat(10);
  EXPECT_EQ(total.AsFloat(), 20);
  EXPECT_THROW(total.SetAsFloat(1), rtl::EDatabaseError);
  cds.Cancel();
  EXPECT_EQ(total.AsFloat(), 6);
  EXPECT_GT(calls, 3);
  cds.Close();
  EXPECT_EQ(cds.FieldCount(), 2);  // the calculated fields stay
}

// A control's link: it writes its pending text into its field when the dataset posts.
class EditLink : public TDataLink {
 public:
  std::string pending;
  std::vector<std::string> heard;

 protected:
  void ActiveChanged() override { heard.push_back(Active() ? "active" : "inactive"); }
  void EditingChanged() override { heard.push_back(Editing() ? "editing" : "browsing"); }
  void RecordChanged(TField* field) override {
    heard.push_back(field ? "field " + field->FieldName : "record");
  }
  void UpdateData() override {
    if (!pending.empty()) DataSet()->FieldByName("NOME").SetAsString(pending);
    pending.clear();
  }
};

TEST_F(MemoryTest, DataSourcesTellControlsAndDisabledControlsHearOnceAtTheEnd) {
  TDataSource& source = *rtl::Create<TDataSource>(module.get(), "DS");
  source.SetDataSet(&cds);
  std::vector<TDataSetState> states;
  source.OnStateChange = [&](TDataSource& s) { states.push_back(s.State()); };
  int changes = 0;
  source.OnDataChange = [&](TDataSource&, TField*) { ++changes; };
  EditLink link;
  link.SetDataSource(&source);

  Fill();
  EXPECT_EQ(source.State(), dsBrowse);
  EXPECT_TRUE(link.Active());
  link.heard.clear();
  cds.First();
  EXPECT_TRUE(link.Edit());
  link.pending = "typed";
  cds.Post();
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "typed");
  EXPECT_EQ(link.heard,
            (std::vector<std::string>{"record", "editing", "record", "field NOME", "browsing", "record"}));

  changes = 0;
  cds.DisableControls();
  for (cds.First(); !cds.Eof(); cds.Next()) {
  }
  EXPECT_EQ(changes, 0);
  cds.EnableControls();
  EXPECT_EQ(changes, 1);

  cds.Close();
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(states.back(), dsInactive);
  source.AutoEdit = false;
  Fill();
  EXPECT_FALSE(link.Edit());
}

}  // namespace
}  // namespace orv::data
