#include "string_grid.h"

#include <QHeaderView>

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent) {
  // The grid draws its own fixed row and column as cells, so Qt's headers stay hidden.
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // Qt draws each grid line inside the section it closes, so a section spans a cell and its line.
  horizontalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setDefaultSectionSize(kColWidth + kLineWidth);
  verticalHeader()->setDefaultSectionSize(kRowHeight + kLineWidth);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
}

void TStringGrid::SetRowCount(int count) {
  setRowCount(count);
  FillNewCells();
}

void TStringGrid::SetColCount(int count) {
  setColumnCount(count);
  FillNewCells();
}

rt::String TStringGrid::Cells(int col, int row) const {
  const QTableWidgetItem* cell = item(row, col);
  return cell ? cell->text().toStdU16String() : rt::String();
}

void TStringGrid::SetCells(int col, int row, const rt::String& text) {
  if (QTableWidgetItem* cell = item(row, col))
    cell->setText(QString::fromStdU16String(text));
}

// Gives every cell an item, with the flags and colour that its place in the grid calls for.
void TStringGrid::FillNewCells() {
  for (int row = 0; row < rowCount(); ++row) {
    for (int col = 0; col < columnCount(); ++col) {
      if (item(row, col))
        continue;
      auto* cell = new QTableWidgetItem;  // the grid takes ownership
      const bool fixed = row == 0 || col == 0;
      cell->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      if (fixed)
        cell->setBackground(palette().button());
      setItem(row, col, cell);
    }
  }
}
