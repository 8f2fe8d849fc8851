// The program itself, started and closed as a user would, at three moments of a run: the window
// closes, every worker is stopped and waited for, and the process ends with exit code 0.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kLimit{30};

// Wine maps the Unix root to drive Z:, and CreateProcessW wants a Windows path.
std::wstring WindowsPath(const std::string& path) {
  std::wstring windows = path.starts_with('/') ? L"Z:" : L"";
  for (const char c : path)
    windows += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return windows;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 1000, nullptr);
  return text;
}

// The main window of the process `process_id`, found by its caption; null if none shows in time.
HWND MainWindowOf(DWORD process_id) {
  for (const auto until = Clock::now() + kLimit; Clock::now() < until;) {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, nullptr, L"FrmMain Calvendra"))) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == process_id && IsWindowVisible(window))
        return window;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

// The label is the only static control; its text is the progress line. Waits until it shows at
// least `results` results.
bool WaitForResults(HWND main_window, int results) {
  const HWND label = FindWindowExW(main_window, nullptr, L"Static", nullptr);
  const std::wstring prefix = L"共:20,已完成:";
  for (const auto until = Clock::now() + kLimit; Clock::now() < until;) {
    const std::wstring text = TextOf(label);
    if (text.starts_with(prefix) && std::stoi(text.substr(prefix.size())) >= results)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

enum class Moment { kIdle, kMidRun, kRunDone };

class ProgramClose : public testing::TestWithParam<Moment> {};

TEST_P(ProgramClose, endsWithExitCode0) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + WindowsPath(CALVENDRA_PROGRAM) + L"\"";
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << "the program does not start: error " << GetLastError();
  const HWND main_window = MainWindowOf(process.dwProcessId);
  EXPECT_NE(main_window, nullptr) << "the program shows no window";
  if (main_window && GetParam() != Moment::kIdle) {
    PostMessageW(FindWindowExW(main_window, nullptr, L"Button", nullptr), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitForResults(main_window, GetParam() == Moment::kMidRun ? 1 : 20))
        << "the run does not get that far";
  }
  if (main_window)
    PostMessageW(main_window, WM_CLOSE, 0, 0);
  const DWORD wait = WaitForSingleObject(process.hProcess, main_window ? 30000 : 0);
  if (wait != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 99);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_EQ(wait, WAIT_OBJECT_0) << "the program does not end after its window was closed";
  EXPECT_EQ(exit_code, 0u);
}

INSTANTIATE_TEST_SUITE_P(, ProgramClose,
                         testing::Values(Moment::kIdle, Moment::kMidRun, Moment::kRunDone),
                         [](const testing::TestParamInfo<Moment>& info) {
                           switch (info.param) {
                             case Moment::kIdle:
                               return "idle";
                             case Moment::kMidRun:
                               return "midRun";
                             case Moment::kRunDone:
                               return "runDone";
                           }
                           return "";
                         });

}  // namespace
