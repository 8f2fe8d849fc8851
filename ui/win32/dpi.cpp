#include "dpi.h"

// After windows.h, which it needs.
#include <shellscalingapi.h>

namespace ui::win32 {
namespace {

// Each function of the system that newer versions added is looked up as the program runs, so that
// the program still starts on systems without it, and falls back on the older call.
template <class Function>
Function* Lookup(HMODULE module, const char* name) {
  if (!module)
    return nullptr;
  // Through void (*)(), which any function pointer may be cast to and from without a warning.
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Every program that has windows has user32 loaded.
template <class Function>
Function* UserFunction(const char* name) {
  return Lookup<Function>(GetModuleHandleW(L"user32.dll"), name);
}

// Windows 8.1's call, in a library that the program does not load otherwise.
bool MakeAwareThroughShcore() {
  const HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  const auto set_awareness =
      Lookup<decltype(SetProcessDpiAwareness)>(shcore, "SetProcessDpiAwareness");
  const bool made = set_awareness && SUCCEEDED(set_awareness(PROCESS_PER_MONITOR_DPI_AWARE));
  if (shcore)
    FreeLibrary(shcore);
  return made;
}

}  // namespace

void MakeProcessDpiAware() {
  // Windows 10 1703 and later: per screen, with the caption, the frame, the scroll bars and the
  // system's dialogs scaled too.
  if (const auto set_context =
          UserFunction<decltype(SetProcessDpiAwarenessContext)>("SetProcessDpiAwarenessContext")) {
    if (set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
      return;
  }
  if (!MakeAwareThroughShcore())
    SetProcessDPIAware();  // Vista's: the system's dpi, on every screen
}

int WindowDpi(HWND window) {
  if (const auto dpi_for_window = UserFunction<decltype(GetDpiForWindow)>("GetDpiForWindow"))
    return static_cast<int>(dpi_for_window(window));
  // Without per-screen dpi, every window has the system's.
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int SystemMetric(int index, int dpi) {
  if (const auto metric_for_dpi =
          UserFunction<decltype(GetSystemMetricsForDpi)>("GetSystemMetricsForDpi"))
    return metric_for_dpi(index, static_cast<UINT>(dpi));
  return GetSystemMetrics(index);  // at the system's dpi, which is then every window's
}

SIZE WindowSizeFor(SIZE client, DWORD style, DWORD ex_style, int dpi) {
  RECT frame{0, 0, client.cx, client.cy};
  if (const auto adjust_for_dpi =
          UserFunction<decltype(AdjustWindowRectExForDpi)>("AdjustWindowRectExForDpi"))
    adjust_for_dpi(&frame, style, FALSE, ex_style, static_cast<UINT>(dpi));
  else
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace ui::win32
