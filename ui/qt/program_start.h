// The steps of the program's entry on Qt, shared by the entry itself (main.cpp) and by the
// start-up benchmark, which starts the program as the entry does.
#pragma once

#include <functional>

namespace ui::qt {

// Prepares the application as the program needs it: the screen's scaling, the application object
// with its icon and desktop file, the error box and the pump of the calls onto the UI thread.
// Then runs `program` and returns what it returns.
int RunPrepared(int& argc, char** argv, const std::function<int()>& program);

}  // namespace ui::qt
