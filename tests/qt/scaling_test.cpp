// The window on a screen of another resolution than its layout's 96 dpi: its size, its controls'
// places and its font scale by the screen's dpi over 96, and what it draws stays crisp: every frame
// complete, every grid line as wide as the others. Each run of this program sees one screen, whose
// dpi CTest sets through the offscreen platform's screen configuration, as Xft.dpi sets it on X11.
#include "ui/qt/scaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <optional>

#include "frm_main_probe.h"
#include "ui/qt/qt_controls.h"
#include "window_controls.h"
#include "window_fixture.h"

namespace {

using GridWidget = ui::qt::TStringGridWidget;
using ui::qt::Widget;

struct ScreenCase {
  int dpi;
  QSize client;  // in device pixels
};

constexpr ScreenCase kScreens[] = {
    {96, {680, 613}},
    {120, {850, 766}},
    {144, {1020, 920}},
    {192, {1360, 1226}},
};

// The screen's resolution: whatever part of it Qt's device pixel ratio does not take is left in
// the logical dpi.
int ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return qRound(screen->logicalDotsPerInchY() * screen->devicePixelRatio());
}

// What the window shows, in device pixels.
QImage WindowImage(QWidget& window) {
  return window.grab().toImage();
}

// `widget`'s place in the window, in the window image's device pixels.
QRectF DeviceRect(const QWidget& widget) {
  const qreal ratio = widget.devicePixelRatioF();
  const QRect place(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
  return {place.x() * ratio, place.y() * ratio, place.width() * ratio, place.height() * ratio};
}

// Walks `steps` pixels from `from` by `step`, and returns the first pixel that is not `background`.
std::optional<QRgb> FirstInk(const QImage& image, QPoint from, QPoint step, int steps,
                             QRgb background) {
  for (QPoint at = from; steps-- > 0; at += step) {
    if (image.valid(at) && image.pixel(at) != background)
      return image.pixel(at);
  }
  return std::nullopt;
}

// How many places along one edge of `rect` show no frame: coming from outside, the first pixel
// that is not the window's background must be clearly darker than it, a line, not the control's
// light inside.
// The corners, which a style may round, are left out.
int PlacesWithoutFrame(const QImage& image, const QRectF& rect, Qt::Edge edge, QRgb background) {
  const int left = qFloor(rect.left()), top = qFloor(rect.top());
  const int right = qCeil(rect.right()) - 1, bottom = qCeil(rect.bottom()) - 1;
  constexpr int kCorner = 4, kReach = 3;  // device pixels
  const bool across = edge == Qt::TopEdge || edge == Qt::BottomEdge;
  const int first = (across ? left : top) + kCorner, last = (across ? right : bottom) - kCorner;
  int missing = 0;
  for (int along = first; along <= last; ++along) {
    QPoint from, step;
    switch (edge) {
      case Qt::TopEdge:
        from = {along, top - kReach}, step = {0, 1};
        break;
      case Qt::BottomEdge:
        from = {along, bottom + kReach}, step = {0, -1};
        break;
      case Qt::LeftEdge:
        from = {left - kReach, along}, step = {1, 0};
        break;
      case Qt::RightEdge:
        from = {right + kReach, along}, step = {-1, 0};
        break;
    }
    const auto ink = FirstInk(image, from, step, 2 * kReach + 1, background);
    if (!ink || qGray(*ink) > qGray(background) - 24)
      ++missing;
  }
  return missing;
}

// The lengths of the runs of `colour` met on the way from `from` to `to` (a row or a column).
QList<int> Runs(const QImage& image, QPoint from, QPoint to, QRgb colour) {
  const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                    (to.y() > from.y()) - (to.y() < from.y()));
  QList<int> runs;
  int run = 0;
  for (QPoint at = from;; at += step) {
    if (image.pixel(at) == colour) {
      ++run;
    } else if (run) {
      runs << run;
      run = 0;
    }
    if (at == to)
      break;
  }
  if (run)
    runs << run;
  return runs;
}

QString Join(const QList<int>& numbers) {
  QStringList texts;
  for (int number : numbers)
    texts << QString::number(number);
  return texts.join(u' ');
}

// A point of the grid's viewport, in the window image's device pixels.
QPoint DevicePoint(const GridWidget& grid, QPointF point) {
  const QPointF place = grid.viewport()->mapTo(grid.window(), QPoint(0, 0)) + point;
  return (place * grid.devicePixelRatioF()).toPoint();
}

}  // namespace

class FrmMainScalingTest : public QObject {
  Q_OBJECT

 public:
  // QTEST_MAIN calls it before it creates the application, which then scales as the program's.
  static void initMain() { ui::qt::ScaleByWholeDevicePixels(); }

 private slots:
  void init();
  void cleanup() { fixture_.reset(); }

  void size();
  void controls();
  void framesComplete();
  void gridLinesOfOneWidth();

 private:
  TFrmMain& Window() { return fixture_->Window(); }

  std::optional<WindowFixture> fixture_;
  ScreenCase screen_{};
};

void FrmMainScalingTest::init() {
  const int dpi = ScreenDpi();
  const auto known = std::find_if(std::begin(kScreens), std::end(kScreens),
                                  [dpi](const ScreenCase& screen) { return screen.dpi == dpi; });
  QVERIFY2(known != std::end(kScreens), qPrintable(QStringLiteral("no case for %1 dpi").arg(dpi)));
  screen_ = *known;
  fixture_.emplace();
  QVERIFY(QTest::qWaitForWindowExposed(Widget(Window())));
}

// The client area, in device pixels, is the layout's 680 x 613 scaled by dpi/96; the window
// reports it in the layout's pixels.
void FrmMainScalingTest::size() {
  const ui::TWindow& reported = Window().Window();
  QCOMPARE(QSize(reported.ClientWidth(), reported.ClientHeight()), QSize(680, 613));
  const QWidget& window = *Widget(Window());
  const QSize client = window.size() * window.devicePixelRatioF();
  QVERIFY2(qAbs(client.width() - screen_.client.width()) <= 1 &&
               qAbs(client.height() - screen_.client.height()) <= 1,
           qPrintable(QStringLiteral("%1 x %2 at %3 dpi")
                          .arg(client.width())
                          .arg(client.height())
                          .arg(screen_.dpi)));
}

// Every control sits at its layout place scaled by dpi/96 (the label's size follows its text), in
// a font scaled alike, and reports its place at 96 dpi, as the layout gives it; the grid shows its
// whole table without scrolling.
void FrmMainScalingTest::controls() {
  TFrmMain& window = Window();
  const qreal scale = screen_.dpi / 96.0;
  const auto near = [](qreal a, qreal b) { return std::abs(a - b) <= 1; };
  const auto layouts = TFrmMainProbe::Layout().Controls;
  for (const NamedControl& control : Controls(window)) {
    const auto layout = std::find_if(layouts.begin(), layouts.end(),
                                     [&](const auto& each) { return each.Name == control.name; });
    QVERIFY2(layout != layouts.end(), control.name);
    const ui::TBounds& bounds = layout->Bounds;
    const QRectF expected(bounds.Left * scale, bounds.Top * scale, bounds.Width * scale,
                          bounds.Height * scale);
    const QRectF place = DeviceRect(*control.widget);
    const bool sized = layout->Kind != ui::TControlKind::Label;  // a label's follows its text
    QVERIFY2(near(place.left(), expected.left()) && near(place.top(), expected.top()) &&
                 (!sized || (near(place.right(), expected.right()) &&
                             near(place.bottom(), expected.bottom()))),
             qPrintable(QStringLiteral("%1 at %2,%3 %4 x %5")
                            .arg(control.name)
                            .arg(place.left())
                            .arg(place.top())
                            .arg(place.width())
                            .arg(place.height())));
    if (sized)
      QCOMPARE(control.control->Bounds(), bounds);
    const qreal font = control.widget->font().pixelSize() * control.widget->devicePixelRatioF();
    QVERIFY2(near(font, 11 * scale),
             qPrintable(QStringLiteral("%1 has a font of %2 pixels").arg(control.name).arg(font)));
  }
  const GridWidget& grid = *Widget(*window.sgNums);
  QTRY_COMPARE(grid.verticalScrollBar()->maximum(), 0);
  QTRY_COMPARE(grid.horizontalScrollBar()->maximum(), 0);
}

// The two memos and the grid show their frames on all four sides.
void FrmMainScalingTest::framesComplete() {
  TFrmMain& window = Window();
  const QImage image = WindowImage(*Widget(window));
  const QRgb background = Widget(window)->palette().window().color().rgb();
  const std::pair<const char*, Qt::Edge> edges[] = {{"top", Qt::TopEdge},
                                                    {"bottom", Qt::BottomEdge},
                                                    {"left", Qt::LeftEdge},
                                                    {"right", Qt::RightEdge}};
  const QStringList framed{"memMsg", "memInfo", "sgNums"};
  QStringList missing;
  for (const NamedControl& control : Controls(window)) {
    if (!framed.contains(control.name))
      continue;
    for (const auto& [side, edge] : edges) {
      const QRectF place = DeviceRect(*control.widget);
      if (const int places = PlacesWithoutFrame(image, place, edge, background))
        missing << QStringLiteral("%1's %2 edge at %3 places").arg(control.name, side).arg(places);
    }
  }
  QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("frames missing: ") + missing.join(", ")));
}

// Down the empty Sum column, and across the top of the last row, every grid line is as wide as
// every other. Each line lies just past the cell it closes, in that cell's section.
void FrmMainScalingTest::gridLinesOfOneWidth() {
  const GridWidget& grid = *Widget(*Window().sgNums);
  QStyleOption option;
  option.initFrom(&grid);
  const QRgb line = QColor::fromRgba(static_cast<QRgb>(grid.style()->styleHint(
                                         QStyle::SH_Table_GridLineColor, &option, &grid)))
                        .rgb();
  const QImage image = WindowImage(*grid.window());

  const QRect first_sum = grid.visualItemRect(grid.item(1, 2));
  const QRect last_sum = grid.visualItemRect(grid.item(TaskCount, 2));
  const int down = first_sum.center().x();
  const QList<int> rows = Runs(image, DevicePoint(grid, QPointF(down, first_sum.top())),
                               DevicePoint(grid, QPointF(down, last_sum.bottom() + 2)), line);
  const int across = last_sum.top() + 2;  // above the text
  const QList<int> cols = Runs(image, DevicePoint(grid, QPointF(0, across)),
                               DevicePoint(grid, QPointF(last_sum.right() + 2, across)), line);
  QCOMPARE(rows.size(), TaskCount);
  QCOMPARE(cols.size(), 3);
  QList<int> widths = rows + cols;
  std::sort(widths.begin(), widths.end());
  QVERIFY2(widths.front() == widths.back(),
           qPrintable(QStringLiteral("lines %1 to %2 device pixels wide: rows %3, columns %4")
                          .arg(widths.front())
                          .arg(widths.back())
                          .arg(Join(rows), Join(cols))));
}

QTEST_MAIN(FrmMainScalingTest)
#include "scaling_test.moc"