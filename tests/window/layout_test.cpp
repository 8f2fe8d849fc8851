// The window as it opens: its frame, its controls and their texts, the task table, and what the
// keyboard and the mouse can do with them. No run is started here.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <array>
#include <optional>

#include "frm_main_probe.h"
#include "qtglue/string_grid.h"
#include "run_checks.h"

namespace {

// Ties a control to its member name, so that failures and data rows can refer to it by name. The
// widget is borrowed from the window and is valid only as long as the window is.
struct NamedControl {
  const char* name;
  QWidget* widget;
};

// In the order of creation.
std::array<NamedControl, 5> Controls(TFrmMain& window) {
  // The outermost braces are the std::array, the next pair the array inside it, and the innermost
  // ones its elements.
  return {{{"lblProcess", window.lblProcess},
           {"memMsg", window.memMsg},
           {"memInfo", window.memInfo},
           {"sgNums", window.sgNums},
           {"btnWork", window.btnWork}}};
}

// A widget that is none of the five is reported by its class name and a null pointer, such as no
// focus widget, as "nothing", so a failed comparison shows what was found instead.
QString NameOf(TFrmMain& window, const QWidget* widget) {
  for (const NamedControl& control : Controls(window)) {
    if (control.widget == widget)
      return control.name;
  }
  return widget ? widget->metaObject()->className() : QStringLiteral("nothing");
}

// Takes the column first, as Cells() does, while item() wants the row first. The point is in
// viewport coordinates, so clicks at it must go to grid.viewport().
QPoint CellCenter(const TStringGrid& grid, int col, int row) {
  return grid.visualItemRect(grid.item(row, col)).center();
}

// An item view's text editor is a QLineEdit somewhere below the grid, which the recursive search
// finds. Hidden ones are ignored, because a closed editor may linger until its deferred deletion.
bool AnEditorIsOpen(const TStringGrid& grid) {
  for (const QLineEdit* editor : grid.findChildren<QLineEdit*>()) {
    if (editor->isVisible())
      return true;
  }
  return false;
}

}  // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every row
// gets a fresh window and no resize, selection or focus change carries over. A slot ending in
// _data supplies the rows for the slot it is named after.
class FrmMainLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { fixture_.emplace(); }
  void cleanup() { fixture_.reset(); }

  void startUp();
  void frame();
  void controls_data();
  void controls();
  void texts();
  void tabOrder();
  void grid();
  void gridSelection();
  void gridNotEditable_data();
  void gridNotEditable();
  void resizing_data();
  void resizing();

 private:
  // Valid only between init() and cleanup(), while fixture_ holds a value.
  TFrmMain& Window() { return fixture_->Window(); }

  std::optional<WindowFixture> fixture_;
};

// Checks the header, the numbering, the random-looking Num column, the empty Sum column, and that
// no worker is armed yet.
void FrmMainLayoutTest::startUp() {
  TFrmMain& window = Window();
  QCOMPARE(QString::fromStdU16String(window.sgNums->Cells(0, 0)), QStringLiteral("序号"));
  QCOMPARE(QString::fromStdU16String(window.sgNums->Cells(1, 0)), QStringLiteral("Num"));
  QCOMPARE(QString::fromStdU16String(window.sgNums->Cells(2, 0)), QStringLiteral("Sum"));
  QStringList numbering;
  // Row 0 is the header, so the tasks are numbered from 1, and Column() has to leave the header
  // out for the lists to match.
  for (int row = 1; row <= TaskCount; ++row)
    numbering << QString::number(row);
  QCOMPARE(Column(window, 0), numbering);
  for (const QString& num : Column(window, 1)) {
    bool is_number = false;
    const int value = num.toInt(&is_number);
    // Converting back to text rejects spellings that toInt() accepts: "0123" gives 123, which is
    // in range, but "123" differs from "0123".
    QVERIFY2(is_number && value >= 100 && value <= 999 && QString::number(value) == num,
             qPrintable(QStringLiteral("not a number from 100 to 999: ") + num));
  }
  QCOMPARE(Column(window, 2), QStringList(TaskCount, QString()));

  QCOMPARE(window.lblProcess->text(), QStringLiteral("lblProcess"));
  QVERIFY(window.btnWork->isEnabled());
  for (int i = 0; i < WorkerCount; ++i) {
    // Must come before the next check, which dereferences the worker; a failed QVERIFY2 returns
    // from the test.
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
  QCOMPARE(window.windowTitle(), QStringLiteral("FrmMain Calvendra"));
  QCOMPARE(window.size(), QSize(680, 613));
  QStringList children;
  // Only direct children count, since the grid and the memos have inner widgets of their own, such
  // as viewports and scroll bars.
  for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    children << NameOf(window, child);
  QCOMPARE(children, QStringList({"lblProcess", "memMsg", "memInfo", "sgNums", "btnWork"}));
  const auto controls = Controls(window);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Starting at i + 1 checks each pair once and never a control against itself: 10 pairs for 5
    // controls.
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      QVERIFY2(
          !controls[i].widget->geometry().intersects(controls[j].widget->geometry()),
          qPrintable(QStringLiteral("%1 overlaps %2").arg(controls[i].name, controls[j].name)));
    }
  }
}

// Each row's tag is the control's name, which controls() uses to find the widget, so the two
// spellings must agree.
void FrmMainLayoutTest::controls_data() {
  QTest::addColumn<QPoint>("place");
  QTest::addColumn<QSize>("size");  // invalid: the size follows the text
  QTest::newRow("lblProcess") << QPoint(16, 592) << QSize();
  QTest::newRow("memMsg") << QPoint(399, 256) << QSize(273, 321);
  QTest::newRow("memInfo") << QPoint(399, 64) << QSize(273, 174);
  QTest::newRow("sgNums") << QPoint(8, 8) << QSize(385, 569);
  QTest::newRow("btnWork") << QPoint(472, 24) << QSize(75, 25);
}

void FrmMainLayoutTest::controls() {
  QFETCH(QPoint, place);
  QFETCH(QSize, size);
  const QString name = QString::fromUtf8(QTest::currentDataTag());
  QWidget* control = nullptr;
  for (const NamedControl& named : Controls(Window())) {
    if (name == named.name)
      control = named.widget;
  }
  // Also fails when the row's tag matches no name in Controls().
  QVERIFY2(control, "the member is not set");
  QCOMPARE(control->parentWidget(), &Window());
  QCOMPARE(control->pos(), place);
  // QSize() is -1 x -1 and so invalid; the lblProcess row therefore compares with the label's own
  // size hint.
  QCOMPARE(control->size(), size.isValid() ? size : control->sizeHint());
  QVERIFY(control->isVisible());
  QVERIFY(control->isEnabled());
  // family() returns the family requested, not the font actually used, so this does not depend on
  // Tahoma being installed.
  QCOMPARE(control->font().family(), QStringLiteral("Tahoma"));
  // pixelSize() is -1 for a font sized in points, so the size has to be set in pixels.
  QCOMPARE(control->font().pixelSize(), 11);
}

void FrmMainLayoutTest::texts() {
  TFrmMain& window = Window();
  QCOMPARE(window.memMsg->toPlainText(), QStringLiteral("memMsg"));
  // Splits at real line breaks only, not where the memo wraps a line; the empty strings are blank
  // lines.
  QCOMPARE(window.memInfo->toPlainText().split(u'\n'),
           QStringList({"memInfo", "Calvendra by Morrowick", "",
                        "1.本节006基础上，用一个线程数组(线程池)来处", "理任务", "",
                        "2.Ostrel 新版临界区(lock)的简洁写法", "", "3.显示任务进度", "",
                        "3.需要的私M"}));
  QCOMPARE(window.btnWork->text(), QStringLiteral("测试"));
}

// The focus starts in memMsg and Tab moves it round the controls; the label is passed over, and
// neither a memo nor the grid keeps the Tab for itself.
void FrmMainLayoutTest::tabOrder() {
  TFrmMain& window = Window();
  window.activateWindow();
  // Without an active window there may be no focus widget to read or to send keys to.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QStringList focus{NameOf(window, QApplication::focusWidget())};
  // Four Tabs visit the other three controls and come back to the first, which gives five names.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    focus << NameOf(window, QApplication::focusWidget());
  }
  QCOMPARE(focus, QStringList({"memMsg", "memInfo", "sgNums", "btnWork", "memMsg"}));
  QCOMPARE(window.memMsg->toPlainText(), QStringLiteral("memMsg"));
  QCOMPARE(window.memInfo->toPlainText().split(u'\n').size(), 11);
  // A table view can use Tab to step to the next cell; the current cell must not have moved.
  QCOMPARE(window.sgNums->currentColumn(), 1);
  QCOMPARE(window.sgNums->currentRow(), 1);
}

// Cells of 64 x 24 with 1-pixel lines, each line drawn in the section it closes; the whole table
// shows without scrolling, and the first Num cell is current.
void FrmMainLayoutTest::grid() {
  const TStringGrid& grid = *Window().sgNums;
  QCOMPARE(grid.RowCount(), TaskCount + 1);
  QCOMPARE(grid.ColCount(), 3);
  // 64 pixels of cell plus the 1-pixel line make 65; likewise 24 + 1 = 25 for a row.
  for (int col = 0; col < grid.ColCount(); ++col)
    QCOMPARE(grid.columnWidth(col), 65);
  for (int row = 0; row < grid.RowCount(); ++row)
    QCOMPARE(grid.rowHeight(row), 25);
  // The scroll bars' ranges may be updated only once events are processed, hence the retry. A
  // maximum of 0 means there is nothing to scroll.
  QTRY_COMPARE(grid.verticalScrollBar()->maximum(), 0);
  QTRY_COMPARE(grid.horizontalScrollBar()->maximum(), 0);
  QCOMPARE(grid.currentColumn(), 1);
  QCOMPARE(grid.currentRow(), 1);
}

// The fixed row and column never join a selection; normal cells are selected as a range.
void FrmMainLayoutTest::gridSelection() {
  TStringGrid& grid = *Window().sgNums;
  QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
  const auto all = grid.selectedItems();
  // Two columns, Num and Sum, for each task. selectedItems() lists only cells that have an item,
  // so the empty Sum cells need one too.
  QCOMPARE(all.size(), TaskCount * 2);
  for (const QTableWidgetItem* cell : all)
    QVERIFY2(cell->row() > 0 && cell->column() > 0, "a fixed cell is selected");

  // The plain click sets the anchor at column 1, row 2, and the Shift click extends the selection
  // to column 2, row 5.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 2));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCenter(grid, 2, 5));
  const auto ranges = grid.selectedRanges();
  QCOMPARE(ranges.size(), 1);
  // QRect serves only to compare the four bounds at once; its two points are inclusive corners.
  QCOMPARE(QRect(QPoint(ranges[0].leftColumn(), ranges[0].topRow()),
                 QPoint(ranges[0].rightColumn(), ranges[0].bottomRow())),
           QRect(QPoint(1, 2), QPoint(2, 5)));

  // Clicks a row number and then a header cell; whatever selection remains, even an empty one,
  // must hold no fixed cell.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 0, 7));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 2, 0));
  for (const QTableWidgetItem* cell : grid.selectedItems())
    QVERIFY2(cell->row() > 0 && cell->column() > 0, "a fixed cell is selected");
}

// One row for each kind of cell: the two normal columns, the fixed column and the fixed row.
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
  TStringGrid& grid = *Window().sgNums;
  const QString text = QString::fromStdU16String(grid.Cells(col, row));
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, col, row));
  QVERIFY2(!AnEditorIsOpen(grid), "a double click opened an editor");
  // Typing a character and pressing F2 are separate edit triggers in Qt's item views, so both are
  // tried.
  QTest::keyClicks(&grid, QStringLiteral("7"));
  QTest::keyClick(&grid, Qt::Key_F2);
  QVERIFY2(!AnEditorIsOpen(grid), "a key opened an editor");
  // Return would commit an editor that had escaped the checks, and the changed text would then
  // show below.
  QTest::keyClick(&grid, Qt::Key_Return);
  QCOMPARE(QString::fromStdU16String(grid.Cells(col, row)), text);
}

// Larger and smaller are relative to the opening size of 680 x 613. At 300 x 200 some controls,
// such as btnWork at x = 472, lie outside the window and must still not move.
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
  const QSize before = window.size();
  if (size.isValid())
    window.resize(size);
  else
    window.showMaximized();
  // The window system may apply the new size later, so this waits for a change before the exact
  // size is compared.
  QTRY_VERIFY2(window.size() != before, "the window keeps its size");
  if (size.isValid())
    QCOMPARE(window.size(), size);
  // Delivers pending events first, so that a control moved in response to the resize is caught by
  // the second reading.
  QCoreApplication::processEvents();
  QList<QRect> after;
  for (const NamedControl& control : Controls(window))
    after << control.widget->geometry();
  QCOMPARE(after, places);
}

// Defines main(), which creates the application object before the test object. The .moc include
// below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(FrmMainLayoutTest)
#include "layout_test.moc"
