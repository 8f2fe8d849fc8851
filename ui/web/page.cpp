// The requests to the page: each runs as a call of JavaScript (page.js) on the browser's main
// thread, which emscripten queues for it in the order of the requests.
#include "page.h"

#include <emscripten/em_asm.h>
#include <emscripten/threading.h>

#include <functional>
#include <memory>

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
    EM_ASM(calvendraPage.addWindow($0, UTF8ToString($1), $2, $3, UTF8ToString($4), $5), window,
           caption.c_str(), client_width, client_height, font.Name.c_str(), font.PixelSize);
  });
}

void AddLabel(int window, int label, const TBounds& bounds, const rt::String& caption) {
  Send([=, caption = Utf8(caption)] {
    EM_ASM(calvendraPage.addLabel($0, $1, $2, $3, UTF8ToString($4)), window, label, bounds.Left,
           bounds.Top, caption.c_str());
  });
}

void AddMemo(int window, int memo, const TBounds& bounds, const std::vector<rt::String>& lines,
             bool scroll_bars, const std::string& name, const std::string& reader_name) {
  Send([=, text = JoinedLines(lines)] {
    EM_ASM(calvendraPage.addMemo($0, $1, [ $2, $3, $4, $5 ], UTF8ToString($6), $7, UTF8ToString($8),
                                 UTF8ToString($9)),
           window, memo, bounds.Left, bounds.Top, bounds.Width, bounds.Height, text.c_str(),
           scroll_bars, name.c_str(), reader_name.c_str());
  });
}

void AddGrid(int window, int grid, const TBounds& bounds, const std::string& name,
             const std::string& reader_name) {
  Send([=] {
    EM_ASM(calvendraPage.addGrid($0, $1, [ $2, $3, $4, $5 ], UTF8ToString($6), UTF8ToString($7)),
           window, grid, bounds.Left, bounds.Top, bounds.Width, bounds.Height, name.c_str(),
           reader_name.c_str());
  });
}

void AddButton(int window, int button, const TBounds& bounds, const rt::String& caption) {
  Send([=, caption = Utf8(caption)] {
    EM_ASM(calvendraPage.addButton($0, $1, [ $2, $3, $4, $5 ], UTF8ToString($6)), window, button,
           bounds.Left, bounds.Top, bounds.Width, bounds.Height, caption.c_str());
  });
}

void Remove(int element) {
  Send([=] { EM_ASM(calvendraPage.remove($0), element); });
}

void SetText(int element, const rt::String& text) {
  Send([=, text = Utf8(text)] {
    EM_ASM(calvendraPage.setText($0, UTF8ToString($1)), element, text.c_str());
  });
}

void AppendLine(int memo, const rt::String& line) {
  Send([=, line = Utf8(line)] {
    EM_ASM(calvendraPage.appendLine($0, UTF8ToString($1)), memo, line.c_str());
  });
}

void SetGridSize(int grid, int cols, int rows) {
  Send([=] { EM_ASM(calvendraPage.setGridSize($0, $1, $2), grid, cols, rows); });
}

void SetCell(int grid, int col, int row, const rt::String& text) {
  Send([=, text = Utf8(text)] {
    EM_ASM(calvendraPage.setCell($0, $1, $2, UTF8ToString($3)), grid, col, row, text.c_str());
  });
}

void SetEnabled(int element, bool enabled) {
  Send([=] { EM_ASM(calvendraPage.setEnabled($0, $1), element, enabled); });
}

bool HasFocus(int element) {
  bool focused = false;
  Ask([&] { focused = EM_ASM_INT(return calvendraPage.hasFocus($0), element); });
  return focused;
}

void SetVisible(int window, bool visible) {
  Send([=] { EM_ASM(calvendraPage.setVisible($0, $1), window, visible); });
}

void ShowBox(int box, const std::string& title, const std::string& text) {
  Send([=] {
    EM_ASM(calvendraPage.showBox($0, UTF8ToString($1), UTF8ToString($2)), box, title.c_str(),
           text.c_str());
  });
}

void CloseBox(int box) {
  Send([=] { EM_ASM(calvendraPage.closeBox($0), box); });
}

void PressBoxOk(int box) {
  Send([=] { EM_ASM(calvendraPage.pressBoxOk($0), box); });
}

}  // namespace ui::web::page
