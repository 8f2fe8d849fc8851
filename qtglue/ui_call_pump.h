#pragma once

#include <QObject>

// Connects the calls onto the UI thread to Qt's event loop, on the thread that creates it (the UI
// thread). A new call posts one event to this object, which runs the pending calls when Qt
// dispatches it; the loop also runs them each time it is about to sleep. Failures are reported
// in a message box (see error_box.h).
//
// Destroying the pump drops every call still pending: nothing runs them after it is gone, so it
// must outlive the window that the calls reach.
class UiCallPump : public QObject {
 public:
  UiCallPump();
  ~UiCallPump() override;

 protected:
  bool event(QEvent* event) override;
};
