// The test driver (ui/test_driver.h) on the web. The page is there before the test
// program starts, so there is no application to make. The error boxes are the real ones, boxes of
// the page, answered through the page's OK button as soon as they show. Keys come from the runner
// that opened the page (tests/web/run-page.mjs), as the browser's own input: a page's script can
// make key events, but the browser acts on none of them (no Tab, no button pressed).
#include "ui/test_driver.h"

#include <emscripten/em_asm.h>

#include <string>
#include <vector>

#include "event_loop.h"
#include "modal_box.h"
#include "modal_box_for_tests.h"
#include "page.h"
#include "runtime/error_report.h"
#include "ui/toolkit.h"

namespace toolkit_driver {

namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting loop looks at its condition when no event wakes it: conditions may be made
// true by a worker thread, which posts nothing.
constexpr std::chrono::milliseconds kPoll{1};

// The text of the box that InModalLoopUntil opens, which the error boxes' answerer leaves alone.
constexpr char kModalLoopText[] = "A modal loop that nobody answers";

}  // namespace

struct TTestApplication::TState {};

TTestApplication::TTestApplication(int&, char**) : state_(std::make_unique<TState>()) {}

TTestApplication::~TTestApplication() = default;

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  bool held = false;
  ui::web::DispatchUntil(
      [&] {
        held = done();
        return held || Clock::now() >= deadline;
      },
      kPoll);
  return held;
}

void PumpFor(std::chrono::milliseconds time) {
  PumpUntil([] { return false; }, time);
}

// The pool is the browser's main thread's: a thread of the program reads it there.
bool AwaitRoomForThreads(int count, std::chrono::milliseconds timeout) {
  return PumpUntil(
      [count] { return MAIN_THREAD_EM_ASM_INT({ return PThread.unusedWorkers.length; }) >= count; },
      timeout);
}

namespace {

const char* KeyName(TKey key) {
  switch (key) {
    case TKey::kTab:
    case TKey::kShiftTab:
      return "Tab";
    case TKey::kEnter:
      return "Enter";
    case TKey::kEscape:
      return "Escape";
    case TKey::kSpace:
      return " ";
    case TKey::kLeft:
      return "ArrowLeft";
    case TKey::kRight:
      return "ArrowRight";
    case TKey::kUp:
      return "ArrowUp";
    case TKey::kDown:
      return "ArrowDown";
    case TKey::kHome:
    case TKey::kCtrlHome:
      return "Home";
    case TKey::kEnd:
    case TKey::kCtrlEnd:
      return "End";
    case TKey::kPageUp:
      return "PageUp";
    case TKey::kPageDown:
      return "PageDown";
  }
  return "";
}

// Asks the runner for the key, with a number that the runner hands back once the browser has
// handled it: the page then posts an event aimed at that number, which joins the UI thread's
// queue behind whatever the key posted. False when the page has no runner to ask.
bool AskRunnerForKey(TKey key, int answer_target) {
  // The JavaScript below is laid out by hand.
  // clang-format off
  return MAIN_THREAD_EM_ASM_INT({
    if (typeof calvendraPressKey !== "function") return 0;
    globalThis.calvendraKeyPressed = (target) => Module["_calvendra_post_click"](target);
    calvendraPressKey(JSON.stringify({ key: UTF8ToString($0), shift: !!$1, ctrl: !!$2, answer: $3 }));
    return 1;
  }, KeyName(key), key == TKey::kShiftTab, key == TKey::kCtrlHome || key == TKey::kCtrlEnd,
     answer_target);
  // clang-format on
}

}  // namespace

bool PressKey(TKey key, std::chrono::milliseconds timeout) {
  bool handled = false;
  const int answer = ui::web::AddTarget([&handled](ui::web::TEventKind) { handled = true; });
  const bool asked = AskRunnerForKey(key, answer);
  const bool held = asked && PumpUntil([&handled] { return handled; }, timeout);
  ui::web::RemoveTarget(answer);
  return held;
}

// Read as a screen reader reads it: the cell that the focused grid names as its active
// descendant, whose id ends in "-<column>-<row>".
TCell CurrentCell(const ui::TStringGrid&) {
  // clang-format off
  const int cell = MAIN_THREAD_EM_ASM_INT({
    const id = document.activeElement && document.activeElement.getAttribute("aria-activedescendant");
    if (!id) return -1;
    const parts = id.split("-");
    return Number(parts[parts.length - 2]) * 10000 + Number(parts[parts.length - 1]);
  });
  // clang-format on
  return cell < 0 ? TCell{-1, -1} : TCell{cell / 10000, cell % 10000};
}

namespace {

std::vector<rt::String> Split(const rt::String& text, char16_t separator) {
  std::vector<rt::String> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != rt::String::npos; start = end + 1)
    parts.push_back(text.substr(start, end - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

// The window's client area is the newest on the page: a test's window is the only one, and one
// freed before it may not have left the page yet. Each control comes back as its place and its
// lines, fields apart by the unit separator, controls by the record separator.
std::vector<TShownControl> ShownControls(const ui::TWindow&) {
  rt::String text(32 * 1024, u'\0');
  // clang-format off
  // In parentheses, so that the preprocessor takes no comma of the script for one of the macro's.
  MAIN_THREAD_EM_ASM({
    ((buffer, size) => {
      const [unit, record] = [String.fromCharCode(31), String.fromCharCode(30)];
      const client = [...document.querySelectorAll(".client")].at(-1);
      const controls = client ? [...client.children] : [];
      const shown = controls.map((control) => {
        const place = [control.offsetLeft, control.offsetTop, control.offsetWidth, control.offsetHeight];
        const lines = control.tagName === "TEXTAREA" ? control.value.split("\n")
          : control.tagName === "SPAN" || control.tagName === "BUTTON" ? [control.textContent] : [];
        return [...place, ...lines].join(unit);
      });
      stringToUTF16(shown.join(record), buffer, size);
    })($0, $1);
  }, text.data(), static_cast<int>(text.size() * sizeof(char16_t)));
  // clang-format on
  text.resize(text.find(u'\0'));
  std::vector<TShownControl> shown;
  if (text.empty())
    return shown;
  for (const rt::String& control : Split(text, u'\x1e')) {
    const std::vector<rt::String> fields = Split(control, u'\x1f');
    TShownControl one{.Place = {rt::StrToInt(fields[0]), rt::StrToInt(fields[1]),
                                rt::StrToInt(fields[2]), rt::StrToInt(fields[3])},
                      .Lines = {}};
    one.Lines.assign(fields.begin() + 4, fields.end());
    shown.push_back(std::move(one));
  }
  return shown;
}

struct TErrorBoxes::TState {
  std::vector<std::string> texts;
};

TErrorBoxes::TErrorBoxes() : state_(std::make_unique<TState>()) {
  ui::InstallErrorBox();
  ui::web::for_tests::SetBoxShownHook([state = state_.get()](int box, const std::string& text) {
    if (text == kModalLoopText)
      return;
    state->texts.push_back(text);
    ui::web::page::PressBoxOk(box);
  });
}

TErrorBoxes::~TErrorBoxes() {
  ui::web::for_tests::SetBoxShownHook(nullptr);
  rt::SetErrorReport(nullptr);
}

std::vector<std::string> TErrorBoxes::Texts() const {
  return state_->texts;
}

// Only the box's own loop, not the caller's, serves whatever comes while it is open.
bool InModalLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  bool held = false;
  ui::web::RunModalBox("toolkit_driver", kModalLoopText, [&] {
    held = done();
    return held || Clock::now() >= deadline;
  });
  return held;
}

}  // namespace toolkit_driver
