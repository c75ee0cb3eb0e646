#pragma once
// What both writers put in a cell, so that .xls and .xlsx of one table hold the same values.
// Internal to the office layer.

#include <string>

#include "platform/office/table.h"

namespace orv::office::detail {

// Text cells keep at most this many characters (the spreadsheet's own limit).
inline constexpr std::size_t kMaxCellChars = 32767;

// The number a Number or DateTime cell holds.
double CellNumber(const Cell& cell);
// The text a Text cell holds, cut to kMaxCellChars characters.
std::string CellText(const rtl::Variant& value);
// The number format a cell is shown with; empty for General.
std::string CellFormat(const Cell& cell);

}  // namespace orv::office::detail
