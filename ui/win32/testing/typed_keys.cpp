#include "typed_keys.h"

#include <utility>

namespace ui::win32 {

void TypeKeys(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs;
  const auto add = [&inputs](WORD key, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  for (const WORD key : keys)
    add(key, 0);
  for (auto key = keys.rbegin(); key != keys.rend(); ++key)
    add(*key, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

TKeyReleaseWatch::TKeyReleaseWatch(WORD key, std::function<void()> on_release)
    : key_(key), on_release_(std::move(on_release)) {
  current_ = this;
  hook_ =
      SetWindowsHookExW(WH_GETMESSAGE, &TKeyReleaseWatch::OnMessage, nullptr, GetCurrentThreadId());
}

TKeyReleaseWatch::~TKeyReleaseWatch() {
  UnhookWindowsHookEx(hook_);
  current_ = nullptr;
}

LRESULT CALLBACK TKeyReleaseWatch::OnMessage(int code, WPARAM removed, LPARAM message) {
  const auto* msg = reinterpret_cast<const MSG*>(message);
  if (code == HC_ACTION && removed == PM_REMOVE && current_ && !current_->released_ &&
      (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) && msg->wParam == current_->key_) {
    current_->released_ = true;
    if (current_->on_release_)
      current_->on_release_();
  }
  return CallNextHookEx(nullptr, code, removed, message);
}

}  // namespace ui::win32
