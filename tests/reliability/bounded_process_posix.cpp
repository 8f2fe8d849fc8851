/*
 * Spawns the child, then polls it every 10 ms without blocking until it ends or the deadline
 * passes; the status that waitpid leaves decides the returned text.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "bounded_process.h"

extern char** environ;

std::optional<std::string> RunBounded(const std::string& program,
                                      const std::vector<std::string>& args,
                                      std::chrono::seconds limit) {
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of texts, which therefore must not grow from here on.
  for (std::string& text : texts)
    argv.push_back(text.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ))
    return std::string("could not start: ") + std::strerror(error);

  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child, which would otherwise stay a zombie.
      waitpid(pid, &status, 0);
      return "did not end within " + std::to_string(limit.count()) + " s: it hangs, killed";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return std::nullopt;
  if (WIFEXITED(status))
    return "exit code " + std::to_string(WEXITSTATUS(status));
  // Without WUNTRACED, waitpid reports only children that have ended, so a signal is all that is
  // left.
  return "ended by signal " + std::to_string(WTERMSIG(status));
}
