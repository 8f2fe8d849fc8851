#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "uFrmMain.h"

// The tests' view of the window's private state: its layout, the pool, the two counters and the
// handler that the workers' events reach. The window names this type its friend.
struct TFrmMainProbe {
  static const ui::TFormLayout& Layout() { return TFrmMain::Layout(); }
  // The layout of the control named `name`; raises std::out_of_range if the window has none.
  static const ui::TControlLayout& ControlLayout(std::string_view name) {
    const auto controls = Layout().Controls;
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [name](const ui::TControlLayout& c) { return c.Name == name; });
    if (found == controls.end())
      throw std::out_of_range("no control " + std::string(name) + " in the layout");
    return *found;
  }
  static TCountThread* Worker(const TFrmMain& window, int index) {
    return window.FCountThreadArr[index].get();
  }
  static std::int32_t CurRow(const TFrmMain& window) { return window.FCurRow; }
  static std::int32_t FininshedCount(const TFrmMain& window) { return window.FFininshedCount; }
  static void DoOnCountAction(TFrmMain& window, TCountThread* Sender, TCountAction ACountAction) {
    window.DoOnCountAction(Sender, ACountAction);
  }
};
