#include "platform/office/dataset_table.h"

#include <algorithm>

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

// One section of a mask (no ';' outside quotes).
std::string NumberSection(const std::string& section) {
  bool grouped = false;
  std::string plain;  // without the grouping commas
  char quote = 0;
  for (char c : section) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ',') {
      grouped = true;
      continue;
    }
    plain += c;
  }
  if (!grouped) return section;
  // The integer placeholders: the first run of '#' and '0' outside quotes.
  std::size_t begin = std::string::npos, end = 0;
  quote = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const char c = plain[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      if (begin != std::string::npos) break;
      continue;
    }
    if (c == '"' || c == '\'') {
      if (begin != std::string::npos) break;
      quote = c;
    } else if (c == '#' || c == '0') {
      if (begin == std::string::npos) begin = i;
      end = i + 1;
    } else if (begin != std::string::npos) {
      break;
    }
  }
  if (begin == std::string::npos) return plain;
  const auto zeros = static_cast<std::size_t>(std::count(plain.begin() + static_cast<long>(begin),
                                                          plain.begin() + static_cast<long>(end), '0'));
  const std::string integer = zeros <= 1 ? std::string("#,##") + (zeros == 1 ? "0" : "#") : "#," + std::string(zeros, '0');
  return plain.substr(0, begin) + integer + plain.substr(end);
}

}  // namespace

std::string SpreadsheetNumberFormat(const std::string& mask) {
  std::string out, section;
  char quote = 0;
  for (char c : mask) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out += NumberSection(section) + ';';
      section.clear();
      continue;
    }
    section += c;
  }
  return out + NumberSection(section);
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
      column.format = field.DisplayFormat().empty() ? "0" : SpreadsheetNumberFormat(field.DisplayFormat());
      break;
    case data::ftFloat:
    case data::ftCurrency:
    case data::ftBCD:
      column.kind = CellKind::Number;
      column.format = SpreadsheetNumberFormat(field.DisplayFormat());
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
