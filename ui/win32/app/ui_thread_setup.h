#pragma once

namespace ui::win32 {

// What the UI thread needs before it makes a window, for as long as it has windows: the process
// scaling its windows to each screen's dpi itself; COM, once, in a single-threaded apartment,
// which the system's dialogs and shell functions that a window may call want; and the common
// controls. The program's entry and the tests make one each, so
// that the tests' windows are made as the program's are. UI thread only.
class TUiThreadSetup {
 public:
  TUiThreadSetup();
  ~TUiThreadSetup();
  TUiThreadSetup(const TUiThreadSetup&) = delete;
  TUiThreadSetup& operator=(const TUiThreadSetup&) = delete;

 private:
  bool com_initialised_ = false;
};

}  // namespace ui::win32
