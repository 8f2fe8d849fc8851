#pragma once

#include <QObject>

// Connects the calls onto the UI thread to Qt's event loop, on the thread that creates it (the UI
// thread). A new call wakes the loop, and the loop runs the pending calls each time it wakes and
// each time it is about to sleep, in nested loops (a message box) as well.
//
// Destroying the pump drops every call still pending: nothing runs them after it is gone, so it
// must outlive the window that the calls reach, and Qt's application object must outlive it.
class UiCallPump : public QObject {
 public:
  UiCallPump();
  ~UiCallPump() override;
};
