#pragma once

#include <QObject>
#include <QString>

#include "ui/run_announcements.h"

class QWidget;

// What screen readers get from the window beyond what Qt's widgets tell them. UI thread only.
namespace ui::qt {

// Has Qt ask this toolkit first for the interfaces that readers see: the window as a frame with
// its caption (Qt makes a plain top-level widget a filler, whose title a reader cannot read), and
// the grid's table (grid_accessible.h). Once per process; before the first window is made.
void InstallReaderInterfaces();

// Tells readers, unasked, when the window's work starts and when it ends (ui/run_announcements.h):
// what they hear is the text of the window's labels, the progress line, as it stands then. They
// get it as a notification that shows (on AT-SPI, object:state-changed:showing of an object whose
// role is notification). It belongs to the window's widget, whose child it is.
class TRunAnnouncer : public QObject {
  Q_OBJECT

 public:
  explicit TRunAnnouncer(QWidget* window);

  // The announcer of the window that holds `control`; null if it has none.
  static TRunAnnouncer* Of(const QWidget* control);

  void OnButtonEnabled(bool enabled);
  void OnLabelChanged();

  // What was last announced: empty before the first.
  const QString& Text() const { return text_; }

 private:
  void Announce();

  QWidget* const window_;
  TRunAnnouncements when_;
  QString text_;
};

}  // namespace ui::qt
