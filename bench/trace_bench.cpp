// What a step of the trace costs: one relaxed load while nobody listens, and a clock read and a
// write into the thread's own buffer while someone does. The drain is part of the cost when on: a
// reader takes the steps as the browser's frame or a test would, every 1024 steps.
#include <benchmark/benchmark.h>

#include <mutex>

#include "runtime/lock.h"
#include "runtime/trace.h"

namespace {

constexpr int kDrainEvery = 1024;

void Listen(benchmark::State& state) {
  if (state.range(0))
    rt::trace::Start();
  else
    rt::trace::Stop();
}

void Done(benchmark::State& state) {
  rt::trace::Stop();
  rt::trace::Drain();
  state.SetLabel(state.range(0) ? "on" : "off");
}

void BM_TraceStep(benchmark::State& state) {
  Listen(state);
  int n = 0;
  for (auto _ : state) {
    rt::trace::Note(rt::trace::Kind::kCellWritten, {.row = 1, .number = n});
    if (++n == kDrainEvery) {
      n = 0;
      benchmark::DoNotOptimize(rt::trace::Drain());
    }
  }
  Done(state);
}
BENCHMARK(BM_TraceStep)->Arg(0)->Arg(1);

// A lock taken and left by one thread: the plain mutex, and the traced lock off and on (two steps
// when on, wait and hold, plus the release).
void BM_StdMutex(benchmark::State& state) {
  std::mutex mutex;
  for (auto _ : state)
    std::lock_guard lock(mutex);
}
BENCHMARK(BM_StdMutex);

void BM_TracedLock(benchmark::State& state) {
  Listen(state);
  rt::TLock lock("bench lock");
  int n = 0;
  for (auto _ : state) {
    { std::lock_guard guard(lock); }
    if (++n == kDrainEvery) {
      n = 0;
      benchmark::DoNotOptimize(rt::trace::Drain());
    }
  }
  Done(state);
}
BENCHMARK(BM_TracedLock)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
