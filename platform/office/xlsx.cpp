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

void WriteXlsx(const std::string& path, const Table& table) {
  std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new(path.c_str()));
  if (!wb) Fail(path, "The workbook could not be started.");
  lxw_worksheet* ws = workbook_add_worksheet(wb.get(), table.sheet_name.c_str());
  if (ws == nullptr) Fail(path, "Invalid sheet name \"" + table.sheet_name + "\".");

  std::map<std::string, lxw_format*> formats;
  std::vector<lxw_format*> column_format;
  for (const Column& column : table.columns) {
    lxw_format* fmt = nullptr;
    if (std::string code = detail::CellFormat(column); !code.empty()) {
      auto [it, added] = formats.try_emplace(code, nullptr);
      if (added) {
        it->second = workbook_add_format(wb.get());
        format_set_num_format(it->second, code.c_str());
      }
      fmt = it->second;
    }
    column_format.push_back(fmt);
  }

  for (std::size_t c = 0; c < table.columns.size(); ++c)
    Check(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c),
                                 detail::CellText(rtl::Variant(table.columns[c].caption)).c_str(), nullptr),
          path);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    const auto rw = static_cast<lxw_row_t>(r + 1);
    for (std::size_t c = 0; c < table.columns.size() && c < row.size(); ++c) {
      const rtl::Variant& value = row[c];
      if (rtl::VarIsNullOrEmpty(value)) continue;
      const Column& column = table.columns[c];
      const auto col = static_cast<lxw_col_t>(c);
      if (column.kind == CellKind::Text)
        Check(worksheet_write_string(ws, rw, col, detail::CellText(value).c_str(), nullptr), path);
      else
        Check(worksheet_write_number(ws, rw, col, detail::CellNumber(column, value), column_format[c]), path);
    }
  }

  lxw_error err = workbook_close(wb.release());
  Check(err, path);
}

}  // namespace orv::office
