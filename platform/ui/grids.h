#pragma once
// Grids: the cell-grid base that the data-aware grid builds on, and the plain string grid.
//
// The current cell is (Col, Row); fixed columns and rows (titles) cannot be current. The
// arrows move the current cell, Tab too when goTabs is set (wrapping to the next row);
// without goTabs Tab moves the focus on as in any control.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

namespace orv::ui {

enum class TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using enum TGridOption;
using TGridOptions = EnumSet<TGridOption>;

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;

class TCustomGrid : public TWinControl {
 public:
  explicit TCustomGrid(TComponent* owner);

  int ColCount() const { return col_count_; }
  void SetColCount(int count);
  int RowCount() const { return row_count_; }
  void SetRowCount(int count);
  int FixedCols() const { return fixed_cols_; }
  void SetFixedCols(int count);
  int FixedRows() const { return fixed_rows_; }
  void SetFixedRows(int count);
  TGridOptions Options{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};

  int Col() const { return col_; }
  int Row() const { return row_; }
  // Moves the current cell there when it is a non-fixed cell and SelectCell allows it;
  // returns whether it moved (or already was there).
  bool MoveTo(int col, int row);
  void SetCol(int col) { MoveTo(col, row_); }
  void SetRow(int row) { MoveTo(col_, row); }

  TSelectCellEvent OnSelectCell;

  // The text a cell shows (the titles and the indicator included), as a window draws it.
  std::string ShownText(int col, int row) const { return CellText(col, row); }

  void Describe(TextView& view) const override;

 protected:
  // Whether the cell may become current: OnSelectCell's answer (true without handler).
  virtual bool SelectCell(int col, int row);
  // The text of a cell, for the text rendering.
  virtual std::string CellText(int col, int row) const { return {}; }
  void DefaultKeyDown(Word key, TShiftState shift) override;

 private:
  void Clamp();
  int col_count_ = 5;
  int row_count_ = 5;
  int fixed_cols_ = 1;
  int fixed_rows_ = 1;
  int col_ = 1;
  int row_ = 1;
};

class TStringGrid : public TCustomGrid {
 public:
  explicit TStringGrid(TComponent* owner);
  // Cells outside the grid read as "" and are kept when the grid grows to include them.
  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, std::string text);

 protected:
  std::string CellText(int col, int row) const override { return Cells(col, row); }

 private:
  std::vector<std::vector<std::string>> cells_;  // [row][col]
};

}  // namespace orv::ui
