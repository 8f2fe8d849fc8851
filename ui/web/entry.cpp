// The program's entry on the web. main runs on a thread of its own (the build's PROXY_TO_PTHREAD),
// which becomes the UI thread: it may block, as a worker's Synchronize and the window's teardown
// need, while the browser's main thread stays free for the page.
#include "thread_view/run_view.h"
#include "ui/toolkit.h"
#include "ui/web/control_watch.h"

int main() {
  ui::InstallErrorBox();
  // Created before the window, so it is destroyed after it: the window's teardown waits for the
  // workers while the pump is still there to serve their calls.
  ui::TUiCallPump pump;
  // Freed after the window, while the pump still serves: it shows the teardown to its end.
  thread_view::TRunView view;
  // The window's one button gives the start command, and its run ends when the button is enabled
  // again: the view of the threads follows both, and the close box.
  ui::web::WatchControls(
      {&thread_view::NoteStartCommand, &thread_view::NoteRunEnds, &thread_view::NoteClose});
  return ui::AppMain();
}
