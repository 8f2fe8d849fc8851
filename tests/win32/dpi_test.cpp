// The main window at the dpi of the screen, which CTest sets in the Wine prefix before it starts
// this program (tests/win32/at_dpi.sh) and names in CALVENDRA_TEST_DPI: the client area, every
// control's place, the font and the icons scaled by dpi/96, and the whole table in sight. Then the
// same after the window has been told that it moved to a screen of another dpi, and back.
#include "ui/win32/window/dpi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "native_window.h"
#include "ui/test_driver.h"

namespace {

constexpr std::chrono::seconds kLimit{10};

// What the window measures at one dpi.
struct Expected {
  int dpi;
  SIZE client;
  int font_height;  // of the form's font, as CreateFont takes it
  int large_icon;   // the sizes that the system asks of a window's icons at that dpi
  int small_icon;
};

constexpr Expected kExpected[] = {
    {96, {680, 613}, -11, 32, 16},
    {120, {850, 766}, -14, 40, 20},
    {144, {1020, 920}, -17, 48, 24},
    {192, {1360, 1226}, -22, 64, 32},
};

const Expected& ExpectedAt(int dpi) {
  for (const Expected& expected : kExpected) {
    if (expected.dpi == dpi)
      return expected;
  }
  throw std::invalid_argument("no figures for " + std::to_string(dpi) + " dpi");
}

// The dpi that the prefix has been given for this run; 96 when none was.
int ScreenDpi() {
  const char* dpi = std::getenv("CALVENDRA_TEST_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

// A length of the layout at `dpi`, rounded to the nearest pixel.
int Scaled(int length, int dpi) {
  return static_cast<int>(std::lround(length * dpi / 96.0));
}

// The layout's rectangle at `dpi`: its edges scaled, so that the gaps between controls scale too.
ui::TBounds Scaled(const ui::TBounds& bounds, int dpi) {
  const int left = Scaled(bounds.Left, dpi);
  const int top = Scaled(bounds.Top, dpi);
  return {left, top, Scaled(bounds.Left + bounds.Width, dpi) - left,
          Scaled(bounds.Top + bounds.Height, dpi) - top};
}

int FontHeight(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight;
}

int IconWidth(HWND window, WPARAM which) {
  const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info))
    return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// Where the grid shows grid lines along one line of its client area, from the screen's pixels:
// each pixel of the fixed cells' line colour, down the fixed column or along the fixed row, clear
// of their texts.
std::vector<int> GridLinePixels(HWND grid, bool down) {
  UpdateWindow(grid);
  RECT client{};
  GetClientRect(grid, &client);
  const COLORREF line = GetSysColor(COLOR_3DSHADOW);
  std::vector<int> pixels;
  const HDC dc = GetDC(grid);
  for (int at = 0; at < (down ? client.bottom : client.right); ++at) {
    if (GetPixel(dc, down ? 1 : at, down ? at : 1) == line)
      pixels.push_back(at);
  }
  ReleaseDC(grid, dc);
  return pixels;
}

// One-pixel lines after each of `count` cells of `size` pixels.
std::vector<int> LinesAfterCells(int size, int count) {
  std::vector<int> lines;
  for (int cell = 1; cell <= count; ++cell)
    lines.push_back(cell * (size + 1) - 1);
  return lines;
}

void ExpectLaidOutFor(const NativeWindow& window, int dpi) {
  SCOPED_TRACE(std::to_string(dpi) + " dpi");
  const Expected& expected = ExpectedAt(dpi);
  RECT client{};
  GetClientRect(window.Handle(), &client);
  EXPECT_NEAR(client.right, expected.client.cx, 1);
  EXPECT_NEAR(client.bottom, expected.client.cy, 1);

  const struct {
    const char* name;
    HWND control;
    ui::TBounds bounds;  // at 96 dpi
  } controls[] = {
      {"memMsg", window.memMsg(), {399, 256, 273, 321}},
      {"memInfo", window.memInfo(), {399, 64, 273, 174}},
      {"sgNums", window.sgNums(), {8, 8, 385, 569}},
      {"btnWork", window.btnWork(), {472, 24, 75, 25}},
  };
  for (const auto& c : controls) {
    EXPECT_EQ(PlaceInParent(c.control), Scaled(c.bounds, dpi)) << c.name;
    EXPECT_EQ(FontHeight(c.control), expected.font_height) << c.name;
  }
  // The label stands at its scaled place, with the size of its text in the scaled font.
  const HWND label = window.lblProcess();
  const ui::TBounds place = PlaceInParent(label);
  const SIZE text = TextExtent(label, TextOf(label));
  EXPECT_EQ(place, (ui::TBounds{Scaled(16, dpi), Scaled(592, dpi), text.cx, text.cy}));
  EXPECT_EQ(FontHeight(label), expected.font_height);

  EXPECT_EQ(IconWidth(window.Handle(), ICON_BIG), expected.large_icon);
  EXPECT_EQ(IconWidth(window.Handle(), ICON_SMALL), expected.small_icon);

  // The whole table is in sight, without scroll bars: its 21 rows and 3 columns of the scaled
  // default size, each followed by a grid line one pixel wide at every dpi.
  const auto style = GetWindowLongPtrW(window.sgNums(), GWL_STYLE);
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0) << "the grid shows a scroll bar";
  EXPECT_EQ(GridLinePixels(window.sgNums(), true), LinesAfterCells(Scaled(24, dpi), TaskCount + 1));
  EXPECT_EQ(GridLinePixels(window.sgNums(), false), LinesAfterCells(Scaled(64, dpi), 3));
}

// Tells the window what the system tells it when it has moved to a screen of `dpi`, with the
// rectangle that the system suggests: the same frame around the client area of that dpi.
void MoveToScreenOf(const NativeWindow& window, int dpi) {
  RECT outer{};
  RECT client{};
  GetWindowRect(window.Handle(), &outer);
  GetClientRect(window.Handle(), &client);
  const SIZE size = ExpectedAt(dpi).client;
  RECT suggested{outer.left, outer.top, outer.right + size.cx - client.right,
                 outer.bottom + size.cy - client.bottom};
  SendMessageW(window.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&suggested));
  // The controls repaint at their new places.
  toolkit_driver::PumpFor(std::chrono::milliseconds(100));
}

// The scaled window, left where it opened, lies inside the work area of its screen.
TEST(Win32DpiPlace, windowOpensInsideTheWorkArea) {
  NativeWindow window;
  RECT outer{};
  GetWindowRect(window.Handle(), &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window.Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  EXPECT_TRUE(outer.left >= work.left && outer.top >= work.top && outer.right <= work.right &&
              outer.bottom <= work.bottom)
      << "window {" << outer.left << ", " << outer.top << ", " << outer.right << ", "
      << outer.bottom << "}, work area {" << work.left << ", " << work.top << ", " << work.right
      << ", " << work.bottom << "}";
}

class Win32Dpi : public testing::Test {
 protected:
  Win32Dpi() {
    // In the screen's corner, so that all of it is on the screen and its pixels can be read.
    SetWindowPos(window_.Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    toolkit_driver::PumpFor(std::chrono::milliseconds(100));
  }

  NativeWindow window_;
};

TEST_F(Win32Dpi, windowIsScaledToTheScreensDpi) {
  EXPECT_EQ(static_cast<int>(GetDpiForWindow(window_.Handle())), ScreenDpi())
      << "the process does not see the screen's dpi: it is not dpi-aware";
  ExpectLaidOutFor(window_, ScreenDpi());
}

// Before the window moves to a screen of another dpi, the system asks it for its size there, and
// would otherwise scale the frame with the client area: the answer is the layout's client area at
// that dpi and the frame that the system gives the window there (scaled for a per-monitor v2
// process, else as it is at the system's dpi).
TEST_F(Win32Dpi, windowAnswersItsExactSizeAtAnotherDpi) {
  const HWND window = window_.Handle();
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  const bool frame_scales =
      ui::win32::ProcessDpiAwareness() == ui::win32::TDpiAwareness::kPerMonitorV2;
  for (const Expected& at : kExpected) {
    SCOPED_TRACE(std::to_string(at.dpi) + " dpi");
    SIZE size{};
    EXPECT_TRUE(SendMessageW(window, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(at.dpi),
                             reinterpret_cast<LPARAM>(&size)))
        << "the window leaves its size to the system";
    RECT frame{0, 0, at.client.cx, at.client.cy};
    if (frame_scales)
      AdjustWindowRectExForDpi(&frame, style, FALSE, ex_style, static_cast<UINT>(at.dpi));
    else
      AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    EXPECT_EQ(size.cx, frame.right - frame.left);
    EXPECT_EQ(size.cy, frame.bottom - frame.top);
  }
}

TEST_F(Win32Dpi, windowIsScaledAgainOnAScreenOfAnotherDpi) {
  // From each dpi to another, and back, where rounding must not have added up.
  const int other = ScreenDpi() == 144 ? 96 : 144;
  MoveToScreenOf(window_, other);
  ExpectLaidOutFor(window_, other);
  MoveToScreenOf(window_, ScreenDpi());
  ExpectLaidOutFor(window_, ScreenDpi());
}

}  // namespace
