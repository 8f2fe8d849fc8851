// Checks a trace-event JSON file, such as the one the page's save button writes, with the tests'
// validator (tests/support/trace_event_check.h): prints each problem and fails if there is one.
//
//   node trace_event_validate.js <file.json>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "trace_event_check.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: trace_event_validate <file.json>\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  std::ostringstream text;
  text << file.rdbuf();
  const auto problems = TraceEventProblems(text.str());
  for (const auto& problem : problems)
    std::fprintf(stderr, "%s\n", problem.c_str());
  return problems.empty() ? 0 : 1;
}
