// Writes the workbooks readback.py opens: office_sample <folder>.

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/office/xls.h"
#include "platform/office/xlsx.h"
#include "tests/platform/office/sample.h"

int main(int argc, char** argv) {
  using namespace orv::office;
  if (argc != 2) {
    std::cerr << "usage: office_sample <folder>\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  try {
    orv::data::TClientDataSet ds;
    test::FillSample(ds);
    const Table sample = TableFromDataSet(ds, test::SampleColumns());
    WriteXlsx((dir / "sample.xlsx").string(), sample);
    WriteXls((dir / "sample.xls").string(), sample);

    // A sheet given cell by cell: a band over two columns, bold titles, formatted numbers
    // and dates, a row that starts one column in, a text footer beside a sum.
    Sheet grade;
    grade.name = "Grade";
    using orv::rtl::Variant;
    grade.rows.push_back(
        {{Variant("Pedido"), CellKind::Text, {}, true}, {}, {Variant("Cliente"), CellKind::Text, {}, true}});
    grade.merges.push_back({0, 0, 1});
    grade.rows.push_back({{Variant("Nº Pedido"), CellKind::Text, {}, true},
                          {Variant("Valor Total"), CellKind::Text, {}, true},
                          {Variant("Entrega"), CellKind::Text, {}, true}});
    grade.rows.push_back(
        {{Variant(1006), CellKind::Number, "0"},
         {Variant(910.875), CellKind::Number, "#,##0.00"},
         {Variant::FromDateTime(orv::rtl::EncodeDate(2026, 12, 19)), CellKind::DateTime, "dd/mm/yyyy"}});
    grade.rows.push_back({{}, {Variant("Produto"), CellKind::Text, {}, true}});
    grade.rows.push_back({{Variant("6 Pedidos"), CellKind::Text, {}, true},
                          {Variant(1821.75), CellKind::Number, "#,##0.00", true}});
    WriteXlsx((dir / "grade.xlsx").string(), grade);
    WriteXls((dir / "grade.xls").string(), grade);

    // Beyond one record of strings and 109 FAT sectors: continued strings and DIFAT sectors;
    // a text past the cell limit; the last row the format allows.
    Table big;
    big.sheet_name = "Relatório";
    big.columns.push_back({"Texto", CellKind::Text, {}});
    for (int c = 1; c < 8; ++c) big.columns.push_back({"N" + std::to_string(c), CellKind::Number, {}});
    std::string longest;
    for (int i = 0; i < 40000; ++i) longest += "é";
    for (int r = 0; r < 65535; ++r) {
      auto& row = big.rows.emplace_back();
      row.emplace_back(r == 0 ? longest : "Linha " + std::to_string(r) + " — ção");
      for (int c = 1; c < 8; ++c) row.emplace_back(r * 10 + c);
    }
    WriteXls((dir / "big.xls").string(), big);
    Table longtext;
    longtext.columns.push_back({"Texto", CellKind::Text, {}});
    longtext.rows.push_back({longest});
    WriteXlsx((dir / "long.xlsx").string(), longtext);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
