// The window as it opens, in what is Qt's own: its frame, its controls' widgets, the task table,
// and what the keyboard and the mouse can do with them. Where each control stands, what it shows
// and what the keys do that every toolkit must do are checked on every toolkit (tests/behaviour).
// No run is started here.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <array>
#include <optional>

#include "frm_main_probe.h"
#include "table_texts.h"
#include "ui/qt/qt_controls.h"
#include "window_controls.h"
#include "window_fixture.h"

namespace {

using GridWidget = ui::qt::TStringGridWidget;
using ui::qt::Widget;

QString NameOf(TFrmMain& window, const QWidget* widget) {
  for (const NamedControl& control : Controls(window)) {
    if (control.widget == widget)
      return control.name;
  }
  return widget ? widget->metaObject()->className() : QStringLiteral("nothing");
}

QPoint CellCenter(const GridWidget& grid, int col, int row) {
  return grid.visualItemRect(grid.item(row, col)).center();
}

QPoint CurrentCell(const GridWidget& grid) {
  return {grid.currentColumn(), grid.currentRow()};
}

// The smallest rectangle, relative to `cell`, that holds every pixel of `cell` whose colour is not
// the cell's background, read near its top right corner, where no text reaches.
QRect InkBox(const QImage& image, const QRect& cell) {
  const QRgb background = image.pixel(cell.right() - 1, cell.top() + 1);
  QRect ink;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) {
      if (image.pixel(x, y) != background)
        ink |= QRect(x - cell.left(), y - cell.top(), 1, 1);
    }
  }
  return ink;
}

bool AnEditorIsOpen(const GridWidget& grid) {
  for (const QLineEdit* editor : grid.findChildren<QLineEdit*>()) {
    if (editor->isVisible())
      return true;
  }
  return false;
}

}  // namespace

class FrmMainLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { fixture_.emplace(); }
  void cleanup() { fixture_.reset(); }

  void startUp();
  void frame();
  void controls_data();
  void controls();
  void labelFollowsItsText();
  void memoLineAfterTyping_data();
  void memoLineAfterTyping();
  void grid();
  void gridSelection();
  void gridKeys_data();
  void gridKeys();
  void gridTextPlace_data();
  void gridTextPlace();
  void gridNotEditable_data();
  void gridNotEditable();
  void resizing_data();
  void resizing();

 private:
  TFrmMain& Window() { return fixture_->Window(); }

  std::optional<WindowFixture> fixture_;
};

void FrmMainLayoutTest::startUp() {
  TFrmMain& window = Window();
  QCOMPARE(QString::fromStdU16String(window.sgNums->Cells(0, 0)), QStringLiteral("序号"));
  QCOMPARE(QString::fromStdU16String(window.sgNums->Cells(1, 0)), QStringLiteral("Num"));
  QCOMPARE(QString::fromStdU16String(window.sgNums->Cells(2, 0)), QStringLiteral("Sum"));
  QStringList numbering;
  for (int row = 1; row <= TaskCount; ++row)
    numbering << QString::number(row);
  QCOMPARE(Column(window, 0), numbering);
  for (const QString& num : Column(window, 1)) {
    bool is_number = false;
    const int value = num.toInt(&is_number);
    QVERIFY2(is_number && value >= 100 && value <= 999 && QString::number(value) == num,
             qPrintable(QStringLiteral("not a number from 100 to 999: ") + num));
  }
  QCOMPARE(Column(window, 2), QStringList(TaskCount, QString()));

  QCOMPARE(Widget(*window.lblProcess)->text(), QStringLiteral("lblProcess"));
  QVERIFY(Widget(*window.btnWork)->isEnabled());
  for (int i = 0; i < WorkerCount; ++i) {
    QVERIFY2(fixture_->Worker(i), "a worker missing");
    QVERIFY2(!fixture_->Worker(i)->AllowedCount, "a worker armed before the start command");
  }
  QCOMPARE(TFrmMainProbe::CurRow(window), 0);
  QCOMPARE(TFrmMainProbe::FininshedCount(window), 0);
}

// The size of a top-level widget is its client area. The five controls are the window's only
// ones, and none covers another.
void FrmMainLayoutTest::frame() {
  TFrmMain& window = Window();
  QCOMPARE(Widget(window)->windowTitle(), QStringLiteral("FrmMain Calvendra"));
  QCOMPARE(Widget(window)->size(), QSize(680, 613));
  QStringList children;
  for (const QWidget* child : Widget(window)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    children << NameOf(window, child);
  QCOMPARE(children, QStringList({"lblProcess", "memMsg", "memInfo", "sgNums", "btnWork"}));
  const auto controls = Controls(window);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      QVERIFY2(
          !controls[i].widget->geometry().intersects(controls[j].widget->geometry()),
          qPrintable(QStringLiteral("%1 overlaps %2").arg(controls[i].name, controls[j].name)));
    }
  }
}

// Where each control stands and what it shows is checked on every toolkit
// (tests/behaviour/layout_test); here, what is Qt's own.
void FrmMainLayoutTest::controls_data() {
  QTest::addColumn<QString>("name");
  for (const char* name : {"lblProcess", "memMsg", "memInfo", "sgNums", "btnWork"})
    QTest::newRow(name) << QString::fromUtf8(name);
}

void FrmMainLayoutTest::controls() {
  QFETCH(QString, name);
  QWidget* control = nullptr;
  for (const NamedControl& named : Controls(Window())) {
    if (name == named.name)
      control = named.widget;
  }
  QVERIFY2(control, "the member is not set");
  QCOMPARE(control->parentWidget(), Widget(Window()));
  QVERIFY(control->isVisible());
  QVERIFY(control->isEnabled());
  QCOMPARE(control->font().family(), QStringLiteral("Tahoma"));
  QCOMPARE(control->font().pixelSize(), 11);
}

// The progress text is longer than the label's first caption, and must not be cut off.
void FrmMainLayoutTest::labelFollowsItsText() {
  ui::TLabel& label = *Window().lblProcess;
  label.SetCaption(u"共:20,已完成:20");
  const QWidget* widget = Widget(label);
  QCOMPARE(widget->pos(), QPoint(16, 592));
  QCOMPARE(widget->size(), widget->sizeHint());
  QCOMPARE(label.Bounds(), (ui::TBounds{16, 592, widget->width(), widget->height()}));
}

// The program's next line follows the memo's last line, whatever the user typed at its end: a
// line the user ended with Enter is followed at once, with no empty line between.
void FrmMainLayoutTest::memoLineAfterTyping_data() {
  QTest::addColumn<QList<int>>("keys");
  QTest::addColumn<QString>("text");
  QTest::newRow("nothing") << QList<int>{} << QStringLiteral("memMsg\nN:512");
  QTest::newRow("Enter") << QList<int>{Qt::Key_Return} << QStringLiteral("memMsg\nN:512");
  QTest::newRow("a letter") << QList<int>{Qt::Key_X} << QStringLiteral("memMsgx\nN:512");
  QTest::newRow("Enter twice") << QList<int>{Qt::Key_Return, Qt::Key_Return}
                               << QStringLiteral("memMsg\n\nN:512");
}

void FrmMainLayoutTest::memoLineAfterTyping() {
  QFETCH(QList<int>, keys);
  QFETCH(QString, text);
  TFrmMain& window = Window();
  QPlainTextEdit* memo = Widget(*window.memMsg);
  memo->moveCursor(QTextCursor::End);
  for (const int key : keys)
    QTest::keyClick(memo, static_cast<Qt::Key>(key));
  window.memMsg->Add(u"N:512");
  QCOMPARE(memo->toPlainText(), text);
}

// Cells of 64 x 24 with 1-pixel lines, each line drawn in the section it closes; the whole table
// shows without scrolling, and the first Num cell is current.
void FrmMainLayoutTest::grid() {
  const GridWidget& grid = *Widget(*Window().sgNums);
  QCOMPARE(grid.RowCount(), TaskCount + 1);
  QCOMPARE(grid.ColCount(), 3);
  for (int col = 0; col < grid.ColCount(); ++col)
    QCOMPARE(grid.columnWidth(col), 65);
  for (int row = 0; row < grid.RowCount(); ++row)
    QCOMPARE(grid.rowHeight(row), 25);
  QTRY_COMPARE(grid.verticalScrollBar()->maximum(), 0);
  QTRY_COMPARE(grid.horizontalScrollBar()->maximum(), 0);
  QCOMPARE(grid.currentColumn(), 1);
  QCOMPARE(grid.currentRow(), 1);
}

// The fixed row and column never join a selection; normal cells are selected as a range.
void FrmMainLayoutTest::gridSelection() {
  GridWidget& grid = *Widget(*Window().sgNums);
  QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
  const auto all = grid.selectedItems();
  QCOMPARE(all.size(), TaskCount * 2);
  for (const QTableWidgetItem* cell : all)
    QVERIFY2(cell->row() > 0 && cell->column() > 0, "a fixed cell is selected");

  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 2));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCenter(grid, 2, 5));
  const auto ranges = grid.selectedRanges();
  QCOMPARE(ranges.size(), 1);
  QCOMPARE(QRect(QPoint(ranges[0].leftColumn(), ranges[0].topRow()),
                 QPoint(ranges[0].rightColumn(), ranges[0].bottomRow())),
           QRect(QPoint(1, 2), QPoint(2, 5)));

  // A click or a drag onto a fixed cell moves neither the current cell nor the selection.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 0, 7));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 2, 0));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCenter(grid, 0, 0));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 3));
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 3));
  QTest::mouseMove(grid.viewport(), CellCenter(grid, 0, 4));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 0, 4));
  QCOMPARE(CurrentCell(grid), QPoint(1, 3));
  QCOMPARE(grid.selectedItems().size(), 1);
  QCOMPARE(grid.selectedItems().first(), grid.item(3, 1));
}

// How the keys move the current cell is checked on every toolkit (tests/behaviour/keyboard_test);
// these are the keys that Qt's own grid would get wrong.
void FrmMainLayoutTest::gridKeys_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QPoint>("to");
  const Qt::KeyboardModifiers none;
  QTest::newRow("Shift+Up extends no selection into the header")
      << QPoint(2, 2) << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier)
      << QPoint(2, 1);
  // Qt's keyboard search would jump to the next cell in the column whose text begins with the
  // character typed.
  QTest::newRow("a digit") << QPoint(1, 5) << int(Qt::Key_5) << none << QPoint(1, 5);
  QTest::newRow("a letter") << QPoint(1, 5) << int(Qt::Key_N) << none << QPoint(1, 5);
}

// Every key keeps the current cell, and any range it selects, among the normal cells; typing
// moves nothing.
void FrmMainLayoutTest::gridKeys() {
  QFETCH(QPoint, from);
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QPoint, to);
  GridWidget& grid = *Widget(*Window().sgNums);
  grid.SetCells(1, TaskCount, u"567");  // where Qt's search would go for a 5; "Num" for an N
  grid.setFocus();
  grid.setCurrentCell(from.y(), from.x());
  for (int i = 0; i < 2; ++i)
    QTest::keyClick(&grid, Qt::Key(key), modifiers);
  QCOMPARE(CurrentCell(grid), to);
  for (const QTableWidgetItem* cell : grid.selectedItems())
    QVERIFY2(cell->row() > 0 && cell->column() > 0, "a fixed cell is selected");
}

void FrmMainLayoutTest::gridTextPlace_data() {
  QTest::addColumn<QPoint>("cell");
  QTest::newRow("header") << QPoint(1, 0);
  QTest::newRow("row number") << QPoint(0, 12);
  QTest::newRow("Num cell") << QPoint(1, 7);
}

// A cell's text starts 6 pixels right of the cell's left edge, its first glyph's own bearing
// aside, and sits in a line box centred vertically in the cell; the grid has a plain 1-pixel
// border.
void FrmMainLayoutTest::gridTextPlace() {
  QFETCH(QPoint, cell);
  GridWidget& grid = *Widget(*Window().sgNums);
  QCOMPARE(grid.frameWidth(), 1);
  QCOMPARE(grid.frameShadow(), QFrame::Plain);

  const QImage image = grid.viewport()->grab().toImage();
  const QRect place = grid.visualItemRect(grid.item(cell.y(), cell.x()));
  QCOMPARE(place.size(), QSize(GridWidget::kColWidth, GridWidget::kRowHeight));
  const QRect ink = InkBox(image, place);
  QVERIFY2(!ink.isEmpty(), "the cell shows no text");

  const QString text = QString::fromStdU16String(grid.Cells(cell.x(), cell.y()));
  const QFontMetrics metrics(grid.font());
  const int start = GridWidget::kTextIndent + metrics.leftBearing(text.front());
  QVERIFY2(qAbs(ink.left() - start) <= 1,
           qPrintable(QStringLiteral("the text starts at %1, not %2").arg(ink.left()).arg(start)));
  const int top = (GridWidget::kRowHeight - metrics.height()) / 2;
  QVERIFY2(ink.top() >= top && ink.bottom() < top + metrics.height(),
           qPrintable(QStringLiteral("the text spans rows %1 to %2, outside its line box at %3")
                          .arg(ink.top())
                          .arg(ink.bottom())
                          .arg(top)));
  // Digits and capitals stand on the baseline.
  QVERIFY(qAbs(ink.bottom() - (top + metrics.ascent() - 1)) <= 1);
}

void FrmMainLayoutTest::gridNotEditable_data() {
  QTest::addColumn<int>("col");
  QTest::addColumn<int>("row");
  QTest::newRow("Num cell") << 1 << 3;
  QTest::newRow("Sum cell") << 2 << 3;
  QTest::newRow("row number") << 0 << 3;
  QTest::newRow("header") << 1 << 0;
}

// Neither a double click nor typing opens an editor, and the cell keeps its text.
void FrmMainLayoutTest::gridNotEditable() {
  QFETCH(int, col);
  QFETCH(int, row);
  GridWidget& grid = *Widget(*Window().sgNums);
  const QString text = QString::fromStdU16String(grid.Cells(col, row));
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, col, row));
  QVERIFY2(!AnEditorIsOpen(grid), "a double click opened an editor");
  QTest::keyClicks(&grid, QStringLiteral("7"));
  QTest::keyClick(&grid, Qt::Key_F2);
  QVERIFY2(!AnEditorIsOpen(grid), "a key opened an editor");
  QTest::keyClick(&grid, Qt::Key_Return);
  QCOMPARE(QString::fromStdU16String(grid.Cells(col, row)), text);
}

void FrmMainLayoutTest::resizing_data() {
  QTest::addColumn<QSize>("size");  // invalid: maximised
  QTest::newRow("larger") << QSize(1000, 800);
  QTest::newRow("smaller") << QSize(300, 200);
  QTest::newRow("maximised") << QSize();
}

// The controls keep their places and sizes; the space added is left empty.
void FrmMainLayoutTest::resizing() {
  QFETCH(QSize, size);
  TFrmMain& window = Window();
  QList<QRect> places;
  for (const NamedControl& control : Controls(window))
    places << control.widget->geometry();
  QWidget& frame = *Widget(window);
  const QSize before = frame.size();
  if (size.isValid())
    frame.resize(size);
  else
    frame.showMaximized();
  QTRY_VERIFY2(frame.size() != before, "the window keeps its size");
  if (size.isValid())
    QCOMPARE(frame.size(), size);
  QCoreApplication::processEvents();
  QList<QRect> after;
  for (const NamedControl& control : Controls(window))
    after << control.widget->geometry();
  QCOMPARE(after, places);
}

QTEST_MAIN(FrmMainLayoutTest)
#include "layout_test.moc"
