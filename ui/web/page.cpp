// The requests to the page: each runs as a call of JavaScript (page.js, through the seam that
// page.seam declares) on the browser's main thread, which emscripten queues for it in the order
// of the requests.
#include "page.h"

#include <emscripten/threading.h>

#include <functional>
#include <memory>

#include "page_seam.h"

namespace ui::web::page {
namespace {

// Runs on the browser's main thread, and frees the request there.
void RunOnMainThread(void* request) {
  const std::unique_ptr<TRequest> owned(static_cast<TRequest*>(request));
  (*owned)();
}

void RunBorrowedOnMainThread(void* request) {
  (*static_cast<const TRequest*>(request))();
}

// The page's texts are JavaScript strings, which UTF8ToString makes from UTF-8.
std::string Utf8(const rt::String& text) {
  return rt::ToUtf8(text);
}

std::string JoinedLines(const std::vector<rt::String>& lines) {
  std::string joined;
  for (const rt::String& line : lines) {
    if (!joined.empty())
      joined += '\n';
    joined += Utf8(line);
  }
  return joined;
}

}  // namespace

// Its queue holds 128 requests; when it is full, this waits until the main thread has taken some,
// which it always does: it never waits for the UI thread.
void Send(TRequest request) {
  auto owned = std::make_unique<TRequest>(std::move(request));
  emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &RunOnMainThread, owned.release());
}

// It joins the same queue as the requests that Send hands on, so the page has carried out every
// one of them by then.
void Ask(const TRequest& request) {
  emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_VI, &RunBorrowedOnMainThread,
                                             const_cast<TRequest*>(&request));
}

void AddWindow(int window, const rt::String& caption, int client_width, int client_height,
               const TFont& font) {
  Send([=, caption = Utf8(caption)] {
    page_js::addWindow(window, caption.c_str(), client_width, client_height, font.Name.c_str(),
                       font.PixelSize);
  });
}

void AddLabel(int window, int label, const TBounds& bounds, const rt::String& caption) {
  Send([=, caption = Utf8(caption)] {
    page_js::addLabel(window, label, bounds.Left, bounds.Top, caption.c_str());
  });
}

void AddMemo(int window, int memo, const TBounds& bounds, const std::vector<rt::String>& lines,
             bool scroll_bars, const std::string& name, const std::string& reader_name) {
  Send([=, text = JoinedLines(lines)] {
    page_js::addMemo(window, memo, bounds, text.c_str(), scroll_bars, name.c_str(),
                     reader_name.c_str());
  });
}

void AddGrid(int window, int grid, const TBounds& bounds, const std::string& name,
             const std::string& reader_name) {
  Send([=] { page_js::addGrid(window, grid, bounds, name.c_str(), reader_name.c_str()); });
}

void AddButton(int window, int button, const TBounds& bounds, const rt::String& caption) {
  Send([=, caption = Utf8(caption)] {
    page_js::addButton(window, button, bounds, caption.c_str());
  });
}

void Remove(int element) {
  Send([=] { page_js::remove(element); });
}

void SetText(int element, const rt::String& text) {
  Send([=, text = Utf8(text)] { page_js::setText(element, text.c_str()); });
}

void AppendLine(int memo, const rt::String& line) {
  Send([=, line = Utf8(line)] { page_js::appendLine(memo, line.c_str()); });
}

void SetGridSize(int grid, int cols, int rows) {
  Send([=] { page_js::setGridSize(grid, cols, rows); });
}

void SetCell(int grid, int col, int row, const rt::String& text) {
  Send([=, text = Utf8(text)] { page_js::setCell(grid, col, row, text.c_str()); });
}

void SetEnabled(int element, bool enabled) {
  Send([=] { page_js::setEnabled(element, enabled); });
}

bool HasFocus(int element) {
  bool focused = false;
  Ask([&] { focused = page_js::hasFocus(element); });
  return focused;
}

void SetVisible(int window, bool visible) {
  Send([=] { page_js::setVisible(window, visible); });
}

void ShowBox(int box, const std::string& title, const std::string& text) {
  Send([=] { page_js::showBox(box, title.c_str(), text.c_str()); });
}

void CloseBox(int box) {
  Send([=] { page_js::closeBox(box); });
}

void PressBoxOk(int box) {
  Send([=] { page_js::pressBoxOk(box); });
}

}  // namespace ui::web::page
