// The program's error box as the system sees it: whose box it is while the program is not in front.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "native_window.h"
#include "runtime/error_report.h"
#include "toolkit_driver.h"

namespace {

// The owners of the message boxes that this thread activates while it watches.
class BoxOwners {
 public:
  BoxOwners() : hook_(SetWindowsHookExW(WH_CBT, &BoxOwners::OnCbt, nullptr, GetCurrentThreadId())) {
    Owners().clear();
  }
  ~BoxOwners() { UnhookWindowsHookEx(hook_); }
  BoxOwners(const BoxOwners&) = delete;
  BoxOwners& operator=(const BoxOwners&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  std::vector<HWND> Seen() const { return Owners(); }

 private:
  // A hook's callback has no pointer of its own to carry.
  static std::vector<HWND>& Owners() {
    thread_local std::vector<HWND> owners;
    return owners;
  }
  static LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE) {
      const auto window = reinterpret_cast<HWND>(wparam);
      wchar_t name[16] = {};
      GetClassNameW(window, name, 16);
      if (std::wstring_view(name) == L"#32770")
        Owners().push_back(GetWindow(window, GW_OWNER));
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  HHOOK hook_;
};

// A window of the test's own in front stands for another program's: the user works elsewhere when
// the error comes, and the program's window is not the active one.
TEST(Win32ErrorBox, isOwnedByTheMainWindowWhileAnotherWindowIsActive) {
  NativeWindow window;
  toolkit_driver::TErrorBoxes boxes;
  const HWND elsewhere =
      CreateWindowExW(0, L"STATIC", L"elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                      nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(elsewhere, nullptr);
  SetActiveWindow(elsewhere);
  HandleWaitingMessages();
  ASSERT_NE(GetActiveWindow(), window.Handle()) << "the program's window is still in front";

  BoxOwners owners;
  ASSERT_TRUE(owners.Hooked());
  rt::ReportError(std::make_exception_ptr(std::runtime_error("in the background")));
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"in the background"});
  EXPECT_EQ(owners.Seen(), std::vector<HWND>{window.Handle()});
  DestroyWindow(elsewhere);
}

}  // namespace
