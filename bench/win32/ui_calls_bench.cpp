// Measures the calls onto the UI thread against the Win32 API's own cross-thread calls, side by
// side in one run: a synchronous call against SendMessageW to a window of the UI thread, and
// queued calls against one PostMessageW each. The main thread runs the program's message loop with
// the calls hooked to it by the toolkit's pump, as the program does; a driver thread plays the
// worker.
//
// A plain timing program: the main thread must belong to the message loop, and the two kinds of
// call take turns so that machine noise hits both alike.
#include <windows.h>

#include <cstdio>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include "call_timing.h"
#include "ui/toolkit.h"

namespace {

// The messages of the peer's window: each carries the closure to run.
constexpr UINT kSentCall = WM_APP + 1;    // wparam: a Closure* of the sender's
constexpr UINT kPostedCall = WM_APP + 2;  // wparam: a Closure* that the window takes over
constexpr UINT kQuit = WM_APP + 3;

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kSentCall:
      (*reinterpret_cast<Closure*>(wparam))();
      return 0;
    case kPostedCall: {
      const std::unique_ptr<Closure> call(reinterpret_cast<Closure*>(wparam));
      (*call)();
      return 0;
    }
    case kQuit:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// A message-only window of the UI thread: the receiver of the Win32 API's calls.
HWND NewPeerWindow() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &PeerProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"CalvendraBenchPeer";
  RegisterClassExW(&window_class);
  return CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         window_class.hInstance, nullptr);
}

// Runs on the driver thread while the main thread runs the message loop; `peer` belongs to the
// main thread. A post fails only when the UI thread's queue is full; the call is then run by
// nobody, and counted in `failed_posts`.
CallFigures Measure(HWND peer, int& failed_posts) {
  CallKind win32;
  win32.sync = [peer](Closure call) {
    SendMessageW(peer, kSentCall, reinterpret_cast<WPARAM>(&call), 0);
  };
  win32.post = [peer, &failed_posts](Closure call) {
    auto owned = std::make_unique<Closure>(std::move(call));
    if (PostMessageW(peer, kPostedCall, reinterpret_cast<WPARAM>(owned.get()), 0))
      owned.release();
    else
      ++failed_posts;
  };
  // Unlike our list, the system runs a sent message before posted ones, so the last of the
  // posted calls must say itself that it has run.
  win32.drain = [post = win32.post] {
    std::promise<void> drained;
    post([&drained] { drained.set_value(); });
    drained.get_future().wait();
  };
  return TimeCalls(OurCalls(), win32);
}

}  // namespace

int main() {
  ui::TUiCallPump pump;
  const HWND peer = NewPeerWindow();
  if (!peer) {
    std::fprintf(stderr, "ui_calls_bench: cannot create the peer window\n");
    return 1;
  }
  CallFigures figures;
  int failed_posts = 0;
  // The driver posts its first call once the loop runs, or finds it queued until then: either
  // way no round trip is timed before the loop has started, the warm-up comes first.
  std::thread driver([&] {
    figures = Measure(peer, failed_posts);
    PostMessageW(peer, kQuit, 0, 0);
  });
  ui::RunMessageLoop();
  driver.join();
  DestroyWindow(peer);
  PrintCallFigures(figures, "SendMessageW", "PostMessageW");
  if (failed_posts > 0)
    std::printf("PostMessageW failed %d times: the UI thread's queue was full\n", failed_posts);
  return 0;
}
