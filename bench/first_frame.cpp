#include "first_frame.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kTimeoutMs = 10000;

// Qt paints a window's widgets, the window first and its children after it, and flushes them to
// the screen within one event. The window's first paint event therefore starts the first frame,
// and a call queued from there runs once the whole frame is done.
class FirstFrameWatch : public QObject {
 public:
  explicit FirstFrameWatch(QEventLoop& loop) : loop_(loop) {}

  std::optional<std::chrono::steady_clock::time_point> frame_done;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painting_) {
      painting_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            frame_done = std::chrono::steady_clock::now();
            loop_.quit();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& loop_;
  bool painting_ = false;
};

}  // namespace

std::optional<std::chrono::steady_clock::time_point> ShowUntilFirstFrame(QWidget& window) {
  QEventLoop loop;
  FirstFrameWatch watch(loop);
  window.installEventFilter(&watch);
  QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
  window.show();
  loop.exec();
  window.removeEventFilter(&watch);
  return watch.frame_done;
}
