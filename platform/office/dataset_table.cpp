#include "platform/office/dataset_table.h"

#include "platform/data/data_types.h"
#include "platform/data/fields.h"

namespace orv::office {

std::string SpreadsheetDateFormat(const std::string& format) {
  std::string out;
  char quote = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      out += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      out += '"';
      if (c == '\'') {  // the spreadsheet quotes only with double quotes
        std::size_t end = format.find('\'', i + 1);
        out += format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        out += '"';
        quote = 0;
        i = end == std::string::npos ? format.size() : end;
      }
    } else if (c == 'n' || c == 'N') {
      out += 'm';
    } else if ((c == 'a' || c == 'A') && format.compare(i, 4, "ampm") == 0) {
      out += "AM/PM";
      i += 3;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

Column ColumnOf(const data::TField& field, const std::string& caption) {
  Column column{caption.empty() ? field.DisplayLabel() : caption, CellKind::Text, {}};
  switch (field.DataType()) {
    case data::ftSmallint:
    case data::ftInteger:
    case data::ftWord:
    case data::ftAutoInc:
    case data::ftLargeint:
      column.kind = CellKind::Number;
      column.format = field.DisplayFormat().empty() ? "0" : field.DisplayFormat();
      break;
    case data::ftFloat:
    case data::ftCurrency:
    case data::ftBCD:
      column.kind = CellKind::Number;
      column.format = field.DisplayFormat();
      if (column.format.empty() && field.DataType() == data::ftCurrency) column.format = "#,##0.00";
      break;
    case data::ftDate:
    case data::ftTime:
    case data::ftDateTime:
      column.kind = CellKind::DateTime;
      column.format = !field.DisplayFormat().empty()       ? SpreadsheetDateFormat(field.DisplayFormat())
                      : field.DataType() == data::ftDate ? "dd/mm/yyyy"
                      : field.DataType() == data::ftTime ? "hh:mm:ss"
                                                         : "dd/mm/yyyy hh:mm:ss";
      break;
    default:
      break;
  }
  return column;
}

}  // namespace

Table TableFromDataSet(data::TDataSet& dataset, const std::vector<DataSetColumn>& columns) {
  if (!dataset.Active()) data::DatabaseError("Cannot perform this operation on a closed dataset", dataset.Name());
  Table table;
  std::vector<data::TField*> fields;
  for (const DataSetColumn& c : columns) {
    data::TField& field = dataset.FieldByName(c.field_name);
    fields.push_back(&field);
    table.columns.push_back(ColumnOf(field, c.caption));
  }

  const data::TBookmark here = dataset.GetBookmark();
  dataset.DisableControls();
  try {
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
      std::vector<rtl::Variant>& row = table.rows.emplace_back();
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const data::TField& field = *fields[i];
        if (field.IsNull())
          row.push_back(rtl::Variant::Null());
        else if (table.columns[i].kind == CellKind::Text)
          row.push_back(rtl::Variant(field.DisplayText()));
        else
          row.push_back(field.Value());
      }
    }
    if (dataset.BookmarkValid(here)) dataset.GotoBookmark(here);
  } catch (...) {
    dataset.EnableControls();
    throw;
  }
  dataset.EnableControls();
  return table;
}

}  // namespace orv::office
