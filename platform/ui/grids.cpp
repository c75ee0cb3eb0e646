#include "platform/ui/grids.h"

#include <algorithm>

namespace orv::ui {

TCustomGrid::TCustomGrid(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Color = clWindow;
}

void TCustomGrid::SetColCount(int count) {
  col_count_ = std::max(count, 1);
  fixed_cols_ = std::min(fixed_cols_, col_count_ - 1);
  Clamp();
}

void TCustomGrid::SetRowCount(int count) {
  row_count_ = std::max(count, 1);
  fixed_rows_ = std::min(fixed_rows_, row_count_ - 1);
  Clamp();
}

void TCustomGrid::SetFixedCols(int count) {
  fixed_cols_ = std::clamp(count, 0, col_count_ - 1);
  Clamp();
}

void TCustomGrid::SetFixedRows(int count) {
  fixed_rows_ = std::clamp(count, 0, row_count_ - 1);
  Clamp();
}

void TCustomGrid::Clamp() {
  col_ = std::clamp(col_, fixed_cols_, col_count_ - 1);
  row_ = std::clamp(row_, fixed_rows_, row_count_ - 1);
}

bool TCustomGrid::SelectCell(int col, int row) {
  bool can_select = true;
  if (OnSelectCell) OnSelectCell(this, col, row, can_select);
  return can_select;
}

bool TCustomGrid::MoveTo(int col, int row) {
  if (col == col_ && row == row_) return true;
  if (col < fixed_cols_ || col >= col_count_ || row < fixed_rows_ || row >= row_count_) return false;
  if (!SelectCell(col, row)) return false;
  col_ = col;
  row_ = row;
  return true;
}

void TCustomGrid::DefaultKeyDown(Word key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl);
  switch (key) {
    case VK_LEFT:
      MoveTo(col_ - 1, row_);
      break;
    case VK_RIGHT:
      MoveTo(col_ + 1, row_);
      break;
    case VK_UP:
      MoveTo(col_, row_ - 1);
      break;
    case VK_DOWN:
      MoveTo(col_, row_ + 1);
      break;
    case VK_HOME:
      ctrl ? MoveTo(col_, fixed_rows_) : MoveTo(fixed_cols_, row_);
      break;
    case VK_END:
      ctrl ? MoveTo(col_, row_count_ - 1) : MoveTo(col_count_ - 1, row_);
      break;
    case VK_TAB:
      if (Options.Contains(goTabs) && !ctrl && !shift.Contains(ssAlt)) {
        if (shift.Contains(ssShift)) {
          if (col_ > fixed_cols_) {
            MoveTo(col_ - 1, row_);
          } else if (row_ > fixed_rows_) {
            MoveTo(col_count_ - 1, row_ - 1);
          }
        } else if (col_ + 1 < col_count_) {
          MoveTo(col_ + 1, row_);
        } else if (row_ + 1 < row_count_) {
          MoveTo(fixed_cols_, row_ + 1);
        }
        break;
      }
      TWinControl::DefaultKeyDown(key, shift);
      break;
    default:
      TWinControl::DefaultKeyDown(key, shift);
      break;
  }
}

void TCustomGrid::Describe(TextView& view) const {
  TWinControl::Describe(view);
  view.value = "col " + std::to_string(col_) + ", row " + std::to_string(row_);
  for (int r = 0; r < row_count_; ++r) {
    std::string line = "|";
    for (int c = 0; c < col_count_; ++c) {
      std::string cell = CellText(c, r);
      line += (c == col_ && r == row_) ? " [" + cell + "] |" : " " + cell + " |";
    }
    view.lines.push_back(line);
  }
}

TStringGrid::TStringGrid(TComponent* owner) : TCustomGrid(owner) {}

std::string TStringGrid::Cells(int col, int row) const {
  if (row < 0 || col < 0 || static_cast<size_t>(row) >= cells_.size()) return {};
  const auto& line = cells_[static_cast<size_t>(row)];
  return static_cast<size_t>(col) < line.size() ? line[static_cast<size_t>(col)] : std::string();
}

void TStringGrid::SetCells(int col, int row, std::string text) {
  if (row < 0 || col < 0) return;
  if (cells_.size() <= static_cast<size_t>(row)) cells_.resize(static_cast<size_t>(row) + 1);
  auto& line = cells_[static_cast<size_t>(row)];
  if (line.size() <= static_cast<size_t>(col)) line.resize(static_cast<size_t>(col) + 1);
  line[static_cast<size_t>(col)] = std::move(text);
}

}  // namespace orv::ui
