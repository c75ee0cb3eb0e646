// The spreadsheet layer: the table a list gives, and the writers' refusals. The written files
// themselves are opened by real readers in readback.py.

#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/office/dataset_table.h"
#include "platform/office/xls.h"
#include "platform/office/xlsx.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/office/sample.h"

namespace orv::office::test {
namespace {

TEST(TableFromDataSet, ShownColumnsInOrderWithKindsFormatsAndNulls) {
  data::TClientDataSet ds;
  FillSample(ds);
  ds.First();
  ds.Next();  // on the second record
  Table t = TableFromDataSet(ds, SampleColumns());

  std::vector<std::string> captions;
  for (const Column& c : t.columns) captions.push_back(c.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Nome do cliente", "Preço unitário", "Quantidade", "Emissão", "Hora",
                                                "Ativo"}));
  const std::vector<std::pair<CellKind, std::string>> kinds = {
      {CellKind::Text, ""},       {CellKind::Number, "#,##0.00"},         {CellKind::Number, "0"},
      {CellKind::DateTime, "dd/mm/yyyy"}, {CellKind::DateTime, "dd/mm/yyyy hh:mm"}, {CellKind::Text, ""}};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(t.columns[i].kind, kinds[i].first) << i;
    EXPECT_EQ(t.columns[i].format, kinds[i].second) << i;
  }

  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0][0].AsString(), "Linguiça toscana");
  EXPECT_EQ(t.rows[0][1].AsDouble(), 1234.5);  // the value, not its display text
  EXPECT_EQ(t.rows[0][5].AsString(), "Sim");    // Booleans as shown
  EXPECT_EQ(t.rows[1][5].AsString(), "Não");
  for (const rtl::Variant& v : t.rows[2]) EXPECT_TRUE(v.IsNull());
  EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2) << "the dataset is back on its record";
}

TEST(TableFromDataSet, UnknownFieldAndClosedDatasetRaise) {
  data::TClientDataSet ds;
  EXPECT_THROW(TableFromDataSet(ds, {{"NOME", ""}}), rtl::EDatabaseError);
  FillSample(ds);
  EXPECT_THROW(TableFromDataSet(ds, {{"NAO_EXISTE", ""}}), rtl::EDatabaseError);
}

TEST(SpreadsheetDateFormat, DisplayFormatLettersBecomeSpreadsheetLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:mm:ss"},
      {"hh:nn ampm", "hh:mm AM/PM"},
      {"dd 'de' mmmm", "dd \"de\" mmmm"},
      {"\"nn\" hh:nn", "\"nn\" hh:mm"},  // quoted text stays
  };
  for (auto [in, out] : cases) EXPECT_EQ(SpreadsheetDateFormat(in), out) << in;
}

TEST(SpreadsheetNumberFormat, AGroupingCommaBecomesTheSpreadsheetsThousands) {
  const std::pair<const char*, const char*> cases[] = {
      {",0.00", "#,##0.00"},
      {",0.000;(,0.000)", "#,##0.000;(#,##0.000)"},
      {"#,0.00", "#,##0.00"},
      {"###,###,##0.00", "#,##0.00"},
      {",0", "#,##0"},
      {"#,##0.00", "#,##0.00"},
      {"00", "00"},  // no comma: as it stands
      {"0.000000", "0.000000"},
      {"\"R$ \",0.00", "\"R$ \"#,##0.00"},  // quoted text stays
      {"", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(SpreadsheetNumberFormat(in), out) << in;
}

TEST(Writers, RefuseWhatTheyCannotWrite) {
  Table t;
  t.columns.push_back({"A", CellKind::Text, {}});
  const std::string nowhere = "/nonexistent-folder/x";
  EXPECT_THROW(WriteXls(nowhere + ".xls", t), rtl::EFCreateError);
  EXPECT_THROW(WriteXlsx(nowhere + ".xlsx", t), rtl::EFCreateError);

  const auto path = (std::filesystem::temp_directory_path() / ("orv_office_limits_" + std::to_string(::getpid()) + ".xls")).string();
  std::filesystem::remove(path);
  Table wide;
  wide.columns.resize(257);
  EXPECT_THROW(WriteXls(path, wide), rtl::Exception);
  Table tall = t;
  tall.rows.resize(65536, {rtl::Variant("x")});
  EXPECT_THROW(WriteXls(path, tall), rtl::Exception);
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written past the limits";

  Table wrong;
  wrong.columns.push_back({"N", CellKind::Number, {}});
  wrong.rows.push_back({rtl::Variant("não é número")});
  EXPECT_THROW(WriteXls(path, wrong), rtl::EVariantTypeCastError);
  EXPECT_THROW(WriteXlsx(path + "x", wrong), rtl::EVariantTypeCastError);
  std::filesystem::remove(path);
  std::filesystem::remove(path + "x");
}

}  // namespace
}  // namespace orv::office::test
