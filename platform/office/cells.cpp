#include "platform/office/cells.h"

#include "platform/base/utf8.h"

namespace orv::office::detail {

double CellNumber(const Column& column, const rtl::Variant& value) {
  return column.kind == CellKind::DateTime ? value.AsDateTime() : value.AsDouble();
}

std::string CellText(const rtl::Variant& value) {
  std::string text = rtl::VarToStr(value);
  text.resize(base::utf8::Offset(text, static_cast<int>(kMaxCellChars)));
  return text;
}

std::string CellFormat(const Column& column) {
  if (column.kind == CellKind::Text) return {};
  if (column.kind == CellKind::DateTime && column.format.empty()) return "dd/mm/yyyy";
  return column.format;
}

}  // namespace orv::office::detail
