#include <windows.h>

#include "bounded_process.h"

namespace {

// A command line argument as the C run-time splits it back: quoted, because a path may hold
// spaces. (None of ours holds a quote.)
std::wstring Quoted(const std::string& text) {
  std::wstring quoted = L"\"";
  for (const char c : text)
    quoted += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return quoted + L"\"";
}

// Under Wine the tests get Unix paths, which Wine maps to drive Z:; CreateProcessW wants a
// Windows path.
std::string WindowsPath(const std::string& path) {
  std::string windows = path.starts_with('/') ? "Z:" : "";
  for (const char c : path)
    windows += c == '/' ? '\\' : c;
  return windows;
}

}  // namespace

std::optional<std::string> RunBounded(const std::string& program,
                                      const std::vector<std::string>& args,
                                      std::chrono::seconds limit) {
  std::wstring command = Quoted(WindowsPath(program));
  for (const std::string& arg : args)
    command += L" " + Quoted(arg);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return "could not start: error " + std::to_string(GetLastError());
  CloseHandle(process.hThread);

  std::optional<std::string> failure;
  const auto limit_ms = static_cast<DWORD>(std::chrono::milliseconds(limit).count());
  DWORD exit_code = 0;
  if (WaitForSingleObject(process.hProcess, limit_ms) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    failure = "did not end within " + std::to_string(limit.count()) + " s: it hangs, killed";
  } else if (GetExitCodeProcess(process.hProcess, &exit_code) && exit_code != 0) {
    failure = "exit code " + std::to_string(exit_code);
  }
  CloseHandle(process.hProcess);
  return failure;
}
