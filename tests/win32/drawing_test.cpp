// What the window draws when one of its controls changes, and when: a control that changes marks
// only what it must redraw, and the next paint draws it, once, as a full repaint would. Nothing
// is drawn inside the call that made the change, which a worker may be waiting for.
//
// Pixels are read from the window itself. Where a test must see that something was left alone, it
// first paints that part in a colour that nothing of the window has, then looks for that colour.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "native_window.h"

namespace {

// Nothing in the window is this colour.
constexpr COLORREF kScribble = RGB(255, 0, 255);

// The pixels of a window's client area, or of the whole window with its frame and scroll bars.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> colors;  // row by row

  COLORREF At(int x, int y) const { return colors[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Pixels&) const = default;
};

enum class Part { kClient, kWholeWindow };

HDC DcOf(HWND window, Part part) {
  // Not clipped by the window's children: a child's pixels are read and scribbled on too.
  return GetDCEx(window, nullptr, DCX_CACHE | (part == Part::kWholeWindow ? DCX_WINDOW : 0));
}

SIZE SizeOf(HWND window, Part part) {
  RECT rect{};
  if (part == Part::kWholeWindow) {
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
  }
  GetClientRect(window, &rect);
  return {rect.right, rect.bottom};
}

Pixels Read(HWND window, Part part = Part::kClient) {
  const SIZE size = SizeOf(window, part);
  Pixels pixels{size.cx, size.cy, {}};
  const HDC dc = DcOf(window, part);
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
  const HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x)
      pixels.colors.push_back(GetPixel(memory, x, y));
  }
  SelectObject(memory, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, dc);
  return pixels;
}

void Scribble(HWND window, const RECT& rect, Part part = Part::kClient) {
  const HDC dc = DcOf(window, part);
  const HBRUSH brush = CreateSolidBrush(kScribble);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

RECT WholeOf(HWND window, Part part = Part::kClient) {
  const SIZE size = SizeOf(window, part);
  return {0, 0, size.cx, size.cy};
}

bool Inside(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// How many pixels of `rect` are the scribble's colour.
int ScribbledIn(const Pixels& pixels, const RECT& rect) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x)
      count += pixels.At(x, y) == kScribble ? 1 : 0;
  }
  return count;
}

// The window repainted whole, frame and children included, at once.
Pixels FullRepaint(HWND window, Part part = Part::kClient) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return Read(window, part);
}

// The messages that draw a window, as this thread's windows are sent them, between Start and Stop.
class PaintMessages {
 public:
  void Start() {
    sent().clear();
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook_, nullptr);
  }
  // The windows that were sent one, in order.
  std::vector<std::pair<HWND, UINT>> Stop() {
    UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
    return std::exchange(sent(), {});
  }
  ~PaintMessages() {
    if (hook_)
      UnhookWindowsHookEx(hook_);
  }

 private:
  static std::vector<std::pair<HWND, UINT>>& sent() {
    static std::vector<std::pair<HWND, UINT>> messages;
    return messages;
  }
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && (message->message == WM_PAINT || message->message == WM_NCPAINT ||
                              message->message == WM_ERASEBKGND))
      sent().emplace_back(message->hwnd, message->message);
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  HHOOK hook_ = nullptr;
};

class Win32Drawing : public testing::Test {
 protected:
  void SetUp() override {
    HandleWaitingMessages();  // everything painted
  }

  NativeWindow window_;
};

// Where the grid paints a cell at 96 dpi before any scrolling: 64 x 24 pixels, each with a grid
// line right of it and below it.
RECT CellRect(int col, int row) {
  return {col * 65, row * 25, col * 65 + 64, row * 25 + 24};
}

// A changed cell marks only its own area; its repaint leaves the grid as a full repaint would, and
// copies nothing outside that area to the screen.
TEST_F(Win32Drawing, gridRepaintsOnlyTheCellThatChanged) {
  const HWND grid = window_.sgNums();
  const struct {
    const char* what;
    int col;
    int row;
    const char16_t* text;
  } cases[] = {
      {"a Sum cell", 2, 5, u"123456"},
      {"a fixed-column cell", 0, 7, u"77"},
      {"a fixed-row cell", 1, 0, u"Num?"},
  };
  for (const auto& c : cases) {
    ui::TStringGrid& cells = *window_.Form().sgNums;
    const rt::String old_text = cells.Cells(c.col, c.row);
    const Pixels before = Read(grid);
    cells.SetCells(c.col, c.row, rt::String(c.text));
    RECT marked{};
    GetUpdateRect(grid, &marked, FALSE);
    const RECT cell = CellRect(c.col, c.row);
    EXPECT_TRUE(EqualRect(&marked, &cell)) << c.what;
    UpdateWindow(grid);
    const Pixels repainted = Read(grid);
    EXPECT_EQ(repainted, FullRepaint(grid)) << c.what;
    EXPECT_NE(repainted, before) << c.what;

    // Back to the old text, with every pixel of the grid scribbled over meanwhile.
    Scribble(grid, WholeOf(grid));
    cells.SetCells(c.col, c.row, old_text);
    UpdateWindow(grid);
    const Pixels restored = Read(grid);
    int outside = 0;
    int wrong_inside = 0;
    for (int y = 0; y < restored.height; ++y) {
      for (int x = 0; x < restored.width; ++x) {
        if (!Inside(cell, x, y))
          outside += restored.At(x, y) == kScribble ? 0 : 1;
        else
          wrong_inside += restored.At(x, y) == before.At(x, y) ? 0 : 1;
      }
    }
    EXPECT_EQ(outside, 0) << c.what << ": pixels outside the cell copied to the screen";
    EXPECT_EQ(wrong_inside, 0) << c.what << ": pixels of the cell unlike before the change";
    EXPECT_EQ(FullRepaint(grid), before) << c.what;
  }
}

// The line at the first paint after it went in, whole, and the memo scrolled to it: the memo's
// text, frame and scroll bars as a full repaint draws them, with nothing drawn inside the call.
TEST_F(Win32Drawing, memoLineIsDrawnAtTheNextPaint) {
  const HWND memo = window_.memMsg();
  ui::TMemo& lines = *window_.Form().memMsg;
  // Enough lines that the memo scrolls.
  for (int line = 0; line < 40; ++line)
    lines.Add(rt::IntToStr(line));
  HandleWaitingMessages();
  for (const bool focused : {false, true}) {
    SetFocus(focused ? memo : window_.btnWork());
    HandleWaitingMessages();
    PaintMessages painting;
    // A focused edit's caret is drawn by the system wherever it moves: only the unfocused memo
    // shows that nothing else is drawn.
    if (!focused)
      Scribble(memo, WholeOf(memo, Part::kWholeWindow), Part::kWholeWindow);
    painting.Start();
    const rt::String added = focused ? u"the line typed beside" : u"a new line";
    lines.Add(added);
    EXPECT_EQ(painting.Stop(), (std::vector<std::pair<HWND, UINT>>{})) << "focused " << focused;
    if (!focused) {
      const Pixels during = Read(memo, Part::kWholeWindow);
      EXPECT_EQ(ScribbledIn(during, WholeOf(memo, Part::kWholeWindow)),
                during.width * during.height)
          << "drawn inside the call";
    }
    UpdateWindow(memo);
    const Pixels painted = Read(memo, Part::kWholeWindow);
    if (!focused) {
      EXPECT_EQ(painted, FullRepaint(memo, Part::kWholeWindow));
    }
    EXPECT_EQ(ScribbledIn(painted, WholeOf(memo, Part::kWholeWindow)), 0) << "focused " << focused;

    EXPECT_EQ(lines.Lines().back(), added) << "focused " << focused;
    // The last line shows whole, and the caret and the selection stand after it, as before.
    RECT client{};
    GetClientRect(memo, &client);
    const int line_height = TextExtent(memo, L"X").cy;
    const auto last = static_cast<int>(SendMessageW(memo, EM_GETLINECOUNT, 0, 0)) - 1;
    const auto first = static_cast<int>(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_LE(first, last) << "focused " << focused;
    EXPECT_LE((last - first + 1) * line_height, client.bottom) << "focused " << focused;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const auto length = static_cast<DWORD>(GetWindowTextLengthW(memo));
    EXPECT_EQ(start, length) << "focused " << focused;
    EXPECT_EQ(end, length) << "focused " << focused;
    if (focused) {
      POINT caret{};
      GetCaretPos(&caret);
      const auto line_start = SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(last), 0);
      const auto place = SendMessageW(memo, EM_POSFROMCHAR, static_cast<WPARAM>(line_start), 0);
      EXPECT_EQ(caret.y, static_cast<short>(HIWORD(place)));
    }
  }
}

// A shorter text shrinks the label: the label and what it uncovered are painted at the window's
// next paint, as a full repaint paints them, and nothing of them inside the call.
TEST_F(Win32Drawing, labelUncoversTheWindowAtItsNextPaint) {
  const HWND main = window_.Handle();
  const HWND label = window_.lblProcess();
  ui::TLabel& caption = *window_.Form().lblProcess;
  caption.SetCaption(u"共:20,已完成:20 and a long tail of text");
  HandleWaitingMessages();
  const ui::TBounds wide = PlaceInParent(label);
  const RECT covered{wide.Left, wide.Top, wide.Left + wide.Width, wide.Top + wide.Height};
  Scribble(main, covered);

  PaintMessages painting;
  painting.Start();
  caption.SetCaption(u"共:20,已完成:7");
  const auto sent = painting.Stop();
  for (const auto& [hwnd, message] : sent)
    EXPECT_NE(hwnd, main) << "the window was sent message 0x" << std::hex << message;
  // Neither the label nor what it uncovered.
  ASSERT_LT(PlaceInParent(label).Width, wide.Width);
  EXPECT_EQ(ScribbledIn(Read(main), covered),
            (covered.right - covered.left) * (covered.bottom - covered.top))
      << "painted inside the call";

  UpdateWindow(main);
  const Pixels painted = Read(main);
  EXPECT_EQ(ScribbledIn(painted, covered), 0);
  EXPECT_EQ(painted, FullRepaint(main));
}

}  // namespace
