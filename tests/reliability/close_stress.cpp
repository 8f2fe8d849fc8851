// Closes the window at a random moment, over and over: runs close_cycle again and again, each
// cycle a process of its own, and prints how many cycles passed. A cycle passes when its process
// exits with 0; one that has not ended within the time limit is killed and fails with a message,
// so the stress never hangs.
//
//   close_stress <close_cycle program> <cycles> [<first seed>]
//
// The moments take turns. The seeds count up from the first, drawn at random unless given and
// printed either way, so that a failed cycle can be run again on its own.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>

extern char** environ;

namespace {

constexpr std::chrono::seconds kLimit{60};

const char* const kMoments[] = {"before-start", "during-run", "after-last-result",
                                "during-second-run"};

// Runs one cycle and waits for it, bounded; says what went wrong, if anything did.
std::optional<std::string> RunCycle(const std::string& program, const std::string& moment,
                                    unsigned seed) {
  std::string seed_text = std::to_string(seed);
  std::string program_arg = program;
  std::string moment_arg = moment;
  char* const args[] = {program_arg.data(), moment_arg.data(), seed_text.data(), nullptr};
  pid_t pid = 0;
  if (const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, args, environ))
    return std::string("could not start: ") + std::strerror(error);

  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return "did not end within " + std::to_string(kLimit.count()) + " s: it hangs, killed";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return std::nullopt;
  if (WIFEXITED(status))
    return "exit code " + std::to_string(WEXITSTATUS(status));
  return "ended by signal " + std::to_string(WTERMSIG(status));
}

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
    if (const auto failure = RunCycle(program, moment, seed)) {
      ++failed;
      std::printf("FAIL: %s %s %u: %s\n", program.c_str(), moment.c_str(), seed, failure->c_str());
      std::fflush(stdout);
    }
  }
  std::printf("%d passed, %d failed\n", cycles - failed, failed);
  return failed == 0 ? 0 : 1;
}
