#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "window_fixture.h"

// Checks of a run of the real window, shared by the programs on the fast and the real clock. Each
// reports through GoogleTest; call them inside ASSERT_NO_FATAL_FAILURE. Texts are UTF-8.

// Generous: a run on the real clock takes about three seconds.
inline constexpr std::chrono::seconds kRunLimit{30};

// The progress text for `count` results.
std::string Progress(int count);
// 1 + 2 + ... + n.
std::int32_t SumTo(std::int32_t n);
// Column `col` of the task rows 1 to 20, as the grid shows them.
std::vector<std::string> Column(const TFrmMain& window, int col);

// Runs the message loop until `done()` holds; fails the test with `what` if it does not within
// kRunLimit.
void PumpUntil(const std::function<bool()>& done, const char* what);

// Right after a start command, before the UI thread has served any call: the button is disabled,
// the progress reads 0, the Sum column is empty and run `run` has no row handed out yet.
void CheckJustStarted(WindowFixture& fixture, std::size_t run);

// Waits, bounded, until the button is enabled again and every worker has fallen idle.
void WaitForRunEnd(WindowFixture& fixture);

// Run `run` handed out every row once to workers that all took part, showed every result in its
// own row with the count rising by one, and enabled the button only after the last one.
void CheckRun(WindowFixture& fixture, std::size_t run);

// The memo holds the two lines of every task of every run so far, the number's line first, and
// each result's sum line was there before its progress was shown.
void CheckMessages(WindowFixture& fixture);

// A whole run from the start command: CheckJustStarted, WaitForRunEnd, CheckRun, CheckMessages.
void FullRun(WindowFixture& fixture);
