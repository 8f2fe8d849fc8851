#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/toolkit.h"

// What a test of the toolkit-neutral window needs from the toolkit, as a user's hands: the
// message loop run for a while, keys typed, the error box answered, a modal loop. Each of the
// three toolkits implements it in its own folder (ui/qt, ui/win32, ui/web: test_driver.cpp).
// UI thread (the test's main thread) only.
namespace toolkit_driver {

// What a test program needs before it makes a window (the application object of the toolkit),
// made once in main, before the tests run.
class TTestApplication {
 public:
  TTestApplication(int& argc, char** argv);
  ~TTestApplication();
  TTestApplication(const TTestApplication&) = delete;
  TTestApplication& operator=(const TTestApplication&) = delete;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Runs the message loop (input, painting, the calls onto the UI thread) until `done()` holds or
// `timeout` has passed; returns whether `done()` held.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Runs the message loop for `time`.
void PumpFor(std::chrono::milliseconds time);

// Runs the message loop until the toolkit can start `count` more threads, or `timeout` has passed;
// returns whether it can. In the browser, threads run on a fixed pool of Web Workers, and the
// worker of a thread that has been joined goes back to it only once the browser's main thread has
// seen the join, which it may see after it has started threads asked for later: a window made
// right after another was freed can find the pool empty. Elsewhere, a thread is made when asked.
bool AwaitRoomForThreads(int count, std::chrono::milliseconds timeout);

// The keys that a test types.
enum class TKey {
  kTab,
  kShiftTab,
  kEnter,
  kEscape,
  kSpace,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kCtrlHome,
  kCtrlEnd,
  kPageUp,
  kPageDown,
};

// Types `key` as the keyboard does, into the control that has the focus, and runs the message
// loop until the toolkit has handled the key and what it set off (a button's click); returns
// whether that happened within `timeout`. The window must be shown and in front.
bool PressKey(TKey key, std::chrono::milliseconds timeout);

// A grid's cell, by column and row.
struct TCell {
  int Col = 0;
  int Row = 0;
  bool operator==(const TCell&) const = default;
};

// The current cell of `grid`, which has the focus, as the toolkit shows it to the user (and to a
// screen reader); {-1, -1} when it shows none.
TCell CurrentCell(const ui::TStringGrid& grid);

// A control as the user sees it: its place in the window's client area, and the lines of text it
// shows (a label's or a button's caption, a memo's lines; none for a grid).
struct TShownControl {
  ui::TBounds Place;
  std::vector<rt::String> Lines;
};

// The controls that `window` shows, in the order in which they were made, read from the toolkit's
// own windows or elements.
std::vector<TShownControl> ShownControls(const ui::TWindow& window);

// The program's error report, the toolkit's message box, answered as soon as it shows, with its
// text kept. While one of these exists, every error box is answered; afterwards reports go back to
// the error stream.
class TErrorBoxes {
 public:
  TErrorBoxes();
  ~TErrorBoxes();
  TErrorBoxes(const TErrorBoxes&) = delete;
  TErrorBoxes& operator=(const TErrorBoxes&) = delete;

  // UTF-8, in the order the boxes showed.
  std::vector<std::string> Texts() const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Opens a modal loop of the toolkit's own (a message box that nobody answers) and keeps it open
// until `done()` holds or `timeout` has passed, then closes it; returns whether `done()` held.
// While it runs, only what the toolkit's modal loop dispatches is served.
bool InModalLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

}  // namespace toolkit_driver
