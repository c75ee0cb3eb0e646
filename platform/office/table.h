#pragma once
// What a spreadsheet export writes: one sheet of a header row (the column captions) and one
// row per record, or a sheet given cell by cell. The writers take it as it stands; building a
// table from a dataset is TableFromDataSet (dataset_table.h), a sheet from a grid the grid's
// own step.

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

// A sheet cell by cell, for what a table of columns cannot hold (a grid's band headers, its
// details and footers): each cell with its own kind, number format and weight.
struct Cell {
  rtl::Variant value;  // Null or Empty: no cell
  CellKind kind = CellKind::Text;
  std::string format;  // as Column::format
  bool bold = false;
};

// Cells of one row joined from first_column to last_column, showing the first one's value.
struct Merge {
  std::size_t row = 0;
  std::size_t first_column = 0;
  std::size_t last_column = 0;
};

struct Sheet {
  std::string name = "Plan1";
  std::vector<std::vector<Cell>> rows;  // rows may differ in length
  std::vector<Merge> merges;
  std::size_t ColumnCount() const;
};

// The table's header row (its captions as text) and its rows, each cell of its column's kind
// and format.
Sheet SheetOf(const Table& table);

}  // namespace orv::office
