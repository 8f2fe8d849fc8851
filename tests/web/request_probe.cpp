// The UI thread's requests to the page (ui/web/page.h), many more than the queue that takes them
// to the browser's main thread holds at once, so that the UI thread waits for room while the page
// catches up. Every 100 texts a request of the program's own (Send) joins them; on the main
// thread it checks that the page has carried out every text put before it, in order, and none
// after it. Exits with the number of faults the checks found, for tests/web/run-page.mjs.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "runtime/conversions.h"
#include "ui/web/page.h"

// The page's side of the checks, on the browser's main thread, laid out by hand.
// clang-format off

// The label's texts as they come, in order: the observer's callback takes those the browser hands
// it between tasks, a check those still waiting.
EM_JS(void, WatchLabelTexts, (), {
  const fault = (what) => {
    ++probe.faults;
    console.error(what);
  };
  const see = (records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.nodeType !== Node.TEXT_NODE) continue;
        const number = Number(node.data.split(" ")[1]);
        if (number !== probe.next) fault(`text ${number} where ${probe.next} was due`);
        probe.next = number + 1;
      }
    }
  };
  globalThis.probe = { faults: 0, next: 0, fault, see, observer: new MutationObserver(see) };
  probe.observer.observe(document.body, { subtree: true, childList: true });
});

// The texts that the label showed since the last check must be those numbered up to `last`.
EM_JS(void, CheckLabelTexts, (int last), {
  probe.see(probe.observer.takeRecords());
  if (probe.next !== last + 1) probe.fault(`the page showed text ${probe.next - 1} at check ${last}`);
});

EM_JS(int, ProbeFaults, (), { return probe.faults; });
// clang-format on

namespace {

constexpr int kWindow = 1;
constexpr int kLabel = 2;
constexpr int kTexts = 6000;
constexpr int kTextsPerCheck = 100;

rt::String Text(int number) {
  return u"text " + rt::IntToStr(number);
}

}  // namespace

int main() {
  using namespace ui::web::page;
  AddWindow(kWindow, u"Requests", 320, 40, {"sans-serif", 12});
  AddLabel(kWindow, kLabel, {8, 8, 300, 20}, u"");
  SetVisible(kWindow, true);
  Send(WatchLabelTexts);
  for (int number = 0; number < kTexts; ++number) {
    SetText(kLabel, Text(number));
    if ((number + 1) % kTextsPerCheck == 0)
      Send([number] { CheckLabelTexts(number); });
  }
  int faults = -1;
  Ask([&faults] { faults = ProbeFaults(); });
  return faults;
}
