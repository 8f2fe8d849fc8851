#include "trace.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "thread_end.h"

namespace rt::trace {

std::atomic<bool> detail::listening{false};

namespace {

// A thread's steps, in chunks that its writer fills one after another and its reader frees once
// read. The writer publishes each step through `count`, and each new chunk through `next`; it never
// touches a chunk again once it has linked the next one, so the reader may free it then.
struct Chunk {
  static constexpr std::size_t kSize = 1024;
  std::array<Step, kSize> steps;
  std::atomic<std::size_t> count{0};
  std::atomic<Chunk*> next{nullptr};
};

struct Buffer {
  explicit Buffer(ThreadInfo info) : info(std::move(info)), read(new Chunk), write(read) {}
  ~Buffer() {
    while (read) {
      Chunk* next = read->next.load(std::memory_order_acquire);
      delete read;
      read = next;
    }
  }
  const ThreadInfo info;
  Chunk* read;                 // the reader's, under the registry's lock
  std::size_t read_index = 0;  // the reader's
  Chunk* write;                // the writer's
  std::thread::id writer = std::this_thread::get_id();
  std::atomic<bool> ended{false};  // the writer's thread is gone: it writes nothing more
};

struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<Buffer>> buffers;  // guarded by mutex
  std::vector<ThreadInfo> threads;               // guarded by mutex: those since Start
  std::map<std::thread::id, std::string> names;  // guarded by mutex: of threads yet to write
};

// Never destroyed: a thread may end, and mark its buffer, during the process's own end.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

std::atomic<std::uint32_t> next_thread_id{1};
std::atomic<std::uint64_t> next_lock_id{1};

// The calling thread's identity and buffer. The buffer is made at the thread's first step.
// Trivially destructible, as all thread-local data here are (thread_end.h).
struct ThisThread {
  std::uint32_t id = 0;
  Buffer* buffer = nullptr;
  std::uint32_t calls = 0;
  bool end_due = false;  // ForgetAtEnd has asked for ForgetEndedThread
};
thread_local ThisThread this_thread;

// Run as the thread ends: marks its buffer, and forgets a name it never wrote under. The registry
// finds both by the thread's id.
void ForgetEndedThread() {
  Registry& registry = TheRegistry();
  const auto me = std::this_thread::get_id();
  std::lock_guard lock(registry.mutex);
  registry.names.erase(me);
  for (const auto& buffer : registry.buffers) {
    if (buffer && buffer->writer == me)
      buffer->ended.store(true, std::memory_order_release);
  }
}

void ForgetAtEnd() {
  if (this_thread.end_due)
    return;
  this_thread.end_due = true;
  AtThreadEnd(&ForgetEndedThread);
}

Buffer& BufferOfThisThread() {
  if (this_thread.buffer)
    return *this_thread.buffer;
  ForgetAtEnd();
  if (this_thread.id == 0)
    this_thread.id = NewThreadId();
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto named = registry.names.find(std::this_thread::get_id());
  ThreadInfo info{this_thread.id, named == registry.names.end()
                                      ? "thread " + std::to_string(this_thread.id)
                                      : std::move(named->second)};
  if (named != registry.names.end())
    registry.names.erase(named);
  registry.threads.push_back(info);
  registry.buffers.push_back(std::make_unique<Buffer>(std::move(info)));
  this_thread.buffer = registry.buffers.back().get();
  return *this_thread.buffer;
}

std::int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::atomic<Clock> clock{&SteadyNow};

// The reader's side of one buffer: appends what it has not taken yet.
void TakeFrom(Buffer& buffer, std::vector<Step>& steps) {
  for (;;) {
    Chunk& chunk = *buffer.read;
    const std::size_t count = chunk.count.load(std::memory_order_acquire);
    steps.insert(steps.end(), chunk.steps.begin() + buffer.read_index, chunk.steps.begin() + count);
    buffer.read_index = count;
    if (count < Chunk::kSize)
      return;
    Chunk* next = chunk.next.load(std::memory_order_acquire);
    if (!next)
      return;
    delete buffer.read;
    buffer.read = next;
    buffer.read_index = 0;
  }
}

}  // namespace

std::int64_t Now() {
  return clock.load(std::memory_order_relaxed)();
}

void Write(Kind kind, const Args& args) {
  const std::int64_t ns = Now();
  Buffer& buffer = BufferOfThisThread();
  Chunk* chunk = buffer.write;
  std::size_t count = chunk->count.load(std::memory_order_relaxed);
  if (count == Chunk::kSize) {
    Chunk* next = new Chunk;
    chunk->next.store(next, std::memory_order_release);
    buffer.write = chunk = next;
    count = 0;
  }
  chunk->steps[count] = {ns, kind, buffer.info.id, args.row, args.number, args.id, args.label};
  chunk->count.store(count + 1, std::memory_order_release);
}

std::uint64_t NoteNewCall(Kind kind) {
  if (!On())
    return 0;
  BufferOfThisThread();  // gives the thread its id
  const std::uint64_t call = (std::uint64_t{this_thread.id} << 32) | ++this_thread.calls;
  Write(kind, {.id = call});
  return call;
}

std::uint32_t NewThreadId() {
  return next_thread_id.fetch_add(1, std::memory_order_relaxed);
}

void BindThisThread(std::uint32_t id, std::string name) {
  this_thread.id = id;
  NameThisThread(std::move(name));
}

void NameThisThread(std::string name) {
  if (this_thread.buffer)
    return;       // already known to the reader by the name it had then
  ForgetAtEnd();  // forgets the name if the thread ends before it writes
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.names[std::this_thread::get_id()] = std::move(name);
}

std::uint64_t NewLockId() {
  return next_lock_id.fetch_add(1, std::memory_order_relaxed);
}

void SetClock(Clock new_clock) {
  clock.store(new_clock, std::memory_order_relaxed);
}

void Start() {
  Drain();
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.threads.clear();
    for (const auto& buffer : registry.buffers)
      registry.threads.push_back(buffer->info);
  }
  detail::listening.store(true, std::memory_order_relaxed);
}

void Stop() {
  detail::listening.store(false, std::memory_order_relaxed);
}

Batch Drain() {
  Batch batch;
  Registry& registry = TheRegistry();
  {
    std::lock_guard lock(registry.mutex);
    auto& buffers = registry.buffers;
    for (auto& buffer : buffers) {
      // Read before taking: a buffer whose thread had ended by then has nothing more to come.
      const bool ended = buffer->ended.load(std::memory_order_acquire);
      TakeFrom(*buffer, batch.steps);
      if (ended)
        buffer.reset();
    }
    std::erase(buffers, nullptr);
    batch.threads = registry.threads;
  }
  std::stable_sort(batch.steps.begin(), batch.steps.end(),
                   [](const Step& a, const Step& b) { return a.ns < b.ns; });
  return batch;
}

}  // namespace rt::trace
