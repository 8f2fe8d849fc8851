// Which dpi awareness the program asks for on each version of the system, and how it then reads a
// window's dpi and measures its frame: the two must agree with the awareness the process got, or
// the client area comes out off its scaled size. The system's calls are played by fakes, so every
// version is tried here, whatever system runs the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/win32/window/dpi.h"

namespace {

using ui::win32::TDpiAwareness;
using ui::win32::TDpiCalls;

// The dpi that each source tells, all different, so that the answer names its source.
constexpr int kWindowDpi = 144;   // GetDpiForWindow
constexpr int kMonitorDpi = 168;  // GetDpiForMonitor
constexpr int kSystemDpi = 120;   // the screen's device context

// A system of some version: which calls it has, and the process's awareness as it starts.
struct Version {
  bool has_1703 = false;  // SetProcessDpiAwarenessContext
  bool has_1607 = false;  // the awareness contexts, GetDpiForWindow, AdjustWindowRectExForDpi
  bool has_shcore = false;
  bool refuses_v2 = false;
  TDpiAwareness awareness = TDpiAwareness::kUnaware;
};

// The system as the fakes play it: the awareness it keeps for the process, and what was asked.
struct FakeSystem {
  explicit FakeSystem(const Version& of) : version(of), awareness(of.awareness) {}

  Version version;
  TDpiAwareness awareness;
  std::vector<std::string> asked;  // the calls that asked for an awareness, in order
};

FakeSystem* g_system = nullptr;

DPI_AWARENESS_CONTEXT ContextOf(TDpiAwareness awareness) {
  switch (awareness) {
    case TDpiAwareness::kPerMonitorV2:
      return DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2;
    case TDpiAwareness::kPerMonitor:
      return DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE;
    case TDpiAwareness::kSystem:
      return DPI_AWARENESS_CONTEXT_SYSTEM_AWARE;
    case TDpiAwareness::kUnaware:
      break;
  }
  return DPI_AWARENESS_CONTEXT_UNAWARE;
}

// An awareness is set once: every later request fails.
bool Set(TDpiAwareness awareness) {
  if (g_system->awareness != TDpiAwareness::kUnaware)
    return false;
  g_system->awareness = awareness;
  return true;
}

// The frame that each measure adds on every side: at the window's dpi, or at the system's.
int FrameAtDpi(UINT dpi) {
  return static_cast<int>(dpi) / 24;
}
constexpr int kSystemFrame = 3;

TDpiCalls CallsOf(const Version& system) {
  TDpiCalls calls{};
  calls.set_dpi_aware = [] {
    g_system->asked.push_back("SetProcessDPIAware");
    Set(TDpiAwareness::kSystem);
    return TRUE;  // as Vista's call answers, also when the process was aware before
  };
  calls.is_dpi_aware = [] { return g_system->awareness != TDpiAwareness::kUnaware ? TRUE : FALSE; };
  calls.system_dpi = [] { return kSystemDpi; };
  calls.adjust = [](RECT* rect, DWORD, BOOL, DWORD) {
    InflateRect(rect, kSystemFrame, kSystemFrame);
    return TRUE;
  };
  if (system.has_1703) {
    calls.set_awareness_context = [](DPI_AWARENESS_CONTEXT context) {
      g_system->asked.push_back("SetProcessDpiAwarenessContext(V2)");
      EXPECT_EQ(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
      return !g_system->version.refuses_v2 && Set(TDpiAwareness::kPerMonitorV2) ? TRUE : FALSE;
    };
  }
  if (system.has_1607) {
    calls.thread_awareness_context = [] { return ContextOf(g_system->awareness); };
    calls.awareness_contexts_equal = [](DPI_AWARENESS_CONTEXT a, DPI_AWARENESS_CONTEXT b) {
      return a == b ? TRUE : FALSE;
    };
    calls.dpi_for_window = [](HWND) { return static_cast<UINT>(kWindowDpi); };
    calls.adjust_for_dpi = [](RECT* rect, DWORD, BOOL, DWORD, UINT dpi) {
      InflateRect(rect, FrameAtDpi(dpi), FrameAtDpi(dpi));
      return TRUE;
    };
  }
  if (system.has_shcore) {
    calls.set_process_awareness = [](PROCESS_DPI_AWARENESS awareness) {
      g_system->asked.push_back("SetProcessDpiAwareness(per monitor)");
      EXPECT_EQ(awareness, PROCESS_PER_MONITOR_DPI_AWARE);
      return Set(TDpiAwareness::kPerMonitor) ? S_OK : E_ACCESSDENIED;
    };
    calls.process_awareness = [](HANDLE, PROCESS_DPI_AWARENESS* awareness) {
      *awareness = g_system->awareness == TDpiAwareness::kPerMonitor ? PROCESS_PER_MONITOR_DPI_AWARE
                   : g_system->awareness == TDpiAwareness::kSystem   ? PROCESS_SYSTEM_DPI_AWARE
                                                                     : PROCESS_DPI_UNAWARE;
      return S_OK;
    };
    calls.dpi_for_monitor = [](HMONITOR, MONITOR_DPI_TYPE, UINT* x, UINT* y) {
      *x = *y = kMonitorDpi;
      return S_OK;
    };
  }
  return calls;
}

const char* NameOf(TDpiAwareness awareness) {
  switch (awareness) {
    case TDpiAwareness::kPerMonitorV2:
      return "per monitor v2";
    case TDpiAwareness::kPerMonitor:
      return "per monitor";
    case TDpiAwareness::kSystem:
      return "system";
    case TDpiAwareness::kUnaware:
      break;
  }
  return "unaware";
}

TEST(Win32DpiAwareness, eachSystemGetsOneAwarenessThatDecidesTheDpiAndTheFrame) {
  const std::string v2 = "SetProcessDpiAwarenessContext(V2)";
  const std::string v1 = "SetProcessDpiAwareness(per monitor)";
  const std::string vista = "SetProcessDPIAware";
  const struct {
    const char* system;
    Version version;
    std::vector<std::string> asked;
    TDpiAwareness awareness;
    int window_dpi;
    bool frame_at_window_dpi;
  } systems[] = {
      {"Windows 10 1703", {true, true, true}, {v2}, TDpiAwareness::kPerMonitorV2, kWindowDpi, true},
      {"Windows 10 1607", {false, true, true}, {v1}, TDpiAwareness::kPerMonitor, kWindowDpi, false},
      {"Windows 8.1", {false, false, true}, {v1}, TDpiAwareness::kPerMonitor, kMonitorDpi, false},
      {"Windows 7", {}, {vista}, TDpiAwareness::kSystem, kSystemDpi, false},
      {"Wine 8: per monitor from the start, V2 refused",
       {true, true, true, true, TDpiAwareness::kPerMonitor},
       {v2, v1, vista},
       TDpiAwareness::kPerMonitor,
       kWindowDpi,
       false},
      {"Windows 10 1703, made per monitor (V1) before",
       {true, true, true, false, TDpiAwareness::kPerMonitor},
       {v2, v1, vista},
       TDpiAwareness::kPerMonitor,
       kWindowDpi,
       false},
      {"Windows 8.1, made aware of the system's dpi before",
       {false, false, true, false, TDpiAwareness::kSystem},
       {v1, vista},
       TDpiAwareness::kSystem,
       kSystemDpi,
       false},
  };
  for (const auto& s : systems) {
    SCOPED_TRACE(s.system);
    FakeSystem system(s.version);
    g_system = &system;
    const TDpiCalls calls = CallsOf(s.version);
    const TDpiAwareness awareness = ui::win32::MakeProcessDpiAware(calls);
    EXPECT_EQ(system.asked, s.asked);
    EXPECT_STREQ(NameOf(awareness), NameOf(s.awareness));
    EXPECT_STREQ(NameOf(ui::win32::ProcessDpiAwareness(calls)), NameOf(s.awareness));
    const int dpi = ui::win32::WindowDpi(nullptr, awareness, calls);
    EXPECT_EQ(dpi, s.window_dpi);
    const int frame = s.frame_at_window_dpi ? FrameAtDpi(static_cast<UINT>(dpi)) : kSystemFrame;
    const SIZE size =
        ui::win32::WindowSizeFor({200, 100}, WS_OVERLAPPEDWINDOW, 0, dpi, awareness, calls);
    EXPECT_EQ(size.cx, 200 + 2 * frame);
    EXPECT_EQ(size.cy, 100 + 2 * frame);
    g_system = nullptr;
  }
}

}  // namespace
