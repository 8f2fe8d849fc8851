#pragma once

#include <QTableWidget>

#include "runtime/conversions.h"

// A grid of text cells addressed by (column, row), whose first row and first column are fixed:
// painted like headers and never selectable. No cell can be edited by the user; normal cells can
// be selected as a range, and Tab leaves the grid. UI thread only.
class TStringGrid : public QTableWidget {
 public:
  static constexpr int kColWidth = 64;
  static constexpr int kRowHeight = 24;
  static constexpr int kLineWidth = 1;

  explicit TStringGrid(QWidget* parent);

  int RowCount() const { return rowCount(); }
  int ColCount() const { return columnCount(); }
  void SetRowCount(int count);
  void SetColCount(int count);

  // A cell that was never written reads as empty text; cells outside the grid hold nothing.
  rt::String Cells(int col, int row) const;
  void SetCells(int col, int row, const rt::String& text);

 private:
  void FillNewCells();
};
