#pragma once

#include <memory>

#include "uFrmMain.h"
#include "ui/toolkit.h"
#include "window_watch.h"

// One main window as the program has it, for one test: the pump that serves the workers' calls
// first, then, once the toolkit has room for its workers, the window, shown, with a watch on it.
// UI thread (the test's main thread) only.
class WindowFixture {
 public:
  WindowFixture();
  // Closes the window if the test has not, then drops the pump, as the program does at its end.
  ~WindowFixture();

  WindowFixture(const WindowFixture&) = delete;
  WindowFixture& operator=(const WindowFixture&) = delete;

  // Until Close.
  TFrmMain& Window() { return *window_; }
  TCountThread* Worker(int index) const;
  bool AllWorkersIdle() const;  // no worker armed

  WindowWatch& Watch() { return *watch_; }

  // Presses the start button, opening a new run in the watch first.
  void Start();
  // Presses the start button, whatever its state, without opening a run.
  void PressButton();

  // Frees the window, as the program does when its message loop has ended. Freeing it waits for
  // every worker; the test program's watchdog ends the program if that hangs.
  void Close();
  // Destroys the pump, which drops every call still pending. After Close only.
  void DropPump();

 private:
  std::unique_ptr<ui::TUiCallPump> pump_;
  std::unique_ptr<WindowWatch> watch_;
  ui::TFormPtr<TFrmMain> window_;  // last, so destroyed first: the watch outlives it
};
