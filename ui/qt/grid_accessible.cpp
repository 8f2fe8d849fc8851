/*
 * Answers screen readers' questions about a string grid from the live grid, keeping no copy of its
 * texts. Lookups by child index, screen point, focus, selection or table position are turned into
 * a grid column and row and end in Cell, which makes that cell's interface on first request and
 * registers it with Qt. A cell reaches its headers back through the table, so both share one map
 * of registered ids. The table's destructor gives those ids up.
 */
#include "grid_accessible.h"

#include <QPointer>
#include <algorithm>

namespace ui::qt {

namespace {

// One cell of the grid: a column header in the fixed row, a row header in the fixed column, a
// table cell elsewhere and in the fixed column (which holds the rows' numbers under "序号").
// It reads the grid as it is when asked, and is no longer valid once the grid has gone or has
// shrunk past it.
class TCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  TCellAccessible(TStringGridWidget* grid, int col, int row) : grid_(grid), col_(col), row_(row) {}

  // The pointer turns null when the grid is destroyed, so it is tested before the counts are read
  // through it. The other methods use the grid without this test and count on its having passed.
  bool isValid() const override {
    return grid_ && col_ < grid_->ColCount() && row_ < grid_->RowCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Table()->window(); }
  // Cells of grid row 0 offer no table cell interface: their rowIndex would be -1, which is no row
  // of the table.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface && InTable()
               ? static_cast<QAccessibleTableCellInterface*>(this)
               : nullptr;
  }

  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return Table(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text type) const override {
    return type == QAccessible::Name ? QString::fromStdU16String(grid_->Cells(col_, row_))
                                     : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    // visualRect is in the viewport's coordinates and readers expect the screen's. Moving the
    // corner alone is enough, as the size stays the same.
    QRect place = grid_->visualRect(Index());
    place.moveTopLeft(grid_->viewport()->mapToGlobal(place.topLeft()));
    return place;
  }
  QAccessible::Role role() const override {
    // The row is tested first, so the corner cell (0, 0) is a column header.
    return row_ == 0   ? QAccessible::ColumnHeader
           : col_ == 0 ? QAccessible::RowHeader
                       : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    // A cell scrolled wholly out of the viewport is still reported, but as offscreen; one that
    // shows in part is not.
    if (!grid_->viewport()->rect().intersects(grid_->visualRect(Index())))
      state.offscreen = true;
    // Fixed cells leave here, so they are never reported as focusable, selectable or selected.
    if (TStringGridWidget::IsFixed(col_, row_))
      return state;
    state.focusable = state.selectable = state.multiSelectable = true;
    state.readOnly = true;
    state.selected = isSelected();
    state.focused = grid_->hasFocus() && grid_->currentIndex() == Index();
    return state;
  }

  // QAccessibleTableCellInterface: the cells below the fixed row.
  bool isSelected() const override { return grid_->selectionModel()->isSelected(Index()); }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    return {Table()->Cell(col_, 0)};
  }
  // The fixed column's cell is its row's header itself, which readers ask of the row's first cell.
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {Table()->Cell(0, row_)}; }
  int columnIndex() const override { return col_; }
  int rowIndex() const override { return row_ - 1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return Table(); }

 private:
  bool InTable() const { return row_ > 0; }
  // The model takes the row first, while this class and Cell take the column first.
  QModelIndex Index() const { return grid_->model()->index(row_, col_); }
  // The cast holds only if the interface Qt has for the grid is a TGridAccessible, so the factory
  // in readers.cpp must be installed before the grid is first queried.
  TGridAccessible* Table() const {
    return static_cast<TGridAccessible*>(QAccessible::queryAccessibleInterface(grid_.data()));
  }

  QPointer<TStringGridWidget> grid_;
  const int col_;
  const int row_;
};

}  // namespace

TGridAccessible::TGridAccessible(TStringGridWidget* grid)
    : QAccessibleWidget(grid, QAccessible::Table) {}

// The map holds ids, not pointers: Qt's cache holds the cell interfaces, and deleting by id both
// unregisters and frees them.
TGridAccessible::~TGridAccessible() {
  for (const auto& [cell, id] : cells_)
    QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* TGridAccessible::Cell(int col, int row) const {
  // The range is checked on each call, since the map may still hold cells that the grid has since
  // shrunk past. Their entries stay and serve again if the grid grows back.
  if (col < 0 || row < 0 || col >= Grid()->ColCount() || row >= Grid()->RowCount())
    return nullptr;
  auto [place, added] = cells_.try_emplace({col, row});
  if (added)
    place->second = QAccessible::registerAccessibleInterface(new TCellAccessible(Grid(), col, row));
  return QAccessible::accessibleInterface(place->second);
}

void* TGridAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface)
    return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

int TGridAccessible::childCount() const {
  return Grid()->RowCount() * Grid()->ColCount();
}

QAccessibleInterface* TGridAccessible::child(int index) const {
  const int cols = Grid()->ColCount();
  // Without columns the division below would be by zero. An index past the last cell gives a row
  // out of range, for which Cell returns null. With 3 columns, index 7 is column 1, row 2.
  if (index < 0 || cols == 0)
    return nullptr;
  return Cell(index % cols, index / cols);
}

int TGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
  // Searching only the cells made so far is enough, because a cell never asked for has no
  // interface to pass in. The key is (column, row), so with 3 columns (1, 2) gives 2 * 3 + 1 = 7,
  // the reverse of child.
  for (const auto& [cell, id] : cells_) {
    if (QAccessible::accessibleInterface(id) == child)
      return cell.second * Grid()->ColCount() + cell.first;
  }
  return -1;
}

QAccessibleInterface* TGridAccessible::childAt(int x, int y) const {
  // The point comes in screen coordinates; a point over no cell gives an invalid index and so
  // null.
  const QModelIndex index = Grid()->indexAt(Grid()->viewport()->mapFromGlobal(QPoint(x, y)));
  return index.isValid() ? Cell(index.column(), index.row()) : nullptr;
}

QAccessibleInterface* TGridAccessible::focusChild() const {
  const QModelIndex current = Grid()->currentIndex();
  if (!Grid()->hasFocus() || !current.isValid())
    return nullptr;
  return Cell(current.column(), current.row());
}

QAccessibleInterface* TGridAccessible::cellAt(int row, int column) const {
  return Cell(column, row + 1);
}

int TGridAccessible::columnCount() const {
  return Grid()->ColCount();
}

int TGridAccessible::rowCount() const {
  // A grid with no rows at all would otherwise count -1.
  return std::max(Grid()->RowCount() - 1, 0);
}

QString TGridAccessible::columnDescription(int column) const {
  return QString::fromStdU16String(Grid()->Cells(column, 0));
}

QString TGridAccessible::rowDescription(int row) const {
  return QString::fromStdU16String(Grid()->Cells(0, row + 1));
}

int TGridAccessible::selectedCellCount() const {
  return static_cast<int>(Grid()->selectionModel()->selectedIndexes().size());
}

QList<QAccessibleInterface*> TGridAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (const QModelIndex& index : Grid()->selectionModel()->selectedIndexes())
    cells.push_back(Cell(index.column(), index.row()));
  return cells;
}

}  // namespace ui::qt
