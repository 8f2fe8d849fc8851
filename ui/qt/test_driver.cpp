// The test driver (ui/test_driver.h) on Qt.
#include "ui/test_driver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "runtime/error_report.h"
#include "ui/qt/qt_controls.h"
#include "ui/qt/scaling.h"
#include "ui/qt/string_grid.h"
#include "ui/toolkit.h"

namespace toolkit_driver {

namespace {

// Marks the box that InModalLoopUntil opens, which the error boxes' answerer leaves alone.
constexpr char kModalLoopBox[] = "toolkit_driver_modal_loop";

}  // namespace

struct TTestApplication::TState {
  TState(int& argc, char** argv) : application(argc, argv) {}
  QApplication application;
};

// The application scales windows as the program's does.
TTestApplication::TTestApplication(int& argc, char** argv) {
  ui::qt::ScaleByWholeDevicePixels();
  state_ = std::make_unique<TState>(argc, argv);
}

TTestApplication::~TTestApplication() = default;

// A loop of its own, looked at every millisecond, sleeps in between.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  if (done())
    return true;
  const QDeadlineTimer deadline(timeout);
  QEventLoop loop;
  bool held = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    held = done();
    if (held || deadline.hasExpired())
      loop.quit();
  });
  poll.start(1);
  loop.exec();
  return held;
}

void PumpFor(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

bool AwaitRoomForThreads(int, std::chrono::milliseconds) {
  return true;
}

namespace {

struct TQtKey {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

TQtKey QtKeyOf(TKey key) {
  switch (key) {
    case TKey::kTab:
      return {Qt::Key_Tab, Qt::NoModifier};
    case TKey::kShiftTab:
      return {Qt::Key_Backtab, Qt::ShiftModifier};
    case TKey::kEnter:
      return {Qt::Key_Return, Qt::NoModifier};
    case TKey::kEscape:
      return {Qt::Key_Escape, Qt::NoModifier};
    case TKey::kSpace:
      return {Qt::Key_Space, Qt::NoModifier};
    case TKey::kLeft:
      return {Qt::Key_Left, Qt::NoModifier};
    case TKey::kRight:
      return {Qt::Key_Right, Qt::NoModifier};
    case TKey::kUp:
      return {Qt::Key_Up, Qt::NoModifier};
    case TKey::kDown:
      return {Qt::Key_Down, Qt::NoModifier};
    case TKey::kHome:
      return {Qt::Key_Home, Qt::NoModifier};
    case TKey::kEnd:
      return {Qt::Key_End, Qt::NoModifier};
    case TKey::kCtrlHome:
      return {Qt::Key_Home, Qt::ControlModifier};
    case TKey::kCtrlEnd:
      return {Qt::Key_End, Qt::ControlModifier};
    case TKey::kPageUp:
      return {Qt::Key_PageUp, Qt::NoModifier};
    case TKey::kPageDown:
      return {Qt::Key_PageDown, Qt::NoModifier};
  }
  return {Qt::Key_unknown, Qt::NoModifier};
}

}  // namespace

// Delivered at once, to the window that has the focus, as the system's own key events are.
bool PressKey(TKey key, std::chrono::milliseconds) {
  QWindow* window = QGuiApplication::focusWindow();
  if (!window)
    return false;
  const TQtKey qt_key = QtKeyOf(key);
  QTest::keyClick(window, qt_key.key, qt_key.modifiers);
  return true;
}

TCell CurrentCell(const ui::TStringGrid& grid) {
  const ui::qt::TStringGridWidget& widget = *ui::qt::Widget(grid);
  return {widget.currentColumn(), widget.currentRow()};
}

// A top-level widget's children are listed in the order in which they were made.
std::vector<TShownControl> ShownControls(const ui::TWindow& window) {
  std::vector<TShownControl> shown;
  for (const QWidget* child :
       ui::qt::Widget(window)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    TShownControl control{.Place = {child->x(), child->y(), child->width(), child->height()},
                          .Lines = {}};
    if (const auto* label = qobject_cast<const QLabel*>(child))
      control.Lines = {label->text().toStdU16String()};
    else if (const auto* button = qobject_cast<const QPushButton*>(child))
      control.Lines = {button->text().toStdU16String()};
    else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(child)) {
      for (const QString& line : memo->toPlainText().split(u'\n'))
        control.Lines.push_back(line.toStdU16String());
    }
    shown.push_back(std::move(control));
  }
  return shown;
}

// The box runs an event loop of its own, in which the poll timer goes on.
struct TErrorBoxes::TState {
  QTimer poll;
  std::vector<std::string> texts;

  void AnswerShown() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->property(kModalLoopBox).toBool())
      return;
    texts.push_back(box->text().toStdString());
    box->done(QMessageBox::Ok);
  }
};

TErrorBoxes::TErrorBoxes() : state_(std::make_unique<TState>()) {
  ui::InstallErrorBox();
  QObject::connect(&state_->poll, &QTimer::timeout,
                   [state = state_.get()] { state->AnswerShown(); });
  state_->poll.start(5);
}

TErrorBoxes::~TErrorBoxes() {
  rt::SetErrorReport(nullptr);
}

std::vector<std::string> TErrorBoxes::Texts() const {
  return state_->texts;
}

bool InModalLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  QMessageBox box(QMessageBox::Information, QStringLiteral("toolkit_driver"),
                  QStringLiteral("A modal loop that nobody answers"));
  box.setProperty(kModalLoopBox, true);
  // The box's own loop, not the caller's, serves whatever comes while it is open; the timer
  // goes on in it.
  bool held = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!box.isVisible())
      return;  // not open yet, or already being closed
    held = done();
    if (held || deadline.hasExpired())
      box.done(QMessageBox::Ok);
  });
  poll.start(1);
  box.exec();
  return held;
}

}  // namespace toolkit_driver
