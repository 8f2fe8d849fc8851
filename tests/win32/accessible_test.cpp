// The window as a screen reader reads it through MSAA: the calls a reader makes (oleacc's
// AccessibleObjectFromWindow, then IAccessible) and the events it listens for. The grid answers
// with a table of its own; the other controls are the system's, which answer by themselves.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "msaa_client.h"
#include "native_window.h"
#include "toolkit_driver.h"

namespace {

constexpr std::chrono::seconds kLimit{10};
constexpr int kCols = 3;
constexpr int kRows = TaskCount + 1;

struct Cell {
  int col;
  int row;
  LONG ChildId() const { return row * kCols + col + 1; }  // row by row from 1
};

void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "(" << cell.col << ", " << cell.row << ")";
}

std::wstring Wide(const rt::String& text) {
  return {text.begin(), text.end()};
}

// The events of the grid's client area that this process raises, as a reader listening for them
// gets them: delivered through the message loop. One at a time.
class GridEvents {
 public:
  explicit GridEvents(HWND grid) : grid_(grid) {
    listening_ = this;
    hook_ = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE, nullptr, &OnEvent,
                            GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  }
  ~GridEvents() {
    UnhookWinEvent(hook_);
    listening_ = nullptr;
  }
  GridEvents(const GridEvents&) = delete;
  GridEvents& operator=(const GridEvents&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  // The children named by the events of one kind so far, in order.
  std::vector<LONG> Children(DWORD event) const {
    std::vector<LONG> children;
    for (const auto& [kind, child] : seen_) {
      if (kind == event)
        children.push_back(child);
    }
    return children;
  }

 private:
  static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                               DWORD, DWORD) {
    if (listening_ && window == listening_->grid_ && object == OBJID_CLIENT)
      listening_->seen_.emplace_back(event, child);
  }

  static inline GridEvents* listening_ = nullptr;
  HWND grid_;
  HWINEVENTHOOK hook_ = nullptr;
  std::vector<std::pair<DWORD, LONG>> seen_;
};

class Win32Accessibility : public testing::Test {
 protected:
  void PressKey(WPARAM key) {
    PostMessageW(window_->sgNums(), WM_KEYDOWN, key, 1);
    PostMessageW(window_->sgNums(), WM_KEYUP, key, 0xC0000001);
    HandleWaitingMessages();
  }

  std::unique_ptr<NativeWindow> window_ = std::make_unique<NativeWindow>();
};

TEST_F(Win32Accessibility, gridIsATableOfItsCellsWithTheirTextsAndHeaders) {
  const AccessiblePtr table = ClientOf(window_->sgNums());
  ASSERT_TRUE(table);
  LONG count = 0;
  EXPECT_EQ(table->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, kCols * kRows);
  EXPECT_EQ(RoleOf(*table), ROLE_SYSTEM_TABLE);
  const struct {
    Cell cell;
    const wchar_t* name;
    LONG role;
  } headers[] = {
      {{0, 0}, L"序号", ROLE_SYSTEM_COLUMNHEADER}, {{1, 0}, L"Num", ROLE_SYSTEM_COLUMNHEADER},
      {{2, 0}, L"Sum", ROLE_SYSTEM_COLUMNHEADER},  {{0, 1}, L"1", ROLE_SYSTEM_ROWHEADER},
      {{0, 20}, L"20", ROLE_SYSTEM_ROWHEADER},
  };
  for (const auto& header : headers) {
    EXPECT_EQ(NameOf(*table, header.cell.ChildId()), header.name)
        << testing::PrintToString(header.cell);
    EXPECT_EQ(RoleOf(*table, header.cell.ChildId()), header.role)
        << testing::PrintToString(header.cell);
  }
  // Every cell: its text, its role, and whether it can be chosen at all.
  ui::TStringGrid& grid = *window_->Form().sgNums;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const Cell cell{col, row};
      const bool fixed = col == 0 || row == 0;
      SCOPED_TRACE(testing::PrintToString(cell));
      EXPECT_EQ(NameOf(*table, cell.ChildId()), Wide(grid.Cells(col, row)));
      EXPECT_EQ(RoleOf(*table, cell.ChildId()), row == 0   ? ROLE_SYSTEM_COLUMNHEADER
                                                : col == 0 ? ROLE_SYSTEM_ROWHEADER
                                                           : ROLE_SYSTEM_CELL);
      const LONG choosable = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
      EXPECT_EQ(StateOf(*table, cell.ChildId()) & choosable, fixed ? 0 : choosable);
    }
  }
  BSTR name = nullptr;
  EXPECT_EQ(table->get_accName(Child(kCols * kRows + 1), &name), E_INVALIDARG) << "past the last";
}

// The current cell is the focused child while the grid has the focus, and a reader is told of
// each move as it happens.
TEST_F(Win32Accessibility, focusFollowsTheArrowKeys) {
  const AccessiblePtr table = ClientOf(window_->sgNums());
  ASSERT_TRUE(table);
  GridEvents events(window_->sgNums());
  ASSERT_TRUE(events.Hooked());
  SetFocus(window_->sgNums());
  HandleWaitingMessages();
  EXPECT_EQ(FocusOf(*table), (Cell{1, 1}.ChildId()));
  EXPECT_TRUE(std::ranges::count(events.Children(EVENT_OBJECT_FOCUS), Cell{1, 1}.ChildId()))
      << "the grid took the focus, and no reader was told which cell has it";
  const struct {
    const char* key_name;
    WPARAM key;
    Cell current;
  } steps[] = {
      {"Right", VK_RIGHT, {2, 1}}, {"Down", VK_DOWN, {2, 2}}, {"Down", VK_DOWN, {2, 3}},
      {"Left", VK_LEFT, {1, 3}},   {"Up", VK_UP, {1, 2}},     {"Left", VK_LEFT, {1, 2}},
  };
  const LONG focused_and_selected = STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED;
  Cell before{1, 1};
  for (const auto& step : steps) {
    const std::size_t told_before = events.Children(EVENT_OBJECT_FOCUS).size();
    PressKey(step.key);
    const std::vector<LONG> told = events.Children(EVENT_OBJECT_FOCUS);
    const LONG current = step.current.ChildId();
    EXPECT_EQ(FocusOf(*table), current) << "after " << step.key_name;
    EXPECT_EQ(StateOf(*table, current) & focused_and_selected, focused_and_selected)
        << "after " << step.key_name;
    if (current == before.ChildId()) {
      EXPECT_EQ(told.size(), told_before) << step.key_name << " moved nothing, yet was told";
      continue;
    }
    EXPECT_EQ(StateOf(*table, before.ChildId()) & focused_and_selected, 0)
        << "the cell left by " << step.key_name;
    ASSERT_GT(told.size(), told_before) << "no focus event after " << step.key_name;
    EXPECT_EQ(told.back(), current) << "the focus event after " << step.key_name;
    before = step.current;
  }
  // Another control has the focus: the current cell stays selected, but not focused.
  SetFocus(window_->memMsg());
  HandleWaitingMessages();
  EXPECT_EQ(FocusOf(*table), -1);
  EXPECT_EQ(StateOf(*table, before.ChildId()) & focused_and_selected, STATE_SYSTEM_SELECTED);
  EXPECT_EQ(StateOf(*table, CHILDID_SELF) & STATE_SYSTEM_FOCUSED, 0);
}

TEST_F(Win32Accessibility, sumCellsAreNamedByTheirSumsAsTheRunFillsThem) {
  const AccessiblePtr table = ClientOf(window_->sgNums());
  const AccessiblePtr label = ClientOf(window_->lblProcess());
  ASSERT_TRUE(table && label);
  GridEvents events(window_->sgNums());
  ASSERT_TRUE(events.Hooked());
  SendMessageW(window_->btnWork(), BM_CLICK, 0, 0);
  const auto all_named = [&table] {
    for (int row = 1; row <= TaskCount; ++row) {
      if (NameOf(*table, Cell{2, row}.ChildId()).empty())
        return false;
    }
    return true;
  };
  ASSERT_TRUE(toolkit_driver::PumpUntil(all_named, kLimit)) << "the Sum column never filled";
  HandleWaitingMessages();  // and the events of the last ones
  const std::vector<LONG> renamed = events.Children(EVENT_OBJECT_NAMECHANGE);
  for (int row = 1; row <= TaskCount; ++row) {
    const long long n = std::stoll(NameOf(*table, Cell{1, row}.ChildId()));
    const LONG sum = Cell{2, row}.ChildId();
    EXPECT_EQ(NameOf(*table, sum), std::to_wstring(n * (n + 1) / 2)) << "row " << row;
    EXPECT_TRUE(std::ranges::count(renamed, sum)) << "no reader was told of the sum of row " << row;
  }
  // The label draws its caption itself, and keeps it as its window text, which readers read.
  EXPECT_EQ(NameOf(*label), L"共:20,已完成:20");
}

// A rectangle, comparable and printable.
struct Box {
  LONG left, top, right, bottom;
  bool operator==(const Box&) const = default;
};

void PrintTo(const Box& box, std::ostream* out) {
  *out << "{" << box.left << ", " << box.top << " to " << box.right << ", " << box.bottom << "}";
}

Box BoxOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

// Where the grid paints its highlight, in screen coordinates: the bounding box of the pixels of
// the highlight colour, read from the window.
Box HighlightOnScreen(HWND grid) {
  UpdateWindow(grid);
  RECT client{};
  GetClientRect(grid, &client);
  const int width = client.right;
  const int height = client.bottom;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // top-down: row 0 first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC screen = GetDC(grid);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const DWORD wanted =
      GetRValue(highlight) << 16 | GetGValue(highlight) << 8 | GetBValue(highlight);
  RECT box{width, height, -1, -1};
  const auto* pixels = static_cast<const DWORD*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((pixels[y * width + x] & 0xFFFFFF) != wanted)
        continue;
      box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
             std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
    }
  }
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(grid, screen);
  MapWindowPoints(grid, HWND_DESKTOP, reinterpret_cast<POINT*>(&box), 2);
  return BoxOf(box);
}

// A reader finds a cell where the user sees it: the current cell's place is the rectangle that
// the grid paints highlighted, and a point in it is that cell.
TEST_F(Win32Accessibility, cellsAreWhereTheGridPaintsThem) {
  const HWND grid = window_->sgNums();
  const AccessiblePtr table = ClientOf(grid);
  ASSERT_TRUE(table);
  // The grid marks its current cell by a focus rectangle while it has the focus; without it, by
  // the highlight.
  SetFocus(window_->memMsg());
  HandleWaitingMessages();
  RECT window{};
  GetWindowRect(grid, &window);
  EXPECT_EQ(BoxOf(LocationOf(*table, CHILDID_SELF)), BoxOf(window));
  const struct {
    const char* key_name;
    WPARAM key;
    Cell current;
  } steps[] = {
      {"no key", 0, {1, 1}},
      {"PageDown", VK_NEXT, {1, TaskCount}},
      {"Right", VK_RIGHT, {2, TaskCount}},
      {"Up", VK_UP, {2, TaskCount - 1}},
  };
  for (const auto& step : steps) {
    if (step.key)
      PressKey(step.key);
    const Box painted = HighlightOnScreen(grid);
    const LONG cell = step.current.ChildId();
    EXPECT_EQ(BoxOf(LocationOf(*table, cell)), painted) << "after " << step.key_name;
    const POINT inside[] = {
        {painted.left, painted.top},
        {(painted.left + painted.right) / 2, (painted.top + painted.bottom) / 2},
        {painted.right - 1, painted.bottom - 1}};
    for (const POINT point : inside)
      EXPECT_EQ(HitTest(*table, point), cell) << "after " << step.key_name;
  }
  EXPECT_EQ(HitTest(*table, {window.right + 5, window.top}), -1) << "a point beside the grid";
}

// The label, the memos and the button are the system's own controls, which answer for
// themselves: the button and the label by their names, the memos by their values. (Their roles
// are the system's too; Wine gives the button and the label a plain client's.)
TEST_F(Win32Accessibility, systemControlsGiveTheirTexts) {
  const struct {
    const char* name;
    HWND control;
    bool by_value;
    std::wstring text;
  } controls[] = {
      {"btnWork", window_->btnWork(), false, L"测试"},
      {"lblProcess", window_->lblProcess(), false, L"lblProcess"},
      {"memMsg", window_->memMsg(), true, L"memMsg"},
      {"memInfo", window_->memInfo(), true, TextOf(window_->memInfo())},
  };
  ASSERT_TRUE(controls[3].text.starts_with(L"memInfo\r\nCalvendra by Morrowick"));
  for (const auto& c : controls) {
    const AccessiblePtr control = ClientOf(c.control);
    ASSERT_TRUE(control) << c.name;
    EXPECT_EQ(c.by_value ? ValueOf(*control) : NameOf(*control), c.text) << c.name;
  }
}

// A reader may hold the table longer than the grid lives, whichever goes first, the grid's window
// or the grid: it is then told that the table is gone, and nothing of the grid is read.
TEST_F(Win32Accessibility, tableIsDisconnectedOnceTheGridIsGone) {
  const struct {
    const char* what;
    void (*end)(std::unique_ptr<NativeWindow>& window);
  } ends[] = {
      {"the window freed", [](std::unique_ptr<NativeWindow>& window) { window.reset(); }},
      {"the grid's window destroyed",
       [](std::unique_ptr<NativeWindow>& window) { DestroyWindow(window->sgNums()); }},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.what);
    if (!window_)
      window_ = std::make_unique<NativeWindow>();
    AccessiblePtr table = ClientOf(window_->sgNums());
    ASSERT_TRUE(table);
    end.end(window_);
    LONG count = -1;
    EXPECT_EQ(table->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
    BSTR name = nullptr;
    EXPECT_EQ(table->get_accName(Child(2), &name), CO_E_OBJNOTCONNECTED);
    VARIANT focus{};
    EXPECT_EQ(table->get_accFocus(&focus), CO_E_OBJNOTCONNECTED);
    LONG left = 0, top = 0, width = 0, height = 0;
    EXPECT_EQ(table->accLocation(&left, &top, &width, &height, Child(2)), CO_E_OBJNOTCONNECTED);
    VARIANT hit{};
    EXPECT_EQ(table->accHitTest(0, 0, &hit), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(table.release()->Release(), 0u) << "a reference is left behind";
  }
}

}  // namespace
