#pragma once

#include <QAccessibleWidget>
#include <map>
#include <utility>

#include "ui/qt/string_grid.h"

namespace ui::qt {

// The grid as screen readers see it (through AT-SPI on Linux): a table whose headers are the
// grid's fixed cells, as a sighted user reads them. Qt's own table would expose its hidden header
// views (1, 2, 3) and count the fixed row as the table's first.
//
// Its rows are the grid's normal rows, its columns all the grid's columns: table cell (row, column)
// is the grid's cell (column, row + 1), so the first task is the table's row 0, read as "row 1". A
// cell's column header is the fixed row's cell above it ("序号", "Num", "Sum"); a normal cell's row
// header is the fixed column's cell of its row, the row's number.
//
// Its children are every cell of the grid, the fixed row's included, row by row: child
// row * ColCount + col, by which the grid reports its current cell and its selection.
//
// UI thread only. Qt's cache owns it and deletes it with the grid; it deletes its cells'
// interfaces.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TGridAccessible(TStringGridWidget* grid);
  ~TGridAccessible() override;

  // The interface of the grid's cell (col, row), the same one while the grid lives; null outside
  // the grid.
  QAccessibleInterface* Cell(int col, int row) const;
  TStringGridWidget* Grid() const { return static_cast<TStringGridWidget*>(widget()); }

  // QAccessibleInterface
  void* interface_cast(QAccessible::InterfaceType type) override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int columnCount() const override;
  int rowCount() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int row) const override;
  int selectedCellCount() const override;
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  // The user selects ranges of cells, never whole rows or columns.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;  // (col, row) -> its interface
};

}  // namespace ui::qt
