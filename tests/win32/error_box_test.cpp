// The program's error box as the system sees it: whose box it is while the program is not in front,
// with its main window shown and hidden.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "native_window.h"
#include "runtime/error_report.h"
#include "ui/test_driver.h"

namespace {

// What the message boxes that this thread activates while it watches look like to the system as
// they open: their owner, and whether another window of the thread still takes input (a box
// modal to its owner leaves it enabled; a task-modal box disables it).
class BoxesSeen {
 public:
  struct Box {
    HWND owner;
    bool other_window_enabled;
    bool operator==(const Box&) const = default;
  };

  explicit BoxesSeen(HWND other_window)
      : hook_(SetWindowsHookExW(WH_CBT, &BoxesSeen::OnCbt, nullptr, GetCurrentThreadId())) {
    State() = {other_window, {}};
  }
  ~BoxesSeen() { UnhookWindowsHookEx(hook_); }
  BoxesSeen(const BoxesSeen&) = delete;
  BoxesSeen& operator=(const BoxesSeen&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  std::vector<Box> Seen() const { return State().seen; }

 private:
  struct Watched {
    HWND other_window;
    std::vector<Box> seen;
  };
  // A hook's callback has no pointer of its own to carry.
  static Watched& State() {
    thread_local Watched state;
    return state;
  }
  static LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) {
      const auto window = reinterpret_cast<HWND>(wparam);
      wchar_t name[16] = {};
      GetClassNameW(window, name, 16);
      if (std::wstring_view(name) == L"#32770") {
        State().seen.push_back(
            {GetWindow(window, GW_OWNER), IsWindowEnabled(State().other_window) != FALSE});
      }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  HHOOK hook_;
};

void PrintTo(const BoxesSeen::Box& box, std::ostream* out) {
  *out << "{owner " << box.owner << ", the other window "
       << (box.other_window_enabled ? "enabled" : "disabled") << "}";
}

// A window of the test's own in front stands for another program's: the user works elsewhere when
// the error comes, and the program's window is not the active one. While the main window shows,
// the box is modal to it; while it is hidden, as it is before the form shows it and as the form
// is freed, a box it owned would hide with it, so the box stands alone and task-modal. (That it
// also asks to come to the front cannot be seen here: the test's window in front is of the same
// thread, which may bring its box to the front anyway.)
TEST(Win32ErrorBox, isOwnedByTheMainWindowOnlyWhileItShows) {
  NativeWindow window;
  toolkit_driver::TErrorBoxes boxes;
  const HWND elsewhere =
      CreateWindowExW(0, L"STATIC", L"elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                      nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(elsewhere, nullptr);
  const struct {
    const char* main_window;
    int show;
    BoxesSeen::Box box;
  } cases[] = {
      {"shown", SW_SHOWNOACTIVATE, {window.Handle(), true}},
      {"hidden", SW_HIDE, {nullptr, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("the main window ") + c.main_window);
    ShowWindow(window.Handle(), c.show);
    SetActiveWindow(elsewhere);
    HandleWaitingMessages();
    ASSERT_NE(GetActiveWindow(), window.Handle()) << "the program's window is still in front";
    const BoxesSeen seen(elsewhere);
    ASSERT_TRUE(seen.Hooked());
    rt::ReportError(std::make_exception_ptr(std::runtime_error(c.main_window)));
    EXPECT_EQ(seen.Seen(), std::vector<BoxesSeen::Box>{c.box});
    EXPECT_TRUE(IsWindowEnabled(elsewhere)) << "the box left a window disabled";
  }
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"shown", "hidden"}));
  DestroyWindow(elsewhere);
}

}  // namespace
