#pragma once

#include <memory>

#include "controls.h"
#include "layout.h"

// What each toolkit's folder (ui/qt, ui/win32, ui/web) provides; CMake links exactly one of them.
namespace ui {

// The system's top-level window behind a TForm. It starts hidden.
class TWindow {
 public:
  TWindow() = default;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;
  // Destroys the system window, and with it the system windows of its controls.
  virtual ~TWindow() = default;

  virtual rt::String Caption() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  // The first Show opens the window maximised, or minimised without activation, when the process
  // was started with that request, and in its normal state otherwise; it gives the focus to the
  // first control in tab order that takes it.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
};

// A window with the layout's caption, client size and font, hidden, without controls.
std::unique_ptr<TWindow> NewWindow(const TFormLayout& layout);

// A control of the layout's kind, with its place, size and texts, on `parent`, after the controls
// already there in tab order. Its system window lives as long as the parent's.
std::unique_ptr<TControl> NewControl(TWindow& parent, const TControlLayout& layout);

// Makes the toolkit's message box, with the failure's text, the program's error report.
void InstallErrorBox();

// Runs the message loop until the main window has been closed; returns the exit code, 0.
int RunMessageLoop();

// The program, defined in src/app.cpp. The toolkit's entry point (main or wWinMain) prepares the
// application, its error box and its pump, then calls it and returns what it returns.
int AppMain();

// Connects the calls onto the UI thread (rt::UiCalls) to the toolkit's message loop, on the thread
// that creates it, which becomes the UI thread. A new call wakes the loop, and the loop runs the
// pending calls when it wakes and when it falls idle, in nested and modal loops as well.
//
// Destroying the pump closes the calls (rt::UiCalls::Close): it drops every call still pending,
// and nothing runs them after it is gone, so it must outlive every window that the calls reach. A
// synchronous caller still waiting then, or calling later, gets rt::EUiCallsClosed.
class TUiCallPump {
 public:
  TUiCallPump();
  ~TUiCallPump();
  TUiCallPump(const TUiCallPump&) = delete;
  TUiCallPump& operator=(const TUiCallPump&) = delete;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace ui
