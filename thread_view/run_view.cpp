#include "run_view.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/trace.h"
#include "trace_readers/frm_main_roles.h"
#include "trace_readers/json.h"
#include "trace_readers/lanes.h"
#include "trace_readers/ring.h"
#include "trace_readers/roles.h"
#include "trace_readers/summary.h"
#include "uFrmMain.h"
#include "ui/web/event_loop.h"
#include "ui/web/page.h"
#include "view_seam.h"

namespace thread_view {

using rt::trace::Quoted;
using ui::web::AddTarget;
using ui::web::PostEvent;
using ui::web::RemoveTarget;
using ui::web::TEventKind;
namespace page = ui::web::page;

namespace {

// The view's own kinds of event, which only its target gets (TEventKind::kFirstOwn).
constexpr int kFirstOwn = static_cast<int>(TEventKind::kFirstOwn);
// A frame of the page asks for what came since the last.
constexpr auto kFrame = static_cast<TEventKind>(kFirstOwn);
// The user showed the view, or hid it.
constexpr auto kShown = static_cast<TEventKind>(kFirstOwn + 1);
constexpr auto kHidden = static_cast<TEventKind>(kFirstOwn + 2);

TRunView::TState* the_view = nullptr;  // UI thread only

double Ms(std::int64_t ns, std::int64_t origin_ns) {
  return static_cast<double>(ns - origin_ns) / 1e6;
}

// Six numbers a mark: lane, shape, begin and end in milliseconds from the origin, row, number.
std::vector<double> Encoded(const std::vector<rt::trace::LaneMark>& marks, std::int64_t origin_ns) {
  std::vector<double> numbers;
  numbers.reserve(marks.size() * 6);
  for (const auto& mark : marks) {
    numbers.insert(numbers.end(),
                   {static_cast<double>(mark.lane), static_cast<double>(mark.shape),
                    Ms(mark.begin_ns, origin_ns), Ms(mark.end_ns, origin_ns),
                    static_cast<double>(mark.row), static_cast<double>(mark.number)});
  }
  return numbers;
}

// Three numbers a link: what it is (WaitLink::For, numbered as view.seam says), the wait's mark and
// the release's mark.
using For = rt::trace::WaitLink::For;
static_assert(static_cast<int>(For::kLock) == 0 && static_cast<int>(For::kUiThread) == 1 &&
                  static_cast<int>(For::kQueued) == 2,
              "the links' kinds as view.seam numbers them");
std::vector<double> Encoded(const std::vector<rt::trace::LaneLink>& closed,
                            const std::vector<rt::trace::LaneLink>& open) {
  std::vector<double> numbers;
  numbers.reserve((closed.size() + open.size()) * 3);
  for (const auto* links : {&closed, &open}) {
    for (const auto& link : *links) {
      numbers.insert(numbers.end(), {static_cast<double>(link.what), static_cast<double>(link.wait),
                                     static_cast<double>(link.release)});
    }
  }
  return numbers;
}

// Two numbers a point: its time and the count of calls waiting from then on.
std::vector<double> Encoded(const std::vector<rt::trace::PendingPoint>& points,
                            std::int64_t origin_ns) {
  std::vector<double> numbers;
  numbers.reserve(points.size() * 2);
  for (const auto& point : points)
    numbers.insert(numbers.end(), {Ms(point.ns, origin_ns), static_cast<double>(point.count)});
  return numbers;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// The run's numbers for the text twin, as JSON, in milliseconds.
std::string SummaryJson(const rt::trace::RunSummary& summary) {
  std::string json = "{\"makespan\":" + Number(Ms(summary.makespan_ns, 0)) +
                     ",\"ideal\":" + Number(Ms(summary.ideal_ns, 0)) + ",\"locks\":[";
  for (std::size_t i = 0; i < summary.locks.size(); ++i)
    json += (i ? "," : "") + Quoted(summary.locks[i]);
  json += "],\"workers\":[";
  for (std::size_t w = 0; w < summary.workers.size(); ++w) {
    const auto& worker = summary.workers[w];
    json += std::string(w ? "," : "") + "{\"name\":" + Quoted(worker.name) + ",\"rows\":[";
    for (std::size_t i = 0; i < worker.rows.size(); ++i)
      json += (i ? "," : "") + std::to_string(worker.rows[i]);
    json += "],\"terms\":" + std::to_string(worker.terms) + ",\"lockWaits\":[";
    for (std::size_t i = 0; i < worker.lock_wait_ns.size(); ++i)
      json += (i ? "," : "") + Number(Ms(worker.lock_wait_ns[i], 0));
    json += "],\"uiWait\":" + Number(Ms(worker.ui_wait_ns, 0)) + "}";
  }
  return json + "]}";
}

using Shape = rt::trace::LaneMark::Shape;

// The marks' shapes in the order of their numbers: the name by which the page draws each, and
// what it says, followed by the name of the lock it concerns, if any.
struct TShapeText {
  Shape shape;
  const char* name;
  const char* says;
  std::string_view lock = {};
};
constexpr TShapeText kShapes[] = {
    {Shape::kPauses, "pauses", "pausing"},
    {Shape::kWaitsForGridLock, "waitsForGridLock", "waiting for the", FrmMainRoles.hand_out_lock},
    {Shape::kHoldsGridLock, "holdsGridLock", "holding the", FrmMainRoles.hand_out_lock},
    {Shape::kSums, "sums", "summing"},
    {Shape::kWaitsForProgressLock, "waitsForProgressLock", "waiting for the",
     FrmMainRoles.result_lock},
    {Shape::kHoldsProgressLock, "holdsProgressLock", "holding the", FrmMainRoles.result_lock},
    {Shape::kWaitsForUi, "waitsForUi", "waiting in Synchronize for the UI thread"},
    {Shape::kRunsSynchronize, "runsSynchronize", "running a Synchronize call"},
    {Shape::kRunsQueued, "runsQueued", "running a queued call"},
    {Shape::kIdles, "idles", "idle"},
    {Shape::kRunsEvent, "runsEvent", "dispatching an event"},
    {Shape::kWaitsFor, "waitsFor", "waiting in WaitFor"},
    {Shape::kQueues, "queues", "queueing a message"},
    {Shape::kTerminates, "terminates", "Terminate"},
    {Shape::kThreadEnds, "threadEnds", "its thread ends"},
};
constexpr bool InOrder() {
  for (std::size_t i = 0; i < std::size(kShapes); ++i) {
    if (static_cast<std::size_t>(kShapes[i].shape) != i)
      return false;
  }
  return std::size(kShapes) == static_cast<std::size_t>(Shape::kThreadEnds) + 1;
}
static_assert(InOrder(), "a shape for each of LaneMark::Shape, in its order");

std::string ShapesJson() {
  std::string json = "[";
  for (const auto& shape : kShapes) {
    std::string says = shape.says;
    if (!shape.lock.empty())
      says += " " + std::string(shape.lock);
    json += std::string(json.size() > 1 ? "," : "") + "{\"name\":" + Quoted(shape.name) +
            ",\"says\":" + Quoted(says) + "}";
  }
  return json + "]";
}

// A ring of waits that no thread can leave, for the page to draw and say: each wait with its
// waiter's lane and the time it began, what it waits for, and the holder's lane and the time its
// hold (or its run of the call) began, null if it has none; times in milliseconds from the origin.
std::string RingJson(const rt::trace::Ring& ring, std::int64_t origin_ns) {
  using For = rt::trace::RingEdge::For;
  using Rule = rt::trace::Ring::Rule;
  const char* rule = ring.rule == Rule::kUiTakesNoLock   ? "uiTakesNoLock"
                     : ring.rule == Rule::kWaitForServes ? "waitForServes"
                                                         : "none";
  std::string json =
      "{\"rule\":" + Quoted(rule) + ",\"sentence\":" + Quoted(ring.sentence) + ",\"edges\":[";
  for (std::size_t i = 0; i < ring.edges.size(); ++i) {
    const auto& edge = ring.edges[i];
    const char* what = edge.what == For::kLock   ? "lock"
                       : edge.what == For::kCall ? "call"
                                                 : "threadEnd";
    json += std::string(i ? "," : "") + "{\"what\":" + Quoted(what) +
            ",\"lock\":" + (edge.label ? Quoted(edge.label) : "null") +
            ",\"from\":" + std::to_string(edge.waiter_lane) +
            ",\"since\":" + Number(Ms(edge.wait_begin_ns, origin_ns)) +
            ",\"to\":" + std::to_string(edge.holder_lane) + ",\"held\":" +
            (edge.hold_begin_ns ? Number(Ms(*edge.hold_begin_ns, origin_ns)) : "null") + "}";
  }
  return json + "]}";
}

// How long the UI thread may leave a frame of the page unanswered before the page's frames drain
// the trace themselves: it answers within a frame or two unless it is blocked.
constexpr std::int64_t kUnansweredNs = 500'000'000;

// The lanes' names: the UI thread's, then its workers' as the window names them.
std::string LanesJson() {
  std::string json = Quoted(rt::trace::kUiThreadName);
  for (int worker = 1; worker <= WorkerCount; ++worker)
    json += "," + Quoted(std::string(FrmMainRoles.worker_prefix) + std::to_string(worker));
  return "[" + json + "]";
}

}  // namespace

struct TRunView::TState {
  int target = 0;
  // The UI thread's alone.
  bool shown = true;
  bool recording = false;
  bool ending = false;    // the run has ended at end_ns; the next event finishes it
  bool teardown = false;  // the window is closing
  std::int64_t end_ns = 0;
  // What a drain reads and changes, which the UI thread and the page's frames share: guarded by
  // drain_mutex, but for the UI thread's reads of origin_ns, which only it writes.
  std::int64_t origin_ns = 0;
  rt::trace::TraceLanes lanes{FrmMainRoles};
  rt::trace::RingWatch ring{FrmMainRoles};

  void OnEvent(TEventKind kind) {
    // Once the window closes, the page's frames own this state (HandToPage): an event still queued
    // then, which an error box during the teardown would dispatch, must not touch it as well.
    if (teardown)
      return;
    Reclaim(kind == kFrame);
    if (kind == kFrame) {
      if (ending)
        Finish(false);
      else if (recording)
        Take(false);
    } else if (kind == kShown) {
      shown = true;
    } else if (kind == kHidden) {
      shown = false;
      if (recording)
        rt::trace::Stop();
      recording = ending = false;
      std::lock_guard lock(drain_mutex);
      live_view = nullptr;
    }
  }

  // Listens from now on: the view's time axis starts here. The page is told by the caller.
  void Begin(bool closing) {
    if (ending)
      Finish(false);
    Reclaim(false);
    rt::trace::Start();
    {
      std::lock_guard lock(drain_mutex);
      lanes = rt::trace::TraceLanes(FrmMainRoles);
      ring = rt::trace::RingWatch(FrmMainRoles);
      origin_ns = rt::trace::Now();
      live_view = this;
    }
    recording = true;
    teardown = closing;
  }

  static void TellPageBegins(bool closing) {
    page::Send([closing] { view_js::begin(closing); });
  }

  void Take(bool last) {
    page::TRequest request;
    {
      std::lock_guard lock(drain_mutex);
      request = Taken(last);
    }
    page::Send(std::move(request));
  }

  // What Take hands on, as a request for the page; with drain_mutex held. Each drain also looks
  // for a ring of waits, which the page is told of once it stands.
  page::TRequest Taken(bool last) {
    const rt::trace::Batch batch = rt::trace::Drain();
    lanes.Add(batch);
    const std::int64_t now = last ? end_ns : rt::trace::Now();
    auto closed = Encoded(lanes.TakeClosed(last), origin_ns);
    auto open = Encoded(lanes.Open(now), origin_ns);
    auto pending = Encoded(lanes.TakePending(), origin_ns);
    auto links = Encoded(lanes.TakeLinks(), lanes.OpenLinks(now));
    std::string stuck;
    if (const auto found = ring.Look(lanes.Stretches(), batch, now))
      stuck = RingJson(*found, origin_ns);
    return [closed = std::move(closed), open = std::move(open), pending = std::move(pending),
            links = std::move(links), now = Ms(now, origin_ns), stuck = std::move(stuck)] {
      view_js::add(closed, open, pending, links, now);
      if (!stuck.empty())
        view_js::ring(stuck.c_str());
    };
  }

  // While the window closes, the UI thread waits for the workers and takes no events: the page's
  // frames then drain the trace themselves, on the browser's main thread, until the view is freed
  // (PageFrame). The UI thread touches none of the view's state meanwhile.
  void HandToPage() {
    std::lock_guard lock(drain_mutex);
    page_drains_for = this;
    taken_over = false;
  }
  static void TakeBack() {
    std::lock_guard lock(drain_mutex);
    page_drains_for = live_view = nullptr;
    taken_over = false;
    frame_asked_ns = 0;
  }

  // The UI thread is here, so it answers the page's frames again: it takes the drain back from
  // the page, if the page took it over (PageFrame). `answers`: it answers the frame asked for.
  static void Reclaim(bool answers) {
    std::lock_guard lock(drain_mutex);
    if (answers)
      frame_asked_ns = 0;
    if (taken_over)
      page_drains_for = nullptr;
    taken_over = false;
  }

  // The browser's main thread: a frame of the page asks for what came since the last. The UI
  // thread answers, unless the page drains for it: at the teardown, or once it has left a frame
  // unanswered for kUnansweredNs (a UI thread that has deadlocked never answers again; the page
  // asks again meanwhile, view.js). The request is made under the lock, and drawn after it: the
  // UI thread waits for the one, never for the page's drawing.
  static void PageFrame(int target) {
    page::TRequest draw;
    bool ask = false;
    {
      std::lock_guard lock(drain_mutex);
      const std::int64_t now = rt::trace::Now();
      if (!page_drains_for && live_view && frame_asked_ns != 0 &&
          now - frame_asked_ns >= kUnansweredNs) {
        page_drains_for = live_view;
        taken_over = true;
      }
      if (page_drains_for) {
        draw = page_drains_for->Taken(false);
      } else if (frame_asked_ns == 0) {
        frame_asked_ns = now;
        ask = true;
      }
    }
    if (draw)
      draw();
    else if (ask)
      PostEvent({kFrame, target});
  }

  static std::mutex drain_mutex;
  static TState* page_drains_for;      // guarded by drain_mutex
  static TState* live_view;            // guarded by drain_mutex: the view while it records
  static bool taken_over;              // guarded by drain_mutex: the page drains for a blocked UI
  static std::int64_t frame_asked_ns;  // guarded by drain_mutex: a frame unanswered since, or 0

  // The run, or the teardown, is over at end_ns: the last of it, its numbers and its JSON go to
  // the page. `gone`: the program is about to end, so this waits until the page has them.
  void Finish(bool gone) {
    rt::trace::Stop();
    page::TRequest last;
    page::TRequest request;
    {
      std::lock_guard lock(drain_mutex);
      last = Taken(true);
      const auto& threads = lanes.Threads();
      request = [summary = SummaryJson(rt::trace::SummariseRun(lanes.Stretches(), threads,
                                                               FrmMainRoles, origin_ns, end_ns)),
                 json = rt::trace::TraceEventJson(threads, lanes.Stretches(), origin_ns),
                 closing = teardown] { view_js::finish(summary.c_str(), json.c_str(), closing); };
      live_view = nullptr;
    }
    page::Send(std::move(last));
    if (gone)
      page::Ask(request);
    else
      page::Send(std::move(request));
    recording = ending = false;
  }
};

std::mutex TRunView::TState::drain_mutex;
TRunView::TState* TRunView::TState::page_drains_for = nullptr;
TRunView::TState* TRunView::TState::live_view = nullptr;
bool TRunView::TState::taken_over = false;
std::int64_t TRunView::TState::frame_asked_ns = 0;

TRunView::TRunView() : state_(std::make_unique<TState>()) {
  TState* state = state_.get();
  state->target = AddTarget([state](TEventKind kind) { state->OnEvent(kind); });
  page::Send([target = state->target, shapes = ShapesJson(), lanes = LanesJson()] {
    view_js::create(target, shapes.c_str(), lanes.c_str());
  });
  the_view = state;
}

TRunView::~TRunView() {
  the_view = nullptr;
  RemoveTarget(state_->target);
  TState::TakeBack();
  if (!state_->recording)
    return;
  state_->end_ns = rt::trace::Now();
  state_->Finish(true);
}

void NoteStartCommand() {
  if (!the_view || !the_view->shown)
    return;
  the_view->Begin(false);
  TRunView::TState::TellPageBegins(false);
}

void NoteRunEnds() {
  if (!the_view || !the_view->recording || the_view->teardown || the_view->ending)
    return;
  the_view->end_ns = rt::trace::Now();
  the_view->ending = true;
  PostEvent({kFrame, the_view->target});
}

// From here on the page's frames drain the trace (HandToPage): the page is told only then, so that
// its next frame finds the trace handed over.
void NoteClose() {
  if (!the_view || !the_view->shown)
    return;
  if (!the_view->recording || the_view->ending) {
    the_view->Begin(true);
    the_view->HandToPage();
    TRunView::TState::TellPageBegins(true);
    return;
  }
  the_view->teardown = true;
  const double at = Ms(rt::trace::Now(), the_view->origin_ns);
  the_view->HandToPage();
  page::Send([at] { view_js::closing(at); });
}

// The page's frames, and the view's switch, come in here, on the browser's main thread (view.js).
void view_js::frame(int target) {
  TRunView::TState::PageFrame(target);
}

void view_js::shown(int target, bool shown) {
  PostEvent({shown ? kShown : kHidden, target});
}

}  // namespace thread_view
