#include "platform/office/cells.h"

namespace orv::office::detail {

double CellNumber(const Column& column, const rtl::Variant& value) {
  return column.kind == CellKind::DateTime ? value.AsDateTime() : value.AsDouble();
}

std::string CellText(const rtl::Variant& value) {
  std::string text = rtl::VarToStr(value);
  // Cut after kMaxCellChars UTF-8 characters (continuation bytes are 10xxxxxx).
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (++chars > kMaxCellChars) {
      text.resize(i);
      break;
    }
  }
  return text;
}

std::string CellFormat(const Column& column) {
  if (column.kind == CellKind::Text) return {};
  if (column.kind == CellKind::DateTime && column.format.empty()) return "dd/mm/yyyy";
  return column.format;
}

}  // namespace orv::office::detail
