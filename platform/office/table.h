#pragma once
// What a spreadsheet export writes: one sheet of a header row (the column captions) and one
// row per record. The writers take it as it stands; building it from a dataset is
// TableFromDataSet (dataset_table.h), from a grid the grid's own step.

#include <string>
#include <vector>

#include "platform/rtl/variant.h"

namespace orv::office {

// How a column's cells are written. Text: the cell value's text. Number: a numeric cell of
// the value. DateTime: a numeric cell of the value's day number (1899-12-30 is day 0, as in
// the spreadsheet's 1900 date system for dates from March 1900) shown through its format.
enum class CellKind { Text, Number, DateTime };

struct Column {
  std::string caption;
  CellKind kind = CellKind::Text;
  // The spreadsheet's number format ("#,##0.00", "dd/mm/yyyy"); empty: General. Text
  // columns ignore it; a DateTime column without one shows "dd/mm/yyyy".
  std::string format;
};

struct Table {
  std::string sheet_name = "Plan1";
  std::vector<Column> columns;
  // One value per column; Null and Empty are left as empty cells. A value that does not
  // convert to its column's kind ends the export with rtl::EVariantTypeCastError.
  std::vector<std::vector<rtl::Variant>> rows;
};

}  // namespace orv::office
