#pragma once
// A spreadsheet table from a dataset: what a list shows of it.

#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/office/table.h"

namespace orv::office {

struct DataSetColumn {
  std::string field_name;
  std::string caption;  // empty: the field's DisplayLabel
};

// One column per entry, in order, and one row per record from the first to the last; the
// dataset is back on its record afterwards and its controls are not refreshed meanwhile.
// Numeric fields become Number columns with their DisplayFormat in the spreadsheet's terms
// (integers "0" when they have none, currency "#,##0.00"); date, time and date-time fields DateTime columns with their
// DisplayFormat written in the spreadsheet's letters (or "dd/mm/yyyy", "hh:mm:ss",
// "dd/mm/yyyy hh:mm:ss"); every other field a Text column of its DisplayText. Throws
// rtl::EDatabaseError for a field the dataset lacks and when the dataset is closed.
Table TableFromDataSet(data::TDataSet& dataset, const std::vector<DataSetColumn>& columns);

// A FormatDateTime format in the spreadsheet's letters ("nn" minutes become "mm",
// "ampm" "AM/PM").
std::string SpreadsheetDateFormat(const std::string& format);
// A FormatFloat mask in the spreadsheet's terms: a section holding a comma anywhere before
// its decimal point groups thousands, which the spreadsheet writes "#,##0" (",0.00" becomes
// "#,##0.00"); sections, quoted text and the rest stay as they are.
std::string SpreadsheetNumberFormat(const std::string& mask);

}  // namespace orv::office
