// Keys typed into the memos, as the keyboard types them (SendInput), during a run and through the
// program's own message loop: each only edits the memo, as a user expects of it: Enter and
// Ctrl+Enter break the line at the caret, Esc changes nothing. Esc in particular must not close
// the window, as an edit that takes itself to be in a dialog makes it do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frm_main_probe.h"
#include "native_window.h"
#include "ui/toolkit.h"
#include "ui/win32/testing/typed_keys.h"

namespace {

constexpr std::chrono::seconds kLimit{20};

// The codes with which the test ends the program's loop; closing the window ends it with 0.
constexpr int kRunEnded = 10;
constexpr int kTimedOut = 11;

struct Key {
  const char* name;
  std::vector<WORD> held;  // pressed before the key and released after it, in reverse order
  WORD key;
  const wchar_t* inserted;  // at the caret
};

const Key kKeys[] = {
    {"Esc", {}, VK_ESCAPE, L""},
    {"Enter", {}, VK_RETURN, L"\r\n"},
    {"CtrlEnter", {VK_CONTROL}, VK_RETURN, L"\r\n"},
};

// The modifiers first: they are released last.
std::vector<WORD> KeysOf(const Key& key) {
  std::vector<WORD> keys = key.held;
  keys.push_back(key.key);
  return keys;
}

// Holds every worker before it reports a message or a result until Open, so that the run is still
// under way when the key comes, and no message of the run moves the memo's caret or adds to its
// text meanwhile. Opens by itself after kLimit, so that no worker waits for ever.
class ResultGate {
 public:
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait_for(lock, kLimit, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;  // guarded by mutex_
};

// Runs the program's message loop until the run has shown its last result, or the key has ended
// the loop, or kLimit has passed; returns the loop's exit code.
int RunLoop() {
  const UINT_PTR deadline =
      SetTimer(nullptr, 0, static_cast<UINT>(std::chrono::milliseconds(kLimit).count()),
               [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(kTimedOut); });
  const int code = ui::RunMessageLoop();
  KillTimer(nullptr, deadline);
  return code;
}

class MemoKeys : public testing::TestWithParam<std::tuple<const char*, Key>> {
 protected:
  MemoKeys() {
    TFrmMain& form = window_.Form();
    for (int i = 0; i < WorkerCount; ++i) {
      TCountThread* worker = TFrmMainProbe::Worker(form, i);
      worker->SetOnMsg([this, handler = worker->OnMsg()](rt::String AMsg) {
        gate_.Wait();
        handler(std::move(AMsg));
      });
      worker->SetOnCountAction([this, handler = worker->OnCountAction()](
                                   TCountThread* Sender, TCountAction ACountAction) {
        if (ACountAction == caCountResult)
          gate_.Wait();
        handler(Sender, ACountAction);
        // The last handler of the run to return: every call of the run has run by now, the one
        // that enables the button included.
        if (ACountAction == caCountResult && ++results_ == TaskCount)
          rt::TThread::Queue(nullptr, [] { PostQuitMessage(kRunEnded); });
      });
    }
  }
  // Before the window goes: its teardown waits for every worker.
  ~MemoKeys() override { gate_.Open(); }

  ResultGate gate_;              // outlives the workers, which the window frees
  std::atomic<int> results_{0};  // the workers' handlers of a result that have returned
  NativeWindow window_;
};

TEST_P(MemoKeys, editOnlyTheMemo) {
  const auto& [memo_name, key] = GetParam();
  const HWND memo = std::string(memo_name) == "memMsg" ? window_.memMsg() : window_.memInfo();
  window_.Form().btnWork->Click();
  SetFocus(memo);
  // The caret after the third character, inside the first line.
  constexpr int kCaret = 3;
  SendMessageW(memo, EM_SETSEL, kCaret, kCaret);
  const std::wstring before = TextOf(memo);
  // The text once every message that the key's press made has been handled; the workers go on.
  std::wstring text_at_release;
  const std::vector<WORD> keys = KeysOf(key);
  const ui::win32::TKeyReleaseWatch watch(keys.front(), [&] {
    text_at_release = TextOf(memo);
    gate_.Open();
  });
  ui::win32::TypeKeys(keys);

  const int code = RunLoop();
  EXPECT_TRUE(watch.Released()) << "the key never reached the loop";
  EXPECT_EQ(text_at_release, before.substr(0, kCaret) + key.inserted + before.substr(kCaret))
      << "the key did not edit the memo as it should";
  EXPECT_NE(code, 0) << "the key closed the window";
  EXPECT_EQ(code, kRunEnded) << "the run did not end";
  EXPECT_TRUE(IsWindowVisible(window_.Handle()));
  EXPECT_EQ(window_.NameOf(GetFocus()), memo_name) << "the key moved the focus";
  EXPECT_EQ(TextOf(window_.lblProcess()), L"共:20,已完成:20");
  EXPECT_TRUE(window_.Form().btnWork->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    , MemoKeys, testing::Combine(testing::Values("memMsg", "memInfo"), testing::ValuesIn(kKeys)),
    [](const testing::TestParamInfo<MemoKeys::ParamType>& info) {
      return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
