#pragma once

#include <chrono>
#include <functional>
#include <string>

// A modal box of the page (an error box, for example) with its modal loop on the UI thread. UI
// thread only.
namespace ui::web {

// Shows a box with `title` and `text` over the page, and runs the UI thread's loop until the user
// answers it: the calls onto the UI thread go on being served meanwhile. With `close_when`, the
// box also closes as soon as that holds, looked at every millisecond.
void RunModalBox(const std::string& title, const std::string& text,
                 const std::function<bool()>& close_when = {});

}  // namespace ui::web
