#pragma once

#include <QAccessible>
#include <QTableWidget>

#include "runtime/conversions.h"

namespace ui::qt {

// The widget behind a ui::TStringGrid (controls.cpp adapts it to that class): a grid of text cells
// addressed by (column, row), whose first row and first column are fixed: painted like headers, and
// never current nor selected, by mouse or by key. No cell can be edited by the user, and typing
// neither edits nor moves the current cell; normal cells can be selected as a range, and Tab leaves
// the grid. UI thread only.
class TStringGridWidget : public QTableWidget {
 public:
  // In pixels at 96 dpi: the cells, and the text in them, scale with the screen's dpi.
  static constexpr int kColWidth = 64;
  static constexpr int kRowHeight = 24;
  static constexpr int kLineWidth = 1;  // not scaled: a line stays one logical pixel wide
  // Where a cell's text starts, from the cell's left edge.
  static constexpr int kTextIndent = 6;

  explicit TStringGridWidget(QWidget* parent);

  int RowCount() const { return rowCount(); }
  int ColCount() const { return columnCount(); }
  // Once the grid has a normal cell and no current cell yet, its first normal cell, (1, 1),
  // becomes current.
  void SetRowCount(int count);
  void SetColCount(int count);

  // A cell that was never written reads as empty text; cells outside the grid hold nothing.
  rt::String Cells(int col, int row) const;
  void SetCells(int col, int row, const rt::String& text);

  static bool IsFixed(int col, int row) { return col == 0 || row == 0; }

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyboardSearch(const QString&) override {}
  void focusInEvent(QFocusEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ReportCurrentCellFocused();
  void Report(QAccessible::Event event, const QModelIndex& cell);
  void FillNewCells();
  void MakeFirstNormalCellCurrent();
  bool OnFixedCell(const QMouseEvent* event) const;
};

}  // namespace ui::qt
