#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/conversions.h"
#include "ui/controls.h"

// What the UI thread asks of the page, whose DOM only the browser's main thread may touch. Each
// function hands its request to the main thread and returns at once: the requests of the UI
// thread reach the page in the order it made them, and the page draws them when the main thread
// gets to them (all but HasFocus). Elements are named by the numbers their controls have as event
// targets (event_loop.h). UI thread only.
namespace ui::web::page {

// Hands `request` to the browser's main thread without waiting for it, behind the requests made
// before; or runs it there and waits until it has run. For the page's parts that are not controls.
using TRequest = std::function<void()>;
void Send(TRequest request);
void Ask(const TRequest& request);

struct TFont {
  std::string Name;
  int PixelSize;
};

void AddWindow(int window, const rt::String& caption, int client_width, int client_height,
               const TFont& font);
void AddLabel(int window, int label, const TBounds& bounds, const rt::String& caption);
void AddMemo(int window, int memo, const TBounds& bounds, const std::vector<rt::String>& lines,
             bool scroll_bars, const std::string& name, const std::string& reader_name);
void AddGrid(int window, int grid, const TBounds& bounds, const std::string& name,
             const std::string& reader_name);
void AddButton(int window, int button, const TBounds& bounds, const rt::String& caption);
// Takes the element, and what it holds, out of the page.
void Remove(int element);

void SetText(int element, const rt::String& text);
void AppendLine(int memo, const rt::String& line);
void SetGridSize(int grid, int cols, int rows);
void SetCell(int grid, int col, int row, const rt::String& text);
void SetEnabled(int element, bool enabled);
// Whether the element has the keyboard focus, once the page has carried out the requests made
// before. Unlike the others, this request waits for the page's answer.
bool HasFocus(int element);
// Shows or hides a window; a window shown for the first time gives the focus to its first
// control in tab order.
void SetVisible(int window, bool visible);

// A modal box over the whole page: the rest of the page takes no input while it shows.
void ShowBox(int box, const std::string& title, const std::string& text);
void CloseBox(int box);
// Presses the box's OK button, as the user would: the page then posts the answer.
void PressBoxOk(int box);

}  // namespace ui::web::page
