#pragma once
// Excel 97-2003 workbooks (.xls): a BIFF8 "Workbook" stream inside an OLE2 compound file,
// written here because no Debian library writes the format.
//
// What is written, and nothing more, is what readers need to open one sheet of values:
//  - compound file: version 3 (512-byte sectors), the stream padded to 4096 bytes so that it
//    lives in ordinary sectors (no mini stream), FAT sectors listed in the header's DIFAT
//    and, past 109 of them, in DIFAT sectors; a directory of "Root Entry" and "Workbook";
//  - workbook globals: BOF, CODEPAGE 1200, WINDOW1, DATEMODE 0 (1900), five FONTs (the last
//    bold), FORMATs for the cells' own formats, 15 style XFs, the default cell XF and one cell
//    XF per format and weight, the STYLE "Normal", BOUNDSHEET, SST (split with CONTINUE
//    records; strings are stored as UTF-16), EOF;
//  - worksheet: BOF, DIMENSIONS, WINDOW2, a LABELSST per text cell, a NUMBER per number or
//    date cell (dates carry the XF of their format), MERGEDCELLS, EOF. Null cells are not
//    written.
// Limits of the format: 65536 rows (header included) and 256 columns; text cells keep at
// most 32767 characters.

#include <string>

#include "platform/office/table.h"

namespace orv::office {

// Writes table as the only sheet of a new workbook at path (replacing a file there). Throws
// rtl::Exception when the table is beyond the format's limits (nothing is written) and
// rtl::EFCreateError when the file cannot be written.
void WriteXls(const std::string& path, const Table& table);
// The same for a sheet given cell by cell: 65536 rows and 256 columns at most.
void WriteXls(const std::string& path, const Sheet& sheet);

}  // namespace orv::office
