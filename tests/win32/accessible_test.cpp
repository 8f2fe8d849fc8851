// The window as a screen reader reads it through MSAA: the calls a reader makes (oleacc's
// AccessibleObjectFromWindow, then IAccessible) and the events it listens for. The grid answers
// with a table of its own; the other controls are the system's, which answer by themselves.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "msaa_client.h"
#include "native_window.h"
#include "ui/test_driver.h"
#include "ui/win32/accessibility/uia/uia_core.h"
#include "ui/win32/accessibility/uia/uia_core_for_tests.h"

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

// An event of the grid's client area as a reader gets it: what happened, to which child
// (CHILDID_SELF: the table itself).
struct Event {
  DWORD event;
  LONG child;
  bool operator==(const Event&) const = default;
};

void PrintTo(const Event& event, std::ostream* out) {
  switch (event.event) {
    case EVENT_OBJECT_FOCUS:
      *out << "focus";
      break;
    case EVENT_OBJECT_SELECTION:
      *out << "selection";
      break;
    case EVENT_OBJECT_SELECTIONWITHIN:
      *out << "selection within";
      break;
    default:
      *out << "event 0x" << std::hex << event.event << std::dec;
  }
  *out << " of " << event.child;
}

Event FocusOn(Cell cell) {
  return {EVENT_OBJECT_FOCUS, cell.ChildId()};
}
// The cell alone is selected now.
Event SelectionOf(Cell cell) {
  return {EVENT_OBJECT_SELECTION, cell.ChildId()};
}
// Several cells came or went from the selection at once: the table tells it as a whole.
constexpr Event kSelectionWithin{EVENT_OBJECT_SELECTIONWITHIN, CHILDID_SELF};

// The events of the grid's client area that this process raises, from the focus to a change of
// name, as a reader listening for them gets them: out of context, delivered through the message
// loop, in the order they were raised. (In context, through a hook in this program, they come
// too under Wine, during the call that raises them.) One at a time.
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
    for (const Event& seen : seen_) {
      if (seen.event == event)
        children.push_back(seen.child);
    }
    return children;
  }
  // Every event since the last call, in order.
  std::vector<Event> Take() { return std::exchange(seen_, {}); }

 private:
  static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                               DWORD, DWORD) {
    if (listening_ && window == listening_->grid_ && object == OBJID_CLIENT)
      listening_->seen_.push_back({event, child});
  }

  static inline GridEvents* listening_ = nullptr;
  HWND grid_;
  HWINEVENTHOOK hook_ = nullptr;
  std::vector<Event> seen_;
};

// The cells of the rectangle between two corners, row by row.
std::vector<LONG> CellsBetween(Cell from, Cell to) {
  std::vector<LONG> cells;
  for (int row = std::min(from.row, to.row); row <= std::max(from.row, to.row); ++row) {
    for (int col = std::min(from.col, to.col); col <= std::max(from.col, to.col); ++col)
      cells.push_back(Cell{col, row}.ChildId());
  }
  return cells;
}

enum Modifiers { kNoModifier = 0, kShift = 1, kControl = 2 };

// Shift and Ctrl held, for the messages handled meanwhile, in the key state of the thread, which
// is what the grid reads; let go on leaving.
class HeldModifiers {
 public:
  explicit HeldModifiers(int modifiers) {
    GetKeyboardState(saved_);
    BYTE held[256];
    std::copy(std::begin(saved_), std::end(saved_), held);
    if (modifiers & kShift)
      held[VK_SHIFT] = 0x80;
    if (modifiers & kControl)
      held[VK_CONTROL] = 0x80;
    SetKeyboardState(held);
  }
  ~HeldModifiers() { SetKeyboardState(saved_); }
  HeldModifiers(const HeldModifiers&) = delete;
  HeldModifiers& operator=(const HeldModifiers&) = delete;

 private:
  BYTE saved_[256] = {};
};

class Win32Accessibility : public testing::Test {
 protected:
  void PressKey(WPARAM key, int modifiers = kNoModifier) {
    const HeldModifiers held(modifiers);
    PostMessageW(window_->sgNums(), WM_KEYDOWN, key, 1);
    PostMessageW(window_->sgNums(), WM_KEYUP, key, 0xC0000001);
    HandleWaitingMessages();
  }

  // A click in the middle of the cell, where the table says the cell is.
  void Click(IAccessible& table, Cell cell, int modifiers) {
    const HeldModifiers held(modifiers);
    const RECT place = LocationOf(table, cell.ChildId());
    POINT point{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    ScreenToClient(window_->sgNums(), &point);
    const WPARAM keys = modifiers & kShift ? MK_SHIFT : 0;
    PostMessageW(window_->sgNums(), WM_LBUTTONDOWN, MK_LBUTTON | keys,
                 MAKELPARAM(point.x, point.y));
    PostMessageW(window_->sgNums(), WM_LBUTTONUP, keys, MAKELPARAM(point.x, point.y));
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
  // Read-only, as the user edits nothing in it.
  EXPECT_EQ(StateOf(*table, CHILDID_SELF) & STATE_SYSTEM_READONLY, STATE_SYSTEM_READONLY);
  // Every cell: its text, its role, whether it can be chosen at all, and read-only.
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
      const LONG state = StateOf(*table, cell.ChildId());
      EXPECT_EQ(state & choosable, fixed ? 0 : choosable);
      EXPECT_EQ(state & STATE_SYSTEM_READONLY, STATE_SYSTEM_READONLY);
    }
  }
  BSTR name = nullptr;
  EXPECT_EQ(table->get_accName(Child(kCols * kRows + 1), &name), E_INVALIDARG) << "past the last";
}

// The current cell is the focused child while the grid has the focus, the selection is the
// rectangle from it to the far corner, and a reader is told of each change as it happens, in
// one event for each: the selection first, then the focus, which is what a reader reads out.
TEST_F(Win32Accessibility, focusAndSelectionFollowKeysAndClicksAndAreTold) {
  const AccessiblePtr table = ClientOf(window_->sgNums());
  ASSERT_TRUE(table);
  GridEvents events(window_->sgNums());
  ASSERT_TRUE(events.Hooked());
  SetFocus(window_->sgNums());
  HandleWaitingMessages();
  EXPECT_EQ(FocusOf(*table), (Cell{1, 1}.ChildId()));
  EXPECT_TRUE(std::ranges::count(events.Children(EVENT_OBJECT_FOCUS), Cell{1, 1}.ChildId()))
      << "the grid took the focus, and no reader was told which cell has it";
  events.Take();
  const struct {
    const char* what;
    WPARAM key;  // none for a click on `clicked`
    Cell clicked;
    int modifiers;
    Cell current;
    Cell far_corner;
    std::vector<Event> told;
  } steps[] = {
      {"Right", VK_RIGHT, {}, kNoModifier, {2, 1}, {2, 1}, {SelectionOf({2, 1}), FocusOn({2, 1})}},
      {"Down", VK_DOWN, {}, kNoModifier, {2, 2}, {2, 2}, {SelectionOf({2, 2}), FocusOn({2, 2})}},
      {"Right in the last column", VK_RIGHT, {}, kNoModifier, {2, 2}, {2, 2}, {}},
      {"Shift+Down", VK_DOWN, {}, kShift, {2, 2}, {2, 3}, {kSelectionWithin}},
      {"Shift+Left", VK_LEFT, {}, kShift, {2, 2}, {1, 3}, {kSelectionWithin}},
      {"Shift+Left in the first column", VK_LEFT, {}, kShift, {2, 2}, {1, 3}, {}},
      {"Left", VK_LEFT, {}, kNoModifier, {1, 2}, {1, 2}, {SelectionOf({1, 2}), FocusOn({1, 2})}},
      {"Shift+Up", VK_UP, {}, kShift, {1, 2}, {1, 1}, {kSelectionWithin}},
      {"Left in the first column, after Shift+Up",
       VK_LEFT,
       {},
       kNoModifier,
       {1, 2},
       {1, 2},
       {SelectionOf({1, 2})}},
      {"Ctrl+End",
       VK_END,
       {},
       kControl,
       {2, TaskCount},
       {2, TaskCount},
       {SelectionOf({2, TaskCount}), FocusOn({2, TaskCount})}},
      {"Ctrl+Home", VK_HOME, {}, kControl, {1, 1}, {1, 1}, {SelectionOf({1, 1}), FocusOn({1, 1})}},
      {"Ctrl+Shift+End", VK_END, {}, kControl | kShift, {1, 1}, {2, TaskCount}, {kSelectionWithin}},
      {"a click", 0, {2, 5}, kNoModifier, {2, 5}, {2, 5}, {SelectionOf({2, 5}), FocusOn({2, 5})}},
      {"a Shift+click", 0, {1, 7}, kShift, {2, 5}, {1, 7}, {kSelectionWithin}},
      {"a click on the fixed column", 0, {0, 9}, kNoModifier, {2, 5}, {1, 7}, {}},
      {"a click on the current cell",
       0,
       {2, 5},
       kNoModifier,
       {2, 5},
       {2, 5},
       {SelectionOf({2, 5})}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string("after ") + step.what);
    if (step.key)
      PressKey(step.key, step.modifiers);
    else
      Click(*table, step.clicked, step.modifiers);
    EXPECT_EQ(events.Take(), step.told);
    EXPECT_EQ(FocusOf(*table), step.current.ChildId());
    const std::vector<LONG> selected = CellsBetween(step.current, step.far_corner);
    EXPECT_EQ(SelectionOf(*table), selected);
    // Every cell's state agrees: the current one focused, the selected ones selected.
    for (int row = 0; row < kRows; ++row) {
      for (int col = 0; col < kCols; ++col) {
        const LONG id = Cell{col, row}.ChildId();
        const LONG state = StateOf(*table, id);
        EXPECT_EQ((state & STATE_SYSTEM_FOCUSED) != 0, id == step.current.ChildId())
            << testing::PrintToString(Cell{col, row});
        EXPECT_EQ((state & STATE_SYSTEM_SELECTED) != 0, std::ranges::count(selected, id) != 0)
            << testing::PrintToString(Cell{col, row});
      }
    }
  }
  // Another control has the focus: the selection stays, but no cell is focused.
  SetFocus(window_->memMsg());
  HandleWaitingMessages();
  EXPECT_EQ(FocusOf(*table), -1);
  EXPECT_EQ(SelectionOf(*table), (std::vector<LONG>{Cell{2, 5}.ChildId()}));
  EXPECT_EQ(StateOf(*table, Cell{2, 5}.ChildId()) & STATE_SYSTEM_FOCUSED, 0);
  EXPECT_EQ(StateOf(*table, CHILDID_SELF) & STATE_SYSTEM_FOCUSED, 0);
}

// A selection of several cells comes as an enumerator of their ids, which behaves as COM's
// enumerators do: in batches, to the end and no further, and anew from a copy or a reset.
TEST_F(Win32Accessibility, aSelectionOfSeveralCellsIsEnumerated) {
  const AccessiblePtr table = ClientOf(window_->sgNums());
  ASSERT_TRUE(table);
  PressKey(VK_END, kControl | kShift);
  VARIANT selection{};
  ASSERT_EQ(table->get_accSelection(&selection), S_OK);
  ASSERT_EQ(selection.vt, VT_UNKNOWN);
  IEnumVARIANT* items = nullptr;
  ASSERT_EQ(
      selection.punkVal->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void**>(&items)),
      S_OK);
  VariantClear(&selection);
  const auto next = [](IEnumVARIANT& from, ULONG count, HRESULT expected_status) {
    std::vector<VARIANT> batch(count);
    ULONG fetched = 0;
    EXPECT_EQ(from.Next(count, batch.data(), &fetched), expected_status);
    std::vector<LONG> ids;
    for (ULONG i = 0; i < fetched; ++i)
      ids.push_back(batch[i].vt == VT_I4 ? batch[i].lVal : -1);
    return ids;
  };
  const Cell last{2, TaskCount};
  EXPECT_EQ(next(*items, 3, S_OK), (std::vector<LONG>{5, 6, 8})) << "(1, 1), (2, 1), (1, 2)";
  EXPECT_EQ(items->Skip(2 * TaskCount - 4), S_OK) << "to the last cell";
  IEnumVARIANT* copy = nullptr;
  ASSERT_EQ(items->Clone(&copy), S_OK);
  EXPECT_EQ(next(*items, 2, S_FALSE), std::vector<LONG>{last.ChildId()}) << "one left of two";
  EXPECT_EQ(next(*items, 1, S_FALSE), std::vector<LONG>{}) << "past the end";
  EXPECT_EQ(next(*copy, 1, S_OK), std::vector<LONG>{last.ChildId()}) << "the copy";
  EXPECT_EQ(items->Reset(), S_OK);
  EXPECT_EQ(next(*items, 1, S_OK), (std::vector<LONG>{Cell{1, 1}.ChildId()})) << "after Reset";
  EXPECT_EQ(items->Skip(1000), S_FALSE) << "past the end";
  copy->Release();
  EXPECT_EQ(items->Release(), 0u) << "a reference is left behind";
  // Without a normal cell there is no current cell, and nothing selected.
  window_->Form().sgNums->SetRowCount(1);
  EXPECT_EQ(SelectionOf(*table), std::vector<LONG>{});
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
  RECT window{};
  GetWindowRect(grid, &window);
  EXPECT_EQ(HitTest(*table, {window.right + 5, window.top}), -1) << "a point beside the grid";
}

// The table is where its cells are: the client area, without the border and the scroll bars,
// which are the window's and which the system describes as objects of their own.
TEST_F(Win32Accessibility, tableIsTheClientAreaWithoutBorderAndScrollBars) {
  const HWND grid = window_->sgNums();
  const AccessiblePtr table = ClientOf(grid);
  ASSERT_TRUE(table);
  // Too small for the table: both scroll bars show.
  SetWindowPos(grid, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  HandleWaitingMessages();
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(GetScrollBarInfo(grid, OBJID_VSCROLL, &bar));
  ASSERT_EQ(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u) << "no vertical scroll bar";
  RECT client{};
  GetClientRect(grid, &client);
  MapWindowPoints(grid, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  const RECT location = LocationOf(*table, CHILDID_SELF);
  EXPECT_EQ(BoxOf(location), BoxOf(client));
  EXPECT_LE(location.right, bar.rcScrollBar.left) << "the scroll bar is part of the table";
  RECT window{};
  GetWindowRect(grid, &window);
  const LONG middle = (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2;
  EXPECT_EQ(HitTest(*table, {(bar.rcScrollBar.left + bar.rcScrollBar.right) / 2, middle}), -1)
      << "a point on the scroll bar";
  EXPECT_EQ(HitTest(*table, {window.left, middle}), -1) << "a point on the border";
  EXPECT_EQ(HitTest(*table, {client.left, client.top}), (Cell{0, 0}.ChildId()))
      << "the client area's first pixel";
}

struct Named {
  const char* name;
  HWND window;
  std::wstring text;
};

void ExpectNames(std::initializer_list<Named> named) {
  for (const Named& n : named) {
    const AccessiblePtr object = ClientOf(n.window);
    ASSERT_TRUE(object) << n.name;
    EXPECT_EQ(NameOf(*object), n.text) << n.name;
  }
}

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// What a reader calls the window and each control: the window its caption, which a reader's
// "read title" reads, the label and the button their texts, the grid what it holds, without a
// visible text of its own.
TEST_F(Win32Accessibility, theWindowAndTheControlsHaveTheNamesReadersCallThemBy) {
  ExpectNames({
      {"the window", window_->Handle(), L"FrmMain Calvendra"},
      {"lblProcess", window_->lblProcess(), L"lblProcess"},
      {"sgNums", window_->sgNums(), L"Tasks: each row's number and its sum"},
      {"btnWork", window_->btnWork(), L"测试"},
  });
}

// The memos are named by the system's annotation of their client areas: without it, a reader
// would call each EDIT by the label before it.
TEST_F(Win32Accessibility, theMemosAreNamedByWhatTheyHold) {
  if (UnderWine())
    GTEST_SKIP() << "Wine's oleacc ignores the annotations (IAccPropServices) that name the memos";
  ExpectNames({
      {"memMsg", window_->memMsg(), L"Messages from the workers"},
      {"memInfo", window_->memInfo(), L"About this lesson"},
  });
}

// What a reader hears unasked of the window's labels, read as it is told: UI Automation's
// notifications, or where the system has none, MSAA's live-region events, after which a reader
// reads the label. The hook is in context, so each event is read during the call that raises it.
class Announcements {
 public:
  Announcements() {
    listening_ = this;
    hook_ = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED,
                            GetModuleHandleW(nullptr), &OnEvent, GetCurrentProcessId(), 0,
                            WINEVENT_INCONTEXT);
    ui::win32::uia::for_tests::ObserveRaises(
        [this](ui::win32::uia::IRawElementProviderSimple*, int id, const VARIANT* value) {
          if (id == ui::win32::uia::kNotificationEventId && value && value->vt == VT_BSTR)
            heard_.emplace_back(value->bstrVal, SysStringLen(value->bstrVal));
        });
  }
  ~Announcements() {
    ui::win32::uia::for_tests::ObserveRaises(nullptr);
    UnhookWinEvent(hook_);
    listening_ = nullptr;
  }
  Announcements(const Announcements&) = delete;
  Announcements& operator=(const Announcements&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  const std::vector<std::wstring>& Heard() const { return heard_; }

 private:
  static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                               DWORD) {
    if (listening_ && object == OBJID_CLIENT && child == CHILDID_SELF)
      listening_->heard_.push_back(TextOf(window));
  }

  static inline Announcements* listening_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
  std::vector<std::wstring> heard_;
};

TEST_F(Win32Accessibility, aRunIsAnnouncedWhenItStartsAndWhenItEndsOnly) {
  Announcements announcements;
  ASSERT_TRUE(announcements.Hooked());
  const std::wstring done = L"共:20,已完成:20";
  for (int run = 1; run <= 2; ++run) {
    SendMessageW(window_->btnWork(), BM_CLICK, 0, 0);
    ASSERT_TRUE(toolkit_driver::PumpUntil(
        [this] { return IsWindowEnabled(window_->btnWork()) != FALSE; }, kLimit))
        << "run " << run << " never ended";
    HandleWaitingMessages();
    EXPECT_EQ(announcements.Heard().size(), 2u * run) << "run " << run;
  }
  const std::vector<std::wstring> each_run = {L"共:20,已完成:0", done};
  std::vector<std::wstring> expected = each_run;
  expected.insert(expected.end(), each_run.begin(), each_run.end());
  EXPECT_EQ(announcements.Heard(), expected);
  // And the progress line is still there to be read on demand.
  const AccessiblePtr label = ClientOf(window_->lblProcess());
  ASSERT_TRUE(label);
  EXPECT_EQ(NameOf(*label), done);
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
  for (const GridEnd& end : kGridEnds) {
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
