#pragma once

#include <chrono>

#include "runtime/trace_pauses.h"

using BenchClock = std::chrono::steady_clock;
