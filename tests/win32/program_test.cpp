// The program itself, started as a launcher starts it and closed as a user would: at three moments
// of a run the window closes, every worker is stopped and waited for, and the process ends with
// exit code 0; the window opens in the state that the launcher may ask for; and a screen reader
// in a process of its own reads the grid.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "msaa_client.h"
#include "ui/win32/grid/grid_class.h"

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

// The program in a process of its own, started as a launcher starts it, with `show` as its
// STARTUPINFO's show request if given. Killed when this goes, if it has not ended by then.
class Program {
 public:
  explicit Program(std::optional<WORD> show = std::nullopt) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (show) {
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = *show;
    }
    std::wstring command = L"\"" + WindowsPath(CALVENDRA_PROGRAM) + L"\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_))
      ADD_FAILURE() << "the program does not start: error " << GetLastError();
  }
  ~Program() {
    if (!process_.hProcess)
      return;
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0)
      TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Its main window, once it shows; null if it does not within kLimit.
  HWND MainWindow() const {
    return process_.hProcess ? MainWindowOf(process_.dwProcessId) : nullptr;
  }

  // Closes `main_window` as its close box does and waits, bounded, for the process to end;
  // returns its exit code, or nothing if it did not end.
  std::optional<DWORD> Close(HWND main_window) const {
    PostMessageW(main_window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0)
      return std::nullopt;
    DWORD exit_code = 0;
    GetExitCodeProcess(process_.hProcess, &exit_code);
    return exit_code;
  }

 private:
  PROCESS_INFORMATION process_{};
};

enum class Moment { kIdle, kMidRun, kRunDone };

class ProgramClose : public testing::TestWithParam<Moment> {};

TEST_P(ProgramClose, endsWithExitCode0) {
  const Program program;
  const HWND main_window = program.MainWindow();
  ASSERT_NE(main_window, nullptr) << "the program shows no window";
  if (GetParam() != Moment::kIdle) {
    PostMessageW(FindWindowExW(main_window, nullptr, L"Button", nullptr), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitForResults(main_window, GetParam() == Moment::kMidRun ? 1 : 20))
        << "the run does not get that far";
  }
  EXPECT_EQ(program.Close(main_window), std::optional<DWORD>(0))
      << "the program does not end with exit code 0 after its window was closed";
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

enum class WindowState { kNormal, kMaximised, kMinimisedInactive };

struct StartUp {
  const char* name;
  std::optional<WORD> show;  // the launcher's request; none when it makes none
  WindowState opens;
};

class ProgramStartUp : public testing::TestWithParam<StartUp> {};

// Only the maximised and the minimised-without-activation requests are taken; any other, a
// hidden window included, opens the window in its normal state.
TEST_P(ProgramStartUp, opensTheWindowInTheStateAskedFor) {
  const Program program(GetParam().show);
  const HWND main_window = program.MainWindow();
  ASSERT_NE(main_window, nullptr) << "the program shows no window";
  const WindowState opens = GetParam().opens;
  EXPECT_EQ(IsZoomed(main_window) != FALSE, opens == WindowState::kMaximised);
  EXPECT_EQ(IsIconic(main_window) != FALSE, opens == WindowState::kMinimisedInactive);
  if (opens == WindowState::kMinimisedInactive) {
    EXPECT_NE(GetForegroundWindow(), main_window) << "the minimised window was activated";
  }
  EXPECT_EQ(program.Close(main_window), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(
    , ProgramStartUp,
    testing::Values(StartUp{"noRequest", std::nullopt, WindowState::kNormal},
                    StartUp{"normal", SW_SHOWNORMAL, WindowState::kNormal},
                    StartUp{"maximised", SW_SHOWMAXIMIZED, WindowState::kMaximised},
                    StartUp{"minimisedInactive", SW_SHOWMINNOACTIVE,
                            WindowState::kMinimisedInactive},
                    StartUp{"minimised", SW_SHOWMINIMIZED, WindowState::kNormal},
                    StartUp{"hidden", SW_HIDE, WindowState::kNormal}),
    [](const testing::TestParamInfo<StartUp>& info) { return info.param.name; });

// The calling thread in a single-threaded COM apartment, as a screen reader's.
class ComApartment {
 public:
  ComApartment() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (entered_)
      CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  bool Entered() const { return entered_; }

 private:
  bool entered_;
};

// Screen readers run in processes of their own and reach the grid's table through COM's proxies:
// its cells, its selection, a sum after a run, and, once the program has ended, a failure instead
// of an answer.
TEST(ProgramForScreenReaders, aReaderInAnotherProcessReadsTheTable) {
  const ComApartment apartment;
  ASSERT_TRUE(apartment.Entered());
  const Program program;
  const HWND main_window = program.MainWindow();
  ASSERT_NE(main_window, nullptr) << "the program shows no window";
  const AccessiblePtr table =
      ClientOf(FindWindowExW(main_window, nullptr, ui::win32::kGridClassName, nullptr));
  ASSERT_TRUE(table);
  LONG count = 0;
  EXPECT_EQ(table->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 63);
  // Row by row from 1: (0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (2, 1).
  EXPECT_EQ(NameOf(*table, 1), L"序号");
  EXPECT_EQ(NameOf(*table, 2), L"Num");
  EXPECT_EQ(NameOf(*table, 3), L"Sum");
  EXPECT_EQ(RoleOf(*table, 4), ROLE_SYSTEM_ROWHEADER);
  // A selection of several cells comes as an enumerator, which COM carries across too: a
  // Shift+click on (2, 2) extends it from the current cell, (1, 1).
  EXPECT_EQ(SelectionOf(*table), std::vector<LONG>{5});
  const HWND grid = FindWindowExW(main_window, nullptr, ui::win32::kGridClassName, nullptr);
  const RECT cell = LocationOf(*table, 9);
  POINT point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  ScreenToClient(grid, &point);
  for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP})
    SendMessageTimeoutW(grid, message, MK_SHIFT, MAKELPARAM(point.x, point.y), SMTO_ABORTIFHUNG,
                        1000, nullptr);
  EXPECT_EQ(SelectionOf(*table), (std::vector<LONG>{5, 6, 8, 9}));
  PostMessageW(FindWindowExW(main_window, nullptr, L"Button", nullptr), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitForResults(main_window, 20)) << "the run does not end";
  const long long n = std::stoll(NameOf(*table, 5));
  EXPECT_EQ(NameOf(*table, 6), std::to_wstring(n * (n + 1) / 2));
  EXPECT_EQ(program.Close(main_window), std::optional<DWORD>(0));
  EXPECT_TRUE(FAILED(table->get_accChildCount(&count))) << "an ended program's table answered";
}

// A UI Automation client's first calls, declared from the documented interfaces as far as this
// test uses them (the methods before those called hold their places in the vtable).
struct IUIAutomationElement : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(SAFEARRAY** id) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFirst(int scope, IUnknown* condition,
                                              IUIAutomationElement** found) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAll(int scope, IUnknown* condition, IUnknown** found) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(int scope, IUnknown* condition,
                                                        IUnknown* cache,
                                                        IUIAutomationElement** found) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(int scope, IUnknown* condition,
                                                      IUnknown* cache, IUnknown** found) = 0;
  virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(IUnknown* cache,
                                                      IUIAutomationElement** updated) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int property, VARIANT* value) = 0;
};

struct IUIAutomation : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CompareElements(IUIAutomationElement* first,
                                                    IUIAutomationElement* second, BOOL* same) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(SAFEARRAY* first, SAFEARRAY* second,
                                                      BOOL* same) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRootElement(IUIAutomationElement** root) = 0;
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window,
                                                      IUIAutomationElement** element) = 0;
};

constexpr CLSID kClsidCUIAutomation = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID kIidIUIAutomation = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
constexpr LPARAM kUiaRootObjectId = -25;
constexpr int kControlTypePropertyId = 30003;
constexpr int kDataGridControlTypeId = 50028;

std::string Hex(HRESULT status) {
  std::ostringstream text;
  text << "0x" << std::hex << std::setw(8) << std::setfill('0') << static_cast<unsigned>(status);
  return text.str();
}

// UI Automation's lowest client calls, which every client goes through: the node of a window and
// a property of it.
class UiaNode {
 public:
  explicit UiaNode(HWND window) {
    const HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    Resolve(core, "UiaNodeFromHandle", from_handle_);
    Resolve(core, "UiaGetPropertyValue", property_);
    Resolve(core, "UiaNodeRelease", release_);
    status_ =
        from_handle_ ? from_handle_(window, &node_) : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  ~UiaNode() {
    if (node_ && release_)
      release_(node_);
  }
  UiaNode(const UiaNode&) = delete;
  UiaNode& operator=(const UiaNode&) = delete;

  HRESULT Status() const { return status_; }
  // The property as a number; the failure's HRESULT as text otherwise.
  std::string Number(int property) const {
    VARIANT value{};
    const HRESULT status =
        property_ ? property_(node_, property, &value) : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    if (FAILED(status))
      return "failed " + Hex(status);
    const std::string number =
        value.vt == VT_I4 ? std::to_string(value.lVal) : "vt " + std::to_string(value.vt);
    VariantClear(&value);
    return number;
  }

 private:
  template <class T>
  static void Resolve(HMODULE module, const char* name, T& function) {
    function = reinterpret_cast<T>(
        reinterpret_cast<void*>(module ? GetProcAddress(module, name) : nullptr));
  }

  HRESULT(WINAPI* from_handle_)(HWND, void**) = nullptr;
  HRESULT(WINAPI* property_)(void*, int, VARIANT*) = nullptr;
  BOOL(WINAPI* release_)(void*) = nullptr;
  void* node_ = nullptr;
  HRESULT status_ = E_FAIL;
};

// The program with the grid that UI Automation clients in another process read, as screen readers
// in UI Automation mode do: the grid answers UI Automation's own request for its provider.
class ProgramForAutomationClients : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(apartment_.Entered());
    main_window_ = program_.MainWindow();
    ASSERT_NE(main_window_, nullptr) << "the program shows no window";
    grid_ = FindWindowExW(main_window_, nullptr, ui::win32::kGridClassName, nullptr);
    ASSERT_NE(grid_, nullptr);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(grid_, WM_GETOBJECT, 0, kUiaRootObjectId, SMTO_ABORTIFHUNG,
                                    5000, &answer));
    EXPECT_NE(answer, 0u) << "the grid hands UI Automation no provider";
  }
  void TearDown() override {
    if (main_window_) {
      EXPECT_EQ(program_.Close(main_window_), std::optional<DWORD>(0));
    }
  }

  const ComApartment apartment_;
  const Program program_;
  HWND main_window_ = nullptr;
  HWND grid_ = nullptr;
};

// Where the system's client side reads no window, the test is skipped with the system's answer,
// and starts checking the day it can.
TEST_F(ProgramForAutomationClients, theNodeOfTheGridIsADataGrid) {
  const UiaNode node(grid_);
  if (FAILED(node.Status())) {
    GTEST_SKIP() << "UiaNodeFromHandle answers " << Hex(node.Status());
  }
  EXPECT_EQ(node.Number(kControlTypePropertyId), std::to_string(kDataGridControlTypeId));
}

TEST_F(ProgramForAutomationClients, theElementOfTheGridIsADataGrid) {
  IUIAutomation* automation = nullptr;
  const HRESULT created =
      CoCreateInstance(kClsidCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, kIidIUIAutomation,
                       reinterpret_cast<void**>(&automation));
  if (FAILED(created)) {
    GTEST_SKIP() << "CoCreateInstance(CUIAutomation) answers " << Hex(created);
  }
  IUIAutomationElement* element = nullptr;
  const HRESULT found = automation->ElementFromHandle(grid_, &element);
  automation->Release();
  if (found == E_NOTIMPL) {
    GTEST_SKIP() << "IUIAutomation::ElementFromHandle answers " << Hex(found);
  }
  ASSERT_EQ(found, S_OK);
  VARIANT type{};
  EXPECT_EQ(element->GetCurrentPropertyValue(kControlTypePropertyId, &type), S_OK);
  EXPECT_EQ(type.vt, VT_I4);
  EXPECT_EQ(type.lVal, kDataGridControlTypeId);
  element->Release();
}

}  // namespace
