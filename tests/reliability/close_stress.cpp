// Closes the window at a random moment, over and over: runs close_cycle again and again, each
// cycle a process of its own, and prints how many cycles passed. A cycle passes when its process
// exits with 0; one that has not ended within the time limit is killed and fails with a message,
// so the stress never hangs.
//
//   close_stress <close_cycle program> <cycles> [<first seed>]
//
// The moments take turns. The seeds count up from the first, drawn at random unless given and
// printed either way, so that a failed cycle can be run again on its own.
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "bounded_process.h"

namespace {

constexpr std::chrono::seconds kLimit{60};

const char* const kMoments[] = {"before-start", "during-run", "after-last-result",
                                "during-second-run"};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: close_stress <close_cycle program> <cycles> [<first seed>]\n");
    return 2;
  }
  const std::string program = argv[1];
  const int cycles = std::stoi(argv[2]);
  const unsigned first_seed =
      argc == 4 ? static_cast<unsigned>(std::stoul(argv[3])) : std::random_device()();
  std::printf("%d cycles of %s, seeds from %u\n", cycles, program.c_str(), first_seed);
  std::fflush(stdout);

  int failed = 0;
  for (int i = 0; i < cycles; ++i) {
    const std::string moment = kMoments[i % std::size(kMoments)];
    const unsigned seed = first_seed + static_cast<unsigned>(i);
    if (const auto failure = RunBounded(program, {moment, std::to_string(seed)}, kLimit)) {
      ++failed;
      std::printf("FAIL: %s %s %u: %s\n", program.c_str(), moment.c_str(), seed, failure->c_str());
      std::fflush(stdout);
    }
  }
  std::printf("%d passed, %d failed\n", cycles - failed, failed);
  return failed == 0 ? 0 : 1;
}
