// The test driver (ui/test_driver.h) on the Win32 API.
//
// The error boxes are the real ones, MessageBoxW, as the program shows them; a thread timer
// answers each as soon as its modal loop runs, as a user pressing OK would. The modal loop of
// InModalLoopUntil is a real message box too, closed the same way once its condition holds.
#include "ui/test_driver.h"

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "runtime/error_report.h"
#include "runtime/trace.h"
#include "runtime/ui_calls.h"
#include "typed_keys.h"
#include "ui/toolkit.h"
#include "ui/win32/app/dispatch.h"
#include "ui/win32/app/ui_thread_setup.h"
#include "ui/win32/grid/grid_class.h"
#include "ui/win32/window/text.h"
#include "ui/win32/window/window.h"

namespace toolkit_driver {

namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting loop looks at its condition when no message wakes it: conditions may be
// made true by a worker thread, which posts nothing.
constexpr DWORD kPollMs = 1;

// The caption of the box that InModalLoopUntil opens, which the error boxes' answerer leaves alone.
constexpr wchar_t kModalLoopCaption[] = L"toolkit_driver modal loop";

// A timer of the calling thread whose tick runs in whichever message loop the thread is in: ours,
// or the modal loop of a message box. UI thread only.
class TThreadTimer {
 public:
  TThreadTimer(UINT interval_ms, std::function<void()> tick) : tick_(std::move(tick)) {
    id_ = SetTimer(nullptr, 0, interval_ms, &TThreadTimer::OnTimer);
    Timers()[id_] = this;
  }
  ~TThreadTimer() {
    KillTimer(nullptr, id_);
    Timers().erase(id_);
  }
  TThreadTimer(const TThreadTimer&) = delete;
  TThreadTimer& operator=(const TThreadTimer&) = delete;

 private:
  // A thread timer's callback has no pointer of its own to carry, only the timer's id.
  static std::map<UINT_PTR, TThreadTimer*>& Timers() {
    thread_local std::map<UINT_PTR, TThreadTimer*> timers;
    return timers;
  }
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Timers().find(id);
    if (found != Timers().end())
      found->second->tick_();
  }

  UINT_PTR id_ = 0;
  std::function<void()> tick_;
};

// The message boxes of this thread that are open and not yet being closed.
std::vector<HWND> ShownMessageBoxes() {
  std::vector<HWND> boxes;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // A message box is a dialog of the system's dialog class; EndDialog hides it at once.
        if (std::wstring_view(name) == L"#32770" && IsWindowVisible(window))
          reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&boxes));
  return boxes;
}

bool IsModalLoopBox(HWND box) {
  return ui::win32::WindowText(box) == kModalLoopCaption;
}

// The message of a box: its one static control that shows text, not the icon.
std::string MessageOf(HWND box) {
  std::string message;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM found) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        if (_wcsicmp(name, L"Static") != 0 || (style & SS_TYPEMASK) == SS_ICON)
          return TRUE;
        *reinterpret_cast<std::string*>(found) =
            rt::ToUtf8(ui::win32::FromWide(ui::win32::WindowText(child)));
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&message));
  return message;
}

// What a user's OK does: the box's modal loop ends and MessageBoxW returns IDOK.
void Answer(HWND box) {
  EndDialog(box, IDOK);
}

// The virtual keys of `key`: the first is pressed first and released last.
std::vector<WORD> VirtualKeys(TKey key) {
  switch (key) {
    case TKey::kTab:
      return {VK_TAB};
    case TKey::kShiftTab:
      return {VK_SHIFT, VK_TAB};
    case TKey::kEnter:
      return {VK_RETURN};
    case TKey::kEscape:
      return {VK_ESCAPE};
    case TKey::kSpace:
      return {VK_SPACE};
    case TKey::kLeft:
      return {VK_LEFT};
    case TKey::kRight:
      return {VK_RIGHT};
    case TKey::kUp:
      return {VK_UP};
    case TKey::kDown:
      return {VK_DOWN};
    case TKey::kHome:
      return {VK_HOME};
    case TKey::kEnd:
      return {VK_END};
    case TKey::kCtrlHome:
      return {VK_CONTROL, VK_HOME};
    case TKey::kCtrlEnd:
      return {VK_CONTROL, VK_END};
    case TKey::kPageUp:
      return {VK_PRIOR};
    case TKey::kPageDown:
      return {VK_NEXT};
  }
  return {};
}

// Takes one waiting message, if there is one, and handles it as the program's loop does. The quit
// message, which closing the window posts, is for the program's own loop and is dropped here.
bool DispatchOne() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    return false;
  if (message.message != WM_QUIT)
    ui::win32::DispatchLoopMessage(message);
  return true;
}

}  // namespace

// The program's entry prepares its UI thread the same way.
struct TTestApplication::TState {
  ui::win32::TUiThreadSetup setup;
};

TTestApplication::TTestApplication(int&, char**) : state_(std::make_unique<TState>()) {}

TTestApplication::~TTestApplication() = default;

// The calls onto the UI thread reach the loop through the pump's message; the loop also runs them
// as it falls idle, as the program's loop does. The condition is looked at after every message, so
// that a test sees the state that one batch of calls has left.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline)
      return false;
    if (DispatchOne())
      continue;
    rt::UiCalls::Instance().RunPending();
    if (done())
      return true;
    // Woken by the next message, or after a short while to look at the condition again.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    const auto wait = static_cast<DWORD>(std::clamp<long long>(left.count(), 0, kPollMs));
    // Idle meanwhile, as the program's loop is while it waits for a message.
    rt::trace::Note(rt::trace::Kind::kIdleBegins);
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    rt::trace::Note(rt::trace::Kind::kIdleEnds);
  }
  return true;
}

void PumpFor(std::chrono::milliseconds time) {
  PumpUntil([] { return false; }, time);
}

bool AwaitRoomForThreads(int, std::chrono::milliseconds) {
  return true;
}

// Done once the loop has dispatched the release of the key pressed first.
bool PressKey(TKey key, std::chrono::milliseconds timeout) {
  const std::vector<WORD> keys = VirtualKeys(key);
  const ui::win32::TKeyReleaseWatch watch(keys.front());
  ui::win32::TypeKeys(keys);
  return PumpUntil([&watch] { return watch.Released(); }, timeout);
}

// Read as a screen reader reads it: the focused child of the grid's window, through MSAA, whose
// child ids number the cells row by row from 1.
TCell CurrentCell(const ui::TStringGrid& grid) {
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(GetFocus(), static_cast<DWORD>(OBJID_CLIENT),
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void**>(&accessible))))
    return {-1, -1};
  VARIANT focus;
  VariantInit(&focus);
  const HRESULT result = accessible->get_accFocus(&focus);
  accessible->Release();
  if (result != S_OK || focus.vt != VT_I4 || focus.lVal == CHILDID_SELF)
    return {-1, -1};
  const int index = focus.lVal - 1;
  return {index % grid.ColCount(), index / grid.ColCount()};
}

namespace {

// A memo shows lines; a grid shows no text of its own (its window text is the name that readers
// call it by); any other control its one line.
std::vector<rt::String> ShownLines(HWND control) {
  wchar_t name[32] = {};
  GetClassNameW(control, name, static_cast<int>(std::size(name)));
  if (_wcsicmp(name, ui::win32::kGridClassName) == 0)
    return {};
  const rt::String text = ui::win32::FromWide(ui::win32::WindowText(control));
  if (_wcsicmp(name, WC_EDITW) != 0)
    return text.empty() ? std::vector<rt::String>{} : std::vector<rt::String>{text};
  std::vector<rt::String> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(u"\r\n", start)) != rt::String::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

// A window made later stands below those made before it, so the children in their Z order, from
// the top, are in the order in which they were made.
std::vector<TShownControl> ShownControls(const ui::TWindow& window) {
  const HWND parent = dynamic_cast<const ui::win32::TWin32Window&>(window).Handle();
  std::vector<TShownControl> shown;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    GetWindowRect(child, &rect);
    POINT top_left{rect.left, rect.top};
    ScreenToClient(parent, &top_left);
    shown.push_back(
        {.Place = {top_left.x, top_left.y, rect.right - rect.left, rect.bottom - rect.top},
         .Lines = ShownLines(child)});
  }
  return shown;
}

struct TErrorBoxes::TState {
  std::vector<std::string> texts;
  // Looks for a new box at every tick; the tick runs inside the box's own modal loop.
  TThreadTimer answerer{kPollMs, [this] { AnswerShown(); }};

  void AnswerShown() {
    for (const HWND box : ShownMessageBoxes()) {
      if (IsModalLoopBox(box))
        continue;
      texts.push_back(MessageOf(box));
      Answer(box);
    }
  }
};

TErrorBoxes::TErrorBoxes() : state_(std::make_unique<TState>()) {
  ui::InstallErrorBox();
}

TErrorBoxes::~TErrorBoxes() {
  rt::SetErrorReport(nullptr);
}

std::vector<std::string> TErrorBoxes::Texts() const {
  return state_->texts;
}

bool InModalLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  bool held = false;
  std::exception_ptr failure;  // no exception may unwind through the box's modal loop
  TThreadTimer closer(kPollMs, [&] {
    const auto boxes = ShownMessageBoxes();
    const auto box = std::ranges::find_if(boxes, IsModalLoopBox);
    if (box == boxes.end())
      return;  // not open yet, or already being closed
    try {
      held = done();
    } catch (...) {
      failure = std::current_exception();
    }
    if (held || failure || Clock::now() >= deadline)
      Answer(*box);
  });
  // Only the box's own loop, not ours, serves whatever comes while it is open.
  MessageBoxW(nullptr, L"A modal loop that nobody answers", kModalLoopCaption, MB_OK);
  if (failure)
    std::rethrow_exception(failure);
  return held;
}

}  // namespace toolkit_driver
