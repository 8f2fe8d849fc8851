// A small threaded WebAssembly program on which the browser driver's own tests check that it sees
// what a page's program does: a std::thread that really runs beside main, its output, and the exit
// code chosen by the page's address (?arg=3 ends with exit code 3, ?arg=hang never ends), and a
// thread beyond its pool (?arg=pool), which must fail to start rather than start late.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

// The pool holds main's thread and one more: with the worker still running, a third thread finds
// no Web Worker left. Returns the exit code: 0 once the third thread was refused.
int StartBeyondThePool() {
  std::atomic<bool> stop{false};
  std::thread worker([&stop] {
    while (!stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  int code = 0;
  try {
    std::thread beyond([] {});
    beyond.join();
    std::printf("a thread beyond the pool started\n");
    code = 1;
  } catch (const std::system_error& error) {
    std::printf("a thread beyond the pool was refused: %s\n", error.what());
  }
  stop = true;
  worker.join();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view choice = argc > 1 ? argv[1] : "0";
  if (choice == "pool") {
    return StartBeyondThePool();
  }
  long sum = 0;
  std::thread worker([&sum] {
    for (int term = 1; term <= 100; ++term) {
      sum += term;
    }
  });
  worker.join();
  std::printf("the worker summed 1..100 to %ld\n", sum);
  std::fprintf(stderr, "a line on stderr\n");
  if (choice == "hang") {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  return std::atoi(choice.data());
}
