#include "platform/office/xlsx.h"

#include <xlsxwriter.h>

#include <map>
#include <memory>

#include "platform/office/cells.h"
#include "platform/rtl/exceptions.h"

namespace orv::office {

namespace {

struct WorkbookCloser {
  void operator()(lxw_workbook* wb) const { workbook_close(wb); }
};

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
  throw rtl::EFCreateError("Cannot create file \"" + path + "\". " + why);
}

void Check(lxw_error err, const std::string& path) {
  if (err != LXW_NO_ERROR) Fail(path, lxw_strerror(err));
}

}  // namespace

void WriteXlsx(const std::string& path, const Table& table) { WriteXlsx(path, SheetOf(table)); }

void WriteXlsx(const std::string& path, const Sheet& sheet) {
  std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new(path.c_str()));
  if (!wb) Fail(path, "The workbook could not be started.");
  lxw_worksheet* ws = workbook_add_worksheet(wb.get(), sheet.name.c_str());
  if (ws == nullptr) Fail(path, "Invalid sheet name \"" + sheet.name + "\".");

  // One format per number format and weight; none for plain General cells.
  std::map<std::pair<std::string, bool>, lxw_format*> formats;
  auto format_of = [&](const Cell& cell) -> lxw_format* {
    std::string code = detail::CellFormat(cell);
    if (code.empty() && !cell.bold) return nullptr;
    auto [it, added] = formats.try_emplace({code, cell.bold}, nullptr);
    if (added) {
      it->second = workbook_add_format(wb.get());
      if (!code.empty()) format_set_num_format(it->second, code.c_str());
      if (cell.bold) format_set_bold(it->second);
    }
    return it->second;
  };

  auto write = [&](lxw_row_t rw, lxw_col_t col, const Cell& cell) {
    if (rtl::VarIsNullOrEmpty(cell.value)) return;
    if (cell.kind == CellKind::Text)
      Check(worksheet_write_string(ws, rw, col, detail::CellText(cell.value).c_str(), format_of(cell)), path);
    else
      Check(worksheet_write_number(ws, rw, col, detail::CellNumber(cell), format_of(cell)), path);
  };
  for (std::size_t r = 0; r < sheet.rows.size(); ++r)
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c)
      write(static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), sheet.rows[r][c]);
  for (const Merge& m : sheet.merges) {
    if (m.last_column <= m.first_column) continue;
    const Cell* first = m.row < sheet.rows.size() && m.first_column < sheet.rows[m.row].size()
                            ? &sheet.rows[m.row][m.first_column]
                            : nullptr;
    const std::string text = first != nullptr && !rtl::VarIsNullOrEmpty(first->value) ? detail::CellText(first->value) : "";
    Check(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.row), static_cast<lxw_col_t>(m.first_column),
                                static_cast<lxw_row_t>(m.row), static_cast<lxw_col_t>(m.last_column), text.c_str(),
                                first != nullptr ? format_of(*first) : nullptr),
          path);
  }

  lxw_error err = workbook_close(wb.release());
  Check(err, path);
}

}  // namespace orv::office
