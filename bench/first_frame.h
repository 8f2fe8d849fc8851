#pragma once

#include <chrono>
#include <optional>

class QWidget;

// Shows `window` and runs the event loop until it has painted its first whole frame; returns
// when that was, or nothing if no frame came within seconds. UI thread.
std::optional<std::chrono::steady_clock::time_point> ShowUntilFirstFrame(QWidget& window);
