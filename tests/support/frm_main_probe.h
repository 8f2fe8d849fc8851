#pragma once

#include <cstdint>

#include "uFrmMain.h"

// The tests' view of the window's private state: its layout, the pool, the two counters and the
// handler that the workers' events reach. The window names this type its friend.
struct TFrmMainProbe {
  static const ui::TFormLayout& Layout() { return TFrmMain::Layout(); }
  static TCountThread* Worker(const TFrmMain& window, int index) {
    return window.FCountThreadArr[index].get();
  }
  static std::int32_t CurRow(const TFrmMain& window) { return window.FCurRow; }
  static std::int32_t FininshedCount(const TFrmMain& window) { return window.FFininshedCount; }
  static void DoOnCountAction(TFrmMain& window, TCountThread* Sender, TCountAction ACountAction) {
    window.DoOnCountAction(Sender, ACountAction);
  }
};
