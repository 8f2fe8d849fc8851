// A small threaded WebAssembly program on which the browser driver's own tests check that it sees
// what a page's program does: a std::thread that really runs beside main, its output, and the exit
// code chosen by the page's address (?arg=3 ends with exit code 3, ?arg=hang never ends).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

int main(int argc, char** argv) {
  const std::string_view choice = argc > 1 ? argv[1] : "0";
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
