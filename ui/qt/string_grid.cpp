#include "string_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ui/qt/scaling.h"

namespace ui::qt {

namespace {

// Draws a cell's text on one line, `indent` pixels from the cell's left edge and centred
// vertically: half the space the line leaves in the cell, rounded down. The style still paints
// the cell's background, its selection and its focus mark.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(int indent, QObject* parent) : QStyledItemDelegate(parent), indent_(indent) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    const QWidget* grid = option.widget;
    grid->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, grid);

    const QFontMetrics metrics(cell.font);
    const int top = cell.rect.top() + (cell.rect.height() - metrics.height()) / 2;
    const bool selected = cell.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(cell.rect.left() + indent_, top + metrics.ascent(), text);
    painter->restore();
  }

 private:
  const int indent_;
};

}  // namespace

TStringGridWidget::TStringGridWidget(QWidget* parent) : QTableWidget(parent) {
  const TDpiScale scaling = LayoutScaling(*this);
  // The grid draws its own fixed row and column as cells, so Qt's headers stay hidden.
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // Qt draws each grid line inside the section it closes, so a section spans a cell and its line.
  // The cells scale with the screen's dpi, the lines stay one pixel wide.
  horizontalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setDefaultSectionSize(scaling.Scaled(kColWidth) + kLineWidth);
  verticalHeader()->setDefaultSectionSize(scaling.Scaled(kRowHeight) + kLineWidth);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setItemDelegate(new CellDelegate(scaling.Scaled(kTextIndent), this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
}

void TStringGridWidget::SetRowCount(int count) {
  setRowCount(count);
  FillNewCells();
  MakeFirstNormalCellCurrent();
}

void TStringGridWidget::SetColCount(int count) {
  setColumnCount(count);
  FillNewCells();
  MakeFirstNormalCellCurrent();
}

rt::String TStringGridWidget::Cells(int col, int row) const {
  const QTableWidgetItem* cell = item(row, col);
  return cell ? cell->text().toStdU16String() : rt::String();
}

void TStringGridWidget::SetCells(int col, int row, const rt::String& text) {
  if (QTableWidgetItem* cell = item(row, col))
    cell->setText(QString::fromStdU16String(text));
}

// Every key moves the current cell as Qt would, and then back into the normal cells: Home,
// Ctrl+Home and Up from the first row would otherwise land on a fixed one.
QModelIndex TStringGridWidget::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex target = QTableWidget::moveCursor(action, modifiers);
  if (!target.isValid() || rowCount() < 2 || columnCount() < 2)
    return target;
  return model()->index(std::max(target.row(), 1), std::max(target.column(), 1));
}

// Entering the grid, a reader hears which cell is current, as it does when the current cell
// moves. Qt reports the focus on the grid itself after this handler, so the cell's report follows
// from the event loop.
void TStringGridWidget::focusInEvent(QFocusEvent* event) {
  QTableWidget::focusInEvent(event);
  QMetaObject::invokeMethod(this, &TStringGridWidget::ReportCurrentCellFocused,
                            Qt::QueuedConnection);
}

void TStringGridWidget::ReportCurrentCellFocused() {
  if (hasFocus())
    Report(QAccessible::Focus, currentIndex());
}

// Qt's table view would tell readers of these changes by its own numbering of its accessible
// children, which counts places for its header views; the grid's table numbers only its cells
// (grid_accessible.h), so the grid tells them itself. A current cell that moves while the grid
// has no focus is no move of the focus.
void TStringGridWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (hasFocus())
    Report(QAccessible::Focus, current);
  QAbstractItemView::currentChanged(current, previous);
}

void TStringGridWidget::selectionChanged(const QItemSelection& selected,
                                         const QItemSelection& deselected) {
  for (const QModelIndex& cell : deselected.indexes())
    Report(QAccessible::SelectionRemove, cell);
  for (const QModelIndex& cell : selected.indexes())
    Report(QAccessible::SelectionAdd, cell);
  QAbstractItemView::selectionChanged(selected, deselected);
}

// The cell by its number among the grid's accessible children.
void TStringGridWidget::Report(QAccessible::Event event, const QModelIndex& cell) {
  if (!QAccessible::isActive() || !cell.isValid())
    return;
  QAccessibleEvent report(this, event);
  report.setChild(cell.row() * columnCount() + cell.column());
  QAccessible::updateAccessibility(&report);
}

// A press, a drag or a double click on a fixed cell does nothing: the current cell and the
// selection stay among the normal cells.
void TStringGridWidget::mousePressEvent(QMouseEvent* event) {
  if (!OnFixedCell(event))
    QTableWidget::mousePressEvent(event);
}

void TStringGridWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!OnFixedCell(event))
    QTableWidget::mouseMoveEvent(event);
}

void TStringGridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!OnFixedCell(event))
    QTableWidget::mouseDoubleClickEvent(event);
}

bool TStringGridWidget::OnFixedCell(const QMouseEvent* event) const {
  const QModelIndex cell = indexAt(event->position().toPoint());
  return cell.isValid() && IsFixed(cell.column(), cell.row());
}

// Gives every cell an item, with the flags and colour that its place in the grid calls for.
void TStringGridWidget::FillNewCells() {
  for (int row = 0; row < rowCount(); ++row) {
    for (int col = 0; col < columnCount(); ++col) {
      if (item(row, col))
        continue;
      auto* cell = new QTableWidgetItem;  // the grid takes ownership
      const bool fixed = IsFixed(col, row);
      cell->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      if (fixed)
        cell->setBackground(palette().button());
      setItem(row, col, cell);
    }
  }
}

// The focus, or a key, would otherwise make Qt pick a current cell of its own on the first
// occasion; the grid starts where a user would begin, on its first normal cell.
void TStringGridWidget::MakeFirstNormalCellCurrent() {
  if (rowCount() >= 2 && columnCount() >= 2 && !currentIndex().isValid())
    setCurrentCell(1, 1);
}

}  // namespace ui::qt
