#include "platform/office/cells.h"

#include <algorithm>

#include "platform/base/utf8.h"

namespace orv::office {

std::size_t Sheet::ColumnCount() const {
  std::size_t n = 0;
  for (const auto& row : rows) n = std::max(n, row.size());
  for (const Merge& m : merges) n = std::max(n, m.last_column + 1);
  return n;
}

Sheet SheetOf(const Table& table) {
  Sheet sheet;
  sheet.name = table.sheet_name;
  auto& header = sheet.rows.emplace_back();
  for (const Column& column : table.columns) header.push_back({rtl::Variant(column.caption)});
  for (const auto& values : table.rows) {
    auto& row = sheet.rows.emplace_back();
    for (std::size_t c = 0; c < table.columns.size() && c < values.size(); ++c)
      row.push_back({values[c], table.columns[c].kind, table.columns[c].format});
  }
  return sheet;
}

}  // namespace orv::office

namespace orv::office::detail {

double CellNumber(const Cell& cell) {
  return cell.kind == CellKind::DateTime ? cell.value.AsDateTime() : cell.value.AsDouble();
}

std::string CellText(const rtl::Variant& value) {
  std::string text = rtl::VarToStr(value);
  text.resize(base::utf8::Offset(text, static_cast<int>(kMaxCellChars)));
  return text;
}

std::string CellFormat(const Cell& cell) {
  if (cell.kind == CellKind::Text) return {};
  if (cell.kind == CellKind::DateTime && cell.format.empty()) return "dd/mm/yyyy";
  return cell.format;
}

}  // namespace orv::office::detail
