#include "dpi.h"

#include "system_function.h"

namespace ui::win32 {
namespace {

int DeviceDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

TDpiCalls LookUpDpiCalls() {
  // Every program that has windows has user32 loaded. Windows 8.1's calls are in a library that
  // the program does not load otherwise; it stays loaded for the process's life, as the calls
  // taken from it are used for as long.
  const HMODULE user = GetModuleHandleW(L"user32.dll");
  const HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  TDpiCalls calls{};
  calls.set_awareness_context =
      SystemFunction<decltype(calls.set_awareness_context)>(user, "SetProcessDpiAwarenessContext");
  calls.set_process_awareness =
      SystemFunction<decltype(calls.set_process_awareness)>(shcore, "SetProcessDpiAwareness");
  calls.set_dpi_aware = &SetProcessDPIAware;
  calls.thread_awareness_context = SystemFunction<decltype(calls.thread_awareness_context)>(
      user, "GetThreadDpiAwarenessContext");
  calls.awareness_contexts_equal = SystemFunction<decltype(calls.awareness_contexts_equal)>(
      user, "AreDpiAwarenessContextsEqual");
  calls.process_awareness =
      SystemFunction<decltype(calls.process_awareness)>(shcore, "GetProcessDpiAwareness");
  calls.is_dpi_aware = &IsProcessDPIAware;
  calls.dpi_for_window = SystemFunction<decltype(calls.dpi_for_window)>(user, "GetDpiForWindow");
  calls.dpi_for_monitor =
      SystemFunction<decltype(calls.dpi_for_monitor)>(shcore, "GetDpiForMonitor");
  calls.system_dpi = &DeviceDpi;
  calls.adjust_for_dpi =
      SystemFunction<decltype(calls.adjust_for_dpi)>(user, "AdjustWindowRectExForDpi");
  calls.adjust = &AdjustWindowRectEx;
  return calls;
}

}  // namespace

const TDpiCalls& SystemDpiCalls() {
  static const TDpiCalls calls = LookUpDpiCalls();
  return calls;
}

// Each call fails on a system that offers less, and every one fails once the process has an
// awareness already: what the process got is read back, not assumed from the call that worked.
// (Wine, for one, makes every process per-screen aware at its start, and refuses the rest.)
TDpiAwareness MakeProcessDpiAware(const TDpiCalls& calls) {
  // Windows 10 1703 and later: per screen, with the caption, the frame, the scroll bars and the
  // system's dialogs scaled too.
  const bool made = calls.set_awareness_context &&
                    calls.set_awareness_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  // Windows 8.1 and 10 before 1703: per screen, the frame at the system's dpi.
  if (!made && !(calls.set_process_awareness &&
                 SUCCEEDED(calls.set_process_awareness(PROCESS_PER_MONITOR_DPI_AWARE)))) {
    if (calls.set_dpi_aware)
      calls.set_dpi_aware();  // Vista's: the system's dpi, on every screen
  }
  return ProcessDpiAwareness(calls);
}

TDpiAwareness ProcessDpiAwareness(const TDpiCalls& calls) {
  if (calls.thread_awareness_context && calls.awareness_contexts_equal) {
    const DPI_AWARENESS_CONTEXT context = calls.thread_awareness_context();
    const struct {
      DPI_AWARENESS_CONTEXT context;
      TDpiAwareness awareness;
    } known[] = {
        {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, TDpiAwareness::kPerMonitorV2},
        {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE, TDpiAwareness::kPerMonitor},
        {DPI_AWARENESS_CONTEXT_SYSTEM_AWARE, TDpiAwareness::kSystem},
    };
    for (const auto& [known_context, awareness] : known) {
      if (calls.awareness_contexts_equal(context, known_context))
        return awareness;
    }
    return TDpiAwareness::kUnaware;
  }
  PROCESS_DPI_AWARENESS process = PROCESS_DPI_UNAWARE;
  if (calls.process_awareness && SUCCEEDED(calls.process_awareness(nullptr, &process))) {
    return process == PROCESS_PER_MONITOR_DPI_AWARE ? TDpiAwareness::kPerMonitor
           : process == PROCESS_SYSTEM_DPI_AWARE    ? TDpiAwareness::kSystem
                                                    : TDpiAwareness::kUnaware;
  }
  return calls.is_dpi_aware && calls.is_dpi_aware() ? TDpiAwareness::kSystem
                                                    : TDpiAwareness::kUnaware;
}

int WindowDpi(HWND window, TDpiAwareness awareness, const TDpiCalls& calls) {
  if (awareness == TDpiAwareness::kPerMonitor || awareness == TDpiAwareness::kPerMonitorV2) {
    if (calls.dpi_for_window)
      return static_cast<int>(calls.dpi_for_window(window));
    // Windows 8.1: the screen's, which is the window's.
    UINT dpi_x = 0;
    UINT dpi_y = 0;
    if (calls.dpi_for_monitor &&
        SUCCEEDED(calls.dpi_for_monitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                                        MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)))
      return static_cast<int>(dpi_y);
  }
  // Without per-screen dpi, every window has the system's.
  return calls.system_dpi();
}

int SystemMetric(int index, int dpi) {
  static const auto metric_for_dpi = SystemFunction<decltype(&GetSystemMetricsForDpi)>(
      GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi");
  if (metric_for_dpi)
    return metric_for_dpi(index, static_cast<UINT>(dpi));
  // The system's metric is at the system's dpi, which a window on another screen may not have.
  return MulDiv(GetSystemMetrics(index), dpi, DeviceDpi());
}

SIZE WindowSizeFor(SIZE client, DWORD style, DWORD ex_style, int dpi, TDpiAwareness awareness,
                   const TDpiCalls& calls) {
  RECT frame{0, 0, client.cx, client.cy};
  if (awareness == TDpiAwareness::kPerMonitorV2 && calls.adjust_for_dpi)
    calls.adjust_for_dpi(&frame, style, FALSE, ex_style, static_cast<UINT>(dpi));
  else
    calls.adjust(&frame, style, FALSE, ex_style);  // the frame that the system keeps everywhere
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace ui::win32
