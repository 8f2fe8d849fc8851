#pragma once

namespace rt {

// The clock behind TThread::Sleep: pauses the calling thread for at least `milliseconds`. Defined
// by real_clock.cpp (real_clock_win32.cpp on Windows); test programs that need many pauses link a
// fast one in its place.
void PauseThisThread(int milliseconds);

}  // namespace rt
