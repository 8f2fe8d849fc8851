#pragma once

#include <functional>
#include <string>

// What the test driver uses of modal_box.h and the program never calls. UI thread only.
namespace ui::web::for_tests {

// Called each time a box shows, before its loop runs, with the box's number and text: the test
// driver's hands. Empty by default.
using TBoxShownHook = std::function<void(int box, const std::string& text)>;
void SetBoxShownHook(TBoxShownHook hook);

}  // namespace ui::web::for_tests
