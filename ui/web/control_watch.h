#pragma once

#include <functional>

// What the user does to the window's controls, told to whatever follows the program beside its
// window in the page (the program's entry sets it: ui/web/entry.cpp). UI thread only. Each is
// called, when set, before the control acts on it.
namespace ui::web {

struct TControlWatch {
  std::function<void()> ButtonClicked;  // an enabled button was clicked: before its OnClick
  std::function<void()> ButtonEnabled;  // a button was enabled
  std::function<void()> WindowClosing;  // the close box of a window was pressed
};

void WatchControls(TControlWatch watch);

}  // namespace ui::web
