#pragma once
// Office Open XML workbooks (.xlsx) through libxlsxwriter.

#include <string>

#include "platform/office/table.h"

namespace orv::office {

// Writes table as the only sheet of a new workbook at path (replacing a file there). The
// header row and text cells are strings; Number and DateTime cells are numbers with their
// column's format. Throws rtl::EFCreateError when the file cannot be written.
void WriteXlsx(const std::string& path, const Table& table);
// The same for a sheet given cell by cell; bold cells in a bold font, merged cells joined.
void WriteXlsx(const std::string& path, const Sheet& sheet);

}  // namespace orv::office
